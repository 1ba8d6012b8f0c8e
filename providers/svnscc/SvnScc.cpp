#include "SvnScc.h"

#include <svn_error_codes.h>
#include <svn_wc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "Diff.h"
#include "WorkingCopy.h"
#include "sccapi/SccStrings.h"
#include "vcl/Presenter.h"
#include "win/Prefix.h"

namespace fs = std::filesystem;

namespace {

std::string Key(const std::string& rel) { return LowerCase(rel); }

bool ReadFileText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

bool IsUrl(const std::string& s) {
    for (const char* scheme : {"svn://", "svn+ssh://", "file://", "http://", "https://"})
        if (s.rfind(scheme, 0) == 0) return true;
    return false;
}

std::string TrimSlashes(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    while (!s.empty() && s.front() == '/') s.erase(0, 1);
    return s;
}

bool SafeProjectPath(const std::string& p) {
    std::size_t start = 0;
    while (start <= p.size()) {
        std::size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        std::string part = p.substr(start, end - start);
        if ((part.empty() && !p.empty()) || part == "." || part == "..") return false;
        start = end + 1;
    }
    for (char c : p)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

std::string FormatDate(const std::string& iso) {
    // "2026-12-26T01:02:03.456789Z" -> "2026-12-26 01:02"
    if (iso.size() >= 16) return iso.substr(0, 10) + " " + iso.substr(11, 5);
    return iso;
}

// Our token is no longer the server's lock: someone broke it, or took it over.
bool Lost(const TSvnStatus& s) { return s.Remote && s.Local && (!s.Repos || s.Repos->Token != s.Local->Token); }

}  // namespace

void TSvnSccContext::Out(const std::string& text, DWORD kind) const {
    if (FTextOut) FTextOut(text.c_str(), kind);
}

std::string TSvnSccContext::ProjectUrl() const { return FProject.empty() ? FRoot : FRoot + "/" + FProject; }

std::string TSvnSccContext::Rel(const std::string& abs) const {
    if (abs.size() > FFolder.size() && abs.compare(0, FFolder.size(), FFolder) == 0 && abs[FFolder.size()] == '/')
        return abs.substr(FFolder.size() + 1);
    return abs == FFolder ? std::string() : abs;
}

bool TSvnSccContext::AskPassword(const std::string& realm, const std::string& user, int attempt,
                                 std::string& password) {
    if (attempt == 0) {
        if (!FPassword.empty()) {
            password = FPassword;
            return true;
        }
        if (const char* p = std::getenv(kSvnPasswordVariable); p && *p) {
            password = p;
            FPassword = p;
            return true;
        }
    }
    // Only a person can give another one; without one the call fails at once.
    if (!GetUIPresenter()) return false;
    std::string value;
    std::string prompt = attempt == 0 ? "Password of " + user + " for " + realm
                                      : "The server refused the password. Password of " + user + " for " + realm;
    if (!InputQuery("Subversion", prompt, value)) return false;
    password = value;
    FPassword = value;
    return true;
}

// --- projects ----------------------------------------------------------------------------------

SCCRTN TSvnSccContext::OpenProject(char* user, const char* projName, const char* localPath, char* auxPath,
                                   const char* comment, SccTextOutProc textOut, SccLong flags) {
    if (FSession) return SCC_E_PROJECTALREADYOPEN;
    FTextOut = textOut;
    std::string userName = SccReadText(user, SCC_USER_LEN + 1);
    if (userName.empty()) userName = LoginName().substr(0, SCC_USER_LEN);
    if (userName.empty() || userName.size() > SCC_USER_LEN)
        return Error(SCC_E_INVALIDUSER, "The user name is missing or longer than 31 characters.");
    // Only the trailing slashes go: "file:///srv/repo" keeps its leading ones.
    std::string aux = SccReadText(auxPath, SCC_PRJPATH_LEN + 1);
    while (!aux.empty() && aux.back() == '/') aux.pop_back();
    if (!IsUrl(aux))
        return Error(SCC_E_PROJSYNTAXERR, "The repository \"" + aux +
                                              "\" is not a Subversion URL (svn://host:port/path or file:///path).");
    std::string project = SccReadText(projName, SCC_PRJPATH_LEN + 1);
    // "$/Project1", as the local repository names projects, is the folder Project1.
    if (project.rfind("$/", 0) == 0) project.erase(0, 2);
    project = TrimSlashes(project);
    if (!SafeProjectPath(project))
        return Error(SCC_E_PROJSYNTAXERR, "The project \"" + project + "\" is not a folder path in the repository.");
    std::string folderText = SccReadText(localPath, SCC_MAX_PATH + 1);
    if (folderText.empty() || folderText[0] != '/' || folderText.size() > SCC_MAX_PATH)
        return Error(SCC_E_INVALIDFILEPATH, "The local folder must be an absolute path of at most 260 characters.");
    const std::string folder = NormalFolder(folderText);

    auto session = std::make_unique<TSvnSession>(EnvironmentPrefix() + "/svnscc/config");
    session->SetUser(userName);
    session->SetPasswordSource([this](const std::string& realm, const std::string& u, int attempt,
                                      std::string& password) { return AskPassword(realm, u, attempt, password); });
    session->SetCancel([this] {
        if (!FCancelMode || !FTextOut) return false;
        // The first check of a call asks at once, later ones at most every 20 ms.
        auto now = std::chrono::steady_clock::now();
        if (now - FLastCancelAsk < std::chrono::milliseconds(20)) return false;
        FLastCancelAsk = now;
        return FTextOut(nullptr, SCC_MSG_DOCANCEL) == SCC_MSG_RTN_CANCEL;
    });
    FRoot = aux;
    FProject = project;
    FFolder = folder;
    FUser = userName;
    const std::string url = ProjectUrl();
    try {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (!fs::is_directory(folder))
            return Error(SCC_E_INVALIDFILEPATH, "The local folder " + folder + " cannot be created.");
        if (auto info = session->LocalInfo(folder)) {
            if (info->Url != url)
                return Error(SCC_E_PROJSYNTAXERR,
                             "The folder " + folder + " is a working copy of " + info->Url + ", not of " + url + ".");
        } else {
            if (!session->RemoteInfo(url)) {
                if (!(flags & SCC_OP_CREATEIFNEW))
                    return Error(SCC_E_UNKNOWNPROJECT, "The project " + url + " is not in the repository.");
                session->SetLogMessage(comment ? comment : "");
                session->MakeDirectory(url);
                Info("Created " + url + ".");
            }
            // An empty folder becomes a working copy; files already there are kept as they are.
            session->Checkout(url, folder);
        }
    } catch (const ESvnError& e) {
        return Error(e.Code(), e.Message());
    }
    SccWriteText(user, SCC_USER_LEN, userName, TSccFit::Cut);
    FSession = std::move(session);
    FKnown.clear();
    FKnownNames.clear();
    FOwnChanges.clear();
    FKnownValid = false;
    FEvents.clear();
    return SCC_OK;
}

SCCRTN TSvnSccContext::CloseProject() {
    if (!FSession) return SCC_E_PROJNOTOPEN;
    FSession.reset();
    FEvents.clear();
    FKnown.clear();
    FKnownValid = false;
    return SCC_OK;
}

SCCRTN TSvnSccContext::GetProjPath(char* user, char* projName, char* localPath, char* auxPath, BOOL allowChangePath,
                                   BOOL* isNew) {
    if (!GetUIPresenter()) return Error(SCC_E_OPNOTSUPPORTED, "Choosing a Subversion project needs a person.");
    std::string url = SccReadText(auxPath, SCC_PRJPATH_LEN + 1);
    if (!InputQuery("Subversion project", "Repository URL (svn://host:port/path)", url))
        return SCC_I_OPERATIONCANCELED;
    while (!url.empty() && url.back() == '/') url.pop_back();
    if (!IsUrl(url)) return Error(SCC_E_PROJSYNTAXERR, "\"" + url + "\" is not a Subversion URL.");
    std::string userName = SccReadText(user, SCC_USER_LEN + 1);
    if (userName.empty()) userName = LoginName().substr(0, SCC_USER_LEN);
    TSvnSession session(EnvironmentPrefix() + "/svnscc/config");
    session.SetUser(userName);
    session.SetPasswordSource([this](const std::string& realm, const std::string& u, int attempt,
                                     std::string& password) { return AskPassword(realm, u, attempt, password); });
    std::string folders;
    try {
        for (const std::string& f : session.ListFolders(url)) folders += (folders.empty() ? "" : ", ") + f;
    } catch (const ESvnError& e) {
        return Error(e.Code(), e.Message());
    }
    std::string project = TrimSlashes(SccReadText(projName, SCC_PRJPATH_LEN + 1));
    if (!InputQuery("Subversion project",
                    "Folder in the repository" + (folders.empty() ? std::string() : " (" + folders + ")"), project))
        return SCC_I_OPERATIONCANCELED;
    project = TrimSlashes(project);
    if (!SafeProjectPath(project) || project.size() > SCC_PRJPATH_LEN)
        return Error(SCC_E_PROJSYNTAXERR, "\"" + project + "\" is not a folder path in the repository.");
    const std::string full = project.empty() ? url : url + "/" + project;
    bool created = false;
    try {
        if (!session.RemoteInfo(full)) {
            if (!isNew || !*isNew)
                return Error(SCC_E_UNKNOWNPROJECT, "The folder " + full + " is not in the repository.");
            session.SetLogMessage("New project " + project);
            session.MakeDirectory(full);
            created = true;
        }
    } catch (const ESvnError& e) {
        return Error(e.Code(), e.Message());
    }
    if (allowChangePath) {
        std::string local = SccReadText(localPath, SCC_MAX_PATH + 1);
        if (!InputQuery("Subversion project", "Local folder (an empty one is checked out)", local))
            return SCC_I_OPERATIONCANCELED;
        if (local.empty() || local[0] != '/' || local.size() > SCC_MAX_PATH)
            return Error(SCC_E_INVALIDFILEPATH, "The local folder must be an absolute path.");
        SccWriteText(localPath, SCC_MAX_PATH, local, TSccFit::Cut);
    }
    SccWriteText(auxPath, SCC_PRJPATH_LEN, url, TSccFit::Refuse);
    SccWriteText(projName, SCC_PRJPATH_LEN, project, TSccFit::Refuse);
    SccWriteText(user, SCC_USER_LEN, userName, TSccFit::Cut);
    if (isNew) *isNew = created ? TRUE : FALSE;
    return SCC_OK;
}

// --- names and statuses --------------------------------------------------------------------------

TSvnSccContext::TNames TSvnSccContext::Resolve(SccLong n, const char** names, const char* what) {
    TNames out;
    std::set<std::string> seen;
    for (SccLong i = 0; i < n; ++i) {
        std::string rel;
        switch (ResolveName(FFolder, names[i], rel)) {
            case TNameCheck::Inside:
                if (seen.insert(Key(rel)).second) out.Rel.push_back(rel);
                break;
            default:
                out.Result = Error(SCC_E_INVALIDFILEPATH,
                                   std::string(names[i] ? names[i] : "(none)") + " is not inside the project folder " +
                                       FFolder + "; it was not " + what + ".");
        }
    }
    return out;
}

SccLong TSvnSccContext::StatusWord(const TSvnStatus& s) const {
    if (!s.Versioned || s.Node == svn_wc_status_unversioned || s.Node == svn_wc_status_ignored ||
        s.Node == svn_wc_status_none || s.Node == svn_wc_status_external)
        return SCC_STATUS_NOTCONTROLLED;
    SccLong st = SCC_STATUS_CONTROLLED;
    switch (s.Node) {
        case svn_wc_status_deleted: st |= SCC_STATUS_DELETED; break;
        case svn_wc_status_missing: st |= SCC_STATUS_OUTOFDATE; break;
        case svn_wc_status_modified:
        case svn_wc_status_replaced:
        case svn_wc_status_conflicted:
        case svn_wc_status_merged: st |= SCC_STATUS_MODIFIED; break;
        default: break;
    }
    if (s.Conflicted) st |= SCC_STATUS_MODIFIED;
    if (s.Local && !Lost(s)) {
        st |= SCC_STATUS_CHECKEDOUT | SCC_STATUS_OUTBYUSER | SCC_STATUS_OUTEXCLUSIVE;
    } else if (s.Repos) {
        st |= SCC_STATUS_OUTEXCLUSIVE | (SameText(s.Repos->Owner, FUser) && !s.Local ? SCC_STATUS_OUTBYUSER
                                                                                      : SCC_STATUS_OUTOTHER);
    }
    if (s.ReposNode != svn_wc_status_none && s.ReposNode != svn_wc_status_normal) st |= SCC_STATUS_OUTOFDATE;
    return st;
}

std::unordered_map<std::string, TSvnStatus> TSvnSccContext::Statuses(bool remote, bool all) {
    std::unordered_map<std::string, TSvnStatus> out;
    for (TSvnStatus& s : FSession->Status(FFolder, remote, all)) {
        std::string rel = Rel(s.Path);
        if (rel.empty() || rel == s.Path) continue;
        out.emplace(Key(rel), std::move(s));
    }
    if (remote) Learn(out);
    return out;
}

SccLong TSvnSccContext::UnreportedWord(const std::unordered_map<std::string, TSvnStatus>& all,
                                       const std::string& rel, int exists) const {
    // A walk without every entry reports what is not plain: an unlisted name is a controlled,
    // unchanged file when it is there, unless a folder above it is not controlled.
    for (std::size_t slash = rel.rfind('/'); slash != std::string::npos && slash > 0;
         slash = rel.rfind('/', slash - 1)) {
        auto it = all.find(Key(rel.substr(0, slash)));
        if (it != all.end() && StatusWord(it->second) == SCC_STATUS_NOTCONTROLLED) return SCC_STATUS_NOTCONTROLLED;
    }
    if (exists < 0) {
        std::error_code ec;
        exists = fs::is_regular_file(Full(rel), ec) ? 1 : 0;
    }
    return exists ? SCC_STATUS_CONTROLLED : SCC_STATUS_NOTCONTROLLED;
}

std::unordered_map<std::string, TSvnStatus> TSvnSccContext::ListStatuses(const std::vector<std::string>& rel) {
    std::vector<std::string> paths;
    paths.reserve(rel.size());
    for (auto& r : rel) paths.push_back(Full(r));
    std::unordered_map<std::string, TSvnStatus> out;
    for (TSvnStatus& s : FSession->StatusOf(paths)) out.emplace(Key(Rel(s.Path)), std::move(s));
    return out;
}

void TSvnSccContext::Touched(const std::string& key) {
    FKnown.erase(key);
    FOwnChanges.insert(key);
}

void TSvnSccContext::Learn(const std::unordered_map<std::string, TSvnStatus>& all) {
    std::unordered_map<std::string, SccLong> now;
    now.reserve(all.size());
    auto queue = [&](const std::string& key, const std::string& rel, SccLong before, SccLong word) {
        if (FKnownValid && FEventQueue && before != word && !FOwnChanges.count(key))
            FEvents.push_back({Full(rel), word});
    };
    for (const auto& [key, s] : all) {
        if (!s.File) continue;
        SccLong word = StatusWord(s);
        now.emplace(key, word);
        const std::string rel = Rel(s.Path);
        if (Lost(s) && FWarnedLost.insert(key).second)
            Warn(Full(rel) + (s.Repos ? ": your check-out was stolen by " + s.Repos->Owner + "."
                                      : ": your check-out was broken by another user."));
        auto before = FKnown.find(key);
        SccLong was = before != FKnown.end() ? before->second : (s.Versioned ? SCC_STATUS_CONTROLLED : word);
        queue(key, rel, was, word);
    }
    // Names the walk no longer reports became plain again (or left the folder).
    for (const auto& [key, word] : FKnown)
        if (!now.count(key) && (word & SCC_STATUS_CONTROLLED)) {
            auto it = FKnownNames.find(key);
            if (it == FKnownNames.end()) continue;
            queue(key, it->second, word, UnreportedWord(all, it->second));
        }
    FKnownNames.clear();
    for (const auto& [key, s] : all)
        if (s.File) FKnownNames.emplace(key, Rel(s.Path));
    FKnown = std::move(now);
    FKnownValid = true;
    FOwnChanges.clear();
}

SCCRTN TSvnSccContext::KeepModified(std::vector<std::string>& rel,
                                    const std::unordered_map<std::string, TSvnStatus>& all, const char* what) {
    SCCRTN result = SCC_OK;
    std::vector<std::string> keep;
    for (const std::string& r : rel) {
        auto it = all.find(Key(r));
        if (it == all.end() || StatusWord(it->second) == SCC_STATUS_NOTCONTROLLED) {
            result = Error(SCC_E_FILENOTCONTROLLED, Full(r) + " is not under source control.");
            continue;
        }
        const TSvnStatus& s = it->second;
        if (s.Node == svn_wc_status_modified || s.Node == svn_wc_status_conflicted || s.Conflicted ||
            s.Node == svn_wc_status_replaced) {
            result = Error(SCC_E_OPNOTPERFORMED,
                           Full(r) + " has changes of its own; it was not " + what + ", so nothing of them is lost.");
            continue;
        }
        keep.push_back(r);
    }
    rel = std::move(keep);
    return result;
}

SCCRTN TSvnSccContext::RefusedCommit(const ESvnError& e, const std::vector<std::string>& paths,
                                     const std::string& outcome) {
    if (e.Code() == SCC_E_NOTCHECKEDOUT) {
        // The server refused a file another user holds: name each and who holds it.
        SCCRTN result = SCC_OK;
        try {
            auto now = Statuses(true);
            for (auto& p : paths) {
                auto it = now.find(Key(Rel(p)));
                if (it != now.end() && it->second.Repos && !SameText(it->second.Repos->Owner, FUser))
                    result = Error(SCC_E_FILEOUTEXCLUSIVE, p + " is checked out by " + it->second.Repos->Owner + "; " +
                                                               outcome + ".");
            }
        } catch (const ESvnError&) {
        }
        if (result != SCC_OK) return result;
    }
    return Error(e.Code(), e.Message() + " (" + outcome + ")");
}

SCCRTN TSvnSccContext::ReportConflicts() {
    SCCRTN result = SCC_OK;
    for (const TSvnNotice& n : FSession->Notices())
        if (n.Conflict)
            result = Error(SCC_E_FIXMERGE, n.Path + " is in conflict; your text was kept, resolve it before checking in.");
    return result;
}

// --- operations --------------------------------------------------------------------------------

SCCRTN TSvnSccContext::Get(SccLong n, const char** names, SccLong flags) {
    if (!FSession) return SCC_E_PROJNOTOPEN;
    if (n < 0 || (n > 0 && !names)) return SCC_E_NONSPECIFICERROR;
    TNames list = Resolve(n, names, "got");
    SCCRTN result = list.Result;
    if (flags & SCC_GET_ALL) {
        // Folders: every file in them, except those with changes of their own.
        std::vector<std::string> dirs;
        for (SccLong i = 0; i < n; ++i)
            if (names[i] && NormalFolder(names[i]) == FFolder) dirs.push_back("");
        for (auto& r : list.Rel) dirs.push_back(r);
        auto all = Statuses(false);
        std::vector<std::string> files;
        for (auto& [key, s] : all) {
            if (!s.File) continue;
            std::string rel = Rel(s.Path);
            for (auto& d : dirs) {
                std::string dk = Key(d);
                bool inside = dk.empty() ? ((flags & SCC_GET_RECURSIVE) || key.find('/') == std::string::npos)
                                         : key.rfind(dk + "/", 0) == 0 &&
                                               ((flags & SCC_GET_RECURSIVE) ||
                                                key.find('/', dk.size() + 1) == std::string::npos);
                if (inside) {
                    files.push_back(rel);
                    break;
                }
            }
        }
        list.Rel = files;
        SCCRTN r = KeepModified(list.Rel, all, "replaced");
        if (r != SCC_OK) result = r;
    } else {
        auto all = ListStatuses(list.Rel);
        SCCRTN r = KeepModified(list.Rel, all, "replaced");
        if (r != SCC_OK) result = r;
    }
    if (list.Rel.empty()) return result;
    std::vector<std::string> paths;
    for (auto& r : list.Rel) paths.push_back(Full(r));
    FSession->Update(paths);
    for (auto& r : list.Rel) Touched(Key(r));
    SCCRTN c = ReportConflicts();
    return c != SCC_OK ? c : result;
}

SCCRTN TSvnSccContext::Prepare(SccLong n, const char** names, const char* comment, const char* what,
                               TRequest& req) {
    if (!FSession) return SCC_E_PROJNOTOPEN;
    if (n < 0 || (n > 0 && !names)) return SCC_E_NONSPECIFICERROR;
    req.Comment = comment ? comment : "";
    if (req.Comment.size() > std::size_t(kSvnSccCommentLen))
        return Error(SCC_E_OPNOTPERFORMED, "The comment is longer than 1024 characters.");
    TNames list = Resolve(n, names, what);
    req.Rel = std::move(list.Rel);
    req.Result = list.Result;
    req.All = ListStatuses(req.Rel);
    return SCC_OK;
}

const TSvnStatus* TSvnSccContext::Controlled(TRequest& req, const std::string& rel) {
    auto it = req.All.find(Key(rel));
    if (it != req.All.end() && StatusWord(it->second) != SCC_STATUS_NOTCONTROLLED) return &it->second;
    req.Result = Error(SCC_E_FILENOTCONTROLLED, Full(rel) + " is not under source control.");
    return nullptr;
}

SCCRTN TSvnSccContext::Checkout(SccLong n, const char** names, const char* comment) {
    TRequest req;
    if (SCCRTN r = Prepare(n, names, comment, "checked out", req); r != SCC_OK) return r;
    const std::string& note = req.Comment;
    SCCRTN& result = req.Result;
    auto& all = req.All;
    std::vector<std::string> lock;
    for (const std::string& r : req.Rel) {
        const TSvnStatus* st = Controlled(req, r);
        if (!st) continue;
        if (st->Local) {
            result = Error(SCC_E_ALREADYCHECKEDOUT, Full(r) + " is already checked out to you.");
            continue;
        }
        lock.push_back(Full(r));
    }
    if (lock.empty()) return result;
    FSession->Lock(lock, note);
    // Files behind the server are brought up to date and locked again; only they pay for it.
    // One with changes of its own is left as it is: updating could merge into the person's text.
    std::vector<std::string> behind;
    std::vector<TSvnNotice> failed;
    for (const TSvnNotice& notice : FSession->Notices()) {
        Touched(Key(Rel(notice.Path)));
        if (notice.Action != svn_wc_notify_failed_lock) continue;
        auto it = all.find(Key(Rel(notice.Path)));
        bool modified = it != all.end() && (it->second.Node == svn_wc_status_modified || it->second.Conflicted);
        if (notice.ErrorCode == SVN_ERR_FS_OUT_OF_DATE && !modified)
            behind.push_back(notice.Path);
        else
            failed.push_back(notice);
    }
    if (!behind.empty()) {
        FSession->Update(behind);
        SCCRTN c = ReportConflicts();
        if (c != SCC_OK) result = c;
        FSession->Lock(behind, note);
        for (const TSvnNotice& notice : FSession->Notices())
            if (notice.Action == svn_wc_notify_failed_lock) failed.push_back(notice);
    }
    for (const TSvnNotice& notice : failed) {
        if (notice.ErrorCode == SVN_ERR_FS_PATH_ALREADY_LOCKED) {
            std::string who = "another user", why;
            try {
                if (auto info = FSession->RemoteInfo(notice.Path); info && info->Lock) {
                    who = info->Lock->Owner;
                    why = info->Lock->Comment;
                }
            } catch (const ESvnError&) {
            }
            if (SameText(who, FUser))
                result = Error(SCC_E_ALREADYCHECKEDOUT,
                               notice.Path + " is already checked out to you in another folder.");
            else
                result = Error(SCC_E_FILEOUTEXCLUSIVE, notice.Path + " is checked out by " + who +
                                                           (why.empty() ? std::string(".") : ": " + why));
        } else if (notice.ErrorCode == SVN_ERR_FS_OUT_OF_DATE) {
            result = Error(SCC_E_OPNOTPERFORMED, notice.Path +
                                                     " has changes of its own and is out of date; check it out after "
                                                     "getting the latest version (your text is kept).");
        } else {
            result = Error(SCC_E_NONSPECIFICERROR, notice.Path + " was not checked out: " + notice.Error);
        }
    }
    return result;
}

SCCRTN TSvnSccContext::Checkin(SccLong n, const char** names, const char* comment, SccLong flags) {
    TRequest req;
    if (SCCRTN r = Prepare(n, names, comment, "checked in", req); r != SCC_OK) return r;
    const std::string& note = req.Comment;
    SCCRTN& result = req.Result;
    std::vector<std::string> paths;
    for (const std::string& r : req.Rel) {
        const TSvnStatus* st = Controlled(req, r);
        if (!st)
            continue;
        else if (st->Node == svn_wc_status_missing)
            result = Error(SCC_E_FILENOTEXIST, "The local file " + Full(r) + " was not found.");
        else if (!st->Local)
            result = Error(SCC_E_NOTCHECKEDOUT, Full(r) + " is not checked out to you in this folder.");
        else
            paths.push_back(Full(r));
    }
    if (paths.empty()) return result;
    const bool keep = (flags & SCC_KEEP_CHECKEDOUT) != 0;
    FSession->SetLogMessage(note);
    long revision = -1;
    try {
        revision = FSession->Commit(paths, keep);
    } catch (const ESvnError& e) {
        if (e.Code() != SCC_E_NOTCHECKEDOUT && e.Code() != SCC_E_CHECKINCONFLICT) throw;
        // Say which files lost their lock or fell behind; nothing was checked in.
        std::string which;
        try {
            auto now = Statuses(true);
            for (auto& p : paths) {
                auto it = now.find(Key(Rel(p)));
                if (it == now.end()) continue;
                if (Lost(it->second)) which += "\n" + p + (it->second.Repos ? ": stolen by " + it->second.Repos->Owner
                                                                            : ": the lock was broken");
                else if (it->second.ReposNode != svn_wc_status_none && it->second.ReposNode != svn_wc_status_normal)
                    which += "\n" + p + ": changed on the server since you got it";
            }
        } catch (const ESvnError&) {
        }
        return Error(e.Code(), (e.Code() == SCC_E_NOTCHECKEDOUT ? "Your check-out was broken or stolen; nothing was "
                                                                  "checked in and your text is kept."
                                                                : "A conflict with the server; nothing was checked in "
                                                                  "and your text is kept.") +
                                   which);
    }
    if (revision >= 0) Info("Checked in as revision " + std::to_string(revision) + ".");
    // Without keep, the commit released every lock of the list, unchanged files' too.
    for (auto& p : paths) Touched(Key(Rel(p)));
    return result;
}

SCCRTN TSvnSccContext::Uncheckout(SccLong n, const char** names) {
    TRequest req;
    if (SCCRTN r = Prepare(n, names, nullptr, "undone", req); r != SCC_OK) return r;
    SCCRTN& result = req.Result;
    std::vector<std::string> paths;
    for (const std::string& r : req.Rel) {
        const TSvnStatus* st = Controlled(req, r);
        if (!st)
            continue;
        else if (!st->Local)
            result = Error(SCC_E_NOTCHECKEDOUT, Full(r) + " is not checked out to you in this folder.");
        else
            paths.push_back(Full(r));
    }
    if (paths.empty()) return result;
    FSession->Revert(paths);
    FSession->Unlock(paths);
    std::vector<std::string> stale;
    for (const TSvnNotice& notice : FSession->Notices())
        if (notice.Action == svn_wc_notify_failed_unlock) {
            Warn(notice.Path + ": your check-out had already been broken or stolen.");
            stale.push_back(notice.Path);
        }
    // An update drops the token of a lock the server no longer knows.
    if (!stale.empty()) FSession->Update(stale);
    for (auto& p : paths) Touched(Key(Rel(p)));
    return result;
}

SCCRTN TSvnSccContext::Add(SccLong n, const char** names, const char* comment, const SccLong* fileFlags) {
    if (!FSession) return SCC_E_PROJNOTOPEN;
    if (n < 0 || (n > 0 && !names)) return SCC_E_NONSPECIFICERROR;
    const std::string note = comment ? comment : "";
    if (note.size() > std::size_t(kSvnSccCommentLen))
        return Error(SCC_E_OPNOTPERFORMED, "The comment is longer than 1024 characters.");
    SCCRTN result = SCC_OK;
    std::vector<std::string> files, binary, keep, targets;
    std::set<std::string> seen;
    for (SccLong i = 0; i < n; ++i) {
        std::string rel;
        if (ResolveName(FFolder, names[i], rel) != TNameCheck::Inside) {
            result = Error(SCC_E_INVALIDFILEPATH, std::string(names[i] ? names[i] : "(none)") +
                                                      " is not inside the project folder " + FFolder +
                                                      "; it was not added.");
            continue;
        }
        if (!seen.insert(Key(rel)).second) continue;
        const std::string path = Full(rel);
        if (!fs::is_regular_file(path)) {
            result = Error(SCC_E_FILENOTEXIST, "The local file " + path + " was not found.");
            continue;
        }
        files.push_back(path);
        const SccLong f = fileFlags ? fileFlags[i] : 0;
        if (f & SCC_FILETYPE_BINARY) binary.push_back(path);
        if (f & SCC_KEEP_CHECKEDOUT) keep.push_back(path);
    }
    // Files already controlled are refused, all asked in one read.
    {
        std::vector<std::string> rels;
        for (auto& f : files) rels.push_back(Rel(f));
        auto known = ListStatuses(rels);
        std::vector<std::string> fresh;
        for (auto& f : files) {
            auto it = known.find(Key(Rel(f)));
            if (it != known.end() && StatusWord(it->second) != SCC_STATUS_NOTCONTROLLED) {
                result = Error(SCC_E_FILEALREADYEXISTS, f + " is already under source control.");
                continue;
            }
            fresh.push_back(f);
        }
        auto keepOnly = [&](std::vector<std::string>& v) {
            std::set<std::string> ok(fresh.begin(), fresh.end());
            v.erase(std::remove_if(v.begin(), v.end(), [&](const std::string& x) { return !ok.count(x); }), v.end());
        };
        keepOnly(binary);
        keepOnly(keep);
        files = std::move(fresh);
    }
    if (files.empty()) return result;
    std::set<std::string> dirs;
    try {
        for (auto& f : files) {
            FSession->Add(f);
            for (const TSvnNotice& notice : FSession->Notices())
                if (notice.Action == svn_wc_notify_add && notice.Directory) dirs.insert(notice.Path);
        }
        // Read-only until checked out: the model of this provider.
        FSession->SetProperty(files, "svn:needs-lock", "*");
        if (!binary.empty()) FSession->SetProperty(binary, "svn:mime-type", "application/octet-stream");
        targets.assign(dirs.begin(), dirs.end());
        targets.insert(targets.end(), files.begin(), files.end());
        FSession->SetLogMessage(note);
        long revision = FSession->Commit(targets, false);
        if (revision >= 0) Info("Added as revision " + std::to_string(revision) + ".");
    } catch (const ESvnError& e) {
        // Nothing reached the server: the files stay as they were, not scheduled for adding.
        std::vector<std::string> undo(targets.empty() ? files : targets);
        undo.insert(undo.end(), dirs.begin(), dirs.end());
        try {
            FSession->Revert(undo);
        } catch (const ESvnError&) {
        }
        return Error(e.Code(), e.Message());
    }
    if (!keep.empty()) FSession->Lock(keep, note);
    for (auto& f : files) Touched(Key(Rel(f)));
    return result;
}

SCCRTN TSvnSccContext::Remove(SccLong n, const char** names, const char* comment) {
    TRequest req;
    if (SCCRTN r = Prepare(n, names, comment, "removed", req); r != SCC_OK) return r;
    SCCRTN& result = req.Result;
    std::vector<std::string> paths;
    for (const std::string& r : req.Rel)
        if (Controlled(req, r)) paths.push_back(Full(r));
    if (paths.empty()) return result;
    // The files stay on disk; only the repository forgets them.
    FSession->Delete(paths);
    try {
        FSession->SetLogMessage(req.Comment);
        long revision = FSession->Commit(paths, false);
        if (revision >= 0) Info("Removed in revision " + std::to_string(revision) + ".");
    } catch (const ESvnError& e) {
        try {
            FSession->Revert(paths);
        } catch (const ESvnError&) {
        }
        return RefusedCommit(e, paths, "nothing was removed");
    }
    for (auto& p : paths) Touched(Key(Rel(p)));
    return result;
}

SCCRTN TSvnSccContext::Rename(const char* oldName, const char* newName) {
    if (!FSession) return SCC_E_PROJNOTOPEN;
    std::string oldRel, newRel;
    if (ResolveName(FFolder, oldName, oldRel) != TNameCheck::Inside ||
        ResolveName(FFolder, newName, newRel) != TNameCheck::Inside)
        return Error(SCC_E_INVALIDFILEPATH, "Both names must lie inside the project folder " + FFolder + ".");
    const std::string from = Full(oldRel), to = Full(newRel);
    if (!FSession->LocalInfo(from)) return Error(SCC_E_FILENOTCONTROLLED, from + " is not under source control.");
    if (FSession->LocalInfo(to)) return Error(SCC_E_FILEALREADYEXISTS, to + " is already under source control.");
    // The IDE has renamed the file on disk already: only the working copy's record moves.
    FSession->Move(from, to);
    try {
        FSession->SetLogMessage("Renamed " + oldRel + " to " + newRel);
        long revision = FSession->Commit({from, to}, false);
        if (revision >= 0) Info("Renamed in revision " + std::to_string(revision) + ".");
    } catch (const ESvnError& e) {
        // Back to where the call found it: the old name missing, the new one not controlled.
        // Reverting a move also removes the moved file: its text is kept and put back.
        const bool hadOld = fs::exists(from);
        std::string text;
        std::error_code ec;
        const fs::perms perms = fs::status(to, ec).permissions();
        if (ReadFileText(to, text)) {
            try {
                FSession->Revert({from, to});
            } catch (const ESvnError&) {
            }
            if (!fs::exists(to)) {
                std::ofstream(to, std::ios::binary) << text;
                fs::permissions(to, perms, ec);
            }
            if (!hadOld && fs::exists(to)) fs::remove(from, ec);
        }
        return RefusedCommit(e, {from}, "it was not renamed");
    }
    Touched(Key(oldRel));
    Touched(Key(newRel));
    return SCC_OK;
}

SCCRTN TSvnSccContext::Diff(const char* name, SccLong flags) {
    if (!FSession) return SCC_E_PROJNOTOPEN;
    std::string rel;
    if (ResolveName(FFolder, name, rel) != TNameCheck::Inside)
        return Error(SCC_E_INVALIDFILEPATH, std::string(name ? name : "(none)") + " is not inside the project folder.");
    const std::string path = Full(rel);
    if (!FSession->LocalInfo(path)) return Error(SCC_E_FILENOTCONTROLLED, path + " is not under source control.");
    const bool quick = (flags & (SCC_DIFF_QD_CONTENTS | SCC_DIFF_QD_CHECKSUM | SCC_DIFF_QD_TIME)) != 0;
    std::string local;
    if (!fs::is_regular_file(path) || !ReadFileText(path, local)) {
        if (quick) return SCC_E_FILENOTEXIST;
        return Error(SCC_E_FILENOTEXIST, "The local file " + path + " was not found.");
    }
    const std::string base = FSession->BaseText(path);
    TDiffOptions options;
    options.IgnoreCase = (flags & SCC_DIFF_IGNORECASE) != 0;
    options.IgnoreSpace = (flags & SCC_DIFF_IGNORESPACE) != 0;
    if (quick) return TextsEqual(base, local, options) ? SCC_OK : SCC_I_FILEDIFFERS;
    auto lines = UnifiedDiff(base, local, rel + " (checked in)", rel + " (local)", options);
    if (lines.empty()) {
        Info(path + " has no changes.");
        return SCC_OK;
    }
    for (auto& l : lines) Info(l);
    return SCC_I_FILEDIFFERS;
}

SCCRTN TSvnSccContext::History(SccLong n, const char** names) {
    if (!FSession) return SCC_E_PROJNOTOPEN;
    if (n < 0 || (n > 0 && !names)) return SCC_E_NONSPECIFICERROR;
    TNames list = Resolve(n, names, "shown");
    SCCRTN result = list.Result;
    bool reloaded = false;
    for (const std::string& r : list.Rel) {
        const std::string path = Full(r);
        if (!FSession->LocalInfo(path)) {
            result = Error(SCC_E_FILENOTCONTROLLED, path + " is not under source control.");
            continue;
        }
        Info("History of " + path + ":");
        auto entries = FSession->Log(path);
        for (auto& e : entries)
            Info("r" + std::to_string(e.Revision) + "  " + e.Author + "  " + FormatDate(e.Date) +
                 (e.Message.empty() ? "" : "  " + e.Message));
        if (!GetUIPresenter() || entries.empty()) continue;
        std::string revision;
        if (!InputQuery("History of " + r, "Revision to get (empty: none)", revision) || revision.empty()) continue;
        if (!revision.empty() && revision[0] == 'r') revision.erase(0, 1);
        char* end = nullptr;
        long number = std::strtol(revision.c_str(), &end, 10);
        if (!end || *end || number <= 0) {
            result = Error(SCC_E_NOSPECIFIEDVERSION, "\"" + revision + "\" is not a revision of " + path + ".");
            continue;
        }
        std::vector<std::string> one{r};
        auto all = ListStatuses(one);
        if (KeepModified(one, all, "replaced by an older version") != SCC_OK) {
            result = SCC_E_OPNOTPERFORMED;
            continue;
        }
        FSession->Update({path}, number);
        Touched(Key(r));
        Info(path + " now holds revision " + std::to_string(number) + " (out of date until you get the latest).");
        reloaded = true;
    }
    return result == SCC_OK && reloaded ? SCC_I_RELOADFILE : result;
}

SCCRTN TSvnSccContext::Properties(const char* name) {
    if (!FSession) return SCC_E_PROJNOTOPEN;
    std::string rel;
    if (ResolveName(FFolder, name, rel) != TNameCheck::Inside)
        return Error(SCC_E_INVALIDFILEPATH, std::string(name ? name : "(none)") + " is not inside the project folder.");
    const std::string path = Full(rel);
    auto local = FSession->LocalInfo(path);
    if (!local) return Error(SCC_E_FILENOTCONTROLLED, path + " is not under source control.");
    Info(path);
    Info("URL: " + local->Url);
    Info("Revision: " + std::to_string(local->Revision) + ", last changed in " + std::to_string(local->LastChanged) +
         " by " + local->LastAuthor);
    if (auto remote = FSession->RemoteInfo(path)) {
        Info("Latest revision: " + std::to_string(remote->LastChanged) + " by " + remote->LastAuthor);
        if (remote->Lock)
            Info("Checked out by " + remote->Lock->Owner +
                 (remote->Lock->Comment.empty() ? std::string() : ": " + remote->Lock->Comment));
        else
            Info("Not checked out.");
    }
    return SCC_OK;
}

SCCRTN TSvnSccContext::QueryInfo(SccLong n, const char** names, SccLong* status) {
    if (!FSession) return SCC_E_PROJNOTOPEN;
    if (n < 0 || (n > 0 && (!names || !status))) return SCC_E_NONSPECIFICERROR;
    if (n == 0) return SCC_OK;
    std::vector<std::string> rel(static_cast<std::size_t>(n));
    std::vector<TNameCheck> check(static_cast<std::size_t>(n));
    for (SccLong i = 0; i < n; ++i) check[std::size_t(i)] = ResolveName(FFolder, names[i], rel[std::size_t(i)]);
    // Which files are there is asked of the disk while the server answers the walk.
    std::vector<char> exists(std::size_t(n), 0);
    std::thread look([&] {
        std::error_code ec;
        for (std::size_t i = 0; i < rel.size(); ++i)
            if (check[i] == TNameCheck::Inside) exists[i] = fs::is_regular_file(Full(rel[i]), ec) ? 1 : 0;
    });
    // One walk, as "svn status -u" makes it: only entries that are not plain come back.
    std::unordered_map<std::string, TSvnStatus> all;
    try {
        try {
            all = Statuses(true, false);
        } catch (const ESvnError& e) {
            if (e.Code() != SCC_E_CONNECTIONFAILURE) throw;
            // Without the server the working copy still knows what it holds.
            Warn(e.Message() + " The statuses show only what this folder knows.");
            all = Statuses(false, false);
        }
    } catch (...) {
        look.join();
        throw;
    }
    look.join();
    for (std::size_t i = 0; i < rel.size(); ++i) {
        switch (check[i]) {
            case TNameCheck::Inside: {
                auto it = all.find(Key(rel[i]));
                status[i] = it == all.end() ? UnreportedWord(all, rel[i], exists[i]) : StatusWord(it->second);
                break;
            }
            case TNameCheck::Outside: status[i] = SCC_STATUS_NOTCONTROLLED; break;
            default: status[i] = SCC_STATUS_INVALID;
        }
    }
    return SCC_OK;
}

SCCRTN TSvnSccContext::PopulateList(SCCCOMMAND command, SccLong n, const char** names, SccPopListFunc populate,
                                    void* callerData, SccLong* status, SccLong flags) {
    if (!FSession) return SCC_E_PROJNOTOPEN;
    if (n < 0 || (n > 0 && !names) || !populate) return SCC_E_NONSPECIFICERROR;
    if (flags & SCC_PL_DIR) return SCC_OK;
    std::vector<SccLong> own(std::size_t(n), 0);
    SccLong* st = status ? status : own.data();
    if (n > 0 && QueryInfo(n, names, st) != SCC_OK) return SCC_E_NONSPECIFICERROR;
    for (SccLong i = 0; i < n; ++i) {
        SccLong s = st[i];
        bool controlled = s != SCC_STATUS_INVALID && (s & SCC_STATUS_CONTROLLED) && !(s & SCC_STATUS_DELETED);
        bool qualifies = controlled;
        switch (command) {
            case SCC_COMMAND_CHECKOUT: qualifies = controlled && !(s & (SCC_STATUS_OUTBYUSER | SCC_STATUS_OUTOTHER)); break;
            case SCC_COMMAND_CHECKIN:
            case SCC_COMMAND_UNCHECKOUT: qualifies = controlled && (s & SCC_STATUS_CHECKEDOUT); break;
            case SCC_COMMAND_ADD: qualifies = !controlled && s != SCC_STATUS_INVALID; break;
            default: break;
        }
        if (!qualifies && !populate(callerData, FALSE, s, names[i])) break;
    }
    return SCC_OK;
}

SCCRTN TSvnSccContext::AddFromScc(SccLong* n, const char*** names) {
    if (!n) {
        if (names && *names) {
            FAddFromSccLists.Release(*names);
            *names = nullptr;
        }
        return SCC_OK;
    }
    if (!FSession) return SCC_E_PROJNOTOPEN;
    if (!names) return SCC_E_NONSPECIFICERROR;
    // The files others added arrive with an update of the whole folder.
    FSession->Update({FFolder});
    std::vector<std::string> list;
    for (const TSvnNotice& notice : FSession->Notices())
        if (notice.Action == svn_wc_notify_update_add && !notice.Directory) list.push_back(notice.Path);
    *n = SccLong(list.size());
    *names = FAddFromSccLists.Hand(std::move(list));
    return ReportConflicts();
}

SCCRTN TSvnSccContext::SetOption(SccLong option, SccLong value) {
    switch (option) {
        case SCC_OPT_HASCANCELMODE: FCancelMode = value == SCC_OPT_HCM_YES; return SCC_OK;
        case SCC_OPT_EVENTQUEUE: FEventQueue = value != SCC_OPT_EQ_DISABLE; return SCC_OK;
        case SCC_OPT_SCCCHECKOUTONLY: return SCC_OK;
        default: return SCC_E_OPNOTSUPPORTED;
    }
}

SCCRTN TSvnSccContext::GetEvents(char* fileName, SccLong* status, SccLong* remaining) {
    if (!fileName || !status || !remaining) return SCC_E_NONSPECIFICERROR;
    fileName[0] = '\0';
    *status = SCC_STATUS_NOTCONTROLLED;
    *remaining = 0;
    if (!FSession || !FEventQueue || FEvents.empty()) return SCC_OK;
    TEvent e = std::move(FEvents.front());
    FEvents.pop_front();
    SccWriteText(fileName, SCC_MAX_PATH, e.Name, TSccFit::Cut);
    *status = e.Status;
    *remaining = SccLong(FEvents.size());
    return SCC_OK;
}
