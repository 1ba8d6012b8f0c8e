#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace qbrfuzz {

void Fail(const char* file, int line, const std::string& what) {
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, what.c_str());
    std::fflush(stderr);
    std::abort();
}

std::string Shown(std::string_view bytes) {
    std::string out;
    char buf[8];
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out;
}

std::string TFields::Next() {
    if (FRest.empty()) {
        FPending = false;
        return {};
    }
    const std::size_t zero = FRest.find('\0');
    std::string field(FRest.substr(0, zero));
    FRest = zero == std::string_view::npos ? std::string_view() : FRest.substr(zero + 1);
    if (zero == std::string_view::npos) FPending = false;
    return field;
}

unsigned char TFields::Byte() {
    const std::string f = Next();
    return f.empty() ? 0 : static_cast<unsigned char>(f[0]);
}

namespace {
std::string MakeScratch() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qbr-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) Fail(__FILE__, __LINE__, "cannot make a scratch folder");
    setenv("QBR_PREFIX", (tmpl + "/prefix").c_str(), 1);
    std::filesystem::create_directories(tmpl + "/prefix");
    static std::string removed;
    removed = tmpl;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(removed, ec);
    });
    return tmpl;
}
}  // namespace

const std::string& ScratchFolder() {
    static const std::string folder = MakeScratch();
    return folder;
}

}  // namespace qbrfuzz
