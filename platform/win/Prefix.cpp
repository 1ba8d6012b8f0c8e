#include "win/Prefix.h"

#include <cstdlib>
#include <filesystem>

std::string EnvironmentPrefix() {
    std::string prefix;
    if (const char* p = std::getenv("QBR_PREFIX"); p && *p) {
        prefix = p;
    } else if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
        prefix = std::string(x) + "/quillbridge";
    } else {
        const char* home = std::getenv("HOME");
        prefix = std::string(home && *home ? home : "/tmp") + "/.local/share/quillbridge";
    }
    std::error_code ec;
    std::filesystem::create_directories(prefix, ec);
    return prefix;
}
