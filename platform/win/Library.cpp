#include "win/Library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>

namespace {

thread_local std::string loaderError;

void NoteLoaderError() {
    const char* text = dlerror();
    loaderError = text ? text : "";
}

}  // namespace

HMODULE LoadLibrary(const std::string& path) {
    dlerror();
    void* handle = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        NoteLoaderError();
        struct stat st;
        SetLastError(path.empty() || stat(path.c_str(), &st) != 0 ? ENOENT : ENOEXEC);
        if (loaderError.empty())
            loaderError = path + ": cannot open shared object file";
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return static_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, const std::string& name) {
    if (!module) {
        SetLastError(EBADF);
        return nullptr;
    }
    dlerror();
    void* sym = dlsym(module, name.c_str());
    if (!sym) {
        NoteLoaderError();
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(sym);
}

BOOL FreeLibrary(HMODULE module) {
    if (!module) {
        SetLastError(EBADF);
        return FALSE;
    }
    if (dlclose(module) != 0) {
        NoteLoaderError();
        SetLastError(EINVAL);
        return FALSE;
    }
    return TRUE;
}

std::string LibraryErrorText() { return loaderError; }
