#pragma once
// Named mutexes that other processes can see: CreateMutex tells whether the name existed already,
// OpenMutex finds it from anywhere. A name exists while some process holds a handle to it; it
// goes with the last handle, also when its holder dies. Names are case-sensitive and live in
// <prefix>/mutex, encoded so that no name can leave that folder.
#include <string>

#include "win/Handles.h"

constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;

// A new or existing mutex; when it existed the last error is ERROR_ALREADY_EXISTS, else
// ERROR_SUCCESS. A null or empty name makes an unnamed one. Taking ownership (initialOwner) and
// security attributes are not supported (EINVAL), and waiting for a mutex fails. Null on failure, e.g. ENAMETOOLONG for a
// name over 200 bytes once encoded.
HANDLE CreateMutex(const void* securityAttributes, BOOL initialOwner, const char* name);
// A handle to an existing mutex; null with ENOENT when no process holds that name.
HANDLE OpenMutex(DWORD desiredAccess, BOOL inheritHandle, const char* name);
// Whether some process holds a mutex of that name.
bool MutexExists(const std::string& name);
// The file that stands for a name (encoded as above).
std::string MutexFileName(const std::string& name);
