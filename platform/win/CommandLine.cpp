#include "win/CommandLine.h"

#include <mutex>

#include "rtl/SysUtils.h"

namespace {
std::mutex& Lock() {
    static std::mutex m;
    return m;
}
std::vector<std::string>& Args() {
    static std::vector<std::string> args;
    return args;
}
}  // namespace

void SetCommandLineArgs(std::vector<std::string> args) {
    std::lock_guard<std::mutex> guard(Lock());
    Args() = std::move(args);
}

void SetCommandLineArgs(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    SetCommandLineArgs(std::move(args));
}

int ParamCount() {
    std::lock_guard<std::mutex> guard(Lock());
    return Args().empty() ? 0 : static_cast<int>(Args().size()) - 1;
}

std::string ParamStr(int index) {
    std::lock_guard<std::mutex> guard(Lock());
    if (index < 0 || index >= static_cast<int>(Args().size())) return "";
    return Args()[static_cast<size_t>(index)];
}

bool FindCmdLineSwitch(const std::string& name) {
    const int count = ParamCount();
    for (int i = 1; i <= count; ++i) {
        const std::string p = ParamStr(i);
        if (p.size() > 1 && (p[0] == '-' || p[0] == '/') && SameText(p.substr(1), name)) return true;
    }
    return false;
}
