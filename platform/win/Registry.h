#pragma once
// The registry: the Win32 functions over opaque key handles and the class library's accessor
// TRegistry on top.
//
// Each root is a SQLite database in <prefix>/registry (HKCU.db, HKLM.db), shared by every process
// that uses the prefix. Nothing is cached: every read goes to the database and every write is one
// transaction, so processes see each other's writes at once. Key and value names compare without
// regard to letter case and keep the case in which they were created; subkeys and values
// enumerate in creation order.
//
// A root is read-only, as HKEY_LOCAL_MACHINE is for a user without administrator rights, when
// <prefix>/registry/<root>.readonly exists (HKLM.readonly) or when its database file cannot be
// written. Opening a key with write access or creating one there fails with ERROR_ACCESS_DENIED.
//
// HKEY_CLASSES_ROOT and HKEY_USERS are named for completeness but have no hive: handles on them
// are invalid (ERROR_INVALID_HANDLE).
//
// Names and string data are UTF-8. The functions take the ANSI forms' byte conventions: string
// data carries its terminating null in the byte count, name buffer sizes are in bytes.
#include <cstdint>
#include <string>

#include "rtl/Classes.h"
#include "rtl/SysUtils.h"
#include "win/LastError.h"

using LONG = std::int32_t;
using REGSAM = DWORD;

struct HKEY__;
using HKEY = HKEY__*;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{0x80000000});
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001});
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002});
inline HKEY const HKEY_USERS = reinterpret_cast<HKEY>(std::uintptr_t{0x80000003});

// Result codes (Windows' numbers).
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_REGISTRY_IO_FAILED = 1016;
constexpr LONG ERROR_KEY_DELETED = 1018;

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Access rights.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM DELETE = 0x00010000;
constexpr REGSAM READ_CONTROL = 0x00020000;
constexpr REGSAM WRITE_DAC = 0x00040000;
constexpr REGSAM WRITE_OWNER = 0x00080000;
constexpr REGSAM STANDARD_RIGHTS_READ = READ_CONTROL;
constexpr REGSAM STANDARD_RIGHTS_WRITE = READ_CONTROL;
constexpr REGSAM STANDARD_RIGHTS_ALL = 0x001F0000;
constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;
constexpr REGSAM GENERIC_ALL = 0x10000000;
constexpr REGSAM GENERIC_WRITE = 0x40000000;
constexpr REGSAM GENERIC_READ = 0x80000000;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_EXECUTE = KEY_READ;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// ---------------------------------------------------------------------------------------------
// Functions. Key paths are separated by "\"; empty parts are ignored. A null or empty subKey
// means the key itself (a new handle to it). A null or empty value name is the default value.

LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM desired, HKEY* result);
// disposition (may be null) receives REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY. className
// and security are accepted for the familiar call shape and ignored.
LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD reserved, const char* className, DWORD options,
                    REGSAM desired, const void* security, HKEY* result, DWORD* disposition);
LONG RegCloseKey(HKEY key);
// Fails with ERROR_ACCESS_DENIED while the key has subkeys, as on Windows.
LONG RegDeleteKey(HKEY key, const char* subKey);
// Deletes the subkey with everything below it in one transaction; a null or empty subKey deletes
// only the contents of key.
LONG RegDeleteTree(HKEY key, const char* subKey);

// With data null only the type and size are returned. A buffer smaller than the data gives
// ERROR_MORE_DATA with *dataSize set to the size needed.
LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                     DWORD* dataSize);
LONG RegSetValueEx(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD dataSize);
LONG RegDeleteValue(HKEY key, const char* valueName);

// *nameSize: buffer size in bytes including the null on entry, the name's length without it on
// return (or the length needed, with ERROR_MORE_DATA). className and lastWriteTime may be null;
// neither is kept, so className comes back empty.
LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, char* className,
                  DWORD* classSize, void* lastWriteTime);
LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, DWORD* type,
                  BYTE* data, DWORD* dataSize);
// Any out parameter may be null. Lengths are in bytes, without the terminating null.
LONG RegQueryInfoKey(HKEY key, char* className, DWORD* classSize, DWORD* reserved, DWORD* subKeys,
                     DWORD* maxSubKeyLen, DWORD* maxClassLen, DWORD* values, DWORD* maxValueNameLen,
                     DWORD* maxValueLen, DWORD* securityDescriptorSize, void* lastWriteTime);
// Writes are durable when their call returns; kept for callers that flush.
LONG RegFlushKey(HKEY key);

// "HKEY_CURRENT_USER" and "HKEY_LOCAL_MACHINE" (also "HKCU", "HKLM"), letter case ignored; null
// for any other name.
HKEY RegRootFromName(const std::string& name);
// The full name of a root handle, empty for any other handle.
std::string RegRootName(HKEY root);

// ---------------------------------------------------------------------------------------------
// TRegistry

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegDataInfo {
    TRegDataType RegData = rdUnknown;
    int DataSize = 0;
};

struct TRegKeyInfo {
    int NumSubKeys = 0;
    int MaxSubKeyLen = 0;
    int NumValues = 0;
    int MaxValueLen = 0;
    int MaxDataLen = 0;
};

// Works on one current key below a root key. Paths given to OpenKey are relative to the current
// key, or to the root when they begin with "\" or no key is open. Without an open key every value
// reads as absent and every write raises ERegistryException.
class TRegistry {
public:
    TRegistry();  // HKEY_CURRENT_USER, KEY_ALL_ACCESS
    explicit TRegistry(REGSAM access);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey() const { return FRootKey; }
    // Changing the root closes the current key.
    void SetRootKey(HKEY value);
    // The access asked for by the next OpenKey; the open key keeps the access it was opened with.
    REGSAM Access() const { return FAccess; }
    void SetAccess(REGSAM value) { FAccess = value; }
    HKEY CurrentKey() const { return FCurrentKey; }
    // Path of the current key below the root, without a leading "\"; empty when none is open.
    const std::string& CurrentPath() const { return FCurrentPath; }

    // True when the key opened (or was created, with canCreate); on failure the current key stays.
    bool OpenKey(const std::string& key, bool canCreate);
    // Opens with KEY_READ, which then becomes Access.
    bool OpenKeyReadOnly(const std::string& key);
    bool CreateKey(const std::string& key);
    void CloseKey();
    bool KeyExists(const std::string& key);
    // Deletes the key with all its subkeys.
    bool DeleteKey(const std::string& key);
    bool HasSubKeys();
    bool GetKeyInfo(TRegKeyInfo& info);
    void GetKeyNames(TStrings& strings);
    void GetValueNames(TStrings& strings);

    bool ValueExists(const std::string& name);
    bool GetDataInfo(const std::string& name, TRegDataInfo& info);
    TRegDataType GetDataType(const std::string& name);
    // -1 when the value does not exist.
    int GetDataSize(const std::string& name);
    bool DeleteValue(const std::string& name);

    // Reads raise ERegistryException "Invalid data type for '<name>'" for a value of another type.
    // ReadString of an absent value is empty; ReadInteger and ReadBool of an absent value raise
    // "Failed to get data for '<name>'".
    std::string ReadString(const std::string& name);
    int ReadInteger(const std::string& name);
    bool ReadBool(const std::string& name);
    // Copies a binary value into buffer and returns its size; 0 for an absent value. A buffer
    // smaller than the value raises as a wrong type does.
    int ReadBinaryData(const std::string& name, void* buffer, int bufSize);

    // Writes raise ERegistryException "Failed to set data for '<name>'" when they fail.
    void WriteString(const std::string& name, const std::string& value);
    void WriteExpandString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, int value);
    void WriteBool(const std::string& name, bool value);
    void WriteBinaryData(const std::string& name, const void* buffer, int bufSize);

private:
    HKEY BaseKey(bool relative) const;
    void ChangeKey(HKEY key, const std::string& path);
    void PutData(const std::string& name, const void* buffer, DWORD size, DWORD type);
    bool GetData(const std::string& name, std::string& data, DWORD& type);

    HKEY FRootKey;
    HKEY FCurrentKey = nullptr;
    REGSAM FAccess;
    std::string FCurrentPath;
};
