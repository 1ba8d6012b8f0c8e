// Two users in two working folders on one server: check-outs are locks that the other user sees.
#include <filesystem>

#include "SvnSccFixture.h"

namespace svntest {
namespace {

constexpr SccLong Controlled = SCC_STATUS_CONTROLLED;
constexpr SccLong Other = SCC_STATUS_CONTROLLED | SCC_STATUS_OUTOTHER | SCC_STATUS_OUTEXCLUSIVE;

TEST_F(SvnSccTest, AnotherUsersCheckOutIsSeenAndRefusedWithNameAndComment) {
    SetUpTwoUsers();
    ASSERT_EQ(Alice.Checkout({A("Unit1.pas")}, "fixing the form"), SCC_OK) << MessageText();
    EXPECT_EQ(Bob.Status(B("Unit1.pas")), Other);
    Messages().clear();
    EXPECT_EQ(Bob.Checkout({B("Unit1.pas"), B("Unit1.dfm")}), SCC_E_FILEOUTEXCLUSIVE);
    EXPECT_EQ(MessageText(), B("Unit1.pas") + " is checked out by alice: fixing the form\n");
    // The other file of the list was checked out all the same.
    EXPECT_TRUE(IsWritable(B("Unit1.dfm")));
    EXPECT_FALSE(IsWritable(B("Unit1.pas")));

    Edit(A("Unit1.pas"), "alice's change\n");
    ASSERT_EQ(Alice.Checkin({A("Unit1.pas")}, "done"), SCC_OK) << MessageText();
    EXPECT_EQ(Bob.Status(B("Unit1.pas")), Controlled | SCC_STATUS_OUTOFDATE);
    // Checking out brings the out-of-date file up to date first.
    ASSERT_EQ(Bob.Checkout({B("Unit1.pas")}), SCC_OK) << MessageText();
    EXPECT_EQ(qbrtest::ReadFile(B("Unit1.pas")), "alice's change\n");
    EXPECT_TRUE(IsWritable(B("Unit1.pas")));
    EXPECT_EQ(Alice.Status(A("Unit1.pas")), Other);
}

TEST_F(SvnSccTest, AFileAnotherUserHoldsIsNotRemovedOrRenamed) {
    SetUpTwoUsers();
    ASSERT_EQ(Alice.Checkout({A("Unit1.pas")}, "mine"), SCC_OK) << MessageText();
    Messages().clear();
    EXPECT_EQ(Bob.Remove({B("Unit1.pas")}), SCC_E_FILEOUTEXCLUSIVE);
    EXPECT_EQ(MessageText(), B("Unit1.pas") + " is checked out by alice; nothing was removed.\n");
    EXPECT_EQ(Bob.Status(B("Unit1.pas")), Other);
    EXPECT_TRUE(std::filesystem::exists(B("Unit1.pas")));

    std::filesystem::rename(B("Unit1.pas"), B("Main.pas"));
    Messages().clear();
    EXPECT_EQ(SccRename(Bob.Ctx(), nullptr, B("Unit1.pas").c_str(), B("Main.pas").c_str()), SCC_E_FILEOUTEXCLUSIVE);
    EXPECT_EQ(MessageText(), B("Unit1.pas") + " is checked out by alice; it was not renamed.\n");
    EXPECT_FALSE(std::filesystem::exists(B("Unit1.pas")));
    EXPECT_EQ(qbrtest::ReadFile(B("Main.pas")), "unit Unit1;\ninterface\nimplementation\nend.\n");
    EXPECT_EQ(Bob.Statuses({B("Main.pas"), B("Unit1.pas")}),
              (std::vector<SccLong>{SCC_STATUS_NOTCONTROLLED, Other | SCC_STATUS_OUTOFDATE}));
}

TEST_F(SvnSccTest, AStolenOrBrokenLockIsReportedAsSuch) {
    SetUpTwoUsers();
    ASSERT_EQ(Alice.Checkout({A("Unit1.pas"), A("Unit1.dfm")}), SCC_OK) << MessageText();
    // Bob takes one lock by force with the svn program; an administrator breaks the other.
    ASSERT_EQ(Shell("svn lock --force --non-interactive --no-auth-cache --username bob --password bob-pw '" +
                    B("Unit1.pas") + "'"),
              0);
    ASSERT_EQ(Shell("svnadmin rmlocks '" + Server->RepositoryFolder() + "' /Project1/Unit1.dfm"), 0);

    Messages().clear();
    EXPECT_EQ(Alice.Statuses({A("Unit1.pas"), A("Unit1.dfm")}), (std::vector<SccLong>{Other, Controlled}));
    const std::string warnings = MessageText(SCC_MSG_WARNING);
    EXPECT_NE(warnings.find(A("Unit1.pas") + ": your check-out was stolen by bob."), std::string::npos) << warnings;
    EXPECT_NE(warnings.find(A("Unit1.dfm") + ": your check-out was broken by another user."), std::string::npos)
        << warnings;

    Edit(A("Unit1.pas"), "alice's work\n");
    Messages().clear();
    EXPECT_EQ(Alice.Checkin({A("Unit1.pas")}), SCC_E_NOTCHECKEDOUT);
    const std::string error = MessageText();
    EXPECT_NE(error.find("broken or stolen"), std::string::npos) << error;
    EXPECT_NE(error.find(A("Unit1.pas") + ": stolen by bob"), std::string::npos) << error;
    EXPECT_EQ(qbrtest::ReadFile(A("Unit1.pas")), "alice's work\n");

    // Undoing the broken one drops its stale token and leaves the file read-only.
    EXPECT_EQ(Alice.Uncheckout({A("Unit1.dfm")}), SCC_OK) << MessageText();
    EXPECT_FALSE(IsWritable(A("Unit1.dfm")));
    EXPECT_EQ(Alice.Status(A("Unit1.dfm")), Controlled);
}

TEST_F(SvnSccTest, EventsComeFromTheLastStatusWithoutTheServer) {
    SetUpTwoUsers();
    EXPECT_EQ(Alice.Status(A("Unit1.pas")), Controlled);
    ASSERT_EQ(Bob.Checkout({B("Unit1.pas")}), SCC_OK);
    char name[SCC_MAX_PATH + 1];
    SccLong status = 0, remaining = 0;
    // Nothing learned yet: the queue is empty, and nobody asked the server.
    ASSERT_EQ(SccGetEvents(Alice.Ctx(), name, &status, &remaining), SCC_OK);
    EXPECT_STREQ(name, "");

    EXPECT_EQ(Alice.Status(A("Unit1.dfm")), Controlled);  // one status call learns the whole folder
    Server->Stop();
    ASSERT_EQ(SccGetEvents(Alice.Ctx(), name, &status, &remaining), SCC_OK);
    EXPECT_EQ(std::string(name), A("Unit1.pas"));
    EXPECT_EQ(status, Other);
    EXPECT_EQ(remaining, 0);
    ASSERT_EQ(SccGetEvents(Alice.Ctx(), name, &status, &remaining), SCC_OK);
    EXPECT_STREQ(name, "");
}

}  // namespace
}  // namespace svntest
