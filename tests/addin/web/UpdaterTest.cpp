// qbr-update run as the add-in runs it, against the local HTTPS server's version document.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "HttpsTestServer.h"
#include "support/TestSupport.h"
#include "vcl/Presenter.h"
#include "win/Registry.h"

namespace {


class UpdaterTest : public qbrtest::PrefixTest {
protected:
    UpdaterTest() : Server(Work()) {}

    // The web settings of the product's version.
    void Settings(const std::string& address, const std::string& trusted, const std::string& version = "1.0") {
        TRegistry reg(KEY_ALL_ACCESS);
        reg.SetRootKey(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey("\\Software\\Brenwick\\Quillbridge\\" + version + "\\Web", true));
        reg.WriteString("UpdateAddress", address);
        reg.WriteString("TrustedCAFile", trusted);
    }
    // Runs the updater with arguments; answers its exit code, its output in Out and Err.
    int Run(const std::string& arguments) {
        const std::string command = std::string("'") + QBR_UPDATER_FILE + "' " + arguments + " > '" + Work() +
                                    "/out.txt' 2> '" + Work() + "/err.txt'";
        const int status = std::system(command.c_str());
        Out = qbrtest::ReadFile(Work() + "/out.txt");
        Err = qbrtest::ReadFile(Work() + "/err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    webtest::THttpsTestServer Server;
    std::string Out, Err;
};

constexpr const char* Download = "https://www.quillbridge.example/download/";

TEST_F(UpdaterTest, SaysWhetherANewerVersionExistsAndWhereToGetIt) {
    Settings(Server.Url("/update/version.txt"), Server.CertificateFile());
    Settings(Server.Url("/update/version.txt"), Server.CertificateFile(), "1.9");
    struct Case {
        const char* published;
        const char* arguments;
        const char* said;
    };
    const Case cases[] = {
        {"1.2", "'Delphi\\6.0' QBRD6 'Quillbridge\\1.0'",
         "Quillbridge 1.2 is available (this is 1.0): get it from https://www.quillbridge.example/download/\n"},
        {"1.2", "'Delphi\\6.0' QBRD6 Quiet 'Quillbridge\\1.0'",
         "Quillbridge 1.2 is available (this is 1.0): get it from https://www.quillbridge.example/download/\n"},
        {"1.10", "'Delphi\\6.0' QBRD6 'Quillbridge\\1.9'",
         "Quillbridge 1.10 is available (this is 1.9): get it from https://www.quillbridge.example/download/\n"},
        {"1.0", "'C++Builder\\6.0' QBRC6 'Quillbridge\\1.0'", "Quillbridge 1.0 is up to date\n"},
        {"0.9", "'Delphi\\6.0' QBRD6 'Quillbridge\\1.0'", "Quillbridge 1.0 is up to date\n"},
        {"1.0", "'Delphi\\6.0' QBRD6 Quiet 'Quillbridge\\1.0'", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        Server.Answer(200, std::string("Version=") + c.published + "\r\nAddress=" + Download + "\r\n");
        EXPECT_EQ(Run(c.arguments), 0) << Err;
        EXPECT_EQ(Out, c.said);
        EXPECT_EQ(Err, "");
    }
    EXPECT_EQ(Server.Requests().back().Method, "GET");
    EXPECT_EQ(Server.Requests().back().Path, "/update/version.txt");
}

// A check that cannot be made says why, except in quiet mode; it never claims "up to date".
TEST_F(UpdaterTest, AFailedCheckSaysWhyUnlessQuiet) {
    struct Case {
        const char* name;
        bool trusted;
        int status;
        const char* document;
        std::string address;
        const char* why;
    };
    const std::string huge = "Version=2.0\nAddress=https://x/\n" + std::string(2 << 20, '#');
    const Case cases[] = {
        {"server fails", true, 500, "", "", "*status 500*"},
        {"an answer too large to be a version document", true, 200, huge.c_str(), "", "*larger than 1024 KB*"},
        {"certificate not trusted", false, 200, "Version=2.0\nAddress=https://x/\n", "", "*certificate*"},
        {"no version", true, 200, "<html>moved</html>", "", "*names no version*"},
        {"download address in the clear", true, 200, "Version=2.0\nAddress=http://x/\n", "", "*no https:// address*"},
        // Printed on the IDE's terminal: an escape sequence in it would be obeyed there.
        {"control characters in the download address", true, 200, "Version=2.0\nAddress=https://x/\x1b]2;owned\x07\n",
         "", "*no https:// address*"},
        {"a blank in the download address", true, 200, "Version=2.0\nAddress=https://x/ and more\n", "",
         "*no https:// address*"},
        {"plain-HTTP document", true, 200, "Version=2.0\nAddress=https://x/\n", "http://127.0.0.1:1/v.txt",
         "*not an https:// address*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings(c.address.empty() ? Server.Url("/v.txt") : c.address, c.trusted ? Server.CertificateFile() : "");
        Server.Answer(c.status, c.document);
        EXPECT_EQ(Run("'Delphi\\6.0' QBRD6 'Quillbridge\\1.0'"), 1);
        EXPECT_EQ(Out, "");
        EXPECT_TRUE(MatchesPattern(Err, std::string("Quillbridge could not check for updates: ") + c.why + "\n")) << Err;
        EXPECT_EQ(Run("'Delphi\\6.0' QBRD6 Quiet 'Quillbridge\\1.0'"), 1);
        EXPECT_EQ(Out + Err, "");
    }
}

TEST_F(UpdaterTest, AWrongCommandLineIsRefused) {
    for (const char* arguments : {"", "'Delphi\\6.0' QBRD6", "'Delphi\\6.0' QBRD6 Loud 'Quillbridge\\1.0'",
                                  "'Delphi\\6.0' D6 'Quillbridge\\1.0'", "'Delphi\\6.0' QBRD6 Quillbridge"}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(Run(arguments), 2);
        EXPECT_NE(Err.find("usage: qbr-update"), std::string::npos);
    }
    EXPECT_EQ(Server.Connections(), 0);
}

}  // namespace
