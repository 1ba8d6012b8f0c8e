#pragma once
// Helpers of the INI file harnesses.
#include <fstream>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "rtl/SysUtils.h"
#include "win/IniFiles.h"

namespace qbrfuzz {

inline void WriteBytes(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) Fail(__FILE__, __LINE__, "cannot write " + file);
}

inline std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every value the file gives, keyed by lower-case "section\nkey".
inline std::map<std::string, std::string> AllValues(const std::string& file) {
    std::map<std::string, std::string> out;
    for (const std::string& section : GetPrivateProfileSectionNames(file))
        for (const std::string& key : GetPrivateProfileKeyNames(section, file))
            out[LowerCase(section) + "\n" + LowerCase(key)] = GetPrivateProfileString(section, key, "", file);
    return out;
}

}  // namespace qbrfuzz
