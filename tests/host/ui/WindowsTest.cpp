// What add-ins find in the IDE's windows by name and class name, and how the IDE's own handlers
// behave when an add-in takes them over and chains to them.
#include "UiFixture.h"
#include "vcl/ActnList.h"
#include "vcl/ComCtrls.h"
#include "vcl/Dialogs.h"

namespace {

TEST_F(UiTest, MainFormComponentsAreFoundByNameWithTheirClasses) {
    TAppBuilder* main = Windows->MainForm();
    EXPECT_EQ(main->ClassName(), "TAppBuilder");
    struct {
        const char* Name;
        const char* Class;
    } const cases[] = {
        {"ToolsMenu", "TMenuItem"},           {"EditLockControlsItem", "TMenuItem"},
        {"OpenFileDialog", "TOpenDialog"},    {"ViewStandardCommand", "TCommandAction"},
        {"FileOpenProjectCommand", "TCommandAction"}, {"StandardToolBar", "TToolBar"},
    };
    for (const auto& c : cases) {
        TComponent* found = main->FindComponent(c.Name);
        ASSERT_NE(found, nullptr) << c.Name;
        EXPECT_TRUE(found->InheritsFrom(std::string(c.Class))) << c.Name << " is " << found->ClassName();
    }
    // The Tools menu is a top-level item of the main menu, so that a menu can go in after it.
    TMenuItem* tools = static_cast<TMenuItem*>(main->FindComponent("ToolsMenu"));
    EXPECT_EQ(tools->Parent(), main->MainMenu()->Items());
    EXPECT_LT(tools->MenuIndex(), main->MainMenu()->Items()->Count() - 1);
    // The lock item's action is a command action of the IDE's action list.
    auto* lock = static_cast<TMenuItem*>(main->FindComponent("EditLockControlsItem"));
    ASSERT_NE(dynamic_cast<TCommandAction*>(lock->Action()), nullptr);
    EXPECT_EQ(static_cast<TCommandAction*>(lock->Action())->ActionList(), main->ActionList());
    EXPECT_EQ(main->ToolBar("standardtoolbar"), main->FindComponent("StandardToolBar"));
    EXPECT_EQ(main->ToolBar("NoSuchBar"), nullptr);
}

TEST_F(UiTest, OtherWindowsAreFoundOnTheScreenByClassName) {
    TCustomForm* pm = Screen->FindForm("TProjectManagerForm");
    ASSERT_EQ(pm, Windows->ProjectManager());
    EXPECT_NE(dynamic_cast<TPopupMenu*>(pm->FindComponent("PopupMenu1")), nullptr);
    TEditWindow* w = Windows->TopEditWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Screen->FindForm("TEDITWINDOW"), w);
    // Walking the editor window's components as an add-in does finds its parts.
    bool editControl = false, localMenu = false, statusBar = false;
    for (int i = 0; i < w->ComponentCount(); ++i) {
        TComponent* c = w->Components(i);
        if (SameText(c->ClassName(), "TEditControl") && dynamic_cast<TWinControl*>(c)) editControl = true;
        if (SameText(c->Name(), "EditorLocalMenu") && dynamic_cast<TPopupMenu*>(c)) localMenu = true;
        if (dynamic_cast<TStatusBar*>(c)) statusBar = true;
    }
    EXPECT_TRUE(editControl);
    EXPECT_TRUE(localMenu);
    EXPECT_TRUE(statusBar);
    EXPECT_EQ(GetClassName(w->EditControl()->Handle()), "TEditControl");
    EXPECT_EQ(Windows->MainForm()->OpenFileDialog()->Name(), "OpenFileDialog");
    TTypeLibEditForm* tlb = Windows->OpenTypeLibrary("/p/Lib1.tlb");
    EXPECT_EQ(Screen->FindForm("TTypeLibEditForm"), tlb);
    EXPECT_EQ(Windows->OpenTypeLibrary("/P/LIB1.TLB"), tlb);
    Windows->CloseTypeLibrary("/p/Lib1.tlb");
    EXPECT_EQ(Screen->FindForm("TTypeLibEditForm"), nullptr);
}

TEST_F(UiTest, FileOpenDialogHasItsWindowsWhileItsShowEventRuns) {
    TOpenDialog* dialog = Windows->MainForm()->OpenFileDialog();
    HWND window = nullptr;
    std::string className;
    RECT ok{}, client{};
    dialog->OnShow = [&](TObject*) {
        ASSERT_NE(dialog->Handle(), nullptr);
        window = GetParent(dialog->Handle());
        className = GetClassName(window);
        GetClientRect(window, &client);
        ASSERT_NE(GetDlgItem(window, 1148), nullptr);
        GetWindowRect(GetDlgItem(window, IDOK), &ok);
    };
    Person.ExpectOpenFile("Open", std::vector<std::string>{});
    Windows->MainForm()->MainMenu()->ChooseItem("File|Open...");
    Person.Verify();
    EXPECT_EQ(className, "#32770");
    EXPECT_GT(client.bottom, 0);
    EXPECT_GT(ok.right, ok.left);
    // The windows go with the dialog.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(dialog->Handle(), nullptr);
}

TEST_F(UiTest, LockControlsItemChainedByAnotherHandlerStillToggles) {
    TAppBuilder* main = Windows->MainForm();
    bool reported = false;
    main->OnLockControls = [&](bool locked) { reported = locked; };
    auto* item = static_cast<TMenuItem*>(main->FindComponent("EditLockControlsItem"));
    // An add-in saves the item's click handler and calls it from its own.
    TNotifyEvent old = item->OnClick;
    ASSERT_TRUE(old);
    int seen = 0;
    item->OnClick = [&, old](TObject* sender) {
        ++seen;
        old(sender);
    };
    main->MainMenu()->ChooseItem("Edit|Lock Controls");
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(main->ControlsLocked());
    EXPECT_TRUE(reported);
    old(item);
    EXPECT_FALSE(main->ControlsLocked());
    EXPECT_FALSE(reported);
}

TEST_F(UiTest, ViewStandardCommandTogglesTheToolBar) {
    TAppBuilder* main = Windows->MainForm();
    TCommandAction* view = main->Command("ViewStandardCommand");
    TToolBar* bar = main->ToolBar("StandardToolBar");
    ASSERT_TRUE(bar->Visible());
    view->Update();
    EXPECT_TRUE(view->Checked());
    main->MainMenu()->ChooseItem("View|Toolbars|Standard");
    EXPECT_FALSE(bar->Visible());
    view->Update();
    EXPECT_FALSE(view->Checked());
    EXPECT_THROW(main->Command("NoSuchCommand"), EComponentError);
}

TEST_F(UiTest, ProjectManagerShowsTheSelectedFileInItsStatusBar) {
    TProjectManagerForm* pm = Windows->ProjectManager();
    pm->SetProjects("/p/Group.bpg", {{"/p/Project1.dpr", {"/p/Unit1.pas", "/p/Unit2.pas"}}}, "/p/Project1.dpr");
    EXPECT_TRUE(pm->SelectFile("/P/UNIT2.PAS"));
    EXPECT_EQ(pm->StatusBar()->SimpleText(), "/p/Unit2.pas");
    EXPECT_FALSE(pm->SelectFile("/p/Other.pas"));
    // Listing the projects again keeps the selection while the file is still there.
    pm->SetProjects("/p/Group.bpg", {{"/p/Project1.dpr", {"/p/Unit2.pas"}}}, "/p/Project1.dpr");
    EXPECT_EQ(pm->SelectedFile(), "/p/Unit2.pas");
    pm->SetProjects("", {}, "");
    EXPECT_EQ(pm->SelectedFile(), "");
    EXPECT_EQ(pm->StatusBar()->SimpleText(), "");
}

TEST_F(UiTest, ProjectManagerPopupDoesNotPileUpEntriesOthersAppend) {
    TProjectManagerForm* pm = Windows->ProjectManager();
    TPopupMenu* menu = pm->PopupMenu1();
    const int own = menu->Items()->Count();
    TNotifyEvent old = menu->OnPopup;
    menu->OnPopup = [&, old](TObject* sender) {
        if (old) old(sender);
        auto* extra = new TMenuItem(pm);
        extra->SetCaption("Extra");
        menu->Items()->Add(extra);
    };
    for (int i = 0; i < 3; ++i) {
        Person.ExpectPopupMenu("");
        menu->Popup(0, 0);
        EXPECT_EQ(menu->Items()->Count(), own + 1) << "pop-up " << i;
    }
    Person.Verify();
}

TEST_F(UiTest, MessageViewKeepsGroupsApart) {
    TMessageViewForm* view = Windows->MessageView();
    view->AddTitleMessage("first", "Quillbridge");
    view->AddTitleMessage("second", "quillbridge");
    view->AddTitleMessage("built", "Build");
    EXPECT_EQ(view->Groups(), (std::vector<std::string>{"Build", "Quillbridge"}));
    EXPECT_EQ(view->Lines("QUILLBRIDGE"), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(view->ShownGroup(), "Build");
    view->ShowGroup("Quillbridge");
    EXPECT_EQ(view->List()->Items()->Count(), 2);
    view->ClearGroup("Quillbridge");
    EXPECT_TRUE(view->Lines("Quillbridge").empty());
    EXPECT_TRUE(view->Lines("Nothing").empty());
}

}  // namespace
