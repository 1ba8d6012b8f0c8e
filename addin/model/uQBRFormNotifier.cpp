#include "model/uQBRFormNotifier.h"

#include <algorithm>
#include <vector>

#include "config/QBRConfig.h"
#include "ide/IDEHelpers.h"
#include "lifecycle/KDLSysUtils.h"
#include "model/QBRTypes.h"
#include "vcl/Forms.h"

std::function<void(const std::string& fileName)> PostCheckOutPromptHook;

namespace {

constexpr int LockControls = 0;
constexpr int UserLockChoice = 2;
constexpr int CheckedOutByUser = 2;

// The notifiers installed and not yet uninstalled, each holding its creator's reference.
std::vector<TQBRFormNotifier*>& Installed() {
    static std::vector<TQBRFormNotifier*> list;
    return list;
}

void SetLockMode(int mode) {
    if (GlobalLockMenu) GlobalLockMenu->SetLockMode(mode);
}

// The controlled item of a read-only form file that the user has not checked out, or empty.
TComPtr<IQBRItem> LockedFormItem(const std::string& fileName) {
    if (!GlobalModuleManager) return nullptr;
    TComPtr<IQBRItem> item = GlobalModuleManager->ItemForFile(fileName);
    if (!item || !item->IsControlled() || !IsFileReadOnly(fileName) || item->StatusClass() == CheckedOutByUser)
        return nullptr;
    return item;
}

}  // namespace

TQBRFormNotifier::TQBRFormNotifier(TIModuleInterface* moduleInterface, std::string fileName)
    : FModuleInterface(moduleInterface), FFileName(std::move(fileName)) {}

// Only reached once the IDE holds no reference, so it no longer lists the notifier.
TQBRFormNotifier::~TQBRFormNotifier() {
    if (FInstalled) FModuleInterface->Release();
}

void TQBRFormNotifier::Install() {
    FModuleInterface->AddRef();
    FInstalled = true;
    Installed().push_back(this);
    FModuleInterface->AddNotifier(this);
    FormMoved();
}

void TQBRFormNotifier::Uninstall() {
    auto& list = Installed();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) {
        if (!FInstalled) Release();  // never installed: the creator's reference is the only one
        return;
    }
    list.erase(it);
    // The IDE lets go first, so the last Release below frees a notifier nobody holds any more.
    if (FInstalled) FModuleInterface->RemoveNotifier(this);
    Release();
}

void TQBRFormNotifier::Notify(TNotifyCode code) {
    try {
        switch (code) {
            case ncModuleDeleted:
                Uninstall();
                return;
            case ncModuleRenamed: {
                TIFormInterface* form = FModuleInterface->GetFormInterface();
                if (form != nullptr) {
                    FFileName = form->FileName();
                    form->Release();
                }
                return;
            }
            case ncFormModified:
                FormChanged();
                return;
            case ncEditorSelected:
                SetLockMode(UserLockChoice);
                return;
            case ncFormSelected:
                FormSelected();
                return;
            default:
                return;
        }
    } catch (...) {
        HandleCurrentException();
    }
}

bool TQBRFormNotifier::FormMoved() {
    TIEditorInterface* editor = FModuleInterface->GetEditorInterface();
    if (editor == nullptr) return false;
    const std::string editorFile = editor->FileName();
    editor->Release();
    TComPtr<IOTAModule> module = TIDEHelper::FindFileModule(editorFile);
    if (!module) return false;
    TComPtr<IOTAFormEditor> formEditor = TIDEHelper::GetFormEditor(module.Get());
    TComPtr<INTAFormEditor> native;
    if (!formEditor || !formEditor.Supports(native)) return false;
    TComPtr<IDesigner> designer = native->GetFormDesigner();
    TCustomForm* form = designer ? designer->GetForm() : nullptr;
    if (form == nullptr) return false;
    const bool moved = form->Top() != FLastTop || form->Left() != FLastLeft;
    FLastTop = form->Top();
    FLastLeft = form->Left();
    return moved;
}

void TQBRFormNotifier::FormChanged() {
    const bool moved = FormMoved();
    if (GlobalConfig == nullptr || !GlobalConfig->Options()->AutoCheckout()) return;
    // The question is put only while the add-in keeps the designer's controls locked.
    if (!GlobalLockMenu || GlobalLockMenu->IsUnlocked()) return;
    TComPtr<IQBRItem> item = LockedFormItem(FFileName);
    if (!item) return;
    if (moved && !GlobalConfig->Options()->WarnOnFormMove()) return;
    if (PostCheckOutPromptHook) PostCheckOutPromptHook(item->FileName());
}

void TQBRFormNotifier::FormSelected() { SetLockMode(LockedFormItem(FFileName) ? LockControls : UserLockChoice); }

void InstallFormNotifier(TIModuleInterface* moduleInterface, const std::string& fileName) {
    auto* notifier = new TQBRFormNotifier(moduleInterface, fileName);
    try {
        notifier->Install();
    } catch (...) {
        notifier->Uninstall();
        throw;
    }
}

void UninstallFormNotifiers() {
    while (!Installed().empty()) Installed().back()->Uninstall();
}

int InstalledFormNotifierCount() { return static_cast<int>(Installed().size()); }
