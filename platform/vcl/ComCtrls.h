#pragma once
// The common controls: tool bars and tool buttons, status bars, list views (ListView.h), page
// controls and tab sheets, hot-key fields and animations.
//
// Each control's own window behaviour (what Windows' common control would do: painting,
// keyboard and mouse handling, notifications) lives in its DefaultHandler, so that code which
// subclasses the window or overrides WndProc sees the messages first, as it would on Windows.
// Notifications go to the parent window as WM_NOTIFY / WM_DRAWITEM, which reflects them back as
// CN_NOTIFY / CN_DRAWITEM; a control without a parent window sends itself the reflected form.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/ActnList.h"
#include "vcl/Classes.h"
#include "vcl/Controls.h"
#include "vcl/Graphics.h"
#include "vcl/ImgList.h"
#include "vcl/ListView.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

class TToolBar;
class TStatusBar;
class TPageControl;

// ---------------------------------------------------------------------------------------------
// Tool bars

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
QBR_ENUM_INFO(TToolButtonStyle, "tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider");

enum TDragKind { dkDrag, dkDock };
QBR_ENUM_INFO(TDragKind, "dkDrag", "dkDock");
enum TDragMode { dmManual, dmAutomatic };
QBR_ENUM_INFO(TDragMode, "dmManual", "dmAutomatic");

// Docking events a tool bar passes on to the host (which does the docking).
using TGetSiteInfoEvent = std::function<void(TObject* Sender, TControl* DockClient, TRect& InfluenceRect,
                                             TPoint MousePos, bool& CanDock)>;
using TStartDockEvent = std::function<void(TObject* Sender, TObject*& DragObject)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;

class TToolButton : public TGraphicControl {
    QBR_CLASS(TToolButton, TGraphicControl)
public:
    explicit TToolButton(TComponent* AOwner);
    ~TToolButton() override;
    static void DeclareProperties(TPropertyBuilder<TToolButton>& p);

    TBasicAction* Action() const;
    void SetAction(TBasicAction* value);
    TToolButtonStyle Style() const { return FStyle; }
    void SetStyle(TToolButtonStyle value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    bool Down() const { return FDown; }
    void SetDown(bool value);
    bool Grouped() const { return FGrouped; }
    void SetGrouped(bool value) { FGrouped = value; }
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value) { FAllowAllUp = value; }
    TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(TPopupMenu* value);
    TMenuItem* MenuItem() const { return FMenuItem; }
    void SetMenuItem(TMenuItem* value);
    // Position among the tool bar's buttons; -1 without one.
    int Index() const;
    TToolBar* ToolBar() const;

    void SetParent(TWinControl* AParent) override;
    // A check button toggles; then OnClick, or the action's Execute, or the menu item's click.
    void Click() override;
    void InitiateAction();
    void Describe(TControlDescription& d) const override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;
    // Moving a button moves it among the bar's buttons.
    void BoundsChanged() override;

private:
    TToolButtonStyle FStyle = tbsButton;
    int FImageIndex = -1;
    bool FDown = false;
    bool FGrouped = false;
    bool FAllowAllUp = false;
    TPopupMenu* FDropdownMenu = nullptr;
    TMenuItem* FMenuItem = nullptr;
    std::unique_ptr<TControlActionLink> FActionLink;
};

class TToolBar : public TWinControl {
    QBR_CLASS(TToolBar, TWinControl)
public:
    explicit TToolBar(TComponent* AOwner);
    ~TToolBar() override;
    static void DeclareProperties(TPropertyBuilder<TToolBar>& p);

    // Buttons left to right. A button that joins the bar goes before the first button that lies
    // at or right of its Left (a new button at 0 goes first).
    int ButtonCount() const { return static_cast<int>(FButtons.size()); }
    TToolButton* Buttons(int index) const;
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int value);
    int ButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int value);
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* value);
    bool ShowCaptions() const { return FShowCaptions; }
    void SetShowCaptions(bool value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool value) { FFlat = value; }
    bool DockSite() const { return FDockSite; }
    void SetDockSite(bool value) { FDockSite = value; }
    TDragKind DragKind() const { return FDragKind; }
    void SetDragKind(TDragKind value) { FDragKind = value; }
    TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode value) { FDragMode = value; }

    void Describe(TControlDescription& d) const override;
    void GetChildren(const std::function<void(TComponent*)>& proc, const TComponent* root) const override;

    TGetSiteInfoEvent OnGetSiteInfo;
    TStartDockEvent OnStartDock;
    TEndDragEvent OnEndDock;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TToolButton;
    void InsertButton(TToolButton* button);
    void RemoveButton(TToolButton* button);
    void ArrangeButtons();
    std::vector<TToolButton*> FButtons;
    int FButtonWidth = 23;
    int FButtonHeight = 22;
    TCustomImageList* FImages = nullptr;
    bool FShowCaptions = false;
    bool FFlat = false;
    bool FDockSite = false;
    TDragKind FDragKind = dkDrag;
    TDragMode FDragMode = dmManual;
    bool FArranging = false;
};

// What the application does for a shown form when idle: every menu item, button and tool button
// with an action inside container lets its action update.
void InitiateActions(TWinControl* container);

// ---------------------------------------------------------------------------------------------
// Status bars

enum TStatusPanelStyle { psText, psOwnerDraw };
QBR_ENUM_INFO(TStatusPanelStyle, "psText", "psOwnerDraw");
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };
QBR_ENUM_INFO(TStatusPanelBevel, "pbNone", "pbLowered", "pbRaised");

class TStatusPanel : public TCollectionItem {
    QBR_CLASS(TStatusPanel, TCollectionItem)
public:
    explicit TStatusPanel(TCollection* collection);
    static void DeclareProperties(TPropertyBuilder<TStatusPanel>& p);
    const std::string& Text() const { return FText; }
    void SetText(const std::string& value);
    int Width() const { return FWidth; }
    void SetWidth(int value);
    TStatusPanelStyle Style() const { return FStyle; }
    void SetStyle(TStatusPanelStyle value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TStatusPanelBevel Bevel() const { return FBevel; }
    void SetBevel(TStatusPanelBevel value);
    std::string DisplayName() const override;

private:
    std::string FText;
    int FWidth = 50;
    TStatusPanelStyle FStyle = psText;
    TAlignment FAlignment = taLeftJustify;
    TStatusPanelBevel FBevel = pbLowered;
};

class TStatusPanels : public TCollection {
    QBR_CLASS(TStatusPanels, TCollection)
public:
    explicit TStatusPanels(TStatusBar* statusBar);
    TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
    TStatusPanel* Insert(int index) { return static_cast<TStatusPanel*>(TCollection::Insert(index)); }
    TStatusPanel* Items(int index) const { return static_cast<TStatusPanel*>(TCollection::Items(index)); }
    TStatusPanel* operator[](int index) const { return Items(index); }

protected:
    void Update(TCollectionItem* item) override;

private:
    TStatusBar* FStatusBar;
};

using TDrawPanelEvent = std::function<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

class TStatusBar : public TWinControl {
    QBR_CLASS(TStatusBar, TWinControl)
public:
    explicit TStatusBar(TComponent* AOwner);
    ~TStatusBar() override;
    static void DeclareProperties(TPropertyBuilder<TStatusBar>& p);

    TStatusPanels* Panels() const { return FPanels.get(); }
    void SetPanels(TStatusPanels* value) { FPanels->Assign(value); }
    // Simple-text mode shows SimpleText instead of the panels.
    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool value);
    const std::string& SimpleText() const { return FSimpleText; }
    void SetSimpleText(const std::string& value);
    bool SizeGrip() const { return FSizeGrip; }
    void SetSizeGrip(bool value) { FSizeGrip = value; }
    // Long hints of the application reach the bars of the active form (see ExecuteHint).
    bool AutoHint() const { return FAutoHint; }
    void SetAutoHint(bool value) { FAutoHint = value; }
    // With AutoHint the bar takes the hint (true): OnHint shows it when there is one (DoHint),
    // otherwise it becomes the simple text in simple-text mode or without panels, else the first
    // panel's text. The mode itself never changes.
    bool ExecuteHint(const std::string& hint);
    // The canvas owner-drawn panels draw on while the bar paints.
    TCanvas* Canvas() const { return FCanvas.get(); }
    // A panel's rectangle in client coordinates (the last panel reaches the right edge).
    TRect PanelRect(int index) const;

    void Describe(TControlDescription& d) const override;

    TDrawPanelEvent OnDrawPanel;
    TNotifyEvent OnHint;

protected:
    // Runs OnHint; true when there is one (it then shows Application->Hint() itself).
    virtual bool DoHint();
    // Draws an owner-drawn panel: OnDrawPanel, or a filled rectangle without one.
    virtual void DrawPanel(TStatusPanel* Panel, const TRect& Rect);
    void WndProc(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    // The canvas measures and draws in the bar's font.
    void FontChanged() override;

private:
    friend class TStatusPanels;
    void PanelsChanged();
    void PaintBar();
    std::unique_ptr<TStatusPanels> FPanels;
    std::unique_ptr<TCanvas> FCanvas;
    bool FSimplePanel = false;
    std::string FSimpleText;
    bool FSizeGrip = true;
    bool FAutoHint = false;
};

// ---------------------------------------------------------------------------------------------
// Page controls

class TTabSheet : public TWinControl {
    QBR_CLASS(TTabSheet, TWinControl)
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;
    static void DeclareProperties(TPropertyBuilder<TTabSheet>& p);
    TPageControl* PageControl() const { return FPageControl; }
    void SetPageControl(TPageControl* value);
    int PageIndex() const;
    void SetPageIndex(int value);
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value) { FImageIndex = value; }
    void SetParent(TWinControl* AParent) override;
    void Describe(TControlDescription& d) const override;

private:
    friend class TPageControl;
    TPageControl* FPageControl = nullptr;
    bool FTabVisible = true;
    int FImageIndex = -1;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TPageControl : public TWinControl {
    QBR_CLASS(TPageControl, TWinControl)
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;
    static void DeclareProperties(TPropertyBuilder<TPageControl>& p);
    int PageCount() const { return static_cast<int>(FPages.size()); }
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const { return FActivePage; }
    // Shows that page and hides the others (no OnChanging / OnChange: those are for the person).
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int value);
    // A click on a tab: OnChanging may refuse; then the page shows and OnChange runs.
    bool SelectTab(int index);
    TTabSheet* FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const;
    void SelectNextPage(bool goForward);
    void Describe(TControlDescription& d) const override;
    void GetChildren(const std::function<void(TComponent*)>& proc, const TComponent* root) const override;

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

protected:
    void Loaded() override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
    std::string FActivePageName;
};

// ---------------------------------------------------------------------------------------------
// Hot-key fields

enum THKModifier { hkShift, hkCtrl, hkAlt, hkExt };
QBR_ENUM_INFO(THKModifier, "hkShift", "hkCtrl", "hkAlt", "hkExt");
using THKModifiers = TSet<THKModifier>;
enum THKInvalidKey { hcNone, hcShift, hcCtrl, hcAlt, hcShiftCtrl, hcShiftAlt, hcCtrlAlt, hcShiftCtrlAlt };
QBR_ENUM_INFO(THKInvalidKey, "hcNone", "hcShift", "hcCtrl", "hcAlt", "hcShiftCtrl", "hcShiftAlt", "hcCtrlAlt",
              "hcShiftCtrlAlt");
using THKInvalidKeys = TSet<THKInvalidKey>;

// Shows and takes a key combination. A combination whose modifiers are among InvalidKeys gets
// Modifiers added to them; with Modifiers empty it is refused and the field keeps its value.
class THotKey : public TWinControl {
    QBR_CLASS(THotKey, TWinControl)
public:
    explicit THotKey(TComponent* AOwner);
    static void DeclareProperties(TPropertyBuilder<THotKey>& p);
    TShortCut HotKey() const { return FHotKey; }
    void SetHotKey(TShortCut value);
    THKInvalidKeys InvalidKeys() const { return FInvalidKeys; }
    void SetInvalidKeys(THKInvalidKeys value) { FInvalidKeys = value; }
    THKModifiers Modifiers() const { return FModifiers; }
    void SetModifiers(THKModifiers value) { FModifiers = value; }
    // What typing key with the keyboard's Shift, Ctrl and Alt would make of it (0: refused).
    TShortCut Accept(WORD key, TShiftState shift) const;
    std::string GetText() const override;
    void Describe(TControlDescription& d) const override;

    TNotifyEvent OnChange;

protected:
    void DefaultHandler(TMessage& Message) override;

private:
    TShortCut FHotKey = 0x0041 | scAlt;
    THKInvalidKeys FInvalidKeys = {hcNone, hcShift};
    THKModifiers FModifiers = {hkAlt};
};

// ---------------------------------------------------------------------------------------------
// Animations

enum TCommonAVI { aviNone, aviFindFolder, aviFindFile, aviFindComputer, aviCopyFiles, aviCopyFile,
                  aviRecycleFile, aviEmptyRecycle, aviDeleteFile };
QBR_ENUM_INFO(TCommonAVI, "aviNone", "aviFindFolder", "aviFindFile", "aviFindComputer", "aviCopyFiles",
              "aviCopyFile", "aviRecycleFile", "aviEmptyRecycle", "aviDeleteFile");

// Plays one of the system's animations (or a file's); nothing is decoded, playing is a state.
class TAnimate : public TWinControl {
    QBR_CLASS(TAnimate, TWinControl)
public:
    explicit TAnimate(TComponent* AOwner);
    static void DeclareProperties(TPropertyBuilder<TAnimate>& p);
    TCommonAVI CommonAVI() const { return FCommonAVI; }
    void SetCommonAVI(TCommonAVI value);
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& value);
    bool Active() const { return FActive; }
    // Raises EInvalidOperation when there is nothing to play.
    void SetActive(bool value);
    bool Center() const { return FCenter; }
    void SetCenter(bool value) { FCenter = value; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value) { FTransparent = value; }
    int Repetitions() const { return FRepetitions; }
    void SetRepetitions(int value) { FRepetitions = value; }
    void Play(int fromFrame, int toFrame, int count);
    void Stop();
    void Describe(TControlDescription& d) const override;

    TNotifyEvent OnStart;
    TNotifyEvent OnStop;

private:
    TCommonAVI FCommonAVI = aviNone;
    std::string FFileName;
    bool FActive = false;
    bool FCenter = true;
    bool FTransparent = true;
    int FRepetitions = 0;
};
