#include "ide/uFrmOpenDialog.h"

#include <set>

#include "model/QBRTypes.h"
#include "vcl/Forms.h"
#include "win/Messages.h"
#include "win/Windows.h"

QBR_IMPLEMENT_COMPONENT(TFrmOpenDialog);
QBR_IMPLEMENT_CLASS(TKDLOpenDialog);

namespace {

constexpr int CapGetProjPath = 9;
constexpr int IdOK = 1;
constexpr int IdFileNameEdit = 1152;   // the classic dialog's file-name box
constexpr int IdFileNameCombo = 1148;  // the newer dialog's file-name combo box

// The panel whose dialog is up, and every panel not freed yet (one whose dialog has gone waits
// for its release).
TFrmOpenDialog* TheActivePanel = nullptr;
std::set<TFrmOpenDialog*>& LivePanels() {
    static std::set<TFrmOpenDialog*> panels;
    return panels;
}

// Inside a catch block.
void ReportException() {
    if (Application != nullptr) Application->HandleException(nullptr);
}

}  // namespace

TFrmOpenDialog::TFrmOpenDialog(TComponent* AOwner, const TClassInfo& cls) : TQBRForm(AOwner, cls) {
    TheActivePanel = this;
    LivePanels().insert(this);
    bvlTopLine = dynamic_cast<TBevel*>(FindComponent("bvlTopLine"));
    lblOpenFromSS = dynamic_cast<TLabel*>(FindComponent("lblOpenFromSS"));
    btnSourceSafe = dynamic_cast<TButton*>(FindComponent("btnSourceSafe"));
}

TFrmOpenDialog::~TFrmOpenDialog() {
    if (TheActivePanel == this) TheActivePanel = nullptr;
    LivePanels().erase(this);
    SaveStateOnce();
}

void TFrmOpenDialog::DeclareProperties(TPropertyBuilder<TFrmOpenDialog>& p) {
    p.Method("btnSourceSafeClick", &TFrmOpenDialog::btnSourceSafeClick);
}

TFrmOpenDialog* TFrmOpenDialog::ActivePanel() { return TheActivePanel; }

void TFrmOpenDialog::FreePanels() {
    while (!LivePanels().empty()) delete *LivePanels().begin();
}

TFrmOpenDialog* TFrmOpenDialog::CreateForDialog(HWND dialog) {
    auto* form = NewForm<TFrmOpenDialog>(nullptr);
    try {
        form->Setup(dialog);
    } catch (...) {
        delete form;
        throw;
    }
    return form;
}

TFrmOpenDialog* TFrmOpenDialog::CreateForOpenDialog(TOpenDialog* dialog) {
    return CreateForDialog(GetParent(dialog->Handle()));
}

void TFrmOpenDialog::Setup(HWND dialog) {
    FDialogWindow = dialog;
    SetParentWindow(dialog);
    HandleNeeded();

    RECT client{};
    GetClientRect(dialog, &client);
    SetBounds(0, client.bottom - client.top, client.right - client.left, Height());
    bvlTopLine->SetBounds(8, bvlTopLine->Top(), Width() - 16, bvlTopLine->Height());
    lblOpenFromSS->SetLeft(bvlTopLine->Left() + 8);

    if (HWND ok = GetDlgItem(dialog, IdOK)) {
        RECT okRect{}, dialogRect{};
        GetWindowRect(ok, &okRect);
        GetWindowRect(dialog, &dialogRect);
        btnSourceSafe->SetBounds(okRect.right - btnSourceSafe->Width() - dialogRect.left - 3, btnSourceSafe->Top(),
                                 btnSourceSafe->Width(), okRect.bottom - okRect.top);
    }

    Show();
    RECT dialogRect{};
    GetWindowRect(dialog, &dialogRect);
    MoveWindow(dialog, dialogRect.left, dialogRect.top, dialogRect.right - dialogRect.left,
               dialogRect.bottom - dialogRect.top + Height(), TRUE);
    InvalidateRect(dialog, nullptr, TRUE);

    TComPtr<IQBRProvider> provider = GlobalProviderManager ? GlobalProviderManager->CurrentProvider() : nullptr;
    btnSourceSafe->SetEnabled(provider && provider->HasCapability(CapGetProjPath));
}

void TFrmOpenDialog::WndProc(TMessage& Message) {
    const bool gone = Message.Msg == WM_NCDESTROY;
    inherited::WndProc(Message);
    // The dialog closed and took this window with it: the next dialog may have a panel at once.
    if (gone) {
        if (TheActivePanel == this) TheActivePanel = nullptr;
        Release();
    }
}

void TFrmOpenDialog::btnSourceSafeClick(TObject*) {
    try {
        if (!GlobalProjectCommands) return;
        std::string folder;
        GlobalProjectCommands->OpenProjectFromSourceControl(folder);
        if (folder.empty()) return;
        HWND dialog = FDialogWindow;
        HWND name = GetDlgItem(dialog, IdFileNameEdit);
        if (name == nullptr) name = GetDlgItem(dialog, IdFileNameCombo);
        if (name == nullptr) name = GetDlgItem(dialog, 0);
        SetWindowText(name, folder);
        if (HWND ok = GetDlgItem(dialog, IdOK)) {
            // As if OK was clicked: the dialog moves to the folder.
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IdOK, 0), reinterpret_cast<LPARAM>(ok));
            SetWindowText(name, "");
            SendMessage(name, WM_SETFOCUS, 0, 0);
        }
    } catch (...) {
        ReportException();
    }
}

TKDLOpenDialog::TKDLOpenDialog() : TComponent(nullptr) {
    TCustomForm* mainForm = Application != nullptr ? Application->MainForm() : nullptr;
    auto* dialog = mainForm != nullptr ? dynamic_cast<TOpenDialog*>(mainForm->FindComponent("OpenFileDialog")) : nullptr;
    if (dialog == nullptr) return;
    ReplaceLink(FDialog, dialog);
    FOldOnShow = dialog->OnShow;
    dialog->OnShow = [this](TObject* Sender) { DialogShow(Sender); };
}

TKDLOpenDialog::~TKDLOpenDialog() {
    // Nothing of the add-in may run when the dialog shows after the add-in has gone.
    if (FDialog != nullptr) FDialog->OnShow = FOldOnShow;
    TFrmOpenDialog::FreePanels();
    BeforeDestruction();
}

TFrmOpenDialog* TKDLOpenDialog::Panel() const {
    return FPanel != nullptr && FPanel == TFrmOpenDialog::ActivePanel() ? FPanel : nullptr;
}

void TKDLOpenDialog::Notification(TComponent* AComponent, TOperation Operation) {
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDialog) FDialog = nullptr;
}

void TKDLOpenDialog::DialogShow(TObject* Sender) {
    try {
        if (FOldOnShow) FOldOnShow(Sender);
        if (FDialog != nullptr && !TFrmOpenDialog::PanelActive())
            FPanel = TFrmOpenDialog::CreateForOpenDialog(FDialog);
    } catch (...) {
        ReportException();
    }
}
