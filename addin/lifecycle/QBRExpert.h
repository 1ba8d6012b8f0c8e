#pragma once
// The wizard the add-in registers with the IDE. It owns the central manager, so the IDE's
// reference to it decides how long the add-in's services live.
#include <memory>
#include <string>

#include "ota/ToolsAPI.h"

class TQBRManager;

class TQBRExpert : public TNotifierObject<IOTAWizard, IOTAIDENotifier> {
public:
    TQBRExpert();  // creates the central manager
    ~TQBRExpert() override;

    std::string GetIDString() override;
    std::string GetName() override;
    TWizardState GetState() override;
    void Execute() override;

    void FileNotification(TOTAFileNotification code, const std::string& fileName, bool& cancel) override;
    void BeforeCompile(IOTAProject* project, bool& cancel) override;
    void AfterCompile(bool succeeded) override;

    TQBRManager* Manager() const { return FManager.get(); }

private:
    std::unique_ptr<TQBRManager> FManager;
};

// The index under which the IDE holds the wizard; -1 while none is registered.
extern int WizardIndex;

// Creates the wizard (and so every service) and hands it to the IDE's wizard services. Raises
// when a wizard is registered already, when the IDE offers no wizard services or when the
// construction fails; nothing stays registered then.
void RegisterExpert();
// The terminate routine: the IDE removes the wizard, which releases every service; then the
// shared image module goes (also when no wizard is registered). Never raises.
void DoneExpert();
