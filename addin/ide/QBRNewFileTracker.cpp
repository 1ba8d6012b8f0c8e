#include "ide/QBRNewFileTracker.h"

#include "ide/IDEHelpers.h"
#include "lifecycle/KDLSysUtils.h"
#include "model/QBRItemsManagerImpl.h"
#include "model/QBRProjectsImpl.h"

namespace {

constexpr UINT QuestionFlags = 36;  // MB_YESNO | MB_ICONQUESTION

bool IsControlledFile(const std::string& fileName) {
    if (!GlobalModuleManager) return false;
    TComPtr<IQBRItem> item = GlobalModuleManager->ItemForFile(fileName);
    return item && item->IsControlled();
}

}  // namespace

void RunItemCommand(IQBRItem* item, int kind) {
    if (!GlobalFilesCommands) return;
    TComPtr<IQBRProject> project;
    if (auto* impl = dynamic_cast<TQBRItemImpl*>(item)) project = FindKnownProject(impl->ProjectFileName());
    if (!project && GlobalProjectManager) project = GlobalProjectManager->CurrentProject();
    GlobalFilesCommands->SetProject(project.Get());
    GlobalFilesCommands->SetItem(item);
    GlobalFilesCommands->ExecuteCommand(kind, true, true);
}

TQBRNewFileTracker::TQBRNewFileTracker(const std::string& fileName) : FFileName(fileName) {
    TComPtr<IOTAModule> module = TIDEHelper::FindFileModule(FFileName);
    if (module) FNotifierIndex = module->AddNotifier(this);
}

TQBRNewFileTracker::~TQBRNewFileTracker() {
    try {
        Detach();
    } catch (...) {
        HandleCurrentException();
    }
}

void TQBRNewFileTracker::Detach() {
    if (FNotifierIndex == -1) return;
    TComPtr<IOTAModule> module = TIDEHelper::FindFileModule(FFileName);
    if (!module) return;
    TComPtr<IOTAModuleNotifier> self(this);  // the module's and the registry's may be the last
    const int index = std::exchange(FNotifierIndex, -1);
    try {
        module->RemoveNotifier(index);
    } catch (...) {
        Unregister();
        throw;
    }
    Unregister();
}

void TQBRNewFileTracker::Destroyed() {
    try {
        Detach();
    } catch (...) {
        HandleCurrentException();
    }
}

void TQBRNewFileTracker::ModuleRenamed(const std::string& newName) {
    try {
        FFileName = newName;
        if (IsControlledFile(newName)) Detach();
    } catch (...) {
        HandleCurrentException();
    }
}

void TQBRNewFileTracker::AfterSave() {
    TComPtr<IOTAModuleNotifier> self(this);
    try {
        FirstSave();
    } catch (...) {
        HandleCurrentException();
    }
}

void TQBRNewFileTracker::FirstSave() {
    if (FNotifierIndex == -1) return;
    Detach();  // later saves ask nothing
    if (!GlobalModuleManager) return;
    TComPtr<IQBRItem> item = GlobalModuleManager->ItemForFile(FFileName);
    if (!item || item->IsControlled()) return;
    if (ShowMessageBoxFmt("Would you like to add %s to source control?", {FFileName}, QuestionFlags, 0) != IDYES)
        return;
    if (TComPtr<IOTAModule> module = TIDEHelper::FindFileModule(FFileName)) module->Save(false, true);
    RunItemCommand(item.Get(), SCC_COMMAND_ADD);
}
