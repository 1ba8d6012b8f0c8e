#pragma once
// Opening a document or an address with the program that handles it, as ShellExecuteEx does
// with the "open" verb. The opener is a configurable program (xdg-open unless QBR_OPENER or
// SetShellOpener says otherwise); the document always reaches it as one argument, never through
// a shell, so blanks, quotes, ";" or "$(...)" in it are only text.
#include <string>

#include "win/Process.h"

constexpr DWORD SEE_MASK_NOCLOSEPROCESS = 0x40;
constexpr DWORD SEE_MASK_FLAG_DDEWAIT = 0x100;
constexpr DWORD SEE_MASK_FLAG_NO_UI = 0x400;

struct SHELLEXECUTEINFO {
    DWORD cbSize = sizeof(SHELLEXECUTEINFO);
    DWORD fMask = 0;
    void* hwnd = nullptr;
    const char* lpVerb = nullptr;        // "open" or null; other verbs fail with EINVAL
    const char* lpFile = nullptr;        // a file name or an address such as https://...
    const char* lpParameters = nullptr;  // must be empty: a document takes no parameters
    const char* lpDirectory = nullptr;   // working folder of the opener, or the caller's
    int nShow = SW_SHOWNORMAL;
    std::intptr_t hInstApp = 0;  // > 32 on success
    HANDLE hProcess = nullptr;   // the opener's process, with SEE_MASK_NOCLOSEPROCESS
};

// An existing file is opened; anything else must be an address (a scheme of two or more letters
// and ":"), passed on as it is; otherwise it fails at once (ENOENT), as Windows does. A relative
// file name that starts with "-" is given as "./" + name so that the opener cannot take it for an
// option.
// On failure: FALSE, the last error set, hInstApp <= 32.
BOOL ShellExecuteEx(SHELLEXECUTEINFO* info);

// The opener's command line (split by the Windows rules; the document is appended as one more
// argument). An empty text goes back to QBR_OPENER, else "xdg-open".
void SetShellOpener(const std::string& commandLine);
std::string ShellOpener();
