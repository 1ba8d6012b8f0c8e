#include "OpenProjectDialog.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "AppBuilder.h"
#include "rtl/Masks.h"
#include "rtl/SysUtils.h"

namespace fs = std::filesystem;

QBR_IMPLEMENT_CLASS(TOpenProjectDialog);

namespace {

bool MatchesAny(const std::string& name, const std::string& filter) {
    size_t start = 0;
    while (start <= filter.size()) {
        size_t end = filter.find(';', start);
        if (end == std::string::npos) end = filter.size();
        const std::string mask = filter.substr(start, end - start);
        if (!mask.empty() && MatchesMask(name, mask)) return true;
        start = end + 1;
    }
    return false;
}

void SetId(TWinControl* c, int id) { SetWindowLongPtr(c->Handle(), GWL_ID, id); }

}  // namespace

TOpenProjectDialog::TOpenProjectDialog(TComponent* AOwner, const std::string& folder, const std::string& filter)
    : TForm(AOwner), FFilter(filter) {
    SetName("OpenProjectDialog");
    SetBorderStyle(bsDialog);
    SetPosition(poDesigned);
    SetBounds(150, 120, 430, 270);

    FLookIn = new TLabel(this);
    FLookIn->SetName("LookIn");
    FLookIn->SetParent(this);
    FLookIn->SetBounds(8, 8, 410, 13);

    FFileList = new TListBox(this);
    FFileList->SetName("FileList");
    FFileList->SetParent(this);
    FFileList->SetBounds(8, 28, 410, 150);
    // Picking a file puts its name into the file-name box, as the dialog does.
    FFileList->OnClick = [this](TObject*) {
        const int i = FFileList->ItemIndex();
        if (i >= 0) FFileNameEdit->SetText(FFileList->Items()->Strings(i));
    };

    FFileNameEdit = new TEdit(this);
    FFileNameEdit->SetName("FileName");
    FFileNameEdit->SetParent(this);
    FFileNameEdit->SetBounds(88, 186, 250, 21);

    FFileNameCombo = new TComboBox(this);
    FFileNameCombo->SetName("FileNameCombo");
    FFileNameCombo->SetParent(this);
    FFileNameCombo->SetBounds(88, 212, 250, 21);

    FOK = new TButton(this);
    FOK->SetName("OK");
    FOK->SetCaption("&Open");
    FOK->SetParent(this);
    FOK->SetBounds(346, 186, 75, 23);
    FOK->SetDefault(true);
    FOK->OnClick = [this](TObject*) { Accept(); };

    FCancel = new TButton(this);
    FCancel->SetName("Cancel");
    FCancel->SetCaption("Cancel");
    FCancel->SetParent(this);
    FCancel->SetBounds(346, 212, 75, 23);
    FCancel->SetCancel(true);
    FCancel->SetModalResult(mrCancel);

    std::error_code ec;
    ChangeFolder(folder.empty() ? fs::current_path(ec).string() : folder);
}

TOpenProjectDialog::~TOpenProjectDialog() {
    DoDestroy();
    Destroying();
    DestroyComponents();
}

void TOpenProjectDialog::CreateParams(TCreateParams& params) {
    inherited::CreateParams(params);
    params.WinClassName = "#32770";
}

void TOpenProjectDialog::Open(const std::string& title) {
    HWND h = Handle();
    SetId(FOK, IDOK);
    SetId(FCancel, IDCANCEL);
    SetId(FFileNameEdit, IdOpenFileNameEdit);
    SetId(FFileNameCombo, IdOpenFileNameCombo);
    SetId(FFileList, IdOpenFileList);
    SendMessage(h, WM_INITDIALOG, 0, 0);
    SetCaption(title);
}

void TOpenProjectDialog::ChangeFolder(const std::string& folder) {
    FFolder = fs::absolute(fs::path(folder)).lexically_normal().string();
    if (FFolder.size() > 1 && FFolder.back() == '/') FFolder.pop_back();
    FLookIn->SetCaption("Look in: " + FFolder);
    FillList();
}

void TOpenProjectDialog::FillList() {
    std::vector<std::string> folders, files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(FFolder, ec)) {
        const std::string name = e.path().filename().string();
        if (name.empty() || name[0] == '.') continue;  // hidden, as the shell hides them
        if (e.is_directory(ec)) folders.push_back(name + "/");
        else if (MatchesAny(name, FFilter)) files.push_back(name);
    }
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    FFileList->Items()->Clear();
    FFileNameCombo->Items()->Clear();
    for (const std::string& f : folders) FFileList->Items()->Add(f);
    for (const std::string& f : files) {
        FFileList->Items()->Add(f);
        FFileNameCombo->Items()->Add(f);
    }
}

void TOpenProjectDialog::WndProc(TMessage& Message) {
    // The dialog's own handling of its buttons, also when the command is sent from outside.
    if (Message.Msg == WM_COMMAND) {
        const WORD id = LOWORD(Message.WParam);
        if (id == IDOK) {
            Accept();
            Message.Result = 0;
            return;
        }
        if (id == IDCANCEL) {
            SetModalResult(mrCancel);
            Message.Result = 0;
            return;
        }
    }
    inherited::WndProc(Message);
}

void TOpenProjectDialog::Accept() {
    std::string name = Trim(FFileNameEdit->Text());
    if (name.empty()) name = Trim(FFileNameCombo->Text());
    if (name.empty()) return;
    fs::path p(name);
    if (p.is_relative()) p = fs::path(FFolder) / p;
    p = p.lexically_normal();
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
        // A folder is entered: the dialog moves there and stays open.
        ChangeFolder(p.string());
        FFileNameEdit->SetText("");
        return;
    }
    if (!fs::is_regular_file(p, ec)) {
        MessageBox(Handle(), p.string() + "\nFile not found.\nPlease verify the correct file name was given.", Caption(),
                   MB_OK | MB_ICONWARNING);
        return;
    }
    FFileName = p.string();
    SetModalResult(mrOk);
}

std::string ExecuteOpenProjectDialog(TComponent* owner, const std::string& title, const std::string& folder) {
    std::string filter = "*.dpr;*.dpk;*.bpg";
    for (TComponent* c = owner; c != nullptr; c = c->Owner())
        if (auto* ide = dynamic_cast<TAppBuilder*>(c); ide && ide->Kind() == idkCBuilder) filter = "*.bpr;*.bpk;*.bpg";
    std::unique_ptr<TOpenProjectDialog> dialog(new TOpenProjectDialog(owner, folder, filter));
    dialog->Open(title);
    if (dialog->ShowModal() != mrOk) return {};
    return dialog->FileName();
}
