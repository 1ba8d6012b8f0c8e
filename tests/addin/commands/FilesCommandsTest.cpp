// The files commands service: which list, dialog and executor each request makes, that the
// one-shot parameters and the IDE's current editor and selection come back after every request,
// and that a file is handled in its own project.
#include "CommandsTestSupport.h"
#include "ide/IDEHelpers.h"
#include "lifecycle/KDLSysUtils.h"
#include "rtl/SysUtils.h"
#include "scc/SCC.h"

namespace commandstest {
namespace {

class FilesCommandsTest : public CommandsTest {
protected:
    void SetUp() override {
        StartOnControlledDemo();
        AnswerDialogs(AcceptAll("because"));
    }
    IQBRFilesCommands& Commands() const { return *GlobalFilesCommands; }
    TQBRFilesCommandsImpl& Impl() const { return *dynamic_cast<TQBRFilesCommandsImpl*>(GlobalFilesCommands.Get()); }
    void ExpectParametersCleared() const {
        EXPECT_EQ(Impl().Project(), nullptr);
        EXPECT_EQ(Impl().Item(), nullptr);
        EXPECT_EQ(Impl().CheckMode(), 0);
    }
};

TEST_F(FilesCommandsTest, TheServiceLivesAsLongAsTheAddIn) {
    EXPECT_TRUE(GlobalFilesCommands);
    StopAddIn();
    EXPECT_FALSE(GlobalFilesCommands);
}

TEST_F(FilesCommandsTest, CheckInOfTheCurrentFileListsItWithItsFormAndRunsOneCall) {
    ItemOf("Unit1.pas")->CheckOut("", nullptr);
    ItemOf("Unit1.dfm")->CheckOut("", nullptr);
    Driver.OpenFile(Demo("Unit1.pas"));
    Alpha->ClearCalls();
    Commands().ExecuteCommand(SCC_COMMAND_CHECKIN, true, true);
    ASSERT_EQ(Dialogs.size(), 1u);
    EXPECT_EQ(Dialogs[0].Caption, "Check In");
    EXPECT_EQ(Dialogs[0].Listed, DemoNames({"Unit1.pas", "Unit1.dfm"}));
    EXPECT_EQ(Dialogs[0].Selected, Demo("Unit1.pas"));
    EXPECT_FALSE(Dialogs[0].CheckedAll);
    ASSERT_EQ(Alpha->CallsOf("SccCheckin").size(), 1u);
    EXPECT_EQ(Alpha->CallsOf("SccCheckin")[0].Files, DemoNames({"Unit1.pas", "Unit1.dfm"}));
    EXPECT_EQ(Alpha->CallsOf("SccCheckin")[0].Comment, "because");
    EXPECT_EQ(ItemOf("Unit1.pas")->StatusClass(), scCheckedIn);
    ExpectParametersCleared();
}

TEST_F(FilesCommandsTest, WithoutTheDialogTheFileAndItsAssociatesGoAtOnceWithoutComment) {
    Commands().SetItem(ItemOf("Unit2.pas").Get());
    Commands().ExecuteCommand(SCC_COMMAND_CHECKOUT, true, false);
    EXPECT_TRUE(Dialogs.empty());
    ASSERT_EQ(Alpha->CallsOf("SccCheckout").size(), 1u);
    EXPECT_EQ(Alpha->CallsOf("SccCheckout")[0].Files, DemoNames({"Unit2.pas", "Unit2.dfm"}));
    EXPECT_EQ(Alpha->CallsOf("SccCheckout")[0].Comment, "");
    ExpectParametersCleared();
}

TEST_F(FilesCommandsTest, ListCommandsTickAsTheCallerAsked) {
    const struct {
        const char* name;
        int checkMode;
        std::function<void(IQBRFilesCommands&)> run;
        std::string caption;
        bool checkedAll;
    } cases[] = {
        {"Get Latest Version", 0, [](IQBRFilesCommands& c) { c.ExecuteCommand(SCC_COMMAND_GET, false, true); },
         "Get Latest Version", false},
        {"Add Files", 2, [](IQBRFilesCommands& c) { c.ExecuteCommand(SCC_COMMAND_ADD, false, true); },
         "Add Files to Source Control", true},
        {"Get Updated Files", 2, [](IQBRFilesCommands& c) { c.GetUpdatedFiles(); }, "Get Latest Version", true},
        {"Check In Modified Files", 2, [](IQBRFilesCommands& c) { c.CheckInModifiedFiles(); }, "Check In", true},
    };
    AnswerDialogs([](TQBRItemList&, std::string&, IQBRExecuteOptions*) { return false; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs.clear();
        Commands().SetCheckMode(c.checkMode);
        c.run(Commands());
        ASSERT_EQ(Dialogs.size(), 1u);
        EXPECT_EQ(Dialogs[0].Caption, c.caption);
        EXPECT_EQ(Dialogs[0].CheckedAll, c.checkedAll);
        EXPECT_EQ(Dialogs[0].Selected, "");
        ExpectParametersCleared();
    }
    // Cancel runs nothing.
    for (const char* entry : {"SccGet", "SccAdd", "SccCheckin"}) EXPECT_TRUE(Alpha->CallsOf(entry).empty()) << entry;
}

TEST_F(FilesCommandsTest, AFailedBuildStillClearsTheParametersAndRestoresTheEditor) {
    Driver.OpenFile(Demo("Unit2.pas"));
    Driver.OpenFile(Demo("Unit1.pas"));
    Driver.ShowForm(Demo("Unit1.pas"));
    Driver.SelectComponent(Demo("Unit1.pas"), "Button1");
    Commands().SetItem(ItemOf("Unit2.pas").Get());
    Alpha->NextResult("SccQueryInfo", SCC_E_ACCESSFAILURE);
    GlobalItemsManager.As<IQBRItemsManagerImpl>()->RefreshAll();
    EXPECT_THROW(Commands().ExecuteCommand(SCC_COMMAND_CHECKOUT, true, true), ESccError);
    ExpectParametersCleared();
    EXPECT_TRUE(Dialogs.empty());

    // A command that reloads the form brings the designer back with its selection.
    Commands().ExecuteCommand(SCC_COMMAND_CHECKOUT, true, false);
    EXPECT_EQ(TIDEHelper::GetCurrentFileName(), Demo("Unit1.dfm"));
    TComPtr<IOTAFormEditor> form;
    ASSERT_TRUE(TIDEHelper::GetCurrentEditor().Supports(form));
    ASSERT_EQ(form->GetSelCount(), 1);
    EXPECT_EQ(form->GetSelComponent(0)->GetName(), "Button1");
}

TEST_F(FilesCommandsTest, CheckInOnCloseOffersTheUsersCheckOutsAllTickedAndNothingWhenThereAreNone) {
    Commands().SetProject(Project.Get());
    Commands().CheckInFilesOnClose();
    EXPECT_TRUE(Dialogs.empty());
    ItemOf("DataMod.pas")->CheckOut("", nullptr);
    Commands().SetProject(Project.Get());
    Commands().CheckInFilesOnClose();
    ASSERT_EQ(Dialogs.size(), 1u);
    EXPECT_EQ(Dialogs[0].Listed, DemoNames({"DataMod.pas"}));
    EXPECT_TRUE(Dialogs[0].CheckedAll);
    EXPECT_EQ(Alpha->CallsOf("SccCheckin").size(), 1u);
}

class SilentProviderTest : public FilesCommandsTest {
protected:
    void SetUp() override {
        StartOnControlledDemo(true, 0, SCC_CAP_TEXTOUT);
        AnswerDialogs(AcceptAll());
    }
};

TEST_F(SilentProviderTest, AProviderWithoutTextOutputNeverGetsAProgressWindow) {
    int made = 0;
    ProgressWindowFactory = [&](TSccContext&) {
        ++made;
        return std::unique_ptr<TQBRProgressWindow>();
    };
    Commands().SetItem(ItemOf("Unit1.pas").Get());
    Commands().ExecuteCommand(SCC_COMMAND_GET, true, false);
    EXPECT_EQ(made, 0);
}

// A second project of the group, bound to the provider Beta.
class TwoProjectsTest : public FilesCommandsTest {
protected:
    void SetUp() override {
        qbrtest::WriteFile(Work() + "/Other/Other.dpr",
                           "program Other;\r\n\r\nuses\r\n  Tool in 'Tool.pas';\r\n\r\nbegin\r\nend.\r\n");
        qbrtest::WriteFile(Work() + "/Other/Tool.pas",
                           "unit Tool;\r\n\r\ninterface\r\n\r\nimplementation\r\n\r\nend.\r\n");
        Providers.Install("Beta", false);
        Beta = &Providers.Control("Beta");
        Beta->AddProject("$/Other", "aux-of-other");
        Beta->AddControlledFile("$/Other", Work() + "/Other/Tool.pas", qbrtest::ReadFile(Work() + "/Other/Tool.pas"));
        qbrtest::WriteFile(Work() + "/Other/Qbr.SCC",
                           "[Other.dpr]\nSCC_Provider=Beta\nSCC_Project_Name=$/Other\nSCC_Aux_Path=aux-of-other\n");
        FilesCommandsTest::SetUp();
        Driver.OpenProject(Work() + "/Other/Other.dpr");
        Other = GlobalProjectManager->ProjectByFileName(Work() + "/Other/Other.dpr");
        ASSERT_TRUE(Other && Other->IsConnected());
    }
    TestSccControl* Beta = nullptr;
    TComPtr<IQBRProject> Other;
};

TEST_F(TwoProjectsTest, AFileOfAnotherProjectOfTheGroupGoesToItsOwnProject) {
    // The demo stays the current project; the pop-up acts on a file of the other one.
    TComPtr<IOTAProjectGroup> group = TIDEHelper::GetProjectGroup();
    group->SetActiveProject(TIDEHelper::FindFileProject(Demo("Project1.dpr")).Get());
    ASSERT_EQ(GlobalProjectManager->CurrentProject().Get(), Project.Get());
    Commands().SetItem(GlobalItemsManager->FindOrCreateItem(Work() + "/Other/Tool.pas", Other.Get()).Get());
    Commands().ExecuteCommand(SCC_COMMAND_CHECKOUT, true, true);
    ASSERT_EQ(Beta->CallsOf("SccCheckout").size(), 1u);
    EXPECT_EQ(Beta->CallsOf("SccCheckout")[0].Files, std::vector<std::string>{Work() + "/Other/Tool.pas"});
    EXPECT_TRUE(Alpha->CallsOf("SccCheckout").empty());
    EXPECT_TRUE(IsFileWritable(Work() + "/Other/Tool.pas"));
}

}  // namespace
}  // namespace commandstest
