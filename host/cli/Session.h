#pragma once
// The IDE driven by a command language: one IDE with its windows and add-ins, the console
// presenter, and a verb per thing a person does (open, activate, type, save, save-as, add,
// remove, form, select, menu, popup, switch, run, show, check, expect, answer...). After every
// command it prints what happened: the notifications the IDE sent, new messages of the message
// view and the exception reports.
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ConsolePresenter.h"
#include "ProviderCalls.h"
#include "Words.h"
#include "core/Driver.h"
#include "core/IDE.h"
#include "ui/HostWindows.h"
#include "ui/Person.h"

struct TSessionOptions {
    THostIDEKind Kind = ikDelphi;
    bool LoadAddIns = true;
    bool StopOnError = true;
};

class TIdeSession {
public:
    TIdeSession(TCommandSource& source, std::ostream& out, const TSessionOptions& options);
    ~TIdeSession();
    TIdeSession(const TIdeSession&) = delete;
    TIdeSession& operator=(const TIdeSession&) = delete;

    THostIDE& IDE() { return *FIDE; }
    THostWindows& Windows() { return *FWindows; }
    TConsolePresenter& Presenter() { return *FPresenter; }

    // Runs one command; false for "quit". Raises ECommandError, EHostError, EScriptFailure...
    bool Execute(const std::string& line);
    // Runs the source to its end (or "quit"): 0 when everything succeeded, else 1 (a script stops
    // at its first failure unless told to go on; at the prompt failures are only shown).
    int Run();
    // Prints what happened since the last report.
    void Report();
    int ExitCode() const { return FExitCode; }

    // The verbs with their usage lines, for help.
    static std::string HelpText();

private:
    using TVerb = std::function<void(const std::vector<std::string>& args)>;
    struct TVerbInfo {
        const char* Name;
        const char* Usage;
        const char* Summary;
        TVerb Run;
    };
    void DefineVerbs();
    THostModule* ModuleOf(const std::string& file) const;
    THostModule* ModuleOrCurrent(const std::vector<std::string>& args, size_t index) const;
    THostSourceEditor* TopBuffer() const;
    TEditWindow* TopWindow() const;
    THostFormEditor* FormOf(const std::string& file) const;
    void Show(const std::vector<std::string>& args);
    void Check(const std::vector<std::string>& args);
    void Popup(const std::vector<std::string>& args);
    void StatusClick(const std::vector<std::string>& args);
    void Form(const std::vector<std::string>& args);
    std::string StateSummary() const;

    TCommandSource& FSource;
    std::ostream& FOut;
    TSessionOptions FOptions;
    std::unique_ptr<TConsolePresenter> FPresenter;
    std::unique_ptr<THostIDE> FIDE;
    std::unique_ptr<THostWindows> FWindows;
    std::unique_ptr<TIDEDriver> FDriver;
    std::unique_ptr<TProviderCalls> FProviderCalls;
    std::vector<TVerbInfo> FVerbs;
    // Buttons of modeless windows to press while a call runs ("expect press").
    std::vector<std::unique_ptr<TModelessPress>> FPresses;
    size_t FEventsSeen = 0;
    size_t FMessagesSeen = 0;
    size_t FExceptionsSeen = 0;
    std::map<const THostFormEditor*, size_t> FWarningsShown;  // the form warnings printed
    int FExitCode = 0;
    bool FShutDown = false;
};
