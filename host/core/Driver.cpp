#include "core/Driver.h"

#include "ui/Keys.h"
#include "vcl/Menus.h"

TIDEDriver::TIDEDriver(THostIDE& ide, std::string folder) : FIDE(ide), FFolder(std::move(folder)) {}

std::string TIDEDriver::FullName(const std::string& fileName) const {
    if (fileName.empty()) return "";
    if (fileName[0] == '/' || FFolder.empty()) return ExpandFileName(fileName);
    return ExpandFileName(IncludeTrailingPathDelimiter(FFolder) + fileName);
}

THostModule* TIDEDriver::ModuleOf(const std::string& fileName) const {
    if (fileName.empty()) {
        if (FIDE.CurrentModule() == nullptr) throw EHostError("No file is open");
        return FIDE.CurrentModule();
    }
    THostModule* m = FIDE.FindModule(FullName(fileName));
    if (m == nullptr) throw EHostError("The file " + FullName(fileName) + " is not open");
    return m;
}

THostFormEditor* TIDEDriver::FormOf(const std::string& fileName) const {
    THostModule* m = ModuleOf(fileName);
    THostFormEditor* fe = m->FormEditor();
    if (fe == nullptr) throw EHostError("The file " + m->ModuleFileName() + " has no form");
    return fe;
}

THostModule* TIDEDriver::OpenFile(const std::string& fileName) {
    THostModule* m = FIDE.OpenFile(FullName(fileName));
    if (m == nullptr) throw EHostError("Opening " + FullName(fileName) + " was cancelled");
    return m;
}

THostProject* TIDEDriver::OpenProject(const std::string& fileName, bool newGroup) {
    THostProject* p = FIDE.OpenProject(FullName(fileName), newGroup);
    if (p == nullptr) throw EHostError("Opening " + FullName(fileName) + " was cancelled");
    return p;
}

bool TIDEDriver::Close(const std::string& fileName, bool force) { return FIDE.CloseModule(ModuleOf(fileName), force); }

void TIDEDriver::CloseAll() { FIDE.CloseAll(); }

bool TIDEDriver::Save(const std::string& fileName) { return FIDE.SaveModule(ModuleOf(fileName)); }

void TIDEDriver::SaveAs(const std::string& fileName, const std::string& newName) {
    FIDE.SaveModuleAs(ModuleOf(fileName), FullName(newName));
}

void TIDEDriver::Reload(const std::string& fileName) { FIDE.ReloadModule(ModuleOf(fileName)); }

THostModule* TIDEDriver::NewUnit(bool withForm) {
    THostProject* p = FIDE.ActiveProject();
    if (p == nullptr) throw EHostError("No project is open");
    return FIDE.NewUnit(p, withForm);
}

void TIDEDriver::AddToProject(const std::string& fileName) {
    THostProject* p = FIDE.ActiveProject();
    if (p == nullptr) throw EHostError("No project is open");
    FIDE.AddToProject(p, FullName(fileName));
}

void TIDEDriver::RemoveFromProject(const std::string& fileName) {
    THostProject* p = FIDE.ActiveProject();
    if (p == nullptr) throw EHostError("No project is open");
    FIDE.RemoveFromProject(p, FullName(fileName));
}

void TIDEDriver::SetProjectOption(const std::string& name, const std::string& value) {
    THostProject* p = FIDE.ActiveProject();
    if (p == nullptr) throw EHostError("No project is open");
    p->Options()->SetOptionValue(name, value);
    p->NotifyModified();
}

void TIDEDriver::ActivateEditor(const std::string& fileName) {
    THostModule* m = ModuleOf(fileName);
    THostEditor* e = fileName.empty() ? m->CurrentEditor() : m->FindEditor(FullName(fileName));
    if (e == nullptr) e = m->SourceEditor();
    if (e == nullptr) throw EHostError("The file " + m->ModuleFileName() + " has no editor");
    FIDE.ShowEditor(e);
}

THostSourceEditor* TIDEDriver::TopBuffer() const { return FIDE.TopBuffer(); }

void TIDEDriver::Type(const std::string& keys) {
    THostSourceEditor* buffer = FIDE.TopBuffer();
    if (buffer == nullptr) throw EHostError("No editor is open to type into");
    HWND control = FIDE.EditControlOf(buffer);
    if (control == nullptr || !IsWindow(control)) control = FIDE.ShowEditor(buffer);
    if (control == nullptr) throw EHostError("The editor of " + buffer->EditorFileName() + " has no window");
    TypeKeys(control, keys);
}

std::string TIDEDriver::Text() const {
    THostSourceEditor* buffer = FIDE.TopBuffer();
    return buffer ? buffer->GetText() : "";
}

void TIDEDriver::ShowForm(const std::string& fileName) { FIDE.ShowEditor(FormOf(fileName)); }

void TIDEDriver::ChangeForm(const std::string& fileName, const std::string& component, const std::string& property,
                            const std::string& value) {
    THostFormEditor* fe = FormOf(fileName);
    fe->SetComponentProperty(component, property, value);
}

void TIDEDriver::MoveForm(const std::string& fileName, int left, int top) { FormOf(fileName)->MoveForm(left, top); }

void TIDEDriver::SelectComponent(const std::string& fileName, const std::string& component, bool add) {
    FormOf(fileName)->Select(component, add);
}

namespace {

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t e = path.find('|', pos);
        if (e == std::string::npos) e = path.size();
        parts.push_back(Trim(path.substr(pos, e - pos)));
        pos = e + 1;
    }
    return parts;
}

TMenuItem* ChildNamed(TMenuItem* parent, const std::string& step) {
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* c = parent->Items(i);
        if (SameText(c->Name(), step) || SameText(StripHotkey(c->Caption()), StripHotkey(step))) return c;
    }
    return nullptr;
}

}  // namespace

TMenuItem* FindMenuPath(TMenuItem* root, const std::string& path) {
    TMenuItem* item = root;
    for (const auto& step : SplitPath(path)) {
        if (item == nullptr) return nullptr;
        item = ChildNamed(item, step);
    }
    return item;
}

void TIDEDriver::PickMenu(const std::string& path) {
    TMainMenu* menu = FIDE.UI() ? FIDE.UI()->MainMenu() : nullptr;
    if (menu == nullptr) throw EHostError("The IDE has no main menu");
    TMenuItem* item = menu->Items();
    for (const auto& step : SplitPath(path)) {
        TMenuItem* next = ChildNamed(item, step);
        if (next == nullptr) throw EHostError("The menu has no item " + step + " (in " + path + ")");
        if (next->Count() > 0) next->OpenSubmenu();
        item = next;
    }
    if (item->Count() > 0) return;  // a submenu was opened, nothing more to do
    if (!item->Enabled() || !item->Visible()) throw EHostError("The menu item " + path + " is not available");
    item->Click();
}

void TIDEDriver::Popup(const std::string& menuName, const std::string& itemPath) {
    TPopupMenu* menu = nullptr;
    for (int i = 0; Screen && i < Screen->FormCount() && menu == nullptr; ++i) {
        TCustomForm* f = Screen->Forms(i);
        if (!f->Visible()) continue;
        std::function<TPopupMenu*(TComponent*)> find = [&](TComponent* c) -> TPopupMenu* {
            for (int k = 0; k < c->ComponentCount(); ++k) {
                TComponent* x = c->Components(k);
                if (auto* p = dynamic_cast<TPopupMenu*>(x); p && SameText(p->Name(), menuName)) return p;
                if (TPopupMenu* inner = find(x)) return inner;
            }
            return nullptr;
        };
        menu = find(f);
    }
    if (menu == nullptr) throw EHostError("No shown window has the pop-up menu " + menuName);
    if (itemPath.empty()) {
        menu->Popup(0, 0);
        return;
    }
    if (menu->OnPopup) menu->OnPopup(menu);
    TMenuItem* item = menu->Items();
    for (const auto& step : SplitPath(itemPath)) {
        TMenuItem* next = ChildNamed(item, step);
        if (next == nullptr) throw EHostError("The menu " + menuName + " has no item " + step);
        if (next->Count() > 0) next->OpenSubmenu();
        item = next;
    }
    if (item->Count() > 0) return;
    if (!item->Enabled() || !item->Visible()) throw EHostError("The menu item " + itemPath + " is not available");
    item->Click();
}

void TIDEDriver::SwitchToOtherApplication() {
    SimulateOtherApplicationActive();
    RunMessageLoop();
}

void TIDEDriver::SwitchBack() {
    SimulateApplicationActive();
    RunMessageLoop();
}

void TIDEDriver::RunMessageLoop() {
    if (Application) {
        Application->ProcessMessages();
        // Once the queue is empty the IDE is idle: its actions are brought up to date.
        Application->Idle();
        Application->ProcessMessages();
    } else {
        ProcessPendingMessages();
    }
}
