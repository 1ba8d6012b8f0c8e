#include "scc/SccContext.h"

#include <exception>
#include <utility>

#include "lifecycle/KDLSysUtils.h"
#include "rtl/Classes.h"
#include "win/Windows.h"

TSccTextOutHook SccTextOutHook;
std::function<void()> SccCallsEndedHook;
TSccMessageHook SccMessageHook;

namespace {

constexpr const char* CallerName = "Quillcore";
constexpr const char* UnitName = "SccContext";
constexpr int OpenTwiceLine = 352;
constexpr int NoPopulateEventLine = 513;

// What the add-in raises inside a callback waits here until the provider's call has returned:
// unwinding through the provider's frames would leave it in an unknown state (or end the IDE).
thread_local std::exception_ptr PendingCallbackError;

void KeepCallbackError() {
    if (!PendingCallbackError) PendingCallbackError = std::current_exception();
}

int CallDepth = 0;

// Counts one provider call for as long as it runs.
struct TCallDepth {
    TCallDepth() { ++CallDepth; }
    ~TCallDepth() {
        if (--CallDepth > 0 || !SccCallsEndedHook) return;
        try {
            SccCallsEndedHook();
        } catch (...) {
            // Held-back work has its own report; the call's result stands.
        }
    }
    TCallDepth(const TCallDepth&) = delete;
    TCallDepth& operator=(const TCallDepth&) = delete;
};

// Calls an entry point; one the library does not export answers "Operation not supported".
// An exception of a callback made during the call is raised once the call has returned.
template <class F, class... A>
SCCRTN Call(F proc, A... args) {
    if (!proc) return SCC_E_OPNOTSUPPORTED;
    TCallDepth depth;
    std::exception_ptr outer = std::exchange(PendingCallbackError, nullptr);
    SCCRTN result = proc(args...);
    std::exception_ptr raised = std::exchange(PendingCallbackError, outer);
    if (raised) std::rethrow_exception(raised);
    return result;
}

SccLong TextOutCallback(const char* text, DWORD messageType) {
    SccLong answer = SCC_MSG_RTN_OK;
    try {
        const std::string line = SccText(text);
        if (SccTextOutHook && SccTextOutHook(line, messageType)) answer = SCC_MSG_RTN_CANCEL;
        if (SccMessageHook && messageType >= SCC_MSG_INFO && messageType <= SCC_MSG_ERROR) SccMessageHook(line);
    } catch (...) {
        KeepCallbackError();
        answer = SCC_MSG_RTN_CANCEL;
    }
    return answer;
}

// The API's true, as the provider tests it.
constexpr BOOL PopulateGoOn = -1;

BOOL PopulateStringsCallback(void* callerData, BOOL addKeep, SccLong, const char* fileName) {
    auto* list = static_cast<TStrings*>(callerData);
    if (!list || !fileName) return PopulateGoOn;
    try {
        if (addKeep) {
            list->Add(fileName);
        } else if (int index = list->IndexOf(fileName); index >= 0) {
            list->Delete(index);
        }
    } catch (...) {
        KeepCallbackError();
        return FALSE;
    }
    return PopulateGoOn;
}

BOOL PopulateEventCallback(void* callerData, BOOL addKeep, SccLong status, const char* fileName) {
    auto* request = static_cast<TPopulateListData*>(callerData);
    SccLong answer = PopulateGoOn;
    try {
        request->OnPopulate(addKeep != 0, SccText(fileName), status, answer, request->Data);
    } catch (...) {
        KeepCallbackError();
        return FALSE;
    }
    return answer;
}

// The provider's dialogs come up modal over the IDE: its other windows are disabled until the
// answer is released.
TComPtr<IInterface> PrepareUI(HWND parentWindow) {
    TComPtr<IInterface> disabler = NewTaskWindowDisabler();
    if (parentWindow) SetActiveWindow(parentWindow);
    return disabler;
}

// A cut name or path would point the provider at something else, so what does not fit is refused.
void RequireFits(const std::string& text, int len, const char* what) {
    if (text.size() > static_cast<std::size_t>(len))
        throw ESccError(std::string(what) + " is longer than " + std::to_string(len) + " characters");
}

void Fill(TSccTextBuffer& buffer, const std::string& text, const char* what) {
    RequireFits(text, static_cast<int>(buffer.Length()), what);
    buffer.Assign(text, TSccFit::Refuse);
}

constexpr const char* UserNameWhat = "The user name";
constexpr const char* ProjectNameWhat = "The project name";
constexpr const char* AuxPathWhat = "The auxiliary project path";
constexpr const char* LocalPathWhat = "The local path";

TPCharArray PCharArray(const TStringsArray& names) {
    TPCharArray pointers;
    pointers.reserve(names.size());
    for (const std::string& name : names) pointers.push_back(name.c_str());
    return pointers;
}

SccLong Count(const TStringsArray& names) { return static_cast<SccLong>(names.size()); }

SccLong KeepFlag(bool keepCheckedOut) { return keepCheckedOut ? SCC_KEEP_CHECKEDOUT : 0; }

SccLong DiffFlags(bool ignoreCase, bool ignoreSpace) {
    return (ignoreCase ? SCC_DIFF_IGNORECASE : 0) | (ignoreSpace ? SCC_DIFF_IGNORESPACE : 0);
}

}  // namespace

bool SccCallInProgress() { return CallDepth > 0; }

TStringsArray StringListNames(TStrings* list) { return list ? list->ToVector() : TStringsArray(); }

// ---------------------------------------------------------------------------------------------
// Lifetime

TSccContext::TSccContext(TSccProvider* provider, HWND parentWindow) : FProvider(provider), FParentWindow(parentWindow) {
    QBR_ASSERT(provider != nullptr, "A context needs a provider");
    Initialize();
}

TSccContext::~TSccContext() {
    if (FProjectOpen && FProvider->SccCloseProject()) {
        try {
            CloseProject();
        } catch (...) {
            // Going away anyway; the provider closes what is left at uninitialization.
        }
    }
    Uninitialize();
}

void TSccContext::Initialize() {
    TSccTextBuffer name(SCC_NAME_LEN);
    TSccTextBuffer label(SCC_AUXLABEL_LEN);
    const SCCRTN result = Call(FProvider->SccInitialize(), &FHandle, FParentWindow, CallerName, name.Data(), &FCaps,
                               label.Data(), &FCheckoutCommentLen, &FCommentLen);
    // Not even -15 lets a context go on that did not come up.
    if (result < 0) {
        Uninitialize();
        throw ESccError(result);
    }
    try {
        SccGetVersionProc getVersion = FProvider->SccGetVersion();
        FVersion = getVersion ? getVersion() : 0;
        FSccName = name.Text();
        FAuxPathLabel = label.Text();
        FHasCommandOptionsCap = HasCap(SCC_CAP_GETCOMMANDOPTIONS);
        const SCCRTN share = Call(FProvider->SccSetOption(), FHandle, SCC_OPT_SHARESUBPROJ, SCC_OPT_SHARESUBPROJ_YES);
        FCanShareSubProjects = share == SCC_OK || share == SCC_I_SHARESUBPROJOK;
    } catch (...) {
        Uninitialize();
        throw;
    }
}

void TSccContext::Uninitialize() noexcept {
    if (!FHandle) return;
    try {
        CheckSccResult(Call(FProvider->SccUninitialize(), FHandle));
    } catch (...) {
        // Nothing the user could do about it, and a destructor must not raise.
    }
    FHandle = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Projects

bool TSccContext::OpenProject(std::string& user, const std::string& projectName, const std::string& auxPath,
                              const std::string& localPath, const std::string& comment, bool createIfNew) {
    Assert(!FProjectOpen, "Trying to open a project before closing previous project", UnitName, OpenTwiceLine);
    TSccTextBuffer userBuffer(SCC_USER_LEN);
    TSccTextBuffer projectBuffer(SCC_PRJPATH_LEN);
    TSccTextBuffer auxBuffer(SCC_PRJPATH_LEN);
    TSccTextBuffer localBuffer(SCC_MAX_PATH);
    Fill(userBuffer, user, UserNameWhat);
    Fill(projectBuffer, projectName, ProjectNameWhat);
    Fill(auxBuffer, auxPath, AuxPathWhat);
    Fill(localBuffer, localPath, LocalPathWhat);
    const SccLong flags = SCC_OP_SILENTOPEN | (createIfNew ? SCC_OP_CREATEIFNEW : 0);
    const SccTextOutProc textOut = HasCap(SCC_CAP_TEXTOUT) ? &TextOutCallback : nullptr;
    TComPtr<IInterface> ui = PrepareUI(FParentWindow);
    const SCCRTN result =
        CheckSccResult(Call(FProvider->SccOpenProject(), FHandle, FParentWindow, userBuffer.Data(),
                            static_cast<const char*>(projectBuffer.Data()), static_cast<const char*>(localBuffer.Data()),
                            auxBuffer.Data(), comment.c_str(), textOut, flags));
    user = userBuffer.Text();
    if (result != SCC_OK) return false;
    FProjectOpen = true;
    return true;
}

void TSccContext::CloseProject() {
    // -15 is not raised, but it is no success either: the project is still open.
    if (CheckSccResult(Call(FProvider->SccCloseProject(), FHandle)) >= 0) FProjectOpen = false;
}

bool TSccContext::CallGetProjPath(TSccTextBuffer& user, TSccTextBuffer& projectName, TSccTextBuffer& localPath,
                                  TSccTextBuffer& auxPath, bool allowChangePath, bool newProject) {
    BOOL isNew = newProject ? TRUE : FALSE;
    TComPtr<IInterface> ui = PrepareUI(FParentWindow);
    return Call(FProvider->SccGetProjPath(), FHandle, FParentWindow, user.Data(), projectName.Data(), localPath.Data(),
                auxPath.Data(), allowChangePath ? TRUE : FALSE, &isNew) == SCC_OK;
}

bool TSccContext::GetProjPathNew(std::string& user, std::string& projectName, const std::string& localPath,
                                 std::string& auxPath) {
    auxPath.clear();
    TSccTextBuffer userBuffer(SCC_USER_LEN), projectBuffer(SCC_PRJPATH_LEN), localBuffer(SCC_MAX_PATH),
        auxBuffer(SCC_PRJPATH_LEN);
    Fill(userBuffer, user, UserNameWhat);
    Fill(projectBuffer, projectName, ProjectNameWhat);
    Fill(localBuffer, localPath, LocalPathWhat);
    const bool ok = CallGetProjPath(userBuffer, projectBuffer, localBuffer, auxBuffer, false, true);
    user = userBuffer.Text();
    projectName = projectBuffer.Text();
    auxPath = auxBuffer.Text();
    return ok;
}

bool TSccContext::GetProjPathBrowse(std::string& user, std::string& projectName, std::string& auxPath,
                                    std::string& localPath) {
    projectName.clear();
    auxPath.clear();
    localPath.clear();
    TSccTextBuffer userBuffer(SCC_USER_LEN), projectBuffer(SCC_PRJPATH_LEN), localBuffer(SCC_MAX_PATH),
        auxBuffer(SCC_PRJPATH_LEN);
    Fill(userBuffer, user, UserNameWhat);
    const bool ok = CallGetProjPath(userBuffer, projectBuffer, localBuffer, auxBuffer, true, false);
    user = userBuffer.Text();
    projectName = projectBuffer.Text();
    auxPath = auxBuffer.Text();
    localPath = localBuffer.Text();
    return ok;
}

bool TSccContext::GetProjPathForFolder(std::string& user, std::string& projectName, std::string& auxPath,
                                       const std::string& localPath) {
    projectName.clear();
    auxPath.clear();
    TSccTextBuffer userBuffer(SCC_USER_LEN), projectBuffer(SCC_PRJPATH_LEN), localBuffer(SCC_MAX_PATH),
        auxBuffer(SCC_PRJPATH_LEN);
    Fill(userBuffer, user, UserNameWhat);
    Fill(localBuffer, localPath, LocalPathWhat);
    const bool ok = CallGetProjPath(userBuffer, projectBuffer, localBuffer, auxBuffer, false, false);
    user = userBuffer.Text();
    projectName = projectBuffer.Text();
    auxPath = auxBuffer.Text();
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Files

SCCRTN TSccContext::GetFile(const std::string& fileName, SccCmdOpts options) {
    return GetFiles({fileName}, options);
}

bool TSccContext::GetFolder(const std::string& folder, bool recursive) {
    const char* names[] = {folder.c_str()};
    const SccLong flags = SCC_GET_ALL | (recursive ? SCC_GET_RECURSIVE : 0);
    return CheckSccResult(Call(FProvider->SccGet(), FHandle, FParentWindow, 1, names, flags, SccCmdOpts(nullptr))) ==
           SCC_OK;
}

SCCRTN TSccContext::GetFiles(const TStringsArray& names, SccCmdOpts options) {
    TPCharArray pointers = PCharArray(names);
    return CheckSccResult(Call(FProvider->SccGet(), FHandle, FParentWindow, Count(names), pointers.data(), 0, options));
}

SCCRTN TSccContext::CheckOutFile(const std::string& fileName, const std::string& comment, SccCmdOpts options) {
    return CheckOutFiles({fileName}, comment, options);
}

SCCRTN TSccContext::CheckOutFiles(const TStringsArray& names, const std::string& comment, SccCmdOpts options) {
    TPCharArray pointers = PCharArray(names);
    return CheckSccResult(Call(FProvider->SccCheckout(), FHandle, FParentWindow, Count(names), pointers.data(),
                               comment.c_str(), 0, options));
}

SCCRTN TSccContext::UndoCheckOutFile(const std::string& fileName, SccCmdOpts options) {
    return UndoCheckOutFiles({fileName}, options);
}

SCCRTN TSccContext::UndoCheckOutFiles(const TStringsArray& names, SccCmdOpts options) {
    TPCharArray pointers = PCharArray(names);
    return CheckSccResult(
        Call(FProvider->SccUncheckout(), FHandle, FParentWindow, Count(names), pointers.data(), 0, options));
}

SCCRTN TSccContext::CheckInFile(const std::string& fileName, const std::string& comment, bool keepCheckedOut,
                                SccCmdOpts options) {
    return CheckInFiles({fileName}, comment, keepCheckedOut, options);
}

SCCRTN TSccContext::CheckInFiles(const TStringsArray& names, const std::string& comment, bool keepCheckedOut,
                                 SccCmdOpts options) {
    TPCharArray pointers = PCharArray(names);
    return CheckSccResult(Call(FProvider->SccCheckin(), FHandle, FParentWindow, Count(names), pointers.data(),
                               comment.c_str(), KeepFlag(keepCheckedOut), options));
}

SCCRTN TSccContext::AddFile(const std::string& fileName, const std::string& comment, bool keepCheckedOut,
                            SccCmdOpts options) {
    return AddFiles({fileName}, comment, keepCheckedOut, options);
}

SCCRTN TSccContext::AddFiles(const TStringsArray& names, const std::string& comment, bool keepCheckedOut,
                             SccCmdOpts options) {
    TPCharArray pointers = PCharArray(names);
    TIntegerArray fileFlags(names.size(), KeepFlag(keepCheckedOut));
    return CheckSccResult(Call(FProvider->SccAdd(), FHandle, FParentWindow, Count(names), pointers.data(),
                               comment.c_str(), fileFlags.data(), options));
}

SCCRTN TSccContext::RemoveFile(const std::string& fileName, const std::string& comment, SccCmdOpts options) {
    return RemoveFiles({fileName}, comment, options);
}

SCCRTN TSccContext::RemoveFiles(const TStringsArray& names, const std::string& comment, SccCmdOpts options) {
    TPCharArray pointers = PCharArray(names);
    return CheckSccResult(Call(FProvider->SccRemove(), FHandle, FParentWindow, Count(names), pointers.data(),
                               comment.c_str(), 0, options));
}

SCCRTN TSccContext::RenameFile(const std::string& oldName, const std::string& newName) {
    return CheckSccResult(Call(FProvider->SccRename(), FHandle, FParentWindow, oldName.c_str(), newName.c_str()));
}

SCCRTN TSccContext::DiffFile(const std::string& fileName, bool ignoreCase, bool ignoreSpace, SccCmdOpts options) {
    return CheckSccResult(Call(FProvider->SccDiff(), FHandle, FParentWindow, fileName.c_str(),
                               DiffFlags(ignoreCase, ignoreSpace), options));
}

bool TSccContext::QuickDiffFile(const std::string& fileName, bool ignoreCase, bool ignoreSpace, int kind) {
    static constexpr SccLong QuickFlags[] = {SCC_DIFF_QD_TIME, SCC_DIFF_QD_CHECKSUM, SCC_DIFF_QD_CONTENTS};
    // Without a quick flag the provider would show its difference window instead of answering.
    QBR_ASSERT(kind >= 0 && kind < 3, "Unknown kind of quick comparison");
    const SccLong flags = QuickFlags[kind] | DiffFlags(ignoreCase, ignoreSpace);
    return CheckSccResult(Call(FProvider->SccDiff(), FHandle, FParentWindow, fileName.c_str(), flags,
                               SccCmdOpts(nullptr))) == SCC_I_FILEDIFFERS;
}

SCCRTN TSccContext::History(const std::string& fileName, SccCmdOpts options, bool& reload) {
    reload = false;
    const char* names[] = {fileName.c_str()};
    TComPtr<IInterface> ui = PrepareUI(FParentWindow);
    const SCCRTN result = CheckSccResult(Call(FProvider->SccHistory(), FHandle, FParentWindow, 1, names, 0, options));
    reload = result == SCC_I_RELOADFILE;
    return result;
}

SCCRTN TSccContext::Properties(const std::string& fileName, bool& reload) {
    reload = false;
    TComPtr<IInterface> ui = PrepareUI(FParentWindow);
    const SCCRTN result = CheckSccResult(Call(FProvider->SccProperties(), FHandle, FParentWindow, fileName.c_str()));
    reload = result == SCC_I_RELOADFILE;
    return result;
}

SccLong TSccContext::QueryInfoFile(const std::string& fileName) {
    TIntegerArray statuses;
    QueryInfoFiles({fileName}, statuses);
    return statuses[0];
}

void TSccContext::QueryInfoFiles(const TStringsArray& names, TIntegerArray& statuses) {
    TPCharArray pointers = PCharArray(names);
    statuses.resize(names.size());
    CheckSccResult(Call(FProvider->SccQueryInfo(), FHandle, Count(names), pointers.data(), statuses.data()));
}

// ---------------------------------------------------------------------------------------------
// The provider's own program, options and lists

SCCRTN TSccContext::RunScc(const std::string& fileName) {
    if (fileName.empty())
        return CheckSccResult(Call(FProvider->SccRunScc(), FHandle, FParentWindow, 0, static_cast<const char**>(nullptr)));
    const char* names[] = {fileName.c_str()};
    return CheckSccResult(Call(FProvider->SccRunScc(), FHandle, FParentWindow, 1, names));
}

SCCRTN TSccContext::AddFromScc() {
    TComPtr<IInterface> ui = PrepareUI(FParentWindow);
    SccLong count = 0;
    const char** list = nullptr;
    const SCCRTN result = Call(FProvider->SccAddFromScc(), FHandle, FParentWindow, &count, &list);
    if (result < 0 && !list) return CheckSccResult(result);
    // The provider's list is not used, but only the provider can release it.
    const SCCRTN released =
        Call(FProvider->SccAddFromScc(), FHandle, FParentWindow, static_cast<SccLong*>(nullptr), &list);
    CheckSccResult(result);
    CheckSccResult(released);
    return result;
}

void TSccContext::GetCommandOptions(SCCCOMMAND command, SccCmdOpts& options) {
    TComPtr<IInterface> ui = PrepareUI(FParentWindow);
    CheckSccResult(Call(FProvider->SccGetCommandOptions(), FHandle, FParentWindow, command, &options));
}

bool TSccContext::HasAdvancedOptions(SCCCOMMAND command) {
    if (!FHasCommandOptionsCap) return false;
    return Call(FProvider->SccGetCommandOptions(), FHandle, FParentWindow, command, static_cast<SccCmdOpts*>(nullptr)) ==
           SCC_I_ADV_SUPPORT;
}

bool TSccContext::SetOption(SccLong option, SccLong value) {
    return Call(FProvider->SccSetOption(), FHandle, option, value) == SCC_OK;
}

bool TSccContext::HasCap(SccLong mask) const { return (FCaps & mask) == mask; }

void TSccContext::PopulateStrings(SCCCOMMAND command, TStrings* list, bool folders) {
    QBR_ASSERT(list != nullptr, "No list to populate");
    // The provider changes the list while it reads the names: they are copied first.
    const TStringsArray names = StringListNames(list);
    TPCharArray pointers = PCharArray(names);
    TIntegerArray statuses(names.size(), 0);
    CheckSccResult(Call(FProvider->SccPopulateList(), FHandle, command, Count(names), pointers.data(),
                        &PopulateStringsCallback, static_cast<void*>(list), statuses.data(),
                        folders ? SCC_PL_DIR : 0));
}

void TSccContext::PopulateList(SCCCOMMAND command, const TStringsArray& names, TIntegerArray& statuses,
                               const TPopulateEvent& onPopulate, void* data) {
    Assert(static_cast<bool>(onPopulate), UnitName, NoPopulateEventLine);
    TPCharArray pointers = PCharArray(names);
    // The provider writes one status per name.
    statuses.resize(names.size());
    TPopulateListData request{onPopulate, data};
    CheckSccResult(Call(FProvider->SccPopulateList(), FHandle, command, Count(names), pointers.data(),
                        &PopulateEventCallback, static_cast<void*>(&request), statuses.data(), 0),
                   SCC_E_OPNOTSUPPORTED);
}
