#pragma once
// The default SCC provider called from the command line as an add-in calls it, so that its own
// dialogs (project, options, history, add from source control) can be shown, answered and
// pictured before any add-in command reaches them. The provider is the one the registry names
// (HKEY_LOCAL_MACHINE\Software\SourceCodeControlProvider, ProviderRegKey, SCCServerPath).
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "win/Windows.h"

class TProviderCalls {
public:
    TProviderCalls(std::ostream& out, HWND owner);
    ~TProviderCalls();
    TProviderCalls(const TProviderCalls&) = delete;
    TProviderCalls& operator=(const TProviderCalls&) = delete;

    // "scc open PROJECT FOLDER | project | add FILE... | checkout FILE... | checkin FILE... |
    //  history FILE | add-from | options get|checkout|checkin|history | close".
    // Raises ECommandError for wrong words or a failed call.
    void Run(const std::vector<std::string>& words);

private:
    struct TProvider;
    TProvider& Provider();
    void Files(const std::vector<std::string>& words, int command);
    std::ostream& FOut;
    HWND FOwner;
    std::unique_ptr<TProvider> FProvider;
};
