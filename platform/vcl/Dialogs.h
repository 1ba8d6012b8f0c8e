#pragma once
// Common dialogs: the open-file dialog and the shell's folder browser, both played by the UI
// presenter; input boxes are InputBox / InputQuery of vcl/Presenter.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "vcl/Classes.h"
#include "vcl/Controls.h"
#include "vcl/Presenter.h"

enum TOpenOption {
    ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect,
    ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
    ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks,
    ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden
};
QBR_ENUM_INFO(TOpenOption, "ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp",
              "ofNoValidate", "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist", "ofFileMustExist",
              "ofCreatePrompt", "ofShareAware", "ofNoReadOnlyReturn", "ofNoTestFileCreate", "ofNoNetworkButton",
              "ofNoLongNames", "ofOldStyleDialog", "ofNoDereferenceLinks", "ofEnableIncludeNotify",
              "ofEnableSizing", "ofDontAddToRecent", "ofForceShowHidden");
using TOpenOptions = TSet<TOpenOption>;

class TCommonDialog : public TComponent {
    QBR_CLASS(TCommonDialog, TComponent)
public:
    explicit TCommonDialog(TComponent* AOwner);
    static void DeclareProperties(TPropertyBuilder<TCommonDialog>& p);
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int value) { FHelpContext = value; }
    // True when the person confirmed.
    virtual bool Execute() = 0;
    TNotifyEvent OnShow;
    TNotifyEvent OnClose;

protected:
    // The window that owns the dialog: the active form's, else the application's.
    HWND OwnerWindow() const;

private:
    int FHelpContext = 0;
};

// Chooses files. With ofFileMustExist / ofPathMustExist a chosen name that does not exist is
// refused (Execute raises Exception naming it, as the dialog would not close); without
// ofNoChangeDir the current folder becomes the chosen file's.
class TOpenDialog : public TCommonDialog {
    QBR_CLASS(TOpenDialog, TCommonDialog)
public:
    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;
    static void DeclareProperties(TPropertyBuilder<TOpenDialog>& p);
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& value) { FFileName = value; }
    // Every chosen file (one without ofAllowMultiSelect).
    TStrings* Files() const { return FFiles.get(); }
    const std::string& Filter() const { return FFilter; }
    void SetFilter(const std::string& value) { FFilter = value; }
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int value) { FFilterIndex = value; }
    const std::string& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const std::string& value) { FInitialDir = value; }
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& value) { FTitle = value; }
    const std::string& DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const std::string& value) { FDefaultExt = value; }
    TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions value) { FOptions = value; }
    bool Execute() override;
    // From the show event until the dialog closes: the dialog's inner window, whose parent is
    // the dialog window (class "#32770": item 1 OK, 2 Cancel, 1148 the file-name combo box);
    // nullptr otherwise.
    HWND Handle() const { return FHandle; }

protected:
    virtual bool IsSave() const { return false; }

private:
    HWND FHandle = nullptr;
    std::string FFileName;
    std::unique_ptr<TStringList> FFiles;
    std::string FFilter;
    int FFilterIndex = 1;
    std::string FInitialDir;
    std::string FTitle;
    std::string FDefaultExt;
    TOpenOptions FOptions = {ofHideReadOnly, ofEnableSizing};
};

class TSaveDialog : public TOpenDialog {
    QBR_CLASS(TSaveDialog, TOpenDialog)
public:
    explicit TSaveDialog(TComponent* AOwner);

protected:
    bool IsSave() const override { return true; }
};

// ---------------------------------------------------------------------------------------------
// The shell's folder browser. Folders are paths (no item lists).

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x0002;
constexpr UINT BIF_STATUSTEXT = 0x0004;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_VALIDATE = 0x0020;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;
constexpr UINT BIF_USENEWUI = BIF_EDITBOX | BIF_NEWDIALOGSTYLE;

// Messages of the browser: to the callback, and from it to the browser's window.
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_SETSTATUSTEXT = WM_USER + 100;
constexpr UINT BFFM_ENABLEOK = WM_USER + 101;
constexpr UINT BFFM_SETSELECTION = WM_USER + 103;  // wParam TRUE: lParam is a path (const char*)

using BFFCALLBACK = std::function<int(HWND hwnd, UINT msg, LPARAM lParam, LPARAM data)>;

struct BROWSEINFO {
    HWND hwndOwner = nullptr;
    std::string pidlRoot;        // the root folder; empty: the whole file system
    std::string pszDisplayName;  // out: the chosen folder's display name
    std::string lpszTitle;
    UINT ulFlags = 0;
    BFFCALLBACK lpfn;
    LPARAM lParam = 0;
    int iImage = 0;
};

// Shows the browser through the presenter; the callback gets BFFM_INITIALIZED with the
// browser's window, to which it may send BFFM_SETSELECTION (the folder shown first). Answers
// the chosen folder, "" when cancelled. Raises Exception for a chosen folder outside the root.
std::string SHBrowseForFolder(BROWSEINFO& info);
