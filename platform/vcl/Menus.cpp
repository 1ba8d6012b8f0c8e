#include "vcl/Menus.h"

#include <algorithm>
#include <cctype>

#include "vcl/ActnList.h"
#include "vcl/ImgList.h"
#include "win/Keyboard.h"
#include "win/VirtualKeys.h"

// ---------------------------------------------------------------------------------------------
// Short-cuts

TShortCut ShortCut(WORD Key, TShiftState Shift) {
    if ((Key & 0xFF00) != 0) return 0;
    TShortCut r = static_cast<TShortCut>(Key);
    if (Shift.Contains(ssShift)) r |= scShift;
    if (Shift.Contains(ssCtrl)) r |= scCtrl;
    if (Shift.Contains(ssAlt)) r |= scAlt;
    return r;
}

void ShortCutToKey(TShortCut shortCut, WORD& Key, TShiftState& Shift) {
    Key = static_cast<WORD>(shortCut & 0xFF);
    Shift = {};
    if (shortCut & scShift) Shift.Include(ssShift);
    if (shortCut & scCtrl) Shift.Include(ssCtrl);
    if (shortCut & scAlt) Shift.Include(ssAlt);
}

namespace {

std::string KeyName(unsigned key) {
    switch (key) {
    case 0x08: return "BkSp";
    case 0x09: return "Tab";
    case 0x0D: return "Enter";
    case 0x1B: return "Esc";
    case 0x20: return "Space";
    case 0x21: return "PgUp";
    case 0x22: return "PgDn";
    case 0x23: return "End";
    case 0x24: return "Home";
    case 0x25: return "Left";
    case 0x26: return "Up";
    case 0x27: return "Right";
    case 0x28: return "Down";
    case 0x2D: return "Ins";
    case 0x2E: return "Del";
    default: break;
    }
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
    if (key >= 0x60 && key <= 0x69) return "Num " + std::to_string(key - 0x60);
    if (key >= 0x70 && key <= 0x87) return "F" + std::to_string(key - 0x70 + 1);
    switch (key) {
    case 0x6A: return "Num *";
    case 0x6B: return "Num +";
    case 0x6D: return "Num -";
    case 0x6E: return "Num Del";
    case 0x6F: return "Num /";
    case 0xBA: return ";";
    case 0xBB: return "=";
    case 0xBC: return ",";
    case 0xBD: return "-";
    case 0xBE: return ".";
    case 0xBF: return "/";
    case 0xC0: return "`";
    case 0xDB: return "[";
    case 0xDC: return "\\";
    case 0xDD: return "]";
    case 0xDE: return "'";
    default: return "";
    }
}

bool StartsWithText(const std::string& s, size_t pos, const std::string& prefix) {
    return s.size() - pos >= prefix.size() && SameText(std::string_view(s).substr(pos, prefix.size()), prefix);
}

}  // namespace

std::string ShortCutToText(TShortCut shortCut) {
    std::string name = KeyName(shortCut & 0xFF);
    if (name.empty()) return "";
    std::string r;
    if (shortCut & scShift) r += "Shift+";
    if (shortCut & scCtrl) r += "Ctrl+";
    if (shortCut & scAlt) r += "Alt+";
    return r + name;
}

TShortCut TextToShortCut(const std::string& text) {
    TShortCut shift = 0;
    size_t pos = 0;
    for (;;) {
        if (StartsWithText(text, pos, "Shift+")) {
            shift |= scShift;
            pos += 6;
        } else if (StartsWithText(text, pos, "Ctrl+")) {
            shift |= scCtrl;
            pos += 5;
        } else if (StartsWithText(text, pos, "Alt+")) {
            shift |= scAlt;
            pos += 4;
        } else {
            break;
        }
    }
    std::string rest = text.substr(pos);
    if (rest.empty()) return 0;
    for (unsigned key = 8; key <= 255; ++key) {
        std::string name = KeyName(key);
        if (!name.empty() && SameText(name, rest)) return static_cast<TShortCut>(key | shift);
    }
    return 0;
}

TShortCut ShortCutFromMessage(WORD key, LPARAM keyData) { return ShortCut(key, KeyDataToShiftState(keyData)); }

// ---------------------------------------------------------------------------------------------
// Captions

std::string StripHotkey(const std::string& caption) {
    std::string r;
    r.reserve(caption.size());
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                r += '&';
                ++i;
            }
            continue;
        }
        r += caption[i];
    }
    return r;
}

char GetHotkey(const std::string& caption) {
    // The last single "&" wins, as in the class library.
    char hotkey = 0;
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        hotkey = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
    }
    return hotkey;
}

namespace {

std::string EscapeAmpersands(const std::string& s, size_t hotkeyPos) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i == hotkeyPos) r += '&';
        if (s[i] == '&') r += '&';
        r += s[i];
    }
    return r;
}

int NextCommand() {
    static int next = 0;
    if (++next > 0xFFFF) next = 1;  // command identifiers travel in the low word of wParam
    return next;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TMenuItem

QBR_IMPLEMENT_COMPONENT(TMenuItem);

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(NextCommand()) {}

TMenuItem::~TMenuItem() {
    Destroying();
    while (!FItems.empty()) {
        TMenuItem* child = FItems.back();
        // Another menu's tree placed here belongs to that menu: it only leaves.
        if (child->FMenu != nullptr)
            Delete(Count() - 1);
        else
            delete child;
    }
    if (FParent != nullptr) FParent->Remove(this);
    FActionLink.reset();
}

void TMenuItem::DeclareProperties(TPropertyBuilder<TMenuItem>& p) {
    p.Property("Action", &TMenuItem::Action, &TMenuItem::SetAction);
    p.Property("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck).Default(false);
    p.Property("AutoHotkeys", &TMenuItem::AutoHotkeys, &TMenuItem::SetAutoHotkeys).Default(maParent);
    p.Property("AutoLineReduction", &TMenuItem::AutoLineReduction, &TMenuItem::SetAutoLineReduction).Default(maParent);
    p.Property("Break", &TMenuItem::Break, &TMenuItem::SetBreak).Default(mbNone);
    p.Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
    p.Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false);
    p.Property("Default", &TMenuItem::Default, &TMenuItem::SetDefault).Default(false);
    p.Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true);
    p.Property("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).Default(0);
    p.Property("HelpContext", &TMenuItem::HelpContext, &TMenuItem::SetHelpContext).Default(0);
    p.Property("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
    p.Property("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex).Default(-1);
    p.Property("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(false);
    p.Property("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut).Default(0);
    p.Property("SubMenuImages", &TMenuItem::SubMenuImages, &TMenuItem::SetSubMenuImages);
    p.Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true);
    p.Property("OnClick", &TMenuItem::OnClick);
}

void TMenuItem::SetCaption(const std::string& value) {
    if (value == FCaption) return;
    FCaption = value;
    MenuChanged();
}

void TMenuItem::SetChecked(bool value) {
    if (value == FChecked) return;
    FChecked = value;
    if (value && FRadioItem) UncheckSiblings();
    MenuChanged();
}

void TMenuItem::UncheckSiblings() {
    if (FParent == nullptr) return;
    for (TMenuItem* sibling : FParent->FItems) {
        if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex && sibling->FChecked) {
            sibling->FChecked = false;
        }
    }
}

void TMenuItem::SetEnabled(bool value) {
    if (value == FEnabled) return;
    FEnabled = value;
    MenuChanged();
}

void TMenuItem::SetVisible(bool value) {
    if (value == FVisible) return;
    FVisible = value;
    MenuChanged();
}

void TMenuItem::SetDefault(bool value) {
    if (value == FDefault) return;
    if (value && FParent != nullptr) {
        for (TMenuItem* sibling : FParent->FItems) sibling->FDefault = false;
    }
    FDefault = value;
    MenuChanged();
}

void TMenuItem::SetRadioItem(bool value) {
    if (value == FRadioItem) return;
    FRadioItem = value;
    if (value && FChecked) UncheckSiblings();
    MenuChanged();
}

void TMenuItem::SetGroupIndex(int value) {
    if (value == FGroupIndex) return;
    FGroupIndex = value;
    if (FRadioItem && FChecked) UncheckSiblings();
    MenuChanged();
}

void TMenuItem::SetImageIndex(int value) {
    if (value == FImageIndex) return;
    FImageIndex = value;
    MenuChanged();
}

void TMenuItem::SetShortCut(TShortCut value) {
    if (value == FShortCut) return;
    FShortCut = value;
    MenuChanged();
}

void TMenuItem::SetHelpContext(int value) { FHelpContext = value; }
void TMenuItem::SetHint(const std::string& value) { FHint = value; }

void TMenuItem::SetBreak(TMenuBreak value) {
    if (value == FBreak) return;
    FBreak = value;
    MenuChanged();
}

TBasicAction* TMenuItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

void TMenuItem::SetAction(TBasicAction* value) {
    if (value == nullptr) {
        FActionLink.reset();
        return;
    }
    if (!FActionLink) FActionLink = std::make_unique<TMenuActionLink>(this);
    FActionLink->SetAction(value);
    // The item now runs its action: a handler assigned before gives way to it.
    OnClick = nullptr;
    FActionLink->Assign();
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EMenuError("Menu index out of range (" + std::to_string(index) + ")");
    return FItems[static_cast<size_t>(index)];
}

int TMenuItem::MenuIndex() const { return FParent != nullptr ? FParent->IndexOf(this) : -1; }

void TMenuItem::SetMenuIndex(int value) {
    if (FParent == nullptr) return;
    TMenuItem* parent = FParent;
    int count = parent->Count();
    if (value < 0) value = 0;
    if (value >= count) value = count - 1;
    int cur = MenuIndex();
    if (cur == value) return;
    parent->FItems.erase(parent->FItems.begin() + cur);
    parent->FItems.insert(parent->FItems.begin() + value, this);
    MenuChanged();
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Add(const std::vector<TMenuItem*>& items) {
    for (TMenuItem* item : items) Add(item);
}

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (item == nullptr) throw EMenuError("Cannot insert a missing menu item");
    if (item->FParent != nullptr) throw EMenuError("Menu inserted twice");
    for (const TMenuItem* p = this; p != nullptr; p = p->FParent) {
        if (p == item) throw EMenuError("Sub-menu is not in menu");
    }
    if (index < 0 || index > Count())
        throw EMenuError("Menu index out of range (" + std::to_string(index) + ")");
    FItems.insert(FItems.begin() + index, item);
    item->FParent = this;
    MenuChanged();
}

void TMenuItem::Delete(int index) {
    TMenuItem* item = Items(index);
    FItems.erase(FItems.begin() + index);
    item->FParent = nullptr;
    MenuChanged();
}

void TMenuItem::Remove(TMenuItem* item) {
    int i = IndexOf(item);
    if (i < 0) throw EMenuError("Sub-menu is not in menu");
    Delete(i);
}

void TMenuItem::Clear() {
    while (!FItems.empty()) {
        TMenuItem* child = FItems.back();
        if (child->FMenu != nullptr)
            Delete(Count() - 1);
        else
            delete child;
    }
}

TMenuItem* TMenuItem::Find(const std::string& caption) const {
    std::string wanted = StripHotkey(caption);
    for (TMenuItem* item : FItems) {
        if (SameText(StripHotkey(item->FCaption), wanted)) return item;
    }
    return nullptr;
}

TMenuItem* TMenuItem::FindByName(const std::string& name) const {
    for (TMenuItem* item : FItems) {
        if (SameText(item->Name(), name)) return item;
        if (TMenuItem* found = item->FindByName(name)) return found;
    }
    return nullptr;
}

TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* item = this;
    while (item->FParent != nullptr) item = item->FParent;
    return item->FMenu;
}

void TMenuItem::Click() {
    if (!FEnabled) return;
    if (!FActionLink && FAutoCheck) SetChecked(!FChecked);
    if (OnClick)
        OnClick(this);
    else if (FActionLink && FActionLink->Action() != nullptr)
        FActionLink->Execute(this);
}

void TMenuItem::InitiateAction() {
    if (FActionLink && FActionLink->Action() != nullptr) FActionLink->Update();
}

namespace {

bool RethinkLevelHotkeys(TMenuItem* item) {
    bool changed = false;
    {
        std::string valid = ValidMenuHotkeys;
        std::vector<bool> used(256, false);
        std::vector<TMenuItem*> needing;
        for (int i = 0; i < item->Count(); ++i) {
            TMenuItem* child = item->Items(i);
            if (child->IsLine() || child->Caption().empty()) continue;
            auto hk = static_cast<unsigned char>(GetHotkey(child->Caption()));
            if (hk != 0 && valid.find(static_cast<char>(hk)) != std::string::npos && !used[hk])
                used[hk] = true;
            else
                needing.push_back(child);
        }
        for (TMenuItem* child : needing) {
            std::string plain = StripHotkey(child->Caption());
            size_t pos = std::string::npos;
            for (size_t i = 0; i < plain.size(); ++i) {
                auto c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(plain[i])));
                if (valid.find(static_cast<char>(c)) != std::string::npos && !used[c]) {
                    used[c] = true;
                    pos = i;
                    break;
                }
            }
            std::string caption = EscapeAmpersands(plain, pos);
            if (caption != child->Caption()) {
                child->SetCaption(caption);
                changed = true;
            }
        }
    }
    return changed;
}

bool RethinkHotkeysOf(TMenuItem* item, bool force) {
    bool changed = (force || item->IsAutoHotkeys()) && RethinkLevelHotkeys(item);
    for (int i = 0; i < item->Count(); ++i) {
        if (RethinkHotkeysOf(item->Items(i), force)) changed = true;
    }
    return changed;
}

bool RethinkLevelLines(TMenuItem* item) {
    bool changed = false;
    {
        TMenuItem* lastVisible = nullptr;
        for (int i = 0; i < item->Count(); ++i) {
            TMenuItem* child = item->Items(i);
            if (!child->IsLine()) {
                if (child->Visible()) lastVisible = child;
                continue;
            }
            bool show = lastVisible != nullptr && !lastVisible->IsLine();
            if (show) {
                // A separator with nothing visible after it goes too.
                bool anyAfter = false;
                for (int j = i + 1; j < item->Count() && !anyAfter; ++j) {
                    TMenuItem* next = item->Items(j);
                    if (next->Visible() && !next->IsLine()) anyAfter = true;
                }
                show = anyAfter;
            }
            if (child->Visible() != show) {
                child->SetVisible(show);
                changed = true;
            }
            if (show) lastVisible = child;
        }
    }
    return changed;
}

bool RethinkLinesOf(TMenuItem* item, bool force) {
    bool changed = (force || item->IsAutoLineReduction()) && RethinkLevelLines(item);
    for (int i = 0; i < item->Count(); ++i) {
        if (RethinkLinesOf(item->Items(i), force)) changed = true;
    }
    return changed;
}

}  // namespace

bool TMenuItem::RethinkHotkeys() { return RethinkHotkeysOf(this, true); }
bool TMenuItem::RethinkLines() { return RethinkLinesOf(this, true); }

// An item asks its parents up to the root of its own menu, which answers with that menu's
// switch: a menu's tree placed into another menu keeps its menu's switches there.
bool TMenuItem::IsAutoHotkeys() const {
    for (const TMenuItem* p = this; p != nullptr; p = p->FParent) {
        if (p->FAutoHotkeys != maParent) return p->FAutoHotkeys == maAutomatic;
        if (p->FMenu != nullptr) return p->FMenu->AutoHotkeys() == maAutomatic;
    }
    return false;
}

bool TMenuItem::IsAutoLineReduction() const {
    for (const TMenuItem* p = this; p != nullptr; p = p->FParent) {
        if (p->FAutoLineReduction != maParent) return p->FAutoLineReduction == maAutomatic;
        if (p->FMenu != nullptr) return p->FMenu->AutoLineReduction() == maAutomatic;
    }
    return false;
}

void TMenuItem::OpenSubmenu() {
    for (int i = 0; i < Count(); ++i) Items(i)->InitiateAction();
    Click();
    // Only this level is being shown: deeper levels adjust when they open.
    if (IsAutoHotkeys()) RethinkLevelHotkeys(this);
    if (IsAutoLineReduction()) RethinkLevelLines(this);
}

TComponent* TMenuItem::GetParentComponent() const {
    if (FParent == nullptr) return nullptr;
    if (FParent->FMenu != nullptr) return FParent->FMenu;
    return FParent;
}

void TMenuItem::SetParentComponent(TComponent* value) {
    if (FParent != nullptr) FParent->Remove(this);
    if (value == nullptr) return;
    if (auto* menu = dynamic_cast<TMenu*>(value)) {
        menu->Items()->Add(this);
    } else if (auto* item = dynamic_cast<TMenuItem*>(value)) {
        item->Add(this);
    } else {
        throw EMenuError("A menu item cannot be placed in a " + value->ClassName());
    }
}

void TMenuItem::GetChildren(const std::function<void(TComponent*)>& proc, const TComponent* root) const {
    for (TMenuItem* item : FItems) {
        if (root == nullptr || item->Owner() == root) proc(item);
    }
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FSubMenuImages) FSubMenuImages = nullptr;
}

void TMenuItem::SetSubMenuImages(TCustomImageList* value) {
    if (!ReplaceLink(FSubMenuImages, value)) return;
    MenuChanged();
}

TCustomImageList* TMenuItem::GetImageList() const {
    for (const TMenuItem* p = FParent; p != nullptr; p = p->FParent) {
        if (p->FSubMenuImages != nullptr) return p->FSubMenuImages;
    }
    TMenu* menu = GetParentMenu();
    return menu != nullptr ? menu->Images() : nullptr;
}

void TMenuItem::MenuChanged() {
    TMenu* menu = GetParentMenu();
    if (menu != nullptr && menu->OnChange && !menu->ComponentState().Contains(csDestroying)) menu->OnChange(menu);
}

// ---------------------------------------------------------------------------------------------
// TMenu

QBR_IMPLEMENT_CLASS(TMenu);

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
    FItems->FMenu = this;
}

TMenu::~TMenu() {
    Destroying();
    FItems.reset();
}

void TMenu::DeclareProperties(TPropertyBuilder<TMenu>& p) {
    p.Property("AutoHotkeys", &TMenu::AutoHotkeys, &TMenu::SetAutoHotkeys).Default(maAutomatic);
    p.Property("AutoLineReduction", &TMenu::AutoLineReduction, &TMenu::SetAutoLineReduction).Default(maAutomatic);
    p.Property("Images", &TMenu::Images, &TMenu::SetImages);
}

void TMenu::SetImages(TCustomImageList* value) {
    if (!ReplaceLink(FImages, value)) return;
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

namespace {

TMenuItem* FindIn(TMenuItem* item, const std::function<bool(TMenuItem*)>& match) {
    for (int i = 0; i < item->Count(); ++i) {
        TMenuItem* child = item->Items(i);
        if (match(child)) return child;
        if (TMenuItem* found = FindIn(child, match)) return found;
    }
    return nullptr;
}

void OpenPathTo(TMenuItem* root, TMenuItem* item) {
    std::vector<TMenuItem*> chain;
    for (TMenuItem* p = item->Parent(); p != nullptr && p != root; p = p->Parent()) chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->OpenSubmenu();
}

}  // namespace

TMenuItem* TMenu::FindItem(int value, TFindItemKind kind) const {
    switch (kind) {
    case fkCommand:
        return FindIn(FItems.get(), [value](TMenuItem* i) { return i->Command() == value; });
    case fkShortCut:
        return FindIn(FItems.get(), [value](TMenuItem* i) {
            return i->ShortCut() == value && i->Count() == 0 && i->Visible();
        });
    case fkHandle:
        return nullptr;
    }
    return nullptr;
}

bool TMenu::DispatchCommand(int command) {
    TMenuItem* item = FindItem(command, fkCommand);
    if (item == nullptr) return false;
    item->Click();
    return true;
}

bool TMenu::IsShortCut(WORD key, TShiftState shift) {
    TShortCut sc = ShortCut(key, shift);
    if (sc == 0) return false;
    TMenuItem* item = FindItem(sc, fkShortCut);
    if (item == nullptr) return false;
    OpenPathTo(FItems.get(), item);
    item->InitiateAction();
    if (!item->Enabled()) return false;
    item->Click();
    return true;
}

void TMenu::GetChildren(const std::function<void(TComponent*)>& proc, const TComponent* root) const {
    FItems->GetChildren(proc, root);
}

// ---------------------------------------------------------------------------------------------

QBR_IMPLEMENT_COMPONENT(TMainMenu);

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}

void TMainMenu::DeclareProperties(TPropertyBuilder<TMainMenu>& p) {
    p.Property("AutoMerge", &TMainMenu::AutoMerge, &TMainMenu::SetAutoMerge).Default(false);
}

void TMainMenu::ChooseItem(const std::string& path) {
    TMenuItem* item = FollowMenuPath(Items(), path, [](TMenuItem* sub) { sub->OpenSubmenu(); });
    item->InitiateAction();
    if (!item->Enabled()) throw EMenuError("Menu item " + MenuItemPath(item) + " is disabled");
    item->Click();
}

// ---------------------------------------------------------------------------------------------
// TPopupMenu

QBR_IMPLEMENT_COMPONENT(TPopupMenu);

namespace {

// Right clicks on controls show their pop-up menu.
const bool popupInstalled = [] {
    SetPopupMenuProc([](TComponent* menu, TControl* control, const TPoint& pos) {
        auto* popup = dynamic_cast<TPopupMenu*>(menu);
        if (popup == nullptr || !popup->AutoPopup()) return;
        popup->SetPopupComponent(control);
        popup->Popup(pos.X, pos.Y);
    });
    return true;
}();

}  // namespace

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) { (void)popupInstalled; }

void TPopupMenu::DeclareProperties(TPropertyBuilder<TPopupMenu>& p) {
    p.Property("Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment).Default(paLeft);
    p.Property("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(true);
    p.Property("HelpContext", &TPopupMenu::HelpContext, &TPopupMenu::SetHelpContext).Default(0);
    p.Property("TrackButton", &TPopupMenu::TrackButton, &TPopupMenu::SetTrackButton).Default(tbRightButton);
    p.Property("OnPopup", &TPopupMenu::OnPopup);
}

void TPopupMenu::SetPopupComponent(TComponent* value) {
    if (!ReplaceLink(FPopupComponent, value)) return;
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TMenu::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::DoPopup(TObject* Sender) {
    if (OnPopup) OnPopup(Sender);
}

void TPopupMenu::Popup(int X, int Y) {
    DoPopup(this);
    Items()->OpenSubmenu();
    UINT flags = FTrackButton == tbLeftButton ? TPM_LEFTBUTTON : TPM_RIGHTBUTTON;
    if (FAlignment == paRight) flags |= TPM_RIGHTALIGN;
    if (FAlignment == paCenter) flags |= TPM_CENTERALIGN;
    Track(TPoint(X, Y), flags, nullptr, nullptr);
}

int TPopupMenu::Track(const TPoint& screenPos, UINT flags, HWND owner, const TRect* exclude) {
    TPopupMenuRequest request;
    request.Owner = owner;
    request.Pos = screenPos;
    request.Flags = flags;
    if (exclude != nullptr) {
        request.HasExclude = true;
        request.Exclude = *exclude;
    }
    request.Items = MenuChoices(Items());
    int id = PresentPopupMenu(request);
    if (id == 0) return 0;
    TMenuItem* item = FindItem(id, fkCommand);
    if (item == nullptr) throw EMenuError("The pop-up menu has no entry " + std::to_string(id));
    OpenPathTo(Items(), item);
    // The submenus' handlers may have rebuilt them.
    item = FindItem(id, fkCommand);
    if (item == nullptr) return 0;
    if (!item->Visible() || !item->Enabled() || item->IsLine() || item->Count() > 0) return 0;
    if (flags & TPM_RETURNCMD) return id;
    if (owner != nullptr) {
        PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
    } else {
        item->Click();
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------

namespace {

void AddChoices(const TMenuItem* item, int level, std::vector<TPopupMenuChoice>& out) {
    for (int i = 0; i < item->Count(); ++i) {
        const TMenuItem* c = item->Items(i);
        TPopupMenuChoice choice;
        choice.Caption = c->Caption();
        choice.Name = c->Name();
        if (c->ShortCut() != 0) choice.ShortCut = ShortCutToText(c->ShortCut());
        choice.Id = c->Command();
        choice.Level = level;
        choice.Enabled = c->Enabled();
        choice.Visible = c->Visible();
        choice.Checked = c->Checked();
        choice.Default = c->Default();
        out.push_back(choice);
        AddChoices(c, level + 1, out);
    }
}

void DescribeItems(const TMenuItem* item, int level, bool showHidden, std::string& out) {
    for (int i = 0; i < item->Count(); ++i) {
        const TMenuItem* c = item->Items(i);
        if (!c->Visible() && !showHidden) continue;
        std::string line(static_cast<size_t>(level) * 2, ' ');
        if (c->IsLine()) {
            line += "----";
        } else {
            line += c->Caption();
            if (c->ShortCut() != 0) line += "  " + ShortCutToText(c->ShortCut());
            if (c->Checked()) line += " [x]";
            if (c->Count() > 0) line += " >";
            if (!c->Enabled()) line += " (disabled)";
        }
        if (!c->Visible()) line += " (hidden)";
        out += line + "\n";
        DescribeItems(c, level + 1, showHidden, out);
    }
}

}  // namespace

std::vector<TPopupMenuChoice> MenuChoices(const TMenuItem* root) {
    std::vector<TPopupMenuChoice> out;
    AddChoices(root, 0, out);
    return out;
}

TMenuItem* FollowMenuPath(TMenuItem* root, const std::string& path, const std::function<void(TMenuItem*)>& open) {
    TMenuItem* current = root;
    size_t start = 0;
    for (;;) {
        size_t bar = path.find('|', start);
        std::string step = path.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        TMenuItem* next = nullptr;
        for (int i = 0; i < current->Count() && next == nullptr; ++i) {
            TMenuItem* c = current->Items(i);
            if (c->IsLine() || !c->Visible()) continue;
            if (SameText(StripHotkey(c->Caption()), StripHotkey(step)) || SameText(c->Name(), step)) next = c;
        }
        if (next == nullptr) throw EMenuError("The menu has no visible entry \"" + step + "\"");
        if (!next->Enabled()) throw EMenuError("Menu entry \"" + step + "\" is disabled");
        if (bar == std::string::npos) {
            if (next->Count() > 0) throw EMenuError("Menu entry \"" + step + "\" opens a submenu");
            return next;
        }
        if (open) open(next);
        current = next;
        start = bar + 1;
    }
}

std::string DescribeMenu(const TMenuItem* root, bool showHidden) {
    std::string out;
    DescribeItems(root, 0, showHidden, out);
    return out;
}

std::string MenuItemPath(const TMenuItem* item) {
    std::string path;
    for (const TMenuItem* p = item; p != nullptr && p->Parent() != nullptr; p = p->Parent()) {
        std::string step = StripHotkey(p->Caption());
        path = path.empty() ? step : step + "|" + path;
    }
    return path;
}
