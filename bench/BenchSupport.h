#pragma once
// What the benchmarks share: timing, medians, child programs, and the folder of the binaries.
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "sccapi/SccApi.h"

namespace bench {

using Clock = std::chrono::steady_clock;

[[noreturn]] inline void Die(const std::string& why) {
    std::fprintf(stderr, "bench: %s\n", why.c_str());
    std::exit(1);
}

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs a program in a folder with its output discarded; answers the exit status.
inline int Run(const std::vector<std::string>& argv, const std::string& dir) {
    pid_t pid = fork();
    if (pid < 0) Die("fork failed");
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        FILE* null = std::fopen("/dev/null", "w");
        if (null) {
            dup2(fileno(null), 1);
            dup2(fileno(null), 2);
        }
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// The folder of the running benchmark, where the provider libraries lie too.
inline std::string ExeDir() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) Die("cannot find the program's folder");
    buf[n] = 0;
    return std::filesystem::path(buf).parent_path().string();
}

// The entry points the benchmarks call, bound from a provider library by name.
struct TSccLibrary {
    decltype(&SccInitialize) Initialize = nullptr;
    decltype(&SccOpenProject) OpenProject = nullptr;
    decltype(&SccAdd) Add = nullptr;
    decltype(&SccCheckout) Checkout = nullptr;
    decltype(&SccUncheckout) Uncheckout = nullptr;
    decltype(&SccCheckin) Checkin = nullptr;
    decltype(&SccQueryInfo) QueryInfo = nullptr;
    decltype(&SccUninitialize) Uninitialize = nullptr;

    explicit TSccLibrary(const std::string& path) {
        void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) Die("cannot load " + path + ": " + dlerror());
        Bind(lib, Initialize, "SccInitialize");
        Bind(lib, OpenProject, "SccOpenProject");
        Bind(lib, Add, "SccAdd");
        Bind(lib, Checkout, "SccCheckout");
        Bind(lib, Uncheckout, "SccUncheckout");
        Bind(lib, Checkin, "SccCheckin");
        Bind(lib, QueryInfo, "SccQueryInfo");
        Bind(lib, Uninitialize, "SccUninitialize");
    }

private:
    template <class T>
    static void Bind(void* lib, T& fn, const char* name) {
        fn = reinterpret_cast<T>(dlsym(lib, name));
        if (!fn) Die(std::string("missing ") + name);
    }
};

}  // namespace bench
