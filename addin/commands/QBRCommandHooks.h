#pragma once
// What the file commands need of windows and services made elsewhere: the file-list dialog, the
// progress window, the editor status display and the deferred refresh, each through a hook that
// tests may replace; an empty hook means the window or service is not there.
#include <functional>
#include <memory>
#include <string>

#include "model/QBRTypes.h"

class TSccContext;

// The file-list dialog of one command as the file commands drive it.
class TQBRFileListDialog {
public:
    virtual ~TQBRFileListDialog() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    // Whether an empty list is still shown.
    virtual bool ShowWhenEmpty() = 0;
    virtual void Setup(TQBRItemList& list, IQBRExecute* execute) = 0;
    // Ticks the item and its associated entries and brings it into view.
    virtual void SelectItem(IQBRItem* item) = 0;
    virtual void CheckAll(bool value) = 0;
    // Ticks the entries that start ticked when the caller asked for every entry.
    virtual void CheckProposed() { CheckAll(true); }
    // Modal; OK runs the executor on the ticked entries.
    virtual int ShowModal() = 0;
};
using TFileListDialogFactory = std::function<std::unique_ptr<TQBRFileListDialog>(IQBRProject* project)>;
// Makes the dialog of a single command for a project (by default the add-in's item list dialog);
// empty: no dialog can be shown.
extern TFileListDialogFactory FileListDialogFactory;
std::unique_ptr<TQBRFileListDialog> NewItemListDialog(IQBRProject* project);
// The synchronisation dialog (by default the add-in's); empty: no dialog can be shown.
extern TFileListDialogFactory SyncListDialogFactory;
std::unique_ptr<TQBRFileListDialog> NewSyncListDialog(IQBRProject* project);

// The window that shows the provider's progress texts during one execution.
class TQBRProgressWindow {
public:
    virtual ~TQBRProgressWindow() = default;
    virtual void SetCaptionText(const std::string& text) = 0;
};
using TProgressWindowFactory = std::function<std::unique_ptr<TQBRProgressWindow>(TSccContext& context)>;
// By default the add-in's progress window; empty: no progress window is made.
extern TProgressWindowFactory ProgressWindowFactory;
std::unique_ptr<TQBRProgressWindow> NewProgressWindow(TSccContext& context);

// The editor status display stops asking for statuses while a command runs; the deferred
// refresh brings it and the menus up to date again afterwards.
extern std::function<void()> SuspendEditorStatusHook;
extern std::function<void()> PostRefreshHook;
void SuspendEditorStatus();
void PostRefresh();

// Whether a file command's operation is under way (its scope object lives).
bool FileOperationRunning();
