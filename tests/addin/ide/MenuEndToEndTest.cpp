// The menu, tool bar, project-manager pop-up and a stored short-cut running the real file commands
// end to end, on the demo bound to the local repository as the add-project command binds it.
#include "addin/commands/CommandsTestSupport.h"
#include "addin/model/LocalRepositorySupport.h"
#include "ide/QBRMenuManagerImpl.h"
#include "ide/IDEHelpers.h"
#include "win/VirtualKeys.h"

namespace {

using modeltest::IsWritable;

class MenuEndToEndTest : public modeltest::LocalRepositoryTest {
protected:
    void SetUp() override {
        commandstest::AssociateForms();
        AttachWindows();
        LocalRepositoryTest::SetUp();
        ASSERT_TRUE(GlobalMenuManager);
        // Every file of the project goes in through "Add Files...".
        Script.Answer(commandstest::AcceptAll("first"));
        Driver.PickMenu("Source Control|Add to Source Control|Add Files...");
        ASSERT_EQ(RepositoryFiles().size(), 7u);
        Script.Records.clear();
    }
    TQBRMenu& Menu() const { return *dynamic_cast<TQBRMenuManagerImpl*>(GlobalMenuManager.Get())->Menu(); }
    TToolButton* Button(int index) const { return Menu().ToolBar()->Buttons(index); }

    commandstest::TScriptedDialogs Script;
};

TEST_F(MenuEndToEndTest, ToolBarShortCutAndMenuRunTheCurrentFileCommands) {
    Driver.OpenFile(Demo("Unit1.pas"));
    Driver.RunMessageLoop();
    // Checked in: the tool bar offers Get and Check Out, not Check In or Undo.
    EXPECT_TRUE(Button(0)->Enabled());
    EXPECT_TRUE(Button(1)->Enabled());
    EXPECT_FALSE(Button(2)->Enabled());
    EXPECT_FALSE(Button(3)->Enabled());

    Script.Answer(commandstest::AcceptAll("to edit"));
    Button(1)->Click();
    EXPECT_EQ(Script.Records.back().Listed, (std::vector<std::string>{Demo("Unit1.pas"), Demo("Unit1.dfm")}));
    EXPECT_TRUE(IsWritable(Demo("Unit1.pas")));
    // What the deferred refresh will do after every file operation.
    GlobalMenuManager->ResetState();
    Driver.RunMessageLoop();
    EXPECT_FALSE(Button(1)->Enabled());
    EXPECT_TRUE(Button(2)->Enabled());

    // A stored short-cut checks it in.
    const TShortCut keys = ShortCut('I', {ssCtrl, ssAlt});
    GlobalConfig->Options()->SetShortCut("QBRMnuCheckInCurrentFile", keys);
    GlobalMenuManager->RebindKeys();
    Driver.Type("edited");
    Script.Answer(commandstest::AcceptAll("done"));
    EXPECT_TRUE(Ide.RunShortCut(keys));
    EXPECT_EQ(HistoryOf("Unit1.pas").back().Comment, "done");
    EXPECT_FALSE(IsWritable(Demo("Unit1.pas")));

    // The menu's Get: the local repository needs no dialog of its own for it, and offers it.
    Driver.PickMenu("Source Control");
    ASSERT_TRUE(Menu().Item("QBRMnuGetCurrentFile")->Enabled());
    Script.Answer(commandstest::AcceptAll());
    Driver.PickMenu("Source Control|Get Unit1.pas");
    ASSERT_FALSE(Script.Records.empty());
    EXPECT_EQ(Script.Records.back().Listed, (std::vector<std::string>{Demo("Unit1.pas"), Demo("Unit1.dfm")}));
}

TEST_F(MenuEndToEndTest, ProjectManagerEntriesRunOnTheSelectedFile) {
    TProjectManagerForm* pm = UI().Windows().ProjectManager();
    ASSERT_TRUE(pm->SelectFile(Demo("Unit2.pas")));
    Script.Answer(commandstest::AcceptAll("from the project manager"));
    Driver.Popup("PopupMenu1", "QBRMnuPMCheckOut");
    EXPECT_EQ(Script.Records.back().Listed, (std::vector<std::string>{Demo("Unit2.pas"), Demo("Unit2.dfm")}));
    EXPECT_TRUE(IsWritable(Demo("Unit2.pas")));

    // Checked out now: the pop-up offers Check In and Undo, and Undo puts it back.
    pm->PopupMenu1()->OnPopup(pm->PopupMenu1());
    EXPECT_FALSE(pm->PopupMenu1()->Items()->FindByName("QBRMnuPMCheckOut")->Enabled());
    Script.Answer(commandstest::AcceptAll());
    Driver.Popup("PopupMenu1", "QBRMnuPMUndoCheckOut");
    EXPECT_FALSE(IsWritable(Demo("Unit2.pas")));
}

TEST_F(MenuEndToEndTest, ListCommandsFromTheFilesSubmenu) {
    for (const char* name : {"Unit2.pas", "Unit2.dfm"}) Item(name)->CheckOut("", nullptr);
    qbrtest::WriteFile(Demo("Unit2.pas"), "unit Unit2; { changed }");
    Script.Answer(commandstest::AcceptAll("list"));
    Driver.PickMenu("Source Control|Files|Check In...");
    EXPECT_EQ(Script.Records.back().Listed, (std::vector<std::string>{Demo("Unit2.pas"), Demo("Unit2.dfm")}));
    EXPECT_EQ(HistoryOf("Unit2.pas").back().Action, "check in");
    EXPECT_EQ(HistoryOf("Unit2.pas").back().Comment, "list");
    EXPECT_EQ(ContentOf("Unit2.pas"), "unit Unit2; { changed }");
    Driver.PickMenu("Source Control|Files|Refresh Status");
    EXPECT_TRUE(qbrtest::ExceptionReports().empty()) << qbrtest::ExceptionReports().front();
}

}  // namespace
