#pragma once
// Loading shared libraries by path and finding their symbols by name (LoadLibrary and friends).
#include <string>

#include "win/LastError.h"

struct HINSTANCE__;
using HMODULE = HINSTANCE__*;
using FARPROC = void (*)();

// Loads with every symbol bound at once and none made global. Null on failure: the last error
// is ENOENT for a file that does not exist, else ENOEXEC; LibraryErrorText has the loader's text.
HMODULE LoadLibrary(const std::string& path);
// Null with ERROR_PROC_NOT_FOUND when the library has no such symbol.
FARPROC GetProcAddress(HMODULE module, const std::string& name);
BOOL FreeLibrary(HMODULE module);
// The loader's text for the calling thread's last failure ("" when none).
std::string LibraryErrorText();

// A symbol as a typed function pointer.
template <class F>
F GetProcAddressAs(HMODULE module, const std::string& name) {
    return reinterpret_cast<F>(GetProcAddress(module, name));
}
