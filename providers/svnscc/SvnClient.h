#pragma once
// A thin C++ layer over libsvn_client: one client session (pools, configuration, authentication,
// notification and cancellation), the calls the provider makes, and Subversion's errors turned
// into ESvnError with the SCC result they stand for. Nothing here knows the SCC entry points.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rtl/SysUtils.h"
#include "sccapi/SccApi.h"

class ESvnError : public Exception {
public:
    ESvnError(SCCRTN code, const std::string& message, int svnCode = 0)
        : Exception(message), FCode(code), FSvnCode(svnCode) {}
    SCCRTN Code() const { return FCode; }
    int SvnCode() const { return FSvnCode; }

private:
    SCCRTN FCode;
    int FSvnCode;
};

// A lock as the server or the working copy knows it.
struct TSvnLock {
    std::string Token;
    std::string Owner;
    std::string Comment;
    std::int64_t Created = 0;  // microseconds since 1970
};

// One entry of a status walk.
struct TSvnStatus {
    std::string Path;  // absolute local path
    bool Versioned = false;
    bool File = true;
    int Node = 0;        // svn_wc_status_kind of the node
    int Text = 0;        // of its text
    int ReposNode = 0;   // what the server has changed (with the server asked)
    bool Conflicted = false;
    bool Remote = false;  // the server was asked: Repos is what it holds
    std::optional<TSvnLock> Local;  // the lock token this working copy holds
    std::optional<TSvnLock> Repos;  // the lock the server holds
};

struct TSvnLogEntry {
    long Revision = 0;
    std::string Author;
    std::string Date;  // as the server wrote it (ISO 8601)
    std::string Message;
};

struct TSvnInfo {
    std::string Url;
    std::string ReposRoot;
    long Revision = -1;
    long LastChanged = -1;
    std::string LastAuthor;
    bool File = true;
    std::optional<TSvnLock> Lock;
};

// What a call reported about one path (from Subversion's notifications).
struct TSvnNotice {
    int Action = 0;  // svn_wc_notify_action_t
    std::string Path;
    bool Directory = false;
    bool Conflict = false;  // content or property conflict, or a tree conflict
    int ErrorCode = 0;      // for failed locks and unlocks
    std::string Error;
    std::optional<TSvnLock> Lock;
};

// Supplies the password for a user name and realm; attempt counts from 0. Answers false when
// there is none to offer (the call then fails as not authorized instead of waiting).
using TSvnPasswordSource = std::function<bool(const std::string& realm, const std::string& user, int attempt,
                                              std::string& password)>;

class TSvnSession {
public:
    // configDir: Subversion's configuration folder for this session (nothing is read from the
    // user's own); credentials are never written there.
    explicit TSvnSession(const std::string& configDir);
    ~TSvnSession();
    TSvnSession(const TSvnSession&) = delete;
    TSvnSession& operator=(const TSvnSession&) = delete;

    void SetUser(const std::string& user);
    void SetPasswordSource(TSvnPasswordSource source) { FPassword = std::move(source); }
    // Asked often during long calls; true cancels.
    void SetCancel(std::function<bool()> cancel) { FCancel = std::move(cancel); }
    void SetLogMessage(const std::string& message) { FLogMessage = message; }
    // Each notice of the running call, as it happens.
    void SetOnNotice(std::function<void(const TSvnNotice&)> onNotice) { FOnNotice = std::move(onNotice); }
    // The notices of the last call.
    const std::vector<TSvnNotice>& Notices() const { return FNotices; }

    // Remote operations: they talk to the server.
    long Checkout(const std::string& url, const std::string& folder);
    void Update(const std::vector<std::string>& paths, long revision = -1);
    void Lock(const std::vector<std::string>& paths, const std::string& comment, bool steal = false);
    void Unlock(const std::vector<std::string>& paths, bool breakLock = false);
    // Answers the new revision, -1 when nothing was committed.
    long Commit(const std::vector<std::string>& paths, bool keepLocks);
    void MakeDirectory(const std::string& url);
    std::vector<TSvnLogEntry> Log(const std::string& path, int limit = 0);
    std::optional<TSvnInfo> RemoteInfo(const std::string& url);
    // Names of the folders right inside a repository folder.
    std::vector<std::string> ListFolders(const std::string& url);
    // Every entry of the working copy under root, asked of the server too when remote.
    std::vector<TSvnStatus> Status(const std::string& root, bool remote, bool all = true);

    // Working-copy operations: no server involved.
    // The entries of these paths alone; a path the working copy does not know is left out.
    std::vector<TSvnStatus> StatusOf(const std::vector<std::string>& paths);
    void Add(const std::string& path);
    void SetProperty(const std::vector<std::string>& paths, const std::string& name, const std::string& value);
    void Delete(const std::vector<std::string>& paths);
    void Move(const std::string& from, const std::string& to);
    void Revert(const std::vector<std::string>& paths);
    std::string BaseText(const std::string& path);
    std::optional<TSvnInfo> LocalInfo(const std::string& path);
    void Cleanup(const std::string& root);

    // The SCC result and a plain message for a Subversion error chain (and frees it).
    static ESvnError Translate(struct svn_error_t* err, const std::string& what);

private:
    struct TImpl;
    void Check(struct svn_error_t* err, const std::string& what);
    std::unique_ptr<TImpl> FImpl;
    std::string FUser;
    TSvnPasswordSource FPassword;
    std::function<bool()> FCancel;
    std::function<void(const TSvnNotice&)> FOnNotice;
    std::string FLogMessage;
    std::vector<TSvnNotice> FNotices;
    friend struct TSvnCallbacks;
};
