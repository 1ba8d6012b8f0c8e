#include "commands/IDEFormReloader.h"

#include "ide/IDEHelpers.h"
#include "lifecycle/KDLSysUtils.h"
#include "ota/ToolsAPI.h"
#include "rtl/SysUtils.h"
#include "vcl/Classes.h"
#include "vcl/Forms.h"
#include "vcl/TypInfo.h"
#include "win/Windows.h"

namespace {

// The form or data module object of a module; nullptr when it has no form.
TComponent* RootOf(IOTAFormEditor* formEditor) {
    if (formEditor == nullptr) return nullptr;
    TComPtr<IOTAComponent> root = formEditor->GetRootComponent();
    TComPtr<INTAComponent> native;
    return root && root.Supports(native) ? native->GetComponent() : nullptr;
}

bool IsLinkableFrom(IOTAFormEditor* formEditor, TComponent* component) {
    TComPtr<INTAFormEditor> native;
    if (!Supports(formEditor, native)) return false;
    TComPtr<IDesigner> designer = native->GetFormDesigner();
    return designer && designer->IsComponentLinkable(component);
}

bool RefersTo(TComponent* component, TComponent* root) {
    for (const TPropInfo* prop : GetPropList(component)) {
        if (prop->Kind != tkClass || !prop->IsReadable()) continue;
        TObject* value = nullptr;
        try {
            value = GetObjectProp(component, *prop);
        } catch (const Exception&) {
            continue;
        }
        for (auto* x = dynamic_cast<TComponent*>(value); x != nullptr; x = x->Owner())
            if (x == root) return true;
    }
    return false;
}

// The desktop stops painting while the modules are swapped; closes may ask the user, and a
// failure is reported, with painting on.
class TPaintLock {
public:
    TPaintLock() { Lock(); }
    ~TPaintLock() { Unlock(); }
    TPaintLock(const TPaintLock&) = delete;
    TPaintLock& operator=(const TPaintLock&) = delete;
    void Lock() {
        if (!FLocked) FLocked = LockWindowUpdate(GetDesktopWindow()) != FALSE;
    }
    void Unlock() {
        if (FLocked) LockWindowUpdate(nullptr);
        FLocked = false;
    }

private:
    bool FLocked = false;
};

}  // namespace

TIDEFormReloader::TIDEFormReloader(TStrings* fileNames) : FFileNames(fileNames) {
    FDependents.SetSorted(true);
    FDependents.SetDuplicates(dupIgnore);
}

bool TIDEFormReloader::DependsOn(TComponent* component, TComponent* root) {
    if (component == nullptr || root == nullptr) return false;
    if (component->InheritsFrom(root->ClassType())) return true;
    if (RefersTo(component, root)) return true;
    for (int i = 0; i < component->ComponentCount(); ++i)
        if (DependsOn(component->Components(i), root)) return true;
    return false;
}

void TIDEFormReloader::CollectDependents(const std::string& fileName) {
    TComPtr<IOTAModule> module = TIDEHelper::FindFileModule(fileName);
    if (!module) return;
    TComponent* root = RootOf(TIDEHelper::GetFormEditor(module.Get()).Get());
    if (root == nullptr) return;
    TComPtr<IOTAModuleServices> modules = TIDE::ModuleServices();
    if (!modules) return;
    for (int i = 0; i < modules->GetModuleCount(); ++i) {
        TComPtr<IOTAModule> other = modules->GetModule(i);
        if (!other) continue;
        const std::string otherName = other->GetFileName();
        int at = 0;
        if (FDependents.Find(otherName, at) || SameText(otherName, fileName)) continue;
        TComPtr<IOTAFormEditor> formEditor = TIDEHelper::GetFormEditor(other.Get());
        if (!formEditor || !IsLinkableFrom(formEditor.Get(), root)) continue;
        // The base form's class is a class of its own, so an inherited form's root is below it.
        if (!DependsOn(RootOf(formEditor.Get()), root)) continue;
        FDependents.Add(otherName);
        CollectDependents(otherName);
    }
}

void TIDEFormReloader::Reload() {
    FDependents.Clear();
    for (int i = 0; i < FFileNames->Count(); ++i) CollectDependents(FFileNames->Get(i));
    TComPtr<IOTAActionServices> actions = TIDE::ActionServices();
    if (!actions) return;
    TPaintLock paint;
    // Each step on its own: a failure is reported with painting on, and the next step follows.
    auto guarded = [&paint](auto&& step) {
        try {
            step();
        } catch (...) {
            paint.Unlock();
            HandleCurrentException();
            paint.Lock();
        }
    };
    for (int i = 0; i < FDependents.Count(); ++i) {
        // Closing may ask the user about unsaved changes.
        paint.Unlock();
        guarded([&] { actions->CloseFile(FDependents[i]); });
        paint.Lock();
    }
    for (int i = 0; i < FFileNames->Count(); ++i) guarded([&] { actions->ReloadFile(FFileNames->Get(i)); });
    for (int i = 0; i < FDependents.Count(); ++i) guarded([&] { actions->OpenFile(FDependents[i]); });
}
