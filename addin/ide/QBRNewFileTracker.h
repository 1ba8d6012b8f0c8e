#pragma once
// Waits for the first save of a file newly added to a controlled project, then offers to add it
// (and its associated files) to source control.
#include <string>

#include "ide/QBRNotifiers.h"
#include "model/QBRTypes.h"

class TQBRNewFileTracker : public TQBRNotifier {
public:
    // The file's module must be open: the tracker attaches to it.
    explicit TQBRNewFileTracker(const std::string& fileName);
    ~TQBRNewFileTracker() override;

    void AfterSave() override;
    void Destroyed() override;
    void ModuleRenamed(const std::string& newName) override;

    // Leaves the module and the registry; nothing changes while the module cannot be found.
    void Detach();
    const std::string& FileName() const { return FFileName; }
    int NotifierIndex() const { return FNotifierIndex; }

private:
    void FirstSave();

    std::string FFileName;
    int FNotifierIndex = -1;
};

// Runs a single-file command of the files commands (with its dialog) on item, in the context of
// the item's own project (the current one when the item names none the add-in knows).
void RunItemCommand(IQBRItem* item, int kind);
