// The update check and the maker's pages: what the add-in starts, with which arguments, and
// what it records.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "WebTestSupport.h"
#include "lifecycle/KDLSysUtils.h"
#include "lifecycle/QBRManager.h"
#include "rtl/SysUtils.h"
#include "settings_ui/uFrmTip.h"
#include "vcl/Presenter.h"

namespace {

using webtest::AwaitFile;
using webtest::WebCommandsTest;

int Today() { return static_cast<int>(std::trunc(Now())); }

TEST_F(WebCommandsTest, TheUpdaterIsStartedWithTheIdeAndTheProductQuietOnlyAtStartUp) {
    struct Case {
        const char* name;
        const char* folder;
        bool quiet;
        const char* arguments;
    };
    const Case cases[] = {
        {"quiet", "/inst", true, "Delphi\\6.0\nQBRD6\nQuiet\nQuillbridge\\1.0\n"},
        {"from the menu", "/inst", false, "Delphi\\6.0\nQBRD6\nQuillbridge\\1.0\n"},
        {"a blank and a ';' in the folder", "/Program Files;x", false, "Delphi\\6.0\nQBRD6\nQuillbridge\\1.0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalConfig->Options()->SetLastUpdateCheck(0);
        const std::string args = InstallFakeUpdater(Work() + c.folder);
        std::filesystem::remove(args);
        GlobalWebCommands->CheckForUpdates(c.quiet);
        EXPECT_EQ(AwaitFile(args), c.arguments);
        EXPECT_EQ(GlobalConfig->Options()->LastUpdateCheck(), c.quiet ? Today() : 0);
    }
    EXPECT_TRUE(qbrtest::ExceptionReports().empty());
}

// An updater that cannot be started: the quiet check says nothing and tries again next time;
// the menu's check reports why.
TEST_F(WebCommandsTest, AnUpdaterThatCannotStartIsReportedOnlyWhenAsked) {
    struct Case {
        const char* name;
        std::string dllName;
        const char* message;
    };
    std::filesystem::create_directories(Work() + "/empty");
    const Case cases[] = {
        {"not installed", "", "qbr-update is not installed*"},
        {"installed relative", "libquillbridge.so", "qbr-update is not installed*"},
        {"missing", Work() + "/empty/libquillbridge.so", "Can not run '*/empty/qbr-update' - *"},
        {"a quote in the folder", Work() + "/a\"b/libquillbridge.so", "Can not run '*a\"b/qbr-update' - *"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDllName(c.dllName);
        GlobalConfig->Options()->SetLastUpdateCheck(0);
        EXPECT_NO_THROW(GlobalWebCommands->CheckForUpdates(true));
        EXPECT_EQ(GlobalConfig->Options()->LastUpdateCheck(), 0);
        try {
            GlobalWebCommands->CheckForUpdates(false);
            ADD_FAILURE() << "no error";
        } catch (const EKDLException& e) {
            EXPECT_TRUE(MatchesPattern(e.what(), c.message)) << e.what();
        }
    }
}

TEST_F(WebCommandsTest, TheWebPagesOpenTheMakersAddresses) {
    GlobalWebCommands->OpenWebSite();
    EXPECT_EQ(AwaitFile(Work() + "/opened.txt"), "https://" + Server.Host() + "/\n");
    std::filesystem::remove(Work() + "/opened.txt");
    GlobalWebCommands->JoinMailingList();
    EXPECT_EQ(AwaitFile(Work() + "/opened.txt"), "https://" + Server.Host() + "/maillist/join.html\n");
    std::filesystem::remove(Work() + "/opened.txt");
    GlobalWebCommands->BrowseMailingList();
    EXPECT_EQ(AwaitFile(Work() + "/opened.txt"), "https://" + Server.Host() + "/maillist/archive.html\n");
}

// The web host setting names a host and nothing more: a user part, a path or a scheme in it would
// send the person elsewhere behind an address that looks like the maker's.
TEST_F(WebCommandsTest, AWebHostThatIsNotAHostNameOpensNothing) {
    for (const char* host : {"www.quillbridge.example@evil.example", "evil.example/phish?", "http://evil.example",
                             "a b", ""}) {
        SCOPED_TRACE(host);
        TQBRWebConfig().SetWebHost(host);
        try {
            GlobalWebCommands->OpenWebSite();
            ADD_FAILURE() << "opened";
        } catch (const EKDLException& e) {
            EXPECT_EQ(e.what(), "The web host \"" + std::string(host) + "\" is not a host name");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(Work() + "/opened.txt"));
}

// The add-in's first start, as the central manager runs it.
class FirstStartTest : public webtest::WebTest {
protected:
    FirstStartTest() : WebTest(qbrtest::TIdeTestOptions{.FirstStart = true}) {}
    ~FirstStartTest() override {
        ShutdownIde();
        FManager.reset();
    }
    void Start() { FManager = std::make_unique<TQBRManager>(); }
    void Stop() { FManager.reset(); }
    static int LastUpdateCheck() {
        return configtest::GetInteger(HKEY_CURRENT_USER, ProductIdeKey + "\\Options", "LastUpdateCheck");
    }

private:
    std::unique_ptr<TQBRManager> FManager;
};

TEST_F(FirstStartTest, TheMailingListTipAndTheUpdateCheckComeOnceAtTheFirstStart) {
    const std::string args = InstallFakeUpdater(Work() + "/inst");
    Person.ExpectModal("FrmTip", [](TCustomForm& form) {
        auto& tip = dynamic_cast<TFrmTip&>(form);
        EXPECT_EQ(tip.lblDidYou->Caption(), "Did you know...");
        EXPECT_EQ(tip.lblTip->Caption(),
                  "Our Mailing List is a low traffic list where you can get notified on Quillbridge updates and new "
                  "features. Click the \"Join\" button to join our mailing list now. If you want to join the mailing "
                  "list later, Select \"Join mailing list\" from the Web menu.");
        EXPECT_EQ(tip.btnAdvanced->Caption(), "Join");
        EXPECT_TRUE(tip.btnAdvanced->Visible());
        tip.btnAdvanced->Click();
    });
    Start();
    Person.Verify();
    EXPECT_EQ(AwaitFile(Work() + "/opened.txt"), "https://" + Server.Host() + "/maillist/join.html\n");
    EXPECT_EQ(AwaitFile(args), "Delphi\\6.0\nQBRD6\nQuiet\nQuillbridge\\1.0\n");
    Stop();
    EXPECT_EQ(LastUpdateCheck(), Today());
    EXPECT_EQ(configtest::GetInteger(HKEY_CURRENT_USER, ProductIdeKey + "\\Tips", "JoinList"), 0);

    // The next start: neither again (the scripted person fails on any window).
    std::filesystem::remove(args);
    Start();
    Stop();
    EXPECT_FALSE(std::filesystem::exists(args));
    EXPECT_TRUE(qbrtest::ExceptionReports().empty());
}

TEST_F(FirstStartTest, AQuietCheckThatCannotStartIsTriedAgainNextTime) {
    std::filesystem::create_directories(Work() + "/empty");
    SetDllName(Work() + "/empty/libquillbridge.so");
    Person.ExpectModal("FrmTip", [](TCustomForm& form) { dynamic_cast<TFrmTip&>(form).btnClose->Click(); });
    Start();
    Stop();
    Person.Verify();
    EXPECT_EQ(LastUpdateCheck(), -1) << "nothing recorded";
    EXPECT_TRUE(qbrtest::ExceptionReports().empty());
    EXPECT_TRUE(std::filesystem::is_empty(Work() + "/empty"));
}

}  // namespace
