#include <unistd.h>

#include <vector>

#include "rtl/SysUtils.h"

namespace {

size_t LastDelim(std::string_view s) { return s.rfind(PathDelim); }

std::vector<std::string> SplitFolders(std::string_view path) {
    // "/a/b/" -> {"", "a", "b"}; "a/b/" -> {"a", "b"}; the part after the last "/" is dropped.
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == PathDelim) {
            parts.emplace_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

}  // namespace

std::string ExtractFileName(std::string_view fileName) {
    size_t p = LastDelim(fileName);
    return std::string(p == std::string_view::npos ? fileName : fileName.substr(p + 1));
}

std::string ExtractFilePath(std::string_view fileName) {
    size_t p = LastDelim(fileName);
    return p == std::string_view::npos ? std::string() : std::string(fileName.substr(0, p + 1));
}

std::string ExtractFileDir(std::string_view fileName) {
    size_t p = LastDelim(fileName);
    if (p == std::string_view::npos) return {};
    if (p == 0) return "/";
    return std::string(fileName.substr(0, p));
}

std::string ExtractFileExt(std::string_view fileName) {
    size_t p = fileName.find_last_of("./");
    if (p == std::string_view::npos || fileName[p] != '.') return {};
    return std::string(fileName.substr(p));
}

std::string ChangeFileExt(std::string_view fileName, std::string_view ext) {
    size_t p = fileName.find_last_of("./");
    if (p == std::string_view::npos || fileName[p] != '.') return std::string(fileName) + std::string(ext);
    return std::string(fileName.substr(0, p)) + std::string(ext);
}

std::string IncludeTrailingPathDelimiter(std::string_view s) {
    std::string r(s);
    if (r.empty() || r.back() != PathDelim) r += PathDelim;
    return r;
}

std::string ExcludeTrailingPathDelimiter(std::string_view s) {
    std::string r(s);
    if (!r.empty() && r.back() == PathDelim) r.pop_back();
    return r;
}

bool SameFileName(std::string_view a, std::string_view b) { return SameText(a, b); }

std::string ExtractRelativePath(std::string_view baseName, std::string_view destName) {
    const bool baseAbs = !baseName.empty() && baseName[0] == PathDelim;
    const bool destAbs = !destName.empty() && destName[0] == PathDelim;
    if (baseAbs != destAbs) return std::string(destName);
    std::vector<std::string> base = SplitFolders(ExtractFilePath(baseName));
    std::vector<std::string> dest = SplitFolders(ExtractFilePath(destName));
    size_t common = 0;
    while (common < base.size() && common < dest.size() && SameFileName(base[common], dest[common])) ++common;
    std::string r;
    for (size_t i = common; i < base.size(); ++i) r += "../";
    for (size_t i = common; i < dest.size(); ++i) r += dest[i] + PathDelim;
    return r + ExtractFileName(destName);
}

std::string ExpandFileName(std::string_view fileName) {
    if (fileName.empty()) return {};
    std::string full(fileName);
    if (full[0] != PathDelim) full = IncludeTrailingPathDelimiter(GetCurrentDir()) + full;
    const bool trailing = full.back() == PathDelim;
    std::vector<std::string> parts;
    size_t start = 1;
    for (size_t i = 1; i <= full.size(); ++i) {
        if (i == full.size() || full[i] == PathDelim) {
            std::string part = full.substr(start, i - start);
            start = i + 1;
            if (part.empty() || part == ".") continue;
            if (part == "..") {
                if (!parts.empty()) parts.pop_back();
                continue;
            }
            parts.push_back(std::move(part));
        }
    }
    std::string r;
    for (const auto& p : parts) r += "/" + p;
    if (r.empty()) return "/";
    if (trailing) r += PathDelim;
    return r;
}
