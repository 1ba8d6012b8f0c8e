// The editor hook on the demo bound to the local repository: typing into a read-only controlled
// unit, the key filter, the status panel and its menu, the local submenu, and the handlers given
// back when the hooks go.
#include "addin/commands/CommandsTestSupport.h"
#include "addin/model/LocalRepositorySupport.h"
#include "config/QBRConfigHelpers.h"
#include "ide/IDEHelpers.h"
#include "ide/QBREditHookComp.h"
#include "win/VirtualKeys.h"

#include <filesystem>

namespace {

using modeltest::IsWritable;

constexpr const char* CheckOutQuestion =
    "*Unit1.pas\rThe file is under source control and has read-only attributes.\rWould you like to check it out?";

void Click(TControl* control, int x, int y) {
    control->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    control->Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

class EditHookTest : public modeltest::LocalRepositoryTest {
protected:
    void SetUp() override {
        commandstest::AssociateForms();
        AttachWindows();
        LocalRepositoryTest::SetUp();
        ASSERT_NE(GlobalEditHookManager, nullptr);
        Script.Answer(commandstest::AcceptAll("first"));
        GlobalFilesCommands->SetCheckMode(2);
        GlobalFilesCommands->ExecuteCommand(SCC_COMMAND_ADD, false, true);
        ASSERT_EQ(RepositoryFiles().size(), 7u);
        Script.Records.clear();
        GlobalConfig->Options()->SetAutoCheckoutCommentDialog(false);
        Driver.OpenFile(Demo("Unit1.pas"));
        Driver.RunMessageLoop();
        Window = UI().Windows().TopEditWindow();
        ASSERT_NE(Window, nullptr);
        Hook = GlobalEditHookManager->HookEditWindow(Window);
        ASSERT_NE(Hook, nullptr);
        ASSERT_TRUE(Driver.TopBuffer()->IsReadOnly());
    }

    commandstest::TScriptedDialogs Script;
    TEditWindow* Window = nullptr;
    TQBREditHookComp* Hook = nullptr;
};

TEST_F(EditHookTest, YesChecksTheUnitOutWithItsFormAndReplaysTheKeyAtTheCursor) {
    const std::string before = Driver.Text();
    Person.ExpectMessageBox(CheckOutQuestion, IDYES);
    Driver.Type("a");
    Person.Verify();
    EXPECT_TRUE(IsWritable(Demo("Unit1.pas")));
    EXPECT_TRUE(IsWritable(Demo("Unit1.dfm")));
    EXPECT_FALSE(Driver.TopBuffer()->IsReadOnly());
    EXPECT_EQ(Driver.Text(), "a" + before);
    EXPECT_EQ(HistoryOf("Unit1.pas").back().Action, "check out");
    // Writable now: the next keys go straight in.
    Driver.Type("b");
    EXPECT_EQ(Driver.Text(), "ab" + before);
}

TEST_F(EditHookTest, NoLeavesTheFileReadOnlyAndTheEditorRefusesTheKey) {
    const std::string before = Driver.Text();
    const int refused = Window->EditControl()->RefusedKeys();
    Person.ExpectMessageBox(CheckOutQuestion, IDNO);
    Driver.Type("a");
    Person.Verify();
    EXPECT_FALSE(IsWritable(Demo("Unit1.pas")));
    EXPECT_TRUE(Driver.TopBuffer()->IsReadOnly());
    EXPECT_EQ(Driver.Text(), before);
    EXPECT_EQ(Window->EditControl()->RefusedKeys(), refused + 1);
}

TEST_F(EditHookTest, WithTheCommentDialogCancelledTheFileStaysReadOnlyAndTheKeyIsRefused) {
    GlobalConfig->Options()->SetAutoCheckoutCommentDialog(true);
    const std::string before = Driver.Text();
    const int refused = Window->EditControl()->RefusedKeys();
    Script.Answer([](TQBRItemList&, std::string&, IQBRExecuteOptions*) { return false; });
    Person.ExpectMessageBox(CheckOutQuestion, IDYES);
    Driver.Type("a");
    Person.Verify();
    ASSERT_EQ(Script.Records.size(), 1u);
    EXPECT_EQ(Script.Records[0].Listed, (std::vector<std::string>{Demo("Unit1.pas"), Demo("Unit1.dfm")}));
    EXPECT_FALSE(IsWritable(Demo("Unit1.pas")));
    EXPECT_TRUE(Driver.TopBuffer()->IsReadOnly());
    EXPECT_EQ(Driver.Text(), before);
    EXPECT_EQ(Window->EditControl()->RefusedKeys(), refused + 1);
}

TEST_F(EditHookTest, SilentModeAsksNothingAndOffModeDoesNothing) {
    GlobalConfig->Options()->SetAutoCheckout(false);
    Driver.Type("a");
    EXPECT_TRUE(Driver.TopBuffer()->IsReadOnly());

    GlobalConfig->Options()->SetAutoCheckout(true);
    GlobalConfig->Options()->SetSilentAutoCheckout(true);
    const std::string before = Driver.Text();
    Driver.Type("a");
    EXPECT_FALSE(Driver.TopBuffer()->IsReadOnly());
    EXPECT_EQ(Driver.Text(), "a" + before);
}

TEST_F(EditHookTest, ALocallyChangedFileIsReadAgainAndTheKeyIsDropped) {
    namespace fs = std::filesystem;
    const fs::perms write = fs::perms::owner_write;
    fs::permissions(Demo("Unit1.pas"), write, fs::perm_options::add);
    qbrtest::WriteFile(Demo("Unit1.pas"), "unit Unit1; { edited }");
    fs::permissions(Demo("Unit1.pas"), write, fs::perm_options::remove);
    Person.ExpectMessageBox(CheckOutQuestion, IDYES);
    Driver.Type("a");
    Person.Verify();
    EXPECT_FALSE(Driver.TopBuffer()->IsReadOnly());
    // The editor shows the checked-out file as it is on disk, without the key.
    EXPECT_EQ(Driver.Text(), qbrtest::ReadFile(Demo("Unit1.pas")));
    EXPECT_EQ(Driver.Text().find('a'), std::string::npos);
}

// Which keys ask: the prompt is answered No, so every case starts from the same read-only unit.
TEST_F(EditHookTest, TheKeyFilterLetsOnlyTypingKeysAsk) {
    struct TCase {
        const char* Keys;
        bool Limited;
        int Questions;
    };
    const TCase cases[] = {
        {"a", false, 1},          {"7", false, 1},          {"{Enter}", false, 1},   {"{Space}", false, 1},
        {"{BS}", false, 1},       {"{Del}", false, 1},      {"{Tab}", false, 1},     {"^v", false, 1},
        {"^x", false, 1},         {"^y", false, 1},         {"+{Ins}", false, 1},    {"{Num5}", false, 1},
        {";", false, 1},          {"[", false, 1},          {"{Left}", false, 0},    {"{PgDn}", false, 0},
        {"{Home}", false, 0},     {"{End}", false, 0},      {"{F5}", false, 0},      {"{Ins}", false, 0},
        {"^c", false, 0},         {"^kb", false, 0},        {"^qf", false, 0},       {"^kbc", false, 1},
        {"a", true, 1},           {"7", true, 1},           {"{Enter}", true, 1},    {"^v", true, 0},
        {"+{Ins}", true, 0},      {";", true, 0},           {"{Num5}", true, 0},     {"^kb", true, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Keys) + (c.Limited ? " limited" : ""));
        // The hook takes the option when it is made.
        delete Hook;
        GlobalConfig->Options()->SetLimitedEditorKeys(c.Limited);
        Hook = GlobalEditHookManager->HookEditWindow(Window);
        for (int i = 0; i < c.Questions; ++i) Person.ExpectMessageBox(CheckOutQuestion, IDNO);
        Driver.Type(c.Keys);
        Person.Verify();
        EXPECT_TRUE(Driver.TopBuffer()->IsReadOnly());
    }
}

TEST_F(EditHookTest, NoKeyAsksWhileTheStatusBarShowsOneText) {
    // The incremental search shows in the status bar; its keys find text, they change nothing.
    Driver.Type("^eunit");
    ASSERT_TRUE(Window->StatusBar()->SimplePanel());
    Driver.Type("{Esc}");
    EXPECT_TRUE(Driver.TopBuffer()->IsReadOnly());
    Person.ExpectMessageBox(CheckOutQuestion, IDNO);
    Driver.Type("a");
    Person.Verify();
}

TEST_F(EditHookTest, ASecondActivationMakesNoSecondHook) {
    EXPECT_EQ(GlobalEditHookManager->HookEditWindow(Window), Hook);
    EXPECT_EQ(GlobalEditHookManager->Hooks().size(), 1u);
    EXPECT_EQ(Window->StatusBar()->Panels()->Count(), 4);
    EXPECT_EQ(Window->LocalMenu()->Items()->FindByName("QBRPMenu"), Hook->SubMenu());
}

TEST_F(EditHookTest, TheStatusPanelFollowsTheFileAndSuspendsDuringAnOperation) {
    GlobalEditHookManager->RefreshStatus();
    TStatusPanel* panel = Hook->StatusPanel();
    ASSERT_NE(panel, nullptr);
    // Placed before the bar's former last panel.
    EXPECT_EQ(panel->Index(), 2);
    EXPECT_EQ(panel->Width(), 153);
    EXPECT_EQ(panel->Text(), "Checked in");

    Script.Answer(commandstest::AcceptAll());
    GlobalFilesCommands->ExecuteCommand(SCC_COMMAND_CHECKOUT, true, false);
    // The operation suspended the display; the deferred refresh brings it back.
    EXPECT_FALSE(Hook->StatusEnabled());
    Hook->UpdateStatus(false);
    EXPECT_EQ(panel->Text(), "Checked in");
    GlobalEditHookManager->RefreshStatus();
    EXPECT_TRUE(Hook->StatusEnabled());
    EXPECT_EQ(panel->Text(), "Checked out");
}

TEST_F(EditHookTest, AnOlderIdeGetsThePanelLastWithASpacerAndTheBarBackAfterwards) {
    delete Hook;
    TStatusPanels* panels = Window->StatusBar()->Panels();
    const int oldWidth = panels->Items(2)->Width();
    const int version = IdeMajorVersion;
    IdeMajorVersion = 5;
    Hook = GlobalEditHookManager->HookEditWindow(Window);
    IdeMajorVersion = version;
    ASSERT_EQ(panels->Count(), 5);
    EXPECT_EQ(Hook->StatusPanel()->Index(), 3);
    EXPECT_EQ(panels->Items(4)->Width(), 0);
    EXPECT_EQ(panels->Items(2)->Width(), Window->StatusBar()->Canvas()->TextWidth("WWWWWWWWWWWWW"));
    delete Hook;
    EXPECT_EQ(panels->Count(), 3);
    EXPECT_EQ(panels->Items(2)->Width(), oldWidth);
}

TEST_F(EditHookTest, ClickingThePanelOpensItsMenuBesideThePanelAndRunsTheChoice) {
    GlobalEditHookManager->RefreshStatus();
    TStatusBar* bar = Window->StatusBar();
    int left = 0;
    for (int i = 0; i < Hook->StatusPanel()->Index(); ++i) left += bar->Panels()->Items(i)->Width();
    const TPoint origin = bar->ClientToScreen(TPoint(left, 0));
    Person.ExpectPopupMenu([&](const TPopupMenuRequest& request) {
        EXPECT_EQ(request.Pos.X, origin.X);
        EXPECT_EQ(request.Pos.Y, origin.Y);
        // The menu leaves the panel in view.
        EXPECT_TRUE(request.HasExclude);
        EXPECT_EQ(request.Exclude.Left, origin.X);
        EXPECT_EQ(request.Exclude.Bottom, origin.Y + bar->Height());
        std::vector<std::string> visible;
        int checkOut = 0;
        for (const TPopupMenuChoice& e : request.Items) {
            if (e.Visible) visible.push_back(e.Caption);
            if (e.Name == "QBRSMenuCheckOut") checkOut = e.Id;
        }
        EXPECT_EQ(visible, (std::vector<std::string>{"&Get Latest Version...", "Check &Out...", "-", "G&et Files...",
                                                     "Check Ou&t Files...", "Check I&n Files...",
                                                     "Un&do Check Out Files..."}));
        return checkOut;
    });
    Script.Answer(commandstest::AcceptAll("from the panel"));
    Click(bar, left + 10, 5);
    Driver.RunMessageLoop();
    Person.Verify();
    EXPECT_TRUE(IsWritable(Demo("Unit1.pas")));

    // Elsewhere on the bar nothing opens.
    Click(bar, 5, 5);
}

TEST_F(EditHookTest, TheLocalSubmenuOffersWhatTheFileAllows) {
    TMenuItem* sub = Hook->SubMenu();
    ASSERT_NE(sub, nullptr);
    auto visible = [&] {
        Hook->UpdateSubMenu();
        std::vector<std::string> names;
        for (int i = 0; i < sub->Count(); ++i)
            if (sub->Items(i)->Visible()) names.push_back(sub->Items(i)->Name());
        return names;
    };
    EXPECT_EQ(visible(), (std::vector<std::string>{"QBRPMenuGet", "QBRPMenuCheckOut", "QBRSMenuShowDiff"}));
    // A file not controlled in a bound project: only adding it.
    const std::string fresh = Demo("Fresh.pas");
    qbrtest::WriteFile(fresh, "unit Fresh;");
    Driver.OpenFile(fresh);
    Driver.RunMessageLoop();
    EXPECT_EQ(visible(), std::vector<std::string>{"QBRSMenuAddFile"});
    EXPECT_EQ(sub->Items(5)->Caption(), "&Add to Source Control...");
    // The editor's next paint showed the other file's status.
    EXPECT_EQ(Hook->StatusPanel()->Text(), "Not controlled");
}

TEST_F(EditHookTest, ARebuiltLocalMenuGetsTheSubmenuAgainAtItsEnd) {
    for (int popup = 0; popup < 2; ++popup) {
        Window->RebuildLocalMenu();
        TMenuItem* items = Window->LocalMenu()->Items();
        ASSERT_NE(Hook->SubMenu(), nullptr);
        EXPECT_EQ(items->FindByName("QBRPMenu"), Hook->SubMenu());
        EXPECT_EQ(items->IndexOf(Hook->SubMenu()), items->Count() - 1);
        ASSERT_NE(items->FindByName("QBRPMenuSep"), nullptr);
        EXPECT_EQ(items->IndexOf(items->FindByName("QBRPMenuSep")), items->Count() - 2);
        EXPECT_EQ(items->Count(), 8);
    }
    // Played as a person does: the editor's pop-up, the submenu, Check Out.
    Script.Answer(commandstest::AcceptAll());
    Person.ExpectPopupMenu("Quillbridge|Check Out");
    TControl* edit = Window->EditControl();
    Window->LocalMenu()->SetPopupComponent(edit);
    const TPoint at = edit->ClientToScreen(TPoint{10, 10});
    Window->LocalMenu()->Popup(at.X, at.Y);
    Person.Verify();
    EXPECT_TRUE(IsWritable(Demo("Unit1.pas")));
}

TEST_F(EditHookTest, FreeingTheHooksGivesTheWindowItsOwnHandlersBack) {
    // Typing after the hooks went calls nothing of the add-in.
    FreeEditHookManager();
    EXPECT_EQ(Window->StatusBar()->Panels()->Count(), 3);
    EXPECT_EQ(Window->LocalMenu()->Items()->FindByName("QBRPMenu"), nullptr);
    EXPECT_EQ(Window->FindComponent("QBREditorHookComp"), nullptr);
    Driver.Type("a");
    EXPECT_TRUE(Driver.TopBuffer()->IsReadOnly());
    CreateEditHookManager();
}

// A header is edited in its unit's module: the key checks out the header, the file typed into.
class EditHookHeaderTest : public modeltest::ModelTest {
protected:
    EditHookHeaderTest() : ModelTest({"CppDemo", ikCBuilder, true}) {}
    void SetUp() override {
        Alpha = &BindDemoToAlpha("Project1.bpr");
        namespace fs = std::filesystem;
        for (const char* name : {"Project1.bpr", "Project1.cpp", "Unit1.cpp", "Unit1.h", "Unit1.dfm"}) {
            Alpha->AddControlledFile(modeltest::DemoProject, Demo(name), qbrtest::ReadFile(Demo(name)));
            fs::permissions(Demo(name), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        }
        StartAddIn();
        ASSERT_TRUE(OpenDemo("Project1.bpr"));
        GlobalConfig->Options()->SetAutoCheckoutCommentDialog(false);
    }
    bool CheckedOut(const std::string& name) const {
        return !Alpha->FindFile(modeltest::DemoProject, Demo(name))->CheckedOutBy.empty();
    }
    TestSccControl* Alpha = nullptr;
};

TEST_F(EditHookHeaderTest, TypingIntoTheHeaderChecksOutTheHeader) {
    Driver.OpenFile(Demo("Unit1.h"));
    Driver.RunMessageLoop();
    ASSERT_EQ(TIDEHelper::GetTopBufferFileName(), Demo("Unit1.h"));
    GlobalEditHookManager->HookEditWindow(UI().Windows().TopEditWindow());
    Alpha->ClearCalls();
    Person.ExpectMessageBox("*Unit1.h\r*Would you like to check it out?", IDYES);
    Driver.Type("a");
    Person.Verify();
    EXPECT_TRUE(CheckedOut("Unit1.h"));
    // One key never asks for the statuses of the whole project.
    for (const TestSccCall& call : Alpha->CallsOf("SccQueryInfo")) EXPECT_LE(call.Files.size(), 1u);
    EXPECT_FALSE(CheckedOut("Project1.bpr"));
    EXPECT_TRUE(IsWritable(Demo("Unit1.h")));
    EXPECT_FALSE(Driver.TopBuffer()->IsReadOnly());
    EXPECT_EQ(Driver.Text().front(), 'a');
}

}  // namespace
