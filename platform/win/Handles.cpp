#include "win/Handles.h"

#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>

namespace {

std::mutex tableLock;
// Never destroyed: handles may still be closed by other libraries' static destructors.
std::map<std::uintptr_t, std::shared_ptr<THandleObject>>& Table() {
    static auto* table = new std::map<std::uintptr_t, std::shared_ptr<THandleObject>>();
    return *table;
}
std::uintptr_t nextHandle = 0x100;

}  // namespace

DWORD THandleObject::Wait(DWORD) {
    SetLastError(EINVAL);
    return WAIT_FAILED;
}

HANDLE RegisterHandle(std::shared_ptr<THandleObject> object) {
    std::lock_guard guard(tableLock);
    std::uintptr_t value = nextHandle;
    nextHandle += 4;
    Table()[value] = std::move(object);
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<THandleObject> LookupHandle(HANDLE h) {
    std::lock_guard guard(tableLock);
    auto it = Table().find(reinterpret_cast<std::uintptr_t>(h));
    if (it == Table().end()) {
        SetLastError(EBADF);
        return nullptr;
    }
    return it->second;
}

BOOL CloseHandle(HANDLE h) {
    std::shared_ptr<THandleObject> object;
    {
        std::lock_guard guard(tableLock);
        auto it = Table().find(reinterpret_cast<std::uintptr_t>(h));
        if (it == Table().end()) {
            SetLastError(EBADF);
            return FALSE;
        }
        object = std::move(it->second);
        Table().erase(it);
    }
    // The object goes outside the table lock: its destructor may take time (a process reaper).
    object.reset();
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds) {
    auto object = LookupHandle(h);
    if (!object)
        return WAIT_FAILED;
    return object->Wait(milliseconds);
}
