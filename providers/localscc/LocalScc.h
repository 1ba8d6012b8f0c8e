#pragma once
// One provider context: what SccInitialize allocates and every later entry point receives. It
// holds at most one open project (a repository file, a project path in it, the local folder and
// the user) and carries out the operations for the entry points.
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Repository.h"
#include "WorkingCopy.h"
#include "sccapi/SccApi.h"
#include "sccapi/SccNameLists.h"

// Advanced options of one command, made and edited by SccGetCommandOptions.
struct TLocalSccOptions {
    SCCCOMMAND Command = SCC_COMMAND_GET;
    // Get and check out: replace a local file that has changes of its own; the changes are kept
    // as a backup beside it. Without it such a file is left alone and the file fails.
    bool OverwriteModified = false;
};

constexpr const char* kLocalSccName = "Quillbridge Local Repository";
constexpr const char* kLocalSccAuxLabel = "Repository";
constexpr SccLong kLocalSccCommentLen = 1024;
constexpr SccLong kLocalSccVersion = (1 << 16) | 0;
// SccGetEvents looks into the repository at most this often when nothing else is called.
constexpr int kEventIntervalMs = 500;

// The repository used when none is named: in the environment prefix.
std::string DefaultRepositoryFile();

// A modification older than this, before the stat was taken, is trusted by the stat cache:
// a later change of the file cannot keep its time.
constexpr std::int64_t kRacyNs = 50'000'000;
// A stamp on a whole millisecond may come from a file system that keeps coarser ones (whole
// seconds, two on FAT): the change it stands for may lie up to this much after it, and another
// write within that time carries the same stamp.
constexpr std::int64_t kCoarseStampNs = 2'000'000'000;
inline std::int64_t LatestChangeNs(std::int64_t stampNs) {
    return stampNs % 1'000'000 == 0 ? stampNs + kCoarseStampNs : stampNs;
}
// Whether a record taken at recordedNs of a file with this stat could be trusted.
inline bool StatSettled(const TLocalStat& st, std::int64_t recordedNs) {
    return LatestChangeNs(st.MTimeNs) + kRacyNs < recordedNs;
}
// The same for the change time too, which no program can set: a record is trusted only when
// taken well after both.
inline bool ChangeSettled(const TLocalStat& st, std::int64_t recordedNs) {
    return StatSettled(st, recordedNs) && LatestChangeNs(st.CTimeNs) + kRacyNs < recordedNs;
}
// Whether the folder's record stands for the file's content without reading it.
bool StatVouches(const TWorkState& ws, const TLocalStat& st);

class TLocalSccContext {
public:
    TLocalSccContext() = default;
    ~TLocalSccContext();
    TLocalSccContext(const TLocalSccContext&) = delete;
    TLocalSccContext& operator=(const TLocalSccContext&) = delete;

    SCCRTN OpenProject(char* user, const char* projName, const char* localPath, char* auxPath, const char* comment,
                       SccTextOutProc textOut, SccLong flags);
    SCCRTN CloseProject();
    SCCRTN Get(SccLong n, const char** names, SccLong flags, const TLocalSccOptions* options);
    SCCRTN Checkout(SccLong n, const char** names, const char* comment, const TLocalSccOptions* options);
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
    SCCRTN RunScc(SccLong n, const char** names);
    SCCRTN AddFromScc(SccLong* n, const char*** names);
    SCCRTN GetCommandOptions(SCCCOMMAND command, SccCmdOpts* options);
    SCCRTN SetOption(SccLong option, SccLong value);
    // Hands out the next queued change: a file whose status other users or processes changed.
    SCCRTN GetEvents(char* fileName, SccLong* status, SccLong* remaining);
    // Gathers those changes from the repository's history into the queue. Costs one cheap query
    // when nothing was committed since the last look. Other calls look every time; SccGetEvents
    // (throttle) at most once per kEventIntervalMs. With stampSeen the repository's change stamp
    // was just read (StampReads moved) and is taken as read. Never throws.
    void RefreshEvents(bool throttle, bool stampSeen = false);
    std::uint64_t StampReads() const { return FRepo ? FRepo->StampReads() : 0; }
    // The options for a command when they are ones this context made, else none.
    const TLocalSccOptions* OptionsFor(SccCmdOpts options, SCCCOMMAND command) const;

    // Messages through the IDE's text output; errors return the code for convenience.
    void Info(const std::string& text) const { Out(text, SCC_MSG_INFO); }
    void Warn(const std::string& text) const { Out(text, SCC_MSG_WARNING); }
    SCCRTN Error(SCCRTN code, const std::string& text) const {
        Out(text, SCC_MSG_ERROR);
        return code;
    }

    bool IsOpen() const { return FRepo != nullptr; }
    const std::string& User() const { return FUser; }
    const std::string& Folder() const { return FFolder; }
    const TRepoProject& Project() const { return FProject; }
    TRepository* Repo() const { return FRepo.get(); }
    SccTextOutProc TextOut() const { return FTextOut; }

private:
    friend class TLongOperation;
    friend class TNameWalk;
    void Out(const std::string& text, DWORD kind) const;
    bool CancelRequested() const;
    void Status(const std::string& text) const;
    // The display name of a relative name inside the project.
    std::string Display(const std::string& rel) const;
    std::string Full(const std::string& rel) const { return FFolder + "/" + rel; }
    // The message for a name the repository does not control.
    std::string NotControlled(const std::string& rel) const { return Full(rel) + " is not under source control."; }
    // Resolves a name for an operation that changes something: -24 with a message when it lies
    // outside the folder or is not a valid name.
    SCCRTN Resolve(const char* name, std::string& rel) const;
    // -24 with a message when a name read from the repository does not lie inside the folder.
    SCCRTN CheckStoredName(const std::string& rel) const;
    struct TLocalContent;
    // The local file's content checksum, through the stat cache or the checksums this session
    // already took when possible. With statDone, st already holds the file's stat. With
    // keepLater (passes on several threads, which only read the kept checksums) a checksum
    // worth keeping is only marked there, its content moved to keptContent, for KeepSha.
    bool LocalSha(const std::string& path, const TWorkState* ws, TLocalStat& st, std::string& sha,
                  bool& cacheChanged, bool statDone = false, bool* keepLater = nullptr,
                  std::string* keptContent = nullptr) const;
    // Keeps the checksum, and a small file's content while the budget lasts: a check-in that
    // follows the status query of its list need not read the file again.
    void KeepSha(const std::string& path, const TLocalStat& st, const std::string& sha, std::string content) const;
    // Whether a checksum kept in this session stands for the file with this stat.
    bool HeldInMemory(const std::string& path, const TLocalStat& st) const {
        auto it = FHashMemo.find(path);
        return it != FHashMemo.end() && it->second.Matches(st);
    }
    // The content kept for the file when st still describes it; taken out (it serves once).
    bool TakeKeptContent(const std::string& path, const TLocalStat& st, std::string& content);
    // What the folder holds of the file: its record, or without one (removing a file drops every
    // folder's record) the version whose content the local copy has, if any.
    std::optional<TWorkState> HeldState(const TRepoFile& file, std::optional<TWorkState> ws, bool exists,
                                        const std::string& sha) const;
    // Places the latest content of the file in the working folder, protecting local changes.
    SCCRTN PlaceLatest(const TRepoFile& file, const std::string& rel, bool writable, bool overwriteModified,
                       std::vector<TWorkState>& updates, const std::string* content = nullptr);
    bool MineHere(const TRepoCheckout& c) const;
    void ApplyWorkStates(const std::vector<TWorkState>& updates);

public:
    // Writes the records that met a busy repository; without wait only when it is free.
    void FlushDeferred(bool wait);

private:

    // What QueryInfo read of the project, kept while nothing was committed to the repository.
    struct TStatusCache {
        std::int64_t Stamp = -1;
        std::vector<TRepoFile> Files;
        std::unordered_map<std::string, std::size_t> Live;  // lower-case name -> index in Files
        std::unordered_map<std::string, std::size_t> Deleted;
        std::unordered_map<std::int64_t, std::vector<TRepoCheckout>> Outs;
        std::unordered_map<std::int64_t, TWorkState> States;
    };
    TStatusCache& StatusCache();
    // The kept read when nothing was committed since it was made, else none (never reads it).
    const TStatusCache* FreshStatusCache();
    // Lets the user choose a version of the file to get, and places it; 0 when none was chosen.
    SCCRTN OfferVersions(const TRepoFile& file, const std::string& rel);
    SCCRTN PlaceVersion(const TRepoFile& file, const std::string& rel, int version);
    void StartEvents();
    void GatherEvents(bool stampSeen);

    struct TEvent {
        std::string Name;  // full local name
        SccLong Status = 0;
    };
    std::deque<TEvent> FEvents;
    std::unordered_set<std::string> FQueued;  // lower-case names in FEvents
    std::int64_t FEventMark = 0;               // the last history row looked at
    std::int64_t FEventStamp = -1;             // the repository's change stamp then
    std::chrono::steady_clock::time_point FEventLook{};
    bool FEventQueue = true;
    // Status queries for the event queue leave the stat cache unrecorded: they must not wait
    // for another process's write lock.
    bool FStatusReadOnly = false;
    std::unique_ptr<TStatusCache> FCache;
    // Checksums taken in this session, by the name asked, for files that a later change could not
    // leave with the same stat (see LocalSha): a file just written is read once, not once per
    // query. Only in memory, so dropped with the project.
    struct THashMemo {
        std::int64_t Size = 0;
        std::int64_t MTimeNs = 0;
        std::int64_t CTimeNs = 0;
        std::int64_t Inode = 0;
        std::string Sha;
        std::string Content;
        bool HasContent = false;
        bool Matches(const TLocalStat& st) const {
            return Size == st.Size && MTimeNs == st.MTimeNs && CTimeNs == st.CTimeNs && Inode == st.Inode;
        }
    };
    mutable std::unordered_map<std::string, THashMemo> FHashMemo;
    mutable std::size_t FMemoContentBytes = 0;
    std::unique_ptr<TRepository> FRepo;
    TRepoProject FProject;
    std::string FFolder;
    std::string FUser;
    SccTextOutProc FTextOut = nullptr;
    bool FCancelMode = false;
    std::vector<std::unique_ptr<TLocalSccOptions>> FOptions;
    TSccNameLists FAddFromSccLists;
};
