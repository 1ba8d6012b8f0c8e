#include "ide/QBRModuleNotifier.h"

#include <vector>

#include "commands/QBRCommandHooks.h"
#include "lifecycle/KDLSysUtils.h"
#include "model/QBRTypes.h"
#include "model/uQBRAssoc.h"
#include "rtl/SysUtils.h"

namespace {

constexpr UINT QuestionFlags = 36;  // MB_YESNO | MB_ICONQUESTION
constexpr int CapRename = 1;       // the provider capability index of SCC_CAP_RENAME

void ForgetFiles(const std::string& oldName, const std::string& newName) {
    TComPtr<IQBRModuleManagerImpl> modules;
    if (GlobalModuleManager && GlobalModuleManager.Supports(modules)) modules->ForgetFiles(oldName, newName);
}

std::string WithoutExtension(const std::string& fileName) { return ChangeFileExt(fileName, ""); }

}  // namespace

TQBRModuleNotifier::TQBRModuleNotifier(IOTAModule* module) : FFileName(module->GetFileName()), FModule(module) {
    FNotifierIndex = FModule->AddNotifier(this);
}

TQBRModuleNotifier::~TQBRModuleNotifier() { Detach(); }

void TQBRModuleNotifier::Detach() {
    if (FNotifierIndex == -1) return;
    TComPtr<IOTAModuleNotifier> self(this);  // the module's and the registry's may be the last
    const int index = std::exchange(FNotifierIndex, -1);
    try {
        FModule->RemoveNotifier(index);
    } catch (...) {
        Unregister();
        throw;
    }
    Unregister();
}

void TQBRModuleNotifier::Destroyed() {
    try {
        Detach();
    } catch (...) {
        HandleCurrentException();
    }
}

void TQBRModuleNotifier::AfterSave() {
    TComPtr<IOTAModuleNotifier> self(this);
    try {
        RenameCheck();
    } catch (...) {
        HandleCurrentException();
    }
}

void TQBRModuleNotifier::RenameCheck() {
    if (FNotifierIndex == -1 || !GlobalModuleManager) return;
    const std::string newName = FModule->GetFileName();
    if (SameText(newName, FFileName)) return;
    const std::string oldName = std::exchange(FFileName, newName);

    TComPtr<IQBRItem> item = GlobalModuleManager->ItemForFile(oldName);
    if (!item || !item->IsControlled()) return;
    TComPtr<IQBRProvider> provider = item->Provider();
    if (!provider || !provider->HasCapability(CapRename)) return;
    // A file moved to another folder is never renamed in source control.
    if (!SameText(ExtractFilePath(oldName), ExtractFilePath(newName))) return;

    if (ShowMessageBoxFmt("File %s is under source control. Would you like to rename %s to %s?",
                          {oldName, ExtractFileName(oldName), ExtractFileName(newName)}, QuestionFlags,
                          0) != IDYES)
        return;
    item->Rename(newName);
    item = nullptr;
    ForgetFiles(oldName, newName);
    RenameAssociated(oldName, newName);
    PostRefresh();
}

void TQBRModuleNotifier::RenameAssociated(const std::string& oldName, const std::string& newName) {
    TQBRAssoc assoc;
    if (!assoc.Enabled()) return;
    TStringList associated;
    assoc.AssociatedFiles(newName, associated);
    std::vector<TComPtr<IQBRItem>> kept;
    std::string names;
    for (int i = 0; i < associated.Count(); ++i) {
        const std::string& file = associated[i];
        if (!FileExists(file)) continue;
        TComPtr<IQBRItem> item = GlobalModuleManager->ItemForFile(WithoutExtension(oldName) + ExtractFileExt(file));
        if (!item || !item->IsControlled()) continue;
        names += (names.empty() ? "" : ",") + ExtractFileName(item->FileName());
        kept.push_back(item);
    }
    if (kept.empty()) return;
    if (ShowMessageBoxFmt("Would you also like to rename associated modules (%s)?", {names}, QuestionFlags, 0) !=
        IDYES)
        return;
    for (const TComPtr<IQBRItem>& item : kept) {
        try {
            const std::string from = item->FileName();
            const std::string to = WithoutExtension(newName) + ExtractFileExt(from);
            ForgetFiles(from, to);
            item->Rename(to);
        } catch (...) {
            HandleCurrentException();
        }
    }
}
