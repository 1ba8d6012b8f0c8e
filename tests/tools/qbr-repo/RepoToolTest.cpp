// qbr-repo's commands on a repository made through the provider.
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "RepoTool.h"
#include "sccapi/SccApi.h"
#include "support/TestSupport.h"

namespace {

class QbrRepoTest : public qbrtest::PrefixTest {
protected:
    void SetUp() override {
        SccLong caps, a, b;
        char name[32], label[32];
        ASSERT_EQ(SccInitialize(&FCtx, nullptr, "test", name, &caps, label, &a, &b), SCC_OK);
        char user[32] = "alice";
        char aux[301] = {};
        std::strncpy(aux, RepoFile().c_str(), 300);
        std::string folder = Work() + "/alice";
        std::filesystem::create_directories(folder);
        ASSERT_EQ(SccOpenProject(FCtx, nullptr, user, "$/Project1", folder.c_str(), aux, "", nullptr,
                                 SCC_OP_CREATEIFNEW | SCC_OP_SILENTOPEN),
                  SCC_OK);
        FFile = folder + "/Unit1.pas";
        qbrtest::WriteFile(FFile, "unit Unit1;\nend.\n");
        const char* n = FFile.c_str();
        SccLong flags = 0;
        ASSERT_EQ(SccAdd(FCtx, nullptr, 1, &n, "first", &flags, nullptr), SCC_OK);
        ASSERT_EQ(SccCheckout(FCtx, nullptr, 1, &n, "working", 0, nullptr), SCC_OK);
    }
    void TearDown() override { SccUninitialize(FCtx); }
    std::string RepoFile() const { return Prefix() + "/repo.qbrrepo"; }
    int Run(const std::vector<std::string>& args) {
        Out.str("");
        Err.str("");
        return RunRepoTool(args, Out, Err);
    }
    void* FCtx = nullptr;
    std::string FFile;
    std::ostringstream Out, Err;
};

TEST_F(QbrRepoTest, ListsProjectsFilesHistoryAndCheckouts) {
    ASSERT_EQ(Run({"projects", RepoFile()}), 0) << Err.str();
    EXPECT_NE(Out.str().find("$/Project1"), std::string::npos);
    EXPECT_NE(Out.str().find("1 files"), std::string::npos);
    ASSERT_EQ(Run({"files", RepoFile(), "Project1"}), 0) << Err.str();
    EXPECT_NE(Out.str().find("Unit1.pas"), std::string::npos);
    EXPECT_NE(Out.str().find("v1"), std::string::npos);
    ASSERT_EQ(Run({"history", RepoFile(), "$/Project1", "Unit1.pas"}), 0) << Err.str();
    EXPECT_NE(Out.str().find("add: first"), std::string::npos) << Out.str();
    ASSERT_EQ(Run({"checkouts", RepoFile()}), 0) << Err.str();
    EXPECT_NE(Out.str().find("$/Project1/Unit1.pas  alice  " + Work() + "/alice"), std::string::npos) << Out.str();
}

TEST_F(QbrRepoTest, UndoesAnotherUsersCheckOut) {
    EXPECT_EQ(Run({"undo-checkout", RepoFile(), "$/Project1", "Unit1.pas", "--user", "bob"}), 1);
    EXPECT_NE(Err.str().find("not checked out by bob"), std::string::npos);
    ASSERT_EQ(Run({"undo-checkout", RepoFile(), "$/Project1", "Unit1.pas", "--user", "alice"}), 0) << Err.str();
    // The provider sees the check-out gone.
    const char* n = FFile.c_str();
    SccLong st = 0;
    ASSERT_EQ(SccQueryInfo(FCtx, 1, &n, &st), SCC_OK);
    EXPECT_EQ(st & SCC_STATUS_CHECKEDOUT, 0);
    ASSERT_EQ(Run({"checkouts", RepoFile(), "$/Project1"}), 0);
    EXPECT_EQ(Out.str(), "no check-outs\n");
    ASSERT_EQ(Run({"history", RepoFile(), "$/Project1", "Unit1.pas"}), 0);
    EXPECT_NE(Out.str().find("administrator  undo check out (of alice"), std::string::npos) << Out.str();
}

TEST_F(QbrRepoTest, VerifyFindsDamagedContent) {
    ASSERT_EQ(Run({"verify", RepoFile()}), 0) << Out.str();
    EXPECT_EQ(Out.str(), "repository is sound\n");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(RepoFile().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE blobs SET data = x'00112233'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(Run({"verify", RepoFile()}), 1);
    EXPECT_NE(Out.str().find("1 problem(s) found"), std::string::npos) << Out.str();
    // The provider refuses the damaged content rather than handing it out, and the local
    // edits survive.
    qbrtest::WriteFile(FFile, "edited\n");
    const char* n = FFile.c_str();
    EXPECT_EQ(SccUncheckout(FCtx, nullptr, 1, &n, 0, nullptr), SCC_E_ACCESSFAILURE);
    EXPECT_EQ(qbrtest::ReadFile(FFile), "edited\n");
    SccLong st = 0;
    ASSERT_EQ(SccQueryInfo(FCtx, 1, &n, &st), SCC_OK);
    EXPECT_TRUE(st & SCC_STATUS_CHECKEDOUT);
}

TEST_F(QbrRepoTest, CreateMakesRepositoryAndProjects) {
    std::string other = Prefix() + "/new/other.qbrrepo";
    ASSERT_EQ(Run({"create", other, "$/A", "B"}), 0) << Err.str();
    ASSERT_EQ(Run({"projects", other}), 0);
    EXPECT_NE(Out.str().find("$/A"), std::string::npos);
    EXPECT_NE(Out.str().find("$/B"), std::string::npos);
}

struct TBadRun {
    std::vector<std::string> Args;
    int Code;
    const char* ErrorText;
};

TEST_F(QbrRepoTest, ErrorsAndUsage) {
    std::string missing = Prefix() + "/none.qbrrepo";
    std::string empty = Prefix() + "/empty.qbrrepo";
    qbrtest::WriteFile(empty, "");
    const TBadRun cases[] = {
        {{}, 2, "usage:"},
        {{"frobnicate", RepoFile()}, 2, "unknown command"},
        {{"files", RepoFile()}, 2, "wrong number"},
        {{"files", RepoFile(), "$/Nope"}, 1, "no project $/Nope"},
        {{"history", RepoFile(), "$/Project1", "Nope.pas"}, 1, "no file Nope.pas"},
        {{"projects", missing}, 1, "does not exist"},
        {{"verify", empty}, 1, "is empty"},
        {{"undo-checkout", RepoFile(), "$/Project1", "Unit1.pas", "--user"}, 2, "--user needs a value"},
        {{"create", missing, "$/Good", "$/a/../b"}, 1, "is not a project path"},
        {{"create", missing, ""}, 1, "is not a project path"},
        {{"create", missing, "$/" + std::string(300, 'p')}, 1, "is not a project path"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(Run(c.Args), c.Code) << Err.str();
        EXPECT_NE(Err.str().find(c.ErrorText), std::string::npos) << Err.str();
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(std::filesystem::file_size(empty), 0u);
}

}  // namespace
