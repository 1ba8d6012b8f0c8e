// The windows attached to the IDE's core: what the core asks of them shows, and what a person
// does in them reaches the core.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/IdeFixture.h"
#include "ui/HostWindows.h"
#include "ui/Keys.h"

namespace fs = std::filesystem;

namespace {

class HostWindowsTest : public qbrtest::IdeTest {
protected:
    HostWindowsTest() : IdeTest({.Windows = true}) {}
};

TEST_F(HostWindowsTest, ProjectManagerListsTheOpenProjectAndItsUnits) {
    Ide.OpenProject(Demo("Project1.dpr"));
    TProjectManagerForm* pm = UI().Windows().ProjectManager();
    EXPECT_EQ(pm->Tree()->Items()->CommaText(),
              "ProjectGroup1.bpg,\"* Project1.dpr\",\"    Unit1.pas\",\"    Unit2.pas\",\"    DataMod.pas\"");
    ASSERT_TRUE(pm->SelectFile(Demo("DataMod.pas")));
    EXPECT_EQ(pm->StatusBar()->SimpleText(), Demo("DataMod.pas"));
    Ide.RemoveFromProject(Ide.ActiveProject(), Demo("DataMod.pas"));
    EXPECT_EQ(pm->Tree()->Items()->Count(), 4);
    EXPECT_EQ(pm->StatusBar()->SimpleText(), "");
}

TEST_F(HostWindowsTest, SourceEditorsGetAWindowAndLeaveIt) {
    THostModule* unit = Ide.OpenFile(Demo("Unit1.pas"));
    THostSourceEditor* buffer = unit->SourceEditor();
    ASSERT_NE(buffer, nullptr);
    HWND edit = UI().EditControlOf(buffer);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(buffer->GetEditViewCount(), 1);
    EXPECT_EQ(UI().Windows().TopDocument(), buffer);
    // Typing through the window changes the core's buffer.
    TypeKeys(edit, "x");
    EXPECT_EQ(buffer->Text().substr(0, 5), "xunit");
    EXPECT_TRUE(buffer->IsModified());
    // A second file in the same window; the first comes back to the front when activated.
    THostModule* other = Ide.OpenFile(Demo("Unit2.pas"));
    EXPECT_EQ(UI().Windows().TopDocument(), other->SourceEditor());
    Ide.ShowEditor(buffer);
    EXPECT_EQ(UI().Windows().TopDocument(), buffer);
    EXPECT_EQ(Ide.TopBuffer(), buffer);
    EXPECT_TRUE(Ide.CloseModule(unit, true));
    EXPECT_EQ(UI().EditControlOf(buffer), nullptr);
    EXPECT_EQ(UI().Windows().TopDocument(), other->SourceEditor());
}

TEST_F(HostWindowsTest, ActivatingAnEditorWindowMakesItsFileTheTopBuffer) {
    THostModule* first = Ide.OpenFile(Demo("Unit1.pas"));
    TEditWindow* window1 = UI().Windows().TopEditWindow();
    TEditWindow* window2 = UI().Windows().NewEditWindow();
    SetActiveWindow(window2->Handle());
    THostModule* second = Ide.OpenFile(Demo("Unit2.pas"));
    ASSERT_EQ(UI().Windows().EditWindowOf(second->SourceEditor()), window2);
    EXPECT_EQ(Ide.TopBuffer(), second->SourceEditor());
    SetActiveWindow(window1->Handle());
    EXPECT_EQ(Ide.CurrentModule(), first);
    EXPECT_EQ(Ide.TopBuffer(), first->SourceEditor());
    TComPtr<IOTAEditorServices> editors;
    ASSERT_TRUE(Supports(Ide.Services(), editors));
    EXPECT_EQ(editors->TopBuffer()->GetFileName(), Demo("Unit1.pas"));
    TypeKeys(UI().EditControlOf(Ide.TopBuffer()), "z");
    EXPECT_EQ(first->SourceEditor()->Text().substr(0, 5), "zunit");
    EXPECT_EQ(second->SourceEditor()->Text().substr(0, 5), "unit ");
}

TEST_F(HostWindowsTest, MainWindowCommandsReachTheIde) {
    THostModule* unit = Ide.OpenFile(Demo("Unit1.pas"));
    TypeKeys(UI().EditControlOf(unit->SourceEditor()), "y");
    TMainMenu* menu = UI().MainMenu();
    menu->ChooseItem("File|Save");
    EXPECT_FALSE(unit->IsModified());
    EXPECT_EQ(qbrtest::ReadFile(Demo("Unit1.pas")).substr(0, 5), "yunit");
    menu->ChooseItem("Edit|Lock Controls");
    EXPECT_TRUE(Ide.ControlsLocked());
    Person.ExpectOpenFile("Save Unit1.pas As", std::vector<std::string>{Demo("Renamed.pas")});
    menu->ChooseItem("File|Save As...");
    Person.Verify();
    EXPECT_EQ(unit->ModuleFileName(), Demo("Renamed.pas"));
    EXPECT_TRUE(fs::exists(Demo("Renamed.pas")));
    // The native objects the core hands to add-ins are the main form's.
    EXPECT_EQ(UI().ToolBar("StandardToolBar"), UI().Windows().MainForm()->FindComponent("StandardToolBar"));
    EXPECT_EQ(UI().ActionList(), UI().Windows().MainForm()->ActionList());
    EXPECT_EQ(UI().MainWindow(), UI().Windows().MainForm()->Handle());
}

TEST_F(HostWindowsTest, MessagesShowInTheirGroup) {
    Ide.AddTitleMessage("Checked in Unit1.pas", "Quillbridge");
    TMessageViewForm* view = UI().Windows().MessageView();
    EXPECT_EQ(view->Lines("Quillbridge"), (std::vector<std::string>{"Checked in Unit1.pas"}));
    UI().ShowMessageView("Quillbridge");
    EXPECT_TRUE(view->Visible());
    EXPECT_EQ(view->ShownGroup(), "Quillbridge");
}

}  // namespace
