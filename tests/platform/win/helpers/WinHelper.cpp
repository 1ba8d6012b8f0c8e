// A child program for the process, shell, INI and mutex tests. The first argument picks what it
// does; results go to files the test reads.
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "win/IniFiles.h"
#include "win/Mutex.h"

namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 64;
    std::string cmd = argv[1];
    if (cmd == "exit" && argc == 3)
        return std::atoi(argv[2]);
    if (cmd == "sleep" && argc >= 3) {
        Sleep(std::atoi(argv[2]));
        return argc > 3 ? std::atoi(argv[3]) : 0;
    }
    // argv <file> args...: the remaining arguments, each ended by a NUL byte.
    if (cmd == "argv" && argc >= 3) {
        std::ofstream out(argv[2], std::ios::binary);
        for (int i = 3; i < argc; ++i)
            out << argv[i] << '\0';
        return 0;
    }
    // state <file>: working folder, show state and the descriptors above 2.
    if (cmd == "state" && argc == 3) {
        std::string fds;
        if (DIR* d = opendir("/proc/self/fd")) {
            int self = dirfd(d);
            while (dirent* e = readdir(d)) {
                int fd = std::atoi(e->d_name);
                if (e->d_name[0] != '.' && fd > 2 && fd != self)
                    fds += std::to_string(fd) + " ";
            }
            closedir(d);
        }
        std::ofstream out(argv[2]);
        char cwd[4096];
        out << "cwd=" << (getcwd(cwd, sizeof cwd) ? cwd : "") << "\n";
        const char* show = std::getenv("QBR_SHOW_WINDOW");
        out << "show=" << (show ? show : "") << "\n";
        out << "fds=" << fds << "\n";
        return 0;
    }
    // ini <file> <section> <key prefix> <count>
    if (cmd == "ini" && argc == 6) {
        int count = std::atoi(argv[5]);
        for (int i = 0; i < count; ++i) {
            std::string key = std::string(argv[4]) + std::to_string(i);
            if (!WritePrivateProfileString(argv[3], key.c_str(), std::to_string(i).c_str(), argv[2]))
                return 2;
        }
        return 0;
    }
    // hold <mutex name> <ready file>: holds the mutex until killed (at most a minute).
    if (cmd == "hold" && argc == 4) {
        HANDLE h = CreateMutex(nullptr, FALSE, argv[2]);
        if (!h)
            return 2;
        std::ofstream(argv[3]) << (GetLastError() == ERROR_ALREADY_EXISTS ? "existed" : "new");
        Sleep(60000);
        return 0;
    }
    // exists <mutex name>: 0 when some process holds it, 1 when none does.
    if (cmd == "exists" && argc == 3)
        return MutexExists(argv[2]) ? 0 : 1;
    return 64;
}
