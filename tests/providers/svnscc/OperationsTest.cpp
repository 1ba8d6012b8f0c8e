// One user's round trip through every operation on a real server.
#include <filesystem>

#include "SvnSccFixture.h"

namespace fs = std::filesystem;

namespace svntest {
namespace {

constexpr SccLong Controlled = SCC_STATUS_CONTROLLED;
constexpr SccLong Mine = SCC_STATUS_CONTROLLED | SCC_STATUS_CHECKEDOUT | SCC_STATUS_OUTBYUSER | SCC_STATUS_OUTEXCLUSIVE;

TEST_F(SvnSccTest, AddedFilesAreReadOnlyAndCheckOutCheckInCycle) {
    SetUpTwoUsers();
    EXPECT_FALSE(IsWritable(A("Unit1.pas")));
    // Files that are there but not controlled: loose, ignored by Subversion, in a loose folder.
    qbrtest::WriteFile(A("Other.pas"), "x");
    qbrtest::WriteFile(A("Unit1.pas~"), "x");
    qbrtest::WriteFile(A("New/Deep/Sub.pas"), "x");
    EXPECT_EQ(Alice.Statuses({A("Unit1.pas"), A("Unit1.dfm"), A("Other.pas"), A("Unit1.pas~"), A("New/Deep/Sub.pas"),
                              A("Gone.pas")}),
              (std::vector<SccLong>{Controlled, Controlled, 0, 0, 0, 0}));

    ASSERT_EQ(Alice.Checkout({A("Unit1.pas"), A("Unit1.dfm")}, "editing"), SCC_OK) << MessageText();
    EXPECT_TRUE(IsWritable(A("Unit1.pas")));
    EXPECT_EQ(Alice.Status(A("Unit1.pas")), Mine);
    EXPECT_EQ(Alice.Checkout({A("Unit1.pas")}), SCC_E_ALREADYCHECKEDOUT);

    Edit(A("Unit1.pas"), "unit Unit1; // two\n");
    EXPECT_EQ(Alice.Status(A("Unit1.pas")), Mine | SCC_STATUS_MODIFIED);
    ASSERT_EQ(Alice.Checkin({A("Unit1.pas"), A("Unit1.dfm")}, "second"), SCC_OK) << MessageText();
    // Both are released, the unchanged one too, and read-only again.
    EXPECT_EQ(Alice.Statuses({A("Unit1.pas"), A("Unit1.dfm")}), (std::vector<SccLong>{Controlled, Controlled}));
    EXPECT_FALSE(IsWritable(A("Unit1.pas")));
    EXPECT_FALSE(IsWritable(A("Unit1.dfm")));

    ASSERT_EQ(Bob.Get({B("Unit1.pas")}), SCC_OK) << MessageText();
    EXPECT_EQ(qbrtest::ReadFile(B("Unit1.pas")), "unit Unit1; // two\n");
    EXPECT_FALSE(IsWritable(B("Unit1.pas")));
}

TEST_F(SvnSccTest, KeepCheckedOutAndUndoCheckOut) {
    SetUpTwoUsers();
    ASSERT_EQ(Alice.Checkout({A("Unit1.pas")}), SCC_OK) << MessageText();
    Edit(A("Unit1.pas"), "kept\n");
    ASSERT_EQ(Alice.Checkin({A("Unit1.pas")}, "kept", SCC_KEEP_CHECKEDOUT), SCC_OK) << MessageText();
    EXPECT_EQ(Alice.Status(A("Unit1.pas")), Mine);
    EXPECT_TRUE(IsWritable(A("Unit1.pas")));

    Edit(A("Unit1.pas"), "thrown away\n");
    ASSERT_EQ(Alice.Uncheckout({A("Unit1.pas")}), SCC_OK) << MessageText();
    EXPECT_EQ(qbrtest::ReadFile(A("Unit1.pas")), "kept\n");
    EXPECT_FALSE(IsWritable(A("Unit1.pas")));
    EXPECT_EQ(Alice.Status(A("Unit1.pas")), Controlled);
    EXPECT_EQ(Bob.Status(B("Unit1.pas")), Controlled | SCC_STATUS_OUTOFDATE);
}

TEST_F(SvnSccTest, RefusalsNameTheFile) {
    SetUpTwoUsers();
    qbrtest::WriteFile(A("Loose.pas"), "x");
    struct {
        const char* What;
        std::function<SCCRTN()> Call;
        SCCRTN Expected;
        std::string Text;
    } const cases[] = {
        {"check in without check-out", [&] { return Alice.Checkin({A("Unit1.pas")}); }, SCC_E_NOTCHECKEDOUT,
         A("Unit1.pas") + " is not checked out to you in this folder."},
        {"undo without check-out", [&] { return Alice.Uncheckout({A("Unit1.pas")}); }, SCC_E_NOTCHECKEDOUT,
         A("Unit1.pas") + " is not checked out to you in this folder."},
        {"check out a file not controlled", [&] { return Alice.Checkout({A("Loose.pas")}); }, SCC_E_FILENOTCONTROLLED,
         A("Loose.pas") + " is not under source control."},
        {"add twice", [&] { return Alice.Add({A("Unit1.pas")}); }, SCC_E_FILEALREADYEXISTS,
         A("Unit1.pas") + " is already under source control."},
        {"add a missing file", [&] { return Alice.Add({A("Nope.pas")}); }, SCC_E_FILENOTEXIST,
         "The local file " + A("Nope.pas") + " was not found."},
        {"a name outside the folder", [&] { return Alice.Checkout({Work() + "/elsewhere.pas"}); },
         SCC_E_INVALIDFILEPATH, Work() + "/elsewhere.pas is not inside the project folder " + FolderA() +
                                    "; it was not checked out."},
    };
    for (const auto& c : cases) {
        Messages().clear();
        EXPECT_EQ(c.Call(), c.Expected) << c.What;
        EXPECT_EQ(MessageText(), c.Text + "\n") << c.What;
    }
}

TEST_F(SvnSccTest, GetNeverReplacesLocalChanges) {
    SetUpTwoUsers();
    ASSERT_EQ(Bob.Checkout({B("Unit1.pas")}), SCC_OK);
    Edit(B("Unit1.pas"), "bob's\n");
    ASSERT_EQ(Bob.Checkin({B("Unit1.pas")}), SCC_OK) << MessageText();
    // Alice edited her read-only copy by hand.
    Edit(A("Unit1.pas"), "alice's own\n");
    Messages().clear();
    EXPECT_EQ(Alice.Get({A("Unit1.pas"), A("Unit1.dfm")}), SCC_E_OPNOTPERFORMED);
    EXPECT_NE(MessageText().find(A("Unit1.pas") + " has changes of its own"), std::string::npos) << MessageText();
    EXPECT_EQ(qbrtest::ReadFile(A("Unit1.pas")), "alice's own\n");
    // Checking it out does not merge into her text either.
    EXPECT_EQ(Alice.Checkout({A("Unit1.pas")}), SCC_E_OPNOTPERFORMED) << MessageText();
    EXPECT_EQ(qbrtest::ReadFile(A("Unit1.pas")), "alice's own\n");
    EXPECT_EQ(Alice.Status(A("Unit1.pas")) & (SCC_STATUS_MODIFIED | SCC_STATUS_OUTOFDATE | SCC_STATUS_CHECKEDOUT),
              SCC_STATUS_MODIFIED | SCC_STATUS_OUTOFDATE);
}

TEST_F(SvnSccTest, RemoveLeavesTheFileAndRenameKeepsHistory) {
    SetUpTwoUsers();
    ASSERT_EQ(Alice.Remove({A("Unit1.dfm")}, "gone"), SCC_OK) << MessageText();
    EXPECT_TRUE(fs::exists(A("Unit1.dfm")));
    EXPECT_EQ(Alice.Status(A("Unit1.dfm")), SCC_STATUS_NOTCONTROLLED);

    // The IDE renames the file on disk, then tells the provider.
    fs::rename(A("Unit1.pas"), A("Main.pas"));
    ASSERT_EQ(SccRename(Alice.Ctx(), nullptr, A("Unit1.pas").c_str(), A("Main.pas").c_str()), SCC_OK) << MessageText();
    EXPECT_EQ(Alice.Statuses({A("Unit1.pas"), A("Main.pas")}),
              (std::vector<SccLong>{SCC_STATUS_NOTCONTROLLED, Controlled}));
    Messages().clear();
    const std::string main = A("Main.pas");
    const char* names[] = {main.c_str()};
    ASSERT_EQ(SccHistory(Alice.Ctx(), nullptr, 1, names, 0, nullptr), SCC_OK) << MessageText();
    const std::string history = MessageText(SCC_MSG_INFO);
    EXPECT_NE(history.find("alice"), std::string::npos) << history;
    EXPECT_NE(history.find("first"), std::string::npos) << history;
}

TEST_F(SvnSccTest, DiffAgainstTheCheckedInText) {
    SetUpTwoUsers();
    EXPECT_EQ(Alice.Diff(A("Unit1.pas"), SCC_DIFF_QD_CONTENTS), SCC_OK);
    ASSERT_EQ(Alice.Checkout({A("Unit1.pas")}), SCC_OK);
    Edit(A("Unit1.pas"), "UNIT Unit1;\ninterface\nimplementation\nend.\n");
    EXPECT_EQ(Alice.Diff(A("Unit1.pas"), SCC_DIFF_QD_CONTENTS), SCC_I_FILEDIFFERS);
    EXPECT_EQ(Alice.Diff(A("Unit1.pas"), SCC_DIFF_QD_CONTENTS | SCC_DIFF_IGNORECASE), SCC_OK);
    Messages().clear();
    EXPECT_EQ(Alice.Diff(A("Unit1.pas")), SCC_I_FILEDIFFERS);
    const std::string diff = MessageText(SCC_MSG_INFO);
    EXPECT_NE(diff.find("-unit Unit1;"), std::string::npos) << diff;
    EXPECT_NE(diff.find("+UNIT Unit1;"), std::string::npos) << diff;
    fs::remove(A("Unit1.pas"));
    EXPECT_EQ(Alice.Diff(A("Unit1.pas")), SCC_E_FILENOTEXIST);
}

}  // namespace
}  // namespace svntest

namespace svntest {
namespace {

// The IDE's current folder may be one that was removed meanwhile.
TEST_F(SvnSccTest, ChecksInWhileTheCurrentFolderIsGone) {
    SetUpTwoUsers();
    const fs::path before = fs::current_path();
    fs::create_directories(Work() + "/gone");
    fs::current_path(Work() + "/gone");
    fs::remove(Work() + "/gone");
    ASSERT_EQ(Alice.Checkout({A("Unit1.pas")}), SCC_OK) << MessageText();
    Edit(A("Unit1.pas"), "changed\n");
    EXPECT_EQ(Alice.Checkin({A("Unit1.pas")}), SCC_OK) << MessageText();
    fs::current_path(before);
    EXPECT_EQ(Bob.Get({B("Unit1.pas")}), SCC_OK) << MessageText();
    EXPECT_EQ(qbrtest::ReadFile(B("Unit1.pas")), "changed\n");
}

}  // namespace
}  // namespace svntest
