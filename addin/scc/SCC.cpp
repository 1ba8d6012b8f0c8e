#include "scc/SCC.h"

#include <iterator>

#include "win/LastError.h"

namespace {

constexpr SCCRTN LowestKnownResult = SCC_E_CONNECTIONFAILURE;

// Indexed by code - LowestKnownResult.
constexpr const char* ResultTexts[] = {
    "Connection Failure",
    "Local file not found",
    "File Syntax Error",
    "Not Authorized",
    "Project Not Open",
    "Invalid File Path",
    "Project Syntax Error",
    "Project already Open",
    "Invalid User",
    "Shell Failure",
    "Merge Conflict",
    "Merge Pending User Verification",
    "File type is not supported",
    "Operation not performed",
    "Non-Specific failure",
    "Operation not supported",
    "Invalid version or date",
    "File is already Checked Out",
    "File is not under source control",
    "File is already under source control",
    "Check in conflict",
    "Problem occoured while accessing the source control system",
    "File is exclusively checked out by another user",
    "New versions of the file can not be created because it is locked",
    "File is already checked out",
    "File is not checked out",
    "Project could not be created",
    "Unknown project",
    "System could not be initialized",
    "No Error",
};
static_assert(std::size(ResultTexts) == SCC_OK - LowestKnownResult + 1);

}  // namespace

ESccError::ESccError(SCCRTN code) : Exception(SccResultText(code)) {}

ESccError::ESccError(const std::string& message) : Exception(message) {}

std::string SccResultText(SCCRTN code) {
    if (code < LowestKnownResult || code > SCC_OK) return "Unknown Error";
    return ResultTexts[code - LowestKnownResult];
}

SCCRTN CheckSccResult(SCCRTN code, SCCRTN tolerated) {
    // -15 says nothing about what went wrong; the caller decides what to tell the user.
    if (code < 0 && code != SCC_E_NONSPECIFICERROR && code != tolerated) throw ESccError(code);
    return code;
}

TSccProvider::TSccProvider(const std::string& libraryPath) : FLibraryPath(libraryPath) {
    // The loader shows no dialog for a missing file or dependency here: a failure is only the
    // error code.
    FHandle = LoadLibrary(libraryPath);
    if (!FHandle) RaiseLastOSError(static_cast<int>(GetLastError()));
    for (int i = 0; i < SCC_ENTRY_POINT_COUNT; ++i)
        FEntryPoints[static_cast<std::size_t>(i)] = GetProcAddress(FHandle, SccEntryPointNames[i]);
}

TSccProvider::~TSccProvider() {
    if (FHandle) FreeLibrary(FHandle);
}
