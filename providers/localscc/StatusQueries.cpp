// The status side of the provider context: QueryInfo (the statuses of many files at once, through
// one read of the project and the stat cache) and PopulateList.
#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "LocalScc.h"
#include "LocalSccShared.h"

using localscc::Lower;
using localscc::RunShared;
using localscc::SameUser;

// --- status -----------------------------------------------------------------------------------

const TLocalSccContext::TStatusCache* TLocalSccContext::FreshStatusCache() {
    return FCache && FCache->Stamp == FRepo->ChangeStamp() ? FCache.get() : nullptr;
}

TLocalSccContext::TStatusCache& TLocalSccContext::StatusCache() {
    std::int64_t stamp = FRepo->ChangeStamp();
    if (FCache && FCache->Stamp == stamp) return *FCache;
    auto c = std::make_unique<TStatusCache>();
    c->Stamp = stamp;
    // One snapshot for the three reads.
    FRepo->Exec("BEGIN");
    struct TEnd {
        TRepository& Repo;
        ~TEnd() {
            try {
                Repo.Exec("COMMIT");
            } catch (const ERepositoryError&) {
            }
        }
    } end{*FRepo};
    c->Files = FRepo->Files(FProject.Id, true, false);
    c->Live.reserve(c->Files.size());
    for (std::size_t i = 0; i < c->Files.size(); ++i)
        (c->Files[i].Deleted ? c->Deleted : c->Live)[Lower(c->Files[i].Name)] = i;
    for (auto& co : FRepo->Checkouts(FProject.Id)) c->Outs[co.FileId].push_back(co);
    auto states = FRepo->WorkStates(FFolder);
    c->States.reserve(states.size());
    for (auto& w : states) c->States.emplace(w.FileId, std::move(w));
    FCache = std::move(c);
    return *FCache;
}

SCCRTN TLocalSccContext::QueryInfo(SccLong n, const char** names, SccLong* status) {
    if (!FRepo) return SCC_E_PROJNOTOPEN;
    if (n < 0 || (n > 0 && (!names || !status))) return SCC_E_NONSPECIFICERROR;
    if (n == 0) return SCC_OK;
    // The local side of every name: resolved, stat'ed and, when the stat cache cannot vouch for
    // it, hashed. Independent per name, so long lists are shared among threads, and the stat
    // pass runs while the project's tables are read.
    struct TProbe {
        TNameCheck Check = TNameCheck::Invalid;
        std::string Key;  // lower-case relative name
        const TRepoFile* File = nullptr;
        bool Deleted = false;
        const TWorkState* Ws = nullptr;
        bool Exists = false;
        bool Changed = false;
        bool Keep = false;  // a checksum worth keeping for the session, with this content
        std::string Content;
        TLocalStat St;
        std::string Sha;
    };
    const std::size_t count = static_cast<std::size_t>(n);
    std::vector<TProbe> probes(count);
    auto statPass = [&](std::size_t from, std::size_t to) {
        std::string rel;
        // Nothing is read through a link that leads out of the folder; each folder is looked
        // at once.
        std::unordered_map<std::string, bool> dirLeadsOut;
        for (std::size_t i = from; i < to; ++i) {
            TProbe& p = probes[i];
            p.Check = ResolveName(FFolder, names[i], rel);
            if (p.Check != TNameCheck::Inside) continue;
            p.Key = Lower(rel);
            p.St = StatLocal(names[i]);
            bool out = p.St.Link && LinkLeadsOut(FFolder, rel);
            if (std::size_t slash = rel.rfind('/'); !out && slash != std::string::npos) {
                std::string dir = rel.substr(0, slash);
                auto it = dirLeadsOut.find(dir);
                if (it == dirLeadsOut.end()) it = dirLeadsOut.emplace(dir, LinkLeadsOut(FFolder, dir)).first;
                out = it->second;
            }
            if (out) p.Check = TNameCheck::Invalid;
        }
    };
    TStatusCache* cache = nullptr;
    auto hashPass = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            TProbe& p = probes[i];
            if (p.Check != TNameCheck::Inside) continue;
            auto it = cache->Live.find(p.Key);
            if (it == cache->Live.end()) {
                p.Deleted = cache->Deleted.count(p.Key) > 0;
                continue;
            }
            p.File = &cache->Files[it->second];
            auto ws = cache->States.find(p.File->Id);
            p.Ws = ws == cache->States.end() ? nullptr : &ws->second;
            p.Exists = LocalSha(names[i], p.Ws, p.St, p.Sha, p.Changed, true, &p.Keep, &p.Content);
        }
    };
    // One read of the project's tables for the whole list, kept for the next call, on this
    // thread while others stat the files.
    RunShared(count, 256, statPass, [&] { cache = &StatusCache(); });
    // Files the stat cache cannot vouch for are read: worth threads from far fewer of them.
    std::size_t toRead = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const TProbe& p = probes[i];
        if (p.Check != TNameCheck::Inside) continue;
        auto it = cache->Live.find(p.Key);
        if (it == cache->Live.end()) continue;
        auto ws = cache->States.find(cache->Files[it->second].Id);
        if (ws == cache->States.end() || !StatVouches(ws->second, p.St)) ++toRead;
    }
    RunShared(count, toRead >= 128 ? 128 : 2048, hashPass, [] {});
    for (std::size_t i = 0; i < count; ++i)
        if (probes[i].Keep) KeepSha(names[i], probes[i].St, probes[i].Sha, std::move(probes[i].Content));
    std::vector<TWorkState> updates;
    for (std::size_t i = 0; i < count; ++i) {
        TProbe& p = probes[i];
        if (p.Check != TNameCheck::Inside) {
            status[i] = p.Check == TNameCheck::Outside ? SCC_STATUS_NOTCONTROLLED : SCC_STATUS_INVALID;
            continue;
        }
        if (!p.File) {
            status[i] = p.Deleted ? (SCC_STATUS_CONTROLLED | SCC_STATUS_DELETED) : SCC_STATUS_NOTCONTROLLED;
            continue;
        }
        const TRepoFile& f = *p.File;
        SccLong st = SCC_STATUS_CONTROLLED;
        auto co = cache->Outs.find(f.Id);
        if (co != cache->Outs.end()) {
            for (auto& c : co->second) {
                if (SameUser(c.User, FUser)) {
                    st |= SCC_STATUS_OUTBYUSER;
                    if (c.Folder == FFolder) st |= SCC_STATUS_CHECKEDOUT;
                } else {
                    st |= SCC_STATUS_OUTOTHER;
                }
                if (c.Exclusive) st |= SCC_STATUS_OUTEXCLUSIVE;
            }
            if (co->second.size() > 1) st |= SCC_STATUS_OUTMULTIPLE;
        }
        const TWorkState* ws = p.Ws;
        auto record = [&](int version, const std::string& base) {
            // A record of a file changed a moment ago would not be trusted by the next query
            // either: only a new version or base is worth writing then.
            if (ws && ws->Version == version && ws->BaseSha == base && !ChangeSettled(p.St, NowNs())) return;
            TWorkState w = ws ? *ws : TWorkState{};
            w.FileId = f.Id;
            w.Version = version;
            w.BaseSha = base;
            w.Size = p.St.Size;
            w.MTimeNs = p.St.MTimeNs;
            w.Inode = p.St.Inode;
            w.LocalSha = p.Sha;
            w.RecordedNs = NowNs();
            updates.push_back(w);
        };
        if (!p.Exists) {
            st |= SCC_STATUS_OUTOFDATE;
        } else if (ws) {
            if (ws->Version < f.Version && p.Sha != f.Sha) st |= SCC_STATUS_OUTOFDATE;
            if (p.Sha != ws->BaseSha && p.Sha != f.Sha) st |= SCC_STATUS_MODIFIED;
            if (p.Changed) {
                if (p.Sha == f.Sha)
                    record(f.Version, f.Sha);
                else if (p.Sha == ws->BaseSha || !HeldInMemory(names[i], p.St))
                    // A change of the folder's own is answered from memory for the session; its
                    // check-in writes the record anyway. Not worth a write transaction per query.
                    record(ws->Version, ws->BaseSha);
            }
        } else if (p.Sha == f.Sha) {
            // A copy of the latest version that this folder got some other way.
            if (p.Changed) record(f.Version, f.Sha);
        } else if (int held = FRepo->VersionWithSha(f.Id, p.Sha)) {
            // An unchanged older version, e.g. of a file removed and added again.
            st |= SCC_STATUS_OUTOFDATE;
            if (p.Changed) record(held, p.Sha);
        } else {
            st |= SCC_STATUS_OUTOFDATE | SCC_STATUS_MODIFIED;
        }
        status[i] = st;
    }
    if (!updates.empty() && !FStatusReadOnly) {
        // The stat cache is only a cache: when another process holds the repository, skip it
        // at once rather than wait for the lock.
        try {
            TRepository::TNoWait noWait(*FRepo);
            std::int64_t before = FRepo->ChangeStamp();
            ApplyWorkStates(updates);
            if (FCache && FCache->Stamp == before && FRepo->ChangeStamp() == before + 1) {
                for (auto& w : updates) FCache->States[w.FileId] = w;
                FCache->Stamp = before + 1;
            }
        } catch (const ERepositoryError&) {
        }
    }
    return SCC_OK;
}

SCCRTN TLocalSccContext::PopulateList(SCCCOMMAND command, SccLong n, const char** names, SccPopListFunc populate,
                                      void* callerData, SccLong* status, SccLong flags) {
    if (!FRepo) return SCC_E_PROJNOTOPEN;
    if (n < 0 || (n > 0 && !names) || !populate) return SCC_E_NONSPECIFICERROR;
    std::vector<SccLong> own(std::size_t(n), 0);
    SccLong* st = status ? status : own.data();
    const bool folders = (flags & SCC_PL_DIR) != 0;
    // Folders to look into for files the list does not hold yet (files other users added).
    std::unordered_set<std::string> dirs;
    std::unordered_set<std::string> listed;
    listed.reserve(std::size_t(n));
    bool go = true;
    if (!folders) {
        if (n > 0 && QueryInfo(n, names, st) != SCC_OK) return SCC_E_NONSPECIFICERROR;
        for (SccLong i = 0; i < n && go; ++i) {
            std::string rel;
            if (ResolveName(FFolder, names[i], rel) == TNameCheck::Inside) {
                listed.insert(Lower(rel));
                std::size_t slash = rel.rfind('/');
                dirs.insert(slash == std::string::npos ? std::string() : Lower(rel.substr(0, slash)));
            }
            SccLong s = st[i];
            bool controlled = s != SCC_STATUS_INVALID && (s & SCC_STATUS_CONTROLLED) && !(s & SCC_STATUS_DELETED);
            bool qualifies = true;
            switch (command) {
                case SCC_COMMAND_GET: qualifies = controlled; break;
                case SCC_COMMAND_CHECKOUT:
                    qualifies = controlled && !(s & (SCC_STATUS_OUTBYUSER | SCC_STATUS_OUTOTHER));
                    break;
                case SCC_COMMAND_CHECKIN:
                case SCC_COMMAND_UNCHECKOUT: qualifies = controlled && (s & SCC_STATUS_CHECKEDOUT); break;
                case SCC_COMMAND_ADD: qualifies = !controlled && s != SCC_STATUS_INVALID; break;
                default: qualifies = controlled; break;
            }
            if (!qualifies) go = populate(callerData, FALSE, s, names[i]) != 0;
        }
    } else {
        for (SccLong i = 0; i < n; ++i) {
            if (!names[i]) continue;
            if (strnlen(names[i], SCC_MAX_PATH + 1) > std::size_t(SCC_MAX_PATH))
                return Error(SCC_E_INVALIDFILEPATH, "A folder name is longer than " + std::to_string(SCC_MAX_PATH) +
                                                        " characters.");
            std::string dir = NormalFolder(names[i]);
            std::string rel;
            if (dir == FFolder)
                dirs.insert("");
            else if (ResolveName(FFolder, dir.c_str(), rel) == TNameCheck::Inside)
                dirs.insert(Lower(rel));
        }
    }
    if (!go || (command != SCC_COMMAND_GET && !folders)) return SCC_OK;
    // Repository files in those folders that the caller did not name, in the order of their
    // names: from the status query's read when nothing was committed since.
    std::vector<TRepoFile> read;
    std::vector<const TRepoFile*> found;
    auto consider = [&](const TRepoFile& f) {
        if (f.Deleted) return;
        std::string lname = Lower(f.Name);
        if (listed.count(lname)) return;
        std::size_t slash = lname.rfind('/');
        if (dirs.count(slash == std::string::npos ? std::string() : lname.substr(0, slash))) found.push_back(&f);
    };
    if (const TStatusCache* cache = FreshStatusCache()) {
        for (const TRepoFile& f : cache->Files) consider(f);
        std::sort(found.begin(), found.end(), [](const TRepoFile* a, const TRepoFile* b) {
            const std::string la = Lower(a->Name), lb = Lower(b->Name);
            return la != lb ? la < lb : a->Id < b->Id;
        });
    } else {
        read = FRepo->Files(FProject.Id, false);
        for (const TRepoFile& f : read) consider(f);
    }
    std::vector<std::string> extra;
    for (const TRepoFile* f : found) extra.push_back(Full(f->Name));
    if (extra.empty()) return SCC_OK;
    std::vector<const char*> ptrs;
    for (auto& e : extra) ptrs.push_back(e.c_str());
    std::vector<SccLong> es(extra.size(), 0);
    QueryInfo(SccLong(ptrs.size()), ptrs.data(), es.data());
    for (std::size_t i = 0; i < extra.size() && go; ++i) {
        SccLong s = es[i];
        bool qualifies = true;
        switch (command) {
            case SCC_COMMAND_CHECKIN:
            case SCC_COMMAND_UNCHECKOUT: qualifies = (s & SCC_STATUS_CHECKEDOUT) != 0; break;
            case SCC_COMMAND_CHECKOUT: qualifies = !(s & (SCC_STATUS_OUTBYUSER | SCC_STATUS_OUTOTHER)); break;
            case SCC_COMMAND_ADD: qualifies = false; break;
            default: break;
        }
        if (qualifies) go = populate(callerData, TRUE, s, extra[i].c_str()) != 0;
    }
    return SCC_OK;
}
