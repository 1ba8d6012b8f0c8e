#include "win/Registry.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "rtl/Unicode.h"
#include "win/Prefix.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Names


char32_t FoldCodePoint(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c < 0x80) return c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;            // Latin-1
    if (c == 0x178) return 0xFF;                                       // Y with diaeresis
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
        c != 0x17F) {                                                    // Latin Extended-A pairs
        const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddPairs) return (c % 2 == 1) ? c + 1 : c;
        return (c % 2 == 0) ? c + 1 : c;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;         // Greek
    if (c == 0x3C2) return 0x3C3;                                       // final sigma
    if (c >= 0x410 && c <= 0x42F) return c + 32;                        // Cyrillic
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

// The key under which names compare: letter case folded (ASCII, Latin, Greek, Cyrillic), other
// bytes as they are. Malformed UTF-8 passes through byte by byte.
std::string FoldName(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
            ++i;
            continue;
        }
        int len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        if (len == 0 || i + len > s.size()) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        char32_t c = b & (0x3F >> (len - 1));
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cb = static_cast<unsigned char>(s[i + k]);
            if ((cb & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        AppendUtf8(out, FoldCodePoint(c));
        i += len;
    }
    return out;
}

std::vector<std::string> SplitPath(const char* path) {
    std::vector<std::string> parts;
    if (!path) return parts;
    std::string part;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\') {
            if (!part.empty()) parts.push_back(std::move(part));
            part.clear();
        } else {
            part += *p;
        }
    }
    if (!part.empty()) parts.push_back(std::move(part));
    return parts;
}

constexpr std::size_t MaxKeyNameLength = 255;
constexpr std::size_t MaxValueNameLength = 16383;

// ---------------------------------------------------------------------------------------------
// Hives

constexpr std::int64_t RootKeyId = 1;

class TStatement {
public:
    explicit TStatement(sqlite3_stmt* s) : FStmt(s) {}
    ~TStatement() {
        if (FStmt) {
            sqlite3_reset(FStmt);
            sqlite3_clear_bindings(FStmt);
        }
    }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    explicit operator bool() const { return FStmt != nullptr; }
    TStatement& Bind(int i, std::int64_t v) {
        sqlite3_bind_int64(FStmt, i, v);
        return *this;
    }
    TStatement& Bind(int i, const std::string& v) {
        sqlite3_bind_text(FStmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    TStatement& BindBlob(int i, const void* data, int size) {
        // A zero-length value is still a value: bind an empty blob, not NULL.
        if (size == 0)
            sqlite3_bind_zeroblob(FStmt, i, 0);
        else
            sqlite3_bind_blob(FStmt, i, data, size, SQLITE_TRANSIENT);
        return *this;
    }
    int Step() { return sqlite3_step(FStmt); }
    std::int64_t Int(int col) { return sqlite3_column_int64(FStmt, col); }
    std::string Text(int col) {
        const auto* p = sqlite3_column_text(FStmt, col);
        return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(FStmt, col)) : std::string();
    }
    std::string Blob(int col) {
        const void* p = sqlite3_column_blob(FStmt, col);
        const int n = sqlite3_column_bytes(FStmt, col);
        return p ? std::string(static_cast<const char*>(p), n) : std::string();
    }

private:
    sqlite3_stmt* FStmt;
};

class THive {
public:
    THive(std::string dir, std::string name)
        : FDbPath(dir + "/" + name + ".db"), FMarkerPath(dir + "/" + name + ".readonly") {}
    ~THive() { Close(); }
    THive(const THive&) = delete;
    THive& operator=(const THive&) = delete;

    const std::string& DbPath() const { return FDbPath; }

    // Read-only by the marker (checked on every call, so it may appear at any time) or by the
    // file system.
    bool ReadOnly() {
        struct stat st;
        if (::stat(FMarkerPath.c_str(), &st) == 0) return true;
        Open();
        return FFileReadOnly;
    }

    // Null when the hive has no database and cannot get one (a read-only root never written).
    sqlite3* Db() {
        Open();
        return FDb;
    }

    TStatement Prepare(const char* sql) {
        sqlite3* db = Db();
        if (!db) return TStatement(nullptr);
        auto it = FStatements.find(sql);
        if (it != FStatements.end()) return TStatement(it->second);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) return TStatement(nullptr);
        FStatements.emplace(sql, stmt);
        return TStatement(stmt);
    }

    bool Exec(const char* sql) {
        sqlite3* db = Db();
        return db && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // Runs body in one write transaction. The write lock is taken first (BEGIN IMMEDIATE), so two
    // processes never both hold a read snapshot that one of them would have to upgrade.
    template <class F>
    LONG Write(F&& body) {
        if (ReadOnly()) return ERROR_ACCESS_DENIED;
        sqlite3* db = Db();
        if (!db) return ERROR_REGISTRY_IO_FAILED;
        if (!Begin(db)) return ERROR_REGISTRY_IO_FAILED;
        const LONG result = body();
        if (result != ERROR_SUCCESS) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return result;
        }
        // Bounded like Begin: a hive held busy by a stuck process must fail the write, not hang it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(BusyTimeoutMs);
        int rc;
        while ((rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr)) == SQLITE_BUSY &&
               std::chrono::steady_clock::now() <= deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (rc != SQLITE_OK) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return ERROR_REGISTRY_IO_FAILED;
        }
        return ERROR_SUCCESS;
    }

private:
    static constexpr int BusyTimeoutMs = 30000;

    static bool Begin(sqlite3* db) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(BusyTimeoutMs);
        for (;;) {
            const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) return true;
            if (rc != SQLITE_BUSY || std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    void Open() {
        // A child after fork must not touch the parent's connection (its locks and its WAL
        // index belong to the parent): leave it unclosed and open a new one.
        if (FDb && FPid != ::getpid()) {
            FDb = nullptr;
            FStatements.clear();
        }
        if (FDb) return;
        FPid = ::getpid();

        const std::string dir = FDbPath.substr(0, FDbPath.rfind('/'));
        ForceDirectories(dir);
        const bool exists = ::access(FDbPath.c_str(), F_OK) == 0;
        FFileReadOnly = exists ? ::access(FDbPath.c_str(), W_OK) != 0 : ::access(dir.c_str(), W_OK) != 0;
        if (FFileReadOnly && !exists) return;  // an empty root that nobody may fill

        const int flags = (FFileReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                          SQLITE_OPEN_FULLMUTEX;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(FDbPath.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return;
        }
        sqlite3_busy_timeout(db, BusyTimeoutMs);
        if (!FFileReadOnly && !InitSchema(db)) {
            sqlite3_close(db);
            return;
        }
        FDb = db;
    }

    static bool InitSchema(sqlite3* db) {
        // Switching to WAL needs a moment alone with the file; another process may be doing the
        // same right now.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(BusyTimeoutMs);
        for (;;) {
            sqlite3_stmt* stmt = nullptr;
            int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
            if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
            sqlite3_finalize(stmt);
            if (rc == SQLITE_ROW || rc == SQLITE_DONE) break;
            if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) return false;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        if (!Begin(db)) return false;
        const char* schema =
            // AUTOINCREMENT: a key id is never given again, so a handle to a deleted key cannot
            // reach a key created later.
            "CREATE TABLE IF NOT EXISTS keys("
            "  id INTEGER PRIMARY KEY AUTOINCREMENT, parent INTEGER NOT NULL, name TEXT NOT NULL, fold TEXT NOT NULL,"
            "  UNIQUE(parent, fold));"
            "CREATE TABLE IF NOT EXISTS vals("
            "  id INTEGER PRIMARY KEY, key INTEGER NOT NULL, name TEXT NOT NULL, fold TEXT NOT NULL,"
            "  type INTEGER NOT NULL, data BLOB NOT NULL, UNIQUE(key, fold));"
            "INSERT OR IGNORE INTO keys(id, parent, name, fold) VALUES(1, 0, '', '');";
        if (sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    void Close() {
        if (!FDb || FPid != ::getpid()) return;
        for (auto& [sql, stmt] : FStatements) sqlite3_finalize(stmt);
        FStatements.clear();
        sqlite3_close(FDb);
        FDb = nullptr;
    }

    std::string FDbPath;
    std::string FMarkerPath;
    sqlite3* FDb = nullptr;
    bool FFileReadOnly = false;
    pid_t FPid = 0;
    std::unordered_map<const char*, sqlite3_stmt*> FStatements;
};

// ---------------------------------------------------------------------------------------------
// Handles

struct TOpenKey {
    std::shared_ptr<THive> Hive;
    std::int64_t Id = RootKeyId;
    REGSAM Access = KEY_ALL_ACCESS;
};

struct TRoot {
    HKEY Handle;
    const char* Name;
    const char* Short;
    const char* File;
};

const TRoot Roots[] = {
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "HKCU", "HKCU"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "HKLM", "HKLM"},
};

struct TState {
    std::mutex Lock;
    std::map<std::uintptr_t, TOpenKey> Handles;
    std::uintptr_t NextHandle = 0x1000;
    // The hive of each root for the prefix last seen; a handle keeps its own hive alive.
    std::map<std::string, std::shared_ptr<THive>> Hives;
};

TState& State() {
    // Never destroyed: accessors in static objects may still close keys during exit.
    static TState* state = new TState;
    return *state;
}

const TRoot* FindRoot(HKEY key) {
    for (const TRoot& r : Roots)
        if (r.Handle == key) return &r;
    return nullptr;
}

std::shared_ptr<THive> HiveOf(const TRoot& root) {
    TState& st = State();
    const std::string dir = EnvironmentPrefix() + "/registry";
    auto& slot = st.Hives[root.Name];
    if (!slot || slot->DbPath() != dir + "/" + root.File + ".db") slot = std::make_shared<THive>(dir, root.File);
    return slot;
}

// The caller holds the lock.
bool Resolve(HKEY key, TOpenKey& out) {
    if (const TRoot* root = FindRoot(key)) {
        out.Hive = HiveOf(*root);
        out.Id = RootKeyId;
        out.Access = KEY_ALL_ACCESS;
        return true;
    }
    auto& handles = State().Handles;
    auto it = handles.find(reinterpret_cast<std::uintptr_t>(key));
    if (it == handles.end()) return false;
    out = it->second;
    return true;
}

// The open key behind a handle, provided it was opened with one of the rights the call needs.
LONG ResolveFor(HKEY key, REGSAM access, TOpenKey& out) {
    if (!Resolve(key, out)) return ERROR_INVALID_HANDLE;
    return (out.Access & access) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

HKEY NewHandle(const TOpenKey& key) {
    TState& st = State();
    const std::uintptr_t value = st.NextHandle;
    st.NextHandle += 4;
    // Stay clear of the values of the predefined roots.
    if (st.NextHandle >= 0x80000000u && st.NextHandle < 0x80000100u) st.NextHandle = 0x80000100u;
    st.Handles.emplace(value, key);
    return reinterpret_cast<HKEY>(value);
}

REGSAM MapGeneric(REGSAM desired, bool readOnly) {
    REGSAM access = desired & ~(GENERIC_ALL | GENERIC_READ | GENERIC_WRITE | MAXIMUM_ALLOWED |
                                KEY_WOW64_32KEY | KEY_WOW64_64KEY);
    if (desired & GENERIC_READ) access |= KEY_READ;
    if (desired & GENERIC_WRITE) access |= KEY_WRITE;
    if (desired & GENERIC_ALL) access |= KEY_ALL_ACCESS;
    if (desired & MAXIMUM_ALLOWED) access |= readOnly ? KEY_READ : KEY_ALL_ACCESS;
    return access;
}

constexpr REGSAM WriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;

bool KeyAlive(THive& hive, std::int64_t id) {
    if (id == RootKeyId) return true;
    TStatement s = hive.Prepare("SELECT 1 FROM keys WHERE id=?");
    return s && s.Bind(1, id).Step() == SQLITE_ROW;
}

// Error for a key whose lookup found nothing: gone, or simply without the thing asked for.
LONG Missing(THive& hive, std::int64_t id, LONG otherwise) {
    return KeyAlive(hive, id) ? otherwise : ERROR_KEY_DELETED;
}

std::int64_t FindChild(THive& hive, std::int64_t parent, const std::string& name) {
    TStatement s = hive.Prepare("SELECT id FROM keys WHERE parent=? AND fold=?");
    if (!s) return 0;
    s.Bind(1, parent).Bind(2, FoldName(name));
    return s.Step() == SQLITE_ROW ? s.Int(0) : 0;
}

// The id of the key at parts below start; 0 when some part does not exist. *depth receives the
// number of parts that exist.
std::int64_t Walk(THive& hive, std::int64_t start, const std::vector<std::string>& parts, std::size_t* depth) {
    std::int64_t id = start;
    std::size_t i = 0;
    for (; i < parts.size(); ++i) {
        const std::int64_t child = FindChild(hive, id, parts[i]);
        if (!child) break;
        id = child;
    }
    if (depth) *depth = i;
    return i == parts.size() ? id : 0;
}

bool ValidParts(const std::vector<std::string>& parts) {
    for (const auto& p : parts)
        if (p.size() > MaxKeyNameLength) return false;
    return true;
}

std::string ValueName(const char* name) { return name ? std::string(name) : std::string(); }

// Copies a name into a caller's buffer with the Win32 size convention.
LONG PutName(const std::string& value, char* buffer, DWORD* size) {
    if (!size) return ERROR_INVALID_PARAMETER;
    if (!buffer || value.size() + 1 > *size) {
        *size = static_cast<DWORD>(value.size());
        return ERROR_MORE_DATA;
    }
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    *size = static_cast<DWORD>(value.size());
    return ERROR_SUCCESS;
}

LONG PutData(const std::string& value, BYTE* data, DWORD* size) {
    if (!data) {
        if (size) *size = static_cast<DWORD>(value.size());
        return ERROR_SUCCESS;
    }
    if (!size) return ERROR_INVALID_PARAMETER;
    if (value.size() > *size) {
        *size = static_cast<DWORD>(value.size());
        return ERROR_MORE_DATA;
    }
    if (!value.empty()) std::memcpy(data, value.data(), value.size());
    *size = static_cast<DWORD>(value.size());
    return ERROR_SUCCESS;
}

LONG DeleteContents(THive& hive, std::int64_t id) {
    std::vector<std::int64_t> children;
    {
        TStatement s = hive.Prepare("SELECT id FROM keys WHERE parent=?");
        if (!s) return ERROR_REGISTRY_IO_FAILED;
        s.Bind(1, id);
        while (s.Step() == SQLITE_ROW) children.push_back(s.Int(0));
    }
    for (std::int64_t child : children) {
        if (LONG rc = DeleteContents(hive, child); rc != ERROR_SUCCESS) return rc;
        TStatement d = hive.Prepare("DELETE FROM keys WHERE id=?");
        if (!d || d.Bind(1, child).Step() != SQLITE_DONE) return ERROR_REGISTRY_IO_FAILED;
    }
    TStatement v = hive.Prepare("DELETE FROM vals WHERE key=?");
    if (!v || v.Bind(1, id).Step() != SQLITE_DONE) return ERROR_REGISTRY_IO_FAILED;
    return ERROR_SUCCESS;
}

LONG OpenOrCreate(HKEY key, const char* subKey, REGSAM desired, bool create, HKEY* result, DWORD* disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    const std::vector<std::string> parts = SplitPath(subKey);
    if (!ValidParts(parts)) return ERROR_INVALID_PARAMETER;

    std::lock_guard<std::mutex> guard(State().Lock);
    TOpenKey parent;
    if (!Resolve(key, parent)) return ERROR_INVALID_HANDLE;
    THive& hive = *parent.Hive;
    const bool readOnly = hive.ReadOnly();
    const REGSAM access = MapGeneric(desired, readOnly);
    if ((access & WriteRights) && readOnly) return ERROR_ACCESS_DENIED;

    std::size_t depth = 0;
    std::int64_t id = Walk(hive, parent.Id, parts, &depth);
    if (!id && !KeyAlive(hive, parent.Id)) return ERROR_KEY_DELETED;
    if (id) {
        if (disposition) *disposition = REG_OPENED_EXISTING_KEY;
    } else {
        if (!create) return ERROR_FILE_NOT_FOUND;
        if (readOnly || !(parent.Access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
        bool created = false;
        const LONG rc = hive.Write([&]() -> LONG {
            // Walk again inside the transaction: another process may have created part of it.
            if (!KeyAlive(hive, parent.Id)) return ERROR_KEY_DELETED;
            std::int64_t cur = parent.Id;
            for (const std::string& part : parts) {
                std::int64_t child = FindChild(hive, cur, part);
                if (!child) {
                    TStatement ins = hive.Prepare("INSERT INTO keys(parent, name, fold) VALUES(?, ?, ?)");
                    if (!ins || ins.Bind(1, cur).Bind(2, part).Bind(3, FoldName(part)).Step() != SQLITE_DONE)
                        return ERROR_REGISTRY_IO_FAILED;
                    child = sqlite3_last_insert_rowid(hive.Db());
                    created = true;
                }
                cur = child;
            }
            id = cur;
            return ERROR_SUCCESS;
        });
        if (rc != ERROR_SUCCESS) return rc;
        if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    *result = NewHandle(TOpenKey{parent.Hive, id, access});
    return ERROR_SUCCESS;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Functions

LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD /*options*/, REGSAM desired, HKEY* result) {
    return OpenOrCreate(key, subKey, desired, false, result, nullptr);
}

LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD /*reserved*/, const char* /*className*/, DWORD /*options*/,
                    REGSAM desired, const void* /*security*/, HKEY* result, DWORD* disposition) {
    return OpenOrCreate(key, subKey, desired, true, result, disposition);
}

LONG RegCloseKey(HKEY key) {
    if (FindRoot(key)) return ERROR_SUCCESS;
    std::lock_guard<std::mutex> guard(State().Lock);
    return State().Handles.erase(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

namespace {

LONG DeleteKeyImpl(HKEY key, const char* subKey, bool tree) {
    const std::vector<std::string> parts = SplitPath(subKey);
    if (parts.empty() && !tree) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(State().Lock);
    TOpenKey parent;
    // A key opened for reading only deletes nothing below it.
    if (LONG rc = ResolveFor(key, KEY_SET_VALUE | KEY_CREATE_SUB_KEY | DELETE, parent); rc != ERROR_SUCCESS) return rc;
    THive& hive = *parent.Hive;
    return hive.Write([&]() -> LONG {
        if (!KeyAlive(hive, parent.Id)) return ERROR_KEY_DELETED;
        const std::int64_t id = Walk(hive, parent.Id, parts, nullptr);
        if (!id) return ERROR_FILE_NOT_FOUND;
        if (tree) {
            if (LONG rc = DeleteContents(hive, id); rc != ERROR_SUCCESS) return rc;
            if (parts.empty()) return ERROR_SUCCESS;
        } else {
            TStatement s = hive.Prepare("SELECT 1 FROM keys WHERE parent=? LIMIT 1");
            if (!s) return ERROR_REGISTRY_IO_FAILED;
            if (s.Bind(1, id).Step() == SQLITE_ROW) return ERROR_ACCESS_DENIED;
            TStatement v = hive.Prepare("DELETE FROM vals WHERE key=?");
            if (!v || v.Bind(1, id).Step() != SQLITE_DONE) return ERROR_REGISTRY_IO_FAILED;
        }
        TStatement d = hive.Prepare("DELETE FROM keys WHERE id=?");
        if (!d || d.Bind(1, id).Step() != SQLITE_DONE) return ERROR_REGISTRY_IO_FAILED;
        return ERROR_SUCCESS;
    });
}

}  // namespace

LONG RegDeleteKey(HKEY key, const char* subKey) { return DeleteKeyImpl(key, subKey, false); }

LONG RegDeleteTree(HKEY key, const char* subKey) { return DeleteKeyImpl(key, subKey, true); }

LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* /*reserved*/, DWORD* type, BYTE* data, DWORD* dataSize) {
    std::lock_guard<std::mutex> guard(State().Lock);
    TOpenKey k;
    if (LONG rc = ResolveFor(key, KEY_QUERY_VALUE, k); rc != ERROR_SUCCESS) return rc;
    THive& hive = *k.Hive;
    TStatement s = hive.Prepare("SELECT type, data FROM vals WHERE key=? AND fold=?");
    if (!s) return hive.Db() ? ERROR_REGISTRY_IO_FAILED : ERROR_FILE_NOT_FOUND;
    s.Bind(1, k.Id).Bind(2, FoldName(ValueName(valueName)));
    if (s.Step() != SQLITE_ROW) return Missing(hive, k.Id, ERROR_FILE_NOT_FOUND);
    if (type) *type = static_cast<DWORD>(s.Int(0));
    return PutData(s.Blob(1), data, dataSize);
}

LONG RegSetValueEx(HKEY key, const char* valueName, DWORD /*reserved*/, DWORD type, const BYTE* data, DWORD dataSize) {
    if (!data && dataSize) return ERROR_INVALID_PARAMETER;
    const std::string name = ValueName(valueName);
    if (name.size() > MaxValueNameLength) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(State().Lock);
    TOpenKey k;
    if (LONG rc = ResolveFor(key, KEY_SET_VALUE, k); rc != ERROR_SUCCESS) return rc;
    THive& hive = *k.Hive;
    return hive.Write([&]() -> LONG {
        if (!KeyAlive(hive, k.Id)) return ERROR_KEY_DELETED;
        // An existing value keeps its name's case and its place in the enumeration.
        TStatement s = hive.Prepare(
            "INSERT INTO vals(key, name, fold, type, data) VALUES(?, ?, ?, ?, ?) "
            "ON CONFLICT(key, fold) DO UPDATE SET type=excluded.type, data=excluded.data");
        if (!s) return ERROR_REGISTRY_IO_FAILED;
        s.Bind(1, k.Id).Bind(2, name).Bind(3, FoldName(name)).Bind(4, type).BindBlob(5, data, static_cast<int>(dataSize));
        return s.Step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_REGISTRY_IO_FAILED;
    });
}

LONG RegDeleteValue(HKEY key, const char* valueName) {
    std::lock_guard<std::mutex> guard(State().Lock);
    TOpenKey k;
    if (LONG rc = ResolveFor(key, KEY_SET_VALUE, k); rc != ERROR_SUCCESS) return rc;
    THive& hive = *k.Hive;
    return hive.Write([&]() -> LONG {
        TStatement s = hive.Prepare("DELETE FROM vals WHERE key=? AND fold=?");
        if (!s) return ERROR_REGISTRY_IO_FAILED;
        s.Bind(1, k.Id).Bind(2, FoldName(ValueName(valueName)));
        if (s.Step() != SQLITE_DONE) return ERROR_REGISTRY_IO_FAILED;
        if (sqlite3_changes(hive.Db()) == 0) return Missing(hive, k.Id, ERROR_FILE_NOT_FOUND);
        return ERROR_SUCCESS;
    });
}

namespace {

// Steps an enumeration's query (key id, then offset) to the index-th row; ERROR_NO_MORE_ITEMS past the end.
LONG StepToRow(THive& hive, TStatement& s, std::int64_t id, DWORD index) {
    if (!s) return hive.Db() ? ERROR_REGISTRY_IO_FAILED : ERROR_NO_MORE_ITEMS;
    s.Bind(1, id).Bind(2, static_cast<std::int64_t>(index));
    if (s.Step() != SQLITE_ROW) return Missing(hive, id, ERROR_NO_MORE_ITEMS);
    return ERROR_SUCCESS;
}

}  // namespace

LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* /*reserved*/, char* className,
                  DWORD* classSize, void* /*lastWriteTime*/) {
    std::lock_guard<std::mutex> guard(State().Lock);
    TOpenKey k;
    if (LONG rc = ResolveFor(key, KEY_ENUMERATE_SUB_KEYS, k); rc != ERROR_SUCCESS) return rc;
    THive& hive = *k.Hive;
    TStatement s = hive.Prepare("SELECT name FROM keys WHERE parent=? ORDER BY id LIMIT 1 OFFSET ?");
    if (LONG rc = StepToRow(hive, s, k.Id, index); rc != ERROR_SUCCESS) return rc;
    if (className && classSize && *classSize) *className = '\0';
    if (classSize) *classSize = 0;
    return PutName(s.Text(0), name, nameSize);
}

LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* /*reserved*/, DWORD* type, BYTE* data,
                  DWORD* dataSize) {
    std::lock_guard<std::mutex> guard(State().Lock);
    TOpenKey k;
    if (LONG rc = ResolveFor(key, KEY_QUERY_VALUE, k); rc != ERROR_SUCCESS) return rc;
    THive& hive = *k.Hive;
    TStatement s = hive.Prepare("SELECT name, type, data FROM vals WHERE key=? ORDER BY id LIMIT 1 OFFSET ?");
    if (LONG rc = StepToRow(hive, s, k.Id, index); rc != ERROR_SUCCESS) return rc;
    if (LONG rc = PutName(s.Text(0), name, nameSize); rc != ERROR_SUCCESS) return rc;
    if (type) *type = static_cast<DWORD>(s.Int(1));
    return PutData(s.Blob(2), data, dataSize);
}

LONG RegQueryInfoKey(HKEY key, char* className, DWORD* classSize, DWORD* /*reserved*/, DWORD* subKeys,
                     DWORD* maxSubKeyLen, DWORD* maxClassLen, DWORD* values, DWORD* maxValueNameLen,
                     DWORD* maxValueLen, DWORD* securityDescriptorSize, void* /*lastWriteTime*/) {
    std::lock_guard<std::mutex> guard(State().Lock);
    TOpenKey k;
    if (LONG rc = ResolveFor(key, KEY_QUERY_VALUE, k); rc != ERROR_SUCCESS) return rc;
    THive& hive = *k.Hive;
    std::int64_t nKeys = 0, maxKey = 0, nVals = 0, maxName = 0, maxData = 0;
    if (hive.Db()) {
        if (!KeyAlive(hive, k.Id)) return ERROR_KEY_DELETED;
        TStatement a = hive.Prepare("SELECT count(*), coalesce(max(length(CAST(name AS BLOB))), 0) FROM keys WHERE parent=?");
        TStatement b = hive.Prepare(
            "SELECT count(*), coalesce(max(length(CAST(name AS BLOB))), 0), coalesce(max(length(data)), 0) "
            "FROM vals WHERE key=?");
        if (!a || !b || a.Bind(1, k.Id).Step() != SQLITE_ROW || b.Bind(1, k.Id).Step() != SQLITE_ROW)
            return ERROR_REGISTRY_IO_FAILED;
        nKeys = a.Int(0);
        maxKey = a.Int(1);
        nVals = b.Int(0);
        maxName = b.Int(1);
        maxData = b.Int(2);
    }
    if (className && classSize && *classSize) *className = '\0';
    if (classSize) *classSize = 0;
    if (subKeys) *subKeys = static_cast<DWORD>(nKeys);
    if (maxSubKeyLen) *maxSubKeyLen = static_cast<DWORD>(maxKey);
    if (maxClassLen) *maxClassLen = 0;
    if (values) *values = static_cast<DWORD>(nVals);
    if (maxValueNameLen) *maxValueNameLen = static_cast<DWORD>(maxName);
    if (maxValueLen) *maxValueLen = static_cast<DWORD>(maxData);
    if (securityDescriptorSize) *securityDescriptorSize = 0;
    return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY key) {
    std::lock_guard<std::mutex> guard(State().Lock);
    TOpenKey k;
    return Resolve(key, k) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

HKEY RegRootFromName(const std::string& name) {
    for (const TRoot& r : Roots)
        if (SameText(name, r.Name) || SameText(name, r.Short)) return r.Handle;
    return nullptr;
}

std::string RegRootName(HKEY root) {
    const TRoot* r = FindRoot(root);
    return r ? r->Name : "";
}

// ---------------------------------------------------------------------------------------------
// TRegistry

namespace {

bool IsRelative(const std::string& key) { return key.empty() || key[0] != '\\'; }

std::string JoinPath(const std::string& base, const std::string& sub) {
    std::string out;
    for (const std::string& part : SplitPath(base.c_str())) out += (out.empty() ? "" : "\\") + part;
    for (const std::string& part : SplitPath(sub.c_str())) out += (out.empty() ? "" : "\\") + part;
    return out;
}

}  // namespace

TRegistry::TRegistry() : TRegistry(KEY_ALL_ACCESS) {}

TRegistry::TRegistry(REGSAM access) : FRootKey(HKEY_CURRENT_USER), FAccess(access) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY value) {
    if (value == FRootKey) return;
    FRootKey = value;
    CloseKey();
}

HKEY TRegistry::BaseKey(bool relative) const { return (FCurrentKey && relative) ? FCurrentKey : FRootKey; }

void TRegistry::ChangeKey(HKEY key, const std::string& path) {
    CloseKey();
    FCurrentKey = key;
    FCurrentPath = path;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    const bool relative = IsRelative(key);
    const std::string sub = relative ? key : key.substr(1);
    HKEY opened = nullptr;
    LONG rc;
    if (!canCreate || SplitPath(sub.c_str()).empty())
        rc = RegOpenKeyEx(BaseKey(relative), sub.c_str(), 0, FAccess, &opened);
    else
        rc = RegCreateKeyEx(BaseKey(relative), sub.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, FAccess, nullptr,
                            &opened, nullptr);
    if (rc != ERROR_SUCCESS) return false;
    ChangeKey(opened, (FCurrentKey && relative) ? JoinPath(FCurrentPath, sub) : JoinPath("", sub));
    return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
    const bool relative = IsRelative(key);
    const std::string sub = relative ? key : key.substr(1);
    HKEY opened = nullptr;
    if (RegOpenKeyEx(BaseKey(relative), sub.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    FAccess = KEY_READ;
    ChangeKey(opened, (FCurrentKey && relative) ? JoinPath(FCurrentPath, sub) : JoinPath("", sub));
    return true;
}

bool TRegistry::CreateKey(const std::string& key) {
    const bool relative = IsRelative(key);
    const std::string sub = relative ? key : key.substr(1);
    HKEY created = nullptr;
    if (RegCreateKeyEx(BaseKey(relative), sub.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                       &created, nullptr) != ERROR_SUCCESS)
        return false;
    RegCloseKey(created);
    return true;
}

void TRegistry::CloseKey() {
    if (FCurrentKey) RegCloseKey(FCurrentKey);
    FCurrentKey = nullptr;
    FCurrentPath.clear();
}

bool TRegistry::KeyExists(const std::string& key) {
    const bool relative = IsRelative(key);
    const std::string sub = relative ? key : key.substr(1);
    HKEY opened = nullptr;
    // Existence does not depend on the rights asked for: a read-only root still has its keys.
    if (RegOpenKeyEx(BaseKey(relative), sub.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
}

bool TRegistry::DeleteKey(const std::string& key) {
    const bool relative = IsRelative(key);
    const std::string sub = relative ? key : key.substr(1);
    if (SplitPath(sub.c_str()).empty()) return false;
    HKEY base = BaseKey(relative);
    // The root handles carry full rights; the current key only those it was opened with.
    return RegDeleteTree(base, sub.c_str()) == ERROR_SUCCESS;
}

bool TRegistry::GetKeyInfo(TRegKeyInfo& info) {
    info = TRegKeyInfo{};
    DWORD subKeys = 0, maxSubKey = 0, values = 0, maxName = 0, maxData = 0;
    if (!FCurrentKey || RegQueryInfoKey(FCurrentKey, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values,
                                        &maxName, &maxData, nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    info.NumSubKeys = static_cast<int>(subKeys);
    info.MaxSubKeyLen = static_cast<int>(maxSubKey);
    info.NumValues = static_cast<int>(values);
    info.MaxValueLen = static_cast<int>(maxName);
    info.MaxDataLen = static_cast<int>(maxData);
    return true;
}

bool TRegistry::HasSubKeys() {
    TRegKeyInfo info;
    return GetKeyInfo(info) && info.NumSubKeys > 0;
}

namespace {

// Adds the names an enumeration hands out by index, up to the first index it has nothing for.
template <typename Enumerate>
void AddNames(TStrings& strings, std::size_t maxLength, Enumerate enumerate) {
    std::vector<char> buf(maxLength + 1);
    for (DWORD i = 0;; ++i) {
        DWORD size = static_cast<DWORD>(buf.size());
        if (enumerate(i, buf.data(), &size) != ERROR_SUCCESS) break;
        strings.Add(std::string(buf.data(), size));
    }
}

}  // namespace

void TRegistry::GetKeyNames(TStrings& strings) {
    strings.Clear();
    if (!FCurrentKey) return;
    AddNames(strings, MaxKeyNameLength, [&](DWORD i, char* name, DWORD* size) {
        return RegEnumKeyEx(FCurrentKey, i, name, size, nullptr, nullptr, nullptr, nullptr);
    });
}

void TRegistry::GetValueNames(TStrings& strings) {
    strings.Clear();
    if (!FCurrentKey) return;
    AddNames(strings, MaxValueNameLength, [&](DWORD i, char* name, DWORD* size) {
        return RegEnumValue(FCurrentKey, i, name, size, nullptr, nullptr, nullptr, nullptr);
    });
}

namespace {

TRegDataType DataTypeOf(DWORD type) {
    switch (type) {
        case REG_SZ: return rdString;
        case REG_EXPAND_SZ: return rdExpandString;
        case REG_DWORD: return rdInteger;
        case REG_BINARY: return rdBinary;
        default: return rdUnknown;
    }
}

}  // namespace

bool TRegistry::GetDataInfo(const std::string& name, TRegDataInfo& info) {
    info = TRegDataInfo{};
    DWORD type = REG_NONE, size = 0;
    if (!FCurrentKey || RegQueryValueEx(FCurrentKey, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    info.RegData = DataTypeOf(type);
    info.DataSize = static_cast<int>(size);
    return true;
}

bool TRegistry::ValueExists(const std::string& name) {
    TRegDataInfo info;
    return GetDataInfo(name, info);
}

TRegDataType TRegistry::GetDataType(const std::string& name) {
    TRegDataInfo info;
    return GetDataInfo(name, info) ? info.RegData : rdUnknown;
}

int TRegistry::GetDataSize(const std::string& name) {
    TRegDataInfo info;
    return GetDataInfo(name, info) ? info.DataSize : -1;
}

bool TRegistry::DeleteValue(const std::string& name) {
    return FCurrentKey && RegDeleteValue(FCurrentKey, name.c_str()) == ERROR_SUCCESS;
}

bool TRegistry::GetData(const std::string& name, std::string& data, DWORD& type) {
    if (!FCurrentKey) return false;
    // Most settings are small: one query into a local buffer, a second only for larger data.
    BYTE local[256];
    DWORD size = sizeof local;
    LONG rc = RegQueryValueEx(FCurrentKey, name.c_str(), nullptr, &type, local, &size);
    // The value may grow between two queries (another process writes it): ask again.
    for (int attempt = 0; rc == ERROR_MORE_DATA && attempt < 8; ++attempt) {
        data.assign(size, '\0');
        rc = RegQueryValueEx(FCurrentKey, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
        if (rc == ERROR_SUCCESS) {
            data.resize(size);
            return true;
        }
    }
    if (rc != ERROR_SUCCESS) return false;
    data.assign(reinterpret_cast<const char*>(local), size);
    return true;
}

std::string TRegistry::ReadString(const std::string& name) {
    std::string data;
    DWORD type = REG_NONE;
    if (!GetData(name, data, type)) return std::string();
    if (type != REG_SZ && type != REG_EXPAND_SZ) throw ERegistryException(Format("Invalid data type for '%s'", name));
    // Stored with its terminating null; anything after a null is not part of the text.
    if (auto nul = data.find('\0'); nul != std::string::npos) data.resize(nul);
    return data;
}

int TRegistry::ReadInteger(const std::string& name) {
    std::string data;
    DWORD type = REG_NONE;
    if (!GetData(name, data, type)) throw ERegistryException(Format("Failed to get data for '%s'", name));
    if (type != REG_DWORD || data.size() != 4) throw ERegistryException(Format("Invalid data type for '%s'", name));
    std::uint32_t v;
    std::memcpy(&v, data.data(), 4);
    return static_cast<int>(v);
}

bool TRegistry::ReadBool(const std::string& name) { return ReadInteger(name) != 0; }

int TRegistry::ReadBinaryData(const std::string& name, void* buffer, int bufSize) {
    std::string data;
    DWORD type = REG_NONE;
    if (!GetData(name, data, type)) return 0;
    const TRegDataType kind = DataTypeOf(type);
    if ((kind != rdBinary && kind != rdUnknown) || static_cast<int>(data.size()) > bufSize)
        throw ERegistryException(Format("Invalid data type for '%s'", name));
    if (!data.empty()) std::memcpy(buffer, data.data(), data.size());
    return static_cast<int>(data.size());
}

void TRegistry::PutData(const std::string& name, const void* buffer, DWORD size, DWORD type) {
    if (!FCurrentKey ||
        RegSetValueEx(FCurrentKey, name.c_str(), 0, type, static_cast<const BYTE*>(buffer), size) != ERROR_SUCCESS)
        throw ERegistryException(Format("Failed to set data for '%s'", name));
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    PutData(name, value.c_str(), static_cast<DWORD>(value.size() + 1), REG_SZ);
}

void TRegistry::WriteExpandString(const std::string& name, const std::string& value) {
    PutData(name, value.c_str(), static_cast<DWORD>(value.size() + 1), REG_EXPAND_SZ);
}

void TRegistry::WriteInteger(const std::string& name, int value) {
    const auto v = static_cast<std::uint32_t>(value);
    PutData(name, &v, 4, REG_DWORD);
}

void TRegistry::WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteBinaryData(const std::string& name, const void* buffer, int bufSize) {
    if (bufSize < 0) throw ERegistryException(Format("Failed to set data for '%s'", name));
    PutData(name, buffer, static_cast<DWORD>(bufSize), REG_BINARY);
}
