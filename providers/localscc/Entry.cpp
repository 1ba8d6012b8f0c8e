// The 23 exported entry points. Each checks its context, runs the operation and turns any
// failure into a result code with a message through the IDE's text output: no exception
// leaves the library.
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "LocalScc.h"
#include "ProjPathDialog.h"
#include "sccapi/SccStrings.h"

namespace {

// A context handed to the caller is a number, never the object's address: a handle that was
// uninitialized (or never given out) then finds nothing instead of freed memory, and numbers
// are not used again.
struct TSlot {
    std::unique_ptr<TLocalSccContext> Ctx;
    int Calls = 0;  // entry points of this context running now (a call-back may call again)
};

std::mutex gSlotsLock;
std::unordered_map<std::uintptr_t, std::unique_ptr<TSlot>> gSlots;
std::uintptr_t gNextHandle = 0;

TSlot* Slot(void* context) {
    std::lock_guard<std::mutex> lock(gSlotsLock);
    auto it = gSlots.find(reinterpret_cast<std::uintptr_t>(context));
    return it == gSlots.end() ? nullptr : it->second.get();
}

// Counts a running call, so that a call-back cannot pull the context from under it.
class TInCall {
public:
    explicit TInCall(TSlot& slot) : FSlot(slot) { ++FSlot.Calls; }
    ~TInCall() { --FSlot.Calls; }
    TInCall(const TInCall&) = delete;
    TInCall& operator=(const TInCall&) = delete;

private:
    TSlot& FSlot;
};

SCCRTN Busy(TLocalSccContext& ctx, const char* what) {
    // A call-back that answers this very message by trying again is told only once.
    static thread_local bool telling = false;
    if (telling) return SCC_E_NONSPECIFICERROR;
    telling = true;
    ctx.Error(SCC_E_NONSPECIFICERROR, std::string(what) +
                                          " is not possible while another call of this provider context is "
                                          "running (from one of its call-backs).");
    telling = false;
    return SCC_E_NONSPECIFICERROR;
}

template <class F>
SCCRTN Guard(void* context, F&& f) {
    TSlot* slot = Slot(context);
    if (!slot) return SCC_E_INITIALIZEFAILED;
    TLocalSccContext* ctx = slot->Ctx.get();
    TInCall inCall(*slot);
    const std::uint64_t stampReads = ctx->StampReads();
    SCCRTN r;
    try {
        r = f(*ctx);
    } catch (const ERepositoryError& e) {
        r = ctx->Error(e.Code(), e.Message());
    } catch (const std::bad_alloc&) {
        r = ctx->Error(SCC_E_UNKNOWNERROR, "Out of memory.");
    } catch (const std::exception& e) {
        r = ctx->Error(SCC_E_UNKNOWNERROR, std::string("Unexpected failure: ") + e.what());
    }
    // Every call is a chance to gather what others changed, so SccGetEvents finds it ready,
    // and to write what a busy repository held up.
    // A call that looked at the repository's change stamp already did the cheap part.
    ctx->FlushDeferred(false);
    ctx->RefreshEvents(false, ctx->StampReads() != stampReads);
    return r;
}

// Opening and closing change what a running call stands on: refused inside one.
template <class F>
SCCRTN GuardOutermost(void* context, const char* what, F&& f) {
    return Guard(context, [&](TLocalSccContext& c) {
        TSlot* slot = Slot(context);
        if (slot && slot->Calls > 1) return Busy(c, what);
        return f(c);
    });
}

}  // namespace

extern "C" {

SCC_EXPORT SccLong SccGetVersion(void) { return kLocalSccVersion; }

SCC_EXPORT SCCRTN SccInitialize(void** context, HWND, const char*, char* sccName, SccLong* sccCaps,
                                char* auxPathLabel, SccLong* checkoutCommentLen, SccLong* commentLen) {
    if (!context) return SCC_E_INITIALIZEFAILED;
    *context = nullptr;
    try {
        auto slot = std::make_unique<TSlot>();
        slot->Ctx = std::make_unique<TLocalSccContext>();
        std::lock_guard<std::mutex> lock(gSlotsLock);
        std::uintptr_t handle = (++gNextHandle) << 4;
        gSlots.emplace(handle, std::move(slot));
        *context = reinterpret_cast<void*>(handle);
    } catch (...) {
        return SCC_E_INITIALIZEFAILED;
    }
    SccWriteText(sccName, SCC_NAME_LEN, kLocalSccName, TSccFit::Cut);
    SccWriteText(auxPathLabel, SCC_AUXLABEL_LEN, kLocalSccAuxLabel, TSccFit::Cut);
    // No SCC_CAP_GET_NOUI: Get needs no dialog here, and callers that see it offer no Get at all.
    if (sccCaps)
        *sccCaps = SCC_CAP_REMOVE | SCC_CAP_RENAME | SCC_CAP_DIFF | SCC_CAP_HISTORY | SCC_CAP_PROPERTIES |
                   SCC_CAP_RUNSCC | SCC_CAP_GETCOMMANDOPTIONS | SCC_CAP_QUERYINFO | SCC_CAP_GETEVENTS | SCC_CAP_GETPROJPATH |
                   SCC_CAP_ADDFROMSCC | SCC_CAP_COMMENTCHECKOUT | SCC_CAP_COMMENTCHECKIN | SCC_CAP_COMMENTADD |
                   SCC_CAP_COMMENTREMOVE | SCC_CAP_TEXTOUT | SCC_CAP_ADD_STORELATEST | SCC_CAP_HISTORY_MULTFILE |
                   SCC_CAP_IGNORECASE | SCC_CAP_IGNORESPACE | SCC_CAP_POPULATELIST | SCC_CAP_COMMENTPROJECT |
                   SCC_CAP_REENTRANT;
    if (checkoutCommentLen) *checkoutCommentLen = kLocalSccCommentLen;
    if (commentLen) *commentLen = kLocalSccCommentLen;
    return SCC_OK;
}

SCC_EXPORT SCCRTN SccUninitialize(void* context) {
    std::unique_ptr<TSlot> gone;
    {
        std::lock_guard<std::mutex> lock(gSlotsLock);
        auto it = gSlots.find(reinterpret_cast<std::uintptr_t>(context));
        if (it == gSlots.end()) return SCC_E_INITIALIZEFAILED;
        if (it->second->Calls == 0) {
            gone = std::move(it->second);
            gSlots.erase(it);
        }
    }
    if (!gone) {
        TSlot* slot = Slot(context);
        return slot ? Busy(*slot->Ctx, "Uninitializing") : SCC_E_INITIALIZEFAILED;
    }
    return SCC_OK;
}

SCC_EXPORT SCCRTN SccOpenProject(void* context, HWND, char* user, const char* projName, const char* localProjPath,
                                 char* auxProjPath, const char* comment, SccTextOutProc textOut, SccLong flags) {
    return GuardOutermost(context, "Opening a project", [&](TLocalSccContext& c) {
        return c.OpenProject(user, projName, localProjPath, auxProjPath, comment, textOut, flags);
    });
}

SCC_EXPORT SCCRTN SccCloseProject(void* context) {
    return GuardOutermost(context, "Closing the project", [&](TLocalSccContext& c) { return c.CloseProject(); });
}

SCC_EXPORT SCCRTN SccGetProjPath(void* context, HWND hWnd, char* user, char* projName, char* localPath,
                                 char* auxProjPath, BOOL allowChangePath, BOOL* isNew) {
    return Guard(context, [&](TLocalSccContext& c) {
        return RunProjPathDialog(c, hWnd, user, projName, localPath, auxProjPath, allowChangePath, isNew);
    });
}

SCC_EXPORT SCCRTN SccGet(void* context, HWND, SccLong nFiles, const char** fileNames, SccLong flags,
                         SccCmdOpts options) {
    return Guard(context, [&](TLocalSccContext& c) {
        return c.Get(nFiles, fileNames, flags, c.OptionsFor(options, SCC_COMMAND_GET));
    });
}

SCC_EXPORT SCCRTN SccCheckout(void* context, HWND, SccLong nFiles, const char** fileNames, const char* comment,
                              SccLong, SccCmdOpts options) {
    return Guard(context, [&](TLocalSccContext& c) {
        return c.Checkout(nFiles, fileNames, comment, c.OptionsFor(options, SCC_COMMAND_CHECKOUT));
    });
}

SCC_EXPORT SCCRTN SccUncheckout(void* context, HWND, SccLong nFiles, const char** fileNames, SccLong, SccCmdOpts) {
    return Guard(context, [&](TLocalSccContext& c) { return c.Uncheckout(nFiles, fileNames); });
}

SCC_EXPORT SCCRTN SccCheckin(void* context, HWND, SccLong nFiles, const char** fileNames, const char* comment,
                             SccLong flags, SccCmdOpts) {
    return Guard(context, [&](TLocalSccContext& c) { return c.Checkin(nFiles, fileNames, comment, flags); });
}

SCC_EXPORT SCCRTN SccAdd(void* context, HWND, SccLong nFiles, const char** fileNames, const char* comment,
                         SccLong* fileFlags, SccCmdOpts) {
    return Guard(context, [&](TLocalSccContext& c) { return c.Add(nFiles, fileNames, comment, fileFlags); });
}

SCC_EXPORT SCCRTN SccRemove(void* context, HWND, SccLong nFiles, const char** fileNames, const char* comment,
                            SccLong, SccCmdOpts) {
    return Guard(context, [&](TLocalSccContext& c) { return c.Remove(nFiles, fileNames, comment); });
}

SCC_EXPORT SCCRTN SccRename(void* context, HWND, const char* oldName, const char* newName) {
    return Guard(context, [&](TLocalSccContext& c) { return c.Rename(oldName, newName); });
}

SCC_EXPORT SCCRTN SccDiff(void* context, HWND, const char* fileName, SccLong flags, SccCmdOpts) {
    return Guard(context, [&](TLocalSccContext& c) { return c.Diff(fileName, flags); });
}

SCC_EXPORT SCCRTN SccHistory(void* context, HWND, SccLong nFiles, const char** fileNames, SccLong, SccCmdOpts) {
    return Guard(context, [&](TLocalSccContext& c) { return c.History(nFiles, fileNames); });
}

SCC_EXPORT SCCRTN SccProperties(void* context, HWND, const char* fileName) {
    return Guard(context, [&](TLocalSccContext& c) { return c.Properties(fileName); });
}

SCC_EXPORT SCCRTN SccQueryInfo(void* context, SccLong nFiles, const char** fileNames, SccLong* status) {
    return Guard(context, [&](TLocalSccContext& c) { return c.QueryInfo(nFiles, fileNames, status); });
}

SCC_EXPORT SCCRTN SccPopulateList(void* context, SCCCOMMAND command, SccLong nFiles, const char** fileNames,
                                  SccPopListFunc populate, void* callerData, SccLong* status, SccLong flags) {
    return Guard(context, [&](TLocalSccContext& c) {
        return c.PopulateList(command, nFiles, fileNames, populate, callerData, status, flags);
    });
}

SCC_EXPORT SCCRTN SccGetEvents(void* context, char* fileName, SccLong* status, SccLong* eventsRemaining) {
    // Called often and must be quick: no messages, only what was gathered.
    TSlot* slot = Slot(context);
    if (!slot) return SCC_E_INITIALIZEFAILED;
    TLocalSccContext* ctx = slot->Ctx.get();
    TInCall inCall(*slot);
    try {
        return ctx->GetEvents(fileName, status, eventsRemaining);
    } catch (const std::exception&) {
        return SCC_E_UNKNOWNERROR;
    }
}

SCC_EXPORT SCCRTN SccRunScc(void* context, HWND, SccLong nFiles, const char** fileNames) {
    return Guard(context, [&](TLocalSccContext& c) { return c.RunScc(nFiles, fileNames); });
}

SCC_EXPORT SCCRTN SccGetCommandOptions(void* context, HWND, SCCCOMMAND command, SccCmdOpts* options) {
    return Guard(context, [&](TLocalSccContext& c) { return c.GetCommandOptions(command, options); });
}

SCC_EXPORT SCCRTN SccAddFromScc(void* context, HWND, SccLong* nFiles, const char*** fileNames) {
    return Guard(context, [&](TLocalSccContext& c) { return c.AddFromScc(nFiles, fileNames); });
}

SCC_EXPORT SCCRTN SccSetOption(void* context, SccLong option, SccLong value) {
    return Guard(context, [&](TLocalSccContext& c) { return c.SetOption(option, value); });
}

}  // extern "C"
