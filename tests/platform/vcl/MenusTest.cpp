#include "vcl/Menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "vcl/ActnList.h"
#include "vcl/FormResource.h"
#include "vcl/Forms.h"
#include "vcl/Presenter.h"
#include "vcl/StdCtrls.h"
#include "win/VirtualKeys.h"

namespace {

TMenuItem* NewItem(TComponent* owner, const std::string& caption, const std::string& name = "") {
    auto* item = new TMenuItem(owner);
    item->SetCaption(caption);
    if (!name.empty()) item->SetName(name);
    return item;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Short-cuts

TEST(ShortCuts, TextBothWays) {
    struct Case {
        TShortCut sc;
        const char* text;
    };
    const Case cases[] = {
        {static_cast<TShortCut>('A' | scCtrl), "Ctrl+A"},
        {static_cast<TShortCut>(VK_F11 | scShift | scCtrl), "Shift+Ctrl+F11"},
        {static_cast<TShortCut>(VK_DELETE), "Del"},
        {static_cast<TShortCut>('5' | scAlt), "Alt+5"},
        {static_cast<TShortCut>(VK_RETURN | scAlt), "Alt+Enter"},
        {static_cast<TShortCut>(VK_INSERT | scShift), "Shift+Ins"},
        {static_cast<TShortCut>(VK_F1), "F1"},
        {static_cast<TShortCut>(VK_NEXT | scCtrl), "Ctrl+PgDn"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShortCutToText(c.sc), c.text);
        EXPECT_EQ(TextToShortCut(c.text), c.sc) << c.text;
    }
    EXPECT_EQ(TextToShortCut("ctrl+shift+f11"), static_cast<TShortCut>(VK_F11 | scShift | scCtrl));
    EXPECT_EQ(ShortCutToText(0), "");
    EXPECT_EQ(TextToShortCut(""), 0);
    EXPECT_EQ(TextToShortCut("Ctrl+"), 0);
    EXPECT_EQ(TextToShortCut("Hyper+A"), 0);
}

TEST(ShortCuts, KeyAndShiftBitsAreTheLibrarysFormat) {
    EXPECT_EQ(ShortCut('I', TShiftState{ssCtrl}), 0x4049);
    EXPECT_EQ(ShortCut(VK_F2, TShiftState{ssShift, ssAlt}), 0xA071);
    WORD key = 0;
    TShiftState shift;
    ShortCutToKey(0xC041, key, shift);
    EXPECT_EQ(key, 'A');
    EXPECT_TRUE(shift.Contains(ssCtrl));
    EXPECT_TRUE(shift.Contains(ssAlt));
    EXPECT_FALSE(shift.Contains(ssShift));
    // A key outside the low byte cannot be a short-cut.
    EXPECT_EQ(ShortCut(0x1041, {}), 0);
}

TEST(Captions, HotkeysAndStripping) {
    EXPECT_EQ(GetHotkey("S&ource Control"), 'O');
    EXPECT_EQ(GetHotkey("Save && &Exit"), 'E');
    EXPECT_EQ(GetHotkey("No accelerator"), 0);
    EXPECT_EQ(GetHotkey("Trailing&"), 0);
    // The last single "&" is the accelerator, as the class library reads it.
    EXPECT_EQ(GetHotkey("&First &Second"), 'S');
    EXPECT_EQ(GetHotkey("&Keep && this"), 'K');
    EXPECT_EQ(StripHotkey("Check &In..."), "Check In...");
    EXPECT_EQ(StripHotkey("Save && &Exit"), "Save & Exit");
}

// ---------------------------------------------------------------------------------------------
// Trees

TEST(MenuItems, InsertDeleteFindAndOwnership) {
    TComponent owner(nullptr);
    TMainMenu menu(&owner);
    TMenuItem* file = NewItem(&owner, "&File", "FileMenu");
    TMenuItem* tools = NewItem(&owner, "&Tools", "ToolsMenu");
    menu.Items()->Add(file);
    menu.Items()->Add(tools);
    TMenuItem* open = NewItem(&owner, "&Open...", "FileOpenItem");
    file->Add(open);
    TMenuItem* help = NewItem(&owner, "&Help", "HelpMenu");
    menu.Items()->Insert(tools->MenuIndex() + 1, help);

    EXPECT_EQ(menu.Items()->Count(), 3);
    EXPECT_EQ(menu.Items()->Items(2), help);
    EXPECT_EQ(menu.Items()->Find("tools"), tools);
    EXPECT_EQ(menu.Items()->FindByName("fileopenitem"), open);
    EXPECT_EQ(open->GetParentMenu(), &menu);
    EXPECT_EQ(MenuItemPath(open), "File|Open...");

    EXPECT_THROW(tools->Add(open), EMenuError);  // already in a tree
    EXPECT_THROW(open->Add(file), EMenuError);   // its own parent
    EXPECT_THROW(menu.Items()->Items(7), EMenuError);

    // Freeing an item takes it out of its parent; freeing a parent frees its sub-items.
    delete help;
    EXPECT_EQ(menu.Items()->Count(), 2);
    delete file;
    EXPECT_EQ(owner.FindComponent("FileOpenItem"), nullptr);
    EXPECT_EQ(menu.Items()->Count(), 1);
}

TEST(MenuItems, ClickRunsTheHandlerOnlyWhenEnabledAndRadioItemsExcludeEachOther) {
    TComponent owner(nullptr);
    TPopupMenu menu(&owner);
    TMenuItem* a = NewItem(&owner, "A");
    TMenuItem* b = NewItem(&owner, "B");
    TMenuItem* c = NewItem(&owner, "C");
    menu.Items()->Add({a, b, c});
    int clicks = 0;
    a->OnClick = [&](TObject*) { ++clicks; };
    a->Click();
    a->SetEnabled(false);
    a->Click();
    EXPECT_EQ(clicks, 1);

    for (TMenuItem* i : {a, b, c}) {
        i->SetRadioItem(true);
        i->SetGroupIndex(1);
    }
    c->SetGroupIndex(2);
    a->SetChecked(true);
    c->SetChecked(true);
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_TRUE(c->Checked());  // another group

    b->SetAutoCheck(true);
    b->SetRadioItem(false);
    b->Click();
    EXPECT_FALSE(b->Checked());
}

// ---------------------------------------------------------------------------------------------
// Accelerators and lines

TEST(MenuHotkeys, RethinkingGivesClashingItemsFreeLettersOfTheirCaption) {
    TComponent owner(nullptr);
    TMainMenu menu(&owner);
    menu.SetAutoHotkeys(maManual);
    const char* captions[] = {"&File", "&Edit", "&Search", "&View", "&Project", "&Run", "&Tools", "S&ource Control",
                              "&Window", "&Help", "Co&mponent", "D&ocuments", "No hotkey", "-"};
    std::vector<TMenuItem*> items;
    for (const char* c : captions) {
        items.push_back(NewItem(&owner, c));
        menu.Items()->Add(items.back());
    }
    TMenuItem* sub = NewItem(&owner, "&Open");
    items[0]->Add(sub);
    items[0]->Add(NewItem(&owner, "&Open Project"));

    EXPECT_TRUE(menu.Items()->RethinkHotkeys());
    // The first use of a letter keeps it; a later one moves to a free letter of its caption.
    EXPECT_EQ(items[7]->Caption(), "S&ource Control");
    EXPECT_EQ(items[11]->Caption(), "&Documents");
    std::vector<char> seen;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->IsLine()) continue;
        char hk = GetHotkey(items[i]->Caption());
        ASSERT_NE(hk, 0) << items[i]->Caption();
        EXPECT_EQ(std::count(seen.begin(), seen.end(), hk), 0) << items[i]->Caption();
        seen.push_back(hk);
        EXPECT_EQ(StripHotkey(items[i]->Caption()), StripHotkey(captions[i]));
    }
    EXPECT_EQ(items[12]->Caption(), "&No hotkey");
    EXPECT_EQ(items[13]->Caption(), "-");
    // Submenus are reassigned too.
    EXPECT_NE(GetHotkey(items[0]->Items(1)->Caption()), 'O');
    // Nothing left to change.
    EXPECT_FALSE(menu.Items()->RethinkHotkeys());
}

TEST(MenuHotkeys, ItemsWithoutAnyFreeLetterLoseTheirAccelerator) {
    TComponent owner(nullptr);
    TPopupMenu menu(&owner);
    TMenuItem* first = NewItem(&owner, "&A");
    TMenuItem* second = NewItem(&owner, "&A && b");
    menu.Items()->Add({first, second, NewItem(&owner, "&B")});
    menu.Items()->RethinkHotkeys();
    EXPECT_EQ(first->Caption(), "&A");
    // "A" and "B" are taken: the ampersand stays a literal one.
    EXPECT_EQ(second->Caption(), "A && b");
}

TEST(MenuLines, ReductionHidesLeadingTrailingAndDoubledSeparators) {
    TComponent owner(nullptr);
    TPopupMenu menu(&owner);
    std::vector<TMenuItem*> items;
    for (const char* c : {"-", "One", "-", "-", "Hidden", "-", "Two", "-"}) {
        items.push_back(NewItem(&owner, c));
        menu.Items()->Add(items.back());
    }
    items[4]->SetVisible(false);
    menu.Items()->RethinkLines();
    std::vector<bool> visible;
    for (TMenuItem* i : items) visible.push_back(i->Visible());
    EXPECT_EQ(visible, (std::vector<bool>{false, true, true, false, false, false, true, false}));
}

TEST(MenuLines, AutomaticAdjustmentFollowsTheSwitches) {
    TComponent owner(nullptr);
    TPopupMenu menu(&owner);
    TMenuItem* lead = NewItem(&owner, "-");
    TMenuItem* a = NewItem(&owner, "&Alpha");
    TMenuItem* b = NewItem(&owner, "&Almost");
    menu.Items()->Add({lead, a, b});
    TScriptedPresenter presenter;
    presenter.ExpectPopupMenu("").ExpectPopupMenu("");

    menu.SetAutoHotkeys(maManual);
    menu.SetAutoLineReduction(maManual);
    menu.Popup(0, 0);
    EXPECT_EQ(b->Caption(), "&Almost");
    EXPECT_TRUE(lead->Visible());

    menu.SetAutoHotkeys(maAutomatic);
    menu.SetAutoLineReduction(maAutomatic);
    menu.Popup(0, 0);
    EXPECT_EQ(b->Caption(), "A&lmost");
    EXPECT_FALSE(lead->Visible());
    presenter.Verify();
}

// ---------------------------------------------------------------------------------------------
// Tracking pop-up menus

class PopupMenus : public ::testing::Test {
protected:
    void SetUp() override {
        menu = new TPopupMenu(&owner);
        menu->SetAutoHotkeys(maManual);
        menu->SetAutoLineReduction(maManual);
        get = Add(menu->Items(), "&Get", "QBRSMenuGet");
        files = Add(menu->Items(), "Fi&les", "QBRMnuFiles");
        checkIn = Add(files, "Check &In...", "QBRMnuCheckIn");
        undo = Add(files, "&Undo Check Out...", "QBRMnuUndo");
        for (TMenuItem* i : {get, checkIn, undo})
            i->OnClick = [this](TObject* s) { clicked.push_back(static_cast<TMenuItem*>(s)->Name()); };
        files->OnClick = [this](TObject*) {
            ++filesOpened;
            undo->SetEnabled(false);
        };
    }
    TMenuItem* Add(TMenuItem* parent, const std::string& caption, const std::string& name) {
        TMenuItem* i = NewItem(&owner, caption, name);
        parent->Add(i);
        return i;
    }
    TComponent owner{nullptr};
    TPopupMenu* menu = nullptr;
    TMenuItem* get = nullptr;
    TMenuItem* files = nullptr;
    TMenuItem* checkIn = nullptr;
    TMenuItem* undo = nullptr;
    std::vector<std::string> clicked;
    int filesOpened = 0;
};

TEST_F(PopupMenus, PopupRunsOnPopupThenClicksThePickedEntryAfterOpeningItsSubmenu) {
    TScriptedPresenter presenter;
    std::vector<std::string> order;
    TNotifyEvent previous = [&](TObject*) { order.push_back("IDE"); };
    menu->OnPopup = previous;
    // An add-in takes the handler over and chains to the saved one.
    TNotifyEvent saved = menu->OnPopup;
    menu->OnPopup = [&](TObject* s) {
        saved(s);
        order.push_back("add-in");
    };
    presenter.ExpectPopupMenu([&](const TPopupMenuRequest& r) {
        EXPECT_EQ(r.Pos, TPoint(30, 40));
        EXPECT_EQ(r.Items.size(), 4u);
        EXPECT_EQ(r.Items[2].Level, 1);
        return checkIn->Command();
    });
    menu->Popup(30, 40);
    EXPECT_EQ(order, (std::vector<std::string>{"IDE", "add-in"}));
    EXPECT_EQ(filesOpened, 1);
    EXPECT_EQ(clicked, (std::vector<std::string>{"QBRMnuCheckIn"}));
    presenter.Verify();
}

TEST_F(PopupMenus, AnEntryItsSubmenuDisablesOnOpeningIsNotRun) {
    TScriptedPresenter presenter;
    presenter.ExpectPopupMenu([&](const TPopupMenuRequest&) { return undo->Command(); });
    menu->Popup(0, 0);
    EXPECT_EQ(filesOpened, 1);
    EXPECT_TRUE(clicked.empty());
    presenter.Verify();
}

TEST_F(PopupMenus, CancellingRunsNothing) {
    TScriptedPresenter presenter;
    presenter.ExpectPopupMenu("");
    menu->Popup(5, 5);
    EXPECT_TRUE(clicked.empty());
    presenter.Verify();
}

TEST_F(PopupMenus, TrackingWithAnOwnerPostsTheCommandWhichTheMenuDispatches) {
    TScriptedPresenter presenter;
    std::vector<UINT> commands;
    HWND window = CreateWindowEx(0, "TEditControl", "", WS_POPUP, 0, 0, 10, 10, nullptr, 0,
                                TWindowProc([&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                    if (m == WM_COMMAND) {
                                        commands.push_back(LOWORD(w));
                                        menu->DispatchCommand(LOWORD(w));
                                        return 0;
                                    }
                                    return DefWindowProc(h, m, w, l);
                                }));
    TRect exclude(100, 200, 253, 219);
    presenter.ExpectPopupMenu([&](const TPopupMenuRequest& r) {
        EXPECT_TRUE(r.HasExclude);
        EXPECT_EQ(r.Exclude, exclude);
        EXPECT_EQ(r.Owner, window);
        EXPECT_EQ(r.Flags, TPM_VERTICAL | TPM_RIGHTBUTTON);
        return get->Command();
    });
    EXPECT_EQ(menu->Track(TPoint(100, 200), TPM_VERTICAL | TPM_RIGHTBUTTON, window, &exclude), 1);
    EXPECT_TRUE(clicked.empty());  // the command is still on its way
    ProcessPendingMessages();
    EXPECT_EQ(commands, (std::vector<UINT>{static_cast<UINT>(get->Command())}));
    EXPECT_EQ(clicked, (std::vector<std::string>{"QBRSMenuGet"}));

    presenter.ExpectPopupMenu("Check In...");
    EXPECT_EQ(menu->Track(TPoint(0, 0), TPM_RETURNCMD, window), checkIn->Command());
    ProcessPendingMessages();
    EXPECT_EQ(clicked.size(), 1u);
    presenter.Verify();
    DestroyWindow(window);
}

TEST_F(PopupMenus, WithoutAPresenterTrackingIsAnError) {
    TWinPresenter* previous = SetPresenter(nullptr);
    EXPECT_THROW(menu->Popup(0, 0), Exception);
    SetPresenter(previous);
}

TEST_F(PopupMenus, ShortCutsClickTheirItemThroughItsSubmenu) {
    checkIn->SetShortCut(static_cast<TShortCut>('I' | scCtrl));
    files->SetShortCut(static_cast<TShortCut>('F' | scCtrl));
    EXPECT_TRUE(menu->IsShortCut('I', TShiftState{ssCtrl}));
    EXPECT_EQ(filesOpened, 1);
    EXPECT_EQ(clicked, (std::vector<std::string>{"QBRMnuCheckIn"}));
    // A submenu's own short-cut runs nothing.
    EXPECT_FALSE(menu->IsShortCut('F', TShiftState{ssCtrl}));
    EXPECT_FALSE(menu->IsShortCut('I', {}));
}

TEST_F(PopupMenus, AScriptPicksAnEntryByCaptionPathOrNameAndSeesItsShortCut) {
    // The same caption on two levels: a path or a name tells them apart.
    Add(menu->Items(), "Check &In...", "QBRMnuCheckInCurrentFile")->OnClick = [this](TObject*) {
        clicked.push_back("QBRMnuCheckInCurrentFile");
    };
    checkIn->SetShortCut(ShortCut('I', {ssCtrl}));
    struct Case {
        const char* pattern;
        const char* clicked;
    };
    const Case cases[] = {
        {"Check In...", "QBRMnuCheckIn"},  // the first in menu order
        {"Files|Check In...", "QBRMnuCheckIn"},
        {"Check In...|*", ""},  // no submenu of that name
        {"QBRMnuCheckInCurrentFile", "QBRMnuCheckInCurrentFile"},
        {"Fi*|Check*", "QBRMnuCheckIn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        clicked.clear();
        TScriptedPresenter presenter;
        presenter.ExpectPopupMenu(c.pattern);
        if (*c.clicked == 0) {
            EXPECT_THROW(menu->Popup(0, 0), EScriptFailure);
            continue;
        }
        menu->Popup(0, 0);
        EXPECT_EQ(clicked, (std::vector<std::string>{c.clicked}));
        presenter.Verify();
    }
    TPopupMenuRequest request;
    request.Items = MenuChoices(menu->Items());
    EXPECT_NE(TTextRenderer::RenderPopupMenu(request).find("    \"Check &In...\" Ctrl+I\n"), std::string::npos);
}

TEST_F(PopupMenus, FollowingAPathAndDescribingTheTree) {
    checkIn->SetShortCut(static_cast<TShortCut>('I' | scCtrl));
    get->SetChecked(true);
    undo->SetEnabled(false);
    Add(menu->Items(), "-", "Sep");
    Add(menu->Items(), "&Hidden", "HiddenItem")->SetVisible(false);
    EXPECT_EQ(DescribeMenu(menu->Items()),
              "&Get [x]\n"
              "Fi&les >\n"
              "  Check &In...  Ctrl+I\n"
              "  &Undo Check Out... (disabled)\n"
              "----\n");
    EXPECT_NE(DescribeMenu(menu->Items(), true).find("&Hidden (hidden)"), std::string::npos);

    std::vector<std::string> opened;
    auto open = [&](TMenuItem* i) { opened.push_back(i->Name()); };
    EXPECT_EQ(FollowMenuPath(menu->Items(), "Files|check in...", open), checkIn);
    EXPECT_EQ(FollowMenuPath(menu->Items(), "QBRMnuFiles|QBRMnuCheckIn", open), checkIn);
    EXPECT_EQ(opened, (std::vector<std::string>{"QBRMnuFiles", "QBRMnuFiles"}));
    EXPECT_THROW(FollowMenuPath(menu->Items(), "Files|Undo Check Out...", open), EMenuError);
    EXPECT_THROW(FollowMenuPath(menu->Items(), "Files", open), EMenuError);
    EXPECT_THROW(FollowMenuPath(menu->Items(), "Hidden", open), EMenuError);
    EXPECT_THROW(FollowMenuPath(menu->Items(), "Nothing", open), EMenuError);
}

TEST(MainMenus, ChoosingFromTheBarOpensEachLevel) {
    TComponent owner(nullptr);
    TMainMenu menu(&owner);
    TMenuItem* tools = NewItem(&owner, "&Tools", "ToolsMenu");
    TMenuItem* options = NewItem(&owner, "&Options...", "ToolsOptions");
    menu.Items()->Add(tools);
    tools->Add(options);
    std::vector<std::string> events;
    tools->OnClick = [&](TObject*) { events.push_back("drop-down"); };
    options->OnClick = [&](TObject*) { events.push_back("options"); };
    menu.ChooseItem("Tools|Options...");
    EXPECT_EQ(events, (std::vector<std::string>{"drop-down", "options"}));
}

TEST(MainMenus, AFormsRenderingShowsItsMenuBarAboveTheControls) {
    TForm form(nullptr);
    form.SetCaption("Quillbridge");
    form.SetBounds(0, 0, 300, 200);
    auto* menu = new TMainMenu(&form);
    menu->SetName("MainMenu1");
    TMenuItem* tools = NewItem(&form, "&Tools", "ToolsMenu");
    TMenuItem* options = NewItem(&form, "&Options...", "ToolsOptions");
    options->SetShortCut(ShortCut('O', {ssCtrl}));
    TMenuItem* lock = NewItem(&form, "&Lock", "ToolsLock");
    lock->SetChecked(true);
    lock->SetEnabled(false);
    menu->Items()->Add(tools);
    tools->Add({options, lock});
    form.SetMenuComponent(menu);
    auto* button = new TButton(&form);
    button->SetName("btnOK");
    button->SetCaption("OK");
    button->SetParent(&form);
    EXPECT_EQ(TTextRenderer::RenderForm(form),
              "form \"Quillbridge\" (TForm, 300 x 200, hidden)\n"
              "  TMainMenu MainMenu1\n"
              "    &Tools >\n"
              "      &Options...  Ctrl+O\n"
              "      &Lock [x] (disabled)\n"
              "  TButton btnOK \"OK\"\n");
}

// ---------------------------------------------------------------------------------------------
// Form texts

class TMenusTestModule : public TDataModule {
    QBR_CLASS(TMenusTestModule, TDataModule)
public:
    explicit TMenusTestModule(TComponent* AOwner) : TDataModule(AOwner, TMenusTestModule::ClassInfo) {}
    static void DeclareProperties(TPropertyBuilder<TMenusTestModule>& p) {
        p.Method("acGetExecute", &TMenusTestModule::acGetExecute);
    }
    void acGetExecute(TObject*) { ++FGets; }
    int FGets = 0;
};
QBR_IMPLEMENT_COMPONENT(TMenusTestModule);

TEST(MenuForms, AMenuWithActionsReadsFromItsText) {
    RegisterFormResource("TMenusTestModule", R"(object MenusTestModule: TMenusTestModule
  object MnuSourceControl: TPopupMenu
    AutoHotkeys = maManual
    AutoLineReduction = maManual
    AutoPopup = False
    object QBRMnuGetCurrentFile: TMenuItem
      Action = acGetCurrnetFile
    end
    object QBRMnuFiles: TMenuItem
      Caption = 'Fi&les'
      object QBRMnuCheckIn: TMenuItem
        Caption = 'Check &In...'
        ShortCut = 16457
      end
    end
  end
  object alSourceControl: TActionList
    object acGetCurrnetFile: TAction
      Caption = '&Get Current File...'
      ImageIndex = 0
      OnExecute = acGetExecute
    end
  end
end
)");
    TComponent owner(nullptr);
    auto* module = NewForm<TMenusTestModule>(&owner);
    auto* menu = dynamic_cast<TPopupMenu*>(module->FindComponent("MnuSourceControl"));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->AutoPopup());
    EXPECT_EQ(DescribeMenu(menu->Items()), "&Get Current File...\nFi&les >\n  Check &In...  Ctrl+I\n");
    TMenuItem* get = menu->Items()->Items(0);
    EXPECT_EQ(get->ImageIndex(), 0);
    get->Click();
    EXPECT_EQ(module->FGets, 1);
    auto* list = dynamic_cast<TActionList*>(module->FindComponent("alSourceControl"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ActionCount(), 1);

    // Writing it back keeps the nesting.
    TDfmObject tree = ComponentToDfm(module);
    std::string text = WriteDfm(tree);
    EXPECT_NE(text.find("object QBRMnuCheckIn: TMenuItem"), std::string::npos);
    EXPECT_NE(text.find("Action = acGetCurrnetFile"), std::string::npos);
}

TEST(MainMenus, APopupMenusTreeInsertedIntoTheBarKeepsItsMenusSwitches) {
    TComponent ide(nullptr);
    TMainMenu mainMenu(&ide);  // automatic accelerators and line reduction
    TMenuItem* tools = NewItem(&ide, "&Tools", "ToolsMenu");
    mainMenu.Items()->Add(tools);
    TMenuItem* a = NewItem(&ide, "&Alpha");
    TMenuItem* b = NewItem(&ide, "&Almost");
    tools->Add({a, b});

    TComponent module(nullptr);
    TPopupMenu popup(&module);
    popup.SetAutoHotkeys(maManual);
    popup.SetAutoLineReduction(maManual);
    TMenuItem* fileProps = NewItem(&module, "VSS &Properties...");
    TMenuItem* sep = NewItem(&module, "-");
    TMenuItem* projectProps = NewItem(&module, "Project1 &Properties...");
    popup.Items()->Add({sep, fileProps, projectProps});  // a leading line, kept
    popup.Items()->SetCaption("S&ource Control");
    mainMenu.Items()->Add(popup.Items());

    mainMenu.Items()->OpenSubmenu();
    popup.Items()->OpenSubmenu();
    tools->OpenSubmenu();
    // The tree placed into the bar stays as its own menu says: untouched.
    EXPECT_EQ(projectProps->Caption(), "Project1 &Properties...");
    EXPECT_TRUE(sep->Visible());
    // The bar's own items are adjusted.
    EXPECT_EQ(b->Caption(), "A&lmost");
    mainMenu.Items()->Remove(popup.Items());
}

TEST(MainMenus, APopupMenusTreeInsertedIntoTheBarLeavesWithItsMenu) {
    TComponent ide(nullptr);
    auto* mainMenu = new TMainMenu(&ide);
    TMenuItem* tools = NewItem(&ide, "&Tools", "ToolsMenu");
    TMenuItem* help = NewItem(&ide, "&Help", "HelpMenu");
    mainMenu->Items()->Add({tools, help});

    auto module = std::make_unique<TComponent>(nullptr);
    auto* popup = new TPopupMenu(module.get());
    popup->Items()->Add(NewItem(module.get(), "Check &In...", "QBRMnuCheckIn"));
    popup->Items()->SetCaption("S&ource Control");
    popup->Items()->SetName("QBRMnu");
    mainMenu->Items()->Insert(tools->MenuIndex() + 1, popup->Items());
    EXPECT_EQ(mainMenu->Items()->Items(1), popup->Items());
    EXPECT_EQ(mainMenu->Items()->FindByName("QBRMnuCheckIn")->GetParentMenu(), mainMenu);
    EXPECT_EQ(DescribeMenu(mainMenu->Items()), "&Tools\nS&ource Control >\n  Check &In...\n&Help\n");

    module.reset();
    EXPECT_EQ(mainMenu->Items()->Count(), 2);

    // The other way round: the bar goes first and the tree only leaves it.
    module = std::make_unique<TComponent>(nullptr);
    popup = new TPopupMenu(module.get());
    popup->Items()->Add(NewItem(module.get(), "&Get", "QBRMnuGet"));
    mainMenu->Items()->Add(popup->Items());
    delete mainMenu;
    EXPECT_EQ(popup->Items()->Parent(), nullptr);
    EXPECT_EQ(popup->Items()->Count(), 1);
}
