#pragma once
// Forms, data modules, the application object and the screen.
//
// A form is a top-level window (owned by the application's hidden window) unless it is placed in
// a foreign window through ParentWindow. Forms of a class with a registered form resource read it
// in their constructor: a descendant passes its class information,
//
//   TFrmOptions::TFrmOptions(TComponent* owner) : TForm(owner, TFrmOptions::ClassInfo) { ... }
//
// and finds its components by name afterwards. OnCreate runs from AfterConstruction, which
// Application->CreateForm and NewForm call once the whole object exists (the first Show or
// ShowModal calls it for forms made otherwise). OnDestroy runs from DoDestroy: TCustomForm's
// destructor calls it when the descendant did not call it first in its own destructor.
//
// ShowModal hands the form to the UI presenter (vcl/Presenter.h), which plays the person until
// ModalResult is set.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Controls.h"

class TCustomForm;
class THintWindow;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
QBR_ENUM_INFO(TFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin");

enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
QBR_ENUM_INFO(TBorderIcon, "biSystemMenu", "biMinimize", "biMaximize", "biHelp");
using TBorderIcons = TSet<TBorderIcon>;

enum TPosition {
    poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
    poMainFormCenter, poOwnerFormCenter
};
QBR_ENUM_INFO(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
              "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter");

enum TWindowState { wsNormal, wsMinimized, wsMaximized };
QBR_ENUM_INFO(TWindowState, "wsNormal", "wsMinimized", "wsMaximized");

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
QBR_ENUM_INFO(TFormStyle, "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop");

enum TDefaultMonitor { dmDesktop, dmPrimary, dmMainForm, dmActiveForm };
QBR_ENUM_INFO(TDefaultMonitor, "dmDesktop", "dmPrimary", "dmMainForm", "dmActiveForm");

enum TCloseAction { caNone, caHide, caFree, caMinimize };
QBR_ENUM_INFO(TCloseAction, "caNone", "caHide", "caFree", "caMinimize");

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;
std::string ModalResultName(TModalResult value);  // "mrOk", or the number

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// A resource that should exist does not.
class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

// Reads into instance the registered form texts of cls and of its ancestors below stopAt,
// ancestors first, binding events to cls's published methods. Answers whether one was found.
// Used by constructors, where the instance does not know its final class yet.
bool LoadComponentResources(TComponent* instance, const TClassInfo& cls, const TClassInfo& stopAt);

// ---------------------------------------------------------------------------------------------
// TCustomForm

class TCustomForm : public TWinControl {
    QBR_CLASS(TCustomForm, TWinControl)
public:
    // Without resource: an empty form made in code.
    explicit TCustomForm(TComponent* AOwner);
    // With the registered form texts of resourceClass (and its ancestors); raises EResNotFound
    // when there is none.
    TCustomForm(TComponent* AOwner, const TClassInfo& resourceClass);
    ~TCustomForm() override;
    static void DeclareProperties(TPropertyBuilder<TCustomForm>& p);

    // Runs OnCreate once.
    virtual void AfterConstruction();
    // Runs OnDestroy once.
    void DoDestroy();

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons value);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition value) { FPosition = value; }
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState value);
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle value) { FFormStyle = value; }
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool value) { FKeyPreview = value; }
    const std::string& HelpFile() const { return FHelpFile; }
    void SetHelpFile(const std::string& value) { FHelpFile = value; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult value) { FModalResult = value; }
    bool Modal() const { return FModal; }
    bool Active() const { return FActive; }
    TCanvas* Canvas() const { return FCanvas.get(); }

    // The control that has (or gets, when the form shows) the focus.
    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* value);
    // The main menu, held as a component ("TMainMenu") so that forms need no menu classes.
    TComponent* MenuComponent() const { return FMenu; }
    void SetMenuComponent(TComponent* value);

    // Design-time values of form texts; kept so that forms read and write them back.
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int value) { FPixelsPerInch = value; }
    int TextHeight() const { return FTextHeight; }
    void SetTextHeight(int value) { FTextHeight = value; }
    bool Scaled() const { return FScaled; }
    void SetScaled(bool value) { FScaled = value; }
    bool OldCreateOrder() const { return FOldCreateOrder; }
    void SetOldCreateOrder(bool value) { FOldCreateOrder = value; }
    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool value) { FAutoScroll = value; }
    TDefaultMonitor DefaultMonitor() const { return FDefaultMonitor; }
    void SetDefaultMonitor(TDefaultMonitor value) { FDefaultMonitor = value; }
    // The icon's bytes as form texts carry them ("Icon.Data = { ... }"); kept, not drawn.
    const std::string& IconData() const { return FIconData; }
    void SetIconData(const std::string& value) { FIconData = value; }
    bool ReadExtraProperty(const std::string& path, const TDfmValue& value, TComponent* root) override;
    void WriteExtraProperties(std::vector<TDfmProperty>& props) const override;

    // Shows the form (OnShow first), placing it by Position the first time, and activates it.
    void Show();
    void Hide();
    // Asks OnCloseQuery, then OnClose with caHide; acts on the answer (caFree: Release). A modal
    // form gets ModalResult mrCancel instead; the main form ends the application.
    void Close();
    virtual bool CloseQuery();
    // Shows the form modally through the presenter; answers ModalResult. Raises
    // EInvalidOperation for a form that is visible, disabled or already modal. The screen cursor
    // is the default one while the form is up and is put back afterwards.
    virtual TModalResult ShowModal();
    // Frees the form once the messages now queued have been handled.
    void Release();
    void BringToFront();

    bool Showing() const override;
    void SetVisible(bool value) override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void WndProc(TMessage& Message) override;

    // A control of the form got the focus (it becomes ActiveControl). Dialog keys reach the form
    // as CM_DIALOGKEY: Tab moves the focus in tab order, others are offered to every control.
    void FocusChanged(TWinControl* control);

    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnPaint;

protected:
    friend class TWinControl;
    void CreateParams(TCreateParams& params) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& Action);
    virtual void Activate();
    virtual void Deactivate();
    virtual void Paint();
    // WM_SIZING: the edge being dragged follows the constraints.
    virtual void Sizing(WPARAM edge, RECT& rect);
    // Places the form by Position (on its first showing).
    void PlaceByPosition();

private:
    void Init();
    void CloseModal();
    bool BroadcastDialogKey(TWinControl* parent, TMessage& m);
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons = {biSystemMenu, biMinimize, biMaximize};
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;
    TFormStyle FFormStyle = fsNormal;
    bool FKeyPreview = false;
    std::string FHelpFile;
    TModalResult FModalResult = mrNone;
    bool FModal = false;
    bool FActive = false;
    bool FCreated = false;
    bool FDestroyed = false;
    bool FPlaced = false;
    bool FShowingNow = false;
    TWinControl* FActiveControl = nullptr;
    TComponent* FMenu = nullptr;
    std::unique_ptr<TCanvas> FCanvas;
    int FPixelsPerInch = 96;
    int FTextHeight = 13;
    bool FScaled = true;
    bool FOldCreateOrder = false;
    bool FAutoScroll = true;
    TDefaultMonitor FDefaultMonitor = dmActiveForm;
    std::string FIconData;
};

class TForm : public TCustomForm {
    QBR_CLASS(TForm, TCustomForm)
public:
    explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
    TForm(TComponent* AOwner, const TClassInfo& resourceClass) : TCustomForm(AOwner, resourceClass) {}
};

// Creates a form or data module of class T and runs its OnCreate.
template <class T> T* NewForm(TComponent* owner) {
    T* f = new T(owner);
    f->AfterConstruction();
    return f;
}

// ---------------------------------------------------------------------------------------------
// TDataModule

class TDataModule : public TComponent {
    QBR_CLASS(TDataModule, TComponent)
public:
    explicit TDataModule(TComponent* AOwner);
    TDataModule(TComponent* AOwner, const TClassInfo& resourceClass);
    ~TDataModule() override;
    static void DeclareProperties(TPropertyBuilder<TDataModule>& p);
    virtual void AfterConstruction();
    void DoDestroy();

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;

private:
    // Where the designer shows it; kept for form texts.
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    bool FOldCreateOrder = false;
    bool FCreated = false;
    bool FDestroyed = false;
};

// ---------------------------------------------------------------------------------------------
// TScreen

class TScreen : public TComponent {
    QBR_CLASS(TScreen, TComponent)
public:
    explicit TScreen(TComponent* AOwner);
    ~TScreen() override;

    // Forms, the most recently activated first.
    int FormCount() const { return static_cast<int>(FForms.size()); }
    TCustomForm* Forms(int index) const;
    int DataModuleCount() const { return static_cast<int>(FDataModules.size()); }
    TDataModule* DataModules(int index) const;
    TCustomForm* ActiveForm() const { return FActiveForm; }
    TWinControl* ActiveControl() const;
    // The first form of the class (letter case ignored); nullptr.
    TCustomForm* FindForm(const std::string& className) const;

    int Width() const;
    int Height() const;

    // The screen cursor. Setting the value it already has does nothing, even when Windows shows
    // another cursor meanwhile; crDefault lets the window under the mouse choose (an arrow).
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor value);
    // The cursor Windows really shows.
    TCursor ShowingCursor() const { return FShowingCursor; }
    // Someone changed the Windows cursor directly (as SetCursor of Windows does).
    void SetShowingCursor(TCursor value) { FShowingCursor = value; }
    // The cursor a screen cursor value shows: crDefault stands for the arrow.
    static TCursor CursorStandsFor(TCursor value) { return value == crDefault ? crArrow : value; }

    TNotifyEvent OnActiveFormChange;
    TNotifyEvent OnActiveControlChange;

    // Called by forms and data modules.
    void AddForm(TCustomForm* form);
    void RemoveForm(TCustomForm* form);
    void AddDataModule(TDataModule* module);
    void RemoveDataModule(TDataModule* module);
    void SetActiveForm(TCustomForm* form);
    void ActiveControlChanged();

private:
    std::vector<TCustomForm*> FForms;
    std::vector<TDataModule*> FDataModules;
    TCustomForm* FActiveForm = nullptr;
    TCursor FCursor = crDefault;
    TCursor FShowingCursor = crArrow;
};

// ---------------------------------------------------------------------------------------------
// TApplication

struct THintInfo {
    TControl* HintControl = nullptr;
    const TClassInfo* HintWindowClass = nullptr;
    TPoint HintPos;      // screen position of the hint window's top-left corner
    int HintMaxWidth = 0;
    TColor HintColor = clInfoBk;
    TRect CursorRect;    // in the control's client coordinates
    TPoint CursorPos;    // in the control's client coordinates
    int ReshowTimeout = 0;
    int HideTimeout = 0;
    std::string HintStr;
    void* HintData = nullptr;
};
using TShowHintEvent = std::function<void(std::string& HintStr, bool& CanShow, THintInfo& HintInfo)>;
using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;

// One exception the application reported.
struct TExceptionRecord {
    std::string ClassName;  // "EOSError"
    std::string Message;
    std::string SenderName;
    std::string SenderClass;
};

// Forms hold their menu and their controls' actions without knowing the control classes; the
// control units install what the application's idle turn and hints do with a form.
// Updates the actions of what the form shows (its controls, its main menu's top-level items).
using TUpdateActionsProc = std::function<void(TCustomForm* form)>;
void SetUpdateActionsProc(TUpdateActionsProc proc);
// Offers the application's long hint to the form's controls (status bars); true when one took it.
using THintActionProc = std::function<bool(TCustomForm* form, const std::string& hint)>;
void SetHintActionProc(THintActionProc proc);

// The class of hint window the application creates unless a show-hint handler picks another.
extern const TClassInfo* HintWindowClass;

class TApplication : public TComponent {
    QBR_CLASS(TApplication, TComponent)
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    // A hidden top-level window, created on first use: the owner of the forms' windows.
    HWND Handle();
    TCustomForm* MainForm() const { return FMainForm; }
    void SetMainForm(TCustomForm* form);
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& value);
    const std::string& HelpFile() const { return FHelpFile; }
    void SetHelpFile(const std::string& value) { FHelpFile = value; }
    // WinHelp of HelpFile, owned by the active form, else the main form, else the application.
    bool HelpContext(int context);
    bool HelpCommand(UINT command, std::uintptr_t data);
    // A message box through the presenter, owned by the active window (else the application's).
    int MessageBox(const std::string& text, const std::string& caption, UINT flags);

    // Creates a form of class T owned by the application (the first becomes MainForm).
    template <class T> T* CreateForm() {
        T* f = new T(this);
        if (FMainForm == nullptr) {
            if (auto* form = dynamic_cast<TCustomForm*>(f)) FMainForm = form;
        }
        f->AfterConstruction();
        return f;
    }

    // The exception report: called inside a catch block. Records the exception (Exceptions), then
    // hands it to OnException, or without one to ShowException (which writes it to stderr).
    void HandleException(TObject* Sender);
    virtual void ShowException(const std::exception& E);
    TExceptionEvent OnException;
    const std::vector<TExceptionRecord>& Exceptions() const { return FExceptions; }
    void ClearExceptions() { FExceptions.clear(); }

    // Dispatches every queued message (key messages first offered to the control as CN_ messages).
    void ProcessMessages();
    // One queued message, if there is one; false when there was none.
    bool ProcessMessage();
    // Offers a key message to its control as the reflected CN_ message; true when consumed.
    bool IsKeyMsg(const MSG& msg);
    // Runs the loop until Terminate or WM_QUIT.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Frees the component once the messages now queued have been handled (unless it is freed
    // before).
    void ReleaseLater(TComponent* component);
    // One idle turn: OnIdle, then, unless it answered Done false, the actions of every form that
    // is shown and enabled are updated (see SetUpdateActionsProc).
    void Idle();
    TIdleEvent OnIdle;

    // Hints.
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);
    int HintPause = 500;
    int HintShortPause = 50;
    int HintHidePause = 2500;
    TColor HintColor = clInfoBk;
    TShowHintEvent OnShowHint;
    TNotifyEvent OnHint;
    // The long hint of the control under the mouse. A change runs OnHint; without one the hint
    // is offered to the active form, then to the main form (see SetHintActionProc).
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& value);
    // Shows the hint of the control at the screen point now (the hint pause has passed).
    void ActivateHint(const TPoint& cursorPos);
    void CancelHint();
    // The hint window shown last; nullptr when none was created.
    THintWindow* HintWindow() const { return FHintWindow; }
    // The mouse moved over a control: the hint shows after HintPause (a timer of the window).
    void HintMouseMessage(TControl* control, const TPoint& clientPos);

    TBiDiMode BiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode value) { FBiDiMode = value; }
    bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }

    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    LRESULT WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    TControl* HintControlAt(const TPoint& screenPos) const;
    HWND FHandle = nullptr;
    TCustomForm* FMainForm = nullptr;
    std::string FTitle;
    std::string FHelpFile;
    std::vector<TExceptionRecord> FExceptions;
    bool FTerminated = false;
    bool FShowHint = true;
    std::string FHint;
    THintWindow* FHintWindow = nullptr;
    TControl* FHintControl = nullptr;
    TPoint FHintCursorPos;
    TBiDiMode FBiDiMode = bdLeftToRight;
};

extern TApplication* Application;
extern TScreen* Screen;

// A container whose controls may reach past its edges (the scroll bars are not modelled).
class TScrollBox : public TCustomControl {
    QBR_CLASS(TScrollBox, TCustomControl)
public:
    explicit TScrollBox(TComponent* AOwner);
};

// The top-level windows of the thread that are visible and enabled, except activeWindow, are
// disabled; the answer lists them for EnableTaskWindows.
std::vector<HWND> DisableTaskWindows(HWND activeWindow);
// Enables again those of the windows that still exist.
void EnableTaskWindows(const std::vector<HWND>& windows);
