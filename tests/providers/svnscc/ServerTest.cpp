// Opening projects, passwords, and a server that goes away.
#include <chrono>
#include <filesystem>

#include "SvnSccFixture.h"

namespace fs = std::filesystem;

namespace svntest {
namespace {

TEST_F(SvnSccTest, OpeningChecksOutCreatesOrRefuses) {
    EXPECT_EQ(Alice.ProviderName(), "Quillbridge Subversion");
    EXPECT_EQ(Alice.Open("alice", FolderA(), Server->Url(), "Missing", SCC_OP_SILENTOPEN), SCC_E_UNKNOWNPROJECT);
    EXPECT_EQ(MessageText(), "The project " + Server->Url() + "/Missing is not in the repository.\n");
    EXPECT_FALSE(fs::exists(FolderA() + "/.svn"));

    // Created on request, and the empty folder becomes its working copy.
    ASSERT_EQ(Alice.Open("alice", FolderA(), Server->Url(), "Team/Project1"), SCC_OK) << MessageText();
    EXPECT_TRUE(fs::exists(FolderA() + "/.svn"));
    EXPECT_EQ(SccOpenProject(Alice.Ctx(), nullptr, nullptr, "x", FolderA().c_str(), nullptr, "", TextOut, 0),
              SCC_E_PROJECTALREADYOPEN);

    // A working copy of one project is not opened as another.
    TSession other;
    Messages().clear();
    EXPECT_EQ(other.Open("alice", FolderA(), Server->Url(), "Elsewhere"), SCC_E_PROJSYNTAXERR);
    EXPECT_NE(MessageText().find("is a working copy of " + Server->Url() + "/Team/Project1"), std::string::npos)
        << MessageText();

    struct {
        std::string Url, Project;
        SCCRTN Expected;
    } const bad[] = {
        {"/not/a/url", "P", SCC_E_PROJSYNTAXERR},
        {Server->Url(), "../outside", SCC_E_PROJSYNTAXERR},
        {Server->Url(), "a//b", SCC_E_PROJSYNTAXERR},
    };
    for (const auto& c : bad) {
        TSession s;
        EXPECT_EQ(s.Open("alice", Work() + "/bad", c.Url, c.Project), c.Expected) << c.Url << " " << c.Project;
    }
}

TEST_F(SvnSccTest, AWrongPasswordFailsClearlyAndAtOnce) {
    TSession mallory;
    char user[SCC_USER_LEN + 1] = "alice";
    char aux[SCC_PRJPATH_LEN + 1] = {};
    std::snprintf(aux, sizeof aux, "%s", Server->Url().c_str());
    setenv("QBR_SVN_PASSWORD", "wrong", 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SccOpenProject(mallory.Ctx(), nullptr, user, "Project1", FolderA().c_str(), aux, "", TextOut,
                             SCC_OP_CREATEIFNEW),
              SCC_E_INVALIDUSER);
    unsetenv("QBR_SVN_PASSWORD");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_NE(MessageText().find("the Subversion server refused the user name or password"), std::string::npos)
        << MessageText();
    // Nothing about the password was written to disk.
    for (auto& e : fs::recursive_directory_iterator(Prefix()))
        if (e.is_regular_file()) {
            EXPECT_EQ(qbrtest::ReadFile(e.path()).find("wrong"), std::string::npos) << e.path();
        }
}

TEST_F(SvnSccTest, TheServerStoppedInTheMiddleOfAGetFailsClearlyAndLeavesAUsableWorkingCopy) {
    SetUpTwoUsers();
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        const std::string n = "U" + std::to_string(i) + ".pas";
        qbrtest::WriteFile(A(n), "v1 " + n + "\n");
        names.push_back(n);
    }
    std::vector<std::string> alice, bob;
    for (auto& n : names) alice.push_back(A(n)), bob.push_back(B(n));
    ASSERT_EQ(Alice.Add(alice), SCC_OK) << MessageText();
    ASSERT_EQ(Alice.Checkout(alice), SCC_OK) << MessageText();
    for (auto& n : names) Edit(A(n), std::string(20000, 'x') + " v2 " + n + "\n");
    ASSERT_EQ(Alice.Checkin(alice), SCC_OK) << MessageText();
    // Bob's copy gets the first version of everything.
    SccLong count = 0;
    const char** got = nullptr;
    ASSERT_EQ(SccAddFromScc(Bob.Ctx(), nullptr, &count, &got), SCC_OK) << MessageText();
    EXPECT_EQ(count, 40);
    SccAddFromScc(Bob.Ctx(), nullptr, nullptr, &got);
    ASSERT_EQ(SccSetOption(Bob.Ctx(), SCC_OPT_HASCANCELMODE, SCC_OPT_HCM_YES), SCC_OK);

    // The server dies at the first moment Bob's get looks up from its work.
    bool stopped = false;
    OnCancelQuestion = [&] {
        if (!stopped) {
            stopped = true;
            Server->Stop();
        }
    };
    Messages().clear();
    EXPECT_EQ(Bob.Get(bob), SCC_E_CONNECTIONFAILURE);
    EXPECT_TRUE(stopped);
    EXPECT_NE(MessageText().find("the connection to the Subversion server failed"), std::string::npos)
        << MessageText();
    OnCancelQuestion = nullptr;

    // Statuses still answer from the working copy, with a warning.
    Messages().clear();
    EXPECT_EQ(Bob.Status(bob[0]) & SCC_STATUS_CONTROLLED, SCC_STATUS_CONTROLLED);
    EXPECT_FALSE(MessageText(SCC_MSG_WARNING).empty());

    // An add that cannot reach the server leaves the file as it was, not scheduled.
    qbrtest::WriteFile(B("New.pas"), "bob's new unit\n");
    EXPECT_EQ(Bob.Add({B("New.pas")}), SCC_E_CONNECTIONFAILURE);
    EXPECT_EQ(qbrtest::ReadFile(B("New.pas")), "bob's new unit\n");

    Server->Start();
    EXPECT_EQ(Bob.Status(B("New.pas")), SCC_STATUS_NOTCONTROLLED);
    ASSERT_EQ(Bob.Get(bob), SCC_OK) << MessageText();
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(qbrtest::ReadFile(bob[i]), std::string(20000, 'x') + " v2 " + names[i] + "\n") << names[i];
        EXPECT_EQ(Bob.Status(bob[i]), SCC_STATUS_CONTROLLED) << names[i];
    }
}

}  // namespace
}  // namespace svntest
