#pragma once
// The one service through which every part of the add-in runs a source-control operation on
// files: it builds the file list, shows it in the file-list dialog or executes it at once, and
// wraps the whole operation so that the IDE's current file and designer selection come back.
#include <string>

#include "commands/QBRCommandHooks.h"
#include "model/QBRTypes.h"

class TQBRFilesCommandsImpl;

// Dialog captions of the commands 0 to 5.
std::string FileCommandCaption(int command);

// One operation's scope: made when it starts, released when it ends, also by an exception.
class TCommandInitializer : public TInterfacedObject {
public:
    explicit TCommandInitializer(TQBRFilesCommandsImpl* commands);
    ~TCommandInitializer() override;

    const std::string& FileName() const { return FFileName; }
    const std::string& ComponentName() const { return FComponentName; }

private:
    void Restore() noexcept;

    TQBRFilesCommandsImpl* FCommands;  // not owned
    std::string FFileName;
    std::string FComponentName;
};

class TQBRFilesCommandsImpl : public TInterfaced<IQBRFilesCommands> {
public:
    TQBRFilesCommandsImpl();
    ~TQBRFilesCommandsImpl() override;

    void SetCheckMode(int mode) override { FCheckMode = mode; }
    void SetProject(IQBRProject* project) override { FProject = project; }
    void SetItem(IQBRItem* item) override;
    void ExecuteCommand(int kind, bool singleFile, bool showDialog) override;
    void GetUpdatedFiles() override;
    void CheckInModifiedFiles() override;
    void SynchronizeFiles() override;
    void GetFilesOnOpen() override;
    void CheckInFilesOnClose() override;

    int CheckMode() const { return FCheckMode; }
    IQBRProject* Project() const { return FProject.Get(); }
    IQBRItem* Item() const { return FItem.Get(); }

private:
    friend class TCommandInitializer;
    // The hour-glass and the scope of one operation, released in the reverse order.
    struct TOperation {
        TComPtr<IInterface> Cursor;
        TComPtr<IInterface> Scope;
    };
    TOperation BeginOperation();
    // Builds the list and shows it for the executor; nothing when the dialog declines an empty
    // list.
    void ShowList(IQBRListBuilder* builder, IQBRExecute* execute, const std::string& caption,
                  const TFileListDialogFactory& factory = FileListDialogFactory);
    // The builder's list for the command in its dialog with every entry ticked; nothing for an
    // empty list.
    void ShowAllTicked(IQBRListBuilder* builder, int command);
    void RunDiffCommand(int command);

    int FCheckMode = 0;
    TComPtr<IQBRProject> FProject;
    TComPtr<IQBRItem> FItem;
};

// The project an item belongs to as the project manager knows it; empty for an unbound item.
TComPtr<IQBRProject> ItemProject(IQBRItem* item);
