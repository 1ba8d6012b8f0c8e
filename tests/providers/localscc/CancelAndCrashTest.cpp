// The cancel protocol of long operations, and a process killed in the middle of a check-in.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "LocalSccFixture.h"
#include "Repository.h"

using namespace lsctest;
using qbrtest::ReadFile;
using qbrtest::WriteFile;

namespace {

class LocalSccCancel : public LocalSccTest {
protected:
    void SetUp() override {
        ASSERT_EQ(Alice.Open("alice", FolderA(), Repo()), SCC_OK);
        for (int i = 0; i < 5; ++i) {
            Files.push_back(FolderA() + "/Unit" + std::to_string(i) + ".pas");
            WriteFile(Files.back(), "v1 " + std::to_string(i) + "\n");
        }
        ASSERT_EQ(Alice.Add(Files), SCC_OK);
        ASSERT_EQ(Alice.Checkout(Files), SCC_OK);
        for (auto& f : Files) WriteFile(f, "v2 of " + f + "\n");
        Messages().clear();
    }
    std::vector<DWORD> Kinds() const {
        std::vector<DWORD> k;
        for (auto& m : Messages())
            if (m.Kind >= SCC_MSG_STATUS) k.push_back(m.Kind);
        return k;
    }
    std::vector<std::string> Files;
};

TEST_F(LocalSccCancel, WithoutCancelModeNoCancelMessagesAreSent) {
    ASSERT_EQ(Alice.Checkin(Files), SCC_OK);
    EXPECT_TRUE(Kinds().empty());
}

TEST_F(LocalSccCancel, CancelModeFramesTheOperationAndAsksBetweenFiles) {
    ASSERT_EQ(SccSetOption(Alice.Ctx(), SCC_OPT_HASCANCELMODE, SCC_OPT_HCM_YES), SCC_OK);
    ASSERT_EQ(Alice.Checkin(Files), SCC_OK);
    std::vector<DWORD> expected = {SCC_MSG_STARTCANCEL};
    for (std::size_t i = 0; i < Files.size(); ++i) {
        expected.push_back(SCC_MSG_STATUS);
        expected.push_back(SCC_MSG_DOCANCEL);
    }
    expected.push_back(SCC_MSG_STOPCANCEL);
    EXPECT_EQ(Kinds(), expected);
}

TEST_F(LocalSccCancel, CancelledCheckInChangesNothing) {
    ASSERT_EQ(SccSetOption(Alice.Ctx(), SCC_OPT_HASCANCELMODE, SCC_OPT_HCM_YES), SCC_OK);
    CancelAtQuery = 3;
    EXPECT_EQ(Alice.Checkin(Files), SCC_I_OPERATIONCANCELED);
    EXPECT_EQ(Kinds().back(), SCC_MSG_STOPCANCEL);
    // All or nothing: every file is still checked out, writable and modified.
    for (auto& s : Alice.Statuses(Files)) EXPECT_EQ(s & (SCC_STATUS_CHECKEDOUT | SCC_STATUS_MODIFIED),
                                                   SCC_STATUS_CHECKEDOUT | SCC_STATUS_MODIFIED);
    for (auto& f : Files) EXPECT_TRUE(IsWritable(f));
    CancelAtQuery = 0;
    EXPECT_EQ(Alice.Checkin(Files), SCC_OK);
}

TEST_F(LocalSccCancel, CancelledGetStopsAfterTheCurrentFile) {
    ASSERT_EQ(Alice.Checkin(Files), SCC_OK);
    ASSERT_EQ(Bob.Open("bob", FolderB(), Repo()), SCC_OK);
    ASSERT_EQ(SccSetOption(Bob.Ctx(), SCC_OPT_HASCANCELMODE, SCC_OPT_HCM_YES), SCC_OK);
    Messages().clear();
    CancelAtQuery = 3;
    EXPECT_EQ(Bob.Get({FolderB()}, SCC_GET_ALL), SCC_I_OPERATIONCANCELED);
    int present = 0;
    for (int i = 0; i < 5; ++i) present += std::filesystem::exists(FolderB() + "/Unit" + std::to_string(i) + ".pas");
    EXPECT_EQ(present, 2);
}

// A child process checks the files in and is killed while the check-in is under way; the
// repository stays consistent and the working files intact.
TEST_F(LocalSccCancel, ProcessKilledDuringCheckInLeavesEverythingConsistent) {
    std::vector<std::string> before;
    for (auto& f : Files) before.push_back(ReadFile(f));
    SccCloseProject(Alice.Ctx());
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        TSession s;
        if (s.Open("alice", FolderA(), Repo()) != SCC_OK) _exit(90);
        SccSetOption(s.Ctx(), SCC_OPT_HASCANCELMODE, SCC_OPT_HCM_YES);
        // The text-out callback of the fourth "cancelled yet?" kills the process: three files
        // have been read and are waiting to be committed by then.
        CancelAtQuery = -1;
        struct Killer {
            static SccLong Out(const char*, DWORD kind) {
                static int asked = 0;
                if (kind == SCC_MSG_DOCANCEL && ++asked == 4) raise(SIGKILL);
                return SCC_MSG_RTN_OK;
            }
        };
        SccCloseProject(s.Ctx());
        char u[SCC_USER_LEN + 1] = "alice";
        char aux[SCC_PRJPATH_LEN + 1] = {};
        std::string repo = Repo();
        std::copy(repo.begin(), repo.end(), aux);
        std::string folder = FolderA();
        if (SccOpenProject(s.Ctx(), nullptr, u, "$/Project1", folder.c_str(), aux, "", Killer::Out,
                           SCC_OP_SILENTOPEN) != SCC_OK)
            _exit(91);
        auto p = Ptrs(Files);
        SccCheckin(s.Ctx(), nullptr, SccLong(p.size()), p.data(), "killed", 0, nullptr);
        _exit(92);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // Working files as they were, still checked out; no version of the killed call stored.
    for (std::size_t i = 0; i < Files.size(); ++i) {
        EXPECT_EQ(ReadFile(Files[i]), before[i]);
        EXPECT_TRUE(IsWritable(Files[i]));
    }
    ASSERT_EQ(Alice.Open("alice", FolderA(), Repo(), "$/Project1", SCC_OP_SILENTOPEN), SCC_OK);
    for (auto& s : Alice.Statuses(Files)) EXPECT_TRUE(s & SCC_STATUS_CHECKEDOUT);
    Messages().clear();
    auto p = Ptrs(Files);
    ASSERT_EQ(SccHistory(Alice.Ctx(), nullptr, SccLong(p.size()), p.data(), 0, nullptr), SCC_OK);
    EXPECT_EQ(MessageText().find("killed"), std::string::npos);
    EXPECT_EQ(MessageText().find("Version 2"), std::string::npos);
    {
        auto repo = TRepository::Open(Repo(), false);
        EXPECT_TRUE(repo->Verify().empty());
    }
    // The check-in can simply be made again.
    ASSERT_EQ(Alice.Checkin(Files, "again"), SCC_OK);
    for (auto& s : Alice.Statuses(Files)) EXPECT_EQ(s, SCC_STATUS_CONTROLLED);
}

}  // namespace
