#include "Repository.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <unordered_map>

#include "Sha1.h"
#include "sccapi/SccApi.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSchemaVersion = 1;
constexpr const char* kAppTag = "Quillbridge Local Repository";

// One prepared statement with positional binding.
class TStmt {
public:
    TStmt(sqlite3* db, const char* sql) : FDb(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &FStmt, nullptr) != SQLITE_OK) Fail();
    }
    // Through the repository's kept statements: each text is prepared once per connection.
    TStmt(TRepository& repo, const std::string& sql) : FDb(repo.Db()) {
        FStmt = repo.Borrow(sql);
        if (FStmt) {
            FRepo = &repo;
            FSql = sql;
        } else if (sqlite3_prepare_v2(FDb, sql.c_str(), -1, &FStmt, nullptr) != SQLITE_OK) {
            Fail();
        }
    }
    ~TStmt() {
        if (FRepo) {
            sqlite3_reset(FStmt);
            sqlite3_clear_bindings(FStmt);
            FRepo->GiveBack(FSql, FStmt);
        } else {
            sqlite3_finalize(FStmt);
        }
    }
    TStmt(const TStmt&) = delete;
    TStmt& operator=(const TStmt&) = delete;

    TStmt& Bind(int i, std::int64_t v) {
        sqlite3_bind_int64(FStmt, i, v);
        return *this;
    }
    TStmt& Bind(int i, int v) { return Bind(i, std::int64_t(v)); }
    TStmt& Bind(int i, bool v) { return Bind(i, std::int64_t(v ? 1 : 0)); }
    TStmt& Bind(int i, const std::string& v) {
        sqlite3_bind_text(FStmt, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    TStmt& Bind(int i, const char* v) { return Bind(i, std::string(v)); }
    TStmt& BindBlob(int i, const std::string& v) {
        sqlite3_bind_blob(FStmt, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    bool Step() {
        int rc = sqlite3_step(FStmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Fail();
    }
    void Run() {
        while (Step()) {
        }
    }
    void Reset() {
        sqlite3_reset(FStmt);
        sqlite3_clear_bindings(FStmt);
    }
    std::int64_t Int(int col) const { return sqlite3_column_int64(FStmt, col); }
    bool IsNull(int col) const { return sqlite3_column_type(FStmt, col) == SQLITE_NULL; }
    std::string Text(int col) const {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, col));
        return p ? std::string(p, std::size_t(sqlite3_column_bytes(FStmt, col))) : std::string();
    }
    std::string Blob(int col) const {
        auto p = static_cast<const char*>(sqlite3_column_blob(FStmt, col));
        return p ? std::string(p, std::size_t(sqlite3_column_bytes(FStmt, col))) : std::string();
    }

private:
    [[noreturn]] void Fail() {
        int rc = sqlite3_errcode(FDb);
        std::string msg = sqlite3_errmsg(FDb);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            throw ERepositoryError(SCC_E_ACCESSFAILURE, "The repository is busy: " + msg);
        if (rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB)
            throw ERepositoryError(SCC_E_ACCESSFAILURE, "The repository file is damaged: " + msg);
        throw ERepositoryError(SCC_E_ACCESSFAILURE, "Repository error: " + msg);
    }
    sqlite3* FDb;
    sqlite3_stmt* FStmt = nullptr;
    TRepository* FRepo = nullptr;
    std::string FSql;
};

// Stored content: method 0 raw, 1 zlib.
std::string Compress(const std::string& content, int& method) {
    if (content.size() < 64) {
        method = 0;
        return content;
    }
    uLongf len = compressBound(uLong(content.size()));
    std::string out(len, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(content.data()),
                  uLong(content.size()), Z_BEST_SPEED) != Z_OK ||
        len >= content.size()) {
        method = 0;
        return content;
    }
    out.resize(len);
    method = 1;
    return out;
}

bool Decompress(const std::string& data, int method, std::int64_t size, std::string& out) {
    if (method == 0) {
        out = data;
        return std::int64_t(out.size()) == size;
    }
    if (method != 1 || size < 0) return false;
    out.assign(std::size_t(size), '\0');
    uLongf len = uLongf(size);
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(data.data()),
                   uLong(data.size())) != Z_OK)
        return false;
    return std::int64_t(len) == size;
}

TRepoFile ReadFileRow(const TStmt& s) {
    // id, project_id, name, kind, latest_only, deleted, version, sha, size
    TRepoFile f;
    f.Id = s.Int(0);
    f.ProjectId = s.Int(1);
    f.Name = s.Text(2);
    f.Kind = s.Int(3) == 2 ? TFileKind::Binary : TFileKind::Text;
    f.LatestOnly = s.Int(4) != 0;
    f.Deleted = s.Int(5) != 0;
    f.Version = int(s.Int(6));
    f.Sha = s.Text(7);
    f.Size = s.Int(8);
    return f;
}

constexpr const char* kFileColumns =
    "SELECT f.id, f.project_id, f.name, f.kind, f.latest_only, f.deleted, f.latest, f.latest_sha, f.latest_size "
    "FROM files f ";

TRepoCheckout ReadCheckoutRow(const TStmt& s) {
    TRepoCheckout c;
    c.FileId = s.Int(0);
    c.User = s.Text(1);
    c.Folder = s.Text(2);
    c.Time = s.Int(3);
    c.Comment = s.Text(4);
    c.Exclusive = s.Int(5) != 0;
    c.Version = int(s.Int(6));
    return c;
}

}  // namespace

std::int64_t RepoNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string RepoTimeText(std::int64_t unixSeconds) {
    std::time_t t = std::time_t(unixSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::string NormalProjectPath(const std::string& in) {
    std::string s = in;
    std::replace(s.begin(), s.end(), '\\', '/');
    if (s.rfind("$/", 0) == 0)
        s = s.substr(2);
    else if (s == "$")
        s.clear();
    while (!s.empty() && s.back() == '/') s.pop_back();
    while (!s.empty() && s.front() == '/') s.erase(s.begin());
    if (s.empty()) return "";
    std::string out = "$";
    std::size_t pos = 0;
    while (pos <= s.size()) {
        std::size_t next = s.find('/', pos);
        if (next == std::string::npos) next = s.size();
        std::string part = s.substr(pos, next - pos);
        if (part.empty() || part == "." || part == "..") return "";
        for (unsigned char c : part)
            if (c < 0x20 || c == 0x7F || std::strchr("*?\"<>|:", c)) return "";
        out += "/" + part;
        pos = next + 1;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

TRepository::TRepository(sqlite3* db, std::string fileName) : FDb(db), FFileName(std::move(fileName)) {}

TRepository::~TRepository() {
    for (auto& [sql, kept] : FKept) sqlite3_finalize(kept.Stmt);
    sqlite3_close_v2(FDb);
}

sqlite3_stmt* TRepository::Borrow(const std::string& sql) {
    TKept& kept = FKept[sql];
    if (kept.InUse) return nullptr;
    if (!kept.Stmt && sqlite3_prepare_v3(FDb, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &kept.Stmt, nullptr) !=
                          SQLITE_OK) {
        sqlite3_finalize(kept.Stmt);
        FKept.erase(sql);
        return nullptr;  // the caller prepares it and reports the error
    }
    kept.InUse = true;
    return kept.Stmt;
}

void TRepository::GiveBack(const std::string& sql, sqlite3_stmt*) { FKept[sql].InUse = false; }

bool IsNetworkFileSystemType(long type) {
    switch (static_cast<unsigned long>(type) & 0xFFFFFFFFul) {
        case 0x6969:      // NFS
        case 0x517B:      // SMB
        case 0xFF534D42:  // CIFS
        case 0xFE534D42:  // SMB2
        case 0x564C:      // NCP
        case 0x5346414F:  // AFS
        case 0x6B414653:  // kAFS
        case 0x01021997:  // 9P
        case 0x00C36400:  // Ceph
        case 0x0BD00BD0:  // Lustre
        case 0x47504653:  // GPFS
        case 0x73757245:  // Coda
        case 0x65735546:  // FUSE (sshfs and the like)
            return true;
        default: return false;
    }
}

bool IsOnNetworkFileSystem(const std::string& path) {
    // The file may not exist yet: its nearest existing folder tells.
    fs::path p(path);
    struct statfs sf {};
    while (!p.empty()) {
        if (::statfs(p.c_str(), &sf) == 0) return IsNetworkFileSystemType(long(sf.f_type));
        if (p == p.parent_path()) break;
        p = p.parent_path();
    }
    return false;
}

std::unique_ptr<TRepository> TRepository::Open(const std::string& fileName, bool create, TJournal journal) {
    if (fileName.empty()) throw ERepositoryError(SCC_E_INVALIDFILEPATH, "No repository file was given");
    std::error_code ec;
    bool exists = fs::exists(fileName, ec);
    if (!exists && !create)
        throw ERepositoryError(SCC_E_UNKNOWNPROJECT, "The repository \"" + fileName + "\" does not exist");
    if (exists && fs::is_directory(fileName, ec))
        throw ERepositoryError(SCC_E_INVALIDFILEPATH, "\"" + fileName + "\" is a folder, not a repository file");
    if (!exists) {
        fs::path parent = fs::path(fileName).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
    }
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (exists ? 0 : SQLITE_OPEN_CREATE);
    if (sqlite3_open_v2(fileName.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        throw ERepositoryError(SCC_E_ACCESSFAILURE, "Cannot open the repository \"" + fileName + "\": " + msg);
    }
    std::unique_ptr<TRepository> repo(new TRepository(db, fileName));
    sqlite3_busy_timeout(db, TRepository::BusyTimeoutMs);
    sqlite3_extended_result_codes(db, 0);
    const std::string notOurs = "\"" + fileName + "\" is not a Quillbridge repository";
    try {
        repo->Exec("PRAGMA foreign_keys = ON");
        // A damaged or foreign file shows in these reads, before anything is written to it: even
        // the journal mode is only switched once the file is known to be ours (or empty).
        bool hasMeta = false;
        {
            TStmt s(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'meta'");
            hasMeta = s.Step() && s.Int(0) > 0;
        }
        if (!hasMeta) {
            TStmt s(db, "SELECT count(*) FROM sqlite_master");
            bool empty = s.Step() && s.Int(0) == 0;
            if (!empty) throw ERepositoryError(SCC_E_ACCESSFAILURE, notOurs);
            // An empty file (a truncated repository, say) becomes one only when asked to create.
            if (!create)
                throw ERepositoryError(SCC_E_ACCESSFAILURE,
                                       "\"" + fileName + "\" is empty, not a Quillbridge repository");
            repo->CreateSchema();
        } else {
            // Another program's file may have a table of that name too: it is ours only with our
            // tag in it, and until that is known every failure to read it means "not ours".
            std::string app;
            int version = 0;
            try {
                TStmt a(db, "SELECT value FROM meta WHERE key = 'application'");
                app = a.Step() ? a.Text(0) : std::string();
                TStmt s(db, "SELECT value FROM meta WHERE key = 'schema'");
                version = s.Step() ? int(s.Int(0)) : 0;
            } catch (const ERepositoryError& e) {
                if (e.Message().rfind("The repository is busy", 0) == 0) throw;
                throw ERepositoryError(SCC_E_ACCESSFAILURE, notOurs);
            }
            if (app != kAppTag) throw ERepositoryError(SCC_E_ACCESSFAILURE, notOurs);
            if (version != kSchemaVersion)
                throw ERepositoryError(SCC_E_ACCESSFAILURE, "\"" + fileName +
                                                                "\" has an unsupported repository format (" +
                                                                std::to_string(version) + ")");
        }
        if (journal == TJournal::Auto)
            journal = IsOnNetworkFileSystem(fileName) ? TJournal::Rollback : TJournal::WriteAhead;
        repo->FNetwork = journal == TJournal::Rollback;
        {
            TStmt s(db, repo->FNetwork ? "PRAGMA journal_mode = DELETE" : "PRAGMA journal_mode = WAL");
            s.Step();
        }
        repo->Exec(repo->FNetwork ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
        struct stat sb {};
        if (::stat(fileName.c_str(), &sb) == 0) {
            repo->FDevice = std::uint64_t(sb.st_dev);
            repo->FInode = std::uint64_t(sb.st_ino);
            repo->FMinSize = std::int64_t(sb.st_size);
        }
    } catch (const ERepositoryError& e) {
        std::string msg = e.Message();
        if (msg.rfind("The repository file is damaged", 0) == 0 || msg.find("not a database") != std::string::npos)
            throw ERepositoryError(SCC_E_ACCESSFAILURE, "The repository file \"" + fileName + "\" is damaged");
        throw;
    }
    return repo;
}

void TRepository::CheckFileInPlace() {
    if (FInode == 0) return;  // still being opened
    struct stat sb {};
    if (::stat(FFileName.c_str(), &sb) != 0 || std::uint64_t(sb.st_dev) != FDevice ||
        std::uint64_t(sb.st_ino) != FInode)
        throw ERepositoryError(SCC_E_ACCESSFAILURE, "The repository file \"" + FFileName +
                                                        "\" was deleted or replaced while the project was open; "
                                                        "nothing was stored. Open the project again.");
    // Only checkpoints change the file's size, and they only grow it.
    if (std::int64_t(sb.st_size) < FMinSize)
        throw ERepositoryError(SCC_E_ACCESSFAILURE, "The repository file \"" + FFileName +
                                                        "\" was cut short while the project was open; nothing "
                                                        "was stored. Restore it from a backup.");
    FMinSize = std::int64_t(sb.st_size);
}

void TRepository::DeferWorkStates(const std::string& folder, const std::vector<TWorkState>& states) {
    for (auto& w : states) FDeferred.push_back({folder, w});
}

void TRepository::WriteDeferred() {
    for (auto& d : FDeferred) {
        TStmt s(*this,
                "INSERT OR REPLACE INTO workstate(folder, file_id, version, base_sha, size, mtime_ns, inode, "
                "local_sha, recorded_ns) SELECT ?,?,?,?,?,?,?,?,? WHERE EXISTS (SELECT 1 FROM files WHERE id = ? "
                "AND deleted = 0)");
        const TWorkState& w = d.State;
        s.Bind(1, d.Folder).Bind(2, w.FileId).Bind(3, w.Version).Bind(4, w.BaseSha).Bind(5, w.Size);
        s.Bind(6, w.MTimeNs).Bind(7, w.Inode).Bind(8, w.LocalSha).Bind(9, w.RecordedNs).Bind(10, w.FileId).Run();
    }
    FDeferredWritten = !FDeferred.empty();
}

TRepository::TNoWait::TNoWait(TRepository& repo) : FRepo(repo) { sqlite3_busy_timeout(FRepo.FDb, 0); }
TRepository::TNoWait::~TNoWait() { sqlite3_busy_timeout(FRepo.FDb, BusyTimeoutMs); }

void TRepository::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(FDb, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        int rc = sqlite3_errcode(FDb);
        if (rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB)
            throw ERepositoryError(SCC_E_ACCESSFAILURE, "The repository file is damaged: " + msg);
        if (rc == SQLITE_BUSY)
            throw ERepositoryError(SCC_E_ACCESSFAILURE, "The repository is busy: " + msg);
        throw ERepositoryError(SCC_E_ACCESSFAILURE, "Repository error: " + msg);
    }
}

void TRepository::CreateSchema() {
    TRepoTransaction t(*this);
    // Another process may have made the schema while this one waited for the lock.
    {
        TStmt s(*this, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'meta'");
        if (s.Step() && s.Int(0) > 0) return;
    }
    Exec(R"sql(
CREATE TABLE meta (key TEXT PRIMARY KEY, value);
CREATE TABLE projects (
  id INTEGER PRIMARY KEY,
  path TEXT NOT NULL UNIQUE COLLATE NOCASE,
  comment TEXT NOT NULL DEFAULT '',
  created INTEGER NOT NULL);
CREATE TABLE files (
  id INTEGER PRIMARY KEY,
  project_id INTEGER NOT NULL REFERENCES projects(id),
  name TEXT NOT NULL COLLATE NOCASE,
  kind INTEGER NOT NULL,
  latest_only INTEGER NOT NULL DEFAULT 0,
  deleted INTEGER NOT NULL DEFAULT 0,
  latest INTEGER NOT NULL,
  latest_sha TEXT NOT NULL,
  latest_size INTEGER NOT NULL);
CREATE UNIQUE INDEX files_live ON files(project_id, name) WHERE deleted = 0;
CREATE INDEX files_name ON files(project_id, name);
-- Reading a whole project is one sequential pass over this index.
CREATE INDEX files_project ON files(project_id, id, name, kind, latest_only, deleted, latest, latest_sha,
                                    latest_size);
CREATE TABLE blobs (
  sha TEXT PRIMARY KEY,
  size INTEGER NOT NULL,
  method INTEGER NOT NULL,
  data BLOB NOT NULL);
CREATE TABLE versions (
  file_id INTEGER NOT NULL REFERENCES files(id),
  version INTEGER NOT NULL,
  sha TEXT NOT NULL,
  size INTEGER NOT NULL,
  stored INTEGER NOT NULL DEFAULT 1,
  user TEXT NOT NULL,
  time INTEGER NOT NULL,
  comment TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (file_id, version));
CREATE TABLE checkouts (
  file_id INTEGER NOT NULL REFERENCES files(id),
  user TEXT NOT NULL COLLATE NOCASE,
  folder TEXT NOT NULL,
  time INTEGER NOT NULL,
  comment TEXT NOT NULL DEFAULT '',
  exclusive INTEGER NOT NULL DEFAULT 1,
  version INTEGER NOT NULL,
  PRIMARY KEY (file_id, user, folder));
CREATE TABLE history (
  id INTEGER PRIMARY KEY,
  file_id INTEGER NOT NULL REFERENCES files(id),
  version INTEGER NOT NULL,
  user TEXT NOT NULL,
  time INTEGER NOT NULL,
  action TEXT NOT NULL,
  comment TEXT NOT NULL DEFAULT '',
  detail TEXT NOT NULL DEFAULT '');
CREATE INDEX history_file ON history(file_id);
CREATE TABLE workstate (
  folder TEXT NOT NULL,
  file_id INTEGER NOT NULL REFERENCES files(id),
  version INTEGER NOT NULL,
  base_sha TEXT NOT NULL,
  size INTEGER NOT NULL,
  mtime_ns INTEGER NOT NULL,
  inode INTEGER NOT NULL,
  local_sha TEXT NOT NULL,
  recorded_ns INTEGER NOT NULL,
  PRIMARY KEY (folder, file_id)) WITHOUT ROWID;
)sql");
    TStmt s(*this, "INSERT INTO meta(key, value) VALUES ('schema', ?), ('application', ?), ('created', ?)");
    s.Bind(1, kSchemaVersion).Bind(2, kAppTag).Bind(3, RepoNow()).Run();
    t.Commit();
}

std::int64_t TRepository::ChangeStamp() {
    // data_version moves with other connections' commits only; our own are counted here.
    TStmt s(*this, "PRAGMA data_version");
    FSeenOther = s.Step() ? s.Int(0) : 0;
    ++FStampReads;
    return LastChangeStamp();
}

// --- projects ---------------------------------------------------------------------------------

std::optional<TRepoProject> TRepository::FindProject(const std::string& path) {
    TStmt s(*this, "SELECT id, path, comment, created FROM projects WHERE path = ?");
    s.Bind(1, path);
    if (!s.Step()) return std::nullopt;
    return TRepoProject{s.Int(0), s.Text(1), s.Text(2), s.Int(3)};
}

TRepoProject TRepository::CreateProject(const std::string& path, const std::string& comment) {
    TStmt s(*this, "INSERT INTO projects(path, comment, created) VALUES (?, ?, ?)");
    std::int64_t now = RepoNow();
    s.Bind(1, path).Bind(2, comment).Bind(3, now).Run();
    return TRepoProject{sqlite3_last_insert_rowid(FDb), path, comment, now};
}

std::vector<TRepoProject> TRepository::Projects() {
    std::vector<TRepoProject> out;
    TStmt s(*this, "SELECT id, path, comment, created FROM projects ORDER BY path");
    while (s.Step()) out.push_back({s.Int(0), s.Text(1), s.Text(2), s.Int(3)});
    return out;
}

// --- files ------------------------------------------------------------------------------------

std::vector<TRepoFile> TRepository::Files(std::int64_t projectId, bool withDeleted, bool ordered) {
    std::string sql = std::string(kFileColumns) + "WHERE f.project_id = ?" +
                      (withDeleted ? "" : " AND f.deleted = 0") + (ordered ? " ORDER BY f.name, f.id" : "");
    TStmt s(*this, sql.c_str());
    s.Bind(1, projectId);
    std::vector<TRepoFile> out;
    {
        TStmt n(*this, "SELECT count(*) FROM files WHERE project_id = ?");
        n.Bind(1, projectId);
        if (n.Step()) out.reserve(std::size_t(n.Int(0)));
    }
    while (s.Step()) out.push_back(ReadFileRow(s));
    return out;
}

std::optional<TRepoFile> TRepository::FindFile(std::int64_t projectId, const std::string& name) {
    std::string sql = std::string(kFileColumns) + "WHERE f.project_id = ? AND f.name = ? AND f.deleted = 0";
    TStmt s(*this, sql.c_str());
    s.Bind(1, projectId).Bind(2, name);
    if (!s.Step()) return std::nullopt;
    return ReadFileRow(s);
}

std::optional<TRepoFile> TRepository::FindDeleted(std::int64_t projectId, const std::string& name) {
    // By name first: ordered by id alone, the planner would walk the whole project backwards.
    std::string sql = std::string(kFileColumns) +
                      "INDEXED BY files_name WHERE f.project_id = ? AND f.name = ? AND f.deleted = 1 ORDER BY f.id DESC";
    TStmt s(*this, sql.c_str());
    s.Bind(1, projectId).Bind(2, name);
    if (!s.Step()) return std::nullopt;
    return ReadFileRow(s);
}

std::optional<TRepoFile> TRepository::FileById(std::int64_t fileId) {
    std::string sql = std::string(kFileColumns) + "WHERE f.id = ?";
    TStmt s(*this, sql.c_str());
    s.Bind(1, fileId);
    if (!s.Step()) return std::nullopt;
    return ReadFileRow(s);
}

TRepository::TBlob TRepository::Pack(const std::string& content) {
    TBlob b;
    b.Sha = Sha1Hex(content);
    b.Size = std::int64_t(content.size());
    b.Data = Compress(content, b.Method);
    return b;
}

void TRepository::StoreBlob(const TBlob& blob) {
    TStmt find(*this, "SELECT 1 FROM blobs WHERE sha = ?");
    find.Bind(1, blob.Sha);
    if (find.Step()) return;
    TStmt s(*this, "INSERT INTO blobs(sha, size, method, data) VALUES (?, ?, ?, ?)");
    s.Bind(1, blob.Sha).Bind(2, blob.Size).Bind(3, blob.Method).BindBlob(4, blob.Data).Run();
}

TRepoFile TRepository::AddFile(std::int64_t projectId, const std::string& name, TFileKind kind, bool latestOnly,
                               const TBlob& content, const std::string& user, const std::string& comment,
                               const std::optional<TRepoFile>* removed) {
    const std::string& sha = content.Sha;
    if (auto old = removed ? *removed : FindDeleted(projectId, name)) {
        TStmt s(*this, "UPDATE files SET deleted = 0, kind = ?, latest_only = ? WHERE id = ?");
        s.Bind(1, int(kind)).Bind(2, latestOnly).Bind(3, old->Id).Run();
        old->Deleted = false;
        old->Kind = kind;
        old->LatestOnly = latestOnly;
        int version = old->Version + 1;
        StoreBlob(content);
        TStmt v(*this, "INSERT INTO versions(file_id, version, sha, size, user, time, comment) VALUES (?,?,?,?,?,?,?)");
        v.Bind(1, old->Id).Bind(2, version).Bind(3, sha).Bind(4, content.Size).Bind(5, user);
        v.Bind(6, RepoNow()).Bind(7, comment).Run();
        TStmt u(*this, "UPDATE files SET latest = ?, latest_sha = ?, latest_size = ? WHERE id = ?");
        u.Bind(1, version).Bind(2, sha).Bind(3, content.Size).Bind(4, old->Id).Run();
        AddHistory({old->Id, version, user, RepoNow(), "add", comment, "added again"});
        return *FileById(old->Id);
    }
    TStmt s(*this,
            "INSERT INTO files(project_id, name, kind, latest_only, latest, latest_sha, latest_size) "
            "VALUES (?, ?, ?, ?, 1, ?, ?)");
    s.Bind(1, projectId).Bind(2, name).Bind(3, int(kind)).Bind(4, latestOnly).Bind(5, sha);
    s.Bind(6, content.Size).Run();
    std::int64_t id = sqlite3_last_insert_rowid(FDb);
    StoreBlob(content);
    TStmt v(*this, "INSERT INTO versions(file_id, version, sha, size, user, time, comment) VALUES (?,1,?,?,?,?,?)");
    v.Bind(1, id).Bind(2, sha).Bind(3, content.Size).Bind(4, user).Bind(5, RepoNow());
    v.Bind(6, comment).Run();
    AddHistory({id, 1, user, RepoNow(), "add", comment, ""});
    TRepoFile f;
    f.Id = id;
    f.ProjectId = projectId;
    f.Name = name;
    f.Kind = kind;
    f.LatestOnly = latestOnly;
    f.Version = 1;
    f.Sha = sha;
    f.Size = content.Size;
    return f;
}

int TRepository::StoreVersion(const TRepoFile& file, const TBlob& content, const std::string& user,
                              const std::string& comment) {
    const std::string& sha = content.Sha;
    if (sha == file.Sha && content.Size == file.Size) return 0;
    int version = file.Version + 1;
    StoreBlob(content);
    std::int64_t now = RepoNow();
    TStmt v(*this, "INSERT INTO versions(file_id, version, sha, size, user, time, comment) VALUES (?,?,?,?,?,?,?)");
    v.Bind(1, file.Id).Bind(2, version).Bind(3, sha).Bind(4, content.Size).Bind(5, user);
    v.Bind(6, now).Bind(7, comment).Run();
    TStmt u(*this, "UPDATE files SET latest = ?, latest_sha = ?, latest_size = ? WHERE id = ?");
    u.Bind(1, version).Bind(2, sha).Bind(3, content.Size).Bind(4, file.Id).Run();
    if (file.LatestOnly) {
        // Only the newest content is kept; the older versions stay in the history without it.
        TStmt o(*this, "UPDATE versions SET stored = 0 WHERE file_id = ? AND version < ?");
        o.Bind(1, file.Id).Bind(2, version).Run();
        TStmt d(*this,
                "DELETE FROM blobs WHERE sha = ? AND NOT EXISTS "
                "(SELECT 1 FROM versions WHERE sha = blobs.sha AND stored = 1)");
        d.Bind(1, file.Sha).Run();
    }
    AddHistory({file.Id, version, user, now, "check in", comment, ""});
    return version;
}

void TRepository::MarkDeleted(std::int64_t fileId, const std::string& user, const std::string& comment) {
    auto f = FileById(fileId);
    TStmt s(*this, "UPDATE files SET deleted = 1 WHERE id = ?");
    s.Bind(1, fileId).Run();
    RemoveCheckout(fileId, "", "");
    TStmt w(*this, "DELETE FROM workstate WHERE file_id = ?");
    w.Bind(1, fileId).Run();
    AddHistory({fileId, f ? f->Version : 0, user, RepoNow(), "remove", comment, ""});
}

void TRepository::RenameFile(std::int64_t fileId, const std::string& newName, const std::string& user) {
    auto f = FileById(fileId);
    if (!f) throw ERepositoryError(SCC_E_FILENOTCONTROLLED, "The file is not in the repository");
    TStmt s(*this, "UPDATE files SET name = ? WHERE id = ?");
    s.Bind(1, newName).Bind(2, fileId).Run();
    bool move = fs::path(f->Name).parent_path() != fs::path(newName).parent_path();
    AddHistory({fileId, f->Version, user, RepoNow(), move ? "move" : "rename", "", f->Name + " -> " + newName});
}

std::string TRepository::Content(std::int64_t fileId, int version, int* gotVersion, std::string* gotSha) {
    TStmt s(*this,
            "SELECT v.version, v.sha, v.stored, b.size, b.method, b.data FROM versions v "
            "LEFT JOIN blobs b ON b.sha = v.sha "
            "WHERE v.file_id = ?1 AND v.version = CASE WHEN ?2 = 0 THEN "
            "(SELECT latest FROM files WHERE id = ?1) ELSE ?2 END");
    s.Bind(1, fileId).Bind(2, version);
    if (!s.Step()) throw ERepositoryError(SCC_E_NOSPECIFIEDVERSION, "The version does not exist");
    if (s.Int(2) == 0 || s.IsNull(3))
        throw ERepositoryError(SCC_E_NOSPECIFIEDVERSION,
                               "Version " + std::to_string(s.Int(0)) + " is not stored (only the latest is kept)");
    std::string out;
    if (!Decompress(s.Blob(5), int(s.Int(4)), s.Int(3), out) || Sha1Hex(out) != s.Text(1))
        throw ERepositoryError(SCC_E_ACCESSFAILURE,
                               "The stored content of version " + std::to_string(s.Int(0)) + " is damaged");
    if (gotVersion) *gotVersion = int(s.Int(0));
    if (gotSha) *gotSha = s.Text(1);
    return out;
}

std::vector<int> TRepository::Versions(std::int64_t fileId) {
    TStmt s(*this, "SELECT version FROM versions WHERE file_id = ? ORDER BY version");
    s.Bind(1, fileId);
    std::vector<int> out;
    while (s.Step()) out.push_back(int(s.Int(0)));
    return out;
}

std::vector<int> TRepository::StoredVersions(std::int64_t fileId) {
    TStmt s(*this, "SELECT version FROM versions WHERE file_id = ? AND stored = 1 ORDER BY version");
    s.Bind(1, fileId);
    std::vector<int> out;
    while (s.Step()) out.push_back(int(s.Int(0)));
    return out;
}

int TRepository::VersionWithSha(std::int64_t fileId, const std::string& sha) {
    TStmt s(*this, "SELECT max(version) FROM versions WHERE file_id = ? AND sha = ?");
    s.Bind(1, fileId).Bind(2, sha);
    return s.Step() && !s.IsNull(0) ? int(s.Int(0)) : 0;
}

// --- check-outs -------------------------------------------------------------------------------

std::vector<TRepoCheckout> TRepository::Checkouts(std::int64_t projectId) {
    TStmt s(*this,
            "SELECT c.file_id, c.user, c.folder, c.time, c.comment, c.exclusive, c.version FROM checkouts c "
            "JOIN files f ON f.id = c.file_id WHERE f.project_id = ? ORDER BY c.file_id, c.time");
    s.Bind(1, projectId);
    std::vector<TRepoCheckout> out;
    while (s.Step()) out.push_back(ReadCheckoutRow(s));
    return out;
}

std::vector<TRepoCheckout> TRepository::CheckoutsOf(std::int64_t fileId) {
    TStmt s(*this,
            "SELECT file_id, user, folder, time, comment, exclusive, version FROM checkouts WHERE file_id = ? "
            "ORDER BY time");
    s.Bind(1, fileId);
    std::vector<TRepoCheckout> out;
    while (s.Step()) out.push_back(ReadCheckoutRow(s));
    return out;
}

void TRepository::AddCheckout(const TRepoCheckout& c) {
    TStmt s(*this,
            "INSERT INTO checkouts(file_id, user, folder, time, comment, exclusive, version) VALUES (?,?,?,?,?,?,?)");
    s.Bind(1, c.FileId).Bind(2, c.User).Bind(3, c.Folder).Bind(4, c.Time).Bind(5, c.Comment);
    s.Bind(6, c.Exclusive).Bind(7, c.Version).Run();
}

int TRepository::RemoveCheckout(std::int64_t fileId, const std::string& user, const std::string& folder) {
    if (user.empty() && folder.empty()) {
        TStmt s(*this, "DELETE FROM checkouts WHERE file_id = ?");
        s.Bind(1, fileId).Run();
    } else {
        TStmt s(*this, "DELETE FROM checkouts WHERE file_id = ? AND user = ? AND folder = ?");
        s.Bind(1, fileId).Bind(2, user).Bind(3, folder).Run();
    }
    return sqlite3_changes(FDb);
}

// --- history ----------------------------------------------------------------------------------

void TRepository::AddHistory(const TRepoHistory& h) {
    TStmt s(*this, "INSERT INTO history(file_id, version, user, time, action, comment, detail) VALUES (?,?,?,?,?,?,?)");
    s.Bind(1, h.FileId).Bind(2, h.Version).Bind(3, h.User).Bind(4, h.Time).Bind(5, h.Action);
    s.Bind(6, h.Comment).Bind(7, h.Detail).Run();
    // A rolled-back row's id may later be given to another writer's row, so it only counts once
    // committed.
    std::int64_t id = sqlite3_last_insert_rowid(FDb);
    if (sqlite3_get_autocommit(FDb))
        FOwnHistory.insert(id);
    else
        FPendingHistory.push_back(id);
}

std::vector<TRepository::TChange> TRepository::ChangesSince(std::int64_t projectId, std::int64_t afterId) {
    TStmt s(*this,
            "SELECT h.id, h.file_id, h.action, h.detail, f.name, f.deleted FROM history h "
            "JOIN files f ON f.id = h.file_id WHERE h.id > ? AND f.project_id = ? ORDER BY h.id");
    s.Bind(1, afterId).Bind(2, projectId);
    std::vector<TChange> out;
    while (s.Step()) out.push_back({s.Int(0), s.Int(1), s.Text(2), s.Text(3), s.Text(4), s.Int(5) != 0});
    return out;
}

std::int64_t TRepository::LastHistoryId() {
    TStmt s(*this, "SELECT coalesce(max(id), 0) FROM history");
    return s.Step() ? s.Int(0) : 0;
}

void TRepository::ForgetOwnHistory(std::int64_t upTo) {
    FOwnHistory.erase(FOwnHistory.begin(), FOwnHistory.upper_bound(upTo));
}

void TRepository::NoteCommit() {
    ++FCommits;
    if (FDeferredWritten) FDeferred.clear();
    FDeferredWritten = false;
    FOwnHistory.insert(FPendingHistory.begin(), FPendingHistory.end());
    FPendingHistory.clear();
}

std::vector<TRepoHistory> TRepository::History(std::int64_t fileId) {
    TStmt s(*this,
            "SELECT file_id, version, user, time, action, comment, detail FROM history WHERE file_id = ? "
            "ORDER BY id");
    s.Bind(1, fileId);
    std::vector<TRepoHistory> out;
    while (s.Step())
        out.push_back({s.Int(0), int(s.Int(1)), s.Text(2), s.Int(3), s.Text(4), s.Text(5), s.Text(6)});
    return out;
}

// --- working folders --------------------------------------------------------------------------

namespace {
TWorkState ReadWorkRow(const TStmt& s) {
    TWorkState w;
    w.FileId = s.Int(0);
    w.Version = int(s.Int(1));
    w.BaseSha = s.Text(2);
    w.Size = s.Int(3);
    w.MTimeNs = s.Int(4);
    w.Inode = s.Int(5);
    w.LocalSha = s.Text(6);
    w.RecordedNs = s.Int(7);
    return w;
}
}  // namespace

std::vector<TWorkState> TRepository::WorkStates(const std::string& folder) {
    TStmt s(*this,
            "SELECT file_id, version, base_sha, size, mtime_ns, inode, local_sha, recorded_ns FROM workstate "
            "WHERE folder = ?");
    s.Bind(1, folder);
    std::vector<TWorkState> out;
    while (s.Step()) out.push_back(ReadWorkRow(s));
    if (!FDeferred.empty()) {
        std::unordered_map<std::int64_t, std::size_t> at;
        for (std::size_t i = 0; i < out.size(); ++i) at[out[i].FileId] = i;
        for (auto& d : FDeferred) {
            if (d.Folder != folder) continue;
            auto it = at.find(d.State.FileId);
            if (it != at.end())
                out[it->second] = d.State;
            else {
                at[d.State.FileId] = out.size();
                out.push_back(d.State);
            }
        }
    }
    return out;
}

std::optional<TWorkState> TRepository::WorkStateOf(const std::string& folder, std::int64_t fileId) {
    TStmt s(*this,
            "SELECT file_id, version, base_sha, size, mtime_ns, inode, local_sha, recorded_ns FROM workstate "
            "WHERE folder = ? AND file_id = ?");
    for (auto it = FDeferred.rbegin(); it != FDeferred.rend(); ++it)
        if (it->Folder == folder && it->State.FileId == fileId) return it->State;
    s.Bind(1, folder).Bind(2, fileId);
    if (!s.Step()) return std::nullopt;
    return ReadWorkRow(s);
}

void TRepository::SetWorkState(const std::string& folder, const TWorkState& w) {
    TStmt s(*this,
            "INSERT OR REPLACE INTO workstate(folder, file_id, version, base_sha, size, mtime_ns, inode, local_sha, "
            "recorded_ns) VALUES (?,?,?,?,?,?,?,?,?)");
    s.Bind(1, folder).Bind(2, w.FileId).Bind(3, w.Version).Bind(4, w.BaseSha).Bind(5, w.Size);
    s.Bind(6, w.MTimeNs).Bind(7, w.Inode).Bind(8, w.LocalSha).Bind(9, w.RecordedNs).Run();
}

void TRepository::DropWorkState(const std::string& folder, std::int64_t fileId) {
    TStmt s(*this, "DELETE FROM workstate WHERE folder = ? AND file_id = ?");
    s.Bind(1, folder).Bind(2, fileId).Run();
}

// --- integrity --------------------------------------------------------------------------------

std::vector<std::string> TRepository::Verify() {
    std::vector<std::string> problems;
    {
        TStmt s(*this, "PRAGMA integrity_check");
        while (s.Step()) {
            std::string line = s.Text(0);
            if (line != "ok") problems.push_back("database: " + line);
        }
    }
    {
        TStmt s(*this, "PRAGMA foreign_key_check");
        while (s.Step()) problems.push_back("table " + s.Text(0) + ": row " + std::to_string(s.Int(1)) +
                                            " refers to a missing " + s.Text(2));
    }
    {
        TStmt s(*this, "SELECT sha, size, method, data FROM blobs");
        while (s.Step()) {
            std::string out;
            if (!Decompress(s.Blob(3), int(s.Int(2)), s.Int(1), out))
                problems.push_back("content " + s.Text(0) + " cannot be read");
            else if (Sha1Hex(out) != s.Text(0))
                problems.push_back("content " + s.Text(0) + " does not match its checksum");
        }
    }
    {
        TStmt s(*this,
                "SELECT p.path, f.name, v.version FROM versions v JOIN files f ON f.id = v.file_id "
                "JOIN projects p ON p.id = f.project_id "
                "WHERE v.stored = 1 AND NOT EXISTS (SELECT 1 FROM blobs b WHERE b.sha = v.sha)");
        while (s.Step())
            problems.push_back(s.Text(0) + "/" + s.Text(1) + " version " + std::to_string(s.Int(2)) +
                               ": content missing");
    }
    {
        TStmt s(*this,
                "SELECT p.path, f.name, f.latest FROM files f JOIN projects p ON p.id = f.project_id "
                "WHERE NOT EXISTS (SELECT 1 FROM versions v WHERE v.file_id = f.id AND v.version = f.latest "
                "AND v.sha = f.latest_sha AND v.size = f.latest_size)");
        while (s.Step())
            problems.push_back(s.Text(0) + "/" + s.Text(1) + ": latest version " + std::to_string(s.Int(2)) +
                               " missing or not matching its record");
    }
    {
        TStmt s(*this,
                "SELECT p.path, f.name FROM checkouts c JOIN files f ON f.id = c.file_id "
                "JOIN projects p ON p.id = f.project_id WHERE f.deleted = 1");
        while (s.Step()) problems.push_back(s.Text(0) + "/" + s.Text(1) + ": a removed file is checked out");
    }
    return problems;
}

// ---------------------------------------------------------------------------------------------

TRepoTransaction::TRepoTransaction(TRepository& repo) : FRepo(repo) {
    FRepo.Exec("BEGIN IMMEDIATE");
    // Records that met a busy repository earlier go first, so this transaction's own win.
    try {
        FRepo.WriteDeferred();
    } catch (...) {
        sqlite3_exec(FRepo.Db(), "ROLLBACK", nullptr, nullptr, nullptr);
        FRepo.NoteRollback();
        throw;
    }
}

TRepoTransaction::~TRepoTransaction() {
    if (!FDone) {
        sqlite3_exec(FRepo.Db(), "ROLLBACK", nullptr, nullptr, nullptr);
        FRepo.NoteRollback();
    }
}

void TRepoTransaction::Commit() {
    FRepo.CheckFileInPlace();
    FRepo.Exec("COMMIT");
    FDone = true;
    FRepo.NoteCommit();
}
