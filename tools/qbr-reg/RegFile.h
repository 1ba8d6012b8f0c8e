#pragma once
// The .reg text format: parsing into a list of changes, applying them, and writing keys out.
#include <stdexcept>
#include <string>
#include <vector>

#include "win/Registry.h"

// A malformed file or a change that could not be made; the message names the file and line.
class ERegFileError : public Exception {
public:
    using Exception::Exception;
};

struct TRegChange {
    enum TKind { CreateKey, DeleteKey, SetValue, DeleteValue };
    TKind Kind = CreateKey;
    HKEY Root = nullptr;
    std::string Path;  // below the root, "\"-separated
    std::string Name;  // value name; empty for the default value
    DWORD Type = REG_NONE;
    std::string Data;  // the bytes as stored
    int Line = 0;
};

// Accepts "Windows Registry Editor Version 5.00" and "REGEDIT4" files in UTF-8 (with or without
// a byte-order mark) or UTF-16LE with its mark. The whole text is checked before anything is
// returned, so a syntax error changes nothing.
std::vector<TRegChange> ParseRegFile(const std::string& bytes, const std::string& fileName);

// Applies the changes in order; raises ERegFileError at the first one that fails.
void ApplyRegChanges(const std::vector<TRegChange>& changes, const std::string& fileName);

// The "Version 5.00" text of the key at root\path with everything below it (UTF-8). An empty
// path is the whole root. Raises ERegFileError when the key does not exist.
std::string ExportRegKey(HKEY root, const std::string& path);
// The header line and a blank line.
std::string RegFileHeader();
