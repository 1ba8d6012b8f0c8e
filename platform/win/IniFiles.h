#pragma once
// Private-profile (INI) files with the Windows rules, and TIniFile on top.
//
// Reading: "[name]" starts a section, "key=value" lines belong to the section above them;
// section and key names compare with ASCII case ignored, the first of duplicate sections or keys
// is the one found, names and values are read trimmed and a value between matching double or
// single quotes loses them. Lines starting with ";" are comments; lines before the first section,
// lines without "=" and any junk are skipped, never fatal. CR, LF and CRLF all end lines; a UTF-8
// byte-order mark is skipped, and a file that starts with the UTF-16LE mark is read as UTF-16
// (and written back so). Every call reads the file anew.
//
// Writing rewrites only the lines it changes: comments, order, blank lines, unknown sections and
// the file's line breaks stay. The new content goes to a temporary file beside the original that
// then replaces it, so a reader sees the old or the new file, never half of one; writers in
// several processes take turns through a lock file beside it (".<name>.lock"), so none loses
// another's change. A read-only file is not written (EACCES), nor a folder of that name
// (EISDIR), which reads as no file. Names and values that would break the line structure (line
// breaks, "=" in a key, "]" in a section name) are refused (EINVAL) and nothing is written; so
// are names and values that are not UTF-8 when the file is UTF-16.
#include <string>
#include <vector>

#include "rtl/Classes.h"
#include "rtl/SysUtils.h"
#include "win/LastError.h"

// The value of key in section, or def when there is none.
std::string GetPrivateProfileString(const std::string& section, const std::string& key, const std::string& def,
                                    const std::string& fileName);
// Sets key in section to value, creating the file and the section as needed. A null value
// deletes the key; a null key deletes the section (every copy of it). FALSE with the last error
// set on failure. Deleting what is not there succeeds without touching the file.
// The file is rewritten atomically under a lock kept in a per-user lock folder, never beside it.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const std::string& fileName);
// Why writing would break the file ("Cannot write key "a=b" to X: a key may not hold "=""); ""
// when the names and the value can be written. A null key or value is not checked.
std::string IniWriteRefusal(const char* section, const char* key, const char* value, const std::string& fileName);
// Section names in file order, each once.
std::vector<std::string> GetPrivateProfileSectionNames(const std::string& fileName);
// The key names of a section in file order, each once.
std::vector<std::string> GetPrivateProfileKeyNames(const std::string& section, const std::string& fileName);
// The section's entries as "key=value", values read as GetPrivateProfileString reads them.
std::vector<std::string> GetPrivateProfileSection(const std::string& section, const std::string& fileName);

class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

// The class library's INI file accessor. Writes go to the file at once; failed writes raise
// EIniFileException: the text of IniWriteRefusal for a name or value the file cannot hold, else
// "Unable to write to <file name>".
class TIniFile {
public:
    explicit TIniFile(const std::string& fileName) : FFileName(fileName) {}
    const std::string& FileName() const { return FFileName; }

    std::string ReadString(const std::string& section, const std::string& ident, const std::string& def) const;
    void WriteString(const std::string& section, const std::string& ident, const std::string& value);
    // Decimal or hexadecimal ("$" or "0x"); def when absent or not a number.
    int ReadInteger(const std::string& section, const std::string& ident, int def) const;
    void WriteInteger(const std::string& section, const std::string& ident, int value);
    // A number other than 0 is true; def when absent or not a number.
    bool ReadBool(const std::string& section, const std::string& ident, bool def) const;
    void WriteBool(const std::string& section, const std::string& ident, bool value);  // "1" or "0"
    // These replace the list's content.
    void ReadSection(const std::string& section, TStrings& strings) const;  // key names
    void ReadSections(TStrings& strings) const;
    void ReadSectionValues(const std::string& section, TStrings& strings) const;  // "key=value"
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& ident);
    // A section counts as existing when it has at least one key.
    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& ident) const;
    // Writes are never buffered; kept for callers that flush.
    void UpdateFile() {}

private:
    void Check(BOOL ok) const;
    std::string FFileName;
};
