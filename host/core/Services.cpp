// The Open Tools services on one service object, and the older tool services.
#include <algorithm>

#include "core/IDE.h"
#include "vcl/ActnList.h"
#include "vcl/ComCtrls.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"

namespace {

class THostMessageGroup : public TInterfaced<IOTAMessageGroup> {
public:
    explicit THostMessageGroup(std::string name) : FName(std::move(name)) {}
    std::string GetName() override { return FName; }

private:
    std::string FName;
};

// What a keyboard binding adds its short-cuts through; one per binding.
class THostKeyBindingServices : public TInterfaced<IOTAKeyBindingServices> {
public:
    THostKeyBindingServices(THostIDE& ide, int index, std::vector<THostKeyBinding>& list)
        : FIDE(ide), FIndex(index), FList(list) {}
    bool AddKeyBinding(const TShortCut* keys, int keyCount, int, const std::string& keyboardName,
                       const std::string& menuItemName) override {
        if (keys == nullptr || keyCount <= 0 || menuItemName.empty()) return false;
        for (int i = 0; i < keyCount; ++i) {
            THostKeyBinding b;
            b.BindingIndex = FIndex;
            b.Key = keys[i];
            b.KeyboardName = keyboardName;
            b.MenuItemName = menuItemName;
            FList.push_back(b);
        }
        FIDE.LogEvent("AddKeyBinding(" + ShortCutToText(keys[0]) + ", " + menuItemName + ")");
        return true;
    }

private:
    THostIDE& FIDE;
    int FIndex;
    std::vector<THostKeyBinding>& FList;
};

// Reports an exception in a service call the add-in made and answers failure: the interfaces
// return a Boolean, not an error.
template <class F>
bool Reported(F call) {
    try {
        return call();
    } catch (const Exception&) {
        if (Application) Application->HandleException(nullptr);
        return false;
    }
}

class THostServices
    : public TInterfaced<IOTAServices, IOTAWizardServices, IOTAModuleServices, IOTAActionServices, IOTAEditorServices,
                         IOTAMessageServices, INTAServices, IOTAKeyboardServices> {
public:
    explicit THostServices(THostIDE& ide) : FIDE(ide) {}

    // IOTAServices
    int AddNotifier(IOTAIDENotifier* notifier) override { return FIDE.AddIDENotifier(notifier); }
    void RemoveNotifier(int index) override { FIDE.RemoveIDENotifier(index); }
    std::string GetBaseRegistryKey() override { return FIDE.BaseRegistryKey(); }
    void* GetParentHandle() override { return FIDE.UI() ? FIDE.UI()->MainWindow() : nullptr; }

    // IOTAWizardServices
    int AddWizard(IOTAWizard* wizard) override { return FIDE.AddWizard(wizard); }
    void RemoveWizard(int index) override { FIDE.RemoveWizard(index); }

    // IOTAModuleServices
    TComPtr<IOTAModule> CurrentModule() override {
        THostModule* m = FIDE.CurrentModule();
        return m ? TComPtr<IOTAModule>(m->ModuleIntf()) : nullptr;
    }
    TComPtr<IOTAModule> FindModule(const std::string& fileName) override {
        THostModule* m = FIDE.FindModule(fileName);
        return m ? TComPtr<IOTAModule>(m->ModuleIntf()) : nullptr;
    }
    int GetModuleCount() override { return FIDE.ModuleCount(); }
    TComPtr<IOTAModule> GetModule(int index) override {
        THostModule* m = FIDE.Module(index);
        if (m == nullptr) throw EHostError("List index out of bounds (" + std::to_string(index) + ")");
        return TComPtr<IOTAModule>(m->ModuleIntf());
    }

    // IOTAActionServices
    bool OpenFile(const std::string& fileName) override {
        return Reported([&] { return FIDE.OpenFile(fileName) != nullptr; });
    }
    bool OpenProject(const std::string& projectName, bool newProjectGroup) override {
        return Reported([&] { return FIDE.OpenProject(projectName, newProjectGroup) != nullptr; });
    }
    bool CloseFile(const std::string& fileName) override {
        THostModule* m = FIDE.FindModule(fileName);
        if (m == nullptr) return false;
        // A type library's unit closes its page only; the library stays open.
        if (m->Kind() == mkTypeLibrary && !SameFileName(m->ModuleFileName(), fileName)) {
            FIDE.CloseEditorView(dynamic_cast<THostSourceEditor*>(m->FindEditor(fileName)));
            return true;
        }
        return Reported([&] { return FIDE.CloseModule(m, false); });
    }
    bool ReloadFile(const std::string& fileName) override {
        // Raises when the reload fails, so that callers learn why.
        THostModule* m = FIDE.FindModule(fileName);
        if (m == nullptr) return false;
        FIDE.ReloadModule(m);
        return true;
    }
    bool SaveFile(const std::string& fileName) override {
        THostModule* m = FIDE.FindModule(fileName);
        if (m == nullptr) return false;
        return Reported([&] { return FIDE.SaveModule(m); });
    }

    // IOTAEditorServices
    TComPtr<IOTAEditBuffer> TopBuffer() override {
        THostSourceEditor* s = FIDE.TopBuffer();
        return s ? TComPtr<IOTAEditBuffer>(s) : nullptr;
    }

    // IOTAMessageServices
    TComPtr<IOTAMessageGroup> GetGroup(const std::string& groupName) override {
        auto groups = FIDE.MessageGroups();
        if (std::find(groups.begin(), groups.end(), groupName) == groups.end()) return nullptr;
        return Group(groupName);
    }
    TComPtr<IOTAMessageGroup> AddMessageGroup(const std::string& groupName) override {
        FIDE.AddMessageGroup(groupName);
        return Group(groupName);
    }
    void AddTitleMessage(const std::string& text, IOTAMessageGroup* group) override {
        FIDE.AddTitleMessage(text, group ? group->GetName() : "Build");
    }
    void ShowMessageView(IOTAMessageGroup* group) override {
        if (FIDE.UI()) FIDE.UI()->ShowMessageView(group ? group->GetName() : "");
    }

    // INTAServices
    TMainMenu* GetMainMenu() override { return FIDE.UI() ? FIDE.UI()->MainMenu() : nullptr; }
    TCustomActionList* GetActionList() override { return FIDE.UI() ? FIDE.UI()->ActionList() : nullptr; }
    TCustomImageList* GetImageList() override { return FIDE.UI() ? FIDE.UI()->ImageList() : nullptr; }
    TToolBar* GetToolBar(const std::string& toolBarName) override {
        return FIDE.UI() ? FIDE.UI()->ToolBar(toolBarName) : nullptr;
    }
    int AddMasked(TBitmap* image, TColor maskColor) override {
        TCustomImageList* list = GetImageList();
        if (list == nullptr || image == nullptr) return -1;
        return list->AddMasked(image, maskColor);
    }

    // IOTAKeyboardServices
    int AddKeyboardBinding(IOTAKeyboardBinding* binding) override { return FIDE.AddKeyboardBinding(binding); }
    void RemoveKeyboardBinding(int index) override { FIDE.RemoveKeyboardBinding(index); }

private:
    TComPtr<IOTAMessageGroup> Group(const std::string& name) {
        for (const auto& g : FGroups)
            if (g->GetName() == name) return g;
        TComPtr<IOTAMessageGroup> g = MakeInterfaced<THostMessageGroup>(name);
        FGroups.push_back(g);
        return g;
    }
    THostIDE& FIDE;
    std::vector<TComPtr<IOTAMessageGroup>> FGroups;
};

}  // namespace

class THostToolServices : public TIToolServices {
public:
    explicit THostToolServices(THostIDE& ide) : FIDE(ide) {}
    bool AddNotifier(TIAddInNotifier* notifier) override { return FIDE.AddOldNotifier(notifier); }
    bool RemoveNotifier(TIAddInNotifier* notifier) override { return FIDE.RemoveOldNotifier(notifier); }
    TIModuleInterface* GetModuleInterface(const std::string& fileName) override {
        THostModule* m = FIDE.FindModule(fileName);
        return m ? m->ModuleInterface() : nullptr;
    }

private:
    THostIDE& FIDE;
};

TComPtr<IInterface> NewHostServices(THostIDE& ide) {
    auto s = MakeInterfaced<THostServices>(ide);
    return TComPtr<IInterface>(static_cast<IOTAServices*>(s.Get()));
}

std::unique_ptr<TIToolServices> NewHostToolServices(THostIDE& ide) { return std::make_unique<THostToolServices>(ide); }

int THostIDE::AddKeyboardBinding(IOTAKeyboardBinding* binding) {
    if (binding == nullptr) return -1;
    FBindings.emplace_back(binding);
    const int index = static_cast<int>(FBindings.size()) - 1;
    auto services = MakeInterfaced<THostKeyBindingServices>(*this, index, FKeyBindings);
    Guard("BindKeyboard", [&] { binding->BindKeyboard(services.Get()); });
    return index;
}

void THostIDE::RemoveKeyboardBinding(int index) {
    if (index < 0 || index >= static_cast<int>(FBindings.size())) return;
    FKeyBindings.erase(std::remove_if(FKeyBindings.begin(), FKeyBindings.end(),
                                      [&](const THostKeyBinding& b) { return b.BindingIndex == index; }),
                       FKeyBindings.end());
    TComPtr<IOTAKeyboardBinding> gone = std::move(FBindings[static_cast<size_t>(index)]);
    FBindings[static_cast<size_t>(index)] = nullptr;
}
