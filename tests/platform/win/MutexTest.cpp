#include "win/Mutex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "rtl/SysUtils.h"
#include "support/TestSupport.h"
#include "win/Process.h"

namespace {

class MutexTest : public qbrtest::PrefixTest {
protected:
    // Runs the helper to completion and returns its exit code.
    DWORD RunHelper(const std::string& args) {
        PROCESS_INFORMATION pi;
        std::string line = QuoteCommandLineArg(QBR_WIN_HELPER) + " " + args;
        if (!CreateProcess(nullptr, line.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi))
            return 1000;
        WaitForSingleObject(pi.hProcess, 30000);
        DWORD code = 1000;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        return code;
    }
};

TEST_F(MutexTest, ExistsWhileAHandleIsOpen) {
    HANDLE first = CreateMutex(nullptr, FALSE, "QBRD6");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE second = CreateMutex(nullptr, FALSE, "QBRD6");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(MutexExists("QBRD6"));
    EXPECT_FALSE(MutexExists("qbrd6"));  // names are case-sensitive
    EXPECT_FALSE(MutexExists("QBRD7"));

    EXPECT_EQ(RunHelper("exists QBRD6"), 0u);
    EXPECT_EQ(RunHelper("exists QBRD7"), 1u);

    CloseHandle(first);
    EXPECT_TRUE(MutexExists("QBRD6"));
    CloseHandle(second);
    EXPECT_FALSE(MutexExists("QBRD6"));
    EXPECT_EQ(RunHelper("exists QBRD6"), 1u);
    EXPECT_EQ(OpenMutex(SYNCHRONIZE, FALSE, "QBRD6"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENOENT));
}

TEST_F(MutexTest, AnotherProcessHoldsItUntilItDies) {
    std::string ready = Work() + "/ready";
    PROCESS_INFORMATION pi;
    std::string line = QuoteCommandLineArg(QBR_WIN_HELPER) + " hold QBRD6 " + QuoteCommandLineArg(ready);
    ASSERT_TRUE(CreateProcess(nullptr, line.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!FileExists(ready) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(FileExists(ready));

    EXPECT_TRUE(MutexExists("QBRD6"));
    HANDLE mine = CreateMutex(nullptr, FALSE, "QBRD6");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(mine);

    TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    EXPECT_FALSE(MutexExists("QBRD6"));
    mine = CreateMutex(nullptr, FALSE, "QBRD6");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(mine);
}

TEST_F(MutexTest, NamesStayInTheirFolderAndDistinct) {
    const std::string folder = Prefix() + "/mutex/";
    const std::string names[] = {"QBRD6", "qbrd6", "..", ".", "../../etc/passwd", "a/b", "a%2Fb", "Global\\QBR",
                                 ".hidden", "with space", "\xC3\xA9t\xC3\xA9", "-x"};
    std::set<std::string> files;
    for (const auto& name : names) {
        std::string file = MutexFileName(name);
        SCOPED_TRACE(name + " -> " + file);
        ASSERT_EQ(file.compare(0, folder.size(), folder), 0);
        std::string leaf = file.substr(folder.size());
        EXPECT_EQ(leaf.find('/'), std::string::npos);
        EXPECT_NE(leaf[0], '.');
        files.insert(leaf);
        HANDLE h = CreateMutex(nullptr, FALSE, name.c_str());
        EXPECT_NE(h, nullptr);
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
        CloseHandle(h);
    }
    EXPECT_EQ(files.size(), std::size(names));

    EXPECT_EQ(CreateMutex(nullptr, FALSE, std::string(300, 'a').c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENAMETOOLONG));
}

TEST_F(MutexTest, UnnamedAndUnsupportedRequests) {
    HANDLE a = CreateMutex(nullptr, FALSE, nullptr);
    HANDLE b = CreateMutex(nullptr, FALSE, "");
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(a);
    CloseHandle(b);
    EXPECT_EQ(CreateMutex(nullptr, TRUE, "QBRD6"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(EINVAL));
    EXPECT_FALSE(MutexExists("QBRD6"));
}

}  // namespace
