// The event queue: files of the open project whose status other users or processes changed
// (checked out, checked in, undone, added, removed, renamed or moved). The repository's history
// is the record of those changes; the context remembers the last row it looked at and which rows
// it wrote itself. SccGetEvents only hands out what was gathered, with the status computed then.
#include <cstring>

#include "LocalScc.h"
#include "LocalSccShared.h"

using localscc::Lower;

void TLocalSccContext::StartEvents() {
    FEvents.clear();
    FQueued.clear();
    FEventMark = FRepo->LastHistoryId();
    FEventStamp = FRepo->ChangeStamp();
    FEventLook = {};
}

void TLocalSccContext::RefreshEvents(bool throttle, bool stampSeen) {
    if (!FRepo || !FEventQueue) return;
    if (throttle) {
        // Only SccGetEvents' own looks count: it is what an idle IDE calls over and over.
        auto now = std::chrono::steady_clock::now();
        if (FEventLook != std::chrono::steady_clock::time_point{} &&
            now - FEventLook < std::chrono::milliseconds(kEventIntervalMs))
            return;
        FEventLook = now;
    }
    // Events are a convenience: a busy or damaged repository must not fail the call they ride on.
    try {
        GatherEvents(stampSeen);
    } catch (const std::exception&) {
    }
}

void TLocalSccContext::GatherEvents(bool stampSeen) {
    std::int64_t stamp = stampSeen ? FRepo->LastChangeStamp() : FRepo->ChangeStamp();
    if (stamp == FEventStamp) return;
    auto queue = [&](const std::string& rel) {
        if (rel.empty()) return;
        std::string full = Full(rel);
        // A name the caller's buffer cannot hold is not handed out cut short.
        if (full.size() > std::size_t(SCC_MAX_PATH)) return;
        if (FQueued.insert(Lower(full)).second) FEvents.push_back({full, 0});
    };
    for (auto& c : FRepo->ChangesSince(FProject.Id, FEventMark)) {
        FEventMark = std::max(FEventMark, c.Id);
        if (FRepo->IsOwnHistory(c.Id)) continue;
        if (c.Action == "rename" || c.Action == "move") {
            // "old -> new": the old name is no longer controlled.
            std::size_t arrow = c.Detail.find(" -> ");
            if (arrow != std::string::npos) {
                queue(c.Detail.substr(0, arrow));
                queue(c.Detail.substr(arrow + 4));
            }
        }
        queue(c.Name);
    }
    FRepo->ForgetOwnHistory(FEventMark);
    // Statuses of everything queued, also of what was queued earlier: our own calls and other
    // processes may have changed them since.
    if (!FEvents.empty()) {
        std::vector<const char*> names;
        names.reserve(FEvents.size());
        for (auto& e : FEvents) names.push_back(e.Name.c_str());
        std::vector<SccLong> status(names.size(), 0);
        FStatusReadOnly = true;
        SCCRTN r;
        try {
            r = QueryInfo(SccLong(names.size()), names.data(), status.data());
        } catch (...) {
            FStatusReadOnly = false;
            throw;
        }
        FStatusReadOnly = false;
        if (r == SCC_OK)
            for (std::size_t i = 0; i < FEvents.size(); ++i) FEvents[i].Status = status[i];
    }
    FEventStamp = FRepo->ChangeStamp();
}

SCCRTN TLocalSccContext::GetEvents(char* fileName, SccLong* status, SccLong* remaining) {
    if (!fileName || !status || !remaining) return SCC_E_NONSPECIFICERROR;
    fileName[0] = '\0';
    *status = SCC_STATUS_NOTCONTROLLED;
    *remaining = 0;
    // Without an open project (or with the queue off) there is nothing to tell.
    if (!FRepo || !FEventQueue) return SCC_OK;
    if (FEvents.empty()) RefreshEvents(true);
    if (FEvents.empty()) return SCC_OK;
    TEvent e = std::move(FEvents.front());
    FEvents.pop_front();
    FQueued.erase(Lower(e.Name));
    std::memcpy(fileName, e.Name.c_str(), e.Name.size() + 1);
    *status = e.Status;
    *remaining = SccLong(FEvents.size());
    return SCC_OK;
}
