#include "commands/QBRFilesCommandsImpl.h"

#include <memory>

#include "commands/QBRCommandHooks.h"
#include "commands/QBRExecuteImpl.h"
#include "commands/QBRFileListBuilderFactory.h"
#include "commands/QBRSynchronize.h"
#include "dialogs/uFrmExecuteProgress.h"
#include "dialogs/uFrmItemListView.h"
#include "dialogs/uFrmItemListViewSync.h"
#include "ide/IDEHelpers.h"
#include "lifecycle/KDLSysUtils.h"
#include "model/QBRItemsManagerImpl.h"
#include "model/QBRProjectsImpl.h"
#include "vcl/Forms.h"

namespace {

// The item list dialog of the add-in as the commands drive it.
template <class Form>
class TItemListViewDialogOf : public TQBRFileListDialog {
public:
    explicit TItemListViewDialogOf(std::unique_ptr<Form> form) : FForm(std::move(form)) {}
    void SetCaption(const std::string& caption) override { FForm->SetCaption(caption); }
    bool ShowWhenEmpty() override { return FForm->ShowWhenEmpty(); }
    void Setup(TQBRItemList& list, IQBRExecute* execute) override { FForm->Setup(list, execute); }
    void SelectItem(IQBRItem* item) override { FForm->SelectItem(item); }
    void CheckAll(bool value) override { FForm->CheckAll(value); }
    int ShowModal() override { return FForm->ShowModal(); }

protected:
    std::unique_ptr<Form> FForm;
};
using TItemListViewDialog = TItemListViewDialogOf<TFrmItemListView>;

class TSyncListDialog : public TItemListViewDialogOf<TFrmItemListViewSync> {
public:
    using TItemListViewDialogOf::TItemListViewDialogOf;
    void CheckProposed() override { FForm->CheckProposed(); }
};

class TExecuteProgressWindow : public TQBRProgressWindow {
public:
    explicit TExecuteProgressWindow(std::unique_ptr<TFrmExecuteProgress> form) : FForm(std::move(form)) {}
    void SetCaptionText(const std::string& text) override { FForm->SetCaptionText(text); }

private:
    std::unique_ptr<TFrmExecuteProgress> FForm;
};

}  // namespace

std::unique_ptr<TQBRFileListDialog> NewItemListDialog(IQBRProject* project) {
    return std::make_unique<TItemListViewDialog>(TFrmItemListView::New(project));
}

std::unique_ptr<TQBRFileListDialog> NewSyncListDialog(IQBRProject* project) {
    return std::make_unique<TSyncListDialog>(TFrmItemListViewSync::New(project));
}

std::unique_ptr<TQBRProgressWindow> NewProgressWindow(TSccContext& context) {
    return std::make_unique<TExecuteProgressWindow>(TFrmExecuteProgress::New(&context));
}

TFileListDialogFactory FileListDialogFactory = NewItemListDialog;
TFileListDialogFactory SyncListDialogFactory = NewSyncListDialog;
TProgressWindowFactory ProgressWindowFactory = NewProgressWindow;
std::function<void()> SuspendEditorStatusHook;
std::function<void()> PostRefreshHook;

void SuspendEditorStatus() {
    if (SuspendEditorStatusHook) SuspendEditorStatusHook();
}

void PostRefresh() {
    if (PostRefreshHook) PostRefreshHook();
}

namespace {
int RunningOperations = 0;
}

bool FileOperationRunning() { return RunningOperations > 0; }

namespace {

constexpr int CheckModeNone = 0;
constexpr int CheckModeItem = 1;
constexpr int CheckModeAll = 2;

TComPtr<IOTAFormEditor> CurrentFormEditor() {
    TComPtr<IOTAFormEditor> form;
    TIDEHelper::GetCurrentEditor().Supports(form);
    return form;
}

TComPtr<IQBRCommandExecute> NewExecutor(IQBRProject* project, int command) {
    TComPtr<IQBRCommandExecute> execute = MakeInterfaced<TQBRCommandExecute>();
    execute->SetProject(project);
    execute->SetCommand(command);
    return execute;
}

std::unique_ptr<TQBRFileListDialog> NewDialog(IQBRProject* project, const std::string& caption,
                                              const TFileListDialogFactory& factory = FileListDialogFactory) {
    std::unique_ptr<TQBRFileListDialog> dialog = factory ? factory(project) : nullptr;
    if (!dialog) throw EKDLException("The file list cannot be shown");
    dialog->SetCaption(caption);
    return dialog;
}

void Configure(IQBRListBuilder* builder, IQBRProject* project, int command) {
    builder->SetProject(project);
    TComPtr<IQBRCommandListBuilder> withCommand;
    if (Supports(builder, withCommand)) withCommand->SetCommand(command);
}

}  // namespace

std::string FileCommandCaption(int command) {
    static const char* const captions[] = {"Get Latest Version",
                                           "Check Out",
                                           "Check In",
                                           "Undo Check Out",
                                           "Add Files to Source Control",
                                           "Remove Files from Source Control"};
    return command >= 0 && command < 6 ? captions[command] : std::string();
}

TComPtr<IQBRProject> ItemProject(IQBRItem* item) {
    auto* impl = dynamic_cast<TQBRItemImpl*>(item);
    if (impl == nullptr || impl->ProjectFileName().empty()) return nullptr;
    return FindKnownProject(impl->ProjectFileName());
}

// ---------------------------------------------------------------------------------------------
// The scope of one operation

TCommandInitializer::TCommandInitializer(TQBRFilesCommandsImpl* commands) : FCommands(commands) {
    ++RunningOperations;
    SuspendEditorStatus();
    FFileName = TIDEHelper::GetCurrentFileName();
    if (TComPtr<IOTAFormEditor> form = CurrentFormEditor(); form && form->GetSelCount() > 0)
        if (TComPtr<IOTAComponent> selected = form->GetSelComponent(0)) FComponentName = selected->GetName();
    if (!FCommands->FProject && GlobalProjectManager) FCommands->FProject = GlobalProjectManager->CurrentProject();
    if (!FCommands->FItem && GlobalModuleManager) FCommands->FItem = GlobalModuleManager->CurrentModuleItem();
}

TCommandInitializer::~TCommandInitializer() {
    Restore();
    --RunningOperations;
}

void TCommandInitializer::Restore() noexcept {
    try {
        FCommands->FProject = nullptr;
        FCommands->FItem = nullptr;
        FCommands->FCheckMode = CheckModeNone;
        if (!FFileName.empty()) TIDEHelper::ShowFileEditor(FFileName, true);
        if (!FComponentName.empty())
            if (TComPtr<IOTAFormEditor> form = CurrentFormEditor())
                if (TComPtr<IOTAComponent> component = form->FindComponent(FComponentName)) component->Select(false);
    } catch (...) {
        HandleCurrentException();
    }
    try {
        PostRefresh();
    } catch (...) {
        HandleCurrentException();
    }
}

// ---------------------------------------------------------------------------------------------
// The service

TQBRFilesCommandsImpl::TQBRFilesCommandsImpl() = default;

TQBRFilesCommandsImpl::~TQBRFilesCommandsImpl() = default;

TQBRFilesCommandsImpl::TOperation TQBRFilesCommandsImpl::BeginOperation() {
    TOperation operation;
    operation.Cursor = NewCursorRecall(crHourGlass);
    operation.Scope = MakeInterfaced<TCommandInitializer>(this);
    return operation;
}

void TQBRFilesCommandsImpl::SetItem(IQBRItem* item) {
    FItem = item;
    FCheckMode = CheckModeItem;
}

void TQBRFilesCommandsImpl::ShowList(IQBRListBuilder* builder, IQBRExecute* execute, const std::string& caption,
                                     const TFileListDialogFactory& factory) {
    const int checkMode = FCheckMode;
    TComPtr<IQBRItem> item = FItem;
    TQBRItemList list;
    builder->BuildList(list);
    std::unique_ptr<TQBRFileListDialog> dialog = NewDialog(FProject.Get(), caption, factory);
    if (list.Count() == 0 && !dialog->ShowWhenEmpty()) return;
    dialog->Setup(list, execute);
    if (checkMode == CheckModeItem && item) dialog->SelectItem(item.Get());
    if (checkMode == CheckModeAll) dialog->CheckProposed();
    dialog->ShowModal();
}

void TQBRFilesCommandsImpl::ExecuteCommand(int kind, bool singleFile, bool showDialog) {
    TOperation operation = BeginOperation();
    if (singleFile) {
        FCheckMode = CheckModeItem;
        // Neither the caller nor the IDE named a file: nothing to act on.
        if (!FItem) return;
        // The file's own project holds its SCC project, whichever project is current.
        if (TComPtr<IQBRProject> own = ItemProject(FItem.Get())) FProject = own;
    }
    if (!FProject) return;
    TComPtr<IQBRListBuilder> builder;
    if (singleFile) {
        builder = TQBRFileListBuilderFactory::CreateSingleFileBuilder();
        builder.As<IQBRSingleFileListBuilder>()->SetItem(FItem.Get());
    } else if (kind == SCC_COMMAND_ADD) {
        builder = TQBRFileListBuilderFactory::CreateAddFilesBuilder();
    } else {
        builder = TQBRFileListBuilderFactory::CreateAllFilesBuilder();
    }
    Configure(builder.Get(), FProject.Get(), kind);
    TComPtr<IQBRCommandExecute> execute = NewExecutor(FProject.Get(), kind);
    if (showDialog) {
        ShowList(builder.Get(), execute.Get(), FileCommandCaption(kind));
        return;
    }
    TQBRItemList list;
    builder->BuildList(list);
    execute->Execute(list, "");
}

void TQBRFilesCommandsImpl::RunDiffCommand(int command) {
    TOperation operation = BeginOperation();
    if (!FProject) return;
    TComPtr<IQBRListBuilder> builder = TQBRFileListBuilderFactory::CreateDiffFilesBuilder();
    Configure(builder.Get(), FProject.Get(), command);
    TComPtr<IQBRCommandExecute> execute = NewExecutor(FProject.Get(), command);
    ShowList(builder.Get(), execute.Get(), FileCommandCaption(command));
}

void TQBRFilesCommandsImpl::GetUpdatedFiles() { RunDiffCommand(SCC_COMMAND_GET); }

void TQBRFilesCommandsImpl::CheckInModifiedFiles() { RunDiffCommand(SCC_COMMAND_CHECKIN); }

void TQBRFilesCommandsImpl::SynchronizeFiles() {
    TOperation operation = BeginOperation();
    if (!FProject) return;
    TComPtr<IQBRListBuilder> builder = TQBRFileListBuilderFactory::CreateSynchronizeBuilder();
    builder->SetProject(FProject.Get());
    TComPtr<IQBRExecute> execute = MakeInterfaced<TQBRSyncExecute>();
    execute->SetProject(FProject.Get());
    FCheckMode = CheckModeAll;
    ShowList(builder.Get(), execute.Get(), "Synchronize files", SyncListDialogFactory);
}

void TQBRFilesCommandsImpl::ShowAllTicked(IQBRListBuilder* builder, int command) {
    Configure(builder, FProject.Get(), command);
    TQBRItemList list;
    builder->BuildList(list);
    if (list.Count() == 0) return;
    TComPtr<IQBRCommandExecute> execute = NewExecutor(FProject.Get(), command);
    std::unique_ptr<TQBRFileListDialog> dialog = NewDialog(FProject.Get(), FileCommandCaption(command));
    dialog->Setup(list, execute.Get());
    dialog->CheckAll(true);
    dialog->ShowModal();
}

void TQBRFilesCommandsImpl::GetFilesOnOpen() {
    TOperation operation = BeginOperation();
    if (!FProject) return;
    ShowAllTicked(TQBRFileListBuilderFactory::CreateSyncOpenBuilder().Get(), SCC_COMMAND_GET);
}

void TQBRFilesCommandsImpl::CheckInFilesOnClose() {
    TOperation operation = BeginOperation();
    if (!FProject) return;
    ShowAllTicked(TQBRFileListBuilderFactory::CreateAllFilesBuilder().Get(), SCC_COMMAND_CHECKIN);
}
