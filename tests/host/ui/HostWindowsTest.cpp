// The windows attached to the IDE's core: what the core asks of them shows, and what a person
// does in them reaches the core.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/TestSupport.h"
#include "ui/HostWindows.h"
#include "ui/Keys.h"

namespace fs = std::filesystem;

namespace {

class HostWindowsTest : public qbrtest::PrefixTest {
protected:
    HostWindowsTest() {
        Person.OnUnverified = [](const std::string& text) { ADD_FAILURE() << text; };
        fs::copy(QBR_EXAMPLES_DIR "/DelphiDemo", Demo(), fs::copy_options::recursive);
        UI = std::make_unique<THostWindows>(IDE);
    }
    ~HostWindowsTest() override {
        IDE.Shutdown();
        UI.reset();
    }
    std::string Demo() const { return Work() + "/DelphiDemo"; }
    TScriptedPresenter Person;
    THostIDE IDE;
    std::unique_ptr<THostWindows> UI;
};

TEST_F(HostWindowsTest, ProjectManagerListsTheOpenProjectAndItsUnits) {
    IDE.OpenProject(Demo() + "/Project1.dpr");
    TProjectManagerForm* pm = UI->Windows().ProjectManager();
    EXPECT_EQ(pm->Tree()->Items()->CommaText(),
              "ProjectGroup1.bpg,\"* Project1.dpr\",\"    Unit1.pas\",\"    Unit2.pas\",\"    DataMod.pas\"");
    ASSERT_TRUE(pm->SelectFile(Demo() + "/DataMod.pas"));
    EXPECT_EQ(pm->StatusBar()->SimpleText(), Demo() + "/DataMod.pas");
    IDE.RemoveFromProject(IDE.ActiveProject(), Demo() + "/DataMod.pas");
    EXPECT_EQ(pm->Tree()->Items()->Count(), 4);
    EXPECT_EQ(pm->StatusBar()->SimpleText(), "");
}

TEST_F(HostWindowsTest, SourceEditorsGetAWindowAndLeaveIt) {
    THostModule* unit = IDE.OpenFile(Demo() + "/Unit1.pas");
    THostSourceEditor* buffer = unit->SourceEditor();
    ASSERT_NE(buffer, nullptr);
    HWND edit = UI->EditControlOf(buffer);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(buffer->GetEditViewCount(), 1);
    EXPECT_EQ(UI->Windows().TopDocument(), buffer);
    // Typing through the window changes the core's buffer.
    TypeKeys(edit, "x");
    EXPECT_EQ(buffer->Text().substr(0, 5), "xunit");
    EXPECT_TRUE(buffer->IsModified());
    // A second file in the same window; the first comes back to the front when activated.
    THostModule* other = IDE.OpenFile(Demo() + "/Unit2.pas");
    EXPECT_EQ(UI->Windows().TopDocument(), other->SourceEditor());
    IDE.ShowEditor(buffer);
    EXPECT_EQ(UI->Windows().TopDocument(), buffer);
    EXPECT_EQ(IDE.TopBuffer(), buffer);
    EXPECT_TRUE(IDE.CloseModule(unit, true));
    EXPECT_EQ(UI->EditControlOf(buffer), nullptr);
    EXPECT_EQ(UI->Windows().TopDocument(), other->SourceEditor());
}

TEST_F(HostWindowsTest, ActivatingAnEditorWindowMakesItsFileTheTopBuffer) {
    THostModule* first = IDE.OpenFile(Demo() + "/Unit1.pas");
    TEditWindow* window1 = UI->Windows().TopEditWindow();
    TEditWindow* window2 = UI->Windows().NewEditWindow();
    SetActiveWindow(window2->Handle());
    THostModule* second = IDE.OpenFile(Demo() + "/Unit2.pas");
    ASSERT_EQ(UI->Windows().EditWindowOf(second->SourceEditor()), window2);
    EXPECT_EQ(IDE.TopBuffer(), second->SourceEditor());
    SetActiveWindow(window1->Handle());
    EXPECT_EQ(IDE.CurrentModule(), first);
    EXPECT_EQ(IDE.TopBuffer(), first->SourceEditor());
    TComPtr<IOTAEditorServices> editors;
    ASSERT_TRUE(Supports(IDE.Services(), editors));
    EXPECT_EQ(editors->TopBuffer()->GetFileName(), Demo() + "/Unit1.pas");
    TypeKeys(UI->EditControlOf(IDE.TopBuffer()), "z");
    EXPECT_EQ(first->SourceEditor()->Text().substr(0, 5), "zunit");
    EXPECT_EQ(second->SourceEditor()->Text().substr(0, 5), "unit ");
}

TEST_F(HostWindowsTest, MainWindowCommandsReachTheIde) {
    THostModule* unit = IDE.OpenFile(Demo() + "/Unit1.pas");
    TypeKeys(UI->EditControlOf(unit->SourceEditor()), "y");
    TMainMenu* menu = UI->MainMenu();
    menu->ChooseItem("File|Save");
    EXPECT_FALSE(unit->IsModified());
    EXPECT_EQ(qbrtest::ReadFile(Demo() + "/Unit1.pas").substr(0, 5), "yunit");
    menu->ChooseItem("Edit|Lock Controls");
    EXPECT_TRUE(IDE.ControlsLocked());
    Person.ExpectOpenFile("Save Unit1.pas As", std::vector<std::string>{Demo() + "/Renamed.pas"});
    menu->ChooseItem("File|Save As...");
    Person.Verify();
    EXPECT_EQ(unit->ModuleFileName(), Demo() + "/Renamed.pas");
    EXPECT_TRUE(fs::exists(Demo() + "/Renamed.pas"));
    // The native objects the core hands to add-ins are the main form's.
    EXPECT_EQ(UI->ToolBar("StandardToolBar"), UI->Windows().MainForm()->FindComponent("StandardToolBar"));
    EXPECT_EQ(UI->ActionList(), UI->Windows().MainForm()->ActionList());
    EXPECT_EQ(UI->MainWindow(), UI->Windows().MainForm()->Handle());
}

TEST_F(HostWindowsTest, MessagesShowInTheirGroup) {
    IDE.AddTitleMessage("Checked in Unit1.pas", "Quillbridge");
    TMessageViewForm* view = UI->Windows().MessageView();
    EXPECT_EQ(view->Lines("Quillbridge"), (std::vector<std::string>{"Checked in Unit1.pas"}));
    UI->ShowMessageView("Quillbridge");
    EXPECT_TRUE(view->Visible());
    EXPECT_EQ(view->ShownGroup(), "Quillbridge");
}

}  // namespace
