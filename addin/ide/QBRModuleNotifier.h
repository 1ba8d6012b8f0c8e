#pragma once
// Watches one module that is not a project: a save under a new name in the same folder offers to
// rename the file, and then its associated files, in source control.
#include <string>

#include "ide/QBRNotifiers.h"

class TQBRModuleNotifier : public TQBRNotifier {
public:
    explicit TQBRModuleNotifier(IOTAModule* module);
    ~TQBRModuleNotifier() override;

    void AfterSave() override;
    void Destroyed() override;

    // Leaves the module and the registry (once).
    void Detach();
    const std::string& FileName() const { return FFileName; }
    int NotifierIndex() const { return FNotifierIndex; }

private:
    void RenameCheck();
    void RenameAssociated(const std::string& oldName, const std::string& newName);

    std::string FFileName;
    TComPtr<IOTAModule> FModule;
    int FNotifierIndex = -1;
};
