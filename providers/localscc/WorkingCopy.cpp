#include "WorkingCopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "Repository.h"
#include "sccapi/SccApi.h"

namespace fs = std::filesystem;

std::string NormalFolder(const std::string& folder) {
    std::string f = fs::path(folder).lexically_normal().string();
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    return f;
}

TNameCheck ResolveName(const std::string& folder, const char* name, std::string& rel) {
    rel.clear();
    if (!name) return TNameCheck::Invalid;
    std::size_t len = strnlen(name, SCC_MAX_PATH + 1);
    if (len == 0 || len > SCC_MAX_PATH || name[0] != '/') return TNameCheck::Invalid;
    std::string_view s(name, len);
    // Reject "." and ".." parts outright rather than normalizing them away: a name that needs
    // them is not one the IDE produces, and it may be an attempt to leave the folder.
    std::size_t pos = 0;
    while (pos <= s.size()) {
        std::size_t next = s.find('/', pos);
        if (next == std::string_view::npos) next = s.size();
        std::string_view part = s.substr(pos, next - pos);
        if (part == "." || part == "..") return TNameCheck::Invalid;
        pos = next + 1;
    }
    if (s.back() == '/') return TNameCheck::Invalid;
    // With "." and ".." refused, only doubled separators remain to be folded.
    std::string full;
    if (s.find("//") == std::string_view::npos) {
        full.assign(s);
    } else {
        full.reserve(s.size());
        for (char c : s)
            if (c != '/' || full.empty() || full.back() != '/') full += c;
    }
    std::string prefix = folder == "/" ? "/" : folder + "/";
    if (full.size() <= prefix.size() || full.compare(0, prefix.size(), prefix) != 0) return TNameCheck::Outside;
    rel = full.substr(prefix.size());
    return TNameCheck::Inside;
}

TLocalStat StatLocal(const std::string& path) {
    TLocalStat st;
    struct stat sb {};
    if (::lstat(path.c_str(), &sb) != 0) return st;
    if (S_ISLNK(sb.st_mode)) {
        st.Link = true;
        if (::stat(path.c_str(), &sb) != 0) return st;
    }
    if (!S_ISREG(sb.st_mode)) return st;
    st.Exists = true;
    st.Writable = (sb.st_mode & S_IWUSR) != 0;
    st.Size = sb.st_size;
    st.MTimeNs = std::int64_t(sb.st_mtim.tv_sec) * 1000000000 + sb.st_mtim.tv_nsec;
    st.Inode = std::int64_t(sb.st_ino);
    st.CTimeNs = std::int64_t(sb.st_ctim.tv_sec) * 1000000000 + sb.st_ctim.tv_nsec;
    return st;
}

bool ReadLocal(const std::string& path, std::string& content) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat sb {};
    if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
        ::close(fd);
        return false;
    }
    auto readSome = [fd](char* to, std::size_t length) {
        ssize_t n;
        do n = ::read(fd, to, length);
        while (n < 0 && errno == EINTR);
        return n;
    };
    content.assign(std::size_t(sb.st_size), '\0');
    std::size_t done = 0;
    while (true) {
        // At the size the file had (almost always its end) the rest goes through a small block:
        // growing the text by a large zeroed one costs more than reading a small file.
        char more[4096];
        const bool atSize = done == content.size();
        ssize_t n = atSize ? readSome(more, sizeof more) : readSome(content.data() + done, content.size() - done);
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        if (atSize) content.append(more, std::size_t(n));
        done += std::size_t(n);
    }
    content.resize(done);
    ::close(fd);
    return true;
}

namespace {

constexpr const char* kTempMark = ".qbrtmp-";

bool SyncFolder(const std::string& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

void WriteLocalAtomic(const std::string& path, const std::string& content, bool writable) {
    fs::path p(path);
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    struct stat old {};
    // Only a file that replaces another needs the flushes: a new name has no text to lose.
    const bool replacing = ::lstat(path.c_str(), &old) == 0;
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    std::string tmp;
    int fd = -1;
    // The process id in the name tells a later sweep whether its writer still runs.
    const std::string stem = (p.parent_path() / ("." + p.filename().string() + kTempMark)).string() +
                             std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 20 && fd < 0; ++attempt) {
        tmp = stem + std::to_string(rng() % 1000000);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0)
        throw ERepositoryError(SCC_E_ACCESSFAILURE,
                               "Cannot write beside \"" + path + "\": " + std::string(std::strerror(errno)));
    auto fail = [&](const char* what, int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        throw ERepositoryError(SCC_E_ACCESSFAILURE, std::string(what) + " \"" + path + "\": " + std::strerror(err));
    };
    std::size_t done = 0;
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("Cannot write", errno);
        }
        done += std::size_t(n);
    }
    mode_t mode = writable ? 0644 : 0444;
    ::fchmod(fd, mode);
    if (replacing && ::fsync(fd) != 0) fail("Cannot write", errno);
    if (::close(fd) != 0 || ::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        throw ERepositoryError(SCC_E_ACCESSFAILURE, "Cannot replace \"" + path + "\": " + std::strerror(err));
    }
    if (replacing) SyncFolder(p.parent_path().string());
}

std::string ReplaceLocal(const std::string& path, const std::string& content, bool writable, bool keepBackup) {
    std::string backup;
    if (keepBackup) backup = BackupLocal(path);
    try {
        WriteLocalAtomic(path, content, writable);
    } catch (const ERepositoryError&) {
        // The old file is still in place: its second name is not needed.
        if (!backup.empty()) ::unlink(backup.c_str());
        throw;
    }
    return backup;
}

bool SetWritable(const std::string& path, bool writable) {
    struct stat sb {};
    if (::lstat(path.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) return false;
    mode_t mode = sb.st_mode & 07777;
    mode_t want = writable ? (mode | S_IWUSR) : (mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH));
    if (want == mode) return true;
    return ::chmod(path.c_str(), want) == 0;
}

std::string BackupLocal(const std::string& path) {
    for (int i = 1; i < 1000; ++i) {
        std::string name = path + ".qbrbak" + (i == 1 ? std::string() : std::to_string(i));
        struct stat sb {};
        if (::lstat(name.c_str(), &sb) == 0) continue;
        // A second name for the same file: never replaces an existing backup, and the file
        // keeps its own name until the new content is renamed over it.
        if (::link(path.c_str(), name.c_str()) == 0) {
            SyncFolder(fs::path(path).parent_path().string());
            return name;
        }
        if (errno != EEXIST) break;
    }
    throw ERepositoryError(SCC_E_ACCESSFAILURE, "Cannot keep a backup of \"" + path + "\"");
}

bool LinkLeadsOut(const std::string& folder, const std::string& rel) {
    std::string path = folder;
    std::string root;
    std::size_t pos = 0;
    while (pos <= rel.size()) {
        std::size_t next = rel.find('/', pos);
        if (next == std::string::npos) next = rel.size();
        path += "/" + rel.substr(pos, next - pos);
        pos = next + 1;
        struct stat sb {};
        if (::lstat(path.c_str(), &sb) != 0) return false;  // nothing there yet, so no link either
        if (!S_ISLNK(sb.st_mode)) continue;
        char target[PATH_MAX];
        if (::realpath(path.c_str(), target) == nullptr) return true;
        if (root.empty()) {
            char r[PATH_MAX];
            if (::realpath(folder.c_str(), r) == nullptr) return true;
            root = r;
        }
        std::string t = target;
        if (t != root && t.compare(0, root.size() + 1, root + "/") != 0) return true;
    }
    return false;
}

void RemoveStaleTemporaries(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    const auto now = std::chrono::system_clock::now();
    while (struct dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name.empty() || name[0] != '.') continue;
        std::size_t mark = name.rfind(".qbrtmp");
        if (mark == std::string::npos) continue;
        std::string full = dir + "/" + name;
        struct stat sb {};
        if (::lstat(full.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) continue;
        bool stale = false;
        if (name.compare(mark, std::strlen(kTempMark), kTempMark) == 0) {
            long pid = std::strtol(name.c_str() + mark + std::strlen(kTempMark), nullptr, 10);
            stale = pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
        } else {
            // Written before names carried the writer: stale once clearly old.
            auto age = now - std::chrono::system_clock::from_time_t(sb.st_mtim.tv_sec);
            stale = age > std::chrono::minutes(10);
        }
        if (stale) ::unlink(full.c_str());
    }
    ::closedir(d);
}

bool LooksBinary(const std::string& content) {
    std::size_t n = std::min<std::size_t>(content.size(), 8000);
    return std::memchr(content.data(), 0, n) != nullptr;
}

std::string LoginName() {
    if (const char* u = std::getenv("USER"); u && *u) return u;
    if (const char* u = std::getenv("LOGNAME"); u && *u) return u;
    if (struct passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name) return pw->pw_name;
    return "user";
}

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t FileClockNs() {
    // The coarse clock is the one the kernel stamps files with; the same time type as a stamp.
    decltype(::stat::st_mtim) ts{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
