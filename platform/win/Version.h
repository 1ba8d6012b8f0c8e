#pragma once
// Version information read from a file on disk, without loading it. The build stamps every
// binary with a version block (see cmake/version_stamp.c.in); its entries are queried by their
// paths, such as "\StringFileInfo\040904E4\FileVersion". A file without a block has none.
#include <string>

#include "win/LastError.h"

// The buffer size GetFileVersionInfo needs; 0 when the file has no block or cannot be read (the
// last error says which). handle is set to 0, as Windows does.
DWORD GetFileVersionInfoSize(const std::string& fileName, DWORD* handle);
// Copies the block into data (len bytes, at least the size above).
BOOL GetFileVersionInfo(const std::string& fileName, DWORD handle, DWORD len, void* data);
// Looks an entry up by its path, letter case ignored and repeated separators read as one. value points into block at the
// zero-terminated text; len is its length without the terminator. FALSE when there is no entry.
BOOL VerQueryValue(const void* block, const std::string& subBlock, const char** value, UINT* len);
