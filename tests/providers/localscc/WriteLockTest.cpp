// The repository's write lock is never held while an operation calls back into the IDE: the
// IDE may sit in a message box there, and every other user's write would wait and then fail
// as busy. Another process changes the very file the operation is working on in the middle of
// its call-backs; its change succeeds, and the operation then sees it.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "LocalSccFixture.h"
#include "Repository.h"

using namespace lsctest;
using qbrtest::ReadFile;
using qbrtest::WriteFile;

namespace {

// What the call-back of the operation under test does (one test per process).
struct TCallbackState {
    // A connection of the test's own that asks for the write lock on every call-back, without
    // waiting: it must always get it.
    sqlite3* Probe = nullptr;
    std::vector<std::string> LockedDuring;
    // At this "cancelled yet?" the other process is told to make its change; the call-back
    // returns once it answered.
    int ActAt = 0;
    int Asked = 0;
    int GoFd = -1;
    int DoneFd = -1;
    int OtherResult = 12345;
} gState;

SccLong ProbingTextOut(const char* text, DWORD kind) {
    SccLong answer = TextOut(text, kind);
    if (gState.Probe) {
        if (sqlite3_exec(gState.Probe, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK)
            sqlite3_exec(gState.Probe, "ROLLBACK", nullptr, nullptr, nullptr);
        else
            gState.LockedDuring.push_back("message kind " + std::to_string(kind) + ": " + (text ? text : ""));
    }
    if (kind == SCC_MSG_DOCANCEL && gState.ActAt && ++gState.Asked == gState.ActAt) {
        char go = 'g';
        if (write(gState.GoFd, &go, 1) == 1) {
            int r = 0;
            if (read(gState.DoneFd, &r, sizeof r) == ssize_t(sizeof r)) gState.OtherResult = r;
        }
    }
    return answer;
}

enum class TOp { CheckOut, CheckIn, UndoCheckOut, Add, Remove };

struct TLockCase {
    const char* Name;
    TOp AliceOp;         // on the contested file, then a second one
    bool OtherIsAlice;   // the other process: alice in her folder (else bob in his)
    TOp OtherOp;         // on the contested file alone
    SCCRTN Expected;     // what alice's call answers
    SccLong Contested;   // alice's status of the contested file afterwards, under kMask
    SccLong Second;      // and of the second file
};

constexpr SccLong kMask = SCC_STATUS_CONTROLLED | SCC_STATUS_CHECKEDOUT | SCC_STATUS_OUTOTHER |
                          SCC_STATUS_OUTMULTIPLE | SCC_STATUS_DELETED | SCC_STATUS_MODIFIED;

class LocalSccWriteLock : public LocalSccTest, public ::testing::WithParamInterface<TLockCase> {
protected:
    void TearDown() override {
        if (gState.Probe) sqlite3_close(gState.Probe);
        gState = {};
    }
    static SCCRTN Run(TSession& s, TOp op, const std::vector<std::string>& names) {
        switch (op) {
            case TOp::CheckOut: return s.Checkout(names);
            case TOp::CheckIn: return s.Checkin(names);
            case TOp::UndoCheckOut: return s.Uncheckout(names);
            case TOp::Add: return s.Add(names);
            case TOp::Remove: return s.Remove(names);
        }
        return SCC_E_UNKNOWNERROR;
    }
};

TEST_P(LocalSccWriteLock, OthersWriteDuringTheCallbacksAndTheCommitSeesIt) {
    const TLockCase& c = GetParam();
    const bool adding = c.AliceOp == TOp::Add;
    const std::string contested = adding ? "Unit2.pas" : "Unit1.pas";
    const std::string second = adding ? "Unit3.pas" : "Unit1.dfm";
    const std::string otherFolder = c.OtherIsAlice ? FolderA() : FolderB();
    WriteFile(FolderB() + "/Unit2.pas", "bob's unit 2\n");

    // The other process opens nothing before it is told to act, so it shares no repository
    // connection state with this one.
    int go[2], done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(go[1]);
        close(done[0]);
        char word;
        if (read(go[0], &word, 1) != 1) _exit(90);
        TSession s;
        int r = s.Open(c.OtherIsAlice ? "alice" : "bob", otherFolder, Repo());
        if (r == SCC_OK) r = Run(s, c.OtherOp, {otherFolder + "/" + contested});
        _exit(write(done[1], &r, sizeof r) == ssize_t(sizeof r) ? 0 : 91);
    }
    close(go[0]);
    close(done[1]);
    gState.GoFd = go[1];
    gState.DoneFd = done[0];

    ASSERT_EQ(Alice.Open("alice", FolderA(), Repo(), "$/Project1", SCC_OP_CREATEIFNEW | SCC_OP_SILENTOPEN,
                         ProbingTextOut),
              SCC_OK);
    const std::vector<std::string> files = {FolderA() + "/" + contested, FolderA() + "/" + second};
    WriteFile(FolderA() + "/Unit1.pas", "unit Unit1;\nend.\n");
    WriteFile(FolderA() + "/Unit1.dfm", "object Form1: TForm1\nend\n");
    ASSERT_EQ(Alice.Add({FolderA() + "/Unit1.pas", FolderA() + "/Unit1.dfm"}), SCC_OK);
    if (c.AliceOp == TOp::CheckIn || c.AliceOp == TOp::UndoCheckOut) {
        ASSERT_EQ(Alice.Checkout(files), SCC_OK);
        for (auto& f : files) WriteFile(f, "alice's edit of " + f + "\n");
    }
    if (adding)
        for (auto& f : files) WriteFile(f, "alice's new " + f + "\n");
    ASSERT_EQ(SccSetOption(Alice.Ctx(), SCC_OPT_HASCANCELMODE, SCC_OPT_HCM_YES), SCC_OK);
    ASSERT_EQ(sqlite3_open_v2(Repo().c_str(), &gState.Probe, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(gState.Probe, 0);
    Messages().clear();

    // The other process acts at the second question, after the contested file was looked at.
    gState.ActAt = 2;
    SCCRTN r = Run(Alice, c.AliceOp, files);
    gState.ActAt = 0;
    close(go[1]);
    close(done[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "other process exit " << WEXITSTATUS(status);

    EXPECT_EQ(gState.OtherResult, SCC_OK);
    EXPECT_TRUE(gState.LockedDuring.empty()) << "the write lock was held during " << gState.LockedDuring[0];
    EXPECT_EQ(r, c.Expected) << MessageText(SCC_MSG_ERROR);
    EXPECT_NE(MessageText(SCC_MSG_ERROR).find(contested), std::string::npos) << MessageText(SCC_MSG_ERROR);
    sqlite3_close(gState.Probe);
    gState.Probe = nullptr;
    auto st = Alice.Statuses(files);
    EXPECT_EQ(st[0] & kMask, c.Contested) << contested;
    EXPECT_EQ(st[1] & kMask, c.Second) << second;
    auto repo = TRepository::Open(Repo(), false);
    EXPECT_TRUE(repo->Verify().empty());
    if (adding) {
        // The other user's file, not overwritten by the add that lost the race.
        auto project = repo->FindProject("$/Project1");
        ASSERT_TRUE(project);
        auto f = repo->FindFile(project->Id, contested);
        ASSERT_TRUE(f);
        EXPECT_EQ(repo->Content(f->Id), "bob's unit 2\n");
        EXPECT_EQ(repo->Versions(f->Id).size(), 1u);
    }
}

constexpr SccLong C = SCC_STATUS_CONTROLLED;
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalSccWriteLock,
    ::testing::Values(
        // Bob is granted the file; alice, who asked first, is not, and gets the other file.
        TLockCase{"CheckOutTakenMeanwhile", TOp::CheckOut, false, TOp::CheckOut, SCC_E_FILEOUTEXCLUSIVE,
                  C | SCC_STATUS_OUTOTHER, C | SCC_STATUS_CHECKEDOUT},
        // Alice's second process checks the file in first; this call commits the rest.
        TLockCase{"CheckInEndedMeanwhile", TOp::CheckIn, true, TOp::CheckIn, SCC_E_NOTCHECKEDOUT, C, C},
        TLockCase{"UndoEndedMeanwhile", TOp::UndoCheckOut, true, TOp::UndoCheckOut, SCC_E_NOTCHECKEDOUT, C, C},
        // Bob adds the same name first: his content stays, alice's copy shows as changed.
        TLockCase{"AddedMeanwhile", TOp::Add, false, TOp::Add, SCC_E_FILEALREADYEXISTS, C | SCC_STATUS_MODIFIED, C},
        TLockCase{"RemoveWhileCheckedOutMeanwhile", TOp::Remove, false, TOp::CheckOut, SCC_E_FILEOUTEXCLUSIVE,
                  C | SCC_STATUS_OUTOTHER, C | SCC_STATUS_DELETED}),
    [](const auto& p) { return std::string(p.param.Name); });

}  // namespace
