// The menu, its actions, tool bar, View command, project-manager entries and key binding in the
// reference IDE, on stand-ins for the object model.
#include <map>

#include "MenuTestSupport.h"
#include "lifecycle/KDLSysUtils.h"
#include "vcl/ComCtrls.h"
#include "win/VirtualKeys.h"

using namespace menutest;

namespace {

// The actions the enabling rules cover, in the order of the rules.
const char* const RuledActions[] = {
    "acGetCurrnetFile", "acCheckoutCurrentFile", "acCheckInCurrentFile", "acUndoCheckoutCurrentFile",
    "acShowDiff",       "acShowHistory",         "acFileProperties",     "acAddCurrentFile",
    "acRemoveCurrentFile", "acGetFiles",         "acCheckoutFiles",      "acCheckInFiles",
    "acUndoCheckoutFiles", "acGetUpdatedFiles",  "acCheckInModified",    "acAddFiles",
    "acRefreshStatus",  "acSynchronize",         "acProjectProperties",  "acRemoveFiles",
    "acShare",          "acAddCurrentProject",   "acConnectProjectToSS", "acExecSourceControl",
    "acSynchronizeAll", "acOptions"};

// One situation: the status class of the current module's item (-1: no item), whether the current
// project is connected, and the capabilities of the provider in charge.
struct TSituation {
    int Status;
    bool Connected;
    std::set<int> Caps;
};

// What the rules say, written out per action.
std::map<std::string, bool> Expected(const TSituation& s) {
    const bool item = s.Status >= 0;
    const int st = s.Status;
    const bool c = s.Connected;
    auto can = [&](int n) { return s.Caps.count(n) != 0; };
    return {
        {"acGetCurrnetFile", item && st != 3 && !can(17)},
        {"acCheckoutCurrentFile", item && st < 2},
        {"acCheckInCurrentFile", item && st == 2},
        {"acUndoCheckoutCurrentFile", item && st == 2},
        {"acShowDiff", item && st != 3 && can(2)},
        {"acShowHistory", item && st != 3 && can(3)},
        {"acFileProperties", item && st != 3 && can(4)},
        {"acAddCurrentFile", item && st == 3 && c},
        {"acRemoveCurrentFile", item && st != 3 && can(0)},
        {"acGetFiles", c && !can(17)},
        {"acCheckoutFiles", c},
        {"acCheckInFiles", c},
        {"acUndoCheckoutFiles", c},
        {"acGetUpdatedFiles", c},
        {"acCheckInModified", c},
        {"acAddFiles", c},
        {"acRefreshStatus", c},
        {"acSynchronize", c},
        {"acProjectProperties", c},
        {"acRemoveFiles", c && can(0)},
        {"acShare", c && can(10)},
        {"acAddCurrentProject", !c && can(9)},
        {"acConnectProjectToSS", !c && can(9)},
        {"acExecSourceControl", can(5)},
        {"acSynchronizeAll", false},
        {"acOptions", true},
    };
}

std::set<int> AllBut(std::set<int> missing) {
    std::set<int> caps;
    for (int i = 0; i <= 17; ++i)
        if (!missing.count(i)) caps.insert(i);
    return caps;
}

std::set<int> Complement(const std::set<int>& caps) {
    std::set<int> other;
    for (int i = 0; i <= 17; ++i)
        if (!caps.count(i)) other.insert(i);
    return other;
}

}  // namespace

TEST_F(MenuTest, EnablingRulesOverStatusConnectionCapabilitiesAndHiddenMenus) {
    Driver.OpenProject(Demo("Project1.dpr"));
    Driver.OpenFile(Demo("Unit1.pas"));
    auto item = NewItem(Demo("Unit1.pas"));
    auto project = NewProject(Demo("Project1.dpr"));
    Model->Current = project;
    auto itemProvider = NewProvider("Item SCC");
    auto projectProvider = NewProvider("Project SCC");
    auto defaultProvider = NewProvider("Default SCC");
    item->ItsProvider = itemProvider;
    project->ItsProvider = projectProvider;
    Model->Default = defaultProvider;
    StartMenu();

    const std::vector<std::set<int>> capSets = {{}, AllBut({17}), AllBut({}), {0, 2, 9}, {3, 4, 5, 10, 17}};
    for (int status : {-1, 0, 1, 2, 3}) {
        for (bool connected : {false, true}) {
            for (const auto& caps : capSets) {
                for (bool hide : {false, true}) {
                    SCOPED_TRACE("status " + std::to_string(status) + (connected ? " connected" : " not connected") +
                                 " caps " + std::to_string(caps.size()) + (hide ? " hidden" : ""));
                    Model->ModuleItem = status >= 0 ? item : nullptr;
                    item->Status = std::max(status, 0);
                    project->Connected = connected;
                    // Only the provider in charge has the capabilities; the others have the rest.
                    TFakeProvider* inCharge = status >= 0 && status != 3 ? itemProvider.Get()
                                              : connected                 ? projectProvider.Get()
                                                                          : defaultProvider.Get();
                    for (TFakeProvider* p : {itemProvider.Get(), projectProvider.Get(), defaultProvider.Get()})
                        p->Caps = p == inCharge ? caps : Complement(caps);
                    Options().SetHideDisabledMenus(hide);
                    Manager().ApplyMenuOptions();
                    Manager().ResetState();

                    const auto expected = Expected({status, connected, caps});
                    for (const char* name : RuledActions) EXPECT_EQ(EnabledNow(name), expected.at(name)) << name;

                    Root()->Click();
                    EXPECT_EQ(Menu().Item("QBRMnuFiles")->Enabled(), connected);
                    const std::pair<const char*, const char*> hideable[] = {
                        {"QBRMnuGetCurrentFile", "acGetCurrnetFile"},
                        {"QBRMnuCheckOutCurrentFile", "acCheckoutCurrentFile"},
                        {"QBRMnuCheckInCurrentFile", "acCheckInCurrentFile"},
                        {"QBRMnuUndoCheckOutCurrentFile", "acUndoCheckoutCurrentFile"},
                        {"QBRMnuShowDifference", "acShowDiff"},
                        {"QBRMnuConnect", "acConnectProjectToSS"}};
                    for (const auto& [itemName, action] : hideable)
                        EXPECT_EQ(Menu().Item(itemName)->Visible(), !hide || expected.at(action)) << itemName;
                    // No other item is hidden: disabled ones stay greyed.
                    EXPECT_TRUE(Menu().Item("QBRMnuShowHistory")->Visible());
                    EXPECT_TRUE(Menu().Item("QBRMnuRemoveCurrenFile")->Visible());
                    EXPECT_EQ(Menu().Item("QBRMnuAddCurrentFile")->Action(),
                              Menu().Action(expected.at("acAddCurrentProject") ? "acAddCurrentProject"
                                                                                : "acAddCurrentFile"));
                }
            }
        }
    }
}

TEST_F(MenuTest, CaptionsNameTheFileTheProjectAndTheProvider) {
    auto provider = NewProvider("Fake SCC");
    Model->Default = provider;
    StartMenu();
    struct TCase {
        bool OpenProject;
        bool OpenUnit;
        const char* CheckIn;
        const char* Add;
        const char* Connect;
        const char* Synchronize;
        const char* ProjectProperties;
    };
    const TCase cases[] = {
        {false, false, "Check &In Current File", "&Add Current Project", "&Connect Current Project to Existing Project",
         "Synchroni&ze Current Project", "Current Project &Properties..."},
        {true, true, "Check &In Unit1.pas", "&Add Project1", "&Connect Project1 to Existing Project",
         "Synchroni&ze Project1", "Project1 &Properties..."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.CheckIn);
        if (c.OpenProject) Driver.OpenProject(Demo("Project1.dpr"));
        if (c.OpenUnit) Driver.OpenFile(Demo("Unit1.pas"));
        auto check = [&](const char* action, const char* caption) {
            TCustomAction* a = Menu().Action(action);
            a->Update();
            EXPECT_EQ(a->Caption(), caption) << action;
        };
        check("acCheckInCurrentFile", c.CheckIn);
        check("acAddCurrentProject", c.Add);
        check("acConnectProjectToSS", c.Connect);
        check("acSynchronize", c.Synchronize);
        check("acProjectProperties", c.ProjectProperties);
        check("acFileProperties", "Fake SCC &Properties...");
        check("acExecSourceControl", "&Fake SCC...");
    }
}

TEST_F(MenuTest, AStatusThatCannotBeReadIsReportedOnceAndCountsAsNotControlled) {
    Driver.OpenProject(Demo("Project1.dpr"));
    Driver.OpenFile(Demo("Unit1.pas"));
    auto item = NewItem(Demo("Unit1.pas"));
    item->StatusFails = true;
    Model->ModuleItem = item;
    auto project = NewProject(Demo("Project1.dpr"));
    project->Connected = true;
    Model->Current = project;
    StartMenu();
    qbrtest::ExceptionReports();
    Application->ClearExceptions();

    EXPECT_TRUE(EnabledNow("acAddCurrentFile"));
    EXPECT_FALSE(EnabledNow("acCheckInCurrentFile"));
    EXPECT_FALSE(EnabledNow("acShowDiff"));
    ASSERT_EQ(qbrtest::ExceptionReports().size(), 1u);
    EXPECT_NE(qbrtest::ExceptionReports()[0].find("cannot be read"), std::string::npos);
    // The status is asked once per cache period, whatever the number of updates.
    EXPECT_EQ(item->StatusCalls, 1);
}

TEST_F(MenuTest, TheCacheAnswersUntilTheModuleChangesOrTheStateIsReset) {
    Driver.OpenProject(Demo("Project1.dpr"));
    Driver.OpenFile(Demo("Unit1.pas"));
    auto item = NewItem(Demo("Unit1.pas"));
    item->Status = 0;
    Model->ModuleItem = item;
    StartMenu();
    EXPECT_TRUE(EnabledNow("acCheckoutCurrentFile"));
    item->Status = 2;  // behind the add-in's back
    EXPECT_TRUE(EnabledNow("acCheckoutCurrentFile"));
    EXPECT_FALSE(EnabledNow("acCheckInCurrentFile"));
    Manager().ResetState();
    EXPECT_FALSE(EnabledNow("acCheckoutCurrentFile"));
    EXPECT_TRUE(EnabledNow("acCheckInCurrentFile"));
    item->Status = 0;
    Driver.OpenFile(Demo("Unit2.pas"));  // another module drops the cache
    EXPECT_TRUE(EnabledNow("acCheckoutCurrentFile"));
    EXPECT_EQ(item->StatusCalls, 3);
}

TEST_F(MenuTest, EachActionRunsItsCommand) {
    Driver.OpenProject(Demo("Project1.dpr"));
    Driver.OpenFile(Demo("Unit1.pas"));
    auto moduleItem = NewItem(Demo("Unit1.pas"));
    moduleItem->Status = 2;
    auto editorItem = NewItem(Demo("Unit1.dfm"));
    editorItem->Status = 2;
    Model->ModuleItem = moduleItem;
    Model->EditorItem = editorItem;
    auto project = NewProject(Demo("Project1.dpr"));
    project->Connected = true;
    Model->Current = project;
    auto provider = NewProvider("Fake SCC");
    provider->Caps = AllBut({17});
    moduleItem->ItsProvider = provider;
    project->ItsProvider = provider;
    StartMenu();
    struct TCase {
        const char* Action;
        TLog Calls;
    };
    const TCase cases[] = {
        {"acGetCurrnetFile", {"ExecuteCommand 0 single dialog"}},
        {"acCheckoutCurrentFile", {}},  // checked out already: disabled, nothing runs
        {"acCheckInCurrentFile", {"ExecuteCommand 2 single dialog"}},
        {"acUndoCheckoutCurrentFile", {"ExecuteCommand 3 single dialog"}},
        {"acRemoveCurrentFile", {"ExecuteCommand 5 single dialog"}},
        {"acGetFiles", {"ExecuteCommand 0 list dialog"}},
        {"acCheckoutFiles", {"ExecuteCommand 1 list dialog"}},
        {"acCheckInFiles", {"ExecuteCommand 2 list dialog"}},
        {"acUndoCheckoutFiles", {"ExecuteCommand 3 list dialog"}},
        {"acRemoveFiles", {"ExecuteCommand 5 list dialog"}},
        {"acAddFiles", {"SetCheckMode 2", "ExecuteCommand 4 list dialog"}},
        {"acGetUpdatedFiles", {"SetCheckMode 2", "GetUpdatedFiles"}},
        {"acCheckInModified", {"SetCheckMode 2", "CheckInModifiedFiles"}},
        {"acSynchronize", {"SetCheckMode 2", "SynchronizeFiles"}},
        // Enabled from the current module's item, so they act on it (not on the form's file).
        {"acShowDiff", {"ShowDifferences Unit1.pas"}},
        {"acShowHistory", {"ShowHistory Unit1.pas"}},
        {"acFileProperties", {"ShowProperties Unit1.pas"}},
        {"acExecSourceControl", {"RunSourceControl Unit1.dfm"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Action);
        Log.clear();
        Menu().Action(c.Action)->Execute();
        EXPECT_EQ(Log, c.Calls);
    }
}

TEST_F(MenuTest, TheMenuFollowsToolsWithItsActionsInTheIdesListAndTheirImages) {
    const int imagesBefore = MainForm()->ImageList()->Count();
    StartMenu();
    TMenuItem* bar = MainForm()->MainMenu()->Items();
    TMenuItem* tools = FindMenuItem("ToolsMenu", bar);
    ASSERT_NE(tools, nullptr);
    TMenuItem* next = bar->Items(tools->MenuIndex() + 1);
    EXPECT_EQ(next, Root());
    EXPECT_EQ(next->Name(), "QBRMenu");
    EXPECT_EQ(next->Caption(), "S&ource Control");

    TCustomActionList* ideList = MainForm()->ActionList();
    EXPECT_EQ(Menu().alSourceControl()->ActionCount(), 0);
    TCustomAction* checkOut = Menu().Action("acCheckoutCurrentFile");
    EXPECT_EQ(checkOut->ActionList(), ideList);
    EXPECT_EQ(checkOut->Category(), "Quillbridge");
    EXPECT_EQ(checkOut->Hint(), "Check Out Current File");
    EXPECT_EQ(Menu().Action("acRefreshStatus")->Hint(), "Refresh Status");
    // 24 images join the IDE's list; the project's add shares the file's image.
    EXPECT_EQ(MainForm()->ImageList()->Count(), imagesBefore + 24);
    EXPECT_EQ(Menu().Action("acGetCurrnetFile")->ImageIndex(), imagesBefore);
    EXPECT_EQ(Menu().Action("acAddCurrentProject")->ImageIndex(), Menu().Action("acAddCurrentFile")->ImageIndex());
    EXPECT_EQ(Menu().Action("acOptions")->ImageIndex(), -1);
    // The image's corner is the mask colour: transparent in the IDE's list.
    EXPECT_TRUE(MainForm()->ImageList()->IsTransparent(checkOut->ImageIndex(), 15, 15));
    EXPECT_FALSE(Menu().Action("acSynchronizeAll")->Visible());
    EXPECT_FALSE(Menu().Item("QBRMnuSynchronizeAllProjects")->Visible());

    StopMenu();
    EXPECT_EQ(bar->IndexOf(nullptr), -1);
    EXPECT_EQ(FindMenuItem("QBRMenu", bar), nullptr);
    EXPECT_EQ(ideList->FindAction("acCheckoutCurrentFile"), nullptr);
}

TEST_F(MenuTest, TheToolBarAndItsViewCommand) {
    StartMenu();
    TToolBar* standard = MainForm()->ToolBar("StandardToolBar");
    TToolBar* bar = Menu().ToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Name(), "QuillbridgeToolBar");
    EXPECT_EQ(bar->Owner(), MainForm());
    EXPECT_EQ(bar->Parent(), standard->Parent());
    EXPECT_EQ(bar->Images(), standard->Images());
    EXPECT_EQ(bar->DragKind(), standard->DragKind());
    EXPECT_EQ(bar->Constraints()->MinHeight(), standard->Constraints()->MinHeight());
    ASSERT_EQ(bar->ButtonCount(), 4);
    const char* order[] = {"acGetCurrnetFile", "acCheckoutCurrentFile", "acCheckInCurrentFile", "acUndoCheckoutCurrentFile"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bar->Buttons(i)->Action(), Menu().Action(order[i])) << i;

    TAction* view = Menu().ViewAction();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Name(), "ViewQuillbridgeCommand");
    EXPECT_EQ(view->Category(), "View");
    EXPECT_EQ(view->ActionList(), MainForm()->Command("ViewStandardCommand")->ActionList());
    view->Update();
    EXPECT_TRUE(view->Checked());
    view->Execute();
    EXPECT_FALSE(bar->Visible());
    view->Update();
    EXPECT_FALSE(view->Checked());

    StopMenu();
    EXPECT_EQ(MainForm()->FindComponent("QuillbridgeToolBar"), nullptr);
    EXPECT_EQ(MainForm()->FindComponent("ViewQuillbridgeCommand"), nullptr);
}

TEST_F(MenuTest, AnIdeWithoutTheStandardToolBarGetsNoToolBar) {
    delete MainForm()->ToolBar("StandardToolBar");
    StartMenu();
    EXPECT_EQ(Menu().ToolBar(), nullptr);
    TAction* view = Menu().ViewAction();
    ASSERT_NE(view, nullptr);
    view->Execute();
    view->Update();
    EXPECT_FALSE(view->Checked());
    EXPECT_TRUE(qbrtest::ExceptionReports().empty());
}

TEST_F(MenuTest, AnIdeWithoutToolsMenuOrMainMenu) {
    // No Tools menu: reported, and the add-in goes on without a menu.
    delete FindMenuItem("ToolsMenu", MainForm()->MainMenu()->Items());
    EXPECT_FALSE(NewMenuManager());
    ASSERT_EQ(qbrtest::ExceptionReports().size(), 1u);
    EXPECT_NE(qbrtest::ExceptionReports()[0].find("Tools menu"), std::string::npos);
    // Nothing of it stays behind.
    EXPECT_EQ(MainForm()->FindComponent("QuillbridgeToolBar"), nullptr);
    EXPECT_EQ(MainForm()->FindComponent("ViewQuillbridgeCommand"), nullptr);
    EXPECT_EQ(MainForm()->ActionList()->FindAction("acCheckInFiles"), nullptr);
}

class MenuWithoutWindowsTest : public MenuTest {
protected:
    MenuWithoutWindowsTest() : MenuTest({}) {}
};

TEST_F(MenuWithoutWindowsTest, AnIdeWithoutWindowsHasNoMenuToExtend) {
    EXPECT_FALSE(NewMenuManager());
    EXPECT_TRUE(qbrtest::ExceptionReports().empty());
}

TEST_F(MenuTest, TheFirstClickReassignsAClashingAccelerator) {
    struct TCase {
        const char* Caption;
        bool ItemWithoutAccelerator;
        bool Changes;
    };
    const TCase cases[] = {
        {"S&ource Control", false, false},
        {"&File Control", false, true},   // clashes with File
        {"Source Control", false, false}, // every other item has one
        {"Source Control", true, true},   // none clashes with none
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Caption) + (c.ItemWithoutAccelerator ? " beside Window" : ""));
        Options().SetMenuCaption(c.Caption);
        TMenuItem* window = nullptr;
        if (c.ItemWithoutAccelerator) {
            window = new TMenuItem(MainForm());
            window->SetCaption("Window");
            MainForm()->MainMenu()->Items()->Add(window);
        }
        StartMenu();
        Root()->Click();
        EXPECT_EQ(Root()->Caption() != c.Caption, c.Changes) << Root()->Caption();
        EXPECT_EQ(Options().MenuCaption(), Root()->Caption());
        EXPECT_EQ(GetHotkey(Root()->Caption()) != GetHotkey(MainForm()->MainMenu()->Items()->Items(0)->Caption()), true);
        // The first click happens once; later clicks only drop down.
        Root()->Click();
        StopMenu();
        delete window;
    }
}

TEST_F(MenuTest, ProjectManagerEntriesOnControlledFilesOnlyAndOnce) {
    Driver.OpenProject(Demo("Project1.dpr"));
    auto provider = NewProvider("Fake SCC");
    auto unit1 = NewItem(Demo("Unit1.pas"));
    unit1->ItsProvider = provider;
    auto unit2 = NewItem(Demo("Unit2.pas"));
    unit2->Status = 3;
    Model->FileItems = {unit1, unit2};
    TProjectManagerForm* pm = UI().Windows().ProjectManager();
    // An IDE whose own handler does not rebuild the pop-up.
    pm->PopupMenu1()->OnPopup = nullptr;
    const int ownEntries = pm->PopupMenu1()->Items()->Count();
    StartMenu();

    auto entries = [&] {
        std::vector<std::string> names;
        TMenuItem* items = pm->PopupMenu1()->Items();
        for (int i = ownEntries; i < items->Count(); ++i)
            names.push_back(items->Items(i)->Name() + (items->Items(i)->Visible() ? "" : " hidden") +
                            (items->Items(i)->Enabled() ? "" : " disabled"));
        return names;
    };
    ASSERT_TRUE(pm->SelectFile(Demo("Unit2.pas")));
    auto popup = [pm] {
        // As the menu system runs it before it shows the menu.
        if (pm->PopupMenu1()->OnPopup) pm->PopupMenu1()->OnPopup(pm->PopupMenu1());
    };
    popup();
    EXPECT_TRUE(entries().empty());

    ASSERT_TRUE(pm->SelectFile(Demo("Unit1.pas")));
    struct TCase {
        int Status;
        std::set<int> Caps;
        std::vector<std::string> Entries;
    };
    const TCase cases[] = {
        {0, {}, {"QBRMnuPMSep1", "QBRMnuPMGetLatest", "QBRMnuPMCheckOut", "QBRMnuPMCheckIn disabled",
                 "QBRMnuPMUndoCheckOut disabled"}},
        {2, {17}, {"QBRMnuPMSep1", "QBRMnuPMGetLatest hidden", "QBRMnuPMCheckOut disabled", "QBRMnuPMCheckIn",
                   "QBRMnuPMUndoCheckOut"}},
    };
    for (const TCase& c : cases) {
        unit1->Status = c.Status;
        provider->Caps = c.Caps;
        for (int popups = 0; popups < 2; ++popups) {
            popup();
            EXPECT_EQ(entries(), c.Entries) << "pop-up " << popups;
        }
    }
}

TEST_F(MenuTest, AProjectManagerCommandRunsInTheFilesOwnProject) {
    qbrtest::WriteFile(Demo("Project2.dpr"),
                       "program Project2;\n\nuses\n  Forms;\n\nbegin\n  Application.Initialize;\n  Application.Run;\nend.\n");
    Driver.OpenProject(Demo("Project1.dpr"));
    Driver.OpenProject(Demo("Project2.dpr"));
    auto unit = NewItem(Demo("Unit1.pas"));
    unit->Status = 0;
    unit->ItsProvider = NewProvider("Fake SCC");
    Model->FileItems = {unit};
    NewProject(Demo("Project1.dpr"));
    Model->Current = NewProject(Demo("Project2.dpr"));
    StartMenu();
    ASSERT_TRUE(UI().Windows().ProjectManager()->SelectFile(Demo("Unit1.pas")));
    Driver.Popup("PopupMenu1", "Check &Out...");
    EXPECT_EQ(Log, (TLog{"SetProject Project1.dpr", "SetItem Unit1.pas", "ExecuteCommand 1 single dialog"}));
}

TEST_F(MenuTest, StoredShortCutsBindLeafItems) {
    Driver.OpenProject(Demo("Project1.dpr"));
    auto project = NewProject(Demo("Project1.dpr"));
    project->Connected = true;
    Model->Current = project;
    const TShortCut checkIn = ShortCut(VK_F9, {ssCtrl, ssAlt});
    Options().SetShortCut("QBRMnuCheckIn", checkIn);
    Options().SetShortCut("QBRMnuFiles", ShortCut(VK_F8, {ssCtrl, ssAlt}));
    StartMenu();
    EXPECT_NE(Manager().KeyBindingIndex(), -1);
    ASSERT_EQ(Ide.KeyBindings().size(), 1u);
    EXPECT_EQ(Ide.KeyBindings()[0].MenuItemName, "QBRMnuCheckIn");
    EXPECT_EQ(Ide.KeyBindings()[0].KeyboardName, "Brenwick.Quillbridge");
    EXPECT_TRUE(Ide.RunShortCut(checkIn));
    EXPECT_EQ(Log, TLog{"ExecuteCommand 2 list dialog"});

    // Changed short-cuts take effect once rebound.
    const TShortCut history = ShortCut('H', {ssCtrl, ssAlt});
    Options().SetShortCut("QBRMnuShowHistory", history);
    Manager().RebindKeys();
    ASSERT_EQ(Ide.KeyBindings().size(), 2u);
    StopMenu();
    EXPECT_TRUE(Ide.KeyBindings().empty());
    EXPECT_FALSE(Ide.RunShortCut(checkIn));
}

TEST_F(MenuTest, UnloadingRestoresEveryHandlerAndFreesEveryComponent) {
    Driver.OpenProject(Demo("Project1.dpr"));
    auto unit = NewItem(Demo("Unit1.pas"));
    unit->ItsProvider = NewProvider("Fake SCC");
    Model->FileItems = {unit};
    bool idleChained = false;
    Application->OnIdle = [&](TObject*, bool&) { idleChained = true; };
    TProjectManagerForm* pm = UI().Windows().ProjectManager();
    const int mainFormComponents = MainForm()->ComponentCount();
    const int ideActions = MainForm()->ActionList()->ActionCount();
    const int topLevel = MainForm()->MainMenu()->Items()->Count();
    Options().SetShortCut("QBRMnuCheckIn", ShortCut(VK_F9, {ssCtrl}));
    StartMenu();
    ASSERT_TRUE(pm->SelectFile(Demo("Unit1.pas")));
    pm->PopupMenu1()->OnPopup(pm->PopupMenu1());
    Driver.RunMessageLoop();
    EXPECT_TRUE(idleChained);
    StopMenu();

    EXPECT_EQ(MainForm()->ComponentCount(), mainFormComponents);
    EXPECT_EQ(MainForm()->ActionList()->ActionCount(), ideActions);
    EXPECT_EQ(MainForm()->MainMenu()->Items()->Count(), topLevel);
    EXPECT_TRUE(Ide.KeyBindings().empty());
    // The IDE's own handlers run again, and nothing of the add-in is called.
    idleChained = false;
    Driver.RunMessageLoop();
    EXPECT_TRUE(idleChained);
    pm->PopupMenu1()->OnPopup(pm->PopupMenu1());
    for (int i = 0; i < pm->PopupMenu1()->Items()->Count(); ++i)
        EXPECT_EQ(pm->PopupMenu1()->Items()->Items(i)->Name().rfind("QBR", 0), std::string::npos);
    EXPECT_GT(pm->PopupMenu1()->Items()->Count(), 0);
    Application->OnIdle = nullptr;
}

TEST_F(MenuTest, OneIdlePassReadsTheCurrentNamesOnce) {
    Driver.OpenProject(Demo("Project1.dpr"));
    Driver.OpenFile(Demo("Unit1.pas"));
    auto item = NewItem(Demo("Unit1.pas"));
    Model->ModuleItem = item;
    StartMenu();
    Driver.RunMessageLoop();
    // A module that changes between passes is seen by the next one.
    Driver.OpenFile(Demo("Unit2.pas"));
    item->Status = 2;
    Model->ModuleItem = NewItem(Demo("Unit2.pas"));
    Driver.RunMessageLoop();
    TCustomAction* a = Menu().Action("acCheckInCurrentFile");
    EXPECT_EQ(a->Caption(), "Check &In Unit2.pas");
    // An idle turn leaves nothing queued: the IDE's loop goes back to waiting.
    Application->Idle();
    EXPECT_EQ(PendingMessageCount(), 0);
    // A message taken from the queue ends the pass: updates after it read the IDE again.
    Driver.OpenFile(Demo("Unit1.pas"));
    PostMessage(Application->Handle(), WM_NULL);
    Application->ProcessMessages();
    a->Update();
    EXPECT_EQ(a->Caption(), "Check &In Unit1.pas");
}
