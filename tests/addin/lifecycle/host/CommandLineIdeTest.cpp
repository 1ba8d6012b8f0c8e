// The whole road as a person takes it: qbr-setup prepares the environment, qbr-ide starts on the
// sample project and plays a script.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/IdeFixture.h"
#include "win/Mutex.h"

#if defined(QBR_IDE) && defined(QBR_SETUP)
namespace {

class CommandLineIdeTest : public qbrtest::IdeTest {
protected:
    // Runs a command line (paths of the build and the test's folders only) and answers its exit
    // status; the output goes to Output().
    int Run(const std::string& commandLine) {
        const int status = std::system((commandLine + " > '" + Work() + "/out.txt' 2>&1").c_str());
        FOutput = qbrtest::ReadFile(Work() + "/out.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& Output() const { return FOutput; }

private:
    std::string FOutput;
};

TEST_F(CommandLineIdeTest, StartsQuestionedOrSwitchedOff) {
    ASSERT_EQ(Run(std::string("'") + QBR_SETUP + "' --no-localscc --addin '" + QBR_ADDIN_MODULE + "'"), 0) << Output();
    qbrtest::WriteFile(Work() + "/options.reg",
                       "Windows Registry Editor Version 5.00\n\n"
                       "[HKEY_CURRENT_USER\\Software\\Brenwick\\Quillbridge\\1.0\\Delphi\\6.0\\Options]\n"
                       "\"ShowDisableMessage\"=dword:00000001\n");
    const std::string reg = std::string(QBR_SETUP).substr(0, std::string(QBR_SETUP).rfind('/')) + "/qbr-reg";
    ASSERT_EQ(Run("'" + reg + "' import '" + Work() + "/options.reg'"), 0) << Output();

    struct Case {
        const char* name;
        const char* script;
        const char* switches;
        bool asked;
    };
    const Case cases[] = {
        {"asked, kept", "answer no\nshow addins\nquit\n", "", true},
        {"asked, disabled", "answer yes\nshow addins\nquit\n", "", true},
        {"switched off", "show addins\nquit\n", " -- -QbrOff", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qbrtest::WriteFile(Work() + "/script.qbr", c.script);
        ASSERT_EQ(Run(std::string("'") + QBR_IDE + "' --script '" + Work() + "/script.qbr' '" + Demo("Project1.dpr") + "'" +
                      c.switches),
                  0)
            << Output();
        const bool asked =
            Output().find("\"Would you like to disable Quillbridge in this session?\" [Yes, No*]") != std::string::npos;
        EXPECT_EQ(asked, c.asked) << Output();
        EXPECT_NE(Output().find("AddWizard(Brenwick.Quillcore)"), std::string::npos) << Output();
        EXPECT_NE(Output().find("wizards: 1"), std::string::npos) << Output();
        EXPECT_NE(Output().find("RemoveWizard("), std::string::npos) << Output();
        EXPECT_EQ(Output().find("exception report"), std::string::npos) << Output();
    }
}

// The mutex is there while the IDE runs, under the name of its own kind, and goes with the IDE.
TEST_F(CommandLineIdeTest, TheMutexIsHeldWhileTheIdeRuns) {
    ASSERT_EQ(Run(std::string("'") + QBR_SETUP + "' --no-localscc --addin '" + QBR_ADDIN_MODULE + "'"), 0) << Output();
    struct Case {
        const char* ide;
        const char* mutex;
        const char* other;
    };
    for (const Case& c : {Case{"delphi", "QBRD6", "QBRC6"}, Case{"cbuilder", "QBRC6", "QBRD6"}}) {
        SCOPED_TRACE(c.ide);
        const std::string out = Work() + "/" + c.ide + ".txt";
        ASSERT_FALSE(MutexExists(c.mutex));
        // Commands come from the prompt one by one, so the IDE waits between them.
        FILE* ide = popen((std::string("'") + QBR_IDE + "' --ide " + c.ide + " '" + Demo("Project1.dpr") + "' > '" + out +
                           "' 2>&1")
                              .c_str(),
                          "w");
        ASSERT_NE(ide, nullptr);
        std::fputs("echo ready\n", ide);
        std::fflush(ide);
        bool ready = false;
        for (int i = 0; i < 200 && !ready; ++i) {
            // The shell may not have created the file yet.
            std::ifstream in(out);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ready = text.find("\nready\n") != std::string::npos;
            if (!ready) usleep(50000);
        }
        EXPECT_TRUE(ready);
        EXPECT_TRUE(MutexExists(c.mutex));
        EXPECT_FALSE(MutexExists(c.other));
        std::fputs("quit\n", ide);
        const int status = pclose(ide);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << qbrtest::ReadFile(out);
        EXPECT_FALSE(MutexExists(c.mutex)) << "the IDE's process has ended";
    }
}

}  // namespace
#endif
