#pragma once
// One provider context of the Subversion provider: what SccInitialize allocates. It holds at most
// one open project (a repository URL, a folder in it, the working copy and the user) and carries
// out the operations for the entry points through the Subversion client library.
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "SvnClient.h"
#include "sccapi/SccApi.h"
#include "sccapi/SccNameLists.h"

constexpr const char* kSvnSccName = "Quillbridge Subversion";
constexpr const char* kSvnSccAuxLabel = "Subversion URL";
constexpr SccLong kSvnSccCommentLen = 1024;
constexpr SccLong kSvnSccVersion = (1 << 16) | 0;
// The setting that may hold the password for the session (never written anywhere).
constexpr const char* kSvnPasswordVariable = "QBR_SVN_PASSWORD";

class TSvnSccContext {
public:
    TSvnSccContext() = default;
    TSvnSccContext(const TSvnSccContext&) = delete;
    TSvnSccContext& operator=(const TSvnSccContext&) = delete;

    SCCRTN OpenProject(char* user, const char* projName, const char* localPath, char* auxPath, const char* comment,
                       SccTextOutProc textOut, SccLong flags);
    SCCRTN CloseProject();
    SCCRTN GetProjPath(char* user, char* projName, char* localPath, char* auxPath, BOOL allowChangePath,
                       BOOL* isNew);
    SCCRTN Get(SccLong n, const char** names, SccLong flags);
    SCCRTN Checkout(SccLong n, const char** names, const char* comment);
    SCCRTN Checkin(SccLong n, const char** names, const char* comment, SccLong flags);
    SCCRTN Uncheckout(SccLong n, const char** names);
    SCCRTN Add(SccLong n, const char** names, const char* comment, const SccLong* fileFlags);
    SCCRTN Remove(SccLong n, const char** names, const char* comment);
    SCCRTN Rename(const char* oldName, const char* newName);
    SCCRTN Diff(const char* name, SccLong flags);
    SCCRTN History(SccLong n, const char** names);
    SCCRTN Properties(const char* name);
    SCCRTN QueryInfo(SccLong n, const char** names, SccLong* status);
    SCCRTN PopulateList(SCCCOMMAND command, SccLong n, const char** names, SccPopListFunc populate, void* callerData,
                        SccLong* status, SccLong flags);
    SCCRTN AddFromScc(SccLong* n, const char*** names);
    SCCRTN SetOption(SccLong option, SccLong value);
    // From what the last status learned; never asks the server.
    SCCRTN GetEvents(char* fileName, SccLong* status, SccLong* remaining);

    void Info(const std::string& text) const { Out(text, SCC_MSG_INFO); }
    void Warn(const std::string& text) const { Out(text, SCC_MSG_WARNING); }
    SCCRTN Error(SCCRTN code, const std::string& text) const {
        Out(text, SCC_MSG_ERROR);
        return code;
    }
    bool IsOpen() const { return FSession != nullptr; }

private:
    void Out(const std::string& text, DWORD kind) const;
    // Relative names of the list inside the working copy; a name outside fails with -24.
    struct TNames {
        std::vector<std::string> Rel;
        SCCRTN Result = SCC_OK;
    };
    TNames Resolve(SccLong n, const char** names, const char* what);
    // An operation on a list: its comment, names, their local statuses and the result so far.
    struct TRequest {
        std::string Comment;
        std::vector<std::string> Rel;
        std::unordered_map<std::string, TSvnStatus> All;
        SCCRTN Result = SCC_OK;
    };
    // The common start: the project open, the arguments sane, the comment not too long, the
    // names resolved and their statuses read. Anything but 0 is the answer at once.
    SCCRTN Prepare(SccLong n, const char** names, const char* comment, const char* what, TRequest& req);
    // The status of a controlled name; else null, with the message given and the result set.
    const TSvnStatus* Controlled(TRequest& req, const std::string& rel);
    std::string Full(const std::string& rel) const { return FFolder + "/" + rel; }
    // The whole working copy's status (with the server's locks when remote), by lower-case
    // relative name; records what it learned for the events.
    // all: every entry; else only those that are not plain (see UnreportedWord).
    std::unordered_map<std::string, TSvnStatus> Statuses(bool remote, bool all = true);
    // exists: whether the file is there (1, 0), or -1 to look.
    SccLong UnreportedWord(const std::unordered_map<std::string, TSvnStatus>& all, const std::string& rel,
                           int exists = -1) const;
    // An operation of this context changed the file: the next walk queues no event for it.
    void Touched(const std::string& key);
    SccLong StatusWord(const TSvnStatus& s) const;
    // The local status of these names alone, by lower-case relative name.
    std::unordered_map<std::string, TSvnStatus> ListStatuses(const std::vector<std::string>& rel);
    void Learn(const std::unordered_map<std::string, TSvnStatus>& all);
    // Files of the list with local changes of their own: refused (-16), never replaced.
    SCCRTN KeepModified(std::vector<std::string>& rel, const std::unordered_map<std::string, TSvnStatus>& all,
                        const char* what);
    // Reports conflicts the last call met (names and that the text was kept); -19 when any.
    SCCRTN ReportConflicts();
    // The answer to a commit the server refused: files others hold are named with the holder.
    SCCRTN RefusedCommit(const ESvnError& e, const std::vector<std::string>& paths, const std::string& outcome);
    std::string Rel(const std::string& abs) const;
    std::string ProjectUrl() const;
    // Runs a call of the session, turning its failure into a message and result.
    template <class F>
    SCCRTN Run(F&& f);
    bool AskPassword(const std::string& realm, const std::string& user, int attempt, std::string& password);

    std::unique_ptr<TSvnSession> FSession;
    std::string FRoot;     // repository URL (the aux path)
    std::string FProject;  // folder inside it
    std::string FFolder;   // working copy
    std::string FUser;
    std::string FPassword;  // for this session only, once the server accepted it
    SccTextOutProc FTextOut = nullptr;
    bool FCancelMode = false;
    std::chrono::steady_clock::time_point FLastCancelAsk{};
    bool FEventQueue = true;
    struct TEvent {
        std::string Name;
        SccLong Status = 0;
    };
    std::unordered_map<std::string, SccLong> FKnown;  // lower-case relative name -> last status word
    std::unordered_map<std::string, std::string> FKnownNames;  // the same keys -> relative name
    std::unordered_set<std::string> FOwnChanges;
    bool FKnownValid = false;
    std::deque<TEvent> FEvents;
    std::unordered_set<std::string> FWarnedLost;  // locks reported as broken or stolen
    TSccNameLists FAddFromSccLists;
};
