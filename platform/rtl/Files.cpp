#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "rtl/SysUtils.h"

namespace {

char Up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Directory-search wildcards: "*" and "?" only, letter case ignored.
bool WildMatch(const char* name, const char* mask) {
    const char* starMask = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*mask == '*') {
            starMask = ++mask;
            starName = name;
        } else if (*mask == '?' || (*mask && Up(*mask) == Up(*name))) {
            ++mask;
            ++name;
        } else if (starMask) {
            mask = starMask;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*mask == '*') ++mask;
    return !*mask;
}

bool SearchMatch(const std::string& name, std::string mask) {
    if (mask.empty() || mask == "*.*") mask = "*";
    if (WildMatch(name.c_str(), mask.c_str())) return true;
    // "name.*" also finds the name without an extension, as Windows does.
    if (mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 && name.find('.') == std::string::npos)
        return WildMatch(name.c_str(), mask.substr(0, mask.size() - 2).c_str());
    return false;
}

int AttrOf(const struct stat& st) {
    int attr = 0;
    if (S_ISDIR(st.st_mode))
        attr |= faDirectory;
    else
        attr |= faArchive;
    if (!(st.st_mode & S_IWUSR)) attr |= faReadOnly;
    return attr;
}

TDateTime LocalDateTime(time_t t, long nsec) {
    struct tm tm {};
    localtime_r(&t, &tm);
    return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
           EncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec, static_cast<int>(nsec / 1000000));
}

}  // namespace

bool FileExists(const std::string& fileName) {
    struct stat st;
    return !fileName.empty() && stat(fileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& dir) {
    struct stat st;
    return !dir.empty() && stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDir(const std::string& dir) { return !dir.empty() && mkdir(dir.c_str(), 0777) == 0; }

bool RemoveDir(const std::string& dir) { return !dir.empty() && rmdir(dir.c_str()) == 0; }

bool ForceDirectories(const std::string& dir) {
    std::string d = ExcludeTrailingPathDelimiter(dir);
    if (d.empty()) return !dir.empty();  // "/" exists; "" names nothing
    if (DirectoryExists(d)) return true;
    std::string parent = ExtractFileDir(d);
    if (!parent.empty() && parent != d && !ForceDirectories(parent)) return false;
    return mkdir(d.c_str(), 0777) == 0 || DirectoryExists(d);
}

bool DeleteFile(const std::string& fileName) {
    struct stat st;
    if (fileName.empty() || lstat(fileName.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return unlink(fileName.c_str()) == 0;
}

bool RenameFile(const std::string& oldName, const std::string& newName) {
    if (oldName.empty() || newName.empty()) return false;
    // Like Windows, never replace an existing file.
#ifdef SYS_renameat2
    long r = syscall(SYS_renameat2, AT_FDCWD, oldName.c_str(), AT_FDCWD, newName.c_str(), 1 /* RENAME_NOREPLACE */);
    if (r == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    struct stat st;
    if (lstat(newName.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(oldName.c_str(), newName.c_str()) == 0;
}

std::string GetCurrentDir() {
    std::string buf(256, '\0');
    for (;;) {
        if (getcwd(buf.data(), buf.size())) {
            buf.resize(std::char_traits<char>::length(buf.c_str()));
            return buf;
        }
        if (errno != ERANGE) return {};
        buf.resize(buf.size() * 2);
    }
}

bool SetCurrentDir(const std::string& dir) { return !dir.empty() && chdir(dir.c_str()) == 0; }

int FileGetAttr(const std::string& fileName) {
    struct stat st;
    if (fileName.empty() || stat(fileName.c_str(), &st) != 0) return -1;
    return AttrOf(st);
}

int FileSetAttr(const std::string& fileName, int attr) {
    struct stat st;
    if (fileName.empty()) return ENOENT;
    if (stat(fileName.c_str(), &st) != 0) return errno;
    mode_t mode = st.st_mode & 07777;
    mode = (attr & faReadOnly) ? (mode & ~static_cast<mode_t>(S_IWUSR)) : (mode | S_IWUSR);
    if (chmod(fileName.c_str(), mode) != 0) return errno;
    return 0;
}

bool FileAge(const std::string& fileName, double& age) {
    struct stat st;
    if (fileName.empty() || stat(fileName.c_str(), &st) != 0) return false;
    age = LocalDateTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    return true;
}

int64_t FileAgeUnix(const std::string& fileName) {
    struct stat st;
    if (fileName.empty() || stat(fileName.c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_mtim.tv_sec);
}

int64_t FileSize(const std::string& fileName) {
    struct stat st;
    if (fileName.empty() || stat(fileName.c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

std::vector<TSearchRec> FindFiles(const std::string& dir, const std::string& mask) {
    std::vector<TSearchRec> result;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return result;
    const std::string prefix = dir.empty() ? std::string() : IncludeTrailingPathDelimiter(dir);
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (!SearchMatch(name, mask)) continue;
        TSearchRec rec;
        rec.Name = name;
        struct stat st;
        if (stat((prefix + name).c_str(), &st) == 0) {
            rec.Attr = AttrOf(st);
            rec.Size = S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
            rec.Time = static_cast<int64_t>(st.st_mtim.tv_sec);
        } else if (lstat((prefix + name).c_str(), &st) == 0) {
            // A dangling link: listed as the plain entry it is.
            rec.Attr = faArchive;
            rec.Time = static_cast<int64_t>(st.st_mtim.tv_sec);
        }
        result.push_back(std::move(rec));
    }
    closedir(d);
    std::sort(result.begin(), result.end(), [](const TSearchRec& a, const TSearchRec& b) {
        int c = CompareText(a.Name, b.Name);
        return c != 0 ? c < 0 : a.Name < b.Name;
    });
    return result;
}

std::vector<std::string> ListDirectory(const std::string& dir, const std::string& mask) {
    std::vector<std::string> names;
    for (auto& rec : FindFiles(dir, mask)) names.push_back(std::move(rec.Name));
    return names;
}

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The entry of folder whose name is name without regard to letter case; "" when none.
std::string EntryNoCase(const std::string& folder, const std::string& name) {
    DIR* d = opendir(folder.empty() ? "/" : folder.c_str());
    if (!d) return {};
    std::string best;
    while (dirent* e = readdir(d)) {
        std::string entry = e->d_name;
        if (entry == "." || entry == ".." || !SameText(entry, name)) continue;
        if (best.empty() || entry < best) best = entry;
    }
    closedir(d);
    return best;
}

}  // namespace

std::string ExistingFileName(const std::string& fileName) {
    if (fileName.empty() || Exists(fileName) || fileName[0] != PathDelim) return fileName;
    // Part by part from the root: the first part that exists as written needs no search.
    std::string resolved;
    size_t pos = 1;
    while (pos <= fileName.size()) {
        size_t next = fileName.find(PathDelim, pos);
        if (next == std::string::npos) next = fileName.size();
        std::string part = fileName.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty() || part == "." || part == "..") {
            if (!part.empty()) resolved += PathDelim + part;
            continue;
        }
        std::string candidate = resolved + PathDelim + part;
        if (!Exists(candidate)) {
            std::string found = EntryNoCase(resolved, part);
            if (found.empty()) return fileName;
            candidate = resolved + PathDelim + found;
        }
        resolved = candidate;
    }
    if (!fileName.empty() && fileName.back() == PathDelim) resolved += PathDelim;
    return resolved;
}
