#include "model/QBRModuleManagerImpl.h"

#include "ide/IDEHelpers.h"
#include "lifecycle/KDLSysUtils.h"
#include "ota/ToolsAPI.h"
#include "rtl/SysUtils.h"

TQBRModuleManagerImpl::TQBRModuleManagerImpl() = default;

TQBRModuleManagerImpl::~TQBRModuleManagerImpl() = default;

TComPtr<IQBRItem> TQBRModuleManagerImpl::CurrentModuleItem() {
    TComPtr<IOTAModuleServices> modules = TIDE::ModuleServices();
    TComPtr<IOTAModule> module = modules ? modules->CurrentModule() : nullptr;
    if (!module) return nullptr;
    return CachedItem(module->GetFileName(), module.Get());
}

TComPtr<IQBRItem> TQBRModuleManagerImpl::CurrentEditorItem() {
    TComPtr<IOTAEditor> editor = TIDEHelper::GetCurrentEditor();
    if (!editor) return nullptr;
    return CachedItem(editor->GetFileName(), editor->GetModule());
}

TComPtr<IQBRItem> TQBRModuleManagerImpl::TopBufferItem() {
    const std::string fileName = TIDEHelper::GetTopBufferFileName();
    if (fileName.empty()) return nullptr;
    return ItemForFile(fileName);
}

TComPtr<IQBRItem> TQBRModuleManagerImpl::ItemForFile(const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    TComPtr<IOTAModule> module = TIDEHelper::FindFileModule(fileName);
    return CachedItem(fileName, module.Get());
}

TComPtr<IQBRItem> TQBRModuleManagerImpl::CachedItem(const std::string& fileName, IOTAModule* module) {
    if (fileName.empty()) return nullptr;
    const std::string key = UpperCase(fileName);
    auto found = FItems.find(key);
    if (found != FItems.end()) return found->second;
    TComPtr<IQBRItem> item = CreateItem(fileName, module);
    if (item) FItems.emplace(key, item);
    return item;
}

TComPtr<IQBRItem> TQBRModuleManagerImpl::CreateItem(const std::string& fileName, IOTAModule* module) {
    if (!GlobalItemsManager) return nullptr;
    TComPtr<IOTAProject> project;
    if (module != nullptr) {
        // The owner whose folder holds the file; else the last owner when it is a project.
        const int owners = TIDEHelper::GetModuleOwnerCount(module);
        for (int i = 0; i < owners; ++i) {
            TComPtr<IOTAProject> owner;
            TIDEHelper::GetModuleOwner(module, i).Supports(owner);
            project = owner;
            if (owner && IsSubPath(fileName, owner->GetFileName())) break;
        }
        if (!project) Supports(module, project);
    }
    if (!project) project = TIDEHelper::GetCurrentProject();
    if (project) return GlobalItemsManager->FindOrCreateItemForProjectFile(fileName, project->GetFileName());
    return GlobalItemsManager->FindOrCreateUnboundItem(fileName);
}

void TQBRModuleManagerImpl::Clear() {
    // Released one by one from the last, as the items may reach the manager while they go.
    while (!FItems.empty()) {
        auto last = std::prev(FItems.end());
        TComPtr<IQBRItem> item = std::move(last->second);
        FItems.erase(last);
    }
}

void TQBRModuleManagerImpl::ForgetFiles(const std::string& oldName, const std::string& newName) {
    FItems.erase(UpperCase(oldName));
    FItems.erase(UpperCase(newName));
}
