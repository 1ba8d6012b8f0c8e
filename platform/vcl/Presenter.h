#pragma once
// The UI presenter of the component layer: everything that waits for a person — modal forms,
// message boxes, input boxes, open-file and folder dialogs, help requests, tracked pop-up menus —
// goes through the one presenter installed with SetPresenter (win/Presenter.h).
//
// TScriptedPresenter plays the person in tests from a queue of expected interactions and fails
// loudly, with a text rendering of the window, on anything it did not expect. TTextRenderer
// describes any form and dialog as text, for the command line and for failure messages.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vcl/Graphics.h"
#include "win/Presenter.h"

class TControl;
class TCustomForm;

// The parameters of an open-file (or save-file) dialog; the presenter fills Files and FileName.
struct TOpenFileParams {
    HWND Owner = nullptr;
    bool Save = false;
    std::string Title;
    std::string Filter;  // "Text files (*.txt)|*.txt|Any file (*.*)|*.*"
    int FilterIndex = 1;
    std::string InitialDir;
    std::string DefaultExt;
    std::string FileName;
    bool AllowMultiSelect = false;
    uint64_t Options = 0;  // the dialog's option set, as the dialog unit defines it
    std::vector<std::string> Files;  // chosen files, full paths
    // The dialog's window while it is up; what an add-in places into it are its children, and
    // its own OK and Cancel buttons answer WM_COMMAND (OK on a folder moves there).
    HWND Dialog = nullptr;
    // Set when one of the dialog's own buttons closed it: IDOK (Files and FileName chosen) or
    // IDCANCEL; 0 while it is open.
    int Closed = 0;
};

// A folder chooser; the presenter sets Folder.
struct TBrowseFolderParams {
    HWND Owner = nullptr;
    std::string Title;
    std::string Root;    // empty: the whole file system
    std::string Folder;  // in: the folder shown first; out: the chosen one
    UINT Flags = 0;
};

// One entry of a tracked pop-up menu, in menu order; sub-menu entries follow their parent with a
// deeper Level. A caption of "-" is a separator.
struct TPopupMenuChoice {
    std::string Caption;
    std::string Name;
    int Id = 0;  // what TrackPopupMenu answers when it is chosen
    int Level = 0;
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;
    bool Default = false;
    std::string ShortCut = {};  // as text ("Ctrl+F11"); empty when none
};

struct TPopupMenuRequest {
    HWND Owner = nullptr;
    TPoint Pos;  // screen position
    bool HasExclude = false;
    TRect Exclude;  // screen area the menu must not cover
    UINT Flags = 0;
    std::vector<TPopupMenuChoice> Items;
};

class TUIPresenter : public TWinPresenter {
public:
    // Plays the person on a form that is shown modally; returns once its ModalResult is set.
    virtual void ShowModal(TCustomForm& form) = 0;
    // An input box: true with the edited value for OK, false for Cancel.
    virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) = 0;
    // True when the person chose files (params.Files, params.FileName).
    virtual bool OpenFileDialog(TOpenFileParams& params) = 0;
    // True when the person chose a folder (params.Folder).
    virtual bool BrowseFolder(TBrowseFolderParams& params) = 0;
    // The Id of the chosen entry; 0 when the menu was dismissed.
    virtual int TrackPopupMenu(const TPopupMenuRequest& request) = 0;
};

// The installed presenter when it is a UI presenter; nullptr otherwise.
TUIPresenter* GetUIPresenter();
// The same, raising Exception with a description of what was to be shown when there is none.
TUIPresenter& RequireUIPresenter(const TCustomForm& form);
TUIPresenter& RequireUIPresenter(const std::string& description);

// Through the presenter.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
// The edited value, or defaultValue when cancelled.
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue);
bool PresentOpenFileDialog(TOpenFileParams& params);
bool PresentBrowseFolder(TBrowseFolderParams& params);
int PresentPopupMenu(const TPopupMenuRequest& request);

// ---------------------------------------------------------------------------------------------
// Text renderings

class TTextRenderer {
public:
    // The form's caption and class, then every control (reading order: top to bottom, left to
    // right, nested controls indented) with its class, name, caption or value, ticks, items and
    // selection, and its disabled or hidden state.
    static std::string RenderForm(const TCustomForm& form);
    // One control and what it contains, indented by depth levels.
    static std::string RenderControl(const TControl& control, int depth = 0);
    static std::string RenderMessageBox(const MSGBOXPARAMS& params);
    static std::string RenderInputQuery(const std::string& caption, const std::string& prompt, const std::string& value);
    static std::string RenderOpenFile(const TOpenFileParams& params);
    static std::string RenderBrowseFolder(const TBrowseFolderParams& params);
    static std::string RenderPopupMenu(const TPopupMenuRequest& request);
    static std::string RenderHelp(const THelpRequest& request);
};

// ---------------------------------------------------------------------------------------------
// The scripted presenter

// A script did not match what happened, or expected interactions never came.
class EScriptFailure : public Exception {
public:
    using Exception::Exception;
};

class TScriptedPresenter : public TUIPresenter {
public:
    // Installs itself as the presenter; the destructor puts the previous one back, and when
    // Verify was not called and something failed or is left, passes the text of Verify to
    // OnUnverified (default: stderr), since a destructor cannot raise. Tests hook their
    // framework's failure report in here.
    TScriptedPresenter();
    ~TScriptedPresenter() override;
    TScriptedPresenter(const TScriptedPresenter&) = delete;
    TScriptedPresenter& operator=(const TScriptedPresenter&) = delete;

    // Expectations, met in order. Text patterns match the whole text, "*" any run of characters
    // and "?" one; message boxes match their text, modal forms their class name, component name
    // or caption, input queries their prompt, file and folder dialogs their title, pop-up menus
    // any entry's caption (with "&" removed).
    TScriptedPresenter& ExpectMessageBox(const std::string& textPattern, int answer);
    // Presses the box's Help button, then answers.
    TScriptedPresenter& ExpectMessageBoxHelp(const std::string& textPattern, int answer);
    TScriptedPresenter& ExpectMessageBox(const std::string& textPattern, std::function<int(const MSGBOXPARAMS&)> play);
    // play works the form (sets values, clicks buttons) and must leave ModalResult set.
    TScriptedPresenter& ExpectModal(const std::string& formPattern, std::function<void(TCustomForm&)> play);
    // std::nullopt answers Cancel.
    TScriptedPresenter& ExpectInputQuery(const std::string& promptPattern, std::optional<std::string> answer);
    // No files answers Cancel.
    TScriptedPresenter& ExpectOpenFile(const std::string& titlePattern, std::vector<std::string> files);
    TScriptedPresenter& ExpectOpenFile(const std::string& titlePattern, std::function<bool(TOpenFileParams&)> play);
    TScriptedPresenter& ExpectBrowseFolder(const std::string& titlePattern, std::optional<std::string> folder);
    // Chooses the entry named exactly so, or whose caption matches (with "&" removed), or, for a
    // pattern with "|", whose caption path through the submenus matches ("Files|Check In...");
    // an empty pattern dismisses the menu. A choice that is disabled or hidden is a failure.
    TScriptedPresenter& ExpectPopupMenu(const std::string& choicePattern);
    TScriptedPresenter& ExpectPopupMenu(std::function<int(const TPopupMenuRequest&)> play);

    // Expectations not met yet.
    size_t Pending() const { return FQueue.size(); }
    // Raises EScriptFailure when something failed (even if the failure was caught on the way) or
    // expectations are left; the text lists them.
    void Verify() const;
    // Every interaction, described, in order.
    const std::vector<std::string>& Log() const { return FLog; }
    // Failures met so far.
    const std::vector<std::string>& Failures() const { return FFailures; }
    // Help requests (answered as shown).
    const std::vector<THelpRequest>& HelpRequests() const { return FHelp; }
    std::function<void(const std::string& text)> OnUnverified;

    int MessageBox(const MSGBOXPARAMS& params) override;
    bool WinHelp(const THelpRequest& request) override;
    void ShowModal(TCustomForm& form) override;
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
    bool OpenFileDialog(TOpenFileParams& params) override;
    bool BrowseFolder(TBrowseFolderParams& params) override;
    int TrackPopupMenu(const TPopupMenuRequest& request) override;

private:
    enum TKind { ikMessageBox, ikModal, ikInputQuery, ikOpenFile, ikBrowseFolder, ikPopupMenu };
    struct TExpectation {
        TExpectation(TKind kind, std::string pattern) : Kind(kind), Pattern(std::move(pattern)) {}
        TKind Kind;
        std::string Pattern;
        std::function<int(const MSGBOXPARAMS&)> Box;
        bool PressHelp = false;
        std::function<void(TCustomForm&)> Modal;
        std::optional<std::string> Answer;
        std::function<bool(TOpenFileParams&)> File;
        std::function<int(const TPopupMenuRequest&)> Menu;
        std::string Describe() const;
    };
    TExpectation Take(TKind kind, const std::string& what, const std::string& rendering,
                      const std::function<bool(const TExpectation&)>& matches);
    [[noreturn]] void Fail(const std::string& text);
    std::vector<TExpectation> FQueue;
    std::vector<std::string> FLog;
    std::vector<std::string> FFailures;
    std::vector<THelpRequest> FHelp;
    TWinPresenter* FPrevious = nullptr;
    mutable bool FVerified = false;
};

// Matches a text against a pattern with "*" and "?".
bool MatchesPattern(const std::string& text, const std::string& pattern);
// The caption without accelerator marks ("&Open" -> "Open", "&&" -> "&").
std::string RemoveAccelerators(const std::string& caption);
