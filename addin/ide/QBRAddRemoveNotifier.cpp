#include "ide/QBRAddRemoveNotifier.h"

#include "ide/IDEHelpers.h"
#include "ide/QBRNewFileTracker.h"
#include "lifecycle/KDLSysUtils.h"
#include "model/QBRProjectsImpl.h"
#include "model/QBRTypes.h"
#include "rtl/SysUtils.h"

namespace {

constexpr UINT QuestionFlags = 36;  // MB_YESNO | MB_ICONQUESTION

// The project the IDE lists the module in (the first owner the add-in knows), else the current one.
TComPtr<IQBRProject> OwnProject(IOTAModule* module) {
    const int owners = TIDEHelper::GetModuleOwnerCount(module);
    for (int i = 0; i < owners; ++i)
        if (TComPtr<IOTAModule> owner = TIDEHelper::GetModuleOwner(module, i))
            if (TComPtr<IQBRProject> project = FindKnownProject(owner->GetFileName())) return project;
    return GlobalProjectManager ? GlobalProjectManager->CurrentProject() : nullptr;
}

// The item of a file the IDE has just taken out of a project, which no longer names it as an
// owner: the first connected project of the group whose folder holds the file gives its context,
// so that the current project (perhaps another one) does not.
TComPtr<IQBRItem> RemovedItem(const std::string& fileName) {
    TComPtr<IOTAProjectGroup> group = TIDEHelper::GetProjectGroup();
    const int count = group ? group->GetProjectCount() : 0;
    for (int i = 0; i < count && GlobalItemsManager; ++i) {
        TComPtr<IOTAProject> ideProject = group->GetProject(i);
        if (!ideProject) continue;
        const std::string folder = ExtractFilePath(ideProject->GetFileName());
        if (!SameText(fileName.substr(0, folder.size()), folder)) continue;
        TComPtr<IQBRProject> project = FindKnownProject(ideProject->GetFileName());
        if (project && project->IsConnected()) return GlobalItemsManager->FindOrCreateItem(fileName, project.Get());
    }
    return GlobalModuleManager->ItemForFile(fileName);
}

}  // namespace

void TQBRAddRemoveNotifier::FileNotification(TFileNotification code, const std::string& fileName, bool&) {
    try {
        if (code == fnAddedToProject) FileAdded(fileName);
        if (code == fnRemovedFromProject) FileRemoved(fileName);
    } catch (...) {
        HandleCurrentException();
    }
}

void TQBRAddRemoveNotifier::FileAdded(const std::string& fileName) {
    TComPtr<IOTAModule> module = TIDEHelper::FindFileModule(fileName);
    if (!module || !GlobalModuleManager) return;
    TComPtr<IQBRProject> project = OwnProject(module.Get());
    if (!project || !project->IsConnected()) return;
    TComPtr<IQBRItem> item = GlobalModuleManager->ItemForFile(fileName);
    if (item && item->IsControlled()) return;
    MakeInterfaced<TQBRNewFileTracker>(fileName);
}

void TQBRAddRemoveNotifier::FileRemoved(const std::string& fileName) {
    if (!GlobalProjectManager || !GlobalProjectManager->CurrentProject() || !GlobalModuleManager) return;
    TComPtr<IQBRItem> item = RemovedItem(fileName);
    if (!item || !item->IsControlled()) return;
    if (ShowMessageBoxFmt("Would you like to remove %s from source control?", {item->FileName()}, QuestionFlags, 0) !=
        IDYES)
        return;
    RunItemCommand(item.Get(), SCC_COMMAND_REMOVE);
}
