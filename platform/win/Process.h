#pragma once
// Processes started from one command line, as CreateProcess does: the line is split by the
// Windows command-line rules and the program is executed directly, never through a shell.
#include <string>
#include <string_view>
#include <vector>

#include "win/Handles.h"
#include "win/Windows.h"  // the SW_ show states

constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD NORMAL_PRIORITY_CLASS = 0x20;
constexpr DWORD STARTF_USESHOWWINDOW = 0x1;

struct STARTUPINFO {
    DWORD cb = sizeof(STARTUPINFO);
    DWORD dwFlags = 0;
    WORD wShowWindow = 0;
};

struct PROCESS_INFORMATION {
    HANDLE hProcess = nullptr;
    HANDLE hThread = nullptr;
    DWORD dwProcessId = 0;
    DWORD dwThreadId = 0;
};

// Splits a command line the way Windows programs do: blanks and tabs separate arguments; double
// quotes group (and toggle) a quoted part; inside quotes "" is a literal quote; 2n backslashes
// before a quote give n backslashes and the quote acts, 2n+1 give n backslashes and a literal
// quote; other backslashes are literal. The first argument (the program) ends at the closing
// quote or the first blank and takes backslashes literally; it is empty when the line starts with
// a blank. An empty line gives no arguments.
std::vector<std::string> CommandLineToArgv(std::string_view commandLine);
// The reverse: one argument quoted so that CommandLineToArgv gives it back unchanged.
std::string QuoteCommandLineArg(std::string_view arg);

// Starts a program. applicationName, when given, is the file to execute and commandLine gives the
// arguments (its first one becomes argv[0]); otherwise the first argument of commandLine is the
// program, looked up on PATH when it has no "/". The child gets the caller's environment (plus
// QBR_SHOW_WINDOW=<state> when STARTF_USESHOWWINDOW is set), currentDirectory or the caller's,
// and only the standard input, output and error unless inheritHandles is set.
// Failure to start (missing program, not executable, bad folder) is reported here: FALSE with the
// last error set to the system's error number. Security attributes and an environment block are
// not supported: they must be null (else EINVAL).
BOOL CreateProcess(const char* applicationName, const char* commandLine, const void* processAttributes,
                   const void* threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                   const void* environment, const char* currentDirectory, const STARTUPINFO* startupInfo,
                   PROCESS_INFORMATION* processInformation);

// CreateProcess with the arguments given one by one, so that no splitting can change them.
BOOL CreateProcessArgv(const std::vector<std::string>& argv, const char* currentDirectory,
                       const STARTUPINFO* startupInfo, PROCESS_INFORMATION* processInformation);

// STILL_ACTIVE while the process runs; its exit status afterwards, the code given to
// TerminateProcess when that ended it, 128 + the signal number when a signal killed it.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);
// Ends a running process; its exit code becomes exitCode. FALSE (EACCES) once it has ended.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// Programs here have no input queue to watch, so "idle" means: still running after a short
// settling time (InputIdleSettleMs), or already ended. WAIT_TIMEOUT when the time-out is shorter.
constexpr DWORD InputIdleSettleMs = 250;
DWORD WaitForInputIdle(HANDLE process, DWORD milliseconds);
// The show state the process was started with (SW_SHOWNORMAL when none was asked).
BOOL GetProcessShowWindow(HANDLE process, WORD* showWindow);
DWORD GetProcessId(HANDLE process);
