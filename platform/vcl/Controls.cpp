#include "vcl/Controls.h"

#include <algorithm>
#include <unordered_map>

#include "vcl/Forms.h"

#include "win/Keyboard.h"
#include "win/VirtualKeys.h"

namespace {

std::unordered_map<HWND, TWinControl*>& ControlMap() {
    static std::unordered_map<HWND, TWinControl*> map;
    return map;
}

TPopupMenuProc& PopupProc() {
    static TPopupMenuProc proc;
    return proc;
}

bool IsMouseMessage(UINT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MBUTTONDBLCLK; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Helpers

TShiftState KeyDataToShiftState(LPARAM keyData) {
    TShiftState s;
    if (GetKeyState(VK_SHIFT) & 0x8000) s.Include(ssShift);
    if (GetKeyState(VK_CONTROL) & 0x8000) s.Include(ssCtrl);
    if ((static_cast<std::uintptr_t>(keyData) & (1u << 29)) != 0) s.Include(ssAlt);
    return s;
}

TShiftState MouseKeysToShiftState(WPARAM keys) {
    TShiftState s;
    if (keys & MK_SHIFT) s.Include(ssShift);
    if (keys & MK_CONTROL) s.Include(ssCtrl);
    if (keys & MK_LBUTTON) s.Include(ssLeft);
    if (keys & MK_RBUTTON) s.Include(ssRight);
    if (keys & MK_MBUTTON) s.Include(ssMiddle);
    return s;
}

std::string CursorToString(TCursor cursor) {
    std::string name;
    if (TIdentTraits<TCursor>::Map().IntToIdent(cursor, name)) return name;
    return std::to_string(static_cast<int>(cursor));
}

std::string GetShortHint(const std::string& hint) {
    auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(0, bar);
}

std::string GetLongHint(const std::string& hint) {
    auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

void SetPopupMenuProc(TPopupMenuProc proc) { PopupProc() = std::move(proc); }

HWND AllocateHWnd(TWndMethod method) {
    auto target = std::make_shared<TWndMethod>(std::move(method));
    return CreateWindowEx(WS_EX_TOOLWINDOW, "TPUtilWindow", "", WS_POPUP, 0, 0, 0, 0, nullptr, 0,
                          [target](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
                              TMessage m{msg, wParam, lParam, 0};
                              // Held here: the method may deallocate its own window.
                              std::shared_ptr<TWndMethod> keep = target;
                              try {
                                  if (*keep) (*keep)(m);
                              } catch (...) {
                                  if (Application == nullptr) throw;
                                  Application->HandleException(nullptr);
                              }
                              return m.Result;
                          });
}

void DeallocateHWnd(HWND wnd) {
    if (wnd != nullptr && IsWindow(wnd)) DestroyWindow(wnd);
}

TWinControl* FindControl(HWND handle) {
    if (handle == nullptr) return nullptr;
    auto it = ControlMap().find(handle);
    return it == ControlMap().end() ? nullptr : it->second;
}

TCustomForm* GetParentForm(const TControl* control) {
    if (control == nullptr) return nullptr;
    const TControl* c = control;
    while (c->Parent() != nullptr) c = c->Parent();
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

// ---------------------------------------------------------------------------------------------
// TSizeConstraints

QBR_IMPLEMENT_CLASS(TSizeConstraints);

void TSizeConstraints::DeclareProperties(TPropertyBuilder<TSizeConstraints>& p) {
    p.Property("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight).Default(0);
    p.Property("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth).Default(0);
    p.Property("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight).Default(0);
    p.Property("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth).Default(0);
}

void TSizeConstraints::SetMaxHeight(int value) {
    FMaxHeight = std::max(0, value);
    if (FMaxHeight > 0 && FMaxHeight < FMinHeight) FMinHeight = FMaxHeight;
    Changed();
}
void TSizeConstraints::SetMaxWidth(int value) {
    FMaxWidth = std::max(0, value);
    if (FMaxWidth > 0 && FMaxWidth < FMinWidth) FMinWidth = FMaxWidth;
    Changed();
}
void TSizeConstraints::SetMinHeight(int value) {
    FMinHeight = std::max(0, value);
    if (FMaxHeight > 0 && FMinHeight > FMaxHeight) FMaxHeight = FMinHeight;
    Changed();
}
void TSizeConstraints::SetMinWidth(int value) {
    FMinWidth = std::max(0, value);
    if (FMaxWidth > 0 && FMinWidth > FMaxWidth) FMaxWidth = FMinWidth;
    Changed();
}

void TSizeConstraints::Apply(int& width, int& height) const {
    if (FMinWidth > 0 && width < FMinWidth) width = FMinWidth;
    if (FMaxWidth > 0 && width > FMaxWidth) width = FMaxWidth;
    if (FMinHeight > 0 && height < FMinHeight) height = FMinHeight;
    if (FMaxHeight > 0 && height > FMaxHeight) height = FMaxHeight;
}

void TSizeConstraints::Assign(const TPersistent* source) {
    if (const auto* s = dynamic_cast<const TSizeConstraints*>(source)) {
        FMaxHeight = s->FMaxHeight;
        FMaxWidth = s->FMaxWidth;
        FMinHeight = s->FMinHeight;
        FMinWidth = s->FMinWidth;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

void TSizeConstraints::Changed() {
    // A control that is now outside its limits is brought within them at once.
    if (FControl != nullptr && !FControl->ComponentState().Contains(csLoading))
        FControl->SetBounds(FControl->Left(), FControl->Top(), FControl->Width(), FControl->Height());
}

// ---------------------------------------------------------------------------------------------
// TControl

QBR_IMPLEMENT_CLASS(TControl);

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FFont(std::make_unique<TFont>()), FConstraints(std::make_unique<TSizeConstraints>(this)) {
    WindowProc = [this](TMessage& m) { WndProc(m); };
    FFont->OnChange = [this](TObject*) { FontChanged(); };
}

TControl::~TControl() {
    // Links that took over handlers put them back when told: the handlers must still be there.
    BeforeDestruction();
    FFont->OnChange = nullptr;
    if (FParent != nullptr) FParent->RemoveControl(this);
}

void TControl::DeclareProperties(TPropertyBuilder<TControl>& p) {
    p.Property("Left", &TControl::Left, &TControl::SetLeft);
    p.Property("Top", &TControl::Top, &TControl::SetTop);
    p.Property("Width", &TControl::Width, &TControl::SetWidth);
    p.Property("Height", &TControl::Height, &TControl::SetHeight);
    p.Property("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
    p.Property("Anchors", &TControl::Anchors, &TControl::SetAnchors).Default(TAnchors{akLeft, akTop});
    p.Property("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode).Default(bdLeftToRight);
    p.Property("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode).Default(true);
    p.Property("Caption", &TControl::Caption, &TControl::SetCaption);
    p.Property("Color", &TControl::Color, &TControl::SetColor).Default(clBtnFace);
    p.Property("Constraints", &TControl::Constraints, &TControl::SetConstraints);
    p.Property("Cursor", &TControl::Cursor, &TControl::SetCursor).Default(crDefault);
    p.Property("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
    p.Property("Font", &TControl::Font, &TControl::SetFont);
    p.Property("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext).Default(0);
    p.Property("Hint", &TControl::Hint, &TControl::SetHint);
    p.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
    p.Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
    p.Property("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true);
    p.Property("PopupMenu", &TControl::PopupMenuComponent, &TControl::SetPopupMenuComponent);
    p.Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Default(false);
    p.Property("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
    p.Property("OnClick", &TControl::OnClick);
    p.Property("OnContextPopup", &TControl::OnContextPopup);
    p.Property("OnDblClick", &TControl::OnDblClick);
    p.Property("OnMouseDown", &TControl::OnMouseDown);
    p.Property("OnMouseMove", &TControl::OnMouseMove);
    p.Property("OnMouseUp", &TControl::OnMouseUp);
    p.Property("OnResize", &TControl::OnResize);
}

void TControl::SetParent(TWinControl* AParent) {
    if (AParent == FParent) return;
    if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    if (auto* self = dynamic_cast<TWinControl*>(this); self != nullptr && AParent != nullptr && self->ContainsControl(AParent))
        throw EInvalidOperation("Control '" + Name() + "' cannot be a child of its own child");
    // A window moving to a parent that has its window stays the same window (subclasses and all).
    auto* win = dynamic_cast<TWinControl*>(this);
    bool keep = win != nullptr && win->FHandle != nullptr && AParent != nullptr && AParent->HandleAllocated();
    if (win != nullptr) win->FKeepWindow = keep;
    try {
        if (FParent != nullptr) FParent->RemoveControl(this);
        if (AParent != nullptr) AParent->InsertControl(this);
    } catch (...) {
        if (win != nullptr) win->FKeepWindow = false;
        throw;
    }
    if (win != nullptr) win->FKeepWindow = false;
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::Loaded() {
    TComponent::Loaded();
    SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::SetParentComponent(TComponent* value) {
    if (auto* w = dynamic_cast<TWinControl*>(value)) SetParent(w);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (!ComponentState().Contains(csLoading)) FConstraints->Apply(AWidth, AHeight);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    int oldW = FWidth;
    int oldH = FHeight;
    bool resized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    BoundsChanged();
    if (resized) SizeChanged(oldW, oldH);
    if (FParent != nullptr && FAlign != alNone) FParent->Realign();
    if (resized) Resize();
}

void TControl::BoundsChanged() {
    if (FParent != nullptr && FParent->HandleAllocated()) FParent->Invalidate();
}

TRect TControl::BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }

TRect TControl::ClientRect() const { return TRect(0, 0, FWidth, FHeight); }

void TControl::SetAlign(TAlign value) {
    if (value == FAlign) return;
    FAlign = value;
    if (FParent != nullptr) FParent->Realign();
}

TPoint TControl::ClientOrigin() const {
    if (FParent == nullptr) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
    TPoint p = FParent->ClientOrigin();
    return TPoint(p.X + FLeft, p.Y + FTop);
}

TPoint TControl::ClientToScreen(const TPoint& p) const {
    TPoint o = ClientOrigin();
    return TPoint(p.X + o.X, p.Y + o.Y);
}

TPoint TControl::ScreenToClient(const TPoint& p) const {
    TPoint o = ClientOrigin();
    return TPoint(p.X - o.X, p.Y - o.Y);
}

void TControl::SetVisible(bool value) {
    if (value == FVisible) return;
    VisibleChanging();
    FVisible = value;
    Perform(CM_VISIBLECHANGED, value ? 1 : 0);
    if (FParent != nullptr) {
        if (FAlign != alNone) FParent->Realign();
        if (FParent->HandleAllocated()) FParent->Invalidate();
    }
}

bool TControl::Showing() const { return FVisible && FParent != nullptr && FParent->Showing(); }

void TControl::SetEnabled(bool value) {
    if (value == FEnabled) return;
    FEnabled = value;
    Perform(CM_ENABLEDCHANGED);
    Invalidate();
}

std::string TControl::GetText() const { return FText; }

void TControl::SetText(const std::string& value) {
    if (value == FText) return;
    FText = value;
    TextChanged();
    Perform(CM_TEXTCHANGED);
    Invalidate();
}

template <class F>
void TControl::ForEachChild(F&& fn) {
    if (auto* w = dynamic_cast<TWinControl*>(this))
        for (int i = 0; i < w->ControlCount(); ++i) fn(w->Controls(i));
}

void TControl::SetShowHint(bool value) {
    FParentShowHint = false;
    if (value == FShowHint) return;
    FShowHint = value;
    ForEachChild([](TControl* c) { c->ParentShowHintChanged(); });
}

void TControl::SetParentShowHint(bool value) {
    FParentShowHint = value;
    if (value) ParentShowHintChanged();
}

void TControl::ParentShowHintChanged() {
    if (!FParentShowHint || FParent == nullptr) return;
    SetShowHint(FParent->ShowHint());
    FParentShowHint = true;
}

void TControl::SetParentFont(bool value) {
    FParentFont = value;
    if (value) ParentFontChanged();
}

void TControl::FontChanged() {
    // A font set on the control itself stops following the parent's.
    FParentFont = false;
    Perform(CM_FONTCHANGED);
    ForEachChild([](TControl* c) { c->ParentFontChanged(); });
    Invalidate();
}

void TControl::ParentFontChanged() {
    if (!FParentFont || FParent == nullptr) return;
    FFont->OnChange = nullptr;
    FFont->Assign(FParent->Font());
    FFont->OnChange = [this](TObject*) { FontChanged(); };
    Perform(CM_PARENTFONTCHANGED);
    ForEachChild([](TControl* c) { c->ParentFontChanged(); });
}

void TControl::SetColor(TColor value) {
    FParentColor = false;
    if (value == FColor) return;
    FColor = value;
    Perform(CM_COLORCHANGED);
    ForEachChild([](TControl* c) { c->ParentColorChanged(); });
    Invalidate();
}

void TControl::SetParentColor(bool value) {
    FParentColor = value;
    if (value) ParentColorChanged();
}

void TControl::ParentColorChanged() {
    if (!FParentColor || FParent == nullptr) return;
    SetColor(FParent->Color());
    FParentColor = true;
}

bool TControl::UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }

void TControl::SetBiDiMode(TBiDiMode value) {
    FParentBiDiMode = false;
    if (value == FBiDiMode) return;
    FBiDiMode = value;
    ForEachChild([](TControl* c) { c->ParentBiDiModeChanged(); });
}

void TControl::SetParentBiDiMode(bool value) {
    FParentBiDiMode = value;
    if (value) ParentBiDiModeChanged();
}

void TControl::ParentBiDiModeChanged() {
    if (!FParentBiDiMode || FParent == nullptr) return;
    SetBiDiMode(FParent->BiDiMode());
    FParentBiDiMode = true;
}

void TControl::SetPopupMenuComponent(TComponent* value) {
    if (value != nullptr && !value->InheritsFrom("TPopupMenu"))
        throw EPropertyError("A " + value->ClassName() + " is not a pop-up menu");
    if (!ReplaceLink(FPopupMenu, value)) return;
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
    TMessage m{Msg, WParam, LParam, 0};
    if (WindowProc)
        WindowProc(m);
    else
        WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& Message) {
    if (IsMouseMessage(Message.Msg)) {
        HandleMouse(Message);
        return;
    }
    if (Message.Msg == WM_CONTEXTMENU) {
        HandleContextMenu(Message);
        return;
    }
    DefaultHandler(Message);
}

void TControl::DefaultHandler(TMessage&) {}

void TControl::HandleMouse(TMessage& m) {
    DefaultHandler(m);
    int x = GET_X_LPARAM(m.LParam);
    int y = GET_Y_LPARAM(m.LParam);
    TShiftState shift = MouseKeysToShiftState(m.WParam);
    switch (m.Msg) {
    case WM_MOUSEMOVE:
        MouseMove(shift, x, y);
        break;
    case WM_LBUTTONDOWN:
        FMouseDownInside = FControlStyle.Contains(csClickEvents);
        MouseDown(mbLeft, shift, x, y);
        break;
    case WM_LBUTTONDBLCLK:
        shift.Include(ssDouble);
        MouseDown(mbLeft, shift, x, y);
        DblClick();
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        if (m.Msg == WM_RBUTTONDBLCLK) shift.Include(ssDouble);
        MouseDown(mbRight, shift, x, y);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        if (m.Msg == WM_MBUTTONDBLCLK) shift.Include(ssDouble);
        MouseDown(mbMiddle, shift, x, y);
        break;
    case WM_LBUTTONUP: {
        bool clicked = FMouseDownInside;
        FMouseDownInside = false;
        MouseUp(mbLeft, shift, x, y);
        if (clicked && ClientRect().Contains(TPoint(x, y))) Click();
        break;
    }
    case WM_RBUTTONUP:
        MouseUp(mbRight, shift, x, y);
        break;
    case WM_MBUTTONUP:
        MouseUp(mbMiddle, shift, x, y);
        break;
    default:
        break;
    }
}

void TControl::HandleContextMenu(TMessage& m) {
    if (m.Result != 0) return;
    TPoint pt(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
    bool fromKeyboard = pt.X == -1 && pt.Y == -1;
    TPoint clientPt = fromKeyboard ? TPoint(-1, -1) : ScreenToClient(pt);
    bool handled = false;
    DoContextPopup(clientPt, handled);
    m.Result = handled ? 1 : 0;
    if (handled) return;
    if (FPopupMenu != nullptr && PopupProc()) {
        if (fromKeyboard) pt = ClientToScreen(TPoint(0, 0));
        ShowPopupMenu(pt);
        m.Result = 1;
        return;
    }
    DefaultHandler(m);
}

void TControl::ShowPopupMenu(const TPoint& screenPos) {
    if (FPopupMenu != nullptr && PopupProc()) PopupProc()(FPopupMenu, this, screenPos);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (Application != nullptr) Application->HintMouseMessage(this, TPoint(X, Y));
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}
void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}
void TControl::DoContextPopup(const TPoint& MousePos, bool& Handled) {
    if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}
void TControl::Resize() {
    if (OnResize) OnResize(this);
}
void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::Invalidate() {
    if (auto* w = dynamic_cast<TWinControl*>(this)) {
        if (w->HandleAllocated()) InvalidateRect(w->FHandle, nullptr, TRUE);
        return;
    }
    if (FParent != nullptr && FParent->HandleAllocated()) {
        RECT r = BoundsRect();
        InvalidateRect(FParent->FHandle, &r, TRUE);
    }
}

void TControl::Repaint() {
    Invalidate();
    if (auto* w = dynamic_cast<TWinControl*>(this)) {
        if (w->HandleAllocated()) UpdateWindow(w->FHandle);
    } else if (FParent != nullptr && FParent->HandleAllocated()) {
        UpdateWindow(FParent->FHandle);
    }
}

void TControl::BringToFront() {
    if (FParent == nullptr) return;
    auto& list = FParent->FControls;
    list.erase(std::find(list.begin(), list.end(), this));
    list.push_back(this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w != nullptr && w->HandleAllocated())
        SetWindowPos(w->FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Invalidate();
}

void TControl::SendToBack() {
    if (FParent == nullptr) return;
    auto& list = FParent->FControls;
    list.erase(std::find(list.begin(), list.end(), this));
    list.insert(list.begin(), this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w != nullptr && w->HandleAllocated())
        SetWindowPos(w->FHandle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Invalidate();
}

TCustomForm* TControl::ParentForm() const { return GetParentForm(this); }

void TControl::Describe(TControlDescription& d) const {
    d.Caption = Caption();
    d.HasCaption = !d.Caption.empty();
}

// ---------------------------------------------------------------------------------------------
// TWinControl

QBR_IMPLEMENT_CLASS(TWinControl);

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
    Destroying();
    if (FHandle != nullptr) DestroyHandle();
    if (FWndTarget) *FWndTarget = nullptr;
    while (!FControls.empty()) {
        TControl* c = FControls.back();
        RemoveControl(c);
        delete c;
    }
    BeforeDestruction();
}

void TWinControl::DeclareProperties(TPropertyBuilder<TWinControl>& p) {
    p.Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1);
    p.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(false);
    p.Property("OnEnter", &TWinControl::OnEnter);
    p.Property("OnExit", &TWinControl::OnExit);
    p.Property("OnKeyDown", &TWinControl::OnKeyDown);
    p.Property("OnKeyPress", &TWinControl::OnKeyPress);
    p.Property("OnKeyUp", &TWinControl::OnKeyUp);
}

TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount())
        throw EInvalidOperation("List index out of bounds (" + std::to_string(index) + ")");
    return FControls[static_cast<size_t>(index)];
}

void TWinControl::InsertControl(TControl* control) {
    if (control == nullptr || control->FParent == this) return;
    if (control->FParent != nullptr) control->FParent->RemoveControl(control);
    FControls.push_back(control);
    if (auto* w = dynamic_cast<TWinControl*>(control)) FTabList.push_back(w);
    control->FParent = this;
    control->ParentFontChanged();
    control->ParentColorChanged();
    control->ParentShowHintChanged();
    control->ParentBiDiModeChanged();
    if (auto* w = dynamic_cast<TWinControl*>(control); w != nullptr && FHandle != nullptr) {
        if (w->FHandle != nullptr)
            ::SetParent(w->FHandle, FHandle);
        else
            w->HandleNeeded();
    }
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 1);
    if (control->Align() != alNone) Realign();
    Invalidate();
}

void TWinControl::RemoveControl(TControl* control) {
    auto it = std::find(FControls.begin(), FControls.end(), control);
    if (it == FControls.end()) return;
    // A child window cannot outlive its parent's; it is made again under the next parent.
    if (auto* w = dynamic_cast<TWinControl*>(control); w != nullptr && w->FHandle != nullptr && !w->FKeepWindow)
        w->DestroyHandle();
    FControls.erase(it);
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), control), FTabList.end());
    control->FParent = nullptr;
    if (!ComponentState().Contains(csDestroying)) {
        Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 0);
        if (control->Align() != alNone) Realign();
        Invalidate();
    }
}

bool TWinControl::ContainsControl(const TControl* control) const {
    for (const TControl* c = control; c != nullptr; c = c->Parent()) {
        if (c->Parent() == this) return true;
    }
    return false;
}

TControl* TWinControl::ControlAtPos(const TPoint& pos, bool allowDisabled, bool allowWinControls) const {
    auto hit = [&](const TControl* c) {
        return c->Visible() && (allowDisabled || c->Enabled()) && c->BoundsRect().Contains(pos);
    };
    if (allowWinControls) {
        for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
            if (dynamic_cast<TWinControl*>(*it) != nullptr && hit(*it)) return *it;
        }
    }
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        if (dynamic_cast<TWinControl*>(*it) == nullptr && hit(*it)) return *it;
    }
    return nullptr;
}

HWND TWinControl::Handle() {
    if (FHandle == nullptr) CreateWnd();
    return FHandle;
}

void TWinControl::SetParentWindow(HWND value) {
    if (value == FParentWindow) return;
    FParentWindow = value;
    if (FParent == nullptr && FHandle != nullptr) ::SetParent(FHandle, value);
}

void TWinControl::CreateParams(TCreateParams& params) {
    params.Caption = FText;
    params.WinClassName = ClassName();
    params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (Visible()) params.Style |= WS_VISIBLE;
    if (!Enabled()) params.Style |= WS_DISABLED;
    if (FTabStop) params.Style |= WS_TABSTOP;
    params.X = FLeft;
    params.Y = FTop;
    params.Width = FWidth;
    params.Height = FHeight;
    params.WndParent = FParent != nullptr ? FParent->Handle() : FParentWindow;
}

void TWinControl::CreateWnd() {
    TCreateParams p;
    CreateParams(p);
    if ((p.Style & WS_CHILD) != 0 && p.WndParent == nullptr)
        throw EInvalidOperation("Control '" + Name() + "' has no parent window");
    if (FHandle != nullptr) return;  // the parent's creation made this one's too
    FCreatingWnd = true;
    HWND h = nullptr;
    if (FWndTarget) *FWndTarget = nullptr;
    FWndTarget = std::make_shared<TWinControl*>(this);
    try {
        h = CreateWindowEx(p.ExStyle, p.WinClassName, p.Caption, p.Style, p.X, p.Y, p.Width, p.Height, p.WndParent,
                           p.Id, [target = FWndTarget](HWND hw, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
                               if (*target == nullptr) return DefWindowProc(hw, msg, w, l);
                               return (*target)->MainWndProc(hw, msg, w, l);
                           });
    } catch (...) {
        FCreatingWnd = false;
        throw;
    }
    FCreatingWnd = false;
    if (h == nullptr) throw EInvalidOperation("Error creating window for '" + Name() + "' (" + ClassName() + ")");
    if (FHandle == nullptr) {
        FHandle = h;
        ControlMap()[h] = this;
    }
    for (TControl* c : std::vector<TControl*>(FControls)) {
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->HandleNeeded();
    }
    CreateHandleDone();
}

void TWinControl::DestroyWnd() {
    HWND h = FHandle;
    if (h != nullptr) DestroyWindow(h);
    if (FHandle == h && h != nullptr) {
        ControlMap().erase(h);
        FHandle = nullptr;
    }
    // A window already being destroyed further up the stack still gets its last messages.
    if (FWndTarget) *FWndTarget = nullptr;
    FWndTarget.reset();
}

void TWinControl::DestroyHandle() {
    if (FHandle != nullptr) DestroyWnd();
}

LRESULT TWinControl::MainWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (FHandle == nullptr && msg != WM_NCDESTROY) {
        FHandle = hWnd;
        ControlMap()[hWnd] = this;
    }
    TMessage m{msg, wParam, lParam, 0};
    // A handler may free the control; then nothing of it may be touched afterwards.
    std::shared_ptr<TWinControl*> target = FWndTarget;
    auto alive = [&] { return target && *target == this; };
    try {
        if (WindowProc)
            WindowProc(m);
        else
            WndProc(m);
    } catch (...) {
        if (Application != nullptr)
            Application->HandleException(alive() ? this : nullptr);
        else
            throw;
    }
    if (!alive()) return m.Result;
    if (msg == WM_NCDESTROY && FHandle == hWnd) {
        ControlMap().erase(hWnd);
        FHandle = nullptr;
    }
    return m.Result;
}

bool TWinControl::ReflectToChild(TMessage& m) {
    HWND child = nullptr;
    switch (m.Msg) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        child = reinterpret_cast<HWND>(m.LParam);
        break;
    case WM_NOTIFY:
        if (m.LParam != 0) child = reinterpret_cast<const NMHDR*>(m.LParam)->hwndFrom;
        break;
    case WM_DRAWITEM:
        if (m.LParam != 0) {
            const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(m.LParam);
            if (d->CtlType != ODT_MENU) child = d->hwndItem;
        }
        break;
    default:
        return false;
    }
    if (child == nullptr || child == FHandle || FindControl(child) == nullptr) return false;
    m.Result = SendMessage(child, CN_BASE + m.Msg, m.WParam, m.LParam);
    return true;
}

bool TWinControl::RouteMouseToChild(TMessage& m) {
    TPoint pos(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
    TControl* c = ControlAtPos(pos, false, false);
    if (c == nullptr) return false;
    m.Result = c->Perform(m.Msg, m.WParam, MAKEPOINTLPARAM(pos.X - c->Left(), pos.Y - c->Top()));
    return true;
}

void TWinControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        if (!ReflectToChild(Message)) DefaultHandler(Message);
        return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (!DoKeyDown(Message)) DefaultHandler(Message);
        return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (!DoKeyUp(Message)) DefaultHandler(Message);
        return;
    case WM_CHAR:
        if (!DoKeyPress(Message)) DefaultHandler(Message);
        return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: {
        // Dialog keys (Tab, Enter, Escape) go to the form, which may hand them to a default or
        // cancel button, unless the control wants them itself (a memo takes Enter and Escape);
        // anything else goes on to the control as a key-down.
        Message.Result = 0;
        WORD key = LOWORD(Message.WParam);
        LRESULT wanted = key == VK_TAB ? DLGC_WANTTAB : DLGC_WANTALLKEYS;
        if ((key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_CANCEL) &&
            (Perform(WM_GETDLGCODE, 0, 0) & wanted) == 0) {
            TCustomForm* form = GetParentForm(this);
            if (form != nullptr && form != static_cast<TControl*>(this) && Perform(CM_CHILDKEY, key, 0) == 0 &&
                form->Perform(CM_DIALOGKEY, key, Message.LParam) != 0)
                Message.Result = 1;
            else if (form == static_cast<TControl*>(this) && Perform(CM_DIALOGKEY, key, Message.LParam) != 0)
                Message.Result = 1;
        }
        return;
    }
    case WM_SETTEXT:
        FText = Message.LParam != 0 ? std::string(reinterpret_cast<const char*>(Message.LParam)) : std::string();
        DefaultHandler(Message);
        return;
    case WM_SETFOCUS:
        DefaultHandler(Message);
        if (TCustomForm* form = GetParentForm(this); form != nullptr && form != static_cast<TControl*>(this))
            form->FocusChanged(this);
        if (OnEnter) OnEnter(this);
        return;
    case WM_KILLFOCUS:
        DefaultHandler(Message);
        if (OnExit) OnExit(this);
        return;
    case WM_MOVE:
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
        DefaultHandler(Message);
        UpdateBoundsFromWindow();
        return;
    case WM_RBUTTONUP:
        if (!RouteMouseToChild(Message)) TControl::WndProc(Message);
        // As the default procedure of a window does, a released right button asks for a menu.
        if (FHandle != nullptr) {
            POINT pt{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
            ::ClientToScreen(FHandle, &pt);
            SendMessage(FHandle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(FHandle), MAKEPOINTLPARAM(pt.x, pt.y));
        }
        return;
    case WM_CONTEXTMENU: {
        if (Message.Result != 0) return;
        TPoint pt(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
        if (!(pt.X == -1 && pt.Y == -1)) {
            TControl* c = ControlAtPos(ScreenToClient(pt), false, false);
            if (c != nullptr) {
                Message.Result = c->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
                if (Message.Result != 0) return;
            }
        }
        TControl::WndProc(Message);
        return;
    }
    case WM_PAINT: {
        DefaultHandler(Message);
        return;
    }
    case WM_SETCURSOR:
        // The screen cursor wins over the control's own; the arrow when neither has one.
        if (Screen != nullptr && reinterpret_cast<HWND>(Message.WParam) == FHandle) {
            TCursor c = Screen->Cursor() != crDefault ? Screen->Cursor() : Cursor();
            Screen->SetShowingCursor(TScreen::CursorStandsFor(c));
            Message.Result = 1;
            return;
        }
        DefaultHandler(Message);
        return;
    default:
        if (IsMouseMessage(Message.Msg) && RouteMouseToChild(Message)) return;
        // A control that takes part in tabbing takes the focus when clicked, as standard ones do.
        if (Message.Msg == WM_LBUTTONDOWN && FTabStop && FHandle != nullptr && GetFocus() != FHandle && CanFocus())
            ::SetFocus(FHandle);
        TControl::WndProc(Message);
        return;
    }
}

void TWinControl::DefaultHandler(TMessage& Message) {
    if (FHandle != nullptr) Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

bool TWinControl::DoKeyDown(TMessage& m) {
    TShiftState shift = KeyDataToShiftState(m.LParam);
    TCustomForm* form = GetParentForm(this);
    if (form != nullptr && form != static_cast<TControl*>(this) && form->KeyPreview() && form->DoKeyDown(m))
        return true;
    // The form may have changed the key for the control.
    WORD key = LOWORD(m.WParam);
    KeyDown(key, shift);
    m.WParam = key;
    return key == 0;
}

bool TWinControl::DoKeyUp(TMessage& m) {
    TShiftState shift = KeyDataToShiftState(m.LParam);
    TCustomForm* form = GetParentForm(this);
    if (form != nullptr && form != static_cast<TControl*>(this) && form->KeyPreview() && form->DoKeyUp(m))
        return true;
    WORD key = LOWORD(m.WParam);
    KeyUp(key, shift);
    m.WParam = key;
    return key == 0;
}

bool TWinControl::DoKeyPress(TMessage& m) {
    TCustomForm* form = GetParentForm(this);
    if (form != nullptr && form != static_cast<TControl*>(this) && form->KeyPreview() && form->DoKeyPress(m))
        return true;
    char ch = static_cast<char>(m.WParam & 0xFF);
    KeyPress(ch);
    m.WParam = static_cast<unsigned char>(ch);
    return ch == 0;
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift) {
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TWinControl::KeyUp(WORD& Key, TShiftState Shift) {
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}
void TWinControl::KeyPress(char& Key) {
    if (OnKeyPress) OnKeyPress(this, Key);
}

std::string TWinControl::GetText() const {
    if (FHandle != nullptr) return GetWindowText(FHandle);
    return FText;
}

void TWinControl::SetText(const std::string& value) {
    if (FHandle == nullptr) {
        TControl::SetText(value);
        return;
    }
    if (value == GetText()) return;
    SetWindowText(FHandle, value);
    FText = value;
    Perform(CM_TEXTCHANGED);
}

void TWinControl::TextChanged() {}

void TWinControl::SizeChanged(int oldWidth, int oldHeight) {
    // Anchored children keep their distances to the anchored edges; a side without anchors keeps
    // the control centred between them.
    int dx = FWidth - oldWidth;
    int dy = FHeight - oldHeight;
    if (!ComponentState().Contains(csLoading) && (dx != 0 || dy != 0)) {
        for (TControl* c : std::vector<TControl*>(FControls)) {
            if (c->Align() != alNone) continue;
            TAnchors a = c->Anchors();
            int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
            if (a.Contains(akRight)) {
                if (a.Contains(akLeft))
                    w += dx;
                else
                    l += dx;
            } else if (!a.Contains(akLeft)) {
                l += dx / 2;
            }
            if (a.Contains(akBottom)) {
                if (a.Contains(akTop))
                    h += dy;
                else
                    t += dy;
            } else if (!a.Contains(akTop)) {
                t += dy / 2;
            }
            c->SetBounds(l, t, std::max(0, w), std::max(0, h));
        }
    }
    Realign();
}

void TWinControl::BoundsChanged() {
    if (FHandle != nullptr && !FSettingBounds) {
        FSettingBounds = true;
        try {
            MoveWindow(FHandle, FLeft, FTop, FWidth, FHeight, TRUE);
        } catch (...) {
            FSettingBounds = false;
            throw;
        }
        FSettingBounds = false;
    }
}

void TWinControl::UpdateBoundsFromWindow() {
    if (FHandle == nullptr || FSettingBounds || FCreatingWnd) return;
    RECT r{};
    if (!GetWindowRect(FHandle, &r)) return;
    POINT tl{r.left, r.top};
    HWND parent = GetParent(FHandle);
    if (parent != nullptr && (GetWindowLongPtr(FHandle, GWL_STYLE) & WS_CHILD) != 0) ::ScreenToClient(parent, &tl);
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    if (tl.x == FLeft && tl.y == FTop && w == FWidth && h == FHeight) return;
    FSettingBounds = true;
    bool resized = w != FWidth || h != FHeight;
    int oldW = FWidth;
    int oldH = FHeight;
    FLeft = tl.x;
    FTop = tl.y;
    FWidth = w;
    FHeight = h;
    FSettingBounds = false;
    if (resized) SizeChanged(oldW, oldH);
    if (Parent() != nullptr && Align() != alNone) Parent()->Realign();
    if (resized) Resize();
}

TPoint TWinControl::ClientOrigin() const {
    if (Parent() != nullptr) return TControl::ClientOrigin();
    if (FParentWindow != nullptr) {
        POINT p{FLeft, FTop};
        ::ClientToScreen(FParentWindow, &p);
        return TPoint(p.x, p.y);
    }
    if (dynamic_cast<const TCustomForm*>(this) != nullptr) return TPoint(FLeft, FTop);
    throw EInvalidOperation("Control '" + Name() + "' has no parent window");
}

bool TWinControl::Showing() const {
    if (!Visible()) return false;
    if (Parent() != nullptr) return Parent()->Showing();
    if (FParentWindow != nullptr) return IsWindowVisible(FParentWindow) != FALSE;
    return false;
}

void TWinControl::SetVisible(bool value) {
    if (value == Visible()) return;
    TControl::SetVisible(value);
    if (FHandle != nullptr) ShowWindow(FHandle, value ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::SetEnabled(bool value) {
    if (value == Enabled()) return;
    TControl::SetEnabled(value);
    if (FHandle != nullptr) EnableWindow(FHandle, value ? TRUE : FALSE);
}

void TWinControl::SetFocus() {
    TCustomForm* form = GetParentForm(this);
    if (form != nullptr && form != static_cast<TControl*>(this) && !form->Visible() && !form->ComponentState().Contains(csDestroying)) {
        // Like focusing a control of a hidden form: remembered, given when the form shows.
        form->SetActiveControl(this);
        return;
    }
    if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    ::SetFocus(Handle());
}

bool TWinControl::Focused() const { return FHandle != nullptr && GetFocus() == FHandle; }

bool TWinControl::CanFocus() const {
    for (const TControl* c = this; c != nullptr; c = c->Parent()) {
        if (!c->Visible() || !c->Enabled()) return false;
    }
    return true;
}

int TWinControl::TabOrder() const {
    if (Parent() == nullptr) return -1;
    const auto& list = Parent()->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int value) {
    if (Parent() == nullptr) return;
    auto& list = Parent()->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    int pos = std::clamp(value, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + pos, this);
}

void TWinControl::Loaded() {
    TControl::Loaded();
    Realign();
}

void TWinControl::Realign() {
    if (FAligning) return;
    TRect r = ClientRect();
    AlignControls(nullptr, r);
}

void TWinControl::AlignControls(TControl*, TRect& rect) {
    FAligning = true;
    try {
        for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
            for (TControl* c : std::vector<TControl*>(FControls)) {
                if (c->Align() != a || !c->Visible()) continue;
                switch (a) {
                case alTop:
                    c->SetBounds(rect.Left, rect.Top, rect.Width(), c->Height());
                    rect.Top += c->Height();
                    break;
                case alBottom:
                    c->SetBounds(rect.Left, rect.Bottom - c->Height(), rect.Width(), c->Height());
                    rect.Bottom -= c->Height();
                    break;
                case alLeft:
                    c->SetBounds(rect.Left, rect.Top, c->Width(), rect.Height());
                    rect.Left += c->Width();
                    break;
                case alRight:
                    c->SetBounds(rect.Right - c->Width(), rect.Top, c->Width(), rect.Height());
                    rect.Right -= c->Width();
                    break;
                default:
                    c->SetBounds(rect.Left, rect.Top, std::max(0, rect.Width()), std::max(0, rect.Height()));
                    break;
                }
            }
        }
    } catch (...) {
        FAligning = false;
        throw;
    }
    FAligning = false;
}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& proc, const TComponent* root) const {
    for (TControl* c : FControls) {
        if (c->Owner() == root) proc(c);
    }
    if (this == root) {
        // Components that are no controls are written inside the root too.
        for (int i = 0; i < ComponentCount(); ++i) {
            TComponent* c = Components(i);
            if (!c->HasParent()) proc(c);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// TGraphicControl and TCustomControl

QBR_IMPLEMENT_CLASS(TGraphicControl);

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {}
TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::WndProc(TMessage& Message) {
    if (Message.Msg == WM_PAINT) {
        FCanvas->ClearOperations();
        FCanvas->Font()->Assign(Font());
        FCanvas->SetClipRect(ClientRect());
        Paint();
        return;
    }
    TControl::WndProc(Message);
}

QBR_IMPLEMENT_CLASS(TCustomControl);

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {}
TCustomControl::~TCustomControl() = default;

void TCustomControl::WndProc(TMessage& Message) {
    if (Message.Msg == WM_PAINT) {
        PAINTSTRUCT ps;
        if (FHandle != nullptr) BeginPaint(FHandle, &ps);
        FCanvas->ClearOperations();
        // The recording canvas keeps no frame between paints: a window with a border is asked
        // to paint its frame first, every time, as Windows asks when the frame needs it.
        if (FHandle != nullptr && (GetWindowLong(FHandle, GWL_STYLE) & WS_BORDER) != 0)
            SendMessage(FHandle, WM_NCPAINT, 1, 0);
        FCanvas->Font()->Assign(Font());
        FCanvas->Brush()->SetColor(Color());
        FCanvas->SetClipRect(ClientRect());
        try {
            Paint();
        } catch (...) {
            if (FHandle != nullptr) EndPaint(FHandle, &ps);
            throw;
        }
        if (FHandle != nullptr) EndPaint(FHandle, &ps);
        for (int i = 0; i < ControlCount(); ++i) {
            if (dynamic_cast<TGraphicControl*>(Controls(i)) != nullptr && Controls(i)->Visible())
                Controls(i)->Perform(WM_PAINT);
        }
        return;
    }
    TWinControl::WndProc(Message);
}

// ---------------------------------------------------------------------------------------------
// THintWindow

QBR_IMPLEMENT_COMPONENT(THintWindow);

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
    SetColor(clInfoBk);
    Font()->SetColor(clInfoText);
    SetVisible(false);
}

void THintWindow::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.Style = WS_POPUP | WS_BORDER;
    params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    params.WndParent = Application != nullptr ? Application->Handle() : nullptr;
}

TRect THintWindow::CalcHintRect(int maxWidth, const std::string& hint, void*) {
    TRect r(0, 0, maxWidth, 0);
    DrawText(*Canvas(), hint, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    r.Right += 6;
    r.Bottom += 2;
    return r;
}

void THintWindow::ActivateHint(const TRect& rect, const std::string& hint) { ActivateHintData(rect, hint, nullptr); }

void THintWindow::ActivateHintData(const TRect& rect, const std::string& hint, void*) {
    SetCaption(hint);
    SetBoundsRect(rect);
    HandleNeeded();
    SetVisible(true);
    ShowWindow(FHandle, SW_SHOWNOACTIVATE);
    Invalidate();
}

void THintWindow::ReleaseHandle() {
    SetVisible(false);
    if (FHandle != nullptr) ShowWindow(FHandle, SW_HIDE);
}

void THintWindow::Paint() {
    TRect r = ClientRect();
    r.Left += 2;
    r.Top += 2;
    Canvas()->Font()->SetColor(clInfoText);
    DrawText(*Canvas(), Caption(), r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}

// ---------------------------------------------------------------------------------------------
// Text layout

namespace {

std::vector<std::string> WrapLines(const TCanvas& canvas, const std::string& text, int width, bool wrap) {
    std::vector<std::string> out;
    std::string para;
    auto flushPara = [&](const std::string& p) {
        if (!wrap || width <= 0) {
            out.push_back(p);
            return;
        }
        std::string line;
        size_t i = 0;
        while (i <= p.size()) {
            size_t sp = p.find(' ', i);
            std::string word = p.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
            std::string candidate = line.empty() ? word : line + " " + word;
            if (!line.empty() && canvas.TextWidth(candidate) > width) {
                out.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            if (sp == std::string::npos) break;
            i = sp + 1;
        }
        out.push_back(line);
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            flushPara(para);
            para.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            para += c;
        }
    }
    flushPara(para);
    return out;
}

std::string StripPrefix(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += s[i];
    }
    return out;
}

}  // namespace

int DrawText(TCanvas& canvas, const std::string& text, TRect& rect, UINT format) {
    std::string shown = (format & DT_NOPREFIX) != 0 ? text : StripPrefix(text);
    bool single = (format & DT_SINGLELINE) != 0;
    std::vector<std::string> lines = single ? std::vector<std::string>{shown}
                                            : WrapLines(canvas, shown, rect.Width(), (format & DT_WORDBREAK) != 0);
    int lineHeight = canvas.TextHeight("Ag");
    int height = lineHeight * static_cast<int>(lines.size());
    if ((format & DT_CALCRECT) != 0) {
        int w = 0;
        for (const auto& l : lines) w = std::max(w, canvas.TextWidth(l));
        rect.Right = rect.Left + w;
        rect.Bottom = rect.Top + height;
        return height;
    }
    int y = rect.Top;
    if (single && (format & DT_VCENTER) != 0) y = rect.Top + (rect.Height() - lineHeight) / 2;
    for (const auto& l : lines) {
        int w = canvas.TextWidth(l);
        int x = rect.Left;
        if ((format & DT_CENTER) != 0)
            x = rect.Left + (rect.Width() - w) / 2;
        else if ((format & DT_RIGHT) != 0)
            x = rect.Right - w;
        TBrushStyle old = canvas.Brush()->Style();
        canvas.Brush()->SetStyle(bsClear);
        canvas.TextRect(rect, x, y, l);
        canvas.Brush()->SetStyle(old);
        y += lineHeight;
    }
    return height;
}
