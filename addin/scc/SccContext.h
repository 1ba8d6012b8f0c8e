#pragma once
// A working context on a loaded provider library: the library's context handle, what the library
// reported about itself, and at most one open SCC project. Every source-control call of the
// add-in goes through a context, which turns strings into the API's buffers and pointer arrays,
// checks the results, relays the provider's text output and its population callbacks.
#include <functional>
#include <string>
#include <vector>

#include "scc/SCC.h"
#include "sccapi/SccStrings.h"

class TStrings;

using TStringsArray = std::vector<std::string>;
using TIntegerArray = std::vector<SccLong>;
// Pointers into strings that the caller keeps alive for one call.
using TPCharArray = std::vector<const char*>;

// Installed by the progress window: answers true to cancel.
using TSccTextOutHook = std::function<bool(const std::string& text, DWORD messageType)>;
// Installed by the message log: information, warnings and errors of the provider.
using TSccMessageHook = std::function<void(const std::string& text)>;
extern TSccTextOutHook SccTextOutHook;
extern TSccMessageHook SccMessageHook;
// Whether a provider call is under way: the provider may run the message loop meanwhile, and
// nothing may call it again from there.
bool SccCallInProgress();
// Runs each time the outermost provider call has returned (work held back meanwhile may go on).
extern std::function<void()> SccCallsEndedHook;

// answer starts at -1 (go on); the callee may set it to 0 to stop the provider.
using TPopulateEvent = std::function<void(bool addOrKeep, const std::string& fileName, SccLong status,
                                          SccLong& answer, void* data)>;

// What a population request hands to its callback.
struct TPopulateListData {
    TPopulateEvent OnPopulate;
    void* Data = nullptr;
};

class TSccContext {
public:
    // Initializes; raises on failure ("Operation not supported" for a library without
    // SccInitialize).
    TSccContext(TSccProvider* provider, HWND parentWindow);
    // Closes an open project, uninitializes; never raises.
    ~TSccContext();
    TSccContext(const TSccContext&) = delete;
    TSccContext& operator=(const TSccContext&) = delete;

    TSccProvider* Provider() const { return FProvider; }
    HWND ParentWindow() const { return FParentWindow; }
    void* Handle() const { return FHandle; }
    const std::string& SccName() const { return FSccName; }
    const std::string& AuxPathLabel() const { return FAuxPathLabel; }
    SccLong Caps() const { return FCaps; }
    SccLong CheckoutCommentLen() const { return FCheckoutCommentLen; }
    SccLong CommentLen() const { return FCommentLen; }
    SccLong Version() const { return FVersion; }
    bool ProjectOpen() const { return FProjectOpen; }
    bool HasCommandOptionsCap() const { return FHasCommandOptionsCap; }
    bool CanShareSubProjects() const { return FCanShareSubProjects; }

    // Names longer than the API lets them be (user 31, project name and aux path 300, local path
    // 260 characters) are refused with ESccError before the provider is called.
    bool OpenProject(std::string& user, const std::string& projectName, const std::string& auxPath,
                     const std::string& localPath, const std::string& comment, bool createIfNew);
    void CloseProject();
    // These three answer false for any provider result but 0.
    bool GetProjPathNew(std::string& user, std::string& projectName, const std::string& localPath,
                        std::string& auxPath);
    bool GetProjPathBrowse(std::string& user, std::string& projectName, std::string& auxPath,
                           std::string& localPath);
    bool GetProjPathForFolder(std::string& user, std::string& projectName, std::string& auxPath,
                              const std::string& localPath);
    // File operations answer the checked result (0, a positive code, or -15) so that callers
    // can tell the user about -15.
    SCCRTN GetFile(const std::string& fileName, SccCmdOpts options);
    bool GetFolder(const std::string& folder, bool recursive);
    SCCRTN GetFiles(const TStringsArray& names, SccCmdOpts options);
    SCCRTN CheckOutFile(const std::string& fileName, const std::string& comment, SccCmdOpts options);
    SCCRTN CheckOutFiles(const TStringsArray& names, const std::string& comment, SccCmdOpts options);
    SCCRTN UndoCheckOutFile(const std::string& fileName, SccCmdOpts options);
    SCCRTN UndoCheckOutFiles(const TStringsArray& names, SccCmdOpts options);
    SCCRTN CheckInFile(const std::string& fileName, const std::string& comment, bool keepCheckedOut,
                       SccCmdOpts options);
    SCCRTN CheckInFiles(const TStringsArray& names, const std::string& comment, bool keepCheckedOut,
                        SccCmdOpts options);
    SCCRTN AddFile(const std::string& fileName, const std::string& comment, bool keepCheckedOut, SccCmdOpts options);
    SCCRTN AddFiles(const TStringsArray& names, const std::string& comment, bool keepCheckedOut, SccCmdOpts options);
    SCCRTN RemoveFile(const std::string& fileName, const std::string& comment, SccCmdOpts options);
    SCCRTN RemoveFiles(const TStringsArray& names, const std::string& comment, SccCmdOpts options);
    SCCRTN RenameFile(const std::string& oldName, const std::string& newName);
    SCCRTN DiffFile(const std::string& fileName, bool ignoreCase, bool ignoreSpace, SccCmdOpts options);
    // kind: 0 time, 1 checksum, 2 contents. True when the file differs.
    bool QuickDiffFile(const std::string& fileName, bool ignoreCase, bool ignoreSpace, int kind);
    SCCRTN History(const std::string& fileName, SccCmdOpts options, bool& reload);
    SCCRTN Properties(const std::string& fileName, bool& reload);
    SccLong QueryInfoFile(const std::string& fileName);
    // statuses gets one entry per name, in name order.
    void QueryInfoFiles(const TStringsArray& names, TIntegerArray& statuses);
    SCCRTN RunScc(const std::string& fileName);
    SCCRTN AddFromScc();
    void GetCommandOptions(SCCCOMMAND command, SccCmdOpts& options);
    // Never raises for a provider result.
    bool HasAdvancedOptions(SCCCOMMAND command);
    bool SetOption(SccLong option, SccLong value);
    bool HasCap(SccLong mask) const;
    // The provider adds names to list and removes them from it.
    void PopulateStrings(SCCCOMMAND command, TStrings* list, bool folders);
    // statuses is made one entry per name and written in place; a provider without population
    // support (-14) leaves everything as it was.
    void PopulateList(SCCCOMMAND command, const TStringsArray& names, TIntegerArray& statuses,
                      const TPopulateEvent& onPopulate, void* data);

private:
    void Initialize();
    // Never raises: a failing uninitialize has nowhere to go.
    void Uninitialize() noexcept;
    // SccGetProjPath inside the UI preparation; the buffers carry the values in and out.
    bool CallGetProjPath(TSccTextBuffer& user, TSccTextBuffer& projectName, TSccTextBuffer& localPath,
                         TSccTextBuffer& auxPath, bool allowChangePath, bool newProject);

    TSccProvider* FProvider;
    HWND FParentWindow;
    void* FHandle = nullptr;
    std::string FSccName;
    std::string FAuxPathLabel;
    SccLong FCaps = 0;
    SccLong FCheckoutCommentLen = 0;
    SccLong FCommentLen = 0;
    SccLong FVersion = 0;
    bool FProjectOpen = false;
    bool FHasCommandOptionsCap = false;
    bool FCanShareSubProjects = false;
};

// The strings of a string list, in order (none for a null list).
TStringsArray StringListNames(TStrings* list);
