#pragma once
// The repository engine: one SQLite file holding projects, files, every version's content
// (compressed, keyed by checksum), check-outs, history and the per-folder record of what each
// working folder holds. Every change runs inside a TRepoTransaction, so it commits whole or not
// at all, and several processes may share one file (write-ahead log, busy time-out).
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "rtl/SysUtils.h"

struct sqlite3;
struct sqlite3_stmt;

// A repository failure. Code is the SCC result the provider answers for it.
class ERepositoryError : public Exception {
public:
    ERepositoryError(int code, const std::string& msg) : Exception(msg), FCode(code) {}
    int Code() const { return FCode; }

private:
    int FCode;
};

enum class TFileKind { Text = 1, Binary = 2 };

struct TRepoProject {
    std::int64_t Id = 0;
    std::string Path;  // "$/Project1"
    std::string Comment;
    std::int64_t Created = 0;  // Unix seconds
};

struct TRepoFile {
    std::int64_t Id = 0;
    std::int64_t ProjectId = 0;
    std::string Name;  // relative to the project's folder, '/' separated
    TFileKind Kind = TFileKind::Text;
    bool LatestOnly = false;
    bool Deleted = false;
    int Version = 0;  // latest version
    std::string Sha;  // checksum of the latest version
    std::int64_t Size = 0;
};

struct TRepoCheckout {
    std::int64_t FileId = 0;
    std::string User;
    std::string Folder;  // the working folder, part of the check-out's identity
    std::int64_t Time = 0;
    std::string Comment;
    bool Exclusive = true;
    int Version = 0;  // the version checked out
};

struct TRepoHistory {
    std::int64_t FileId = 0;
    int Version = 0;
    std::string User;
    std::int64_t Time = 0;
    std::string Action;  // "add", "check in", "check out", "undo check out", "remove", "rename", ...
    std::string Comment;
    std::string Detail;
};

// What a working folder holds of a file: the version last placed there and the stat cache of the
// local copy (so that an unchanged file need not be read again).
struct TWorkState {
    std::int64_t FileId = 0;
    int Version = 0;
    std::string BaseSha;   // checksum of that version
    std::int64_t Size = -1;
    std::int64_t MTimeNs = 0;
    std::int64_t Inode = 0;
    std::string LocalSha;  // checksum of the local copy with that size, time and inode
    std::int64_t RecordedNs = 0;
};

class TRepository {
public:
    // Opens the file; with create, makes it (and its folder) when missing. Missing without
    // create: SCC_E_UNKNOWNPROJECT. Not a repository or damaged: SCC_E_ACCESSFAILURE.
    // The journal: the write-ahead log, unless the file lies on a network file system, where
    // its shared memory does not work between machines and the rollback journal is used.
    enum class TJournal { Auto, WriteAhead, Rollback };
    static std::unique_ptr<TRepository> Open(const std::string& fileName, bool create,
                                             TJournal journal = TJournal::Auto);
    // Whether the rollback journal is in use because the file lies on a network file system.
    bool OnNetworkFileSystem() const { return FNetwork; }
    ~TRepository();
    TRepository(const TRepository&) = delete;
    TRepository& operator=(const TRepository&) = delete;

    const std::string& FileName() const { return FFileName; }
    sqlite3* Db() const { return FDb; }

    // How long a call waits for another process's lock before it fails as busy.
    static constexpr int BusyTimeoutMs = 15000;
    // Changes that wait for nobody (only worth making when the repository is free), for the
    // lifetime of the object.
    class TNoWait {
    public:
        explicit TNoWait(TRepository& repo);
        ~TNoWait();
        TNoWait(const TNoWait&) = delete;
        TNoWait& operator=(const TNoWait&) = delete;

    private:
        TRepository& FRepo;
    };

    // Projects
    std::optional<TRepoProject> FindProject(const std::string& path);
    TRepoProject CreateProject(const std::string& path, const std::string& comment);
    std::vector<TRepoProject> Projects();

    // Files. Names compare without regard to ASCII case.
    // By name unless ordered is false.
    std::vector<TRepoFile> Files(std::int64_t projectId, bool withDeleted, bool ordered = true);
    std::optional<TRepoFile> FindFile(std::int64_t projectId, const std::string& name);  // live only
    std::optional<TRepoFile> FindDeleted(std::int64_t projectId, const std::string& name);
    std::optional<TRepoFile> FileById(std::int64_t fileId);
    // Content ready to be stored: checksummed and compressed before any lock is taken, so that
    // the write transaction only copies bytes.
    struct TBlob {
        std::string Sha;
        std::int64_t Size = 0;
        int Method = 0;  // 0 raw, 1 zlib
        std::string Data;
    };
    static TBlob Pack(const std::string& content);
    // A new file at version 1, or a deleted one revived with a new version.
    // removed: the removed file of that name to revive (none: a new file), when the caller
    // already looked; without it the repository looks.
    TRepoFile AddFile(std::int64_t projectId, const std::string& name, TFileKind kind, bool latestOnly,
                      const TBlob& content, const std::string& user, const std::string& comment,
                      const std::optional<TRepoFile>* removed = nullptr);
    // Stores content as the next version when it differs from the latest; answers the new
    // version, or 0 when the content was unchanged.
    int StoreVersion(const TRepoFile& file, const TBlob& content, const std::string& user, const std::string& comment);
    void MarkDeleted(std::int64_t fileId, const std::string& user, const std::string& comment);
    void RenameFile(std::int64_t fileId, const std::string& newName, const std::string& user);
    // Content of a version (0: latest); checked against its checksum. The version and checksum
    // actually read go to gotVersion and gotSha when given (the latest may move meanwhile).
    std::string Content(std::int64_t fileId, int version = 0, int* gotVersion = nullptr,
                        std::string* gotSha = nullptr);
    std::vector<int> Versions(std::int64_t fileId);
    // Only the versions whose content is kept.
    std::vector<int> StoredVersions(std::int64_t fileId);
    // The newest version of the file with this checksum, or 0.
    int VersionWithSha(std::int64_t fileId, const std::string& sha);

    // Check-outs
    std::vector<TRepoCheckout> Checkouts(std::int64_t projectId);
    std::vector<TRepoCheckout> CheckoutsOf(std::int64_t fileId);
    void AddCheckout(const TRepoCheckout& checkout);
    // Ends one check-out (user and folder given) or every check-out of the file (both empty).
    int RemoveCheckout(std::int64_t fileId, const std::string& user, const std::string& folder);

    // History
    void AddHistory(const TRepoHistory& entry);
    std::vector<TRepoHistory> History(std::int64_t fileId);
    // The history rows of a project written after the row afterId, oldest first, with the
    // file's present name; and the last row's id (0 when there is none).
    struct TChange {
        std::int64_t Id = 0;
        std::int64_t FileId = 0;
        std::string Action;
        std::string Detail;
        std::string Name;
        bool Deleted = false;
    };
    std::vector<TChange> ChangesSince(std::int64_t projectId, std::int64_t afterId);
    std::int64_t LastHistoryId();
    // Whether a committed history row was written through this connection; rows up to upTo are
    // then forgotten by ForgetOwnHistory.
    bool IsOwnHistory(std::int64_t id) const { return FOwnHistory.count(id) > 0; }
    void ForgetOwnHistory(std::int64_t upTo);

    // Working folders
    std::vector<TWorkState> WorkStates(const std::string& folder);
    std::optional<TWorkState> WorkStateOf(const std::string& folder, std::int64_t fileId);
    void SetWorkState(const std::string& folder, const TWorkState& state);
    void DropWorkState(const std::string& folder, std::int64_t fileId);
    // Records that could not be written now (the repository was busy): they are read as if
    // written and go into the next write transaction of this connection.
    void DeferWorkStates(const std::string& folder, const std::vector<TWorkState>& states);
    bool HasDeferred() const { return !FDeferred.empty(); }
    // Writes the deferred records inside the open transaction.
    void WriteDeferred();
    // Fails when the file was deleted, replaced or cut short since it was opened: a commit then
    // would go nowhere, or into a damaged file.
    void CheckFileInPlace();

    // Integrity: the problems found (empty when sound). Checks SQLite's own structure, every
    // stored content against its checksum and the references between the tables.
    std::vector<std::string> Verify();

    // Plain statements for the engine's own use.
    void Exec(const char* sql);
    // A prepared statement kept for the next use of the same text (none while it is in use:
    // then null, and the caller prepares its own); handed back reset.
    sqlite3_stmt* Borrow(const std::string& sql);
    void GiveBack(const std::string& sql, sqlite3_stmt* stmt);
    // Changes whenever anything was committed to the file, by this connection or another, so
    // that readers can keep what they loaded until then.
    std::int64_t ChangeStamp();
    // How often ChangeStamp was read, and the stamp it read last with this connection's own
    // commits since counted in: a caller that saw ChangeStamp read meanwhile need not read it
    // once more (a commit of another process since then is seen at the next read).
    std::uint64_t StampReads() const { return FStampReads; }
    std::int64_t LastChangeStamp() const { return (FSeenOther << 32) + (FCommits & 0xFFFFFFFF); }
    void NoteCommit();
    void NoteRollback() {
        FPendingHistory.clear();
        FDeferredWritten = false;
    }

private:
    TRepository(sqlite3* db, std::string fileName);
    void CreateSchema();
    void StoreBlob(const TBlob& blob);
    sqlite3* FDb;
    std::string FFileName;
    std::int64_t FCommits = 0;
    std::int64_t FSeenOther = 0;
    std::uint64_t FStampReads = 0;
    // History rows of the open transaction, and those committed, that this connection wrote.
    std::vector<std::int64_t> FPendingHistory;
    std::set<std::int64_t> FOwnHistory;
    bool FNetwork = false;
    struct TKept {
        sqlite3_stmt* Stmt = nullptr;
        bool InUse = false;
    };
    std::unordered_map<std::string, TKept> FKept;
    // The file as opened, and the least size it has had: it only grows.
    std::uint64_t FDevice = 0;
    std::uint64_t FInode = 0;
    std::int64_t FMinSize = 0;
    struct TDeferred {
        std::string Folder;
        TWorkState State;
    };
    std::vector<TDeferred> FDeferred;
    bool FDeferredWritten = false;  // by the open transaction
};

// Whether a file system type (statfs's f_type) is one shared over a network.
bool IsNetworkFileSystemType(long type);
bool IsOnNetworkFileSystem(const std::string& path);

// BEGIN IMMEDIATE ... COMMIT; rolled back unless committed.
class TRepoTransaction {
public:
    explicit TRepoTransaction(TRepository& repo);
    ~TRepoTransaction();
    TRepoTransaction(const TRepoTransaction&) = delete;
    TRepoTransaction& operator=(const TRepoTransaction&) = delete;
    void Commit();

private:
    TRepository& FRepo;
    bool FDone = false;
};

// The time now in Unix seconds, and as local "yyyy-mm-dd hh:nn:ss".
std::int64_t RepoNow();
std::string RepoTimeText(std::int64_t unixSeconds);
// "$/A/B" from "A/B", "$/A/B/" or "$\\A\\B"; empty when the name is not a valid project path.
std::string NormalProjectPath(const std::string& name);
