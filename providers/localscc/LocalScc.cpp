#include "LocalScc.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "AddFromSccDialog.h"
#include "LocalSccShared.h"
#include "Diff.h"
#include "Sha1.h"
#include "sccapi/SccStrings.h"
#include "win/Prefix.h"

namespace fs = std::filesystem;
using localscc::Lower;
using localscc::RunShared;
using localscc::SameUser;

namespace {

// A checksum kept in memory stands for the file's stat only when the file's last change lies
// this much before the file clock's time at the start of the read: any later change then
// carries a later change time. The margin covers file systems whose stamps are cut to some
// fraction of a millisecond; a change time on a whole millisecond may come from a coarser one,
// and is not trusted at all.
constexpr std::int64_t kMemoRacyNs = 1'000'000;
constexpr std::size_t kHashMemoMax = 200'000;
// What is kept of the content, for a check-in right after the status query of its list.
constexpr std::size_t kMemoContentFile = 256 * 1024;
constexpr std::size_t kMemoContentMax = 16 * 1024 * 1024;

bool MemoTrusts(const TLocalStat& st, std::int64_t readFrom) {
    return st.CTimeNs % 1'000'000 != 0 && st.CTimeNs + kMemoRacyNs < readFrom;
}

// Why an operation leaves a file alone: the result code and the message for the person.
struct TRefusal {
    SCCRTN Code = SCC_OK;
    std::string Text;
};

// Messages that arise while the repository's write lock is held go out once it is released:
// the IDE may hold any call-back (a message box, say), and every other writer would wait.
class TLaterMessages {
public:
    SCCRTN Error(SCCRTN code, std::string text) {
        FItems.emplace_back(std::move(text), SCC_MSG_ERROR);
        return code;
    }
    void Info(std::string text) { FItems.emplace_back(std::move(text), SCC_MSG_INFO); }
    void Send(const TLocalSccContext& ctx) {
        for (auto& [text, kind] : FItems) {
            if (kind == SCC_MSG_ERROR)
                ctx.Error(SCC_OK, text);
            else
                ctx.Info(text);
        }
        FItems.clear();
    }

private:
    std::vector<std::pair<std::string, DWORD>> FItems;
};

}  // namespace

bool StatVouches(const TWorkState& ws, const TLocalStat& st) {
    // The record keeps no change time, but it must be older than the file's last change: a
    // rewrite of the same size with its old modification time put back changes only that.
    return ws.Size == st.Size && ws.MTimeNs == st.MTimeNs && ws.Inode == st.Inode && ChangeSettled(st, ws.RecordedNs) &&
           !ws.LocalSha.empty();
}

std::string DefaultRepositoryFile() { return EnvironmentPrefix() + "/localscc/Quillbridge.qbrrepo"; }

// The cancellable phase of a long operation: start and end messages, and the "cancelled yet?"
// question between files, all only in the IDE's cancel mode.
class TLongOperation {
public:
    explicit TLongOperation(const TLocalSccContext& ctx) : FCtx(ctx) {
        if (FCtx.FCancelMode && FCtx.FTextOut) FCtx.FTextOut(nullptr, SCC_MSG_STARTCANCEL);
    }
    ~TLongOperation() {
        if (FCtx.FCancelMode && FCtx.FTextOut) FCtx.FTextOut(nullptr, SCC_MSG_STOPCANCEL);
    }
    TLongOperation(const TLongOperation&) = delete;
    TLongOperation& operator=(const TLongOperation&) = delete;
    // Shows the status and asks whether the user cancelled.
    bool Step(const std::string& status) {
        if (FCancelled) return true;
        FCtx.Status(status);
        FCancelled = FCtx.CancelRequested();
        return FCancelled;
    }
    bool Cancelled() const { return FCancelled; }

private:
    const TLocalSccContext& FCtx;
    bool FCancelled = false;
};

// The names of a multi-file call in order, each resolved inside the working folder and each file
// once. A name that does not resolve is passed over; its failure goes into result when it is the
// first one.
class TNameWalk {
public:
    TNameWalk(const TLocalSccContext& ctx, SccLong n, const char** names, SCCRTN& result)
        : FCtx(ctx), FCount(n), FNames(names), FResult(result) {}
    bool Next(SccLong& index, std::string& rel) {
        while (FNext < FCount) {
            const SccLong i = FNext++;
            if (SCCRTN r = FCtx.Resolve(FNames[i], rel); r != SCC_OK) {
                if (FResult == SCC_OK) FResult = r;
                continue;
            }
            if (!FSeen.insert(Lower(rel)).second) continue;
            index = i;
            return true;
        }
        return false;
    }

private:
    const TLocalSccContext& FCtx;
    SccLong FCount;
    const char** FNames;
    SCCRTN& FResult;
    SccLong FNext = 0;
    std::set<std::string> FSeen;
};

TLocalSccContext::~TLocalSccContext() { FlushDeferred(true); }

void TLocalSccContext::Out(const std::string& text, DWORD kind) const {
    if (FTextOut) FTextOut(text.c_str(), kind);
}

void TLocalSccContext::Status(const std::string& text) const {
    if (FCancelMode && FTextOut) FTextOut(text.c_str(), SCC_MSG_STATUS);
}

bool TLocalSccContext::CancelRequested() const {
    return FCancelMode && FTextOut && FTextOut(nullptr, SCC_MSG_DOCANCEL) == SCC_MSG_RTN_CANCEL;
}

std::string TLocalSccContext::Display(const std::string& rel) const { return FProject.Path + "/" + rel; }

bool TLocalSccContext::MineHere(const TRepoCheckout& c) const {
    return SameUser(c.User, FUser) && c.Folder == FFolder;
}

SCCRTN TLocalSccContext::Resolve(const char* name, std::string& rel) const {
    switch (ResolveName(FFolder, name, rel)) {
        case TNameCheck::Inside:
            if (!LinkLeadsOut(FFolder, rel)) return SCC_OK;
            return Error(SCC_E_INVALIDFILEPATH,
                         std::string(name) + " goes through a symbolic link that leads out of the project folder " +
                             FFolder + "; the provider does not follow it.");
        case TNameCheck::Outside:
            return Error(SCC_E_INVALIDFILEPATH,
                         std::string(name) + " lies outside the project folder " + FFolder + ".");
        case TNameCheck::Invalid: break;
    }
    std::string shown = name ? std::string(name, strnlen(name, 80)) : std::string("(none)");
    return Error(SCC_E_INVALIDFILEPATH, "\"" + shown + "\" is not a valid file name for this project.");
}

SCCRTN TLocalSccContext::CheckStoredName(const std::string& rel) const {
    // Names come from a shared file that anyone with access can edit: one that would lead out
    // of the folder is never written.
    std::string check;
    if (ResolveName(FFolder, Full(rel).c_str(), check) == TNameCheck::Inside && check == rel &&
        !LinkLeadsOut(FFolder, rel))
        return SCC_OK;
    return Error(SCC_E_INVALIDFILEPATH, "The repository names a file \"" + rel.substr(0, 80) +
                                            "\" that does not lie inside " + FFolder + "; it was not placed.");
}

bool TLocalSccContext::LocalSha(const std::string& path, const TWorkState* ws, TLocalStat& st, std::string& sha,
                                bool& cacheChanged, bool statDone, bool* keepLater,
                                std::string* keptContent) const {
    cacheChanged = false;
    if (!statDone) st = StatLocal(path);
    if (!st.Exists) return false;
    if (ws && StatVouches(*ws, st)) {
        sha = ws->LocalSha;
        return true;
    }
    if (keepLater) *keepLater = false;
    if (auto it = FHashMemo.find(path); it != FHashMemo.end() && it->second.Matches(st)) {
        sha = it->second.Sha;
        cacheChanged = true;  // the stat cache could not vouch for it: its record is worth writing
        return true;
    }
    const std::int64_t readFrom = FileClockNs();
    std::string content;
    if (!ReadLocal(path, content)) return false;
    sha = Sha1Hex(content);
    // Worth recording only when the file held still while it was read.
    TLocalStat after = StatLocal(path);
    cacheChanged = after.Exists && after.Size == st.Size && after.MTimeNs == st.MTimeNs;
    if (cacheChanged && after.CTimeNs == st.CTimeNs && after.Inode == st.Inode && MemoTrusts(st, readFrom)) {
        if (keepLater) {
            *keepLater = true;
            if (keptContent) *keptContent = std::move(content);
        } else {
            KeepSha(path, st, sha, std::move(content));
        }
    }
    return true;
}

void TLocalSccContext::KeepSha(const std::string& path, const TLocalStat& st, const std::string& sha,
                               std::string content) const {
    if (FHashMemo.size() >= kHashMemoMax) {
        FHashMemo.clear();
        FMemoContentBytes = 0;
    }
    THashMemo& m = FHashMemo[path];
    if (m.HasContent) FMemoContentBytes -= m.Content.size();
    m = THashMemo{st.Size, st.MTimeNs, st.CTimeNs, st.Inode, sha, {}, false};
    if (content.size() <= kMemoContentFile && FMemoContentBytes + content.size() <= kMemoContentMax) {
        FMemoContentBytes += content.size();
        m.Content = std::move(content);
        m.HasContent = true;
    }
}

bool TLocalSccContext::TakeKeptContent(const std::string& path, const TLocalStat& st, std::string& content) {
    auto it = FHashMemo.find(path);
    if (it == FHashMemo.end() || !it->second.HasContent || !it->second.Matches(st)) return false;
    FMemoContentBytes -= it->second.Content.size();
    content = std::move(it->second.Content);
    it->second.Content = {};
    it->second.HasContent = false;
    return true;
}

std::optional<TWorkState> TLocalSccContext::HeldState(const TRepoFile& file, std::optional<TWorkState> ws,
                                                     bool exists, const std::string& sha) const {
    if (ws || !exists || sha == file.Sha) return ws;
    int version = FRepo->VersionWithSha(file.Id, sha);
    if (!version) return ws;
    // No stat cache: the copy is read again until a real record exists.
    TWorkState held;
    held.FileId = file.Id;
    held.Version = version;
    held.BaseSha = sha;
    return held;
}

void TLocalSccContext::ApplyWorkStates(const std::vector<TWorkState>& updates) {
    if (updates.empty()) return;
    // The change itself is already committed and the files are in place: a busy repository
    // must not turn that into a failure. The records then go with the next write.
    try {
        // Not worth waiting for: the next call writes them.
        TRepository::TNoWait noWait(*FRepo);
        TRepoTransaction t(*FRepo);
        for (auto& w : updates) FRepo->SetWorkState(FFolder, w);
        t.Commit();
    } catch (const ERepositoryError&) {
        FRepo->DeferWorkStates(FFolder, updates);
    }
}

void TLocalSccContext::FlushDeferred(bool wait) {
    if (!FRepo || !FRepo->HasDeferred()) return;
    try {
        std::optional<TRepository::TNoWait> noWait;
        if (!wait) noWait.emplace(*FRepo);
        TRepoTransaction t(*FRepo);
        t.Commit();
    } catch (const ERepositoryError&) {
    }
}

// --- projects ---------------------------------------------------------------------------------

SCCRTN TLocalSccContext::OpenProject(char* user, const char* projName, const char* localPath, char* auxPath,
                                     const char* comment, SccTextOutProc textOut, SccLong flags) {
    if (FRepo) return SCC_E_PROJECTALREADYOPEN;
    FTextOut = textOut;
    std::string userName, project, folder, aux, note;
    if (!user || !SccReadText(user, SCC_USER_LEN, TSccFit::Refuse, userName))
        return Error(SCC_E_INVALIDUSER, "The user name is missing or longer than 31 characters.");
    userName = Trim(userName);
    if (userName.empty()) userName = LoginName().substr(0, SCC_USER_LEN);
    for (unsigned char c : userName)
        if (c < 0x20) return Error(SCC_E_INVALIDUSER, "The user name holds control characters.");
    if (!SccReadText(projName, SCC_MAX_PATH, TSccFit::Refuse, project) ||
        (project = NormalProjectPath(project)).empty() || project.size() > SCC_MAX_PATH)
        return Error(SCC_E_PROJSYNTAXERR, "The project name must be a path like \"$/Project1\" of at most 260 "
                                          "characters.");
    if (!SccReadText(localPath, SCC_MAX_PATH, TSccFit::Refuse, folder) || folder.empty() || folder[0] != '/')
        return Error(SCC_E_INVALIDFILEPATH, "The local folder must be an absolute path of at most 260 characters.");
    if (!auxPath || !SccReadText(auxPath, SCC_PRJPATH_LEN, TSccFit::Refuse, aux))
        return Error(SCC_E_INVALIDFILEPATH, "The repository path is longer than 300 characters.");
    if (!SccReadText(comment, kLocalSccCommentLen, TSccFit::Refuse, note))
        return Error(SCC_E_OPNOTPERFORMED, "The project comment is too long.");
    if (aux.empty()) aux = DefaultRepositoryFile();
    if (aux[0] != '/')
        return Error(SCC_E_INVALIDFILEPATH, "The repository path \"" + aux + "\" is not an absolute path.");
    aux = fs::path(aux).lexically_normal().string();
    if (aux.size() > SCC_PRJPATH_LEN)
        return Error(SCC_E_INVALIDFILEPATH, "The repository path is longer than 300 characters.");
    folder = NormalFolder(folder);
    const bool create = (flags & SCC_OP_CREATEIFNEW) != 0;
    std::unique_ptr<TRepository> repo;
    try {
        repo = TRepository::Open(aux, create);
        auto found = repo->FindProject(project);
        if (!found) {
            if (!create)
                return Error(SCC_E_UNKNOWNPROJECT, "The project " + project + " is not in the repository " + aux + ".");
            TRepoTransaction t(*repo);
            found = repo->FindProject(project);
            if (!found) found = repo->CreateProject(project, note);
            t.Commit();
            Info("Created the project " + project + " in " + aux + ".");
        }
        std::error_code ec;
        if (!fs::is_directory(folder, ec) && !fs::create_directories(folder, ec))
            return Error(SCC_E_INVALIDFILEPATH, "The local folder " + folder + " cannot be created.");
        FProject = *found;
    } catch (const ERepositoryError& e) {
        if (e.Code() == SCC_E_UNKNOWNPROJECT)
            return Error(SCC_E_UNKNOWNPROJECT, e.Message() + "; the project " + project + " is unknown.");
        return Error(e.Code(), e.Message());
    }
    FRepo = std::move(repo);
    FFolder = folder;
    FUser = userName;
    if (FRepo->OnNetworkFileSystem())
        Warn("The repository " + aux + " lies on a network file system, so it uses the rollback journal, "
             "which is slower and leaves readers waiting for writers. A team on several machines is better "
             "served by the Subversion provider.");
    StartEvents();
    SccWriteText(user, SCC_USER_LEN, FUser, TSccFit::Cut);
    SccWriteText(auxPath, SCC_PRJPATH_LEN, aux, TSccFit::Cut);
    return SCC_OK;
}

SCCRTN TLocalSccContext::CloseProject() {
    if (!FRepo) return SCC_E_PROJNOTOPEN;
    FlushDeferred(true);
    // Temporary files of writes killed before their rename, in the folders of the project's
    // files; done on closing, where it keeps nobody waiting to start work.
    try {
        std::set<std::string> dirs;
        for (auto& f : FRepo->Files(FProject.Id, false, false)) {
            std::size_t slash = f.Name.rfind('/');
            dirs.insert(slash == std::string::npos ? std::string() : f.Name.substr(0, slash));
        }
        for (auto& d : dirs)
            if (d.empty() || !LinkLeadsOut(FFolder, d)) RemoveStaleTemporaries(d.empty() ? FFolder : Full(d));
    } catch (const ERepositoryError&) {
    }
    FCache.reset();  // its stamp means nothing to the next repository connection
    FHashMemo.clear();
    FMemoContentBytes = 0;
    FEvents.clear();
    FQueued.clear();
    FRepo.reset();
    FProject = {};
    FFolder.clear();
    FTextOut = nullptr;
    return SCC_OK;
}

// --- placing files ----------------------------------------------------------------------------

SCCRTN TLocalSccContext::PlaceLatest(const TRepoFile& file, const std::string& rel, bool writable,
                                     bool overwriteModified, std::vector<TWorkState>& updates,
                                     const std::string* knownContent) {
    const std::string path = Full(rel);
    if (SCCRTN r = CheckStoredName(rel); r != SCC_OK) return r;
    auto ws = FRepo->WorkStateOf(FFolder, file.Id);
    TLocalStat st;
    std::string sha;
    bool cacheChanged = false;
    bool exists = LocalSha(path, ws ? &*ws : nullptr, st, sha, cacheChanged);
    ws = HeldState(file, std::move(ws), exists, sha);
    TWorkState next;
    next.FileId = file.Id;
    next.Version = file.Version;
    next.BaseSha = file.Sha;
    if (exists && sha == file.Sha) {
        // Already the latest content: only the read-only bit may need changing.
        if (st.Writable != writable) SetWritable(path, writable);
        next.Size = st.Size;
        next.MTimeNs = st.MTimeNs;
        next.Inode = st.Inode;
        next.LocalSha = sha;
        next.RecordedNs = NowNs();
        if (!ws || ws->Version != next.Version || ws->LocalSha != sha || ws->MTimeNs != st.MTimeNs || cacheChanged)
            updates.push_back(next);
        return SCC_OK;
    }
    if (!exists && StatLocal(path).Exists)
        return Error(SCC_E_ACCESSFAILURE, "The local file " + path + " cannot be read.");
    std::error_code ec;
    if (!exists && fs::exists(fs::symlink_status(path, ec)))
        return Error(SCC_E_ACCESSFAILURE, path + " exists and is not a plain file; it was not replaced.");
    const bool modified = exists && (!ws || sha != ws->BaseSha);
    if (modified && !overwriteModified)
        return Error(SCC_E_OPNOTPERFORMED,
                     path + " has local changes, so it was not replaced by version " + std::to_string(file.Version) +
                         ". Check it out, or choose \"Overwrite modified files\" in the options; a backup is "
                         "then kept beside it.");
    // The content first: a damaged repository must not cost the local file. What is recorded
    // is the version actually read, which a check-in may have made newer than file's.
    std::string content;
    if (knownContent)
        content = *knownContent;
    else
        content = FRepo->Content(file.Id, 0, &next.Version, &next.BaseSha);
    std::string backup = ReplaceLocal(path, content, writable, modified);
    if (!backup.empty()) Warn("Your local changes of " + path + " are kept in " + backup + ".");
    TLocalStat now = StatLocal(path);
    next.Size = now.Size;
    next.MTimeNs = now.MTimeNs;
    next.Inode = now.Inode;
    next.LocalSha = next.BaseSha;
    next.RecordedNs = NowNs();
    updates.push_back(next);
    return SCC_OK;
}

// --- get --------------------------------------------------------------------------------------

SCCRTN TLocalSccContext::Get(SccLong n, const char** names, SccLong flags, const TLocalSccOptions* options) {
    if (!FRepo) return SCC_E_PROJNOTOPEN;
    if (n < 0 || (n > 0 && !names)) return SCC_E_NONSPECIFICERROR;
    const bool overwrite = options && options->OverwriteModified;
    // The files to get: each name, or for folders every live file below it.
    struct TTarget {
        std::string Rel;
        std::optional<TRepoFile> File;
    };
    std::vector<TTarget> targets;
    // A file named twice, or lying in two folders named, is got once.
    std::set<std::int64_t> taken;
    SCCRTN result = SCC_OK;
    auto files = FRepo->Files(FProject.Id, false);
    std::unordered_map<std::string, const TRepoFile*> byName;
    for (auto& f : files) byName[Lower(f.Name)] = &f;
    for (SccLong i = 0; i < n; ++i) {
        std::string rel;
        if (flags & SCC_GET_ALL) {
            // A folder: the project's folder itself or one inside it.
            // A longer name is refused, never cut: the cut one may be another folder.
            if (!names[i] || strnlen(names[i], SCC_MAX_PATH + 1) > std::size_t(SCC_MAX_PATH)) {
                if (result == SCC_OK) result = SCC_E_INVALIDFILEPATH;
                Error(SCC_E_INVALIDFILEPATH, "A folder name is missing or longer than " +
                                                 std::to_string(SCC_MAX_PATH) + " characters; nothing was got from it.");
                continue;
            }
            std::string name = NormalFolder(names[i]);
            std::string prefix;
            if (name == FFolder)
                prefix.clear();
            else if (SCCRTN r = Resolve(name.c_str(), rel); r != SCC_OK) {
                result = result == SCC_OK ? r : result;
                continue;
            } else
                prefix = Lower(rel) + "/";
            for (auto& f : files) {
                std::string lname = Lower(f.Name);
                if (lname.compare(0, prefix.size(), prefix) != 0) continue;
                if (!(flags & SCC_GET_RECURSIVE) && lname.find('/', prefix.size()) != std::string::npos) continue;
                if (taken.insert(f.Id).second) targets.push_back({f.Name, f});
            }
            continue;
        }
        if (SCCRTN r = Resolve(names[i], rel); r != SCC_OK) {
            result = result == SCC_OK ? r : result;
            continue;
        }
        auto it = byName.find(Lower(rel));
        if (it == byName.end()) {
            result = result == SCC_OK ? SCC_E_FILENOTCONTROLLED : result;
            Error(SCC_E_FILENOTCONTROLLED, NotControlled(rel));
            continue;
        }
        if (taken.insert(it->second->Id).second) targets.push_back({rel, *it->second});
    }
    auto checkouts = FRepo->Checkouts(FProject.Id);
    std::set<std::int64_t> mine;
    for (auto& c : checkouts)
        if (MineHere(c)) mine.insert(c.FileId);
    std::vector<TWorkState> updates;
    {
        TLongOperation op(*this);
        for (auto& t : targets) {
            if (op.Step("Getting " + Display(t.File->Name))) break;
            SCCRTN r;
            try {
                r = PlaceLatest(*t.File, t.Rel, mine.count(t.File->Id) > 0, overwrite, updates);
            } catch (const ERepositoryError& e) {
                r = Error(e.Code(), e.Message());
            }
            if (r != SCC_OK && result == SCC_OK) result = r;
        }
        ApplyWorkStates(updates);
        if (op.Cancelled()) return Error(SCC_I_OPERATIONCANCELED, "Get was cancelled.");
    }
    if (!targets.empty() && result == SCC_OK)
        Info(targets.size() == 1 ? "Got " + Display(targets[0].File->Name) + " version " +
                                       std::to_string(targets[0].File->Version) + "."
                                 : "Got " + std::to_string(targets.size()) + " files.");
    return result;
}

// --- check out --------------------------------------------------------------------------------

SCCRTN TLocalSccContext::Checkout(SccLong n, const char** names, const char* comment,
                                  const TLocalSccOptions* options) {
    if (!FRepo) return SCC_E_PROJNOTOPEN;
    if (n < 0 || (n > 0 && !names)) return SCC_E_NONSPECIFICERROR;
    std::string note;
    if (!SccReadText(comment, kLocalSccCommentLen, TSccFit::Refuse, note))
        return Error(SCC_E_OPNOTPERFORMED, "The comment is longer than 1024 characters.");
    const bool overwrite = options && options->OverwriteModified;
    SCCRTN result = SCC_OK;
    auto fail = [&result](SCCRTN r) {
        if (result == SCC_OK) result = r;
    };
    // Why the file cannot be checked out here now, given what the local copy holds.
    auto refusal = [&](const TRepoFile& f, const std::string& rel, bool exists, const std::string& sha) -> TRefusal {
        for (auto& c : FRepo->CheckoutsOf(f.Id)) {
            if (MineHere(c)) return {SCC_E_ALREADYCHECKEDOUT, Display(f.Name) + " is already checked out to you."};
            if (SameUser(c.User, FUser))
                return {SCC_E_ALREADYCHECKEDOUT,
                        Display(f.Name) + " is already checked out to you in " + c.Folder + "."};
            return {SCC_E_FILEOUTEXCLUSIVE, Display(f.Name) + " is checked out exclusively by " + c.User + " since " +
                                                RepoTimeText(c.Time) + "."};
        }
        // A local copy with changes of its own that the latest version would replace. One
        // edited in place from the latest version is fine: the edits are the check-out's start.
        auto ws = HeldState(f, FRepo->WorkStateOf(FFolder, f.Id), exists, sha);
        bool outOfDate = !exists || sha != f.Sha;
        bool modified = exists && (!ws || sha != ws->BaseSha);
        if (outOfDate && modified && !overwrite && !(ws && ws->Version == f.Version))
            return {SCC_E_OPNOTPERFORMED,
                    Full(rel) + " has local changes and is out of date, so it was not checked out. Choose "
                                "\"Overwrite modified files\" in the options to replace it (a backup is kept "
                                "beside it)."};
        return {};
    };
    // First, without the write lock: the questions to the IDE and reading the local files.
    struct TWanted {
        std::int64_t Id = 0;
        std::string Rel;
        bool Exists = false;
        std::string Sha;
    };
    std::vector<TWanted> wanted;
    TLongOperation op(*this);
    // A name listed twice is checked out once: the second would meet the first's check-out.
    TNameWalk walk(*this, n, names, result);
    SccLong i = 0;
    std::string rel;
    while (walk.Next(i, rel)) {
        if (op.Step("Checking out " + Display(rel))) break;
        auto f = FRepo->FindFile(FProject.Id, rel);
        if (!f) {
            fail(Error(SCC_E_FILENOTCONTROLLED, NotControlled(rel)));
            continue;
        }
        auto ws = FRepo->WorkStateOf(FFolder, f->Id);
        TLocalStat st;
        TWanted w{f->Id, rel, false, {}};
        bool changed = false;
        w.Exists = LocalSha(Full(rel), ws ? &*ws : nullptr, st, w.Sha, changed);
        if (TRefusal no = refusal(*f, rel, w.Exists, w.Sha); no.Code != SCC_OK) {
            fail(Error(no.Code, no.Text));
            continue;
        }
        wanted.push_back(std::move(w));
    }
    if (op.Cancelled()) return Error(SCC_I_OPERATIONCANCELED, "Check out was cancelled.");
    struct TGranted {
        TRepoFile File;
        std::string Rel;
    };
    std::vector<TGranted> granted;
    TLaterMessages later;
    if (!wanted.empty()) {
        // Then one short transaction that looks again at what others may have done meanwhile:
        // of two users asking at once exactly one is granted the file.
        TRepoTransaction t(*FRepo);
        for (auto& w : wanted) {
            auto f = FRepo->FileById(w.Id);
            if (!f || f->Deleted || Lower(f->Name) != Lower(w.Rel)) {
                fail(later.Error(SCC_E_FILENOTCONTROLLED, NotControlled(w.Rel)));
                continue;
            }
            if (TRefusal no = refusal(*f, w.Rel, w.Exists, w.Sha); no.Code != SCC_OK) {
                fail(later.Error(no.Code, no.Text));
                continue;
            }
            FRepo->AddCheckout({f->Id, FUser, FFolder, RepoNow(), note, true, f->Version});
            FRepo->AddHistory({f->Id, f->Version, FUser, RepoNow(), "check out", note, FFolder});
            granted.push_back({*f, w.Rel});
        }
        t.Commit();
    }
    later.Send(*this);
    std::vector<TWorkState> updates;
    for (auto& g : granted) {
        try {
            auto ws = FRepo->WorkStateOf(FFolder, g.File.Id);
            TLocalStat st;
            std::string sha;
            bool changed = false;
            bool exists = LocalSha(Full(g.Rel), ws ? &*ws : nullptr, st, sha, changed);
            if (exists && sha != g.File.Sha && ws && ws->Version == g.File.Version && sha != ws->BaseSha) {
                SetWritable(Full(g.Rel), true);  // keep the local edits
            } else {
                fail(PlaceLatest(g.File, g.Rel, true, true, updates));
            }
        } catch (const ERepositoryError& e) {
            fail(Error(e.Code(), e.Message()));
        }
    }
    ApplyWorkStates(updates);
    if (!granted.empty())
        Info(granted.size() == 1 ? "Checked out " + Display(granted[0].File.Name) + "."
                                 : "Checked out " + std::to_string(granted.size()) + " files.");
    return result;
}

// --- check in ---------------------------------------------------------------------------------

SCCRTN TLocalSccContext::Checkin(SccLong n, const char** names, const char* comment, SccLong flags) {
    if (!FRepo) return SCC_E_PROJNOTOPEN;
    if (n < 0 || (n > 0 && !names)) return SCC_E_NONSPECIFICERROR;
    std::string note;
    if (!SccReadText(comment, kLocalSccCommentLen, TSccFit::Refuse, note))
        return Error(SCC_E_OPNOTPERFORMED, "The comment is longer than 1024 characters.");
    const bool keep = (flags & SCC_KEEP_CHECKEDOUT) != 0;
    SCCRTN result = SCC_OK;
    auto fail = [&result](SCCRTN r) {
        if (result == SCC_OK) result = r;
    };
    // First, without the write lock: the questions to the IDE, and reading, hashing and
    // compressing the working files.
    struct TReady {
        std::int64_t Id = 0;
        std::string Rel;
        TRepository::TBlob Blob;
        TLocalStat St;
        bool Whole = false;  // the stat was taken of the content read
    };
    std::vector<TReady> ready;
    TLongOperation op(*this);
    {
        auto files = FRepo->Files(FProject.Id, false);
        std::unordered_map<std::string, const TRepoFile*> byName;
        for (auto& f : files) byName[Lower(f.Name)] = &f;
        std::unordered_map<std::int64_t, std::vector<TRepoCheckout>> outs;
        for (auto& c : FRepo->Checkouts(FProject.Id)) outs[c.FileId].push_back(c);
        // A name listed twice is checked in once.
        TNameWalk walk(*this, n, names, result);
        SccLong i = 0;
        std::string rel;
        while (walk.Next(i, rel)) {
            if (op.Step("Checking in " + Display(rel))) break;
            auto it = byName.find(Lower(rel));
            SCCRTN r = SCC_OK;
            const TRepoFile* f = it == byName.end() ? nullptr : it->second;
            bool mine = false;
            if (f)
                for (auto& c : outs[f->Id]) mine = mine || MineHere(c);
            std::string content;
            TLocalStat st;
            bool kept = false;
            if (!f) {
                r = Error(SCC_E_FILENOTCONTROLLED, NotControlled(rel));
            } else if (!mine) {
                r = Error(SCC_E_NOTCHECKEDOUT, Display(f->Name) + " is not checked out to you in this folder.");
            } else if (st = StatLocal(Full(rel)); !st.Exists) {
                r = Error(SCC_E_FILENOTEXIST, "The local file " + Full(rel) + " was not found.");
            } else if (kept = TakeKeptContent(Full(rel), st, content); !kept && !ReadLocal(Full(rel), content)) {
                r = Error(SCC_E_ACCESSFAILURE, "The local file " + Full(rel) + " cannot be read.");
            }
            if (r != SCC_OK) {
                fail(r);
                continue;
            }
            TReady d;
            d.Id = f->Id;
            d.Rel = rel;
            // Kept content is the content of the file that st describes.
            d.St = kept ? st : StatLocal(Full(rel));
            d.Whole = d.St.Size == std::int64_t(content.size());
            d.Blob = TRepository::Pack(content);
            ready.push_back(std::move(d));
        }
    }
    if (op.Cancelled()) return Error(SCC_I_OPERATIONCANCELED, "Check in was cancelled; nothing was checked in.");
    std::vector<std::string> done;
    int stored = 0;
    TLaterMessages later;
    if (!ready.empty()) {
        // Then everything in one short transaction, so that a check-in commits whole or not at
        // all; the check-outs are looked at again, as another process may have ended one.
        TRepoTransaction t(*FRepo);
        for (auto& d : ready) {
            auto f = FRepo->FileById(d.Id);
            if (!f || f->Deleted || Lower(f->Name) != Lower(d.Rel)) {
                fail(later.Error(SCC_E_FILENOTCONTROLLED, NotControlled(d.Rel)));
                continue;
            }
            std::optional<TRepoCheckout> co;
            for (auto& c : FRepo->CheckoutsOf(f->Id))
                if (MineHere(c)) co = c;
            if (!co) {
                fail(later.Error(SCC_E_NOTCHECKEDOUT, Display(f->Name) + " is not checked out to you in this folder."));
                continue;
            }
            int version = FRepo->StoreVersion(*f, d.Blob, FUser, note);
            if (version) ++stored;
            FRepo->RemoveCheckout(f->Id, co->User, co->Folder);
            if (keep)
                FRepo->AddCheckout(
                    {f->Id, FUser, FFolder, co->Time, co->Comment, true, version ? version : f->Version});
            TWorkState w;
            w.FileId = f->Id;
            w.Version = version ? version : f->Version;
            w.BaseSha = d.Blob.Sha;
            w.Size = d.St.Size;
            w.MTimeNs = d.St.MTimeNs;
            w.Inode = d.St.Inode;
            w.LocalSha = d.Whole ? d.Blob.Sha : std::string();
            w.RecordedNs = NowNs();
            FRepo->SetWorkState(FFolder, w);
            done.push_back(d.Rel);
            if (!version) later.Info(Display(f->Name) + " is unchanged; no new version was stored.");
        }
        t.Commit();
    }
    later.Send(*this);
    if (!keep)
        for (auto& rel : done) SetWritable(Full(rel), false);
    if (!done.empty())
        Info("Checked in " + std::to_string(done.size()) + (done.size() == 1 ? " file" : " files") + " (" +
             std::to_string(stored) + " new " + (stored == 1 ? "version" : "versions") + ").");
    return result;
}

// --- undo check out ---------------------------------------------------------------------------

SCCRTN TLocalSccContext::Uncheckout(SccLong n, const char** names) {
    if (!FRepo) return SCC_E_PROJNOTOPEN;
    if (n < 0 || (n > 0 && !names)) return SCC_E_NONSPECIFICERROR;
    SCCRTN result = SCC_OK;
    auto fail = [&result](SCCRTN r) {
        if (result == SCC_OK) result = r;
    };
    auto mine = [&](const TRepoFile& f) {
        for (auto& c : FRepo->CheckoutsOf(f.Id))
            if (MineHere(c)) return true;
        return false;
    };
    struct TUndone {
        TRepoFile File;
        std::string Rel;
        std::string Content;
    };
    // First, without the write lock: the questions to the IDE and reading the versions to restore.
    std::vector<TUndone> wanted;
    TLongOperation op(*this);
    TNameWalk walk(*this, n, names, result);
    SccLong i = 0;
    std::string rel;
    while (walk.Next(i, rel)) {
        if (op.Step("Undoing the check-out of " + Display(rel))) break;
        auto f = FRepo->FindFile(FProject.Id, rel);
        if (!f) {
            fail(Error(SCC_E_FILENOTCONTROLLED, NotControlled(rel)));
            continue;
        }
        if (!mine(*f)) {
            fail(Error(SCC_E_NOTCHECKEDOUT, Display(f->Name) + " is not checked out to you in this folder."));
            continue;
        }
        // The check-out only ends when the version to restore can be read.
        try {
            TRepoFile read = *f;
            std::string content = FRepo->Content(f->Id, 0, &read.Version, &read.Sha);
            wanted.push_back({read, rel, std::move(content)});
        } catch (const ERepositoryError& e) {
            fail(Error(e.Code(), Display(f->Name) + ": " + e.Message() + "; it stays checked out."));
        }
    }
    if (op.Cancelled()) return Error(SCC_I_OPERATIONCANCELED, "Undo check out was cancelled.");
    std::vector<TUndone> undone;
    TLaterMessages later;
    if (!wanted.empty()) {
        TRepoTransaction t(*FRepo);
        for (auto& u : wanted) {
            auto f = FRepo->FileById(u.File.Id);
            if (!f || f->Deleted || Lower(f->Name) != Lower(u.Rel)) {
                fail(later.Error(SCC_E_FILENOTCONTROLLED, NotControlled(u.Rel)));
                continue;
            }
            if (!mine(*f)) {
                fail(later.Error(SCC_E_NOTCHECKEDOUT, Display(f->Name) + " is not checked out to you in this folder."));
                continue;
            }
            if (f->Version != u.File.Version || f->Sha != u.File.Sha) {
                // Checked in meanwhile (kept checked out): the newer version is the one to restore.
                try {
                    u.Content = FRepo->Content(f->Id);
                } catch (const ERepositoryError& e) {
                    fail(later.Error(e.Code(), Display(f->Name) + ": " + e.Message() + "; it stays checked out."));
                    continue;
                }
            }
            FRepo->RemoveCheckout(f->Id, FUser, FFolder);
            FRepo->AddHistory({f->Id, f->Version, FUser, RepoNow(), "undo check out", "", FFolder});
            undone.push_back({*f, u.Rel, std::move(u.Content)});
        }
        t.Commit();
    }
    later.Send(*this);
    // The local edits are discarded, but never lost: a changed file is kept as a backup.
    std::vector<TWorkState> updates;
    for (auto& u : undone) {
        try {
            fail(PlaceLatest(u.File, u.Rel, false, true, updates, &u.Content));
        } catch (const ERepositoryError& e) {
            fail(Error(e.Code(), e.Message()));
        }
    }
    ApplyWorkStates(updates);
    return result;
}

// --- add --------------------------------------------------------------------------------------

SCCRTN TLocalSccContext::Add(SccLong n, const char** names, const char* comment, const SccLong* fileFlags) {
    if (!FRepo) return SCC_E_PROJNOTOPEN;
    if (n < 0 || (n > 0 && !names)) return SCC_E_NONSPECIFICERROR;
    std::string note;
    if (!SccReadText(comment, kLocalSccCommentLen, TSccFit::Refuse, note))
        return Error(SCC_E_OPNOTPERFORMED, "The comment is longer than 1024 characters.");
    SCCRTN result = SCC_OK;
    auto fail = [&result](SCCRTN r) {
        if (result == SCC_OK) result = r;
    };
    struct TReady {
        std::string Rel;
        SccLong Flags = 0;
        TFileKind Kind = TFileKind::Text;
        TRepository::TBlob Blob;
        TLocalStat St;
        bool Whole = false;  // the stat was taken of the content read
        TRefusal No;
    };
    std::vector<TReady> ready;
    {
        // First, without the write lock: the questions to the IDE, each name checked against
        // one read of the project.
        std::unordered_set<std::string> live;
        for (auto& f : FRepo->Files(FProject.Id, false, false)) live.insert(Lower(f.Name));
        TLongOperation op(*this);
        // A name listed twice is added once, with the flags of its first place.
        TNameWalk walk(*this, n, names, result);
        SccLong i = 0;
        std::string rel;
        while (walk.Next(i, rel)) {
            if (op.Step("Adding " + Display(rel))) break;
            if (live.count(Lower(rel))) {
                fail(Error(SCC_E_FILEALREADYEXISTS, Display(rel) + " is already under source control."));
                continue;
            }
            TReady d;
            d.Rel = rel;
            d.Flags = fileFlags ? fileFlags[i] : 0;
            ready.push_back(std::move(d));
        }
        if (op.Cancelled()) return Error(SCC_I_OPERATIONCANCELED, "Add was cancelled; nothing was added.");
    }
    // Then reading, hashing and compressing the local files, shared among threads for a long
    // list (a whole project being added); no call-backs here.
    auto packPass = [&](std::size_t from, std::size_t to) {
        std::string content;
        for (std::size_t k = from; k < to; ++k) {
            TReady& d = ready[k];
            const std::string path = Full(d.Rel);
            if (!StatLocal(path).Exists) {
                d.No = {SCC_E_FILENOTEXIST, "The local file " + path + " was not found."};
                continue;
            }
            if (!ReadLocal(path, content)) {
                d.No = {SCC_E_ACCESSFAILURE, "The local file " + path + " cannot be read."};
                continue;
            }
            d.St = StatLocal(path);
            d.Whole = d.St.Size == std::int64_t(content.size());
            d.Kind = (d.Flags & SCC_FILETYPE_BINARY) ? TFileKind::Binary
                     : (d.Flags & SCC_FILETYPE_TEXT) ? TFileKind::Text
                     : LooksBinary(content)          ? TFileKind::Binary
                                                     : TFileKind::Text;
            d.Blob = TRepository::Pack(content);
        }
    };
    RunShared(ready.size(), 256, packPass, [] {});
    for (auto& d : ready)
        if (d.No.Code != SCC_OK) fail(Error(d.No.Code, d.No.Text));
    std::vector<std::pair<std::string, bool>> added;
    TLaterMessages later;
    if (std::any_of(ready.begin(), ready.end(), [](const TReady& d) { return d.No.Code == SCC_OK; })) {
        // Then one short transaction; someone may have added the same name meanwhile, so the
        // project is read again inside it.
        TRepoTransaction t(*FRepo);
        std::unordered_set<std::string> live;
        std::unordered_map<std::string, TRepoFile> removed;  // the newest removed file of a name
        for (auto& f : FRepo->Files(FProject.Id, true, false)) {
            std::string key = Lower(f.Name);
            if (!f.Deleted)
                live.insert(key);
            else if (auto it = removed.find(key); it == removed.end() || it->second.Id < f.Id)
                removed[key] = std::move(f);
        }
        for (auto& d : ready) {
            if (d.No.Code != SCC_OK) continue;
            std::string key = Lower(d.Rel);
            if (!live.insert(key).second) {
                fail(later.Error(SCC_E_FILEALREADYEXISTS, Display(d.Rel) + " is already under source control."));
                continue;
            }
            auto old = removed.find(key);
            std::optional<TRepoFile> revive;
            if (old != removed.end()) revive = old->second;
            const bool keep = (d.Flags & SCC_KEEP_CHECKEDOUT) != 0;
            TRepoFile f = FRepo->AddFile(FProject.Id, d.Rel, d.Kind, (d.Flags & SCC_ADD_STORELATEST) != 0, d.Blob,
                                         FUser, note, &revive);
            if (keep) FRepo->AddCheckout({f.Id, FUser, FFolder, RepoNow(), note, true, f.Version});
            TWorkState w;
            w.FileId = f.Id;
            w.Version = f.Version;
            w.BaseSha = f.Sha;
            w.Size = d.St.Size;
            w.MTimeNs = d.St.MTimeNs;
            w.Inode = d.St.Inode;
            w.LocalSha = d.Whole ? f.Sha : std::string();
            w.RecordedNs = NowNs();
            FRepo->SetWorkState(FFolder, w);
            added.emplace_back(d.Rel, keep);
        }
        t.Commit();
    }
    later.Send(*this);
    for (auto& [name, keep] : added) SetWritable(Full(name), keep);
    if (!added.empty())
        Info(added.size() == 1 ? "Added " + Display(added[0].first) + "."
                               : "Added " + std::to_string(added.size()) + " files.");
    return result;
}

// --- remove -----------------------------------------------------------------------------------

SCCRTN TLocalSccContext::Remove(SccLong n, const char** names, const char* comment) {
    if (!FRepo) return SCC_E_PROJNOTOPEN;
    if (n < 0 || (n > 0 && !names)) return SCC_E_NONSPECIFICERROR;
    std::string note;
    if (!SccReadText(comment, kLocalSccCommentLen, TSccFit::Refuse, note))
        return Error(SCC_E_OPNOTPERFORMED, "The comment is longer than 1024 characters.");
    SCCRTN result = SCC_OK;
    auto fail = [&result](SCCRTN r) {
        if (result == SCC_OK) result = r;
    };
    // A file checked out by someone else is not removed under them.
    auto refusal = [&](const TRepoFile& f) -> TRefusal {
        for (auto& c : FRepo->CheckoutsOf(f.Id))
            if (!MineHere(c))
                return {SCC_E_FILEOUTEXCLUSIVE,
                        Display(f.Name) + " is checked out by " + c.User + "; it was not removed."};
        return {};
    };
    // First, without the write lock: the questions to the IDE.
    std::vector<std::pair<std::int64_t, std::string>> wanted;
    TLongOperation op(*this);
    TNameWalk walk(*this, n, names, result);
    SccLong i = 0;
    std::string rel;
    while (walk.Next(i, rel)) {
        if (op.Step("Removing " + Display(rel))) break;
        auto f = FRepo->FindFile(FProject.Id, rel);
        if (!f) {
            fail(Error(SCC_E_FILENOTCONTROLLED, NotControlled(rel)));
            continue;
        }
        if (TRefusal no = refusal(*f); no.Code != SCC_OK) {
            fail(Error(no.Code, no.Text));
            continue;
        }
        wanted.emplace_back(f->Id, rel);
    }
    if (op.Cancelled()) return Error(SCC_I_OPERATIONCANCELED, "Remove was cancelled; nothing was removed.");
    int removed = 0;
    TLaterMessages later;
    if (!wanted.empty()) {
        // Then one short transaction that looks again at what others may have done meanwhile.
        TRepoTransaction t(*FRepo);
        for (auto& [id, name] : wanted) {
            auto f = FRepo->FileById(id);
            if (!f || f->Deleted || Lower(f->Name) != Lower(name)) {
                fail(later.Error(SCC_E_FILENOTCONTROLLED, NotControlled(name)));
                continue;
            }
            if (TRefusal no = refusal(*f); no.Code != SCC_OK) {
                fail(later.Error(no.Code, no.Text));
                continue;
            }
            FRepo->MarkDeleted(f->Id, FUser, note);
            ++removed;
        }
        t.Commit();
    }
    later.Send(*this);
    if (removed) Info("Removed " + std::to_string(removed) + (removed == 1 ? " file" : " files") +
                      " from source control; the local files were left in place.");
    return result;
}

// --- rename -----------------------------------------------------------------------------------

SCCRTN TLocalSccContext::Rename(const char* oldName, const char* newName) {
    if (!FRepo) return SCC_E_PROJNOTOPEN;
    std::string oldRel, newRel;
    if (SCCRTN r = Resolve(oldName, oldRel); r != SCC_OK) return r;
    if (SCCRTN r = Resolve(newName, newRel); r != SCC_OK) return r;
    TRefusal no;
    std::string was;
    {
        TRepoTransaction t(*FRepo);
        auto f = FRepo->FindFile(FProject.Id, oldRel);
        if (!f) {
            no = {SCC_E_FILENOTCONTROLLED, NotControlled(oldRel)};
        } else if (Lower(oldRel) != Lower(newRel) && FRepo->FindFile(FProject.Id, newRel)) {
            no = {SCC_E_FILEALREADYEXISTS, Display(newRel) + " is already under source control."};
        } else {
            for (auto& c : FRepo->CheckoutsOf(f->Id))
                if (!MineHere(c)) {
                    no = {SCC_E_FILEOUTEXCLUSIVE, Display(f->Name) + " is checked out by " + c.User + " in " +
                                                      c.Folder + "; it cannot be renamed now."};
                    break;
                }
        }
        if (no.Code == SCC_OK) {
            FRepo->RenameFile(f->Id, newRel, FUser);
            t.Commit();
            was = f->Name;
        }
    }
    // Told only once the transaction is over, like every message.
    if (no.Code != SCC_OK) return Error(no.Code, no.Text);
    Info("Renamed " + Display(was) + " to " + Display(newRel) + ".");
    return SCC_OK;
}

// --- differences ------------------------------------------------------------------------------

SCCRTN TLocalSccContext::Diff(const char* name, SccLong flags) {
    if (!FRepo) return SCC_E_PROJNOTOPEN;
    std::string rel;
    if (SCCRTN r = Resolve(name, rel); r != SCC_OK) return r;
    // A comparison per file of a long list: what the last status query read answers while
    // nothing was committed since, instead of two reads of the repository. f and ws may point
    // into that read, which a call-back's query can replace: not used after any call-back.
    std::optional<TRepoFile> readFile;
    std::optional<TWorkState> readState;
    const TRepoFile* f = nullptr;
    const TWorkState* ws = nullptr;
    if (const TStatusCache* cache = FreshStatusCache()) {
        if (auto it = cache->Live.find(Lower(rel)); it != cache->Live.end()) {
            f = &cache->Files[it->second];
            if (auto w = cache->States.find(f->Id); w != cache->States.end()) ws = &w->second;
        }
    } else if ((readFile = FRepo->FindFile(FProject.Id, rel))) {
        f = &*readFile;
        if ((readState = FRepo->WorkStateOf(FFolder, f->Id))) ws = &*readState;
    }
    if (!f) return Error(SCC_E_FILENOTCONTROLLED, NotControlled(rel));
    const std::string path = Full(rel);
    TDiffOptions opt;
    opt.IgnoreCase = (flags & SCC_DIFF_IGNORECASE) != 0;
    opt.IgnoreSpace = (flags & SCC_DIFF_IGNORESPACE) != 0;
    const bool loose = opt.IgnoreCase || opt.IgnoreSpace;
    if (flags & SCC_DIFF_QD_TIME) {
        TLocalStat st = StatLocal(path);
        if (!st.Exists) return SCC_E_FILENOTEXIST;
        // Unchanged since it was placed or last examined, and the latest version: the same. The
        // times stand for the content only as the stat cache trusts them (a rewrite with its old
        // modification time put back keeps them); a record too young to vouch is checked by reading.
        if (ws && ws->Version == f->Version && ws->Size == st.Size && ws->MTimeNs == st.MTimeNs &&
            ws->Inode == st.Inode && ws->LocalSha == f->Sha) {
            std::string sha;
            bool changed = false;
            if (!LocalSha(path, ws, st, sha, changed, true)) return SCC_E_FILENOTEXIST;
            return sha == f->Sha ? SCC_OK : SCC_I_FILEDIFFERS;
        }
        if (!(flags & (SCC_DIFF_QD_CHECKSUM | SCC_DIFF_QD_CONTENTS)) && !loose) {
            if (!ws) {
                std::string content;
                if (!ReadLocal(path, content)) return SCC_E_FILENOTEXIST;
                return Sha1Hex(content) == f->Sha ? SCC_OK : SCC_I_FILEDIFFERS;
            }
            return SCC_I_FILEDIFFERS;
        }
    }
    if ((flags & SCC_DIFF_QD_CHECKSUM) && !loose) {
        TLocalStat st;
        std::string sha;
        bool changed = false;
        if (!LocalSha(path, ws, st, sha, changed)) return SCC_E_FILENOTEXIST;
        return sha == f->Sha ? SCC_OK : SCC_I_FILEDIFFERS;
    }
    std::string local;
    if (!StatLocal(path).Exists || !ReadLocal(path, local))
        return Error(SCC_E_FILENOTEXIST, "The local file " + path + " was not found.");
    if (flags & SCC_DIFF_QUICK_DIFF) {
        if (!loose) return local == FRepo->Content(f->Id) ? SCC_OK : SCC_I_FILEDIFFERS;
        return TextsEqual(FRepo->Content(f->Id), local, opt) ? SCC_OK : SCC_I_FILEDIFFERS;
    }
    std::string stored = FRepo->Content(f->Id);
    std::string label = Display(f->Name) + " (version " + std::to_string(f->Version) + ")";
    if (f->Kind == TFileKind::Binary || LooksBinary(local)) {
        Info(stored == local ? "The files are identical." : "Binary files " + label + " and " + path + " differ.");
        return SCC_OK;
    }
    auto lines = UnifiedDiff(stored, local, label, path + " (local)", opt);
    if (lines.empty()) {
        Info("No differences between " + label + " and " + path + ".");
        return SCC_OK;
    }
    for (auto& l : lines) Info(l);
    return SCC_OK;
}

// --- history and properties -------------------------------------------------------------------

SCCRTN TLocalSccContext::History(SccLong n, const char** names) {
    if (!FRepo) return SCC_E_PROJNOTOPEN;
    if (n < 0 || (n > 0 && !names)) return SCC_E_NONSPECIFICERROR;
    SCCRTN result = SCC_OK;
    bool reloaded = false;
    std::set<std::string> seen;
    for (SccLong i = 0; i < n; ++i) {
        std::string rel;
        if (SCCRTN r = Resolve(names[i], rel); r != SCC_OK) {
            result = result == SCC_OK ? r : result;
            continue;
        }
        if (!seen.insert(Lower(rel)).second) continue;
        auto f = FRepo->FindFile(FProject.Id, rel);
        if (!f) f = FRepo->FindDeleted(FProject.Id, rel);
        if (!f) {
            if (result == SCC_OK)
                result = Error(SCC_E_FILENOTCONTROLLED, NotControlled(rel));
            continue;
        }
        Info("History of " + Display(f->Name) + (f->Deleted ? " (removed)" : "") + ":");
        auto entries = FRepo->History(f->Id);
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            std::string line = "  Version " + std::to_string(it->Version) + "  " + RepoTimeText(it->Time) + "  " +
                               it->User + "  " + it->Action;
            if (!it->Detail.empty() && it->Action != "check out" && it->Action != "undo check out")
                line += " (" + it->Detail + ")";
            if (!it->Comment.empty()) line += ": " + it->Comment;
            Info(line);
        }
        if (f->Deleted) continue;
        SCCRTN r;
        try {
            r = OfferVersions(*f, rel);
        } catch (const ERepositoryError& e) {
            r = Error(e.Code(), e.Message());
        }
        if (r == SCC_I_RELOADFILE)
            reloaded = true;
        else if (r != SCC_OK && result == SCC_OK)
            result = r;
    }
    // The IDE reloads a file only when the call as a whole succeeded.
    return result == SCC_OK && reloaded ? SCC_I_RELOADFILE : result;
}

SCCRTN TLocalSccContext::Properties(const char* name) {
    if (!FRepo) return SCC_E_PROJNOTOPEN;
    std::string rel;
    if (SCCRTN r = Resolve(name, rel); r != SCC_OK) return r;
    auto f = FRepo->FindFile(FProject.Id, rel);
    if (!f) return Error(SCC_E_FILENOTCONTROLLED, NotControlled(rel));
    const char* statusNames = nullptr;
    (void)statusNames;
    Info("Properties of " + Display(f->Name) + ":");
    Info("  Repository: " + FRepo->FileName());
    Info("  Type: " + std::string(f->Kind == TFileKind::Binary ? "binary" : "text") +
         (f->LatestOnly ? ", only the latest version is stored" : ""));
    Info("  Latest version: " + std::to_string(f->Version) + ", " + std::to_string(f->Size) + " bytes, SHA-1 " + f->Sha);
    auto versions = FRepo->Versions(f->Id);
    Info("  Versions: " + std::to_string(versions.size()));
    auto cos = FRepo->CheckoutsOf(f->Id);
    if (cos.empty()) Info("  Checked out: no");
    for (auto& c : cos)
        Info("  Checked out by " + c.User + " in " + c.Folder + " since " + RepoTimeText(c.Time) +
             (c.Comment.empty() ? "" : ": " + c.Comment));
    auto ws = FRepo->WorkStateOf(FFolder, f->Id);
    TLocalStat st;
    std::string sha;
    bool changed = false;
    if (!LocalSha(Full(rel), ws ? &*ws : nullptr, st, sha, changed))
        Info("  Local copy: missing");
    else
        Info("  Local copy: " + std::string(ws ? "version " + std::to_string(ws->Version) : "version unknown") +
             (sha == f->Sha ? ", same as the latest" : ", differs from the latest") +
             (st.Writable ? ", writable" : ", read-only"));
    return SCC_OK;
}

// --- the provider's own program ---------------------------------------------------------------

SCCRTN TLocalSccContext::RunScc(SccLong n, const char** names) {
    if (!FRepo) return SCC_E_PROJNOTOPEN;
    if (n < 0 || (n > 0 && !names)) return SCC_E_NONSPECIFICERROR;
    if (n > 0) {
        SCCRTN result = SCC_OK;
        std::set<std::string> seen;
        for (SccLong i = 0; i < n; ++i) {
            std::string rel;
            if (ResolveName(FFolder, names[i], rel) == TNameCheck::Inside && !seen.insert(Lower(rel)).second) continue;
            SCCRTN r = Properties(names[i]);
            if (r != SCC_OK && result == SCC_OK) result = r;
        }
        return result;
    }
    auto files = FRepo->Files(FProject.Id, true);
    std::size_t live = 0, removed = 0, binary = 0;
    std::int64_t bytes = 0;
    for (auto& f : files) {
        if (f.Deleted) {
            ++removed;
            continue;
        }
        ++live;
        bytes += f.Size;
        if (f.Kind == TFileKind::Binary) ++binary;
    }
    Info("Project " + FProject.Path + " in " + FRepo->FileName());
    Info("  Local folder: " + FFolder + ", user " + FUser);
    Info("  Created: " + RepoTimeText(FProject.Created) + (FProject.Comment.empty() ? "" : ", " + FProject.Comment));
    Info("  Files: " + std::to_string(live) + " (" + std::to_string(binary) + " binary, " + std::to_string(bytes) +
         " bytes in their latest versions); removed: " + std::to_string(removed));
    std::unordered_map<std::int64_t, const TRepoFile*> byId;
    for (auto& f : files) byId[f.Id] = &f;
    auto cos = FRepo->Checkouts(FProject.Id);
    Info("  Checked out: " + std::to_string(cos.size()));
    for (auto& c : cos) {
        auto it = byId.find(c.FileId);
        if (it == byId.end()) continue;
        Info("    " + it->second->Name + " by " + c.User + " in " + c.Folder + " since " + RepoTimeText(c.Time));
    }
    return SCC_OK;
}

SCCRTN TLocalSccContext::AddFromScc(SccLong* n, const char*** names) {
    if (!n) {
        // The second call hands back the list made by the first.
        if (names && *names) {
            FAddFromSccLists.Release(*names);
            *names = nullptr;
        }
        return SCC_OK;
    }
    if (!FRepo) return SCC_E_PROJNOTOPEN;
    if (!names) return SCC_E_NONSPECIFICERROR;
    *n = 0;
    *names = nullptr;
    // The project's files that the folder lacks are placed there and handed back.
    auto list = std::make_unique<std::vector<std::string>>();
    std::vector<TWorkState> updates;
    SCCRTN result = SCC_OK;
    std::vector<TRepoFile> missing;
    std::vector<std::string> shown;
    for (auto& f : FRepo->Files(FProject.Id, false)) {
        // Another folder's shorter path may hold names that do not fit the caller's buffers here.
        if (Full(f.Name).size() > std::size_t(SCC_MAX_PATH)) {
            Warn(Display(f.Name) + " was left out: its local name in " + FFolder + " would be longer than " +
                 std::to_string(SCC_MAX_PATH) + " characters.");
            continue;
        }
        if (!StatLocal(Full(f.Name)).Exists) {
            shown.push_back(f.Name);
            missing.push_back(std::move(f));
        }
    }
    std::vector<std::size_t> chosen;
    if (!ChooseFilesToPlace(FProject.Path, shown, chosen)) return SCC_I_OPERATIONCANCELED;
    std::set<std::int64_t> mine;
    for (auto& c : FRepo->Checkouts(FProject.Id))
        if (MineHere(c)) mine.insert(c.FileId);
    {
        TLongOperation op(*this);
        for (std::size_t i : chosen) {
            const TRepoFile& f = missing[i];
            if (op.Step("Getting " + Display(f.Name))) break;
            try {
                SCCRTN r = PlaceLatest(f, f.Name, mine.count(f.Id) > 0, false, updates);
                if (r == SCC_OK)
                    list->push_back(Full(f.Name));
                else if (result == SCC_OK)
                    result = r;
            } catch (const ERepositoryError& e) {
                if (result == SCC_OK) result = Error(e.Code(), e.Message());
            }
        }
        ApplyWorkStates(updates);
        if (op.Cancelled()) result = SCC_I_OPERATIONCANCELED;
    }
    *n = SccLong(list->size());
    *names = FAddFromSccLists.Hand(std::move(*list));
    Info("Placed " + std::to_string(*n) + " files from " + FProject.Path + " in " + FFolder + ".");
    return result;
}

SCCRTN TLocalSccContext::SetOption(SccLong option, SccLong value) {
    switch (option) {
        case SCC_OPT_HASCANCELMODE: FCancelMode = value == SCC_OPT_HCM_YES; return SCC_OK;
        case SCC_OPT_EVENTQUEUE:
            // While off nothing is gathered; the mark stays, so turning it on again loses nothing.
            FEventQueue = value != SCC_OPT_EQ_DISABLE;
            return SCC_OK;
        case SCC_OPT_SCCCHECKOUTONLY: return SCC_OK;
        default: return SCC_E_OPNOTSUPPORTED;
    }
}
