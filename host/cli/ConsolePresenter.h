#pragma once
// The person at the command line: every message box, modal form, input box, file and folder
// dialog and tracked pop-up menu is rendered as text and answered by an expectation queued
// before ("expect box ..."), or else by the next line of the script or the prompt.
#include <ostream>
#include <string>
#include <vector>

#include "Words.h"
#include "vcl/Forms.h"
#include "vcl/Presenter.h"

class TConsolePresenter : public TUIPresenter {
public:
    // Installs itself; the destructor puts the previous presenter back.
    TConsolePresenter(TCommandSource& source, std::ostream& out);
    ~TConsolePresenter() override;
    TConsolePresenter(const TConsolePresenter&) = delete;
    TConsolePresenter& operator=(const TConsolePresenter&) = delete;

    // "expect box|input|open-file|folder|menu PATTERN ANSWER..." with the words after "expect".
    // Raises ECommandError for a wrong expectation.
    void Expect(const std::vector<std::string>& words);
    size_t Pending() const { return FQueue.size(); }
    // One line per expectation not met.
    std::string DescribePending() const;
    void ClearPending() { FQueue.clear(); }

    int MessageBox(const MSGBOXPARAMS& params) override;
    bool WinHelp(const THelpRequest& request) override;
    void ShowModal(TCustomForm& form) override;
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
    bool OpenFileDialog(TOpenFileParams& params) override;
    bool BrowseFolder(TBrowseFolderParams& params) override;
    int TrackPopupMenu(const TPopupMenuRequest& request) override;

    // The modal form's commands (set, click, tick, pick, answer, show), for forms shown modally;
    // false when the words are not one of them.
    bool FormCommand(TCustomForm& form, const std::vector<std::string>& words);
    // The form and the forms placed inside its window, as text.
    static std::string RenderWithInsets(const TCustomForm& form);

    // "show picture FILE.png [WINDOW]" with the words after "picture": saves what a person sees
    // now: the window in front (the one waiting for an answer, else the active form), the whole
    // IDE ("ide": every shown window with those waiting in front), or a form by name, class name
    // or caption. Raises ECommandError for a window that is not there.
    void SavePicture(const std::vector<std::string>& words);

private:
    // A window waiting for its answer, kept while it waits so that it can be pictured.
    struct TWaiting {
        TCustomForm* Form = nullptr;
        const MSGBOXPARAMS* Box = nullptr;
        const std::string* Caption = nullptr;
        const std::string* Prompt = nullptr;
        const std::string* Value = nullptr;
        const TOpenFileParams* OpenFile = nullptr;
        const TBrowseFolderParams* Folder = nullptr;
        const TPopupMenuRequest* Menu = nullptr;
    };
    class TWaitingScope;
    void AddWaiting(class TWindowPicture& picture, const TWaiting& w) const;
    std::vector<TWaiting> FWaiting;
    enum TKind { ekBox, ekInput, ekOpenFile, ekFolder, ekMenu };
    struct TExpectation {
        TKind Kind;
        std::string Pattern;
        std::vector<std::string> Answer;
    };
    // The first queued expectation of the kind whose pattern matches one of the texts.
    bool Take(TKind kind, const std::vector<std::string>& texts, TExpectation& out);
    // The answer words for what is shown: the next line of the source ("answer" may lead).
    std::vector<std::string> Ask(const std::string& what, const std::string& prompt);
    TCommandSource& FSource;
    std::ostream& FOut;
    std::vector<TExpectation> FQueue;
    TWinPresenter* FPrevious;
};
