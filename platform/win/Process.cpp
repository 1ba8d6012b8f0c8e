#include "win/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "rtl/SysUtils.h"

extern char** environ;

namespace {

// One started child. It is reaped exactly once, under FLock; a handle closed while the child
// still runs leaves the reaping to a background thread so that no zombie stays behind.
class TProcessObject : public THandleObject {
public:
    TProcessObject(pid_t pid, WORD show) : FPid(pid), FShow(show) {}
    ~TProcessObject() override {
        if (!FReaped) {
            pid_t pid = FPid;
            std::thread([pid] {
                int status = 0;
                while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
            }).detach();
        }
    }

    DWORD Wait(DWORD milliseconds) override {
        auto start = std::chrono::steady_clock::now();
        auto step = std::chrono::milliseconds(1);
        for (;;) {
            if (Poll())
                return WAIT_OBJECT_0;
            auto elapsed = std::chrono::steady_clock::now() - start;
            if (milliseconds != INFINITE && elapsed >= std::chrono::milliseconds(milliseconds))
                return WAIT_TIMEOUT;
            auto pause = step;
            if (milliseconds != INFINITE) {
                auto left = std::chrono::milliseconds(milliseconds) -
                            std::chrono::duration_cast<std::chrono::milliseconds>(elapsed);
                if (left < pause)
                    pause = left;
            }
            std::this_thread::sleep_for(pause);
            if (step < std::chrono::milliseconds(20))
                step *= 2;
        }
    }

    // True once the child has ended (reaping it when it has).
    bool Poll() {
        std::lock_guard guard(FLock);
        if (FReaped)
            return true;
        int status = 0;
        pid_t r;
        do {
            r = waitpid(FPid, &status, WNOHANG);
        } while (r < 0 && errno == EINTR);
        if (r == FPid) {
            Record(status);
            return true;
        }
        if (r < 0) {
            // Someone else reaped it; its code is lost.
            FReaped = true;
            FExitCode = 0;
            return true;
        }
        return false;
    }

    DWORD ExitCode() {
        if (!Poll())
            return STILL_ACTIVE;
        std::lock_guard guard(FLock);
        return FExitCode;
    }

    bool Terminate(UINT code) {
        std::lock_guard guard(FLock);
        if (FReaped)
            return false;
        FTerminateCode = code;
        FTerminated = true;
        kill(FPid, SIGKILL);
        int status = 0;
        pid_t r;
        do {
            r = waitpid(FPid, &status, 0);
        } while (r < 0 && errno == EINTR);
        if (r == FPid)
            Record(status);
        else {
            FReaped = true;
            FExitCode = code;
        }
        return true;
    }

    pid_t Pid() const { return FPid; }
    WORD Show() const { return FShow; }

private:
    void Record(int status) {
        FReaped = true;
        if (WIFEXITED(status))
            FExitCode = static_cast<DWORD>(WEXITSTATUS(status));
        else if (WIFSIGNALED(status) && FTerminated && WTERMSIG(status) == SIGKILL)
            FExitCode = FTerminateCode;
        else if (WIFSIGNALED(status))
            FExitCode = 128 + static_cast<DWORD>(WTERMSIG(status));
        else
            FExitCode = 0;
    }

    std::mutex FLock;
    pid_t FPid;
    WORD FShow;
    bool FReaped = false;
    bool FTerminated = false;
    UINT FTerminateCode = 0;
    DWORD FExitCode = 0;
};

// The thread handle of a process: waiting for it waits for the process.
class TThreadObject : public THandleObject {
public:
    explicit TThreadObject(std::shared_ptr<TProcessObject> process) : FProcess(std::move(process)) {}
    DWORD Wait(DWORD milliseconds) override { return FProcess->Wait(milliseconds); }

private:
    std::shared_ptr<TProcessObject> FProcess;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Closes every descriptor from 3 up except keep; the exec error pipe must survive until exec.
void CloseDescriptorsExcept(int keep) {
#ifdef SYS_close_range
    if (keep > 3)
        syscall(SYS_close_range, 3u, static_cast<unsigned>(keep - 1), 0u);
    if (syscall(SYS_close_range, static_cast<unsigned>(keep + 1), ~0u, 0u) == 0)
        return;
#endif
    long max = sysconf(_SC_OPEN_MAX);
    for (int fd = 3; fd < max; ++fd)
        if (fd != keep)
            close(fd);
}

std::shared_ptr<TProcessObject> ProcessOf(HANDLE h) {
    auto object = LookupHandle(h);
    if (!object)
        return nullptr;
    auto process = std::dynamic_pointer_cast<TProcessObject>(object);
    if (!process)
        SetLastError(EINVAL);
    return process;
}

BOOL Start(const std::string& file, const std::vector<std::string>& args, bool inheritHandles,
           const char* currentDirectory, const STARTUPINFO* startupInfo, PROCESS_INFORMATION* pi) {
    if (args.empty() || file.empty() || !pi) {
        SetLastError(EINVAL);
        return FALSE;
    }
    WORD show = SW_SHOWNORMAL;
    bool useShow = startupInfo && (startupInfo->dwFlags & STARTF_USESHOWWINDOW);
    if (useShow)
        show = startupInfo->wShowWindow;

    // Everything the child needs is prepared here: after fork only async-signal-safe calls.
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, "QBR_SHOW_WINDOW=", 16) != 0)
            envStrings.emplace_back(*e);
    if (useShow)
        envStrings.push_back("QBR_SHOW_WINDOW=" + std::to_string(show));
    std::vector<char*> envp;
    for (auto& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string dir = currentDirectory ? currentDirectory : "";
    // A relative program path means the caller's folder, not the child's.
    std::string program = file;
    if (!dir.empty() && program.find('/') != std::string::npos && program[0] != '/')
        program = IncludeTrailingPathDelimiter(GetCurrentDir()) + program;

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        SetLastError(static_cast<DWORD>(errno));
        return FALSE;
    }
    pid_t pid = fork();
    if (pid < 0) {
        int err = errno;
        close(fds[0]);
        close(fds[1]);
        SetLastError(static_cast<DWORD>(err));
        return FALSE;
    }
    if (pid == 0) {
        close(fds[0]);
        sigset_t all;
        sigemptyset(&all);
        sigprocmask(SIG_SETMASK, &all, nullptr);
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigaction(SIGPIPE, &dfl, nullptr);
        int err = 0;
        if (!dir.empty() && chdir(dir.c_str()) != 0)
            err = errno;
        if (err == 0) {
            if (!inheritHandles)
                CloseDescriptorsExcept(fds[1]);
            if (program.find('/') != std::string::npos)
                execve(program.c_str(), argv.data(), envp.data());
            else
                execvpe(program.c_str(), argv.data(), envp.data());
            err = errno;
        }
        ssize_t ignored = write(fds[1], &err, sizeof err);
        (void)ignored;
        _exit(127);
    }
    close(fds[1]);
    int childErr = 0;
    ssize_t n;
    do {
        n = read(fds[0], &childErr, sizeof childErr);
    } while (n < 0 && errno == EINTR);
    close(fds[0]);
    if (n == static_cast<ssize_t>(sizeof childErr)) {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        SetLastError(static_cast<DWORD>(childErr));
        return FALSE;
    }
    auto process = std::make_shared<TProcessObject>(pid, show);
    pi->hProcess = RegisterHandle(process);
    pi->hThread = RegisterHandle(std::make_shared<TThreadObject>(process));
    pi->dwProcessId = static_cast<DWORD>(pid);
    pi->dwThreadId = static_cast<DWORD>(pid);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

}  // namespace

std::vector<std::string> CommandLineToArgv(std::string_view line) {
    std::vector<std::string> args;
    size_t i = 0, n = line.size();
    if (n == 0)
        return args;
    // The program name: no backslash rules, quotes only group; a line that starts with a blank
    // has an empty one.
    std::string first;
    if (IsBlank(line[0])) {
    } else if (line[i] == '"') {
        ++i;
        while (i < n && line[i] != '"')
            first += line[i++];
        if (i < n)
            ++i;
    } else {
        while (i < n && !IsBlank(line[i]))
            first += line[i++];
    }
    args.push_back(first);
    for (;;) {
        while (i < n && IsBlank(line[i]))
            ++i;
        if (i >= n)
            break;
        std::string arg;
        bool quoted = false;
        while (i < n && (quoted || !IsBlank(line[i]))) {
            if (line[i] == '\\') {
                size_t count = 0;
                while (i < n && line[i] == '\\') {
                    ++count;
                    ++i;
                }
                if (i < n && line[i] == '"') {
                    arg.append(count / 2, '\\');
                    if (count % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(count, '\\');
                }
            } else if (line[i] == '"') {
                if (quoted && i + 1 < n && line[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg += line[i++];
            }
        }
        args.push_back(arg);
    }
    return args;
}

std::string QuoteCommandLineArg(std::string_view arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string_view::npos)
        return std::string(arg);
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

BOOL CreateProcess(const char* applicationName, const char* commandLine, const void* processAttributes,
                   const void* threadAttributes, BOOL inheritHandles, DWORD /*creationFlags*/,
                   const void* environment, const char* currentDirectory, const STARTUPINFO* startupInfo,
                   PROCESS_INFORMATION* processInformation) {
    if (processAttributes || threadAttributes || environment) {
        SetLastError(EINVAL);
        return FALSE;
    }
    std::vector<std::string> args = CommandLineToArgv(commandLine ? commandLine : "");
    // The program is the first word, also after leading blanks.
    if (!args.empty() && args[0].empty() && commandLine && IsBlank(commandLine[0]))
        args.erase(args.begin());
    std::string file;
    if (applicationName && *applicationName) {
        file = applicationName;
        if (args.empty())
            args.push_back(file);
    } else if (!args.empty()) {
        file = args[0];
    }
    if (file.empty()) {
        SetLastError(ENOENT);
        return FALSE;
    }
    return Start(file, args, inheritHandles != FALSE, currentDirectory, startupInfo, processInformation);
}

BOOL CreateProcessArgv(const std::vector<std::string>& argv, const char* currentDirectory,
                       const STARTUPINFO* startupInfo, PROCESS_INFORMATION* processInformation) {
    if (argv.empty() || argv[0].empty()) {
        SetLastError(ENOENT);
        return FALSE;
    }
    return Start(argv[0], argv, false, currentDirectory, startupInfo, processInformation);
}

BOOL GetExitCodeProcess(HANDLE h, DWORD* exitCode) {
    auto process = ProcessOf(h);
    if (!process || !exitCode)
        return FALSE;
    *exitCode = process->ExitCode();
    return TRUE;
}

BOOL TerminateProcess(HANDLE h, UINT exitCode) {
    auto process = ProcessOf(h);
    if (!process)
        return FALSE;
    if (!process->Terminate(exitCode)) {
        SetLastError(EACCES);
        return FALSE;
    }
    return TRUE;
}

DWORD WaitForInputIdle(HANDLE h, DWORD milliseconds) {
    auto process = ProcessOf(h);
    if (!process)
        return WAIT_FAILED;
    DWORD bound = milliseconds < InputIdleSettleMs ? milliseconds : InputIdleSettleMs;
    if (process->Wait(bound) == WAIT_OBJECT_0)
        return 0;
    return milliseconds < InputIdleSettleMs ? WAIT_TIMEOUT : 0;
}

BOOL GetProcessShowWindow(HANDLE h, WORD* showWindow) {
    auto process = ProcessOf(h);
    if (!process || !showWindow)
        return FALSE;
    *showWindow = process->Show();
    return TRUE;
}

DWORD GetProcessId(HANDLE h) {
    auto process = ProcessOf(h);
    return process ? static_cast<DWORD>(process->Pid()) : 0;
}
