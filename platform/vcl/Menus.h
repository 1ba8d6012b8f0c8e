#pragma once
// Menus: menu items in trees, main and pop-up menus, short-cuts and accelerators.
//
// A menu's items are components owned like any other; the tree is held by the items themselves.
// A main menu is shown by the windows of its host; a pop-up menu is tracked through the UI
// presenter, which answers the entry the person picked (or nothing). Opening a submenu runs the
// submenu item's click (the pop-up event of the menu system) and lets its children's actions
// update, so handlers can prepare a submenu before it shows; a tracked menu opens the submenus
// on the way to the picked entry once the person has picked it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Controls.h"
#include "vcl/Graphics.h"
#include "vcl/Presenter.h"

class TMenu;
class TMenuItem;
class TBasicAction;
class TCustomImageList;
class TMenuActionLink;

// ---------------------------------------------------------------------------------------------
// Short-cuts: the virtual key in the low byte, Shift 0x2000, Ctrl 0x4000, Alt 0x8000.

using TShortCut = std::uint16_t;
constexpr TShortCut scNone = 0;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

TShortCut ShortCut(WORD Key, TShiftState Shift);
void ShortCutToKey(TShortCut shortCut, WORD& Key, TShiftState& Shift);
// "Ctrl+Shift+F11", "Alt+A", "Del"; "" for 0 and for a key without a name.
std::string ShortCutToText(TShortCut shortCut);
// The reverse, modifier names and key names with letter case ignored; 0 when not understood.
TShortCut TextToShortCut(const std::string& text);
// The short-cut of a key message (its key and the Shift, Ctrl and Alt held).
TShortCut ShortCutFromMessage(WORD key, LPARAM keyData);

// ---------------------------------------------------------------------------------------------
// Captions

constexpr const char* cHotkeyPrefix = "&";
constexpr const char* cLineCaption = "-";
// The caption without accelerator marks ("&&" stays one "&").
std::string StripHotkey(const std::string& caption);
// The accelerator character of a caption (after the last single "&"), upper case; 0 when it
// has none.
char GetHotkey(const std::string& caption);
// Accelerators the automatic assignment may choose.
constexpr const char* ValidMenuHotkeys = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";

enum TMenuAutoFlag { maAutomatic, maManual, maParent };
QBR_ENUM_INFO(TMenuAutoFlag, "maAutomatic", "maManual", "maParent");
using TMenuItemAutoFlag = TMenuAutoFlag;

enum TMenuBreak { mbNone, mbBreak, mbBarBreak };
QBR_ENUM_INFO(TMenuBreak, "mbNone", "mbBreak", "mbBarBreak");

enum TFindItemKind { fkCommand, fkHandle, fkShortCut };

class EMenuError : public Exception {
public:
    using Exception::Exception;
};

// ---------------------------------------------------------------------------------------------
// TMenuItem

class TMenuItem : public TComponent {
    QBR_CLASS(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent* AOwner);
    // Frees its sub-items (whoever owns them) and leaves its parent.
    ~TMenuItem() override;
    static void DeclareProperties(TPropertyBuilder<TMenuItem>& p);

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool value);
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool value) { FAutoCheck = value; }
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut value);
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int value);
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& value);
    TMenuBreak Break() const { return FBreak; }
    void SetBreak(TMenuBreak value);
    TMenuItemAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
    void SetAutoHotkeys(TMenuItemAutoFlag value) { FAutoHotkeys = value; }
    TMenuItemAutoFlag AutoLineReduction() const { return FAutoLineReduction; }
    void SetAutoLineReduction(TMenuItemAutoFlag value) { FAutoLineReduction = value; }
    // The identifier a command message carries for this item (unique while the item lives).
    int Command() const { return FCommand; }

    // The action whose caption, hint, image, short-cut and states the item shows and whose
    // Execute a click runs. Assigning one takes the action's values at once.
    TBasicAction* Action() const;
    void SetAction(TBasicAction* value);
    TMenuActionLink* ActionLink() const { return FActionLink.get(); }
    // The images of this item's sub-items (instead of the menu's).
    TCustomImageList* SubMenuImages() const { return FSubMenuImages; }
    void SetSubMenuImages(TCustomImageList* value);
    // The image list this item's image comes from: its parent's SubMenuImages, else the menu's.
    TCustomImageList* GetImageList() const;

    // Sub-items.
    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int index) const;  // raises EMenuError out of range
    TMenuItem* operator[](int index) const { return Items(index); }
    TMenuItem* Parent() const { return FParent; }
    int MenuIndex() const;  // position in the parent, -1 without one
    void SetMenuIndex(int value);
    int IndexOf(const TMenuItem* item) const;
    // Raise EMenuError for an item that already has a parent, or for the item itself or one of
    // its parents.
    void Add(TMenuItem* item);
    void Add(const std::vector<TMenuItem*>& items);
    void Insert(int index, TMenuItem* item);
    // Takes the item out (not freed).
    void Delete(int index);
    void Remove(TMenuItem* item);
    // Frees every sub-item.
    void Clear();
    // The sub-item whose caption, accelerators removed, equals caption (letter case ignored).
    TMenuItem* Find(const std::string& caption) const;
    // The item of that name in the tree below (depth first, letter case ignored).
    TMenuItem* FindByName(const std::string& name) const;
    bool IsLine() const { return FCaption == cLineCaption; }
    // The menu whose tree this is (walking up the parents); nullptr.
    TMenu* GetParentMenu() const;

    // What choosing the item does: when enabled, toggles an auto-check item without action, then
    // runs OnClick, or else the action's Execute. A submenu item's click runs when it opens.
    virtual void Click();
    // Lets the action update the item's state.
    void InitiateAction();
    // What opening this item's submenu does: Click, then each child's action updates; with
    // automatic accelerators and line reduction in effect the children are adjusted.
    void OpenSubmenu();

    // Gives every sub-item an accelerator of its own, keeping the first use of each letter and
    // choosing free letters of the caption for the others (in submenus too). True when a caption
    // changed.
    bool RethinkHotkeys();
    // Hides separators at the start and the end and separators that follow another; true when a
    // visibility changed.
    bool RethinkLines();
    // Automatic accelerators and line reduction as this item and its menu say.
    bool IsAutoHotkeys() const;
    bool IsAutoLineReduction() const;

    TNotifyEvent OnClick;

    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* value) override;
    void GetChildren(const std::function<void(TComponent*)>& proc, const TComponent* root) const override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // A change of the item or its tree (the menu rebuilds what it shows).
    void MenuChanged();

private:
    friend class TMenu;
    friend class TMenuActionLink;
    void UncheckSiblings();
    std::string FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    bool FDefault = false;
    bool FRadioItem = false;
    bool FAutoCheck = false;
    int FGroupIndex = 0;
    int FImageIndex = -1;
    TShortCut FShortCut = 0;
    int FHelpContext = 0;
    std::string FHint;
    TMenuBreak FBreak = mbNone;
    TMenuItemAutoFlag FAutoHotkeys = maParent;
    TMenuItemAutoFlag FAutoLineReduction = maParent;
    int FCommand = 0;
    std::vector<TMenuItem*> FItems;
    TMenuItem* FParent = nullptr;
    TMenu* FMenu = nullptr;  // set on the root item of a menu
    std::unique_ptr<TMenuActionLink> FActionLink;
    TCustomImageList* FSubMenuImages = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Menus

class TMenu : public TComponent {
    QBR_CLASS(TMenu, TComponent)
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;
    static void DeclareProperties(TPropertyBuilder<TMenu>& p);

    // The root of the tree (caption empty, not itself shown).
    TMenuItem* Items() const { return FItems.get(); }
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* value);
    TMenuAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
    void SetAutoHotkeys(TMenuAutoFlag value) { FAutoHotkeys = value; }
    TMenuAutoFlag AutoLineReduction() const { return FAutoLineReduction; }
    void SetAutoLineReduction(TMenuAutoFlag value) { FAutoLineReduction = value; }

    // fkCommand: the item with that command identifier; fkShortCut: the first enabled and
    // visible item with that short-cut; fkHandle is not used (no native menus). nullptr.
    TMenuItem* FindItem(int value, TFindItemKind kind) const;
    // The item with the command identifier is clicked; false when there is none.
    bool DispatchCommand(int command);
    // The item whose short-cut the key is is clicked (its submenus opened first, so their
    // handlers prepare them); false when none matches.
    bool IsShortCut(WORD key, TShiftState shift);

    // Changes of the tree, for whoever shows the menu.
    TNotifyEvent OnChange;

    void GetChildren(const std::function<void(TComponent*)>& proc, const TComponent* root) const override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TMenuItem;
    std::unique_ptr<TMenuItem> FItems;
    TCustomImageList* FImages = nullptr;
    TMenuAutoFlag FAutoHotkeys = maAutomatic;
    TMenuAutoFlag FAutoLineReduction = maAutomatic;
};

class TMainMenu : public TMenu {
    QBR_CLASS(TMainMenu, TMenu)
public:
    explicit TMainMenu(TComponent* AOwner);
    static void DeclareProperties(TPropertyBuilder<TMainMenu>& p);
    bool AutoMerge() const { return FAutoMerge; }
    void SetAutoMerge(bool value) { FAutoMerge = value; }
    // Opens the top-level item (its click runs) and, when path is not empty, the items below it
    // along the path, then clicks the last one: a person choosing "File|Save As..." from the
    // bar. Raises EMenuError for a step that is missing, hidden or disabled.
    void ChooseItem(const std::string& path);

private:
    bool FAutoMerge = false;
};

enum TPopupAlignment { paLeft, paRight, paCenter };
QBR_ENUM_INFO(TPopupAlignment, "paLeft", "paRight", "paCenter");
enum TTrackButton { tbRightButton, tbLeftButton };
QBR_ENUM_INFO(TTrackButton, "tbRightButton", "tbLeftButton");

// TrackPopupMenu flags.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_HORIZONTAL = 0x0000;
constexpr UINT TPM_VERTICAL = 0x0040;
constexpr UINT TPM_RETURNCMD = 0x0100;

class TPopupMenu : public TMenu {
    QBR_CLASS(TPopupMenu, TMenu)
public:
    explicit TPopupMenu(TComponent* AOwner);
    static void DeclareProperties(TPropertyBuilder<TPopupMenu>& p);

    TPopupAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TPopupAlignment value) { FAlignment = value; }
    // Shown by a right click on a control that has it as PopupMenu.
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool value) { FAutoPopup = value; }
    TTrackButton TrackButton() const { return FTrackButton; }
    void SetTrackButton(TTrackButton value) { FTrackButton = value; }
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int value) { FHelpContext = value; }
    // The control the menu was last popped up for.
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* value);

    // Runs OnPopup, lets the items' actions update, then tracks the menu at the screen point
    // (aligned as Alignment says) and clicks the item picked.
    virtual void Popup(int X, int Y);
    // Tracking with explicit flags, owner and excluded rectangle (the menu system's
    // TrackPopupMenuEx): no OnPopup. The picked item's submenus on the way are opened. With
    // TPM_RETURNCMD its command is answered and nothing run; otherwise WM_COMMAND with the
    // command goes to owner (the item is clicked directly without an owner) and 1 is answered.
    // 0 when cancelled.
    int Track(const TPoint& screenPos, UINT flags, HWND owner, const TRect* exclude = nullptr);

    TNotifyEvent OnPopup;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    virtual void DoPopup(TObject* Sender);

private:
    TPopupAlignment FAlignment = paLeft;
    bool FAutoPopup = true;
    TTrackButton FTrackButton = tbRightButton;
    int FHelpContext = 0;
    TComponent* FPopupComponent = nullptr;
};

// ---------------------------------------------------------------------------------------------
// For presenters and renderers

// The entries of the tree below root as the presenter lists them (Id: the item's Command).
std::vector<TPopupMenuChoice> MenuChoices(const TMenuItem* root);

// Follows a path of captions or names separated by "|" from root (each step the caption
// without accelerators, or the item's name, letter case ignored, among visible items),
// calling open on each submenu on the way. Raises EMenuError naming the step that is missing,
// hidden or disabled, or a path that ends on a submenu.
TMenuItem* FollowMenuPath(TMenuItem* root, const std::string& path, const std::function<void(TMenuItem*)>& open);
// An indented tree, one item a line: caption with its accelerator, short-cut, "[x]" for
// checked, "(disabled)", "(hidden)" when showHidden, "----" for separators.
std::string DescribeMenu(const TMenuItem* root, bool showHidden = false);
// The caption path of an item from its menu's root ("Files|Check In...").
std::string MenuItemPath(const TMenuItem* item);
