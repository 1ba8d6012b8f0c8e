#include "win/LastError.h"

#include "rtl/SysUtils.h"

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD code) { lastError = code; }

std::string WinErrorMessage(DWORD code) {
    switch (code) {
    case ERROR_PROC_NOT_FOUND:
        return "The specified procedure could not be found.";
    case ERROR_ALREADY_EXISTS:
        return "Cannot create a file when that file already exists.";
    default:
        return SysErrorMessage(static_cast<int>(code));
    }
}
