#include "vcl/Forms.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <typeinfo>
#include <unordered_set>

#include "vcl/FormResource.h"
#include "vcl/Presenter.h"
#include "win/VirtualKeys.h"

TApplication* Application = nullptr;
TScreen* Screen = nullptr;
const TClassInfo* HintWindowClass = &THintWindow::ClassInfo;

namespace {

// A form's or data module's OnCreate, run once.
void FireCreate(bool& fired, const TNotifyEvent& handler, TObject* sender) {
    if (fired) return;
    fired = true;
    if (handler) handler(sender);
}

// Its OnDestroy, run once; a failing handler goes to the exception report, since destruction goes on.
void FireDestroy(bool& fired, const TNotifyEvent& handler, TObject* sender) {
    if (fired) return;
    fired = true;
    if (!handler) return;
    try {
        handler(sender);
    } catch (...) {
        if (Application != nullptr) Application->HandleException(sender);
    }
}

// Application and Screen live for the whole process, as the class library's do.
struct TGlobals {
    TGlobals() {
        Screen = new TScreen(nullptr);
        Application = new TApplication(nullptr);
    }
} gGlobals;

constexpr UINT_PTR kHintTimer = 1;
constexpr UINT_PTR kHintHideTimer = 2;
constexpr UINT WM_QBR_RELEASE = CM_RELEASE;

std::unordered_set<TComponent*>& PendingReleases() {
    static std::unordered_set<TComponent*> set;
    return set;
}

std::string Demangle(const char* name) {
    int status = 0;
    char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && d != nullptr ? d : name;
    std::free(d);
    return out;
}

}  // namespace

std::string ModalResultName(TModalResult value) {
    static const char* names[] = {"mrNone", "mrOk",    "mrCancel",  "mrAbort",   "mrRetry",   "mrIgnore",
                                  "mrYes",  "mrNo",    "mrAll",     "mrNoToAll", "mrYesToAll"};
    if (value >= 0 && value <= 10) return names[value];
    return std::to_string(value);
}

bool LoadComponentResources(TComponent* instance, const TClassInfo& cls, const TClassInfo& stopAt) {
    std::vector<const std::string*> texts;
    for (const TClassInfo* c = &cls; c != nullptr && c != &stopAt; c = c->Parent()) {
        if (const std::string* t = FindFormResource(c->Name())) texts.push_back(t);
    }
    if (texts.empty()) return false;
    // An unnamed form takes the name of its most derived text.
    const bool naming = instance->Name().empty();
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
        if (naming) instance->SetName("");
        TDfmObject tree = ParseDfm(**it);
        TDfmLoader loader;
        // The instance is still being constructed: its handlers are looked up in the final class.
        loader.OnFindMethod = [&cls](const std::string& name, TComponent* root, const TPropInfo&) -> std::any {
            if (const TMethodInfo* m = cls.FindMethod(name)) return m->Bind(root);
            return {};
        };
        loader.LoadInto(instance, tree);
    }
    return true;
}

std::vector<HWND> DisableTaskWindows(HWND activeWindow) {
    std::vector<HWND> found;
    EnumThreadWindows(GetCurrentThreadId(), [&](HWND h) {
        if (h != activeWindow && IsWindowVisible(h) && IsWindowEnabled(h)) found.push_back(h);
        return true;
    });
    for (HWND h : found) EnableWindow(h, FALSE);
    return found;
}

void EnableTaskWindows(const std::vector<HWND>& windows) {
    for (HWND h : windows) {
        if (IsWindow(h)) EnableWindow(h, TRUE);
    }
}

// ---------------------------------------------------------------------------------------------
// TCustomForm

QBR_IMPLEMENT_COMPONENT(TCustomForm);
QBR_IMPLEMENT_COMPONENT(TForm);

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) { Init(); }

TCustomForm::TCustomForm(TComponent* AOwner, const TClassInfo& resourceClass) : TWinControl(AOwner) {
    Init();
    try {
        if (!LoadComponentResources(this, resourceClass, TForm::ClassInfo))
            throw EResNotFound("Resource " + resourceClass.Name() + " not found");
    } catch (...) {
        Screen->RemoveForm(this);
        throw;
    }
}

void TCustomForm::Init() {
    FCanvas = std::make_unique<TCanvas>();
    TControl::SetVisible(false);
    SetParentFont(false);
    SetBounds(0, 0, 320, 240);
    Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
    DoDestroy();
    // Owned components and links go while the form is still a form.
    BeforeDestruction();
    PendingReleases().erase(this);
    if (Screen != nullptr) Screen->RemoveForm(this);
    if (FHandle != nullptr) DestroyHandle();
}

void TCustomForm::DeclareProperties(TPropertyBuilder<TCustomForm>& p) {
    p.Property("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
    p.Property("AutoScroll", &TCustomForm::AutoScroll, &TCustomForm::SetAutoScroll).Default(true);
    p.Property("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
        .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
    p.Property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle).Default(bsSizeable);
    p.Property("DefaultMonitor", &TCustomForm::DefaultMonitor, &TCustomForm::SetDefaultMonitor).Default(dmActiveForm);
    p.Property("ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight);
    p.Property("ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth);
    p.Property("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle).Default(fsNormal);
    p.Property("HelpFile", &TCustomForm::HelpFile, &TCustomForm::SetHelpFile);
    p.Property("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(false);
    p.Property("Menu", &TCustomForm::MenuComponent, &TCustomForm::SetMenuComponent);
    p.Property("OldCreateOrder", &TCustomForm::OldCreateOrder, &TCustomForm::SetOldCreateOrder);
    p.Property("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch);
    p.Property("Position", &TCustomForm::Position, &TCustomForm::SetPosition).Default(poDesigned);
    p.Property("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled).Default(true);
    p.Property("TextHeight", &TCustomForm::TextHeight, &TCustomForm::SetTextHeight);
    p.Property("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState).Default(wsNormal);
    p.Property("OnActivate", &TCustomForm::OnActivate);
    p.Property("OnClose", &TCustomForm::OnClose);
    p.Property("OnCloseQuery", &TCustomForm::OnCloseQuery);
    p.Property("OnCreate", &TCustomForm::OnCreate);
    p.Property("OnDeactivate", &TCustomForm::OnDeactivate);
    p.Property("OnDestroy", &TCustomForm::OnDestroy);
    p.Property("OnHide", &TCustomForm::OnHide);
    p.Property("OnPaint", &TCustomForm::OnPaint);
    p.Property("OnShow", &TCustomForm::OnShow);
}

bool TCustomForm::ReadExtraProperty(const std::string& path, const TDfmValue& value, TComponent* root) {
    if (SameText(path, "Icon.Data") && value.Kind == TDfmValue::dvBinary) {
        FIconData = value.Str;
        return true;
    }
    return TWinControl::ReadExtraProperty(path, value, root);
}

void TCustomForm::WriteExtraProperties(std::vector<TDfmProperty>& props) const {
    TWinControl::WriteExtraProperties(props);
    if (FIconData.empty()) return;
    TDfmValue v;
    v.Kind = TDfmValue::dvBinary;
    v.Str = FIconData;
    props.push_back(TDfmProperty{"Icon.Data", v, 0});
}

void TCustomForm::AfterConstruction() { FireCreate(FCreated, OnCreate, this); }

void TCustomForm::DoDestroy() { FireDestroy(FDestroyed, OnDestroy, this); }

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
    if (value == FBorderStyle) return;
    FBorderStyle = value;
    if (FHandle != nullptr) {
        TCreateParams p;
        CreateParams(p);
        SetWindowLongPtr(FHandle, GWL_STYLE, static_cast<LONG_PTR>(p.Style));
        SetWindowLongPtr(FHandle, GWL_EXSTYLE, static_cast<LONG_PTR>(p.ExStyle));
    }
}

void TCustomForm::SetBorderIcons(TBorderIcons value) {
    if (value == FBorderIcons) return;
    FBorderIcons = value;
    if (FHandle != nullptr) {
        TCreateParams p;
        CreateParams(p);
        SetWindowLongPtr(FHandle, GWL_STYLE, static_cast<LONG_PTR>(p.Style));
        SetWindowLongPtr(FHandle, GWL_EXSTYLE, static_cast<LONG_PTR>(p.ExStyle));
    }
}

void TCustomForm::SetWindowState(TWindowState value) {
    if (value == FWindowState) return;
    FWindowState = value;
    if (FHandle != nullptr && Visible()) {
        static const int cmds[] = {SW_RESTORE, SW_MINIMIZE, SW_MAXIMIZE};
        ShowWindow(FHandle, cmds[value]);
    }
}

void TCustomForm::SetActiveControl(TWinControl* value) {
    if (value == FActiveControl) return;
    if (value != nullptr && !ComponentState().Contains(csLoading) && GetParentForm(value) != this)
        throw EInvalidOperation("Invalid ActiveControl value");
    if (FActiveControl != nullptr) FActiveControl->RemoveFreeNotification(this);
    FActiveControl = value;
    if (value != nullptr) value->FreeNotification(this);
    if (value != nullptr && FHandle != nullptr && Visible() && value->CanFocus()) ::SetFocus(value->Handle());
    if (Screen != nullptr) Screen->ActiveControlChanged();
}

void TCustomForm::SetMenuComponent(TComponent* value) {
    if (value != nullptr && !value->InheritsFrom("TMainMenu"))
        throw EPropertyError("A " + value->ClassName() + " is not a main menu");
    if (!ReplaceLink(FMenu, value)) return;
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FActiveControl) FActiveControl = nullptr;
    if (AComponent == FMenu) FMenu = nullptr;
}

void TCustomForm::FocusChanged(TWinControl* control) {
    if (control == FActiveControl) return;
    if (FActiveControl != nullptr) FActiveControl->RemoveFreeNotification(this);
    FActiveControl = control;
    if (control != nullptr) control->FreeNotification(this);
    if (Screen != nullptr) Screen->ActiveControlChanged();
}

void TCustomForm::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.Style = WS_CLIPCHILDREN;
    params.ExStyle = 0;
    if (ParentWindow() != nullptr) {
        params.Style |= WS_CHILD | WS_CLIPSIBLINGS;
        params.WndParent = ParentWindow();
    } else {
        params.WndParent = Application != nullptr ? Application->Handle() : nullptr;
        switch (FBorderStyle) {
        case bsNone:
            params.Style |= WS_POPUP;
            break;
        case bsSingle:
        case bsToolWindow:
            params.Style |= WS_CAPTION | WS_BORDER;
            break;
        case bsSizeable:
        case bsSizeToolWin:
            params.Style |= WS_CAPTION | WS_THICKFRAME;
            break;
        case bsDialog:
            params.Style |= WS_POPUP | WS_CAPTION;
            params.ExStyle |= WS_EX_DLGMODALFRAME;
            break;
        }
        if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) params.ExStyle |= WS_EX_TOOLWINDOW;
        if (FBorderStyle != bsNone) {
            if (FBorderIcons.Contains(biSystemMenu)) params.Style |= WS_SYSMENU;
            if (FBorderStyle != bsDialog && FBorderStyle != bsToolWindow && FBorderStyle != bsSizeToolWin) {
                if (FBorderIcons.Contains(biMinimize)) params.Style |= WS_MINIMIZEBOX;
                if (FBorderIcons.Contains(biMaximize)) params.Style |= WS_MAXIMIZEBOX;
            }
            // The title-bar help button exists only without minimize and maximize buttons.
            if (FBorderIcons.Contains(biHelp) &&
                (FBorderStyle == bsDialog || !(FBorderIcons.Contains(biMinimize) || FBorderIcons.Contains(biMaximize))))
                params.ExStyle |= WS_EX_CONTEXTHELP;
        }
        if (FFormStyle == fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;
    }
    if (!Enabled()) params.Style |= WS_DISABLED;
}

void TCustomForm::PlaceByPosition() {
    auto centreOn = [this](const TRect& r) {
        SetBounds(r.Left + (r.Width() - Width()) / 2, r.Top + (r.Height() - Height()) / 2, Width(), Height());
    };
    TRect screenRect(0, 0, Screen->Width(), Screen->Height());
    switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
        centreOn(screenRect);
        break;
    case poMainFormCenter: {
        TCustomForm* main = Application->MainForm();
        centreOn(main != nullptr && main != this ? main->BoundsRect() : screenRect);
        break;
    }
    case poOwnerFormCenter: {
        auto* owner = dynamic_cast<TCustomForm*>(Owner());
        if (owner == nullptr) owner = Application->MainForm();
        centreOn(owner != nullptr && owner != this ? owner->BoundsRect() : screenRect);
        break;
    }
    default:
        break;
    }
}

bool TCustomForm::Showing() const { return Visible() && FHandle != nullptr && IsWindowVisible(FHandle); }

void TCustomForm::SetVisible(bool value) {
    if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) {
        TControl::SetVisible(value);
        return;
    }
    if (FShowingNow) return;
    if (value) {
        if (Visible() && Showing()) {
            if (FHandle != nullptr && ParentWindow() == nullptr) SetActiveWindow(FHandle);
            return;
        }
        FShowingNow = true;
        try {
            AfterConstruction();
            HandleNeeded();
            if (!FPlaced) {
                FPlaced = true;
                PlaceByPosition();
            }
            TControl::SetVisible(true);
            DoShow();
            static const int cmds[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
            ShowWindow(FHandle, ParentWindow() != nullptr ? SW_SHOWNA : cmds[FWindowState]);
            if (FActiveControl != nullptr && FActiveControl->CanFocus()) ::SetFocus(FActiveControl->Handle());
        } catch (...) {
            FShowingNow = false;
            throw;
        }
        FShowingNow = false;
    } else {
        if (!Visible()) return;
        FShowingNow = true;
        try {
            DoHide();
            TControl::SetVisible(false);
            if (FHandle != nullptr) ShowWindow(FHandle, SW_HIDE);
        } catch (...) {
            FShowingNow = false;
            throw;
        }
        FShowingNow = false;
        if (Screen->ActiveForm() == this) Screen->SetActiveForm(nullptr);
    }
}

void TCustomForm::Show() {
    SetVisible(true);
    BringToFront();
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::BringToFront() {
    if (FHandle != nullptr && Visible() && ParentWindow() == nullptr) SetActiveWindow(FHandle);
}

void TCustomForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TCustomForm::DoShow() {
    if (OnShow) OnShow(this);
}
void TCustomForm::DoHide() {
    if (OnHide) OnHide(this);
}
void TCustomForm::DoClose(TCloseAction& Action) {
    if (OnClose) OnClose(this, Action);
}
void TCustomForm::Activate() {
    if (OnActivate) OnActivate(this);
}
void TCustomForm::Deactivate() {
    if (OnDeactivate) OnDeactivate(this);
}
void TCustomForm::Paint() {
    if (OnPaint) OnPaint(this);
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close() {
    if (FModal) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    if (Application != nullptr && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
    case caHide:
        Hide();
        break;
    case caMinimize:
        SetWindowState(wsMinimized);
        break;
    case caFree:
        Release();
        break;
    default:
        break;
    }
}

void TCustomForm::CloseModal() {
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    if (action == caNone) FModalResult = mrNone;
    if (action == caFree) Release();
}

TModalResult TCustomForm::ShowModal() {
    if (Visible() || !Enabled() || FModal) throw EInvalidOperation("Cannot make a visible window modal");
    AfterConstruction();
    if (HWND capture = GetCapture()) {
        SendMessage(capture, WM_CANCELMODE);
        ReleaseCapture();
    }
    TUIPresenter& presenter = RequireUIPresenter(*this);
    HWND activeWindow = GetActiveWindow();
    // A window that cannot be made leaves the form as it was, not modal for good.
    HandleNeeded();
    FModal = true;
    // A dialog asked during a long operation shows the arrow, not the operation's hour-glass.
    TCursor savedCursor = Screen != nullptr ? Screen->Cursor() : crDefault;
    if (Screen != nullptr) Screen->SetCursor(crDefault);
    std::vector<HWND> disabled = DisableTaskWindows(FHandle);
    auto restore = [&] {
        FModal = false;
        if (!ComponentState().Contains(csDestroying)) Hide();
        if (Screen != nullptr) Screen->SetCursor(savedCursor);
        EnableTaskWindows(disabled);
        if (activeWindow != nullptr && IsWindow(activeWindow)) SetActiveWindow(activeWindow);
    };
    try {
        Show();
        FModalResult = mrNone;
        do {
            // As a modal loop does once the queue is empty: what the form offers is brought up
            // to date (its actions enable or disable its buttons) before the person acts.
            if (Application != nullptr) Application->Idle();
            presenter.ShowModal(*this);
            if (FModalResult == mrNone)
                throw EInvalidOperation("The presenter returned while the modal form was still open:\n" +
                                        TTextRenderer::RenderForm(*this));
            CloseModal();
        } while (FModalResult == mrNone);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return FModalResult;
}

void TCustomForm::Release() {
    if (Application != nullptr) Application->ReleaseLater(this);
}

bool TCustomForm::BroadcastDialogKey(TWinControl* parent, TMessage& m) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (c->Perform(CM_DIALOGKEY, m.WParam, m.LParam) != 0) {
            m.Result = 1;
            return true;
        }
    }
    for (int i = 0; i < parent->ControlCount(); ++i) {
        if (auto* w = dynamic_cast<TWinControl*>(parent->Controls(i)); w != nullptr && w->ControlCount() > 0) {
            if (BroadcastDialogKey(w, m)) return true;
        }
    }
    return false;
}

void TCustomForm::Sizing(WPARAM edge, RECT& rect) {
    const TSizeConstraints* c = Constraints();
    bool rightEdge = edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
    bool bottomEdge = edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
    int w = rect.right - rect.left;
    int h = rect.bottom - rect.top;
    int wantW = w;
    int wantH = h;
    if (c->MinWidth() > 0 && w < c->MinWidth()) wantW = c->MinWidth();
    if (c->MaxWidth() > 0 && w > c->MaxWidth()) wantW = c->MaxWidth();
    if (c->MinHeight() > 0 && h < c->MinHeight()) wantH = c->MinHeight();
    if (c->MaxHeight() > 0 && h > c->MaxHeight()) wantH = c->MaxHeight();
    // The edge that is not being dragged stays where it is.
    if (wantW != w) {
        if (rightEdge)
            rect.right = rect.left + wantW;
        else
            rect.left = rect.right - wantW;
    }
    if (wantH != h) {
        if (bottomEdge)
            rect.bottom = rect.top + wantH;
        else
            rect.top = rect.bottom - wantH;
    }
}

void TCustomForm::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_CLOSE:
        Close();
        Message.Result = 0;
        return;
    case WM_ACTIVATE:
        DefaultHandler(Message);
        if (LOWORD(Message.WParam) != WA_INACTIVE) {
            FActive = true;
            Screen->SetActiveForm(this);
            Activate();
            if (FActiveControl != nullptr && FActiveControl->CanFocus() && FActiveControl->HandleAllocated())
                ::SetFocus(FActiveControl->Handle());
        } else {
            FActive = false;
            Deactivate();
        }
        return;
    case WM_SIZING:
        if (Message.LParam != 0) Sizing(Message.WParam, *reinterpret_cast<RECT*>(Message.LParam));
        Message.Result = TRUE;
        return;
    case WM_GETMINMAXINFO:
        if (Message.LParam != 0) {
            auto* mmi = reinterpret_cast<MINMAXINFO*>(Message.LParam);
            if (Constraints()->MinWidth() > 0) mmi->ptMinTrackSize.x = Constraints()->MinWidth();
            if (Constraints()->MinHeight() > 0) mmi->ptMinTrackSize.y = Constraints()->MinHeight();
            if (Constraints()->MaxWidth() > 0) mmi->ptMaxTrackSize.x = Constraints()->MaxWidth();
            if (Constraints()->MaxHeight() > 0) mmi->ptMaxTrackSize.y = Constraints()->MaxHeight();
        }
        Message.Result = 0;
        return;
    case WM_SIZE:
        TWinControl::WndProc(Message);
        if (Message.WParam == SIZE_MAXIMIZED)
            FWindowState = wsMaximized;
        else if (Message.WParam == SIZE_MINIMIZED)
            FWindowState = wsMinimized;
        else if (Message.WParam == SIZE_RESTORED && FHandle != nullptr && !IsIconic(FHandle) && !IsZoomed(FHandle))
            FWindowState = wsNormal;
        return;
    case CM_DIALOGKEY: {
        WORD key = LOWORD(Message.WParam);
        if (key == VK_TAB && FActiveControl != nullptr) {
            // Tab moves the focus to the next windowed control that can take it.
            std::vector<TWinControl*> order;
            std::function<void(TWinControl*)> collect = [&](TWinControl* p) {
                for (TWinControl* w : p->TabList()) {
                    if (w->TabStop() && w->CanFocus()) order.push_back(w);
                    collect(w);
                }
            };
            collect(this);
            auto it = std::find(order.begin(), order.end(), FActiveControl);
            if (!order.empty()) {
                bool back = KeyDataToShiftState(Message.LParam).Contains(ssShift);
                size_t i = it == order.end() ? 0 : static_cast<size_t>(it - order.begin());
                size_t next = back ? (i + order.size() - 1) % order.size() : (i + 1) % order.size();
                order[next]->SetFocus();
                Message.Result = 1;
                return;
            }
        }
        if (!BroadcastDialogKey(this, Message)) Message.Result = 0;
        return;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (FHandle != nullptr) BeginPaint(FHandle, &ps);
        FCanvas->ClearOperations();
        FCanvas->Font()->Assign(Font());
        FCanvas->Brush()->SetColor(Color());
        FCanvas->SetClipRect(ClientRect());
        try {
            Paint();
            for (int i = 0; i < ControlCount(); ++i) {
                if (dynamic_cast<TGraphicControl*>(Controls(i)) != nullptr && Controls(i)->Visible())
                    Controls(i)->Perform(WM_PAINT);
            }
        } catch (...) {
            if (FHandle != nullptr) EndPaint(FHandle, &ps);
            throw;
        }
        if (FHandle != nullptr) EndPaint(FHandle, &ps);
        return;
    }
    default:
        TWinControl::WndProc(Message);
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// TDataModule

QBR_IMPLEMENT_COMPONENT(TDataModule);

TDataModule::TDataModule(TComponent* AOwner) : TComponent(AOwner) { Screen->AddDataModule(this); }

TDataModule::TDataModule(TComponent* AOwner, const TClassInfo& resourceClass) : TComponent(AOwner) {
    Screen->AddDataModule(this);
    try {
        if (!LoadComponentResources(this, resourceClass, TDataModule::ClassInfo))
            throw EResNotFound("Resource " + resourceClass.Name() + " not found");
    } catch (...) {
        Screen->RemoveDataModule(this);
        throw;
    }
}

TDataModule::~TDataModule() {
    DoDestroy();
    if (Screen != nullptr) Screen->RemoveDataModule(this);
}

void TDataModule::DeclareProperties(TPropertyBuilder<TDataModule>& p) {
    p.Property("OldCreateOrder", &TDataModule::FOldCreateOrder);
    p.Property("Left", &TDataModule::FLeft);
    p.Property("Top", &TDataModule::FTop);
    p.Property("Height", &TDataModule::FHeight);
    p.Property("Width", &TDataModule::FWidth);
    p.Property("OnCreate", &TDataModule::OnCreate);
    p.Property("OnDestroy", &TDataModule::OnDestroy);
}

void TDataModule::AfterConstruction() { FireCreate(FCreated, OnCreate, this); }

void TDataModule::DoDestroy() { FireDestroy(FDestroyed, OnDestroy, this); }

// ---------------------------------------------------------------------------------------------
// TScreen

QBR_IMPLEMENT_CLASS(TScreen);

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}
TScreen::~TScreen() = default;

TCustomForm* TScreen::Forms(int index) const {
    if (index < 0 || index >= FormCount()) throw EInvalidOperation("List index out of bounds (" + std::to_string(index) + ")");
    return FForms[static_cast<size_t>(index)];
}

TDataModule* TScreen::DataModules(int index) const {
    if (index < 0 || index >= DataModuleCount())
        throw EInvalidOperation("List index out of bounds (" + std::to_string(index) + ")");
    return FDataModules[static_cast<size_t>(index)];
}

TWinControl* TScreen::ActiveControl() const { return FActiveForm != nullptr ? FActiveForm->ActiveControl() : nullptr; }

TCustomForm* TScreen::FindForm(const std::string& className) const {
    for (TCustomForm* f : FForms) {
        if (f->ClassNameIs(className)) return f;
    }
    return nullptr;
}

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

void TScreen::SetCursor(TCursor value) {
    if (value == FCursor) return;
    FCursor = value;
    FShowingCursor = CursorStandsFor(value);
}

void TScreen::AddForm(TCustomForm* form) {
    if (std::find(FForms.begin(), FForms.end(), form) == FForms.end()) FForms.push_back(form);
}

void TScreen::RemoveForm(TCustomForm* form) {
    auto it = std::find(FForms.begin(), FForms.end(), form);
    if (it != FForms.end()) FForms.erase(it);
    if (FActiveForm == form) {
        FActiveForm = nullptr;
        if (OnActiveFormChange) OnActiveFormChange(this);
    }
}

void TScreen::AddDataModule(TDataModule* module) { FDataModules.push_back(module); }

void TScreen::RemoveDataModule(TDataModule* module) {
    auto it = std::find(FDataModules.begin(), FDataModules.end(), module);
    if (it != FDataModules.end()) FDataModules.erase(it);
}

void TScreen::SetActiveForm(TCustomForm* form) {
    if (form != nullptr) {
        auto it = std::find(FForms.begin(), FForms.end(), form);
        if (it != FForms.end()) {
            FForms.erase(it);
            FForms.insert(FForms.begin(), form);
        }
    }
    if (form == FActiveForm) return;
    FActiveForm = form;
    if (OnActiveFormChange) OnActiveFormChange(this);
    ActiveControlChanged();
}

void TScreen::ActiveControlChanged() {
    if (OnActiveControlChange) OnActiveControlChange(this);
}

// ---------------------------------------------------------------------------------------------
// TApplication

QBR_IMPLEMENT_CLASS(TApplication);

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() {
    Destroying();
    DestroyComponents();
    if (FHandle != nullptr && IsWindow(FHandle)) DestroyWindow(FHandle);
}

HWND TApplication::Handle() {
    if (FHandle == nullptr || !IsWindow(FHandle)) {
        FHandle = CreateWindowEx(0, "TApplication", FTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0,
                                 0, 0, nullptr, 0,
                                 [this](HWND h, UINT m, WPARAM w, LPARAM l) { return WndProc(h, m, w, l); });
    }
    return FHandle;
}

LRESULT TApplication::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    try {
        switch (msg) {
        case WM_ACTIVATEAPP:
            if (wParam != 0) {
                if (OnActivate) OnActivate(this);
            } else {
                CancelHint();
                if (OnDeactivate) OnDeactivate(this);
            }
            return 0;
        case WM_TIMER:
            if (wParam == kHintTimer) {
                KillTimer(hWnd, kHintTimer);
                if (FHintControl != nullptr) ActivateHint(FHintCursorPos);
                return 0;
            }
            if (wParam == kHintHideTimer) {
                CancelHint();
                return 0;
            }
            break;
        case WM_QBR_RELEASE: {
            auto* c = reinterpret_cast<TComponent*>(lParam);
            if (PendingReleases().erase(c) > 0) delete c;
            return 0;
        }
        case WM_CLOSE:
            if (FMainForm != nullptr) FMainForm->Close();
            return 0;
        default:
            break;
        }
    } catch (...) {
        HandleException(this);
        return 0;
    }
    return DefWindowProc(hWnd, msg, wParam, lParam);
}

void TApplication::ReleaseLater(TComponent* component) {
    // Freed by someone else before the message arrives: the link takes it off the list.
    if (component != this) component->FreeNotification(this);
    PendingReleases().insert(component);
    PostMessage(Handle(), WM_QBR_RELEASE, 0, reinterpret_cast<LPARAM>(component));
}

void TApplication::SetMainForm(TCustomForm* form) {
    if (FMainForm != nullptr) FMainForm->RemoveFreeNotification(this);
    FMainForm = form;
    if (form != nullptr) form->FreeNotification(this);
}

void TApplication::SetTitle(const std::string& value) {
    FTitle = value;
    if (FHandle != nullptr) SetWindowText(FHandle, value);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    PendingReleases().erase(AComponent);
    if (AComponent == FMainForm) FMainForm = nullptr;
    if (AComponent == FHintControl) FHintControl = nullptr;
    if (AComponent == FHintWindow) FHintWindow = nullptr;
}

bool TApplication::HelpCommand(UINT command, std::uintptr_t data) {
    std::string file = FHelpFile;
    HWND owner = nullptr;
    if (TCustomForm* f = Screen->ActiveForm()) {
        if (!f->HelpFile().empty()) file = f->HelpFile();
        owner = f->Handle();
    } else if (FMainForm != nullptr) {
        owner = FMainForm->Handle();
    } else {
        owner = Handle();
    }
    if (file.empty()) return false;
    return WinHelp(owner, file, command, data) != FALSE;
}

bool TApplication::HelpContext(int context) { return HelpCommand(HELP_CONTEXT, static_cast<std::uintptr_t>(context)); }

int TApplication::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
    HWND active = GetActiveWindow();
    std::vector<HWND> disabled = DisableTaskWindows(nullptr);
    int result = 0;
    try {
        result = ::MessageBox(active != nullptr ? active : Handle(), text, caption.empty() ? FTitle : caption, flags);
    } catch (...) {
        EnableTaskWindows(disabled);
        if (active != nullptr && IsWindow(active)) SetActiveWindow(active);
        throw;
    }
    EnableTaskWindows(disabled);
    if (active != nullptr && IsWindow(active)) SetActiveWindow(active);
    return result;
}

void TApplication::HandleException(TObject* Sender) {
    std::exception_ptr ep = std::current_exception();
    if (!ep) return;
    TExceptionRecord rec;
    if (const auto* c = dynamic_cast<const TComponent*>(Sender)) {
        rec.SenderName = c->Name();
        rec.SenderClass = c->ClassName();
    }
    try {
        std::rethrow_exception(ep);
    } catch (const std::exception& e) {
        rec.ClassName = Demangle(typeid(e).name());
        rec.Message = e.what();
        FExceptions.push_back(rec);
        try {
            if (OnException)
                OnException(Sender, e);
            else
                ShowException(e);
        } catch (const std::exception& inner) {
            std::cerr << "Exception in the exception report: " << inner.what() << std::endl;
        }
    } catch (...) {
        rec.ClassName = "unknown";
        rec.Message = "An exception of unknown type";
        FExceptions.push_back(rec);
        std::cerr << "Exception: " << rec.Message << std::endl;
    }
}

void TApplication::ShowException(const std::exception& E) {
    std::cerr << "Exception " << Demangle(typeid(E).name()) << ": " << E.what() << std::endl;
}

bool TApplication::IsKeyMsg(const MSG& msg) {
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
    if (FindControl(msg.hwnd) == nullptr) return false;
    return SendMessage(msg.hwnd, CN_BASE + msg.message, msg.wParam, msg.lParam) != 0;
}

bool TApplication::ProcessMessage() {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        FTerminated = true;
        return true;
    }
    try {
        // A key or a button pressed ends the hint on show.
        switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            CancelHint();
            break;
        default:
            break;
        }
        if (!IsKeyMsg(msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    } catch (...) {
        HandleException(this);
    }
    return true;
}

void TApplication::ProcessMessages() {
    // Runs to the end of the queue even past WM_QUIT, which only marks the loop as ended.
    while (ProcessMessage()) {
    }
}

namespace {
TUpdateActionsProc& UpdateActionsProc() {
    static TUpdateActionsProc proc;
    return proc;
}
THintActionProc& HintActionProc() {
    static THintActionProc proc;
    return proc;
}
}  // namespace

void SetUpdateActionsProc(TUpdateActionsProc proc) { UpdateActionsProc() = std::move(proc); }
void SetHintActionProc(THintActionProc proc) { HintActionProc() = std::move(proc); }

void TApplication::Idle() {
    bool done = true;
    try {
        if (OnIdle) OnIdle(this, done);
        if (done && UpdateActionsProc()) {
            // Copied: an update may show or free forms. A modal form disables the others, so
            // only its own actions are updated meanwhile.
            std::vector<TCustomForm*> forms;
            for (int i = 0; i < Screen->FormCount(); ++i) forms.push_back(Screen->Forms(i));
            auto onScreen = [](TCustomForm* f) {
                for (int i = 0; i < Screen->FormCount(); ++i) {
                    if (Screen->Forms(i) == f) return true;
                }
                return false;
            };
            for (TCustomForm* f : forms) {
                if (onScreen(f) && f->HandleAllocated() && IsWindowVisible(f->Handle()) && IsWindowEnabled(f->Handle()))
                    UpdateActionsProc()(f);
            }
        }
    } catch (...) {
        HandleException(this);
    }
}

void TApplication::Run() {
    while (!FTerminated) {
        if (ProcessMessage()) continue;
        Idle();
        MSG msg;
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            FTerminated = true;
            break;
        }
        try {
            if (!IsKeyMsg(msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        } catch (...) {
            HandleException(this);
        }
    }
}

void TApplication::Terminate() {
    if (FTerminated) return;
    FTerminated = true;
    PostQuitMessage(0);
}

void TApplication::SetShowHint(bool value) {
    FShowHint = value;
    if (!value) CancelHint();
}

void TApplication::SetHint(const std::string& value) {
    if (value == FHint) return;
    FHint = value;
    if (OnHint) {
        OnHint(this);
        return;
    }
    if (!HintActionProc()) return;
    TCustomForm* active = Screen->ActiveForm();
    if (active != nullptr && HintActionProc()(active, value)) return;
    if (FMainForm != nullptr && FMainForm != active) HintActionProc()(FMainForm, value);
}

TControl* TApplication::HintControlAt(const TPoint& screenPos) const {
    HWND h = WindowFromPoint(POINT{screenPos.X, screenPos.Y});
    TWinControl* w = FindControl(h);
    if (w == nullptr || w == FHintWindow) return nullptr;
    try {
        if (TControl* c = w->ControlAtPos(w->ScreenToClient(screenPos), true, false)) return c;
    } catch (const EInvalidOperation&) {
        return nullptr;
    }
    return w;
}

void TApplication::ActivateHint(const TPoint& cursorPos) {
    TControl* c = HintControlAt(cursorPos);
    if (!FShowHint || c == nullptr || !c->ShowHint() || GetShortHint(c->Hint()).empty()) {
        CancelHint();
        return;
    }
    THintInfo info;
    info.HintControl = c;
    info.HintWindowClass = HintWindowClass;
    info.HintPos = TPoint(cursorPos.X, cursorPos.Y + 20);
    info.HintMaxWidth = Screen->Width();
    info.HintColor = HintColor;
    info.CursorRect = c->ClientRect();
    info.CursorPos = c->ScreenToClient(cursorPos);
    info.HideTimeout = HintHidePause;
    info.HintStr = GetShortHint(c->Hint());
    bool canShow = c->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
    if (canShow && OnShowHint) OnShowHint(info.HintStr, canShow, info);
    if (!canShow || info.HintStr.empty()) {
        CancelHint();
        return;
    }
    const TClassInfo* cls = info.HintWindowClass != nullptr ? info.HintWindowClass : HintWindowClass;
    if (FHintWindow == nullptr || FHintWindow->ClassType() != cls) {
        delete FHintWindow;
        FHintWindow = nullptr;
        if (!cls->InheritsFrom(&THintWindow::ClassInfo))
            throw EInvalidOperation("Class " + cls->Name() + " is no hint window");
        FHintWindow = dynamic_cast<THintWindow*>(cls->Create(this));
    }
    FHintWindow->SetColor(info.HintColor);
    TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
    FHintWindow->ActivateHintData(Bounds(info.HintPos.X, info.HintPos.Y, r.Width(), r.Height()), info.HintStr,
                                  info.HintData);
    if (info.HideTimeout > 0) SetTimer(Handle(), kHintHideTimer, static_cast<UINT>(info.HideTimeout));
}

void TApplication::CancelHint() {
    if (FHandle != nullptr) {
        KillTimer(FHandle, kHintTimer);
        KillTimer(FHandle, kHintHideTimer);
    }
    if (FHintWindow != nullptr) FHintWindow->ReleaseHandle();
}

void TApplication::HintMouseMessage(TControl* control, const TPoint& clientPos) {
    if (!FShowHint || control == nullptr) return;
    if (control != FHintControl) {
        CancelHint();
        if (FHintControl != nullptr) FHintControl->RemoveFreeNotification(this);
        FHintControl = control;
        control->FreeNotification(this);
        SetHint(GetLongHint(control->Hint()));
    }
    if (!control->ShowHint() || GetShortHint(control->Hint()).empty()) return;
    try {
        FHintCursorPos = control->ClientToScreen(clientPos);
    } catch (const EInvalidOperation&) {
        return;
    }
    SetTimer(Handle(), kHintTimer, static_cast<UINT>(std::max(0, HintPause)));
}

// ---------------------------------------------------------------------------------------------
// TScrollBox

QBR_IMPLEMENT_COMPONENT(TScrollBox);

TScrollBox::TScrollBox(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 185, 41);
    TControlStyle style = ControlStyle();
    style.Include(csAcceptsControls);
    SetControlStyle(style);
}
