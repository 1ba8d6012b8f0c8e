// Two users on one repository: contention for check-outs, in one process and in several, and
// what the second user sees of the first one's work.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "LocalSccFixture.h"

using namespace lsctest;
using qbrtest::ReadFile;
using qbrtest::WriteFile;

namespace {

class LocalSccTwoUsers : public LocalSccTest {
protected:
    void SetUp() override {
        SetUpAliceWithFiles();
        ASSERT_EQ(Bob.Open("bob", FolderB(), Repo()), SCC_OK);
        ASSERT_EQ(Bob.Get({FolderB()}, SCC_GET_ALL), SCC_OK);
    }
    std::string APas() const { return FolderA() + "/Unit1.pas"; }
    std::string BPas() const { return FolderB() + "/Unit1.pas"; }
};

TEST_F(LocalSccTwoUsers, ACheckOutIsExclusive) {
    ASSERT_EQ(Alice.Checkout({APas()}), SCC_OK);
    Messages().clear();
    EXPECT_EQ(Bob.Checkout({BPas()}), SCC_E_FILEOUTEXCLUSIVE);
    EXPECT_NE(MessageText(SCC_MSG_ERROR).find("checked out exclusively by alice"), std::string::npos);
    EXPECT_FALSE(IsWritable(BPas()));
    EXPECT_EQ(Bob.Status(BPas()), SCC_STATUS_CONTROLLED | SCC_STATUS_OUTOTHER | SCC_STATUS_OUTEXCLUSIVE);
    // Others may not remove or rename what is checked out.
    EXPECT_EQ(Bob.Remove({BPas()}), SCC_E_FILEOUTEXCLUSIVE);
    std::string to = FolderB() + "/Other.pas";
    EXPECT_EQ(SccRename(Bob.Ctx(), nullptr, BPas().c_str(), to.c_str()), SCC_E_FILEOUTEXCLUSIVE);
    ASSERT_EQ(Alice.Checkin({APas()}), SCC_OK);
    EXPECT_EQ(Bob.Checkout({BPas()}), SCC_OK);
}

TEST_F(LocalSccTwoUsers, StatusFollowsChangesMadeMeanwhile) {
    EXPECT_EQ(Bob.Status(BPas()), SCC_STATUS_CONTROLLED);
    ASSERT_EQ(Alice.Checkout({APas()}), SCC_OK);
    EXPECT_TRUE(Bob.Status(BPas()) & SCC_STATUS_OUTOTHER);
    WriteFile(APas(), "alice v2\n");
    ASSERT_EQ(Alice.Checkin({APas()}), SCC_OK);
    EXPECT_EQ(Bob.Status(BPas()), SCC_STATUS_CONTROLLED | SCC_STATUS_OUTOFDATE);
    ASSERT_EQ(Bob.Get({BPas()}), SCC_OK);
    EXPECT_EQ(Bob.Status(BPas()), SCC_STATUS_CONTROLLED);
    // A local edit shows at once, also right after the file was written.
    ASSERT_EQ(Bob.Checkout({BPas()}), SCC_OK);
    WriteFile(BPas(), "alice v3\n");
    EXPECT_TRUE(Bob.Status(BPas()) & SCC_STATUS_MODIFIED);
}

TEST_F(LocalSccTwoUsers, SameUserInAnotherFolderIsAnotherCheckOut) {
    TSession alice2;
    ASSERT_EQ(alice2.Open("alice", Work() + "/alice2", Repo()), SCC_OK);
    std::string other = Work() + "/alice2/Unit1.pas";
    ASSERT_EQ(alice2.Get({other}), SCC_OK);
    ASSERT_EQ(Alice.Checkout({APas()}), SCC_OK);
    EXPECT_EQ(alice2.Status(other), SCC_STATUS_CONTROLLED | SCC_STATUS_OUTBYUSER | SCC_STATUS_OUTEXCLUSIVE);
    EXPECT_EQ(alice2.Checkout({other}), SCC_E_ALREADYCHECKEDOUT);
    EXPECT_EQ(alice2.Checkin({other}), SCC_E_NOTCHECKEDOUT);
}

TEST_F(LocalSccTwoUsers, CheckOutFetchesTheLatestVersionFirst) {
    ASSERT_EQ(Alice.Checkout({APas()}), SCC_OK);
    WriteFile(APas(), "alice v2\n");
    ASSERT_EQ(Alice.Checkin({APas()}), SCC_OK);
    EXPECT_EQ(Bob.Status(BPas()), SCC_STATUS_CONTROLLED | SCC_STATUS_OUTOFDATE);
    ASSERT_EQ(Bob.Checkout({BPas()}), SCC_OK);
    EXPECT_EQ(ReadFile(BPas()), "alice v2\n");
    EXPECT_TRUE(IsWritable(BPas()));
}

TEST_F(LocalSccTwoUsers, GetNeverLosesLocalChanges) {
    ASSERT_EQ(Alice.Checkout({APas()}), SCC_OK);
    WriteFile(APas(), "alice v2\n");
    ASSERT_EQ(Alice.Checkin({APas()}), SCC_OK);
    // Bob edited his read-only copy by hand meanwhile.
    Edit(BPas(), "bob's edits\n");
    Messages().clear();
    EXPECT_EQ(Bob.Get({BPas()}), SCC_E_OPNOTPERFORMED);
    EXPECT_EQ(ReadFile(BPas()), "bob's edits\n");
    EXPECT_NE(MessageText(SCC_MSG_ERROR).find("has local changes"), std::string::npos);
    EXPECT_EQ(Bob.Checkout({BPas()}), SCC_E_OPNOTPERFORMED);
    EXPECT_EQ(ReadFile(BPas()), "bob's edits\n");
    EXPECT_EQ(Alice.Status(APas()), SCC_STATUS_CONTROLLED);  // nobody got the check-out
}

// Plays the user in the provider's option dialog.
class TYesPresenter : public TWinPresenter {
public:
    int MessageBox(const MSGBOXPARAMS& p) override {
        Texts.push_back(p.lpszText);
        return Answer;
    }
    bool WinHelp(const THelpRequest&) override { return false; }
    int Answer = IDYES;
    std::vector<std::string> Texts;
};

TEST_F(LocalSccTwoUsers, OverwriteOptionReplacesAndKeepsABackup) {
    ASSERT_EQ(Alice.Checkout({APas()}), SCC_OK);
    WriteFile(APas(), "alice v2\n");
    ASSERT_EQ(Alice.Checkin({APas()}), SCC_OK);
    Edit(BPas(), "bob's edits\n");
    EXPECT_EQ(SccGetCommandOptions(Bob.Ctx(), nullptr, SCC_COMMAND_GET, nullptr), SCC_I_ADV_SUPPORT);
    EXPECT_EQ(SccGetCommandOptions(Bob.Ctx(), nullptr, SCC_COMMAND_HISTORY, nullptr), SCC_OK);
    TYesPresenter presenter;
    TWinPresenter* old = SetPresenter(&presenter);
    SccCmdOpts options = nullptr;
    EXPECT_EQ(SccGetCommandOptions(Bob.Ctx(), nullptr, SCC_COMMAND_GET, &options), SCC_OK);
    ASSERT_NE(options, nullptr);
    // Cancel leaves the options as they are.
    presenter.Answer = IDCANCEL;
    EXPECT_EQ(SccGetCommandOptions(Bob.Ctx(), nullptr, SCC_COMMAND_GET, &options), SCC_I_OPERATIONCANCELED);
    SetPresenter(old);
    ASSERT_EQ(presenter.Texts.size(), 2u);
    EXPECT_NE(presenter.Texts[1].find("Currently: Yes"), std::string::npos);
    ASSERT_EQ(Bob.Get({BPas()}, 0, options), SCC_OK);
    EXPECT_EQ(ReadFile(BPas()), "alice v2\n");
    EXPECT_EQ(ReadFile(BPas() + ".qbrbak"), "bob's edits\n");
    // A pointer the provider did not make is not taken for options.
    int stray = 1;
    Edit(BPas(), "again\n");
    EXPECT_EQ(Bob.Get({BPas()}, 0, &stray), SCC_E_OPNOTPERFORMED);
    EXPECT_EQ(ReadFile(BPas()), "again\n");
}

TEST_F(LocalSccTwoUsers, PopulationAddsFilesOthersAddedAndDropsUnqualified) {
    WriteFile(FolderA() + "/Unit2.pas", "two\n");
    ASSERT_EQ(Alice.Add({FolderA() + "/Unit2.pas"}), SCC_OK);
    ASSERT_EQ(Bob.Checkout({FolderB() + "/Unit1.dfm"}), SCC_OK);
    struct TSeen {
        std::vector<std::pair<bool, std::string>> Calls;
    } seen;
    auto cb = [](void* data, BOOL add, SccLong, const char* name) -> BOOL {
        static_cast<TSeen*>(data)->Calls.emplace_back(add != 0, name);
        return TRUE;
    };
    std::vector<std::string> names = {BPas(), FolderB() + "/Unit1.dfm"};
    auto p = Ptrs(names);
    std::vector<SccLong> st(2, 0);
    ASSERT_EQ(SccPopulateList(Bob.Ctx(), SCC_COMMAND_GET, 2, p.data(), cb, &seen, st.data(), 0), SCC_OK);
    ASSERT_EQ(seen.Calls.size(), 1u);
    EXPECT_EQ(seen.Calls[0], std::make_pair(true, FolderB() + "/Unit2.pas"));
    EXPECT_TRUE(st[1] & SCC_STATUS_CHECKEDOUT);
    seen.Calls.clear();
    ASSERT_EQ(SccPopulateList(Bob.Ctx(), SCC_COMMAND_CHECKIN, 2, p.data(), cb, &seen, st.data(), 0), SCC_OK);
    ASSERT_EQ(seen.Calls.size(), 1u);
    EXPECT_EQ(seen.Calls[0], std::make_pair(false, BPas()));
    // A folder: every file the repository holds there.
    seen.Calls.clear();
    std::string d = FolderB();
    const char* dir = d.c_str();
    ASSERT_EQ(SccPopulateList(Bob.Ctx(), SCC_COMMAND_GET, 1, &dir, cb, &seen, nullptr, SCC_PL_DIR), SCC_OK);
    EXPECT_EQ(seen.Calls.size(), 3u);
}

// Alice removes Unit1.dfm and adds it again with new content. Bob's folder still holds the old
// copy, which removal made it forget.
struct TReAddCase {
    const char* Name;
    bool BobEdits;    // Bob changed his copy by hand before
    bool QueryFirst;  // a status query looks at the copy before the operation
    bool CheckOut;    // the operation: check out instead of get
};

class LocalSccReAdded : public LocalSccTwoUsers, public ::testing::WithParamInterface<TReAddCase> {};

TEST_P(LocalSccReAdded, AnOldCopyIsReplacedAndAChangedOneKept) {
    const TReAddCase& c = GetParam();
    const std::string aDfm = FolderA() + "/Unit1.dfm", bDfm = FolderB() + "/Unit1.dfm";
    ASSERT_EQ(Alice.Remove({aDfm}), SCC_OK);
    const std::string again = "object Form1: TForm1\n  Caption = 'again'\nend\n";
    Edit(aDfm, again);
    ASSERT_EQ(Alice.Add({aDfm}), SCC_OK);
    if (c.BobEdits) Edit(bDfm, "bob's form\n");
    if (c.QueryFirst) {
        EXPECT_EQ(Bob.Status(bDfm), SCC_STATUS_CONTROLLED | SCC_STATUS_OUTOFDATE |
                                        (c.BobEdits ? SCC_STATUS_MODIFIED : 0));
    }
    Messages().clear();
    SCCRTN r = c.CheckOut ? Bob.Checkout({bDfm}) : Bob.Get({bDfm});
    if (c.BobEdits) {
        EXPECT_EQ(r, SCC_E_OPNOTPERFORMED);
        EXPECT_NE(MessageText(SCC_MSG_ERROR).find("has local changes"), std::string::npos);
        EXPECT_EQ(ReadFile(bDfm), "bob's form\n");
        return;
    }
    EXPECT_EQ(r, SCC_OK) << MessageText(SCC_MSG_ERROR);
    EXPECT_EQ(ReadFile(bDfm), again);
    EXPECT_FALSE(std::filesystem::exists(bDfm + ".qbrbak"));
    EXPECT_EQ(Bob.Status(bDfm) & (SCC_STATUS_OUTOFDATE | SCC_STATUS_MODIFIED | SCC_STATUS_CHECKEDOUT),
              c.CheckOut ? SCC_STATUS_CHECKEDOUT : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LocalSccReAdded,
                         ::testing::Values(TReAddCase{"Get", false, false, false},
                                           TReAddCase{"StatusThenGet", false, true, false},
                                           TReAddCase{"CheckOut", false, false, true},
                                           TReAddCase{"EditedGet", true, false, false},
                                           TReAddCase{"EditedStatusThenCheckOut", true, true, true}),
                         [](const auto& p) { return std::string(p.param.Name); });

// Several processes ask for the same file at the same moment: exactly one is granted it.
TEST_F(LocalSccTwoUsers, ConcurrentProcessesGetExactlyOneCheckOut) {
    constexpr int kProcs = 6;
    int pipeFd[2];
    ASSERT_EQ(pipe(pipeFd), 0);
    std::vector<pid_t> kids;
    for (int i = 0; i < kProcs; ++i) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipeFd[1]);
            TSession s;
            std::string folder = Work() + "/u" + std::to_string(i);
            if (s.Open("user" + std::to_string(i), folder, Repo()) != SCC_OK) _exit(90);
            char go;
            if (read(pipeFd[0], &go, 1) != 1) _exit(91);
            SCCRTN r = s.Checkout({folder + "/Unit1.pas"});
            _exit(r == SCC_OK ? 0 : r == SCC_E_FILEOUTEXCLUSIVE ? 1 : 92);
        }
        kids.push_back(pid);
    }
    close(pipeFd[0]);
    // Release them all at once.
    std::string go(kProcs, 'g');
    ASSERT_EQ(write(pipeFd[1], go.data(), go.size()), ssize_t(go.size()));
    close(pipeFd[1]);
    int granted = 0, refused = 0;
    for (pid_t pid : kids) {
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 0) ++granted;
        else if (WEXITSTATUS(status) == 1) ++refused;
        else ADD_FAILURE() << "child exit " << WEXITSTATUS(status);
    }
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(refused, kProcs - 1);
    EXPECT_TRUE(Alice.Status(APas()) & SCC_STATUS_OUTOTHER);
    EXPECT_FALSE(Alice.Status(APas()) & SCC_STATUS_OUTMULTIPLE);
}

}  // namespace
