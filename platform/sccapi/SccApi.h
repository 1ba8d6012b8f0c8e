#pragma once
// The source-code-control plug-in interface between an IDE and a provider library: types,
// constants and the 23 entry points. Plain C functions with the C calling convention; strings are
// narrow and zero-terminated, file lists are arrays of pointers to full paths.
//
// The IDE binds a provider with dlopen and looks the entry points up by name (SccEntryPointNames);
// a provider library defines them. Nothing here is implemented: this header is declarations only.
#include <cstdint>

#include "win/Messages.h"

// ---------------------------------------------------------------------------------------------
// Basic types

// Every entry point but SccGetVersion answers one of the result codes below.
using SCCRTN = std::int32_t;
// Counts, flags, statuses and capability words are signed 32-bit values.
using SccLong = std::int32_t;
// A command number (SCC_COMMAND_...). Kept a plain integer so that any value can be passed.
using SCCCOMMAND = std::int32_t;
// Opaque command options: made by the provider in SccGetCommandOptions, passed back untouched.
using SccCmdOpts = void*;

// Text output from the provider to the IDE during a call: (text, message kind) -> SCC_MSG_RTN_OK
// to continue or SCC_MSG_RTN_CANCEL to cancel. Text is null for SCC_MSG_DOCANCEL.
using SccTextOutProc = SccLong (*)(const char* text, DWORD msgKind);

// Population of an IDE file list: (caller data, add flag, status, full file name) -> non-zero to
// go on, zero to stop. A true add flag adds the file to the IDE's list, a false one removes it.
using SccPopListFunc = BOOL (*)(void* callerData, BOOL addKeep, SccLong status, const char* fileName);

// ---------------------------------------------------------------------------------------------
// Results: 0 success, negative errors, positive information

constexpr SCCRTN SCC_OK = 0;

constexpr SCCRTN SCC_I_ADV_SUPPORT = 1;          // advanced command options exist
constexpr SCCRTN SCC_I_OPERATIONCANCELED = 2;    // the user cancelled
constexpr SCCRTN SCC_I_PROJECTCREATED = 3;       // a new project was created
constexpr SCCRTN SCC_I_FILENOTAFFECTED = 4;      // the file was not affected
constexpr SCCRTN SCC_I_RELOADFILE = 5;           // the local file changed: reload it
constexpr SCCRTN SCC_I_FILEDIFFERS = 6;          // quick diff: the file differs
constexpr SCCRTN SCC_I_SHARESUBPROJOK = 7;       // sub-project sharing accepted

constexpr SCCRTN SCC_E_INITIALIZEFAILED = -1;
constexpr SCCRTN SCC_E_UNKNOWNPROJECT = -2;
constexpr SCCRTN SCC_E_COULDNOTCREATEPROJECT = -3;
constexpr SCCRTN SCC_E_NOTCHECKEDOUT = -4;
constexpr SCCRTN SCC_E_ALREADYCHECKEDOUT = -5;
constexpr SCCRTN SCC_E_FILEISLOCKED = -6;
constexpr SCCRTN SCC_E_FILEOUTEXCLUSIVE = -7;
constexpr SCCRTN SCC_E_ACCESSFAILURE = -8;
constexpr SCCRTN SCC_E_CHECKINCONFLICT = -9;
constexpr SCCRTN SCC_E_FILEALREADYEXISTS = -10;
constexpr SCCRTN SCC_E_FILENOTCONTROLLED = -11;
constexpr SCCRTN SCC_E_FILEISCHECKEDOUT = -12;
constexpr SCCRTN SCC_E_NOSPECIFIEDVERSION = -13;
constexpr SCCRTN SCC_E_OPNOTSUPPORTED = -14;
constexpr SCCRTN SCC_E_NONSPECIFICERROR = -15;
constexpr SCCRTN SCC_E_OPNOTPERFORMED = -16;
constexpr SCCRTN SCC_E_TYPENOTSUPPORTED = -17;
constexpr SCCRTN SCC_E_VERIFYMERGE = -18;
constexpr SCCRTN SCC_E_FIXMERGE = -19;
constexpr SCCRTN SCC_E_SHELLFAILURE = -20;
constexpr SCCRTN SCC_E_INVALIDUSER = -21;
constexpr SCCRTN SCC_E_PROJECTALREADYOPEN = -22;
constexpr SCCRTN SCC_E_PROJSYNTAXERR = -23;
constexpr SCCRTN SCC_E_INVALIDFILEPATH = -24;
constexpr SCCRTN SCC_E_PROJNOTOPEN = -25;
constexpr SCCRTN SCC_E_NOTAUTHORIZED = -26;
constexpr SCCRTN SCC_E_FILESYNTAXERR = -27;
constexpr SCCRTN SCC_E_FILENOTEXIST = -28;        // local file not found (Add, Checkin, Diff)
constexpr SCCRTN SCC_E_CONNECTIONFAILURE = -29;
constexpr SCCRTN SCC_E_UNKNOWNERROR = -30;
constexpr SCCRTN SCC_E_BACKGROUNDGETINPROGRESS = -31;

constexpr bool SccSucceeded(SCCRTN r) { return r == SCC_OK; }
constexpr bool SccFailed(SCCRTN r) { return r < 0; }
constexpr bool SccInformational(SCCRTN r) { return r > 0; }

// ---------------------------------------------------------------------------------------------
// File status bits (SccQueryInfo, SccPopulateList, SccGetEvents)

constexpr SccLong SCC_STATUS_INVALID = -1;
constexpr SccLong SCC_STATUS_NOTCONTROLLED = 0x0000;
constexpr SccLong SCC_STATUS_CONTROLLED = 0x0001;
constexpr SccLong SCC_STATUS_CHECKEDOUT = 0x0002;      // by the user, in this folder
constexpr SccLong SCC_STATUS_OUTOTHER = 0x0004;        // by another user
constexpr SccLong SCC_STATUS_OUTEXCLUSIVE = 0x0008;
constexpr SccLong SCC_STATUS_OUTMULTIPLE = 0x0010;
constexpr SccLong SCC_STATUS_OUTOFDATE = 0x0020;
constexpr SccLong SCC_STATUS_DELETED = 0x0040;
constexpr SccLong SCC_STATUS_LOCKED = 0x0080;
constexpr SccLong SCC_STATUS_MERGED = 0x0100;
constexpr SccLong SCC_STATUS_SHARED = 0x0200;
constexpr SccLong SCC_STATUS_PINNED = 0x0400;
constexpr SccLong SCC_STATUS_MODIFIED = 0x0800;
constexpr SccLong SCC_STATUS_OUTBYUSER = 0x1000;       // by the user, in any folder
constexpr SccLong SCC_STATUS_NOMERGE = 0x2000;

// ---------------------------------------------------------------------------------------------
// Capability bits (SccInitialize)

constexpr SccLong SCC_CAP_REMOVE = 0x00000001;
constexpr SccLong SCC_CAP_RENAME = 0x00000002;
constexpr SccLong SCC_CAP_DIFF = 0x00000004;
constexpr SccLong SCC_CAP_HISTORY = 0x00000008;
constexpr SccLong SCC_CAP_PROPERTIES = 0x00000010;
constexpr SccLong SCC_CAP_RUNSCC = 0x00000020;
constexpr SccLong SCC_CAP_GETCOMMANDOPTIONS = 0x00000040;
constexpr SccLong SCC_CAP_QUERYINFO = 0x00000080;
constexpr SccLong SCC_CAP_GETEVENTS = 0x00000100;
constexpr SccLong SCC_CAP_GETPROJPATH = 0x00000200;
constexpr SccLong SCC_CAP_ADDFROMSCC = 0x00000400;
constexpr SccLong SCC_CAP_COMMENTCHECKOUT = 0x00000800;
constexpr SccLong SCC_CAP_COMMENTCHECKIN = 0x00001000;
constexpr SccLong SCC_CAP_COMMENTADD = 0x00002000;
constexpr SccLong SCC_CAP_COMMENTREMOVE = 0x00004000;
constexpr SccLong SCC_CAP_TEXTOUT = 0x00008000;
constexpr SccLong SCC_CAP_ADD_STORELATEST = 0x00200000;
constexpr SccLong SCC_CAP_HISTORY_MULTFILE = 0x00400000;
constexpr SccLong SCC_CAP_IGNORECASE = 0x00800000;
constexpr SccLong SCC_CAP_IGNORESPACE = 0x01000000;
constexpr SccLong SCC_CAP_POPULATELIST = 0x02000000;
constexpr SccLong SCC_CAP_COMMENTPROJECT = 0x04000000;
constexpr SccLong SCC_CAP_DIFFALWAYS = 0x10000000;
constexpr SccLong SCC_CAP_GET_NOUI = 0x20000000;
constexpr SccLong SCC_CAP_REENTRANT = 0x40000000;

// ---------------------------------------------------------------------------------------------
// Options (SccSetOption) and their values

constexpr SccLong SCC_OPT_EVENTQUEUE = 1;      // keep the SccGetEvents queue
constexpr SccLong SCC_OPT_HASCANCELMODE = 3;   // the IDE shows Cancel through text output
constexpr SccLong SCC_OPT_SCCCHECKOUTONLY = 5; // check out only through the IDE
constexpr SccLong SCC_OPT_SHARESUBPROJ = 6;    // share sub-projects; accepted answers SCC_I_SHARESUBPROJOK

constexpr SccLong SCC_OPT_EQ_DISABLE = 0;
constexpr SccLong SCC_OPT_EQ_ENABLE = 1;
constexpr SccLong SCC_OPT_HCM_NO = 0;          // the provider shows its own cancel
constexpr SccLong SCC_OPT_HCM_YES = 1;
constexpr SccLong SCC_OPT_SCO_NO = 0;
constexpr SccLong SCC_OPT_SCO_YES = 1;
constexpr SccLong SCC_OPT_SHARESUBPROJ_YES = 1;

// ---------------------------------------------------------------------------------------------
// Text output: message kinds and the callback's answers

constexpr DWORD SCC_MSG_INFO = 1;         // a line for the output list
constexpr DWORD SCC_MSG_WARNING = 2;
constexpr DWORD SCC_MSG_ERROR = 3;
constexpr DWORD SCC_MSG_STATUS = 4;       // a passing status text (cancel mode only)
constexpr DWORD SCC_MSG_DOCANCEL = 5;     // "cancelled yet?", no text (cancel mode only)
constexpr DWORD SCC_MSG_STARTCANCEL = 6;  // the cancellable phase starts: show Cancel
constexpr DWORD SCC_MSG_STOPCANCEL = 7;   // the cancellable phase ends

constexpr SccLong SCC_MSG_RTN_OK = 0;
constexpr SccLong SCC_MSG_RTN_CANCEL = -1;

// ---------------------------------------------------------------------------------------------
// Command numbers (SccGetCommandOptions, SccPopulateList)

constexpr SCCCOMMAND SCC_COMMAND_GET = 0;
constexpr SCCCOMMAND SCC_COMMAND_CHECKOUT = 1;
constexpr SCCCOMMAND SCC_COMMAND_CHECKIN = 2;
constexpr SCCCOMMAND SCC_COMMAND_UNCHECKOUT = 3;
constexpr SCCCOMMAND SCC_COMMAND_ADD = 4;
constexpr SCCCOMMAND SCC_COMMAND_REMOVE = 5;
constexpr SCCCOMMAND SCC_COMMAND_DIFF = 6;
constexpr SCCCOMMAND SCC_COMMAND_HISTORY = 7;
constexpr SCCCOMMAND SCC_COMMAND_RENAME = 8;
constexpr SCCCOMMAND SCC_COMMAND_PROPERTIES = 9;
constexpr SCCCOMMAND SCC_COMMAND_OPTIONS = 10;

// ---------------------------------------------------------------------------------------------
// Flags

// SccOpenProject
constexpr SccLong SCC_OP_CREATEIFNEW = 0x1;
constexpr SccLong SCC_OP_SILENTOPEN = 0x2;   // an unknown project answers SCC_E_UNKNOWNPROJECT, no dialog

// SccGet: the names are folders; recursive only together with SCC_GET_ALL
constexpr SccLong SCC_GET_ALL = 0x1;
constexpr SccLong SCC_GET_RECURSIVE = 0x2;

// SccCheckin flag, SccAdd per-file flag
constexpr SccLong SCC_KEEP_CHECKEDOUT = 0x1000;

// SccAdd per-file flags
constexpr SccLong SCC_FILETYPE_AUTO = 0x0;
constexpr SccLong SCC_FILETYPE_TEXT = 0x1;
constexpr SccLong SCC_FILETYPE_BINARY = 0x2;
constexpr SccLong SCC_ADD_STORELATEST = 0x4;

// SccDiff; without a quick flag the provider shows the differences
constexpr SccLong SCC_DIFF_IGNORECASE = 0x2;
constexpr SccLong SCC_DIFF_IGNORESPACE = 0x4;
constexpr SccLong SCC_DIFF_QD_CONTENTS = 0x10;
constexpr SccLong SCC_DIFF_QD_CHECKSUM = 0x20;
constexpr SccLong SCC_DIFF_QD_TIME = 0x40;
constexpr SccLong SCC_DIFF_QUICK_DIFF = SCC_DIFF_QD_CONTENTS | SCC_DIFF_QD_CHECKSUM | SCC_DIFF_QD_TIME;

// SccPopulateList: the names are folders
constexpr SccLong SCC_PL_DIR = 0x1;

// ---------------------------------------------------------------------------------------------
// Buffer lengths, in characters without the terminating zero. The IDE allocates one more.

constexpr int SCC_NAME_LEN = 31;       // provider name (SccInitialize)
constexpr int SCC_AUXLABEL_LEN = 31;   // aux-path label (SccInitialize)
constexpr int SCC_USER_LEN = 31;       // user name (SccOpenProject, SccGetProjPath)
constexpr int SCC_PRJPATH_LEN = 300;   // aux path; project name in SccGetProjPath
constexpr int SCC_MAX_PATH = 260;      // local paths and file names

// ---------------------------------------------------------------------------------------------
// Entry points

#if defined(__GNUC__)
#define SCC_EXPORT __attribute__((visibility("default")))
#else
#define SCC_EXPORT
#endif

extern "C" {

// Major version in the high 16 bits, minor in the low 16 bits.
SCC_EXPORT SccLong SccGetVersion(void);

// Allocates the provider's context and stores it through context. sccName and auxPathLabel are
// IDE buffers of SCC_NAME_LEN + 1 and SCC_AUXLABEL_LEN + 1 characters.
SCC_EXPORT SCCRTN SccInitialize(void** context, HWND hWnd, const char* callerName, char* sccName,
                                SccLong* sccCaps, char* auxPathLabel, SccLong* checkoutCommentLen,
                                SccLong* commentLen);
SCC_EXPORT SCCRTN SccUninitialize(void* context);

// user: in/out, SCC_USER_LEN + 1; auxProjPath: in/out, SCC_PRJPATH_LEN + 1; textOut may be null.
SCC_EXPORT SCCRTN SccOpenProject(void* context, HWND hWnd, char* user, const char* projName,
                                 const char* localProjPath, char* auxProjPath, const char* comment,
                                 SccTextOutProc textOut, SccLong flags);
SCC_EXPORT SCCRTN SccCloseProject(void* context);

// Browse for or create a project. user SCC_USER_LEN + 1, projName and auxProjPath
// SCC_PRJPATH_LEN + 1, localPath SCC_MAX_PATH + 1. isNew in: creating allowed; out: created.
SCC_EXPORT SCCRTN SccGetProjPath(void* context, HWND hWnd, char* user, char* projName, char* localPath,
                                 char* auxProjPath, BOOL allowChangePath, BOOL* isNew);

SCC_EXPORT SCCRTN SccGet(void* context, HWND hWnd, SccLong nFiles, const char** fileNames, SccLong flags,
                         SccCmdOpts options);
SCC_EXPORT SCCRTN SccCheckout(void* context, HWND hWnd, SccLong nFiles, const char** fileNames,
                              const char* comment, SccLong flags, SccCmdOpts options);
SCC_EXPORT SCCRTN SccUncheckout(void* context, HWND hWnd, SccLong nFiles, const char** fileNames,
                                SccLong flags, SccCmdOpts options);
SCC_EXPORT SCCRTN SccCheckin(void* context, HWND hWnd, SccLong nFiles, const char** fileNames,
                             const char* comment, SccLong flags, SccCmdOpts options);
// fileFlags: one flag word per file.
SCC_EXPORT SCCRTN SccAdd(void* context, HWND hWnd, SccLong nFiles, const char** fileNames, const char* comment,
                         SccLong* fileFlags, SccCmdOpts options);
SCC_EXPORT SCCRTN SccRemove(void* context, HWND hWnd, SccLong nFiles, const char** fileNames,
                            const char* comment, SccLong flags, SccCmdOpts options);
// The IDE has already renamed the file on disk.
SCC_EXPORT SCCRTN SccRename(void* context, HWND hWnd, const char* oldName, const char* newName);
SCC_EXPORT SCCRTN SccDiff(void* context, HWND hWnd, const char* fileName, SccLong flags, SccCmdOpts options);
SCC_EXPORT SCCRTN SccHistory(void* context, HWND hWnd, SccLong nFiles, const char** fileNames, SccLong flags,
                             SccCmdOpts options);
SCC_EXPORT SCCRTN SccProperties(void* context, HWND hWnd, const char* fileName);
// status: one word per file, filled by the provider.
SCC_EXPORT SCCRTN SccQueryInfo(void* context, SccLong nFiles, const char** fileNames, SccLong* status);
// status: in/out, one word per file.
SCC_EXPORT SCCRTN SccPopulateList(void* context, SCCCOMMAND command, SccLong nFiles, const char** fileNames,
                                  SccPopListFunc populate, void* callerData, SccLong* status, SccLong flags);
// fileName: SCC_MAX_PATH + 1. Cached data only: it must be fast.
SCC_EXPORT SCCRTN SccGetEvents(void* context, char* fileName, SccLong* status, SccLong* eventsRemaining);
SCC_EXPORT SCCRTN SccRunScc(void* context, HWND hWnd, SccLong nFiles, const char** fileNames);
// options null: "are there advanced options?" (SCC_I_ADV_SUPPORT); *options null: the provider
// makes its own; otherwise it edits them.
SCC_EXPORT SCCRTN SccGetCommandOptions(void* context, HWND hWnd, SCCCOMMAND command, SccCmdOpts* options);
// The provider allocates the name array; a second call with nFiles null frees it.
SCC_EXPORT SCCRTN SccAddFromScc(void* context, HWND hWnd, SccLong* nFiles, const char*** fileNames);
SCC_EXPORT SCCRTN SccSetOption(void* context, SccLong option, SccLong value);

}  // extern "C"

// ---------------------------------------------------------------------------------------------
// Function-pointer types for binding a loaded library

using SccGetVersionProc = decltype(&SccGetVersion);
using SccInitializeProc = decltype(&SccInitialize);
using SccUninitializeProc = decltype(&SccUninitialize);
using SccOpenProjectProc = decltype(&SccOpenProject);
using SccCloseProjectProc = decltype(&SccCloseProject);
using SccGetProjPathProc = decltype(&SccGetProjPath);
using SccGetProc = decltype(&SccGet);
using SccCheckoutProc = decltype(&SccCheckout);
using SccUncheckoutProc = decltype(&SccUncheckout);
using SccCheckinProc = decltype(&SccCheckin);
using SccAddProc = decltype(&SccAdd);
using SccRemoveProc = decltype(&SccRemove);
using SccRenameProc = decltype(&SccRename);
using SccDiffProc = decltype(&SccDiff);
using SccHistoryProc = decltype(&SccHistory);
using SccPropertiesProc = decltype(&SccProperties);
using SccQueryInfoProc = decltype(&SccQueryInfo);
using SccPopulateListProc = decltype(&SccPopulateList);
using SccGetEventsProc = decltype(&SccGetEvents);
using SccRunSccProc = decltype(&SccRunScc);
using SccGetCommandOptionsProc = decltype(&SccGetCommandOptions);
using SccAddFromSccProc = decltype(&SccAddFromScc);
using SccSetOptionProc = decltype(&SccSetOption);

// The exported names, in the order the IDE binds them.
constexpr int SCC_ENTRY_POINT_COUNT = 23;
inline constexpr const char* SccEntryPointNames[SCC_ENTRY_POINT_COUNT] = {
    "SccGetVersion",     "SccInitialize",   "SccUninitialize", "SccOpenProject",       "SccCloseProject",
    "SccGetProjPath",    "SccGet",          "SccCheckout",     "SccUncheckout",        "SccCheckin",
    "SccAdd",            "SccRemove",       "SccRename",       "SccDiff",              "SccHistory",
    "SccProperties",     "SccQueryInfo",    "SccPopulateList", "SccGetEvents",         "SccRunScc",
    "SccGetCommandOptions", "SccAddFromScc", "SccSetOption",
};
