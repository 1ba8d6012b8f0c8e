#include "win/Shell.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "rtl/SysUtils.h"
#include "support/TestSupport.h"

using qbrtest::ReadFile;
using qbrtest::WriteFile;

namespace {

class ShellTest : public qbrtest::PrefixTest {
protected:
    ShellTest() { SetShellOpener(QuoteCommandLineArg(QBR_WIN_HELPER) + " argv " + QuoteCommandLineArg(FOut)); }
    ~ShellTest() override { SetShellOpener(""); }

    // Opens a document and returns what the opener received, one argument per entry.
    std::vector<std::string> Open(const std::string& document, const char* dir = nullptr) {
        SHELLEXECUTEINFO info;
        info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_DDEWAIT | SEE_MASK_FLAG_NO_UI;
        info.lpVerb = "open";
        info.lpFile = document.c_str();
        info.lpDirectory = dir;
        info.nShow = SW_SHOW;
        if (!ShellExecuteEx(&info)) {
            ADD_FAILURE() << document << ": " << SysErrorMessage(static_cast<int>(GetLastError()));
            return {};
        }
        EXPECT_GT(info.hInstApp, 32);
        EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
        CloseHandle(info.hProcess);
        std::vector<std::string> args;
        std::string data = ReadFile(FOut), arg;
        for (char c : data) {
            if (c == '\0') {
                args.push_back(arg);
                arg.clear();
            } else {
                arg += c;
            }
        }
        return args;
    }

    std::string FOut = Work() + "/opener-argv";
};

TEST_F(ShellTest, DocumentReachesTheOpenerAsOneLiteralArgument) {
    const std::string names[] = {"plain.txt", "with space.txt", "quote\"d 'x'.txt", "semi;colon.txt",
                                 "$(touch pwned).txt", "back\\slash.txt", "star*.txt"};
    for (const auto& name : names) {
        std::string doc = Work() + "/" + name;
        WriteFile(doc, "x");
        EXPECT_EQ(Open(doc), std::vector<std::string>{doc});
    }
    EXPECT_FALSE(FileExists(Work() + "/pwned"));
    std::string address = "https://example.com/a b?q=$(x);y";
    EXPECT_EQ(Open(address), std::vector<std::string>{address});
}

TEST_F(ShellTest, RelativeNameLikeAnOptionIsNotTakenForOne) {
    WriteFile(Work() + "/-n", "x");
    EXPECT_EQ(Open("-n", Work().c_str()), std::vector<std::string>{"./-n"});
}

TEST_F(ShellTest, FailuresAreReportedAndRunNothing) {
    struct {
        const char* Name;
        const char* Verb;
        std::string File;
        const char* Parameters;
        DWORD Error;
    } cases[] = {
        {"missing file", "open", Work() + "/missing.txt", nullptr, ENOENT},
        {"empty name", "open", "", nullptr, ENOENT},
        {"other verb", "print", Work(), nullptr, EINVAL},
        {"parameters", "open", Work(), "-x", EINVAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SHELLEXECUTEINFO info;
        info.fMask = SEE_MASK_NOCLOSEPROCESS;
        info.lpVerb = c.Verb;
        info.lpFile = c.File.c_str();
        info.lpParameters = c.Parameters;
        EXPECT_FALSE(ShellExecuteEx(&info));
        EXPECT_EQ(GetLastError(), c.Error);
        EXPECT_LE(info.hInstApp, 32);
        EXPECT_EQ(info.hProcess, nullptr);
    }
    EXPECT_FALSE(FileExists(FOut));

    SetShellOpener(Work() + "/no-such-opener");
    SHELLEXECUTEINFO info;
    info.lpFile = "https://example.com";
    EXPECT_FALSE(ShellExecuteEx(&info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENOENT));
}

TEST_F(ShellTest, ProcessHandleOnlyWhenAsked) {
    SHELLEXECUTEINFO info;
    info.lpFile = "https://example.com";
    ASSERT_TRUE(ShellExecuteEx(&info));
    EXPECT_EQ(info.hProcess, nullptr);
}

TEST_F(ShellTest, OpenerComesFromTheSetterThenTheEnvironment) {
    SetShellOpener("");
    unsetenv("QBR_OPENER");
    EXPECT_EQ(ShellOpener(), "xdg-open");
    setenv("QBR_OPENER", "my-opener --new", 1);
    EXPECT_EQ(ShellOpener(), "my-opener --new");
    SetShellOpener("other");
    EXPECT_EQ(ShellOpener(), "other");
    unsetenv("QBR_OPENER");
}

}  // namespace
