#include "SvnClient.h"

#include <apr_general.h>
#include <apr_strings.h>
#include <svn_auth.h>
#include <svn_client.h>
#include <svn_config.h>
#include <svn_dirent_uri.h>
#include <svn_dso.h>
#include <svn_error.h>
#include <svn_hash.h>
#include <svn_pools.h>
#include <svn_props.h>
#include <svn_ra.h>
#include <svn_string.h>
#include <svn_time.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace {

// APR and the repository-access modules are set up once per process and never torn down: other
// libraries in the IDE's process may use them too.
apr_pool_t* GlobalPool() {
    static apr_pool_t* pool = [] {
        apr_initialize();
        // A library assertion must become an error of the call, not end the IDE.
        svn_error_set_malfunction_handler(svn_error_raise_on_malfunction);
        svn_error_clear(svn_dso_initialize2());
        apr_pool_t* p = svn_pool_create(nullptr);
        svn_error_clear(svn_ra_initialize(p));
        return p;
    }();
    return pool;
}

// A scratch pool for one call, freed when the call returns. Subversion resolves "." in some
// calls (a commit does): while the process's current folder is one that was removed, the call
// runs in "/" and the old one is current again afterwards.
class TCallPool {
public:
    explicit TCallPool(apr_pool_t* parent) : FPool(svn_pool_create(parent)) {
        char buf[4096];
        if (!::getcwd(buf, sizeof buf)) {
            FOldFolder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (::chdir("/") != 0 && FOldFolder >= 0) {
                ::close(FOldFolder);
                FOldFolder = -1;
            }
        }
    }
    ~TCallPool() {
        svn_pool_destroy(FPool);
        if (FOldFolder >= 0) {
            if (::fchdir(FOldFolder) != 0) {
                // Nothing better to go back to: "/" stays current.
            }
            ::close(FOldFolder);
        }
    }
    TCallPool(const TCallPool&) = delete;
    TCallPool& operator=(const TCallPool&) = delete;
    operator apr_pool_t*() const { return FPool; }

private:
    apr_pool_t* FPool;
    int FOldFolder = -1;
};

const char* Dirent(const std::string& path, apr_pool_t* pool) { return svn_dirent_canonicalize(path.c_str(), pool); }

apr_array_header_t* Paths(const std::vector<std::string>& paths, apr_pool_t* pool) {
    apr_array_header_t* a = apr_array_make(pool, int(paths.size()), sizeof(const char*));
    for (const std::string& p : paths) APR_ARRAY_PUSH(a, const char*) = Dirent(p, pool);
    return a;
}

std::optional<TSvnLock> LockOf(const svn_lock_t* lock) {
    if (!lock) return std::nullopt;
    TSvnLock l;
    l.Token = lock->token ? lock->token : "";
    l.Owner = lock->owner ? lock->owner : "";
    l.Comment = lock->comment ? lock->comment : "";
    l.Created = lock->creation_date;
    return l;
}

svn_opt_revision_t Rev(svn_opt_revision_kind kind, long number = 0) {
    svn_opt_revision_t r{};
    r.kind = kind;
    r.value.number = number;
    return r;
}

bool HasCode(const svn_error_t* err, apr_status_t code) {
    for (const svn_error_t* e = err; e; e = e->child)
        if (e->apr_err == code) return true;
    return false;
}

bool IsConnectionCode(apr_status_t c) {
    return c == SVN_ERR_RA_SVN_CONNECTION_CLOSED || c == SVN_ERR_RA_SVN_IO_ERROR ||
           c == SVN_ERR_RA_SVN_MALFORMED_DATA || c == SVN_ERR_RA_CANNOT_CREATE_SESSION ||
           c == SVN_ERR_RA_DAV_REQUEST_FAILED || c == ECONNREFUSED ||
           c == ECONNRESET || c == EPIPE || c == ETIMEDOUT || c == EHOSTUNREACH || c == ENETUNREACH;
}

}  // namespace

struct TSvnSession::TImpl {
    apr_pool_t* Pool = nullptr;
    svn_client_ctx_t* Ctx = nullptr;
    svn_auth_baton_t* Auth = nullptr;
    std::string ConfigDir;
    int Attempt = 0;
};

// The C callbacks of the client context; the baton is the session.
struct TSvnCallbacks {
    static void Notify(void* baton, const svn_wc_notify_t* n, apr_pool_t*) {
        auto* s = static_cast<TSvnSession*>(baton);
        TSvnNotice notice;
        notice.Action = n->action;
        notice.Path = n->path ? n->path : "";
        notice.Directory = n->kind == svn_node_dir;
        notice.Conflict = n->content_state == svn_wc_notify_state_conflicted ||
                          n->prop_state == svn_wc_notify_state_conflicted || n->action == svn_wc_notify_tree_conflict;
        if (n->err) {
            notice.ErrorCode = n->err->apr_err;
            const svn_error_t* root = svn_error_root_cause(n->err);
            notice.Error = root && root->message ? root->message : "";
        }
        notice.Lock = LockOf(n->lock);
        s->FNotices.push_back(notice);
        if (s->FOnNotice) {
            try {
                s->FOnNotice(s->FNotices.back());
            } catch (...) {
            }
        }
    }

    static svn_error_t* Cancel(void* baton) {
        auto* s = static_cast<TSvnSession*>(baton);
        if (s->FCancel && s->FCancel()) return svn_error_create(SVN_ERR_CANCELLED, nullptr, "Cancelled.");
        return SVN_NO_ERROR;
    }

    static svn_error_t* LogMessage(const char** msg, const char** tmpFile, const apr_array_header_t*, void* baton,
                                   apr_pool_t* pool) {
        auto* s = static_cast<TSvnSession*>(baton);
        *msg = apr_pstrdup(pool, s->FLogMessage.c_str());
        *tmpFile = nullptr;
        return SVN_NO_ERROR;
    }

    static svn_error_t* Password(svn_auth_cred_simple_t** cred, void* baton, const char* realm, const char* user,
                                 svn_boolean_t, apr_pool_t* pool) {
        auto* s = static_cast<TSvnSession*>(baton);
        std::string name = s->FUser.empty() && user ? std::string(user) : s->FUser;
        std::string password;
        bool have = false;
        try {
            have = s->FPassword && s->FPassword(realm ? realm : "", name, s->FImpl->Attempt++, password);
        } catch (...) {
            have = false;
        }
        if (!have) return svn_error_create(SVN_ERR_AUTHN_FAILED, nullptr, "No password was given.");
        auto* c = static_cast<svn_auth_cred_simple_t*>(apr_pcalloc(pool, sizeof(svn_auth_cred_simple_t)));
        c->username = apr_pstrdup(pool, name.c_str());
        c->password = apr_pstrdup(pool, password.c_str());
        c->may_save = FALSE;
        *cred = c;
        return SVN_NO_ERROR;
    }

    static svn_error_t* UserName(svn_auth_cred_username_t** cred, void* baton, const char*, svn_boolean_t,
                                 apr_pool_t* pool) {
        auto* s = static_cast<TSvnSession*>(baton);
        auto* c = static_cast<svn_auth_cred_username_t*>(apr_pcalloc(pool, sizeof(svn_auth_cred_username_t)));
        c->username = apr_pstrdup(pool, s->FUser.c_str());
        c->may_save = FALSE;
        *cred = c;
        return SVN_NO_ERROR;
    }
};

TSvnSession::TSvnSession(const std::string& configDir) : FImpl(std::make_unique<TImpl>()) {
    static std::mutex setup;
    std::lock_guard<std::mutex> guard(setup);
    FImpl->Pool = svn_pool_create(GlobalPool());
    FImpl->ConfigDir = configDir;
    apr_pool_t* pool = FImpl->Pool;
    apr_hash_t* config = nullptr;
    const char* dir = apr_pstrdup(pool, configDir.c_str());
    Check(svn_config_get_config(&config, dir, pool), "Cannot read the Subversion configuration");
    Check(svn_client_create_context2(&FImpl->Ctx, config, pool), "Cannot start the Subversion client");
    svn_client_ctx_t* ctx = FImpl->Ctx;

    // Passwords come from the provider (a setting or a person) and are never saved: no disk
    // cache, no plain-text store; a rejected one is asked again at most twice.
    apr_array_header_t* providers = apr_array_make(pool, 2, sizeof(svn_auth_provider_object_t*));
    svn_auth_provider_object_t* provider = nullptr;
    svn_auth_get_simple_prompt_provider(&provider, TSvnCallbacks::Password, this, 2, pool);
    APR_ARRAY_PUSH(providers, svn_auth_provider_object_t*) = provider;
    svn_auth_get_username_prompt_provider(&provider, TSvnCallbacks::UserName, this, 0, pool);
    APR_ARRAY_PUSH(providers, svn_auth_provider_object_t*) = provider;
    svn_auth_open(&FImpl->Auth, providers, pool);
    svn_auth_set_parameter(FImpl->Auth, SVN_AUTH_PARAM_NO_AUTH_CACHE, "");
    svn_auth_set_parameter(FImpl->Auth, SVN_AUTH_PARAM_DONT_STORE_PASSWORDS, "");
    svn_auth_set_parameter(FImpl->Auth, SVN_AUTH_PARAM_NON_INTERACTIVE, nullptr);
    svn_auth_set_parameter(FImpl->Auth, SVN_AUTH_PARAM_CONFIG_DIR, dir);
    ctx->auth_baton = FImpl->Auth;
    ctx->notify_func2 = TSvnCallbacks::Notify;
    ctx->notify_baton2 = this;
    ctx->cancel_func = TSvnCallbacks::Cancel;
    ctx->cancel_baton = this;
    ctx->log_msg_func3 = TSvnCallbacks::LogMessage;
    ctx->log_msg_baton3 = this;
    // Conflicts are postponed: the working file keeps the user's text and the call reports them.
    ctx->conflict_func2 = nullptr;
}

TSvnSession::~TSvnSession() {
    if (FImpl->Pool) svn_pool_destroy(FImpl->Pool);
}

void TSvnSession::SetUser(const std::string& user) {
    FUser = user;
    svn_auth_set_parameter(FImpl->Auth, SVN_AUTH_PARAM_DEFAULT_USERNAME, apr_pstrdup(FImpl->Pool, user.c_str()));
}

ESvnError TSvnSession::Translate(svn_error_t* err, const std::string& what) {
    const svn_error_t* root = svn_error_root_cause(err);
    std::string detail = root && root->message ? root->message : "";
    if (detail.empty()) {
        char buf[512];
        detail = svn_err_best_message(err, buf, sizeof buf);
    }
    const int top = err->apr_err;
    SCCRTN code = SCC_E_NONSPECIFICERROR;
    std::string text = what + ": " + detail;
    bool connection = false;
    for (const svn_error_t* e = err; e; e = e->child)
        if (IsConnectionCode(e->apr_err)) connection = true;
    if (HasCode(err, SVN_ERR_CANCELLED)) {
        code = SCC_I_OPERATIONCANCELED;
        text = what + ": cancelled.";
    } else if (HasCode(err, SVN_ERR_RA_NOT_AUTHORIZED) || HasCode(err, SVN_ERR_AUTHN_FAILED) ||
               HasCode(err, SVN_ERR_AUTHN_CREDS_UNAVAILABLE) || HasCode(err, SVN_ERR_AUTHN_NO_PROVIDER)) {
        code = SCC_E_INVALIDUSER;
        text = what + ": the Subversion server refused the user name or password.";
    } else if (HasCode(err, SVN_ERR_AUTHZ_UNREADABLE) || HasCode(err, SVN_ERR_AUTHZ_UNWRITABLE) ||
               HasCode(err, SVN_ERR_AUTHZ_ROOT_UNREADABLE) || HasCode(err, SVN_ERR_AUTHZ_PARTIALLY_READABLE)) {
        code = SCC_E_NOTAUTHORIZED;
        text = what + ": the Subversion server does not allow it: " + detail;
    } else if (connection) {
        code = SCC_E_CONNECTIONFAILURE;
        text = what + ": the connection to the Subversion server failed (" + detail + ").";
    } else if (HasCode(err, SVN_ERR_FS_TXN_OUT_OF_DATE) || HasCode(err, SVN_ERR_FS_CONFLICT) ||
               HasCode(err, SVN_ERR_WC_NOT_UP_TO_DATE) || HasCode(err, SVN_ERR_FS_OUT_OF_DATE)) {
        code = SCC_E_CHECKINCONFLICT;
    } else if (HasCode(err, SVN_ERR_FS_PATH_ALREADY_LOCKED)) {
        code = SCC_E_FILEOUTEXCLUSIVE;
    } else if (HasCode(err, SVN_ERR_FS_BAD_LOCK_TOKEN) || HasCode(err, SVN_ERR_FS_NO_LOCK_TOKEN) ||
               HasCode(err, SVN_ERR_FS_LOCK_OWNER_MISMATCH) || HasCode(err, SVN_ERR_FS_NO_SUCH_LOCK) ||
               HasCode(err, SVN_ERR_RA_NOT_LOCKED) || HasCode(err, SVN_ERR_FS_LOCK_EXPIRED)) {
        code = SCC_E_NOTCHECKEDOUT;
    } else if (HasCode(err, SVN_ERR_RA_SVN_REPOS_NOT_FOUND) || HasCode(err, SVN_ERR_RA_LOCAL_REPOS_OPEN_FAILED) ||
               HasCode(err, SVN_ERR_FS_NOT_FOUND) || HasCode(err, SVN_ERR_WC_NOT_WORKING_COPY)) {
        code = SCC_E_UNKNOWNPROJECT;
    } else if (HasCode(err, SVN_ERR_RA_ILLEGAL_URL) || HasCode(err, SVN_ERR_BAD_URL) ||
               HasCode(err, SVN_ERR_RA_LOCAL_REPOS_NOT_FOUND)) {
        code = SCC_E_PROJSYNTAXERR;
    }
    svn_error_clear(err);
    return ESvnError(code, text, top);
}

void TSvnSession::Check(svn_error_t* err, const std::string& what) {
    if (err) throw Translate(err, what);
}

long TSvnSession::Checkout(const std::string& url, const std::string& folder) {
    TCallPool pool(FImpl->Pool);
    FNotices.clear();
    FImpl->Attempt = 0;
    svn_revnum_t rev = SVN_INVALID_REVNUM;
    svn_opt_revision_t peg = Rev(svn_opt_revision_unspecified), head = Rev(svn_opt_revision_head);
    Check(svn_client_checkout3(&rev, svn_uri_canonicalize(url.c_str(), pool), Dirent(folder, pool), &peg, &head,
                               svn_depth_infinity, TRUE, TRUE, FImpl->Ctx, pool),
          "Cannot check out " + url);
    return rev;
}

void TSvnSession::Update(const std::vector<std::string>& paths, long revision) {
    TCallPool pool(FImpl->Pool);
    FNotices.clear();
    FImpl->Attempt = 0;
    svn_opt_revision_t rev = revision < 0 ? Rev(svn_opt_revision_head) : Rev(svn_opt_revision_number, revision);
    Check(svn_client_update4(nullptr, Paths(paths, pool), &rev, svn_depth_unknown, FALSE, TRUE, FALSE, TRUE, FALSE,
                             FImpl->Ctx, pool),
          "Cannot update");
}

void TSvnSession::Lock(const std::vector<std::string>& paths, const std::string& comment, bool steal) {
    TCallPool pool(FImpl->Pool);
    FNotices.clear();
    FImpl->Attempt = 0;
    Check(svn_client_lock(Paths(paths, pool), comment.empty() ? nullptr : comment.c_str(), steal, FImpl->Ctx, pool),
          "Cannot lock");
}

void TSvnSession::Unlock(const std::vector<std::string>& paths, bool breakLock) {
    TCallPool pool(FImpl->Pool);
    FNotices.clear();
    FImpl->Attempt = 0;
    Check(svn_client_unlock(Paths(paths, pool), breakLock, FImpl->Ctx, pool), "Cannot unlock");
}

namespace {
svn_error_t* CommitDone(const svn_commit_info_t* info, void* baton, apr_pool_t*) {
    *static_cast<long*>(baton) = info->revision;
    return SVN_NO_ERROR;
}
}  // namespace

long TSvnSession::Commit(const std::vector<std::string>& paths, bool keepLocks) {
    TCallPool pool(FImpl->Pool);
    FNotices.clear();
    FImpl->Attempt = 0;
    long revision = -1;
    Check(svn_client_commit6(Paths(paths, pool), svn_depth_empty, keepLocks, FALSE, TRUE, FALSE, FALSE, nullptr,
                             nullptr, CommitDone, &revision, FImpl->Ctx, pool),
          "Cannot commit");
    return revision;
}

void TSvnSession::MakeDirectory(const std::string& url) {
    TCallPool pool(FImpl->Pool);
    FNotices.clear();
    FImpl->Attempt = 0;
    apr_array_header_t* a = apr_array_make(pool, 1, sizeof(const char*));
    APR_ARRAY_PUSH(a, const char*) = svn_uri_canonicalize(url.c_str(), pool);
    long revision = -1;
    Check(svn_client_mkdir4(a, TRUE, nullptr, CommitDone, &revision, FImpl->Ctx, pool), "Cannot create " + url);
}

namespace {
svn_error_t* LogReceived(void* baton, svn_log_entry_t* entry, apr_pool_t*) {
    if (entry->revision == SVN_INVALID_REVNUM) return SVN_NO_ERROR;
    TSvnLogEntry e;
    e.Revision = entry->revision;
    if (entry->revprops) {
        const svn_string_t* author = static_cast<const svn_string_t*>(svn_hash_gets(entry->revprops, SVN_PROP_REVISION_AUTHOR));
        const svn_string_t* date = static_cast<const svn_string_t*>(svn_hash_gets(entry->revprops, SVN_PROP_REVISION_DATE));
        const svn_string_t* log = static_cast<const svn_string_t*>(svn_hash_gets(entry->revprops, SVN_PROP_REVISION_LOG));
        if (author) e.Author = author->data;
        if (date) e.Date = date->data;
        if (log) e.Message = log->data;
    }
    static_cast<std::vector<TSvnLogEntry>*>(baton)->push_back(e);
    return SVN_NO_ERROR;
}

svn_error_t* InfoReceived(void* baton, const char*, const svn_client_info2_t* info, apr_pool_t*) {
    TSvnInfo i;
    i.Url = info->URL ? info->URL : "";
    i.ReposRoot = info->repos_root_URL ? info->repos_root_URL : "";
    i.Revision = info->rev;
    i.LastChanged = info->last_changed_rev;
    i.LastAuthor = info->last_changed_author ? info->last_changed_author : "";
    i.File = info->kind == svn_node_file;
    i.Lock = LockOf(info->lock);
    *static_cast<std::optional<TSvnInfo>*>(baton) = i;
    return SVN_NO_ERROR;
}

svn_error_t* Listed(void* baton, const char* path, const svn_dirent_t* dirent, const svn_lock_t*, const char*,
                    const char*, const char*, apr_pool_t*) {
    if (dirent && dirent->kind == svn_node_dir && path && *path)
        static_cast<std::vector<std::string>*>(baton)->push_back(path);
    return SVN_NO_ERROR;
}

svn_error_t* StatusReceived(void* baton, const char*, const svn_client_status_t* s, apr_pool_t*) {
    TSvnStatus st;
    st.Path = s->local_abspath ? s->local_abspath : "";
    st.Versioned = s->versioned;
    st.File = s->kind != svn_node_dir;
    st.Node = s->node_status;
    st.Text = s->text_status;
    st.ReposNode = s->repos_node_status;
    st.Conflicted = s->conflicted;
    st.Local = LockOf(s->lock);
    st.Repos = LockOf(s->repos_lock);
    st.Remote = *static_cast<bool*>(static_cast<void**>(baton)[1]);
    static_cast<std::vector<TSvnStatus>*>(static_cast<void**>(baton)[0])->push_back(std::move(st));
    return SVN_NO_ERROR;
}
}  // namespace

std::vector<TSvnLogEntry> TSvnSession::Log(const std::string& path, int limit) {
    TCallPool pool(FImpl->Pool);
    FNotices.clear();
    FImpl->Attempt = 0;
    apr_array_header_t* targets = Paths({path}, pool);
    apr_array_header_t* ranges = apr_array_make(pool, 1, sizeof(svn_opt_revision_range_t*));
    auto* range = static_cast<svn_opt_revision_range_t*>(apr_pcalloc(pool, sizeof(svn_opt_revision_range_t)));
    range->start = Rev(svn_opt_revision_head);
    range->end = Rev(svn_opt_revision_number, 0);
    APR_ARRAY_PUSH(ranges, svn_opt_revision_range_t*) = range;
    svn_opt_revision_t peg = Rev(svn_opt_revision_unspecified);
    std::vector<TSvnLogEntry> out;
    Check(svn_client_log5(targets, &peg, ranges, limit, FALSE, FALSE, FALSE, nullptr, LogReceived, &out, FImpl->Ctx,
                          pool),
          "Cannot read the history of " + path);
    return out;
}

std::optional<TSvnInfo> TSvnSession::RemoteInfo(const std::string& url) {
    TCallPool pool(FImpl->Pool);
    FImpl->Attempt = 0;
    std::optional<TSvnInfo> out;
    svn_opt_revision_t head = Rev(svn_opt_revision_head);
    const char* target = url.find("://") != std::string::npos ? svn_uri_canonicalize(url.c_str(), pool)
                                                              : Dirent(url, pool);
    svn_error_t* err = svn_client_info4(target, &head, &head, svn_depth_empty, FALSE,
                                        TRUE, FALSE, nullptr, InfoReceived, &out, FImpl->Ctx, pool);
    if (err && (HasCode(err, SVN_ERR_FS_NOT_FOUND) || HasCode(err, SVN_ERR_RA_ILLEGAL_URL) ||
                HasCode(err, SVN_ERR_ILLEGAL_TARGET))) {
        // Only a missing path inside a reachable repository counts as "not there".
        svn_error_clear(err);
        return std::nullopt;
    }
    Check(err, "Cannot reach " + url);
    return out;
}

std::vector<std::string> TSvnSession::ListFolders(const std::string& url) {
    TCallPool pool(FImpl->Pool);
    FImpl->Attempt = 0;
    std::vector<std::string> out;
    svn_opt_revision_t head = Rev(svn_opt_revision_head);
    Check(svn_client_list4(svn_uri_canonicalize(url.c_str(), pool), &head, &head, nullptr, svn_depth_immediates,
                           SVN_DIRENT_KIND, FALSE, FALSE, Listed, &out, FImpl->Ctx, pool),
          "Cannot list " + url);
    return out;
}

std::vector<TSvnStatus> TSvnSession::Status(const std::string& root, bool remote, bool all) {
    TCallPool pool(FImpl->Pool);
    FNotices.clear();
    FImpl->Attempt = 0;
    std::vector<TSvnStatus> out;
    svn_opt_revision_t head = Rev(svn_opt_revision_head);
    svn_revnum_t rev = SVN_INVALID_REVNUM;
    void* baton[2] = {&out, &remote};
    // Without every entry, ignored ones are reported too, so that no name is taken for plain.
    Check(svn_client_status6(&rev, FImpl->Ctx, Dirent(root, pool), &head, svn_depth_infinity, all, remote, TRUE,
                             !all, TRUE, FALSE, nullptr, StatusReceived, baton, pool),
          "Cannot read the status of " + root);
    return out;
}

std::vector<TSvnStatus> TSvnSession::StatusOf(const std::vector<std::string>& paths) {
    TCallPool pool(FImpl->Pool);
    // One walk of the files of each folder the list touches: far cheaper than one per name,
    // and no more than the folders hold.
    std::map<std::string, std::set<std::string>> byFolder;
    for (const std::string& p : paths) {
        std::string path = Dirent(p, pool);
        byFolder[svn_dirent_dirname(path.c_str(), pool)].insert(path);
    }
    std::vector<TSvnStatus> all, out;
    bool remote = false;
    void* baton[2] = {&all, &remote};
    svn_opt_revision_t head = Rev(svn_opt_revision_head);
    for (const auto& [folder, wanted] : byFolder) {
        TCallPool one(static_cast<apr_pool_t*>(pool));
        all.clear();
        svn_error_t* err = svn_client_status6(nullptr, FImpl->Ctx, folder.c_str(), &head, svn_depth_files, TRUE,
                                              FALSE, TRUE, FALSE, TRUE, FALSE, nullptr, StatusReceived, baton, one);
        if (err && (HasCode(err, SVN_ERR_WC_NOT_WORKING_COPY) || HasCode(err, SVN_ERR_WC_PATH_NOT_FOUND) ||
                    HasCode(err, SVN_ERR_ENTRY_NOT_FOUND))) {
            svn_error_clear(err);
            continue;
        }
        Check(err, "Cannot read the status of " + folder);
        for (TSvnStatus& st : all)
            if (wanted.count(st.Path)) out.push_back(std::move(st));
    }
    return out;
}

void TSvnSession::Add(const std::string& path) {
    TCallPool pool(FImpl->Pool);
    FNotices.clear();
    Check(svn_client_add5(Dirent(path, pool), svn_depth_empty, FALSE, TRUE, FALSE, TRUE, FImpl->Ctx, pool),
          "Cannot add " + path);
}

void TSvnSession::SetProperty(const std::vector<std::string>& paths, const std::string& name,
                              const std::string& value) {
    TCallPool pool(FImpl->Pool);
    Check(svn_client_propset_local(name.c_str(), svn_string_create(value.c_str(), pool), Paths(paths, pool),
                                   svn_depth_empty, FALSE, nullptr, FImpl->Ctx, pool),
          "Cannot set " + name);
}

void TSvnSession::Delete(const std::vector<std::string>& paths) {
    TCallPool pool(FImpl->Pool);
    FNotices.clear();
    Check(svn_client_delete4(Paths(paths, pool), FALSE, TRUE, nullptr, nullptr, nullptr, FImpl->Ctx, pool),
          "Cannot remove");
}

void TSvnSession::Move(const std::string& from, const std::string& to) {
    TCallPool pool(FImpl->Pool);
    FNotices.clear();
    Check(svn_client_move7(Paths({from}, pool), Dirent(to, pool), FALSE, TRUE, TRUE, TRUE, nullptr, nullptr, nullptr,
                           FImpl->Ctx, pool),
          "Cannot rename " + from);
}

void TSvnSession::Revert(const std::vector<std::string>& paths) {
    TCallPool pool(FImpl->Pool);
    FNotices.clear();
    Check(svn_client_revert4(Paths(paths, pool), svn_depth_empty, nullptr, FALSE, FALSE, TRUE, FImpl->Ctx, pool),
          "Cannot revert");
}

std::string TSvnSession::BaseText(const std::string& path) {
    TCallPool pool(FImpl->Pool);
    svn_stringbuf_t* buf = svn_stringbuf_create_empty(pool);
    svn_stream_t* out = svn_stream_from_stringbuf(buf, pool);
    svn_opt_revision_t base = Rev(svn_opt_revision_base);
    Check(svn_client_cat3(nullptr, out, Dirent(path, pool), &base, &base, FALSE, FImpl->Ctx, pool, pool),
          "Cannot read the checked-in text of " + path);
    return std::string(buf->data, buf->len);
}

std::optional<TSvnInfo> TSvnSession::LocalInfo(const std::string& path) {
    TCallPool pool(FImpl->Pool);
    std::optional<TSvnInfo> out;
    svn_opt_revision_t none = Rev(svn_opt_revision_unspecified);
    svn_error_t* err = svn_client_info4(Dirent(path, pool), &none, &none, svn_depth_empty, FALSE, TRUE, FALSE,
                                        nullptr, InfoReceived, &out, FImpl->Ctx, pool);
    if (err && (HasCode(err, SVN_ERR_WC_NOT_WORKING_COPY) || HasCode(err, SVN_ERR_WC_PATH_NOT_FOUND) ||
                HasCode(err, SVN_ERR_ENTRY_NOT_FOUND))) {
        svn_error_clear(err);
        return std::nullopt;
    }
    Check(err, "Cannot read " + path);
    return out;
}

void TSvnSession::Cleanup(const std::string& root) {
    TCallPool pool(FImpl->Pool);
    Check(svn_client_cleanup2(Dirent(root, pool), TRUE, FALSE, FALSE, FALSE, FALSE, FImpl->Ctx, pool),
          "Cannot clean up " + root);
}
