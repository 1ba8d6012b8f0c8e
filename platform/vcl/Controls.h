#pragma once
// Controls: the visual components. A TControl has a parent, bounds, visibility, enabled state,
// hint, help context, font, colour, text and a pop-up menu, and receives messages through its
// WindowProc. A TWinControl owns a window whose procedure hands every message to the control, so
// a subclass of that window procedure sees them first; it reflects the notifications it receives
// about its child windows back to them as CN_ messages, and routes mouse messages for its
// window-less children to them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Graphics.h"
#include "win/Windows.h"

class TControl;
class TWinControl;
class TCustomForm;
class TPopupMenu;

// ---------------------------------------------------------------------------------------------
// The class library's own messages.

constexpr UINT CM_ACTIVATE = CM_BASE + 0;
constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
constexpr UINT CM_DIALOGKEY = CM_BASE + 5;
constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 25;
constexpr UINT CM_RELEASE = CM_BASE + 33;
constexpr UINT CM_SHOWHINTCHANGED = CM_BASE + 34;
constexpr UINT CM_CONTROLLISTCHANGE = CM_BASE + 44;
constexpr UINT CM_CHILDKEY = CM_BASE + 46;
constexpr UINT CM_HINTSHOW = CM_BASE + 48;

// ---------------------------------------------------------------------------------------------
// Basic types

// A message as a control's WindowProc receives it; Result is what the sender gets back.
struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};
using TWndMethod = std::function<void(TMessage& Message)>;

// A hidden window for an object that is no control (a dispatcher of posted requests, a timer's
// owner): every message goes to method, which answers those it does not handle itself with
// DefWindowProc. An exception escaping it goes to Application->HandleException.
HWND AllocateHWnd(TWndMethod method);
// Destroys the window; its method gets no message afterwards. nullptr is ignored.
void DeallocateHWnd(HWND wnd);

enum TMouseButton { mbLeft, mbRight, mbMiddle };
QBR_ENUM_INFO(TMouseButton, "mbLeft", "mbRight", "mbMiddle");

enum TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
QBR_ENUM_INFO(TShiftStateFlag, "ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble");
using TShiftState = TSet<TShiftStateFlag>;

// Shift state of a key message: Alt from the key data (bit 29), Shift and Ctrl from the keyboard.
TShiftState KeyDataToShiftState(LPARAM keyData);
// Shift state of a mouse message's wParam.
TShiftState MouseKeysToShiftState(WPARAM keys);

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
QBR_ENUM_INFO(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom");

enum TAnchorKind { akLeft, akTop, akRight, akBottom };
QBR_ENUM_INFO(TAnchorKind, "akLeft", "akTop", "akRight", "akBottom");
using TAnchors = TSet<TAnchorKind>;

enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
QBR_ENUM_INFO(TBiDiMode, "bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly");

// Mouse cursors: the class library's codes (a 16-bit signed number).
enum TCursor : int16_t {
    crDefault = 0,
    crNone = -1,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crSize = -22,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crUpArrow = -10,
    crHourGlass = -11,
    crDrag = -12,
    crNoDrop = -13,
    crHSplit = -14,
    crVSplit = -15,
    crMultiDrag = -16,
    crSQLWait = -17,
    crNo = -18,
    crAppStart = -19,
    crHelp = -20,
    crHandPoint = -21,
    crSizeAll = -22,
};
QBR_INT_IDENTS(TCursor, {{crDefault, "crDefault"}, {crNone, "crNone"}, {crArrow, "crArrow"},
                         {crCross, "crCross"}, {crIBeam, "crIBeam"}, {crSizeNESW, "crSizeNESW"},
                         {crSizeNS, "crSizeNS"}, {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"},
                         {crUpArrow, "crUpArrow"}, {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
                         {crNoDrop, "crNoDrop"}, {crHSplit, "crHSplit"}, {crVSplit, "crVSplit"},
                         {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"}, {crNo, "crNo"},
                         {crAppStart, "crAppStart"}, {crHelp, "crHelp"}, {crHandPoint, "crHandPoint"},
                         {crSizeAll, "crSizeAll"}});
std::string CursorToString(TCursor cursor);  // "crHourGlass", or the number

enum TControlStyleFlag { csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque, csFramed, csNoStdEvents };
using TControlStyle = TSet<TControlStyleFlag>;

// Events. Handlers are plain values: code that takes one over saves the previous and calls it.
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
// MousePos is in the control's client coordinates; (-1, -1) when the request came from the keyboard.
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

// Failures of control operations ("Control 'X' has no parent window").
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// Minimum and maximum size of a control; 0 means no limit.
class TSizeConstraints : public TPersistent {
    QBR_CLASS(TSizeConstraints, TPersistent)
public:
    explicit TSizeConstraints(TControl* control = nullptr) : FControl(control) {}
    static void DeclareProperties(TPropertyBuilder<TSizeConstraints>& p);
    int MaxHeight() const { return FMaxHeight; }
    int MaxWidth() const { return FMaxWidth; }
    int MinHeight() const { return FMinHeight; }
    int MinWidth() const { return FMinWidth; }
    void SetMaxHeight(int value);
    void SetMaxWidth(int value);
    void SetMinHeight(int value);
    void SetMinWidth(int value);
    // Width and height brought within the limits.
    void Apply(int& width, int& height) const;
    void Assign(const TPersistent* source) override;

private:
    void Changed();
    TControl* FControl;
    int FMaxHeight = 0;
    int FMaxWidth = 0;
    int FMinHeight = 0;
    int FMinWidth = 0;
};

// What a control shows a person, for text renderings and scripted presenters. Controls fill in
// what they have: a check box its tick, an edit its text, a list its items and selection.
struct TControlDescription {
    struct TItem {
        std::string Text;
        bool Selected = false;
        int Checked = -1;  // -1 no tick box, 0 unticked, 1 ticked, 2 greyed
        std::vector<std::string> Columns;
    };
    std::string Caption;
    bool HasCaption = false;
    std::string Value;
    bool HasValue = false;
    int Checked = -1;  // as TItem::Checked
    bool HasItems = false;
    std::vector<TItem> Items;
    std::vector<std::string> Notes;  // "default", "cancel", "read-only", "focused"...
};

// ---------------------------------------------------------------------------------------------
// TControl

class TControl : public TComponent {
    QBR_CLASS(TControl, TComponent)
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;
    static void DeclareProperties(TPropertyBuilder<TControl>& p);

    // Parent. Setting it moves the control into the new parent's list (and its window under the
    // parent's window); nullptr takes it out.
    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);

    // Bounds in the parent's client coordinates (top-level forms: the screen).
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int value) { SetBounds(value, FTop, FWidth, FHeight); }
    void SetTop(int value) { SetBounds(FLeft, value, FWidth, FHeight); }
    void SetWidth(int value) { SetBounds(FLeft, FTop, value, FHeight); }
    void SetHeight(int value) { SetBounds(FLeft, FTop, FWidth, value); }
    // Size constraints apply; the window, if any, follows; the parent realigns.
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const;
    void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }
    // Client area: (0, 0, ClientWidth, ClientHeight). There is no non-client area.
    virtual TRect ClientRect() const;
    int ClientWidth() const { return ClientRect().Right; }
    int ClientHeight() const { return ClientRect().Bottom; }
    void SetClientWidth(int value) { SetWidth(value); }
    void SetClientHeight(int value) { SetHeight(value); }
    void SetClientSize(int w, int h) { SetBounds(FLeft, FTop, w, h); }
    TSizeConstraints* Constraints() const { return FConstraints.get(); }
    void SetConstraints(TSizeConstraints* value) { FConstraints->Assign(value); }
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign value);
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors value) { FAnchors = value; }

    // Coordinates. Raise EInvalidOperation for a control that has no parent window.
    virtual TPoint ClientOrigin() const;  // screen position of the client area's (0, 0)
    TPoint ClientToScreen(const TPoint& p) const;
    TPoint ScreenToClient(const TPoint& p) const;

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible itself and every parent visible (a form: shown).
    virtual bool Showing() const;
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool value);

    // Caption and Text are the same text (a window's text for windowed controls).
    std::string Caption() const { return GetText(); }
    void SetCaption(const std::string& value) { SetText(value); }
    virtual std::string GetText() const;
    virtual void SetText(const std::string& value);
    std::string Text() const { return GetText(); }

    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& value) { FHint = value; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool value);
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int value) { FHelpContext = value; }
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* value) { FFont->Assign(value); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool value);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor value) { FCursor = value; }
    TBiDiMode BiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode value);
    bool ParentBiDiMode() const { return FParentBiDiMode; }
    void SetParentBiDiMode(bool value);
    bool UseRightToLeftReading() const;

    // The pop-up menu shown on a right click. Held as a component so that this unit needs no menu
    // classes; the typed accessors compile where the menu classes are known.
    TComponent* PopupMenuComponent() const { return FPopupMenu; }
    // Raises EPropertyError for a component that is no pop-up menu.
    void SetPopupMenuComponent(TComponent* value);
    template <class M = TPopupMenu> M* PopupMenu() const { return static_cast<M*>(FPopupMenu); }
    template <class M = TPopupMenu> void SetPopupMenu(M* value) { SetPopupMenuComponent(value); }

    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle value) { FControlStyle = value; }

    // Messages. WindowProc starts as WndProc; code may replace it, keeping the previous one to
    // chain to. Perform calls WindowProc directly (not through the window).
    TWndMethod WindowProc;
    LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
    virtual void WndProc(TMessage& Message);
    // What is done with a message nobody handled; windowed controls call the window's default
    // procedure.
    virtual void DefaultHandler(TMessage& Message);

    virtual void Click();
    void Invalidate();
    void Repaint();
    void Refresh() { Repaint(); }
    void BringToFront();
    void SendToBack();

    // The first form among the parents (the control itself when it is one); nullptr.
    TCustomForm* ParentForm() const;
    // Fills what the control shows; the base: its caption.
    virtual void Describe(TControlDescription& d) const;

    // After reading a form text: the constraints apply to the bounds read.
    void Loaded() override;
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* value) override;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TContextPopupEvent OnContextPopup;
    TNotifyEvent OnResize;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void DblClick();
    virtual void DoContextPopup(const TPoint& MousePos, bool& Handled);
    virtual void Resize();
    // Called after the bounds changed (fields already set).
    virtual void BoundsChanged();
    // Called after the size changed, before OnResize; windowed controls move their anchored
    // children and realign.
    virtual void SizeChanged(int, int) {}
    virtual void VisibleChanging() {}
    // The text changed; windowed controls pass it to their window.
    virtual void TextChanged() {}
    virtual void FontChanged();
    // Shows the pop-up menu at a screen point, when the menu unit installed a way to.
    void ShowPopupMenu(const TPoint& screenPos);
    // Each takes the parent's value again when the control follows its parent's.
    void ParentFontChanged();
    void ParentColorChanged();
    void ParentShowHintChanged();
    void ParentBiDiModeChanged();
    // Calls fn for every direct child control (windowed controls only have children).
    template <class F>
    void ForEachChild(F&& fn);

    std::string FText;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;

private:
    friend class TWinControl;
    void HandleMouse(TMessage& m);
    void HandleContextMenu(TMessage& m);
    TWinControl* FParent = nullptr;
    bool FVisible = true;
    bool FEnabled = true;
    std::string FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    int FHelpContext = 0;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    TColor FColor = clBtnFace;
    bool FParentColor = false;
    TCursor FCursor = crDefault;
    TBiDiMode FBiDiMode = bdLeftToRight;
    bool FParentBiDiMode = true;
    TAlign FAlign = alNone;
    TAnchors FAnchors = {akLeft, akTop};
    TComponent* FPopupMenu = nullptr;
    std::unique_ptr<TSizeConstraints> FConstraints;
    TControlStyle FControlStyle = {csCaptureMouse, csClickEvents};
    bool FMouseDownInside = false;
};

// The menu unit installs how a control's pop-up menu is shown (with the control as its pop-up
// component); nothing is shown until it does.
using TPopupMenuProc = std::function<void(TComponent* menu, TControl* control, const TPoint& screenPos)>;
void SetPopupMenuProc(TPopupMenuProc proc);

// ---------------------------------------------------------------------------------------------
// TWinControl

// What a windowed control's window is created with.
struct TCreateParams {
    std::string Caption;
    std::string WinClassName;  // the control's class name
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    HWND WndParent = nullptr;
    LONG_PTR Id = 0;
};

class TWinControl : public TControl {
    QBR_CLASS(TWinControl, TControl)
public:
    explicit TWinControl(TComponent* AOwner);
    // Frees every control it parents, then its window.
    ~TWinControl() override;
    static void DeclareProperties(TPropertyBuilder<TWinControl>& p);

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    // Back to front.
    TControl* Controls(int index) const;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    bool ContainsControl(const TControl* control) const;  // a child or deeper

    // The child at a point of the client area, topmost first: windowed children (when
    // allowWinControls) before window-less ones; invisible ones never, disabled ones only when
    // allowDisabled. nullptr when none is there.
    TControl* ControlAtPos(const TPoint& pos, bool allowDisabled, bool allowWinControls = false) const;

    // The window, created on first use (with the parent's, and then the children's).
    HWND Handle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded() { Handle(); }
    // Parent window for a control without a parent control (a form placed in a foreign window).
    HWND ParentWindow() const { return FParentWindow; }
    void SetParentWindow(HWND value);
    // Destroys the window (and the children's); it is created again on demand.
    void DestroyHandle();

    void SetFocus();
    bool Focused() const;
    virtual bool CanFocus() const;
    // Position among the parent's windowed controls in the order Tab visits them; -1 without
    // parent. Setting it moves the control there (clamped to the list).
    int TabOrder() const;
    void SetTabOrder(int value);
    // The windowed children in tab order.
    const std::vector<TWinControl*>& TabList() const { return FTabList; }
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool value) { FTabStop = value; }

    std::string GetText() const override;
    void SetText(const std::string& value) override;
    TPoint ClientOrigin() const override;
    bool Showing() const override;
    void SetVisible(bool value) override;
    void SetEnabled(bool value) override;

    void WndProc(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    // Lays out the aligned children in the client area.
    void Realign();
    void Loaded() override;

    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    void GetChildren(const std::function<void(TComponent*)>& proc, const TComponent* root) const override;

protected:
    virtual void CreateParams(TCreateParams& params);
    // Creates the window from CreateParams; the procedure hands messages to MainWndProc.
    virtual void CreateWnd();
    virtual void DestroyWnd();
    // Called once the window exists (children's windows included).
    virtual void CreateHandleDone() {}
    // The key handlers; true when the key was consumed (the handler set it to 0).
    virtual bool DoKeyDown(TMessage& m);
    virtual bool DoKeyPress(TMessage& m);
    virtual bool DoKeyUp(TMessage& m);
    virtual void KeyDown(WORD& Key, TShiftState Shift);
    virtual void KeyUp(WORD& Key, TShiftState Shift);
    virtual void KeyPress(char& Key);
    virtual void AlignControls(TControl* AControl, TRect& Rect);
    void BoundsChanged() override;
    void SizeChanged(int oldWidth, int oldHeight) override;
    void TextChanged() override;
    HWND FHandle = nullptr;

private:
    friend class TControl;
    LRESULT MainWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    bool ReflectToChild(TMessage& m);
    bool RouteMouseToChild(TMessage& m);
    void UpdateBoundsFromWindow();
    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
    HWND FParentWindow = nullptr;
    bool FTabStop = false;
    bool FCreatingWnd = false;
    bool FSettingBounds = false;
    bool FAligning = false;
    bool FKeepWindow = false;
    // What the window's procedure calls; emptied when the control lets go of the window, which
    // may outlive it while an ancestor window is being destroyed.
    std::shared_ptr<TWinControl*> FWndTarget;
};

// The windowed control whose window this is; nullptr for other windows.
TWinControl* FindControl(HWND handle);
// The form a control sits on (the top-most parent that is a form); nullptr.
TCustomForm* GetParentForm(const TControl* control);

// A control without a window that paints on its parent's canvas.
class TGraphicControl : public TControl {
    QBR_CLASS(TGraphicControl, TControl)
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    TCanvas* Canvas() const { return FCanvas.get(); }
    void WndProc(TMessage& Message) override;

protected:
    virtual void Paint() {}

private:
    std::unique_ptr<TCanvas> FCanvas;
};

// A windowed control that paints itself on its own canvas.
class TCustomControl : public TWinControl {
    QBR_CLASS(TCustomControl, TWinControl)
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    TCanvas* Canvas() const { return FCanvas.get(); }
    void WndProc(TMessage& Message) override;

protected:
    virtual void Paint() {}

private:
    std::unique_ptr<TCanvas> FCanvas;
};

// ---------------------------------------------------------------------------------------------
// Hint windows

// The tool-tip window. Descendants change its painting and size calculation; the application
// creates the class its show-hint event picks.
class THintWindow : public TCustomControl {
    QBR_CLASS(THintWindow, TCustomControl)
public:
    explicit THintWindow(TComponent* AOwner);
    // The rectangle (at 0, 0) the text needs, at most maxWidth wide.
    virtual TRect CalcHintRect(int maxWidth, const std::string& hint, void* data);
    // Shows the hint at the screen rectangle.
    virtual void ActivateHint(const TRect& rect, const std::string& hint);
    virtual void ActivateHintData(const TRect& rect, const std::string& hint, void* data);
    void ReleaseHandle();  // hides it

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;
};

// Text layout as the Windows DrawText does it, on a recording canvas. With DT_CALCRECT nothing
// is drawn: rect's right and bottom edges are set to what the text needs (wrapped at rect's width
// with DT_WORDBREAK). Answers the height of the text. Without DT_NOPREFIX "&" marks accelerators.
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_RTLREADING = 0x20000;
int DrawText(TCanvas& canvas, const std::string& text, TRect& rect, UINT format);

// The part before "|" (short hint) and after it (long hint; the whole hint without "|").
std::string GetShortHint(const std::string& hint);
std::string GetLongHint(const std::string& hint);
