#include "win/Shell.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "rtl/SysUtils.h"

namespace {

std::mutex openerLock;
std::string openerSetting;

bool IsAddress(const std::string& s) {
    size_t colon = s.find(':');
    if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(s[0])))
        return false;
    for (size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

}  // namespace

void SetShellOpener(const std::string& commandLine) {
    std::lock_guard guard(openerLock);
    openerSetting = commandLine;
}

std::string ShellOpener() {
    {
        std::lock_guard guard(openerLock);
        if (!openerSetting.empty())
            return openerSetting;
    }
    if (const char* env = std::getenv("QBR_OPENER"); env && *env)
        return env;
    return "xdg-open";
}

BOOL ShellExecuteEx(SHELLEXECUTEINFO* info) {
    if (!info)
        return FALSE;
    info->hProcess = nullptr;
    auto fail = [info](DWORD code, std::intptr_t inst) {
        info->hInstApp = inst;
        SetLastError(code);
        return FALSE;
    };
    constexpr std::intptr_t SE_ERR_FNF = 2, SE_ERR_NOASSOC = 31;
    if (info->lpVerb && *info->lpVerb && !SameText(info->lpVerb, "open"))
        return fail(EINVAL, SE_ERR_NOASSOC);
    if (info->lpParameters && *info->lpParameters)
        return fail(EINVAL, SE_ERR_NOASSOC);
    std::string document = info->lpFile ? info->lpFile : "";
    if (document.empty())
        return fail(ENOENT, SE_ERR_FNF);
    std::string probe = document;
    if (document[0] != '/' && info->lpDirectory && *info->lpDirectory)
        probe = IncludeTrailingPathDelimiter(info->lpDirectory) + document;
    struct stat st;
    if (stat(probe.c_str(), &st) == 0) {
        if (document[0] == '-')
            document = "./" + document;
    } else if (!IsAddress(document)) {
        return fail(static_cast<DWORD>(errno), SE_ERR_FNF);
    }
    std::vector<std::string> argv = CommandLineToArgv(ShellOpener());
    if (argv.empty())
        return fail(ENOENT, SE_ERR_FNF);
    argv.push_back(document);
    STARTUPINFO si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = static_cast<WORD>(info->nShow);
    PROCESS_INFORMATION pi;
    if (!CreateProcessArgv(argv, info->lpDirectory && *info->lpDirectory ? info->lpDirectory : nullptr, &si, &pi)) {
        DWORD err = GetLastError();
        return fail(err, SE_ERR_FNF);
    }
    CloseHandle(pi.hThread);
    if (info->fMask & SEE_MASK_NOCLOSEPROCESS)
        info->hProcess = pi.hProcess;
    else
        CloseHandle(pi.hProcess);
    info->hInstApp = 42;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
