#pragma once
// Watches the form file of one module through the IDE's older module interface: a change in the
// designer while the form file is read-only and controlled posts the check-out question; selecting
// the form or the source editor locks the designer's controls or gives the user's choice back.
#include <functional>
#include <string>

#include "ota/ToolIntf.h"

class TQBRFormNotifier : public TIModuleNotifier {
public:
    TQBRFormNotifier(TIModuleInterface* moduleInterface, std::string fileName);

    // Holds the module interface, registers with it and records the form's position.
    void Install();
    // Leaves the module interface and drops the reference its creator handed over (the last one
    // once the IDE has let go). Nothing of the notifier is used afterwards.
    void Uninstall();

    void Notify(TNotifyCode code) override;
    void ComponentRenamed(void*, const std::string&, const std::string&) override {}

    const std::string& FileName() const { return FFileName; }

protected:
    ~TQBRFormNotifier() override;

private:
    bool FormMoved();
    void FormChanged();
    void FormSelected();

    TIModuleInterface* FModuleInterface;  // a reference is held between Install and destruction
    int FLastTop = 0;
    int FLastLeft = 0;
    std::string FFileName;
    bool FInstalled = false;
};

// Creates and installs the form notifier of a module's form file (the creator's reference stays
// with the notifier until the module is deleted or UninstallFormNotifiers runs).
void InstallFormNotifier(TIModuleInterface* moduleInterface, const std::string& fileName);
// Every form notifier still installed leaves its module: the add-in is going away.
void UninstallFormNotifiers();
int InstalledFormNotifierCount();

// The delayed check-out question of a form file, posted by the delayed dispatcher; empty: the
// dispatcher is not there and nothing is asked.
extern std::function<void(const std::string& fileName)> PostCheckOutPromptHook;
