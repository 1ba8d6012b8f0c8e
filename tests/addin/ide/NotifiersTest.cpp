// The add-in's notifiers in the reference IDE: the rename offer of Save As, the module notifiers'
// registry, the form-change notifier, and the offers for files added to and removed from a
// controlled project.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addin/commands/CommandsTestSupport.h"
#include "addin/model/LocalRepositorySupport.h"
#include "ide/QBRModuleNotifier.h"
#include "ide/QBRNotifiers.h"
#include "model/uQBRFormNotifier.h"

namespace {

using commandstest::CommandsTest;

// The lock-menu service as the form notifier sees it.
class TFakeLockMenu : public TInterfaced<IQBRLockMenu> {
public:
    bool IsUnlocked() override { return Unlocked; }
    void SetLockMode(int mode) override { Modes.push_back(mode); }
    bool Unlocked = false;
    std::vector<int> Modes;
};

std::vector<std::string> RenamedPairs(TestSccControl& scc) {
    std::vector<std::string> out;
    for (const TestSccCall& call : scc.CallsOf("SccRename"))
        for (const std::string& f : call.Files) out.push_back(ExtractFileName(f));
    return out;
}

class NotifiersTest : public CommandsTest {
protected:
    NotifiersTest() : FPosted(PostCheckOutPromptHook) {
        PostCheckOutPromptHook = [this](const std::string& fileName) { Posted.push_back(fileName); };
    }
    ~NotifiersTest() override {
        GlobalLockMenu = nullptr;
        PostCheckOutPromptHook = FPosted;
    }

    void InstallLockMenu() {
        LockMenu = MakeInterfaced<TFakeLockMenu>();
        GlobalLockMenu = LockMenu;
    }
    TFakeLockMenu& Lock() { return *dynamic_cast<TFakeLockMenu*>(LockMenu.Get()); }

    TComPtr<IQBRLockMenu> LockMenu;
    std::vector<std::string> Posted;

private:
    std::function<void(const std::string&)> FPosted;
};

// ---------------------------------------------------------------------------------------------
// Save As

TEST_F(NotifiersTest, SaveAsInTheSameFolderRenamesTheUnitAndItsFormAfterBothQuestions) {
    StartOnControlledDemo(true, SCC_CAP_RENAME);
    Driver.OpenFile(Demo("Unit1.pas"));
    Person.ExpectMessageBox("File " + Demo("Unit1.pas") + " is under source control. Would you like to rename "
                            "Unit1.pas to Main.pas?", IDYES);
    Person.ExpectMessageBox("Would you also like to rename associated modules (Unit1.dfm)?", IDYES);
    Driver.SaveAs(Demo("Unit1.pas"), Demo("Main.pas"));
    Person.Verify();
    EXPECT_EQ(RenamedPairs(*Alpha), (std::vector<std::string>{"Unit1.pas", "Main.pas", "Unit1.dfm", "Main.dfm"}));
    EXPECT_TRUE(Alpha->FindFile(modeltest::DemoProject, Demo("Main.dfm")));
}

TEST_F(NotifiersTest, NoToTheFirstQuestionRenamesNothing) {
    StartOnControlledDemo(true, SCC_CAP_RENAME);
    Driver.OpenFile(Demo("Unit1.pas"));
    Person.ExpectMessageBox("File *Would you like to rename*", IDNO);
    Driver.SaveAs(Demo("Unit1.pas"), Demo("Main.pas"));
    Person.Verify();
    EXPECT_TRUE(Alpha->CallsOf("SccRename").empty());
}

class LocalRenameTest : public modeltest::LocalRepositoryTest {};

TEST_F(LocalRenameTest, SaveAsRenamesTheUnitAndItsFormInTheRepositoryWithTheirHistory) {
    commandstest::AssociateForms();
    Added("Unit1.pas");
    Added("Unit1.dfm");
    Driver.OpenFile(Demo("Unit1.pas"));
    Person.ExpectMessageBox("File *Would you like to rename Unit1.pas to Main.pas?", IDYES);
    Person.ExpectMessageBox("Would you also like to rename associated modules (Unit1.dfm)?", IDYES);
    Driver.SaveAs(Demo("Unit1.pas"), Demo("Main.pas"));
    Person.Verify();
    const std::set<std::string> files = RepositoryFiles();
    EXPECT_TRUE(files.count("Main.pas") && files.count("Main.dfm"));
    EXPECT_FALSE(files.count("Unit1.pas") || files.count("Unit1.dfm"));
    EXPECT_FALSE(HistoryOf("Main.pas").empty());
    EXPECT_TRUE(GlobalModuleManager->ItemForFile(Demo("Main.dfm"))->IsControlled());
}

struct TSilentSave {
    const char* Name;
    std::string NewName;  // relative to the demo folder
    SccLong LessCaps;
};

class SilentSaveTest : public NotifiersTest, public ::testing::WithParamInterface<TSilentSave> {};

TEST_P(SilentSaveTest, AsksNothing) {
    StartOnControlledDemo(true, SCC_CAP_RENAME, GetParam().LessCaps);
    CreateDir(Demo("other"));
    Driver.OpenFile(Demo("Unit1.pas"));
    Driver.SaveAs(Demo("Unit1.pas"), Demo(GetParam().NewName));
    Person.Verify();
    EXPECT_TRUE(Alpha->CallsOf("SccRename").empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SilentSaveTest,
                         ::testing::Values(TSilentSave{"AnotherFolder", "other/Main.pas", 0},
                                           TSilentSave{"OnlyLetterCase", "UNIT1.pas", 0},
                                           TSilentSave{"NoRenameCapability", "Main.pas", SCC_CAP_RENAME}),
                         [](const auto& p) { return std::string(p.param.Name); });

// ---------------------------------------------------------------------------------------------
// The registry

TEST_F(NotifiersTest, AProjectGetsNoModuleNotifierAndAUnitWithAFormGetsBoth) {
    StartOnControlledDemo();
    const int afterProject = GlobalNotifiersManager->Count();  // the project notifier only
    EXPECT_EQ(afterProject, 1);
    EXPECT_EQ(InstalledFormNotifierCount(), 0);
    Driver.OpenFile(Demo("Unit1.pas"));
    EXPECT_EQ(GlobalNotifiersManager->Count(), afterProject + 1);
    EXPECT_EQ(InstalledFormNotifierCount(), 1);
    Driver.Close(Demo("Unit1.pas"), true);
    EXPECT_EQ(GlobalNotifiersManager->Count(), afterProject);
    EXPECT_EQ(InstalledFormNotifierCount(), 0);
}

TEST_F(NotifiersTest, UnloadingLeavesEveryModuleAndTheIdeCallsNothingAfterwards) {
    StartOnControlledDemo();
    GlobalConfig->Options()->SetSyncOnClose(true);
    Driver.OpenFile(Demo("Unit1.pas"));
    Driver.OpenFile(Demo("Unit2.pas"));
    const int ideNotifiers = Ide.IDENotifierCount();
    StopAddIn();
    EXPECT_EQ(InstalledFormNotifierCount(), 0);
    EXPECT_EQ(Ide.IDENotifierCount(), ideNotifiers - 1);
    EXPECT_EQ(Ide.OldNotifierCount(), 0);
    // Closing the files and the project now reaches nothing of the add-in (the sanitizer build
    // would see a freed notifier); the project is not checked in as if the IDE had closed it.
    Driver.CloseAll();
    EXPECT_TRUE(Alpha->CallsOf("SccCheckin").empty());
}

// ---------------------------------------------------------------------------------------------
// The form notifier

class FormNotifierTest : public NotifiersTest {
protected:
    void StartOnReadOnlyForm(bool warnOnMove = true, bool autoCheckout = true) {
        StartOnControlledDemo();
        GlobalConfig->Options()->SetWarnOnFormMove(warnOnMove);
        GlobalConfig->Options()->SetAutoCheckout(autoCheckout);
        InstallLockMenu();
        FileSetAttr(Demo("Unit1.dfm"), faReadOnly);
        Driver.OpenFile(Demo("Unit1.pas"));
        Driver.ShowForm(Demo("Unit1.pas"));
        Lock().Modes.clear();
    }
};

TEST_F(FormNotifierTest, AChangedPropertyOfALockedReadOnlyFormPostsTheQuestionForTheFormFile) {
    StartOnReadOnlyForm();
    Driver.ChangeForm(Demo("Unit1.pas"), "", "Caption", "'Changed'");
    EXPECT_EQ(Posted, std::vector<std::string>{Demo("Unit1.dfm")});
}

struct TFormCase {
    const char* Name;
    bool Move;  // only drag the form, else change a property
    bool WarnOnMove;
    bool AutoCheckout;
    bool Unlocked;
    bool Writable;
    bool Posts;
};

class FormCaseTest : public FormNotifierTest, public ::testing::WithParamInterface<TFormCase> {};

TEST_P(FormCaseTest, PostsTheQuestionOnlyWhenItHasItsPlace) {
    const TFormCase& c = GetParam();
    StartOnReadOnlyForm(c.WarnOnMove, c.AutoCheckout);
    Lock().Unlocked = c.Unlocked;
    if (c.Writable) FileSetAttr(Demo("Unit1.dfm"), 0);
    if (c.Move)
        Driver.MoveForm(Demo("Unit1.pas"), 300, 200);
    else
        Driver.ChangeForm(Demo("Unit1.pas"), "", "Caption", "'Changed'");
    EXPECT_EQ(Posted.size(), c.Posts ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormCaseTest,
                         ::testing::Values(TFormCase{"MovedWithWarn", true, true, true, false, false, true},
                                           TFormCase{"MovedWithoutWarn", true, false, true, false, false, false},
                                           TFormCase{"AutoCheckoutOff", false, true, false, false, false, false},
                                           TFormCase{"UserUnlocked", false, true, true, true, false, false},
                                           TFormCase{"Writable", false, true, true, false, true, false}),
                         [](const auto& p) { return std::string(p.param.Name); });

TEST_F(FormNotifierTest, SelectingTheFormLocksAndSelectingTheCodeGivesTheUserChoiceBack) {
    StartOnReadOnlyForm();
    Driver.ActivateEditor(Demo("Unit1.pas"));
    Driver.ShowForm(Demo("Unit1.pas"));
    ASSERT_FALSE(Lock().Modes.empty());
    EXPECT_EQ(Lock().Modes.back(), 0);
    Driver.ActivateEditor(Demo("Unit1.pas"));
    EXPECT_EQ(Lock().Modes.back(), 2);
    FileSetAttr(Demo("Unit1.dfm"), 0);
    Driver.ShowForm(Demo("Unit1.pas"));
    EXPECT_EQ(Lock().Modes.back(), 2);
}

TEST_F(FormNotifierTest, AfterSaveAsTheNotifierWatchesTheNewFormFile) {
    StartOnReadOnlyForm();
    Person.ExpectMessageBox("File *", IDNO);
    FileSetAttr(Demo("Unit1.dfm"), 0);
    Driver.SaveAs(Demo("Unit1.pas"), Demo("Main.pas"));
    Alpha->AddControlledFile(modeltest::DemoProject, Demo("Main.dfm"), qbrtest::ReadFile(Demo("Main.dfm")));
    FileSetAttr(Demo("Main.dfm"), faReadOnly);
    Driver.ShowForm(Demo("Main.pas"));
    Driver.ChangeForm(Demo("Main.pas"), "", "Caption", "'Changed'");
    EXPECT_EQ(Posted, std::vector<std::string>{Demo("Main.dfm")});
}

// ---------------------------------------------------------------------------------------------
// Added and removed files

TEST_F(NotifiersTest, ANewUnitIsOfferedAfterItsFirstSaveOnlyAndOpensTheAddDialog) {
    StartOnControlledDemo();
    AnswerDialogs(commandstest::AcceptAll());
    THostModule* unit = Driver.NewUnit();
    const std::string name = Demo("Unit3.pas");
    Person.Verify();  // nothing asked yet
    Person.ExpectMessageBox("Would you like to add " + name + " to source control?", IDYES);
    Driver.Save(name);
    Person.Verify();
    ASSERT_EQ(Dialogs.size(), 1u);
    EXPECT_EQ(Dialogs[0].Listed, DemoNames({"Unit3.pas", "Unit3.dfm"}));
    EXPECT_TRUE(Alpha->FindFile(modeltest::DemoProject, name));
    ASSERT_NE(unit, nullptr);
    Driver.Type("x");
    Driver.Save(name);  // the second save asks nothing
    Person.Verify();
}

TEST_F(NotifiersTest, ANewUnitFirstSavedUnderAControlledNameAsksNothing) {
    StartOnControlledDemo();
    Alpha->AddControlledFile(modeltest::DemoProject, Demo("Unit9.pas"), "unit Unit9;\r\n");
    DeleteFile(Demo("Unit9.pas"));  // controlled, not yet got
    Driver.NewUnit();
    const int tracked = GlobalNotifiersManager->Count();
    Driver.SaveAs(Demo("Unit3.pas"), Demo("Unit9.pas"));
    Person.Verify();
    EXPECT_EQ(GlobalNotifiersManager->Count(), tracked - 1);  // the tracker left, the module notifier stays
}

TEST_F(NotifiersTest, ANewUnitIsJudgedByItsOwnProjectNotTheCurrentOne) {
    StartOnControlledDemo();
    THostProject* demo = Driver.IDE().ActiveProject();
    qbrtest::WriteFile(Demo("Other.dpr"), "program Other;\r\n\r\nbegin\r\nend.\r\n");
    Driver.OpenProject(Demo("Other.dpr"));  // unbound, and now the current project
    ASSERT_EQ(GlobalProjectManager->CurrentProject()->FileName(), Demo("Other.dpr"));
    AnswerDialogs(commandstest::AcceptAll());
    Driver.IDE().NewUnit(demo);
    Person.ExpectMessageBox("Would you like to add " + Demo("Unit3.pas") + " to source control?", IDYES);
    Driver.Save(Demo("Unit3.pas"));
    Person.Verify();
    EXPECT_TRUE(Alpha->FindFile(modeltest::DemoProject, Demo("Unit3.pas")));
}

TEST_F(NotifiersTest, AFileRemovedFromAProjectThatIsNotTheCurrentOneIsOfferedForRemoval) {
    StartOnControlledDemo();
    THostProject* demo = Driver.IDE().ActiveProject();
    qbrtest::WriteFile(Demo("Other.dpr"), "program Other;\r\n\r\nbegin\r\nend.\r\n");
    Driver.OpenProject(Demo("Other.dpr"));  // unbound, and now the current project
    AnswerDialogs(commandstest::AcceptAll());
    Person.ExpectMessageBox("Would you like to remove " + Demo("Unit2.pas") + " from source control?", IDYES);
    Driver.IDE().RemoveFromProject(demo, Demo("Unit2.pas"));
    Person.Verify();
    ASSERT_EQ(Dialogs.size(), 1u);
    ASSERT_FALSE(Dialogs[0].Listed.empty());
    EXPECT_EQ(Dialogs[0].Listed[0], Demo("Unit2.pas"));
    EXPECT_FALSE(Alpha->CallsOf("SccRemove").empty());
}

TEST_F(NotifiersTest, ANewUnitOfAnUnboundProjectIsNotTracked) {
    Providers.Install("Alpha", true);
    StartAddIn();
    OpenDemo();
    const int before = GlobalNotifiersManager->Count();
    Driver.NewUnit();
    EXPECT_EQ(GlobalNotifiersManager->Count(), before + 1);  // its module notifier, no tracker
    Driver.Save(Demo("Unit3.pas"));
    Person.Verify();
}

TEST_F(NotifiersTest, RemovingAControlledFileOffersItsRemovalAndAnUncontrolledOneAsksNothing) {
    StartOnControlledDemo();
    AnswerDialogs(commandstest::AcceptAll());
    Person.ExpectMessageBox("Would you like to remove " + Demo("Unit2.pas") + " from source control?", IDYES);
    Driver.RemoveFromProject(Demo("Unit2.pas"));
    Person.Verify();
    ASSERT_EQ(Dialogs.size(), 1u);
    EXPECT_EQ(Dialogs[0].Listed, DemoNames({"Unit2.pas", "Unit2.dfm"}));

    Alpha->ForgetFile(modeltest::DemoProject, Demo("DataMod.pas"));
    GlobalItemsManager->FindOrCreateItem(Demo("DataMod.pas"), Project.Get())->InvalidateStatus();
    Driver.RemoveFromProject(Demo("DataMod.pas"));
    Person.Verify();
}

}  // namespace
