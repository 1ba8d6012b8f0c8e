#include "win/Process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "rtl/SysUtils.h"
#include "support/TestSupport.h"

using qbrtest::ReadFile;
using qbrtest::WriteFile;

namespace {

const std::string Helper = QBR_WIN_HELPER;

struct TSplitCase {
    const char* Line;
    std::vector<std::string> Args;
};

TEST(CommandLine, SplitsByTheWindowsRules) {
    const TSplitCase cases[] = {
        {R"(prog a b)", {"prog", "a", "b"}},
        {"  prog\t a  ", {"", "prog", "a"}},
        {"\tprog", {"", "prog"}},
        {R"("C:\Program Files\x.exe" a)", {R"(C:\Program Files\x.exe)", "a"}},
        {R"(pro\"g x)", {R"(pro\"g)", "x"}},
        {R"(prog "a b" c)", {"prog", "a b", "c"}},
        {R"(prog a"b c"d)", {"prog", "ab cd"}},
        {R"(prog a\\b)", {"prog", R"(a\\b)"}},
        {R"(prog a\"b)", {"prog", R"(a"b)"}},
        {R"(prog a\\\"b)", {"prog", R"(a\"b)"}},
        {R"(prog a\\\\"b c")", {"prog", R"(a\\b c)"}},
        {R"(prog "a""b")", {"prog", R"(a"b)"}},
        {R"(prog "" x)", {"prog", "", "x"}},
        {R"(prog "open)", {"prog", "open"}},
        {"", {}},
        {"   ", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandLineToArgv(c.Line), c.Args) << c.Line;
}

TEST(CommandLine, QuotedArgumentsComeBackUnchanged) {
    const std::vector<std::string> args = {"", "plain", "a b", "a\"b", "a\\", "a\\ b\\", "\\\\\"", "$(rm -rf x); `y`",
                                           "tab\there", "\"\"", "trailing\\\\"};
    std::string line = "prog";
    for (const auto& a : args)
        line += " " + QuoteCommandLineArg(a);
    auto split = CommandLineToArgv(line);
    ASSERT_FALSE(split.empty());
    split.erase(split.begin());
    EXPECT_EQ(split, args) << line;
}

class ProcessTest : public qbrtest::PrefixTest {
protected:
    // Starts the helper with the given arguments (already a command line).
    PROCESS_INFORMATION Start(const std::string& args, const STARTUPINFO* si = nullptr, const char* dir = nullptr) {
        PROCESS_INFORMATION pi;
        std::string line = QuoteCommandLineArg(Helper) + " " + args;
        EXPECT_TRUE(CreateProcess(nullptr, line.c_str(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, dir,
                                  si, &pi))
            << line << ": " << SysErrorMessage(static_cast<int>(GetLastError()));
        FStarted.push_back(pi);
        return pi;
    }
    DWORD ExitCode(HANDLE h) {
        DWORD code = 12345;
        EXPECT_TRUE(GetExitCodeProcess(h, &code));
        return code;
    }
    ~ProcessTest() override {
        for (auto& pi : FStarted) {
            TerminateProcess(pi.hProcess, 1);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
    }
    std::vector<PROCESS_INFORMATION> FStarted;
};

TEST_F(ProcessTest, ExitCodeAfterTheEndAndStillActiveBefore) {
    auto quick = Start("exit 7");
    EXPECT_EQ(WaitForSingleObject(quick.hProcess, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCode(quick.hProcess), 7u);
    EXPECT_EQ(WaitForSingleObject(quick.hThread, 0), WAIT_OBJECT_0);

    auto slow = Start("sleep 300 9");
    EXPECT_EQ(ExitCode(slow.hProcess), STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(slow.hProcess, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCode(slow.hProcess), 9u);
}

TEST_F(ProcessTest, WaitTimesOutAndTerminateSetsTheExitCode) {
    auto pi = Start("sleep 30000");
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 100), WAIT_TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(100));
    EXPECT_EQ(ExitCode(pi.hProcess), STILL_ACTIVE);
    EXPECT_TRUE(TerminateProcess(pi.hProcess, 50));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 1000), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCode(pi.hProcess), 50u);
    // An ended process cannot be terminated again, and keeps its code.
    EXPECT_FALSE(TerminateProcess(pi.hProcess, 60));
    EXPECT_EQ(ExitCode(pi.hProcess), 50u);
}

TEST_F(ProcessTest, ArgumentsArriveLiterallyWithoutAShell) {
    std::string out = Work() + "/argv";
    auto pi = Start("argv " + QuoteCommandLineArg(out) + R"x( "a b" "$(touch )x" + Work() +
                    R"x(/pwned)" ; * `x` "q\"uote" back\\slash)x");
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
    std::string expected = std::string("a b") + '\0' + "$(touch " + Work() + "/pwned)" + '\0' + ";" + '\0' + "*" + '\0' +
                           "`x`" + '\0' + "q\"uote" + '\0' + "back\\\\slash" + '\0';
    EXPECT_EQ(ReadFile(out), expected);
    EXPECT_FALSE(FileExists(Work() + "/pwned"));
}

TEST_F(ProcessTest, ProgramIsFoundOnPathOrFromTheCallersFolder) {
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    std::string oldDir = GetCurrentDir();
    setenv("PATH", (ExtractFileDir(Helper) + ":" + oldPath).c_str(), 1);
    SetCurrentDir(ExtractFileDir(Helper));
    struct {
        const char* Line;
        DWORD Code;
    } cases[] = {{"qbr-win-helper exit 4", 4}, {"./qbr-win-helper exit 5", 5}, {"  qbr-win-helper exit 6", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        PROCESS_INFORMATION pi;
        // The child runs elsewhere; a relative program path still means the caller's folder.
        ASSERT_TRUE(CreateProcess(nullptr, c.Line, nullptr, nullptr, FALSE, 0, nullptr, Work().c_str(), nullptr, &pi));
        FStarted.push_back(pi);
        ASSERT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
        EXPECT_EQ(ExitCode(pi.hProcess), c.Code);
    }
    SetCurrentDir(oldDir);
    setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(ProcessTest, FailureToStartIsReportedAtOnceWithTheSystemReason) {
    std::string text = Work() + "/text.txt";
    WriteFile(text, "not a program");
    chmod(text.c_str(), 0644);
    std::string script = Work() + "/noexec.sh";
    WriteFile(script, "#!/bin/sh\nexit 0\n");
    chmod(script.c_str(), 0644);
    struct {
        std::string Line;
        const char* Dir;
        int Error;
    } cases[] = {
        {Work() + "/missing-program", nullptr, ENOENT},
        {"qbr-no-such-program-anywhere", nullptr, ENOENT},
        {QuoteCommandLineArg(text), nullptr, EACCES},
        {QuoteCommandLineArg(script), nullptr, EACCES},
        {QuoteCommandLineArg(Work()), nullptr, EACCES},
        {QuoteCommandLineArg(Helper) + " exit 0", "/no/such/folder", ENOENT},
        {"", nullptr, ENOENT},
        {"   ", nullptr, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        PROCESS_INFORMATION pi;
        SetLastError(0);
        EXPECT_FALSE(CreateProcess(nullptr, c.Line.c_str(), nullptr, nullptr, FALSE, 0, nullptr, c.Dir, nullptr, &pi));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.Error));
        EXPECT_EQ(pi.hProcess, nullptr);
    }
    EXPECT_EQ(SysErrorMessage(ENOENT), "No such file or directory");
}

TEST_F(ProcessTest, ChildGetsFolderShowStateAndOnlyTheStandardHandles) {
    int leaked = open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
    ASSERT_GE(leaked, 0);
    std::string out = Work() + "/state";
    STARTUPINFO si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    auto pi = Start("state " + QuoteCommandLineArg(out), &si, Prefix().c_str());
    close(leaked);
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
    char real[4096];
    ASSERT_TRUE(realpath(Prefix().c_str(), real));
    EXPECT_EQ(ReadFile(out), "cwd=" + std::string(real) + "\nshow=0\nfds=\n");
    WORD show = 99;
    EXPECT_TRUE(GetProcessShowWindow(pi.hProcess, &show));
    EXPECT_EQ(show, SW_HIDE);

    auto plain = Start("state " + QuoteCommandLineArg(out));
    ASSERT_EQ(WaitForSingleObject(plain.hProcess, 10000), WAIT_OBJECT_0);
    EXPECT_NE(ReadFile(out).find("\nshow=\n"), std::string::npos);
    EXPECT_TRUE(GetProcessShowWindow(plain.hProcess, &show));
    EXPECT_EQ(show, SW_SHOWNORMAL);
}

TEST_F(ProcessTest, InputIdleIsABoundedWait) {
    auto pi = Start("sleep 30000");
    EXPECT_EQ(WaitForInputIdle(pi.hProcess, 10), WAIT_TIMEOUT);
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForInputIdle(pi.hProcess, 5000), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(4000));
    auto ended = Start("exit 0");
    EXPECT_EQ(WaitForInputIdle(ended.hProcess, 5000), 0u);
}

TEST_F(ProcessTest, ClosedHandlesFailAndLeaveNoZombie) {
    PROCESS_INFORMATION pi;
    std::string line = QuoteCommandLineArg(Helper) + " sleep 100";
    ASSERT_TRUE(CreateProcess(nullptr, line.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
    pid_t pid = static_cast<pid_t>(pi.dwProcessId);
    EXPECT_TRUE(CloseHandle(pi.hProcess));
    EXPECT_TRUE(CloseHandle(pi.hThread));
    EXPECT_FALSE(CloseHandle(pi.hProcess));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_FAILED);
    DWORD code;
    EXPECT_FALSE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_FALSE(TerminateProcess(pi.hProcess, 1));
    // The child ends on its own and is reaped: it disappears from the process table.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (kill(pid, 0) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(kill(pid, 0), 0);
}

}  // namespace
