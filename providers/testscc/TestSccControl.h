#pragma once
// Control interface of the scripted test provider. A test reaches the instance of one loaded
// library file through its exported TestSccControlFor, scripts it, lets the code under test call
// the SCC entry points, and reads the record of every call.
//
// One library file is one instance: its name is the file name without a leading "lib" and the
// ".so" suffix ("libtestscc.so" -> "testscc", "libAlpha.so" -> "Alpha"). Copies of the library
// under different names are independent providers with independent state.
//
// Without scripting the instance behaves like a check-out style provider over an in-memory
// repository of projects; local files are real files (read-only = no write permission).
#include <optional>
#include <string>
#include <vector>

#include "sccapi/SccApi.h"

// A file held by a project of the repository, keyed by its full local path.
struct TestSccFile {
    std::string Content;                    // the repository version
    int Version = 1;                        // bumped by every check-in
    std::vector<std::string> CheckedOutBy;  // users holding a check-out
    bool Exclusive = false;                 // a check-out by another user blocks ours (SCC_E_FILEOUTEXCLUSIVE)
    bool Deleted = false;                   // deleted in the repository: reported as controlled + deleted
    SccLong ExtraStatus = 0;                // further status bits reported as they are
};

// One text-output message to send during a call.
struct TestSccMessage {
    DWORD Kind = SCC_MSG_INFO;
    std::string Text;    // SCC_MSG_DOCANCEL is sent without text whatever this holds
    bool Force = false;  // send status and cancel queries even when cancel mode is off
};

// A message that was sent, with the callback's answer.
struct TestSccSentMessage {
    DWORD Kind = 0;
    std::string Text;
    SccLong Answer = 0;
};

// One population callback to make during SccPopulateList.
struct TestSccPopulate {
    bool Add = true;
    SccLong Status = SCC_STATUS_CONTROLLED;
    std::string FileName;
};

// What the next call of one entry point does instead of, or besides, its own behaviour.
struct TestSccStep {
    // The call answers this code. Unless RunDefault is set the call then changes nothing
    // (SccInitialize still makes its context unless the code is negative).
    std::optional<SCCRTN> Result;
    bool RunDefault = false;
    // Text output: before the work, before each file, after the work. A cancel answer drops the
    // remaining messages except ends of the cancellable phase, skips the remaining files and the
    // call answers CancelResult.
    std::vector<TestSccMessage> Messages;
    std::vector<TestSccMessage> PerFileMessages;
    std::vector<TestSccMessage> FinalMessages;
    SCCRTN CancelResult = SCC_I_OPERATIONCANCELED;
    // SccPopulateList: callbacks to make instead of the default ones; stops at a zero answer.
    std::optional<std::vector<TestSccPopulate>> Populate;
    // SccQueryInfo and SccPopulateList: statuses to report, in name order (missing ones are computed).
    std::vector<SccLong> Statuses;
};

// The answer of the SccGetProjPath "dialog". Empty strings leave the caller's text as it is.
struct TestSccProjPathAnswer {
    bool Cancel = false;
    std::string User;
    std::string ProjectName;
    std::string LocalPath;  // written only when the caller allows the path to change
    std::string AuxPath;
    bool Created = false;   // the dialog created ProjectName (needs creating allowed)
};

// The answer of the SccGetCommandOptions "dialog".
struct TestSccOptionsAnswer {
    bool Cancel = false;
    SccLong Value = 0;  // stored in the provider's options object
};

// The answer of the SccAddFromScc "dialog": files of the open project to bring in.
struct TestSccAddFromSccAnswer {
    bool Cancel = false;
    std::vector<std::string> Files;
};

// One recorded entry-point call. Fields that an entry point has no argument for stay empty.
struct TestSccCall {
    int Seq = 0;
    std::string Entry;         // "SccCheckin", ...
    int ContextId = 0;         // 1, 2, ... in SccInitialize order; 0 for an unknown context
    HWND Window = nullptr;
    std::string CallerName;    // SccInitialize
    std::string User;          // SccOpenProject, SccGetProjPath: as passed in; file operations: the context's user
    std::string ProjectName;
    std::string LocalPath;
    std::string AuxPath;
    bool HasComment = false;   // a comment pointer was passed
    std::string Comment;
    bool HasTextOut = false;   // SccOpenProject: a callback was passed
    SccLong Count = 0;         // the file count as passed
    bool HasNames = false;     // a name array was passed
    std::vector<std::string> Files;
    SccLong Flags = 0;
    std::vector<SccLong> FileFlags;  // SccAdd
    SccCmdOpts Options = nullptr;
    bool OptionsKnown = false;       // Options is an options object of this instance
    SccLong OptionsValue = 0;        // its value
    SCCCOMMAND Command = 0;
    SccLong Option = 0;
    SccLong Value = 0;
    bool AllowChangePath = false;    // SccGetProjPath
    bool NewIn = false;
    std::vector<SccLong> StatusesIn;  // SccPopulateList: the status array as passed
    std::vector<TestSccSentMessage> Sent;
    std::vector<SccLong> PopulateAnswers;
    std::vector<SCCRTN> FileResults;  // per file, for multi-file calls
    SCCRTN Result = 0;
};

class TestSccControl {
public:
    virtual ~TestSccControl() = default;

    virtual std::string InstanceName() const = 0;
    // Back to the state of a fresh library: no projects, default answers, no scripts, no record.
    virtual void Reset() = 0;

    // --- What SccInitialize and SccGetVersion report
    virtual void SetProviderName(const std::string& name) = 0;  // cut to SCC_NAME_LEN
    virtual void SetAuxPathLabel(const std::string& label) = 0; // cut to SCC_AUXLABEL_LEN
    virtual void SetCapabilities(SccLong caps) = 0;
    virtual SccLong Capabilities() const = 0;
    virtual void SetCommentLengths(SccLong checkoutComment, SccLong otherComment) = 0;
    virtual void SetVersion(SccLong version) = 0;
    // The answer of SccSetOption for an option, whatever the value. By default options 1, 3 and
    // 5 answer SCC_OK, 6 answers SCC_I_SHARESUBPROJOK and others SCC_E_OPNOTSUPPORTED.
    virtual void SetOptionResult(SccLong option, SCCRTN result) = 0;
    // The user an empty user name becomes at SccOpenProject and SccGetProjPath.
    virtual void SetDefaultUser(const std::string& user) = 0;

    // --- Repository
    virtual void AddProject(const std::string& projectName, const std::string& auxPath) = 0;
    virtual bool HasProject(const std::string& projectName) const = 0;
    virtual std::string ProjectAuxPath(const std::string& projectName) const = 0;
    // Puts a file into a project (replacing what was there).
    virtual void PutFile(const std::string& projectName, const std::string& fileName, const TestSccFile& file) = 0;
    // A controlled, checked-in file whose local copy is written read-only with the same content.
    virtual void AddControlledFile(const std::string& projectName, const std::string& fileName,
                                   const std::string& content) = 0;
    virtual std::optional<TestSccFile> FindFile(const std::string& projectName, const std::string& fileName) const = 0;
    virtual void ForgetFile(const std::string& projectName, const std::string& fileName) = 0;
    virtual std::vector<std::string> ProjectFiles(const std::string& projectName) const = 0;
    // The status SccQueryInfo reports for a file to a context of this user.
    virtual SccLong StatusFor(const std::string& fileName, const std::string& user) const = 0;
    // Reports this status for the file, in the repository or not, instead of the computed one
    // (for example SCC_STATUS_INVALID); the repository itself is not changed.
    virtual void SetReportedStatus(const std::string& fileName, SccLong status) = 0;
    virtual void ClearReportedStatus(const std::string& fileName) = 0;

    // --- Scripts. Entry names are the exported ones ("SccCheckin"); an unknown name throws.
    // Steps of an entry point are used one per call, in order.
    virtual void Queue(const std::string& entry, const TestSccStep& step) = 0;
    virtual void NextResult(const std::string& entry, SCCRTN result) = 0;
    virtual void QueueProjPathAnswer(const TestSccProjPathAnswer& answer) = 0;
    // Whether SccGetCommandOptions reports advanced options for the command.
    virtual void SetAdvancedOptions(SCCCOMMAND command, bool has) = 0;
    virtual void QueueOptionsAnswer(const TestSccOptionsAnswer& answer) = 0;
    virtual void QueueAddFromSccAnswer(const TestSccAddFromSccAnswer& answer) = 0;

    // --- Record
    virtual std::vector<TestSccCall> Calls() const = 0;
    virtual std::vector<TestSccCall> CallsOf(const std::string& entry) const = 0;
    // The entry names in call order, for asserting on sequences.
    virtual std::vector<std::string> CallSequence() const = 0;
    virtual void ClearCalls() = 0;
    // Breaches of the calling rules by the caller (unknown context, open without close, ...).
    virtual std::vector<std::string> Violations() const = 0;
    virtual int LiveContexts() const = 0;
};

// Exported by the library. Answers its instance when instanceName is null, empty or the
// instance's name (letter case ignored), otherwise null.
extern "C" SCC_EXPORT TestSccControl* TestSccControlFor(const char* instanceName);
using TestSccControlForProc = decltype(&TestSccControlFor);
