#include "vcl/Dialogs.h"

#include "rtl/SysUtils.h"
#include "vcl/Forms.h"
#include "win/Presenter.h"

QBR_IMPLEMENT_CLASS(TCommonDialog);

TCommonDialog::TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}

void TCommonDialog::DeclareProperties(TPropertyBuilder<TCommonDialog>& p) {
    p.Property("HelpContext", &TCommonDialog::HelpContext, &TCommonDialog::SetHelpContext).Default(0);
    p.Property("OnClose", &TCommonDialog::OnClose);
    p.Property("OnShow", &TCommonDialog::OnShow);
}

HWND TCommonDialog::OwnerWindow() const {
    if (Screen != nullptr && Screen->ActiveForm() != nullptr && Screen->ActiveForm()->HandleAllocated())
        return Screen->ActiveForm()->Handle();
    return Application != nullptr ? Application->Handle() : nullptr;
}

// ---------------------------------------------------------------------------------------------

namespace {

constexpr int IdFileNameCombo = 1148;

// The dialog's own OK (the name in the file-name box: a folder is entered, a file chosen) and
// Cancel.
void DialogButton(TOpenFileParams& params, int id) {
    if (params.Closed != 0) return;
    if (id == IDCANCEL) {
        params.Closed = IDCANCEL;
        return;
    }
    HWND box = GetDlgItem(params.Dialog, IdFileNameCombo);
    const std::string name = Trim(GetWindowText(box));
    if (name.empty()) return;
    std::string path = name;
    if (path[0] != '/') path = IncludeTrailingPathDelimiter(params.InitialDir.empty() ? GetCurrentDir() : params.InitialDir) + name;
    path = ExpandFileName(path);
    if (DirectoryExists(path)) {
        params.InitialDir = path;
        SetWindowText(box, "");
        return;
    }
    if ((params.Options & (uint64_t{1} << ofFileMustExist)) != 0 && !FileExists(path)) {
        // The dialog stays open on a name it refuses.
        MessageBox(params.Dialog, path + "\nFile not found.\nPlease verify the correct file name was given.",
                   params.Title, MB_OK | MB_ICONWARNING);
        return;
    }
    params.Files = {path};
    params.FileName = path;
    params.Closed = IDOK;
}

}  // namespace

QBR_IMPLEMENT_COMPONENT(TOpenDialog);

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>()) {}
TOpenDialog::~TOpenDialog() = default;

void TOpenDialog::DeclareProperties(TPropertyBuilder<TOpenDialog>& p) {
    p.Property("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt);
    p.Property("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName);
    p.Property("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter);
    p.Property("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex).Default(1);
    p.Property("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir);
    p.Property("Options", &TOpenDialog::Options, &TOpenDialog::SetOptions)
        .Default(TOpenOptions{ofHideReadOnly, ofEnableSizing});
    p.Property("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle);
}

bool TOpenDialog::Execute() {
    TOpenFileParams params;
    params.Owner = OwnerWindow();
    params.Save = IsSave();
    params.Title = FTitle;
    params.Filter = FFilter;
    params.FilterIndex = FFilterIndex;
    params.InitialDir = FInitialDir;
    params.DefaultExt = FDefaultExt;
    params.FileName = FFileName;
    params.AllowMultiSelect = FOptions.Contains(ofAllowMultiSelect);
    params.Options = FOptions.Bits();
    // The dialog's windows exist while it is up, so that code run by the show event can find
    // and extend the dialog through the parent of Handle().
    auto plain = [](HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); };
    auto buttons = [&params](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_COMMAND && (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL)) {
            DialogButton(params, LOWORD(w));
            return 0;
        }
        return DefWindowProc(h, m, w, l);
    };
    HWND dialog = CreateWindowEx(0, "#32770", FTitle.empty() ? (IsSave() ? "Save As" : "Open") : FTitle,
                                 WS_POPUP | WS_CAPTION, 100, 100, 563, 419, params.Owner, 0, TWindowProc(buttons));
    params.Dialog = dialog;
    CreateWindowEx(0, "ComboBox", FFileName, WS_CHILD | WS_VISIBLE, 84, 350, 300, 21, dialog, 1148, TWindowProc(plain));
    CreateWindowEx(0, "Button", IsSave() ? "&Save" : "&Open", WS_CHILD | WS_VISIBLE, 478, 350, 75, 23, dialog, IDOK,
                   TWindowProc(plain));
    CreateWindowEx(0, "Button", "Cancel", WS_CHILD | WS_VISIBLE, 478, 378, 75, 23, dialog, IDCANCEL, TWindowProc(plain));
    FHandle = CreateWindowEx(0, "#32770", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, dialog, 0, TWindowProc(plain));
    auto close = [&] {
        FHandle = nullptr;
        params.Dialog = nullptr;
        DestroyWindow(dialog);
    };
    try {
        if (OnShow) OnShow(this);
    } catch (...) {
        close();
        throw;
    }
    bool ok = false;
    try {
        ok = PresentOpenFileDialog(params);
    } catch (...) {
        if (OnClose) OnClose(this);
        close();
        throw;
    }
    if (params.Closed != 0) ok = params.Closed == IDOK;
    if (OnClose) OnClose(this);
    close();
    if (!ok) return false;
    std::vector<std::string> files = params.Files;
    if (files.empty() && !params.FileName.empty()) files.push_back(params.FileName);
    if (files.empty()) return false;
    if (!params.AllowMultiSelect && files.size() > 1) files.resize(1);
    for (std::string& f : files) {
        if (!FDefaultExt.empty() && ExtractFileExt(f).empty()) {
            std::string ext = FDefaultExt[0] == '.' ? FDefaultExt : "." + FDefaultExt;
            // Only a name that does not exist as typed gets the default extension.
            if (!FileExists(f)) f += ext;
        }
        // The dialog would not close on these names.
        if (FOptions.Contains(ofFileMustExist) && !FileExists(f))
            throw Exception(f + "\nFile not found.\nPlease verify the correct file name was given.");
        std::string dir = ExtractFileDir(f);
        if ((FOptions.Contains(ofPathMustExist) || FOptions.Contains(ofFileMustExist)) && !dir.empty() &&
            !DirectoryExists(dir))
            throw Exception(f + "\nPath does not exist.\nCheck the path and try again.");
    }
    FFiles->Clear();
    for (const std::string& f : files) FFiles->Add(f);
    FFileName = files.front();
    FFilterIndex = params.FilterIndex;
    if (!FOptions.Contains(ofNoChangeDir)) {
        std::string dir = ExtractFileDir(FFileName);
        if (!dir.empty() && DirectoryExists(dir)) SetCurrentDir(dir);
    }
    return true;
}

QBR_IMPLEMENT_COMPONENT(TSaveDialog);
TSaveDialog::TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}

// ---------------------------------------------------------------------------------------------

namespace {

bool IsUnder(const std::string& folder, const std::string& root) {
    std::string r = IncludeTrailingPathDelimiter(ExpandFileName(root));
    std::string f = IncludeTrailingPathDelimiter(ExpandFileName(folder));
    return f.size() >= r.size() && f.compare(0, r.size(), r) == 0;
}

}  // namespace

std::string SHBrowseForFolder(BROWSEINFO& info) {
    TBrowseFolderParams params;
    params.Owner = info.hwndOwner;
    params.Title = info.lpszTitle;
    params.Root = info.pidlRoot;
    params.Flags = info.ulFlags;
    // The browser's window takes the selection its callback sets while it opens.
    std::string selection;
    HWND window = CreateWindowEx(0, "SHBrowseForFolder", info.lpszTitle, WS_POPUP, 0, 0, 0, 0, info.hwndOwner, 0,
                                 TWindowProc([&selection](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                     if (m == BFFM_SETSELECTION) {
                                         if (w != 0 && l != 0) selection = reinterpret_cast<const char*>(l);
                                         return TRUE;
                                     }
                                     if (m == BFFM_SETSTATUSTEXT || m == BFFM_ENABLEOK) return 0;
                                     return DefWindowProc(h, m, w, l);
                                 }));
    bool ok = false;
    try {
        if (info.lpfn) info.lpfn(window, BFFM_INITIALIZED, 0, info.lParam);
        params.Folder = selection;
        ok = PresentBrowseFolder(params);
    } catch (...) {
        if (window != nullptr) DestroyWindow(window);
        throw;
    }
    if (window != nullptr) DestroyWindow(window);
    if (!ok || params.Folder.empty()) return "";
    if (!info.pidlRoot.empty() && !IsUnder(params.Folder, info.pidlRoot))
        throw Exception("The folder " + params.Folder + " is not under " + info.pidlRoot);
    info.pszDisplayName = ExtractFileName(ExcludeTrailingPathDelimiter(params.Folder));
    return params.Folder;
}
