#include "win/Prefix.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "rtl/SysUtils.h"

namespace {

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return found->pw_dir;
    return {};
}

}  // namespace

std::string DefaultPrefixPath() {
    if (const char* p = std::getenv("QBR_PREFIX"); p && *p) return p;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/quillbridge";
    const std::string home = HomeFolder();
    if (home.empty()) throw Exception("No home folder is known for this user; set QBR_PREFIX");
    return home + "/.local/share/quillbridge";
}

std::string EnvironmentPrefix() {
    std::string prefix = DefaultPrefixPath();
    std::error_code ec;
    std::filesystem::create_directories(prefix, ec);
    return prefix;
}
