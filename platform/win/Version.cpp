#include "win/Version.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "rtl/SysUtils.h"

// The block as copied into the caller's buffer: a 4-byte length, then the entries as
// "path=value\0", then a final "\0".
namespace {

constexpr char StartOfEntries = '\x02';
constexpr char EndOfEntry = '\x03';
constexpr char EndOfBlock = '\x04';
constexpr size_t MaxBlock = 64 * 1024;

// Built at run time: a literal copy of the marker in this library would be found by the scan.
const std::string& Marker() {
    static const std::string marker = [] {
        std::string m = "\x01";
        m += "QBR";
        m += '-';
        m += "VERSION";
        m += "INFO";
        m += StartOfEntries;
        return m;
    }();
    return marker;
}

// The entries of the first well-formed block in the file: "path=value" texts.
bool ReadEntries(const std::string& fileName, std::vector<std::string>& entries) {
    // A folder has no size to read by; it, like anything but a regular file, has no block.
    struct stat st;
    if (stat(fileName.c_str(), &st) != 0) {
        SetLastError(static_cast<DWORD>(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        SetLastError(S_ISDIR(st.st_mode) ? EISDIR : ENODATA);
        return false;
    }
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        SetLastError(static_cast<DWORD>(errno ? errno : ENOENT));
        return false;
    }
    std::string data(static_cast<size_t>(st.st_size), '\0');
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    data.resize(static_cast<size_t>(in.gcount()));
    const std::string& marker = Marker();
    for (size_t pos = data.find(marker); pos != std::string::npos; pos = data.find(marker, pos + 1)) {
        entries.clear();
        size_t i = pos + marker.size();
        size_t limit = std::min(data.size(), i + MaxBlock);
        std::string entry;
        bool ok = false;
        for (; i < limit; ++i) {
            char c = data[i];
            if (c == EndOfBlock) {
                ok = entry.empty();
                break;
            }
            if (c == EndOfEntry) {
                if (entry.find('=') == std::string::npos)
                    break;
                entries.push_back(entry);
                entry.clear();
            } else if (static_cast<unsigned char>(c) < ' ') {
                break;
            } else {
                entry += c;
            }
        }
        if (ok && !entries.empty())
            return true;
    }
    entries.clear();
    SetLastError(ENODATA);
    return false;
}

size_t BlockSize(const std::vector<std::string>& entries) {
    size_t size = 4 + 1;
    for (const auto& e : entries)
        size += e.size() + 1;
    return size;
}

}  // namespace

DWORD GetFileVersionInfoSize(const std::string& fileName, DWORD* handle) {
    if (handle)
        *handle = 0;
    std::vector<std::string> entries;
    if (!ReadEntries(fileName, entries))
        return 0;
    return static_cast<DWORD>(BlockSize(entries));
}

BOOL GetFileVersionInfo(const std::string& fileName, DWORD, DWORD len, void* data) {
    std::vector<std::string> entries;
    if (!data || !ReadEntries(fileName, entries))
        return FALSE;
    size_t size = BlockSize(entries);
    if (len < size) {
        SetLastError(ENOBUFS);
        return FALSE;
    }
    char* out = static_cast<char*>(data);
    uint32_t size32 = static_cast<uint32_t>(size);
    std::memcpy(out, &size32, 4);
    char* p = out + 4;
    for (const auto& e : entries) {
        std::memcpy(p, e.c_str(), e.size() + 1);
        p += e.size() + 1;
    }
    *p = '\0';
    return TRUE;
}

namespace {

// A sub-block path with each run of backslashes taken as one separator, as Windows reads it:
// callers written for it often double every separator.
std::string CollapseSeparators(std::string_view path) {
    std::string out;
    for (char c : path)
        if (c != '\\' || out.empty() || out.back() != '\\')
            out += c;
    return out;
}

}  // namespace

BOOL VerQueryValue(const void* block, const std::string& subBlockIn, const char** value, UINT* len) {
    if (!block || !value)
        return FALSE;
    const std::string subBlock = CollapseSeparators(subBlockIn);
    const char* base = static_cast<const char*>(block);
    uint32_t size;
    std::memcpy(&size, base, 4);
    const char* p = base + 4;
    const char* end = base + size;
    while (p < end && *p) {
        size_t n = std::strlen(p);
        const char* eq = std::strchr(p, '=');
        if (eq && SameText(CollapseSeparators(std::string_view(p, static_cast<size_t>(eq - p))), subBlock)) {
            *value = eq + 1;
            if (len)
                *len = static_cast<UINT>(std::strlen(eq + 1));
            return TRUE;
        }
        p += n + 1;
    }
    SetLastError(ENOENT);
    return FALSE;
}
