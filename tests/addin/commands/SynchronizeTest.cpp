// Synchronising the demo with the repository: which files are proposed for which action, in one
// status call, the three groups run in turn even when one fails, and the get after opening.
#include "CommandsTestSupport.h"
#include "commands/QBRSynchronize.h"
#include "rtl/SysUtils.h"
#include "scc/SCC.h"

namespace commandstest {
namespace {

class SynchronizeTest : public CommandsTest {
protected:
    void SetUp() override {
        StartOnControlledDemo();
        AnswerDialogs(AcceptAll("in step"));
    }
    IQBRFilesCommands& Commands() const { return *GlobalFilesCommands; }
    std::vector<std::string> BuildSync() {
        TComPtr<IQBRListBuilder> builder = TQBRFileListBuilderFactory::CreateSynchronizeBuilder();
        builder->SetProject(Project.Get());
        TQBRItemList list;
        builder->BuildList(list);
        return ItemListNames(list);
    }
    void ChangeInRepository(const std::string& name) {
        TestSccFile file = *Alpha->FindFile(modeltest::DemoProject, Demo(name));
        file.Content = "newer";
        Alpha->PutFile(modeltest::DemoProject, Demo(name), file);
    }
    void Refresh() { GlobalItemsManager.As<IQBRItemsManagerImpl>()->RefreshAll(); }
};

TEST_F(SynchronizeTest, AddsThenGetsThenCheckInsAllAskedInOneCall) {
    qbrtest::WriteFile(Work() + "/extra/Notes.txt", "n");
    Project->Extension()->AddFolder(Work() + "/extra");            // not controlled: never added
    Alpha->ForgetFile(modeltest::DemoProject, Demo("Unit2.pas"));  // new
    Alpha->ForgetFile(modeltest::DemoProject, Demo("Unit2.dfm"));
    ItemOf("Unit1.pas")->CheckOut("", nullptr);  // out, unchanged
    ItemOf("DataMod.pas")->CheckOut("", nullptr);
    qbrtest::WriteFile(Demo("DataMod.pas"), "changed");  // out and changed
    DeleteFile(Demo("DataMod.dfm"));                     // missing
    Refresh();
    Alpha->ClearCalls();
    EXPECT_EQ(BuildSync(), DemoNames({"Unit2.pas", "Unit2.dfm", "DataMod.pas", "DataMod.dfm", "Unit1.pas"}));
    EXPECT_EQ(Alpha->CallsOf("SccQueryInfo").size(), 1u);
}

TEST_F(SynchronizeTest, ACheckedOutFileDeletedLocallyIsGotBackNotCheckedIn) {
    ItemOf("Unit1.pas")->CheckOut("", nullptr);
    DeleteFile(Demo("Unit1.pas"));
    Refresh();
    EXPECT_EQ(SyncCommandFor(ItemOf("Unit1.pas").Get()), SCC_COMMAND_GET);
    Commands().SetCheckMode(2);
    Commands().SynchronizeFiles();
    ASSERT_EQ(Dialogs.size(), 1u);
    EXPECT_EQ(Dialogs[0].Caption, "Synchronize files");
    EXPECT_EQ(Dialogs[0].Listed, DemoNames({"Unit1.pas"}));
    EXPECT_TRUE(Dialogs[0].CheckedAll);
    EXPECT_TRUE(Alpha->CallsOf("SccCheckin").empty());
    ASSERT_EQ(Alpha->CallsOf("SccGet").size(), 1u);
    EXPECT_TRUE(FileExists(Demo("Unit1.pas")));
}

TEST_F(SynchronizeTest, AFailingCheckInStillLetsTheGetAndTheAddRun) {
    Alpha->ForgetFile(modeltest::DemoProject, Demo("DataMod.dfm"));
    ItemOf("Unit1.pas")->CheckOut("", nullptr);
    qbrtest::WriteFile(Demo("Unit1.pas"), "changed");
    ChangeInRepository("Unit2.pas");
    Refresh();
    TestSccStep refuse;
    refuse.Result = SCC_E_NOTAUTHORIZED;
    Alpha->Queue("SccCheckin", refuse);
    Commands().SynchronizeFiles();
    ASSERT_EQ(Dialogs.size(), 1u);
    ASSERT_EQ(Alpha->CallsOf("SccGet").size(), 1u);
    EXPECT_EQ(Alpha->CallsOf("SccGet")[0].Files, DemoNames({"Unit2.pas"}));
    EXPECT_EQ(Alpha->CallsOf("SccCheckin").size(), 1u);
    ASSERT_EQ(Alpha->CallsOf("SccAdd").size(), 1u);
    EXPECT_EQ(Alpha->CallsOf("SccAdd")[0].Files, DemoNames({"DataMod.dfm"}));
    // The get ran before the check-in, the add after it.
    EXPECT_LT(Alpha->CallsOf("SccGet")[0].Seq, Alpha->CallsOf("SccCheckin")[0].Seq);
    EXPECT_LT(Alpha->CallsOf("SccCheckin")[0].Seq, Alpha->CallsOf("SccAdd")[0].Seq);
    EXPECT_EQ(qbrtest::ExceptionReports().size(), 1u);
}

TEST_F(SynchronizeTest, ACommentIsRequiredByTheOptionAndKeepCheckedOutReachesCheckInAndAdd) {
    TComPtr<TQBRSyncExecute> execute = MakeInterfaced<TQBRSyncExecute>();
    execute->SetProject(Project.Get());
    EXPECT_FALSE(execute->CommentRequired());
    GlobalConfig->Options()->SetForceCheckInComments(true);
    EXPECT_TRUE(execute->CommentRequired());

    Alpha->ForgetFile(modeltest::DemoProject, Demo("DataMod.dfm"));
    ItemOf("Unit1.pas")->CheckOut("", nullptr);
    qbrtest::WriteFile(Demo("Unit1.pas"), "changed");
    Refresh();
    TComPtr<IQBRListBuilder> builder = TQBRFileListBuilderFactory::CreateSynchronizeBuilder();
    builder->SetProject(Project.Get());
    TQBRItemList list;
    builder->BuildList(list);
    execute->SetKeepCheckedOut(true);
    execute->Execute(list, "kept");
    ASSERT_EQ(Alpha->CallsOf("SccCheckin").size(), 1u);
    ASSERT_EQ(Alpha->CallsOf("SccAdd").size(), 1u);
    EXPECT_EQ(ItemOf("Unit1.pas")->StatusClass(), scCheckedOut);
    EXPECT_EQ(ItemOf("DataMod.dfm")->StatusClass(), scCheckedOut);
}

TEST_F(SynchronizeTest, AProjectInStepGivesNoList) {
    EXPECT_TRUE(BuildSync().empty());
}

TEST_F(SynchronizeTest, GetOnOpenOffersOnlyWhatChangedAllTicked) {
    Commands().SetProject(Project.Get());
    Commands().GetFilesOnOpen();
    EXPECT_TRUE(Dialogs.empty());
    ChangeInRepository("Unit2.pas");
    ItemOf("Unit1.pas")->CheckOut("", nullptr);
    qbrtest::WriteFile(Demo("Unit1.pas"), "mine");  // the user's own: never got over
    Refresh();
    Commands().SetProject(Project.Get());
    Commands().GetFilesOnOpen();
    ASSERT_EQ(Dialogs.size(), 1u);
    EXPECT_EQ(Dialogs[0].Caption, "Get Latest Version");
    EXPECT_EQ(Dialogs[0].Listed, DemoNames({"Unit2.pas"}));
    EXPECT_TRUE(Dialogs[0].CheckedAll);
}

}  // namespace
}  // namespace commandstest
