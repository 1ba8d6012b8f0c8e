// List builders: which files of the demo each command is offered, and how often the provider is
// asked about them.
#include "CommandsTestSupport.h"
#include "rtl/SysUtils.h"
#include "scc/SCC.h"

namespace commandstest {
namespace {

class BuildersTest : public CommandsTest {
protected:
    void SetUp() override { StartOnControlledDemo(); }

    std::vector<std::string> Build(TComPtr<IQBRListBuilder> builder, int command, IQBRItem* item = nullptr) {
        builder->SetProject(Project.Get());
        if (auto withCommand = builder.As<IQBRCommandListBuilder>()) withCommand->SetCommand(command);
        if (auto single = builder.As<IQBRSingleFileListBuilder>()) single->SetItem(item);
        TQBRItemList list;
        builder->BuildList(list);
        return ItemListNames(list);
    }
    std::vector<std::string> BuildAll(int command) {
        return Build(TQBRFileListBuilderFactory::CreateAllFilesBuilder(), command);
    }
};

TEST_F(BuildersTest, AllFilesAreAskedInOneCallAndFilteredByTheCommand) {
    Alpha->ForgetFile(modeltest::DemoProject, Demo("DataMod.dfm"));
    EXPECT_EQ(BuildAll(SCC_COMMAND_GET),
              DemoNames({"Project1.dpr", "Unit1.pas", "Unit1.dfm", "Unit2.pas", "Unit2.dfm", "DataMod.pas"}));
    ASSERT_EQ(Alpha->CallsOf("SccQueryInfo").size(), 1u);
    // The IDE's project group comes first, then the project and its modules with their forms.
    std::vector<std::string> asked = DemoNames(DemoFiles);
    asked.insert(asked.begin(), Demo("ProjectGroup1.bpg"));
    EXPECT_EQ(Alpha->CallsOf("SccQueryInfo")[0].Files, asked);
    // Nothing is checked out by the user: nothing to check in.
    EXPECT_TRUE(BuildAll(SCC_COMMAND_CHECKIN).empty());
}

TEST_F(BuildersTest, TheStatusOfTheBuildIsCachedInTheItems) {
    TComPtr<IQBRItem> unit1 = ItemOf("Unit1.pas");
    BuildAll(SCC_COMMAND_CHECKOUT);
    Alpha->ClearCalls();
    EXPECT_EQ(unit1->StatusClass(), scCheckedIn);
    EXPECT_TRUE(Alpha->CallsOf("SccQueryInfo").empty());
}

TEST_F(BuildersTest, ExtraFilesAndFolderEntriesTakePartButAreNeverOfferedForAdd) {
    const std::string extra = Work() + "/extra";
    qbrtest::WriteFile(extra + "/Notes.txt", "n");
    qbrtest::WriteFile(extra + "/Plan.txt", "p");
    qbrtest::WriteFile(Work() + "/Readme.txt", "r");
    Project->Extension()->AddFile(Work() + "/Readme.txt");
    Project->Extension()->AddFolder(extra);
    for (const char* name : {"/Readme.txt", "/extra/Notes.txt"})
        Alpha->AddControlledFile(modeltest::DemoProject, Work() + name, "x");
    std::vector<std::string> got = BuildAll(SCC_COMMAND_GET);
    EXPECT_EQ(std::count(got.begin(), got.end(), Work() + "/Readme.txt"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), extra + "/Notes.txt"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), extra + "/Plan.txt"), 0);  // not controlled

    std::vector<std::string> adds = Build(TQBRFileListBuilderFactory::CreateAddFilesBuilder(), SCC_COMMAND_ADD);
    EXPECT_TRUE(adds.empty()) << adds.front();
}

TEST_F(BuildersTest, AddOffersUncontrolledProjectFilesThatExistAndNoMaskExcludes) {
    Alpha->ForgetFile(modeltest::DemoProject, Demo("Unit2.pas"));
    Alpha->ForgetFile(modeltest::DemoProject, Demo("Unit2.dfm"));
    Alpha->ForgetFile(modeltest::DemoProject, Demo("DataMod.dfm"));
    DeleteFile(Demo("DataMod.dfm"));
    configtest::PutString(HKEY_CURRENT_USER, ProductIdeKey + "\\Options", "DontCheckIn", "*.dfm");
    EXPECT_EQ(Build(TQBRFileListBuilderFactory::CreateAddFilesBuilder(), SCC_COMMAND_ADD), DemoNames({"Unit2.pas"}));
}

TEST_F(BuildersTest, AProjectTheIdeDoesNotHaveOpenYieldsOnlyItsExtraFiles) {
    qbrtest::WriteFile(Work() + "/Readme.txt", "r");
    Alpha->AddControlledFile(modeltest::DemoProject, Work() + "/Readme.txt", "r");
    Project->Extension()->AddFile(Work() + "/Readme.txt");
    Driver.CloseAll();
    EXPECT_EQ(BuildAll(SCC_COMMAND_GET), std::vector<std::string>{Work() + "/Readme.txt"});
    EXPECT_TRUE(Build(TQBRFileListBuilderFactory::CreateAddFilesBuilder(), SCC_COMMAND_ADD).empty());
}

TEST_F(BuildersTest, ASingleFileTakesItsEligibleAssociatesEachOnItsOwn) {
    const struct {
        const char* name;
        int command;
        bool formOut;  // the form file is checked out by the user
        bool formOther;
        std::vector<std::string> expected;
    } cases[] = {
        {"checked in unit and form", SCC_COMMAND_CHECKOUT, false, false, {"Unit1.pas", "Unit1.dfm"}},
        {"form already out to the user", SCC_COMMAND_CHECKOUT, true, false, {"Unit1.pas"}},
        {"form out to another user", SCC_COMMAND_CHECKOUT, false, true, {"Unit1.pas", "Unit1.dfm"}},
        {"check in of the form alone", SCC_COMMAND_CHECKIN, true, false, {"Unit1.dfm"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalItemsManager.As<IQBRItemsManagerImpl>()->RefreshAll();
        TComPtr<IQBRItem> form = ItemOf("Unit1.dfm");
        if (c.formOut) form->CheckOut("", nullptr);
        if (c.formOther) CheckOutToOther("Unit1.dfm");
        GlobalItemsManager.As<IQBRItemsManagerImpl>()->RefreshAll();
        EXPECT_EQ(Build(TQBRFileListBuilderFactory::CreateSingleFileBuilder(), c.command, ItemOf("Unit1.pas").Get()),
                  DemoNames(c.expected));
        if (c.formOut) form->UndoCheckOut(nullptr);
        if (c.formOther)
            Alpha->AddControlledFile(modeltest::DemoProject, Demo("Unit1.dfm"), qbrtest::ReadFile(Demo("Unit1.dfm")));
    }
}

TEST_F(BuildersTest, DiffListsKeepOnlyDifferingFilesAndGetNeverTheUsersCheckOuts) {
    for (const char* name : {"Unit1.pas", "Unit2.pas"}) ItemOf(name)->CheckOut("", nullptr);
    qbrtest::WriteFile(Demo("Unit1.pas"), "changed");  // out to the user and different
    TestSccFile data = *Alpha->FindFile(modeltest::DemoProject, Demo("DataMod.pas"));
    data.Content = "newer";  // checked in, differs from the repository
    Alpha->PutFile(modeltest::DemoProject, Demo("DataMod.pas"), data);
    GlobalItemsManager.As<IQBRItemsManagerImpl>()->RefreshAll();
    EXPECT_EQ(Build(TQBRFileListBuilderFactory::CreateDiffFilesBuilder(), SCC_COMMAND_GET), DemoNames({"DataMod.pas"}));
    EXPECT_EQ(Build(TQBRFileListBuilderFactory::CreateDiffFilesBuilder(), SCC_COMMAND_CHECKIN),
              DemoNames({"Unit1.pas"}));
}

class PopulatingBuildersTest : public BuildersTest {
protected:
    void SetUp() override { StartOnControlledDemo(true, SCC_CAP_POPULATELIST); }
};

TEST_F(PopulatingBuildersTest, TheProviderAddsAndDropsEntries) {
    TestSccStep step;
    step.Populate = std::vector<TestSccPopulate>{{false, SCC_STATUS_CONTROLLED, Demo("Unit2.pas")},
                                                 {true, SCC_STATUS_CONTROLLED, Work() + "/Shared.inc"},
                                                 {true, SCC_STATUS_NOTCONTROLLED, Work() + "/Other.inc"},
                                                 {false, SCC_STATUS_CONTROLLED, Work() + "/Unknown.inc"}};
    Alpha->Queue("SccPopulateList", step);
    std::vector<std::string> got = BuildAll(SCC_COMMAND_GET);
    EXPECT_EQ(std::count(got.begin(), got.end(), Demo("Unit2.pas")), 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), Work() + "/Shared.inc"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), Work() + "/Other.inc"), 0);
    EXPECT_EQ(got.size(), DemoFiles.size());
    ASSERT_EQ(Alpha->CallsOf("SccPopulateList").size(), 1u);
    EXPECT_EQ(Alpha->CallsOf("SccPopulateList")[0].Files, DemoNames(DemoFiles));
}

TEST_F(BuildersTest, ProviderErrorsEndTheBuildAndABuilderWithoutProjectIsAProgrammingError) {
    Alpha->NextResult("SccQueryInfo", SCC_E_ACCESSFAILURE);
    EXPECT_THROW(BuildAll(SCC_COMMAND_GET), ESccError);
    TQBRItemList list;
    EXPECT_THROW(TQBRFileListBuilderFactory::CreateAllFilesBuilder()->BuildList(list), EAssertionFailed);
}

}  // namespace
}  // namespace commandstest
