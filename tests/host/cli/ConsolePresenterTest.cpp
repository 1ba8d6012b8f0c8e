// The console presenter in-process: a window with a panel that someone placed inside it is shown
// and worked like the rest of the window.
#include <gtest/gtest.h>

#include <sstream>

#include "ConsolePresenter.h"
#include "support/IdeFixture.h"
#include "ui/IdeWindows.h"
#include "ui/OpenProjectDialog.h"
#include "vcl/StdCtrls.h"

namespace {

class ConsolePresenterTest : public qbrtest::IdeTest {
protected:
    ConsolePresenterTest() : IdeTest({.Sample = "", .Windows = true}) {
        qbrtest::WriteFile(Work() + "/Repo/Project1.dpr", "program Project1;");
    }
    ~ConsolePresenterTest() override { delete Panel; }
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
            Panel = new TForm(nullptr);
            Panel->SetName("FrmOpenDialog");
            Panel->SetBorderStyle(bsNone);
            Panel->SetParentWindow(dialog);
            auto* button = new TButton(Panel);
            button->SetName("btnSourceSafe");
            button->SetCaption("&Source Control...");
            button->SetParent(Panel);
            button->OnClick = [this, &dialog](TObject*) {
                SetDlgItemText(dialog, IdOpenFileNameEdit, Work() + "/Repo");
                SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
            };
            Panel->Show();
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

}  // namespace
