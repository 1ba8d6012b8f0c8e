#pragma once
// Small routines used all over the add-in: message boxes with the product caption and help,
// scoped cursor and window disabling, file attributes, version strings, starting programs and
// documents, path helpers and the user's default mail account.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/Interface.h"
#include "rtl/SysUtils.h"
#include "vcl/Controls.h"
#include "win/Handles.h"

class TStrings;
class TMenuItem;

// Filter of the open dialogs that pick C++Builder files.
extern const char* const CppBuilderFileFilter;
constexpr const char* CppSourceExt = ".cpp";
// The files of a folder that are projects, as comma text.
extern const char* const ProjectFileMasks;

// Caption of every message box and the help file of every help context.
extern const char* const MessageBoxCaption;
extern const char* const ProductHelpFile;

class EKDLException : public Exception {
public:
    using Exception::Exception;
};

// A box with the product caption owned by the IDE's window. A help context other than 0 adds a
// Help button that opens that topic of the help file. The IDE's windows are disabled while the box
// is up and enabled again afterwards, also when the box fails. Answers the button code (IDYES...).
int ShowMessageBox(const std::string& text, UINT flags, int helpContext);
// Format's rules, then ShowMessageBox.
int ShowMessageBoxFmt(const std::string& format, const TVarRecs& args, UINT flags, int helpContext);
// An exclamation box through the application, after cancelling any mouse capture.
int ShowErrorBox(const std::string& text);
// Inside a catch block: the exception goes to the IDE's exception report, which never raises.
void HandleCurrentException();

// The screen cursor becomes cursor until the answer is released; then the previous one returns.
TComPtr<IInterface> NewCursorRecall(TCursor cursor);
// Disables the application's top-level windows until the answer is released; then enables them
// and activates the window that was active before.
TComPtr<IInterface> NewTaskWindowDisabler();

class TCursorRecall : public TInterfacedObject {
public:
    explicit TCursorRecall(TCursor cursor);
    ~TCursorRecall() override;
    TCursor SavedCursor() const { return FSavedCursor; }

private:
    TCursor FSavedCursor;
};

class TTaskWindowDisabler : public TInterfacedObject {
public:
    TTaskWindowDisabler();
    ~TTaskWindowDisabler() override;
    HWND ActiveWindow() const { return FActiveWindow; }
    const std::vector<HWND>& WindowList() const { return FWindowList; }

private:
    HWND FActiveWindow;
    std::vector<HWND> FWindowList;
};

// The Shift key is down at this moment.
bool IsShiftDown();

// A file that does not exist is neither read-only nor writable; none of these raise.
bool IsFileReadOnly(const std::string& fileName);
bool IsFileWritable(const std::string& fileName);
void ClearReadOnly(const std::string& fileName);

// The FileVersion text of the file's version block; empty when there is none.
std::string GetFileVersion(const std::string& fileName);

// Wait modes of RunProgram and OpenDocument.
constexpr int wmNoWait = 0;
constexpr int wmWaitForEnd = 1;
constexpr int wmWaitOrTerminate = 2;  // RunProgram only: ends the program after the wait
constexpr int wmWaitForIdle = 3;      // RunProgram; OpenDocument's idle wait is mode 2

// How long RunProgram waits, and the exit code it gives a program it ends.
constexpr DWORD RunProgramWaitMs = 11000;
constexpr DWORD RunProgramIdleMs = 5000;
constexpr UINT RunProgramKilledExitCode = 50;

// Starts program with the parameters (a command line of their own, split by the Windows rules;
// no shell ever sees them). Answers the exit code, STILL_ACTIVE while the program runs.
// Raises EKDLException when the program cannot be started.
DWORD RunProgram(const std::string& program, const std::string& parameters, int waitMode, bool hidden);
// Opens a file or an address with the program that handles it. Answers false when a wait ran
// out of time; raises EKDLException when it cannot be opened. A negative time-out waits forever.
bool OpenDocument(const std::string& document, int waitMode, int timeoutMs);

// Splits at the last "/": the directory keeps it, the name is what follows.
void SplitPath(const std::string& path, std::string& dir, std::string& name);
// path lies in the folder of the file baseFileName or below it.
bool IsSubPath(const std::string& path, const std::string& baseFileName);
// dir + name with exactly the one "/" between them that dir may already end with.
std::string JoinPath(const std::string& dir, const std::string& name);
// Adds JoinPath(dir, entry) for every entry of dir whose name ends in suffix (letter case
// ignored), folders included, "." and ".." excepted.
void ListFiles(const std::string& dir, TStrings* list, const std::string& suffix);
// The name without folder and extension.
std::string ExtractBaseName(const std::string& fileName);

// The first direct child of parent whose component name is name (case-sensitive); nullptr.
TMenuItem* FindMenuItem(const std::string& name, TMenuItem* parent);

// The display name and address of the user's default mail account. Whatever is not found
// leaves its output as it was.
void GetDefaultMailAccount(std::string& displayName, std::string& email);

// Zero-terminated copies of texts on their way through a window's message queue, owned here until
// their message is handled, so that none outlives its receiver and no foreign address is freed.
class TPostedTexts {
public:
    // Posts msg to window with a copy of text in the parameter that textInLParam names, the other
    // being other. Answers false when the message could not be posted.
    bool Post(HWND window, UINT msg, const std::string& text, bool textInLParam, std::uintptr_t other = 0);
    // The text of a copy posted here, which is freed; none for any other address.
    std::optional<std::string> Take(std::uintptr_t block);

private:
    std::vector<std::unique_ptr<char[]>> FBlocks;
};
