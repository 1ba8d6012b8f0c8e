// The Open Project dialog as code watching the thread's messages sees it, and as a person (or an
// add-in pressing its buttons) works it.
#include <filesystem>

#include "UiFixture.h"
#include "ui/OpenProjectDialog.h"

namespace {

class OpenProjectTest : public UiTest {
protected:
    OpenProjectTest() {
        qbrtest::WriteFile(Work() + "/Demo/Project1.dpr", "program Project1;");
        qbrtest::WriteFile(Work() + "/Demo/Unit1.pas", "unit Unit1;");
        qbrtest::WriteFile(Work() + "/Demo/Sub/Other.dpk", "package Other;");
        EnterWork();
    }
};

struct TSeen {
    UINT Message;
    std::string Text;
    std::string Class;
};

TEST_F(OpenProjectTest, OpensAsAStandardDialogTitledByTheCommandsHint) {
    std::vector<TSeen> seen;
    HWND dialog = nullptr;
    HHOOK hook = SetWindowsHookEx(WH_CALLWNDPROC, [&](int code, WPARAM wp, LPARAM lp) {
        auto* m = reinterpret_cast<CWPSTRUCT*>(lp);
        if (code == HC_ACTION && m->message == WM_INITDIALOG) {
            dialog = m->hwnd;
            seen.push_back({m->message, "", GetClassName(m->hwnd)});
        }
        if (code == HC_ACTION && m->message == WM_SETTEXT && m->hwnd == dialog && dialog)
            seen.push_back({m->message, reinterpret_cast<const char*>(m->lParam), GetClassName(m->hwnd)});
        return CallNextHookEx(nullptr, code, wp, lp);
    }, nullptr, GetCurrentThreadId());
    Windows->MainForm()->Command("FileOpenProjectCommand")->SetHint("Open Delphi Project|Opens a project");
    Person.ExpectModal("Open Delphi Project", [&](TCustomForm& form) {
        // The items an add-in looks up by identifier.
        for (int id : {IDOK, IDCANCEL, IdOpenFileNameEdit, IdOpenFileNameCombo}) EXPECT_NE(GetDlgItem(form.Handle(), id), nullptr) << id;
        form.SetModalResult(mrCancel);
    });
    std::string opened = "none";
    Windows->MainForm()->OnOpenProject = [&](const std::string& f) { opened = f; };
    Windows->MainForm()->MainMenu()->ChooseItem("File|Open Project...");
    UnhookWindowsHookEx(hook);
    Person.Verify();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Message, WM_INITDIALOG);
    EXPECT_EQ(seen[0].Class, "#32770");
    EXPECT_EQ(seen[1].Message, WM_SETTEXT);
    EXPECT_EQ(seen[1].Text, "Open Delphi Project");
    EXPECT_EQ(opened, "none");
}

TEST_F(OpenProjectTest, OkOnAFolderMovesThereOnAFileChoosesIt) {
    std::string opened;
    Windows->MainForm()->OnOpenProject = [&](const std::string& f) { opened = f; };
    Person.ExpectModal("Open Project", [&](TCustomForm& form) {
        auto& d = static_cast<TOpenProjectDialog&>(form);
        HWND h = d.Handle();
        // As an add-in fills the file-name box and sends the OK button's command.
        SetDlgItemText(h, IdOpenFileNameEdit, "Demo");
        SendMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, 0), reinterpret_cast<LPARAM>(GetDlgItem(h, IDOK)));
        EXPECT_EQ(d.ModalResult(), mrNone);
        EXPECT_EQ(d.Folder(), Work() + "/Demo");
        EXPECT_EQ(d.FileList()->Items()->CommaText(), "Sub/,Project1.dpr");
        EXPECT_EQ(GetDlgItemText(h, IdOpenFileNameEdit), "");
        d.FileNameEdit()->SetText("Project1.dpr");
        d.OKButton()->Click();
    });
    Windows->MainForm()->MainMenu()->ChooseItem("File|Open Project...");
    Person.Verify();
    EXPECT_EQ(opened, Work() + "/Demo/Project1.dpr");
}

TEST_F(OpenProjectTest, AMissingFileIsRefusedAndTheDialogStays) {
    Person.ExpectModal("Open Project", [&](TCustomForm& form) {
        auto& d = static_cast<TOpenProjectDialog&>(form);
        d.FileNameEdit()->SetText("Demo/Nope.dpr");
        d.OKButton()->Click();
        EXPECT_EQ(d.ModalResult(), mrNone);
        d.FileNameCombo()->SetText("");
        d.FileNameEdit()->SetText("");
        d.OKButton()->Click();  // nothing to open: nothing happens
        EXPECT_EQ(d.ModalResult(), mrNone);
        form.SetModalResult(mrCancel);
    });
    Person.ExpectMessageBox("*Nope.dpr\nFile not found.*", IDOK);
    EXPECT_EQ(ExecuteOpenProjectDialog(Windows->MainForm(), "Open Project"), "");
    Person.Verify();
}

TEST_F(OpenProjectTest, CBuilderListsItsOwnProjects) {
    qbrtest::WriteFile(Work() + "/Cpp/Project1.bpr", "<PROJECT/>");
    qbrtest::WriteFile(Work() + "/Cpp/Project2.dpr", "program Project2;");
    TComponent owner(nullptr);  // a second IDE's windows, beside the first
    TIdeWindows cpp(idkCBuilder, &owner);
    Person.ExpectModal("Open Project", [&](TCustomForm& form) {
        auto& d = static_cast<TOpenProjectDialog&>(form);
        EXPECT_EQ(d.FileList()->Items()->CommaText(), "Project1.bpr");
        form.SetModalResult(mrCancel);
    });
    ExecuteOpenProjectDialog(cpp.MainForm(), "Open Project", Work() + "/Cpp");
    Person.Verify();
}

}  // namespace
