// The console presenter in-process: a window with a panel that someone placed inside it is shown
// and worked like the rest of the window.
#include <gtest/gtest.h>

#include <sstream>

#include "ConsolePresenter.h"
#include "support/IdeFixture.h"
#include "ui/AppBuilder.h"
#include "ui/IdeWindows.h"
#include "vcl/Dialogs.h"
#include "ui/OpenProjectDialog.h"
#include "vcl/ComCtrls.h"
#include "vcl/ListView.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"
#include "win/VirtualKeys.h"

namespace {

class ConsolePresenterTest : public qbrtest::IdeTest {
protected:
    ConsolePresenterTest() : IdeTest({.Sample = "", .Windows = true}) {
        qbrtest::WriteFile(Work() + "/Repo/Project1.dpr", "program Project1;");
    }
    ~ConsolePresenterTest() override { delete Panel; }
    // What an add-in does to an open dialog: a panel with a button that enters the folder Repo
    // into the dialog's file-name control and presses OK.
    void PlacePanel(HWND dialog, int fileNameId) {
        Panel = new TForm(nullptr);
        Panel->SetName("FrmOpenDialog");
        Panel->SetBorderStyle(bsNone);
        Panel->SetParentWindow(dialog);
        auto* button = new TButton(Panel);
        button->SetName("btnSourceSafe");
        button->SetCaption("&Source Control...");
        button->SetParent(Panel);
        button->OnClick = [this, dialog, fileNameId](TObject*) {
            SetDlgItemText(dialog, fileNameId, Work() + "/Repo");
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
        };
        Panel->Show();
    }
    TForm* Panel = nullptr;
    std::ostringstream Out;
};

TEST_F(ConsolePresenterTest, APanelPlacedInsideTheDialogIsShownAndWorked) {
    // What an add-in does while the Open Project dialog opens: a panel with a button of its own.
    HWND dialog = nullptr;
    HHOOK hook = SetWindowsHookEx(WH_CALLWNDPROC, [&](int code, WPARAM wp, LPARAM lp) {
        auto* m = reinterpret_cast<CWPSTRUCT*>(lp);
        if (code == HC_ACTION && m->message == WM_SETTEXT && GetClassName(m->hwnd) == "#32770" && !Panel) {
            dialog = m->hwnd;
            PlacePanel(dialog, IdOpenFileNameEdit);
        }
        return CallNextHookEx(nullptr, code, wp, lp);
    }, nullptr, GetCurrentThreadId());
    TScriptSource script("test", "click \"Source Control...\"\npick FileList Project1.dpr\nclick OK\n");
    std::string chosen;
    {
        TConsolePresenter presenter(script, Out);
        chosen = ExecuteOpenProjectDialog(UI().Windows().MainForm(), "Open Project", Work());
    }
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(chosen, Work() + "/Repo/Project1.dpr") << Out.str();
    EXPECT_NE(Out.str().find("btnSourceSafe \"&Source Control...\""), std::string::npos) << Out.str();
}

TEST_F(ConsolePresenterTest, APanelPlacedInsideTheFileOpenDialogIsShownAndWorked) {
    TOpenDialog* files = UI().Windows().MainForm()->OpenFileDialog();
    files->SetInitialDir(Work());
    files->OnShow = [&](TObject*) {
        PlacePanel(GetParent(files->Handle()), IdOpenFileNameCombo);
    };
    struct Case {
        const char* name;
        const char* script;
        bool chosen;
    };
    for (const Case& c : {Case{"a file after the panel's folder", "click \"Source Control...\"\nProject1.dpr\n", true},
                          Case{"cancelled after the panel's folder", "click btnSourceSafe\ncancel\n", false}}) {
        SCOPED_TRACE(c.name);
        Out.str("");
        TScriptSource script("test", c.script);
        bool chosen = false;
        {
            TConsolePresenter presenter(script, Out);
            chosen = files->Execute();
        }
        delete Panel;
        Panel = nullptr;
        EXPECT_EQ(chosen, c.chosen) << Out.str();
        if (c.chosen) {
            EXPECT_EQ(files->FileName(), Work() + "/Repo/Project1.dpr");
        }
        EXPECT_NE(Out.str().find("btnSourceSafe \"&Source Control...\""), std::string::npos) << Out.str();
    }
    files->OnShow = nullptr;
}

TEST_F(ConsolePresenterTest, ExpectationsAreMetInOrderOfTheirKind) {
    TScriptSource script("test", "");
    TConsolePresenter presenter(script, Out);
    presenter.Expect({"box", "First*", "no"});
    presenter.Expect({"box", "Second*", "yes"});
    presenter.Expect({"menu", "Check In"});
    EXPECT_THROW(presenter.Expect({"box", "Third*"}), ECommandError);
    EXPECT_THROW(presenter.Expect({"dialog", "x", "y"}), ECommandError);
    // The first box expectation must match the first box: the second one is not taken early.
    EXPECT_THROW(MessageBox(nullptr, "Second question", "Quillbridge", MB_YESNO), EScriptFailure);
    EXPECT_EQ(MessageBox(nullptr, "First question", "Quillbridge", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Second question", "Quillbridge", MB_YESNO), IDYES);
    EXPECT_EQ(presenter.Pending(), 1u);
    TPopupMenuRequest menu;
    menu.Items = {{"&Get Latest Version...", "Get", 11}, {"Check &In...", "CheckIn", 12}, {"-", "Sep", 13}};
    // "Check In" matches "Check In..." only as a pattern: the entry's own caption is longer.
    presenter.ClearPending();
    presenter.Expect({"menu", "Check In*"});
    EXPECT_EQ(PresentPopupMenu(menu), 12);
    menu.Items[1].Enabled = false;
    presenter.Expect({"menu", "Check In*"});
    EXPECT_THROW(PresentPopupMenu(menu), EScriptFailure);
}

// A list whose rows carry check boxes that a click on the state image or Space toggles.
class TCheckList : public TListView {
public:
    explicit TCheckList(TComponent* owner) : TListView(owner) {}

protected:
    void WndProc(TMessage& m) override {
        if (m.Msg == WM_KEYDOWN && m.WParam == VK_SPACE) {
            for (int i = GetNextItemIndex(-1, LVIS_SELECTED); i >= 0; i = GetNextItemIndex(i, LVIS_SELECTED)) Toggle(i);
            return;
        }
        TListView::WndProc(m);
        if (m.Msg == WM_LBUTTONDOWN && GET_X_LPARAM(m.LParam) < 15) Toggle(IndexAt(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)));
    }

private:
    void Toggle(int i) {
        if (i >= 0 && Items()->Item(i)->StateIndex() < 2) Items()->Item(i)->SetStateIndex(1 - Items()->Item(i)->StateIndex());
    }
};

TEST_F(ConsolePresenterTest, ListRowsKeysAndRightClicksAsAPersonDoesThem) {
    TForm form(nullptr);
    form.SetCaption("Check In");
    form.SetBounds(0, 0, 400, 300);
    auto* list = new TCheckList(&form);
    list->SetName("lvFileList");
    list->SetParent(&form);
    list->SetBounds(0, 0, 350, 200);
    list->SetViewStyle(vsReport);
    list->SetMultiSelect(true);
    list->SetRowSelect(true);
    list->Columns()->Add()->SetCaption("Name");
    list->Column(0)->SetWidth(200);
    TImageList states(&form);
    states.SetWidth(15);
    list->SetStateImages(&states);
    for (const char* name : {"a.pas", "b.pas", "c.pas", "d.pas"}) {
        TListItem* row = list->Items()->Add();
        row->SetCaption(name);
        row->SetStateIndex(std::string(name) == "d.pas" ? 2 : 0);
    }
    auto* memo = new TMemo(&form);
    memo->SetName("mmComment");
    memo->SetParent(&form);
    memo->SetBounds(0, 210, 350, 40);
    memo->SetHelpContext(23);
    int popups = 0;
    memo->OnContextPopup = [&](TObject*, TPoint, bool& handled) { ++popups, handled = true; };
    form.SetActiveControl(memo);
    TScriptSource script("test",
                         "keys Fixed{Enter}it\nwhats-this mmComment\ntick lvFileList b.pas @1\nuntick lvFileList b.pas\n"
                         "select lvFileList c.pas a.pas\nshow\nspace lvFileList\ntick lvFileList d.pas\nok\n");
    TConsolePresenter presenter(script, Out);
    try {
        form.ShowModal();
        FAIL() << "the disabled row was ticked";
    } catch (const EScriptFailure& e) {
        EXPECT_NE(std::string(e.what()).find("cannot be ticked"), std::string::npos) << e.what();
    }
    auto state = [&](int i) { return list->Items()->Item(i)->StateIndex(); };
    // a: ticked, then Space with a and c selected toggles both; b: ticked and unticked.
    EXPECT_EQ(state(0), 0);
    EXPECT_EQ(state(1), 0);
    EXPECT_EQ(state(2), 1);
    EXPECT_EQ(state(3), 2);
    // The click on d's check box selected d alone.
    EXPECT_EQ(list->SelCount(), 1) << Out.str();
    EXPECT_TRUE(list->IsSelected(3));
    EXPECT_EQ(memo->Text(), "Fixed\r\nit");
    EXPECT_EQ(popups, 1);
}

TEST_F(ConsolePresenterTest, PagesHotKeysLeavingAFieldAndAClickThatRaises) {
    TForm form(nullptr);
    form.SetCaption("Options");
    form.SetBounds(0, 0, 400, 300);
    auto* pages = new TPageControl(&form);
    pages->SetName("pgcOptions");
    pages->SetParent(&form);
    pages->SetBounds(0, 0, 380, 200);
    for (const char* caption : {"&General", "&Files"}) {
        auto* sheet = new TTabSheet(&form);
        sheet->SetCaption(caption);
        sheet->SetName(std::string("tabs") + RemoveAccelerators(caption));
        sheet->SetPageControl(pages);
    }
    pages->SetActivePageIndex(0);
    auto* field = new THotKey(&form);
    field->SetName("hkeyOperation");
    field->SetParent(pages->Pages(0));
    field->SetModifiers({});
    int exits = 0;
    field->OnExit = [&](TObject*) { ++exits; };
    auto* other = new TEdit(&form);
    other->SetName("edOther");
    other->SetParent(pages->Pages(0));
    other->SetTop(40);
    auto* fails = new TButton(&form);
    fails->SetName("btnFails");
    fails->SetParent(&form);
    fails->SetTop(220);
    fails->OnClick = [](TObject*) { throw Exception("refused by the handler"); };
    TScriptSource script("test",
                         "hotkey hkeyOperation Ctrl+Alt+K\nhotkey hkeyOperation Shift+K\nleave hkeyOperation\n"
                         "pick pgcOptions Files\nclick btnFails\nok\n");
    TConsolePresenter presenter(script, Out);
    form.ShowModal();
    EXPECT_EQ(form.ModalResult(), mrOk);
    EXPECT_EQ(pages->ActivePageIndex(), 1);
    // Shift with a key alone is refused by the field's rules; Tab took the focus on, once.
    EXPECT_EQ(field->HotKey(), ShortCut('K', {ssCtrl, ssAlt}));
    EXPECT_EQ(exits, 1);
    // The handler's failure was reported, and the window went on taking commands.
    EXPECT_EQ(qbrtest::ExceptionReports(), std::vector<std::string>{"Exception: refused by the handler"});
}

}  // namespace
