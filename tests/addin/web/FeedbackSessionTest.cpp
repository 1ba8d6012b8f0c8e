// The web menu as a person meets it in qbr-ide: the add-in installed by qbr-setup, its web host
// and update address pointed at the local HTTPS server.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "WebTestSupport.h"
#include "vcl/Presenter.h"

#if defined(QBR_IDE) && defined(QBR_SETUP)
namespace {

constexpr const char* WebKey = "Software\\Brenwick\\Quillbridge\\1.0\\Web";

class FeedbackSessionTest : public qbrtest::IdeTest {
protected:
    explicit FeedbackSessionTest(qbrtest::TIdeTestOptions options = {}) : IdeTest(options), Server(Work()) {
        EXPECT_EQ(Run(std::string("'") + QBR_SETUP + "' --no-localscc --addin '" + QBR_ADDIN_MODULE + "'"), 0) << Out();
        configtest::PutString(HKEY_CURRENT_USER, WebKey, "WebHost", Server.Host());
        configtest::PutString(HKEY_CURRENT_USER, WebKey, "UpdateAddress", Server.Url("/version.txt"));
        configtest::PutString(HKEY_CURRENT_USER, WebKey, "TrustedCAFile", Server.CertificateFile());
    }
    // Runs a command line in the work folder; its output (also what the programs it started
    // print later) goes to out.txt.
    int Run(const std::string& commandLine) {
        const int status = std::system(("cd '" + Work() + "' && " + commandLine + " > out.txt 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Out() const { return qbrtest::ReadFile(Work() + "/out.txt"); }
    // The output once it holds text (the updater runs on after the IDE).
    std::string AwaitOut(const std::string& text) const {
        for (int i = 0; i < 200; ++i) {
            if (Out().find(text) != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return Out();
    }

    webtest::THttpsTestServer Server;
};

constexpr const char* Newer = "Quillbridge 1.2 is available (this is 1.0): get it from https://www.quillbridge.example/get/";

TEST_F(FeedbackSessionTest, TheExampleScriptSendsASuggestionAndChecksForUpdates) {
    Server.Answer(200, "Version=1.2\nAddress=https://www.quillbridge.example/get/\n");
    ASSERT_EQ(Run(std::string("'") + QBR_IDE + "' --script '" + qbrtest::ExamplesFolder() +
                  "/scripts/feedback.qbr' DelphiDemo/Project1.dpr"),
              0)
        << Out();
    const std::string out = AwaitOut(Newer);
    EXPECT_NE(out.find("\"Please specify a valid email address\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"Submission succeeded. Thank you for your suggestion.\""), std::string::npos) << out;
    EXPECT_NE(out.find(Newer), std::string::npos) << out;
    EXPECT_EQ(out.find("exception report"), std::string::npos) << out;

    const auto requests = Server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Path, "/cgi-bin/FormMail.pl");
    EXPECT_NE(requests[0].Body.find("&Category=Web+Site&Subject=Dark+pictures&Suggestion=A+darker+gallery%2C+please%2E"
                                    "&email=jane%40example%2Ecom&realname=Jane+Doe"),
              std::string::npos)
        << requests[0].Body;
    EXPECT_EQ(requests[1].Path, "/version.txt");
}

class FirstSessionTest : public FeedbackSessionTest {
protected:
    // The address opener of the IDE's process records what it was given.
    FirstSessionTest() : FeedbackSessionTest(qbrtest::TIdeTestOptions{.FirstStart = true}) {
        webtest::WriteScript(Work() + "/opener", "printf '%s\\n' \"$1\" >> '" + Work() + "/opened.txt'\n");
        setenv("QBR_OPENER", (Work() + "/opener").c_str(), 1);
    }
    ~FirstSessionTest() override { unsetenv("QBR_OPENER"); }
};

// The first start shows the mailing-list tip (Join opens the sign-up page) and checks quietly
// for updates; the next start does neither.
TEST_F(FirstSessionTest, TheFirstStartShowsTheTipAndChecksQuietly) {
    Server.Answer(200, "Version=1.2\nAddress=https://www.quillbridge.example/get/\n");
    qbrtest::WriteFile(Work() + "/first.qbr", "show\nclick Join\nquit\n");
    EXPECT_EQ(Run(std::string("'") + QBR_IDE + "' --script first.qbr DelphiDemo/Project1.dpr"), 0) << Out();
    std::string out = AwaitOut(Newer);
    EXPECT_NE(out.find("Did you know..."), std::string::npos) << out;
    EXPECT_NE(out.find(Newer), std::string::npos) << out;
    EXPECT_EQ(webtest::AwaitFile(Work() + "/opened.txt"), "https://" + Server.Host() + "/maillist/join.html\n");

    qbrtest::WriteFile(Work() + "/again.qbr", "quit\n");
    EXPECT_EQ(Run(std::string("'") + QBR_IDE + "' --script again.qbr DelphiDemo/Project1.dpr"), 0) << Out();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Out().find("Did you know..."), std::string::npos) << Out();
    EXPECT_EQ(Out().find("Quillbridge 1.2"), std::string::npos) << "checked once in seven days\n" << Out();
    EXPECT_EQ(Server.Requests().size(), 1u);
}

}  // namespace
#endif
