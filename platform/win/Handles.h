#pragma once
// Kernel object handles (processes, threads, mutexes) and the wait on them. A handle value is
// never reused during the process, so a stale handle fails instead of reaching another object.
#include <memory>

#include "win/LastError.h"

struct HANDLE__;
using HANDLE = HANDLE__*;

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// The object behind a handle. Wait answers WAIT_OBJECT_0 once the object is signalled, or
// WAIT_TIMEOUT; objects that cannot be waited for fail.
class THandleObject {
public:
    virtual ~THandleObject() = default;
    virtual DWORD Wait(DWORD milliseconds);
};

// Registers an object and returns its new handle.
HANDLE RegisterHandle(std::shared_ptr<THandleObject> object);
// The object of a handle; empty (and the last error EBADF) for a closed or unknown handle.
std::shared_ptr<THandleObject> LookupHandle(HANDLE h);
template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE h) {
    return std::dynamic_pointer_cast<T>(LookupHandle(h));
}

// FALSE (last error EBADF) for a handle that is not open.
BOOL CloseHandle(HANDLE h);
// WAIT_FAILED with the last error set for a bad handle or an object that cannot be waited for.
DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds);
