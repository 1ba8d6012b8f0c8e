// The 23 exported entry points. Each checks its context, runs the operation and turns any
// failure into a result code with a message through the IDE's text output: no exception
// leaves the library.
#include <new>

#include "SvnScc.h"
#include "sccapi/SccStrings.h"

namespace {

TSvnSccContext* Ctx(void* context) { return static_cast<TSvnSccContext*>(context); }

template <class F>
SCCRTN Guard(void* context, F&& f) {
    TSvnSccContext* ctx = Ctx(context);
    if (!ctx) return SCC_E_INITIALIZEFAILED;
    try {
        return f(*ctx);
    } catch (const ESvnError& e) {
        return ctx->Error(e.Code(), e.Message());
    } catch (const std::bad_alloc&) {
        return ctx->Error(SCC_E_UNKNOWNERROR, "Out of memory.");
    } catch (const std::exception& e) {
        return ctx->Error(SCC_E_UNKNOWNERROR, std::string("Unexpected failure: ") + e.what());
    }
}

}  // namespace

extern "C" {

SCC_EXPORT SccLong SccGetVersion(void) { return kSvnSccVersion; }

SCC_EXPORT SCCRTN SccInitialize(void** context, HWND, const char*, char* sccName, SccLong* sccCaps,
                                char* auxPathLabel, SccLong* checkoutCommentLen, SccLong* commentLen) {
    if (!context) return SCC_E_INITIALIZEFAILED;
    *context = nullptr;
    try {
        *context = new TSvnSccContext();
    } catch (...) {
        return SCC_E_INITIALIZEFAILED;
    }
    SccWriteText(sccName, SCC_NAME_LEN, kSvnSccName, TSccFit::Cut);
    SccWriteText(auxPathLabel, SCC_AUXLABEL_LEN, kSvnSccAuxLabel, TSccFit::Cut);
    if (sccCaps)
        *sccCaps = SCC_CAP_REMOVE | SCC_CAP_RENAME | SCC_CAP_DIFF | SCC_CAP_HISTORY | SCC_CAP_PROPERTIES |
                   SCC_CAP_QUERYINFO | SCC_CAP_GETEVENTS | SCC_CAP_GETPROJPATH | SCC_CAP_ADDFROMSCC |
                   SCC_CAP_COMMENTCHECKOUT | SCC_CAP_COMMENTCHECKIN | SCC_CAP_COMMENTADD | SCC_CAP_COMMENTREMOVE |
                   SCC_CAP_TEXTOUT | SCC_CAP_IGNORECASE | SCC_CAP_IGNORESPACE | SCC_CAP_POPULATELIST |
                   SCC_CAP_COMMENTPROJECT | SCC_CAP_GET_NOUI | SCC_CAP_REENTRANT;
    if (checkoutCommentLen) *checkoutCommentLen = kSvnSccCommentLen;
    if (commentLen) *commentLen = kSvnSccCommentLen;
    return SCC_OK;
}

SCC_EXPORT SCCRTN SccUninitialize(void* context) {
    if (!context) return SCC_E_INITIALIZEFAILED;
    delete Ctx(context);
    return SCC_OK;
}

SCC_EXPORT SCCRTN SccOpenProject(void* context, HWND, char* user, const char* projName, const char* localProjPath,
                                 char* auxProjPath, const char* comment, SccTextOutProc textOut, SccLong flags) {
    return Guard(context, [&](TSvnSccContext& c) {
        return c.OpenProject(user, projName, localProjPath, auxProjPath, comment, textOut, flags);
    });
}

SCC_EXPORT SCCRTN SccCloseProject(void* context) {
    return Guard(context, [&](TSvnSccContext& c) { return c.CloseProject(); });
}

SCC_EXPORT SCCRTN SccGetProjPath(void* context, HWND, char* user, char* projName, char* localPath,
                                 char* auxProjPath, BOOL allowChangePath, BOOL* isNew) {
    return Guard(context, [&](TSvnSccContext& c) {
        return c.GetProjPath(user, projName, localPath, auxProjPath, allowChangePath, isNew);
    });
}

SCC_EXPORT SCCRTN SccGet(void* context, HWND, SccLong nFiles, const char** fileNames, SccLong flags, SccCmdOpts) {
    return Guard(context, [&](TSvnSccContext& c) { return c.Get(nFiles, fileNames, flags); });
}

SCC_EXPORT SCCRTN SccCheckout(void* context, HWND, SccLong nFiles, const char** fileNames, const char* comment,
                              SccLong, SccCmdOpts) {
    return Guard(context, [&](TSvnSccContext& c) { return c.Checkout(nFiles, fileNames, comment); });
}

SCC_EXPORT SCCRTN SccUncheckout(void* context, HWND, SccLong nFiles, const char** fileNames, SccLong, SccCmdOpts) {
    return Guard(context, [&](TSvnSccContext& c) { return c.Uncheckout(nFiles, fileNames); });
}

SCC_EXPORT SCCRTN SccCheckin(void* context, HWND, SccLong nFiles, const char** fileNames, const char* comment,
                             SccLong flags, SccCmdOpts) {
    return Guard(context, [&](TSvnSccContext& c) { return c.Checkin(nFiles, fileNames, comment, flags); });
}

SCC_EXPORT SCCRTN SccAdd(void* context, HWND, SccLong nFiles, const char** fileNames, const char* comment,
                         SccLong* fileFlags, SccCmdOpts) {
    return Guard(context, [&](TSvnSccContext& c) { return c.Add(nFiles, fileNames, comment, fileFlags); });
}

SCC_EXPORT SCCRTN SccRemove(void* context, HWND, SccLong nFiles, const char** fileNames, const char* comment,
                            SccLong, SccCmdOpts) {
    return Guard(context, [&](TSvnSccContext& c) { return c.Remove(nFiles, fileNames, comment); });
}

SCC_EXPORT SCCRTN SccRename(void* context, HWND, const char* oldName, const char* newName) {
    return Guard(context, [&](TSvnSccContext& c) { return c.Rename(oldName, newName); });
}

SCC_EXPORT SCCRTN SccDiff(void* context, HWND, const char* fileName, SccLong flags, SccCmdOpts) {
    return Guard(context, [&](TSvnSccContext& c) { return c.Diff(fileName, flags); });
}

SCC_EXPORT SCCRTN SccHistory(void* context, HWND, SccLong nFiles, const char** fileNames, SccLong, SccCmdOpts) {
    return Guard(context, [&](TSvnSccContext& c) { return c.History(nFiles, fileNames); });
}

SCC_EXPORT SCCRTN SccProperties(void* context, HWND, const char* fileName) {
    return Guard(context, [&](TSvnSccContext& c) { return c.Properties(fileName); });
}

SCC_EXPORT SCCRTN SccQueryInfo(void* context, SccLong nFiles, const char** fileNames, SccLong* status) {
    return Guard(context, [&](TSvnSccContext& c) { return c.QueryInfo(nFiles, fileNames, status); });
}

SCC_EXPORT SCCRTN SccPopulateList(void* context, SCCCOMMAND command, SccLong nFiles, const char** fileNames,
                                  SccPopListFunc populate, void* callerData, SccLong* status, SccLong flags) {
    return Guard(context, [&](TSvnSccContext& c) {
        return c.PopulateList(command, nFiles, fileNames, populate, callerData, status, flags);
    });
}

SCC_EXPORT SCCRTN SccGetEvents(void* context, char* fileName, SccLong* status, SccLong* eventsRemaining) {
    // Called often and must be quick: only what the last status learned, no messages.
    TSvnSccContext* ctx = Ctx(context);
    if (!ctx) return SCC_E_INITIALIZEFAILED;
    try {
        return ctx->GetEvents(fileName, status, eventsRemaining);
    } catch (const std::exception&) {
        return SCC_E_UNKNOWNERROR;
    }
}

SCC_EXPORT SCCRTN SccRunScc(void* context, HWND, SccLong, const char**) {
    return Guard(context, [&](TSvnSccContext&) { return SCC_E_OPNOTSUPPORTED; });
}

SCC_EXPORT SCCRTN SccGetCommandOptions(void* context, HWND, SCCCOMMAND, SccCmdOpts* options) {
    // No advanced options: asked whether there are any, the answer is no.
    return Guard(context, [&](TSvnSccContext&) { return options ? SCC_E_OPNOTSUPPORTED : SCC_OK; });
}

SCC_EXPORT SCCRTN SccAddFromScc(void* context, HWND, SccLong* nFiles, const char*** fileNames) {
    return Guard(context, [&](TSvnSccContext& c) { return c.AddFromScc(nFiles, fileNames); });
}

SCC_EXPORT SCCRTN SccSetOption(void* context, SccLong option, SccLong value) {
    return Guard(context, [&](TSvnSccContext& c) { return c.SetOption(option, value); });
}

}  // extern "C"
