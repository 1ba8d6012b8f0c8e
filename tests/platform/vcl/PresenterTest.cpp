#include "vcl/Presenter.h"

#include <gtest/gtest.h>

#include <memory>

#include "VclFormsTestControls.h"
#include "vcl/Forms.h"

namespace {

std::string FailureText(const std::function<void()>& f) {
    try {
        f();
    } catch (const EScriptFailure& e) {
        return e.what();
    }
    return "";
}

// A small dialog: caption, a check box, an edit, a list with a selection, a hidden panel and two
// buttons (one disabled).
std::unique_ptr<TForm> MakeDialog() {
    auto f = std::make_unique<TForm>(nullptr);
    f->SetName("frmCheckIn");
    f->SetCaption("Check In");
    f->SetBounds(0, 0, 300, 200);
    auto* ok = Place<TvfButton>(f.get(), f.get(), "btnOK", 130, 160, 75, 25);
    ok->SetCaption("OK");
    ok->FDefault = true;
    ok->FModalResult = mrOk;
    auto* cancel = Place<TvfButton>(f.get(), f.get(), "btnCancel", 215, 160, 75, 25);
    cancel->SetCaption("Cancel");
    cancel->SetEnabled(false);
    auto* keep = Place<TvfCheck>(f.get(), f.get(), "chkKeep", 8, 130, 150, 17);
    keep->SetCaption("&Keep checked out");
    auto* comment = Place<TvfEdit>(f.get(), f.get(), "edtComment", 8, 100, 280, 21);
    comment->SetText("Fixed the build");
    auto* files = Place<TvfList>(f.get(), f.get(), "lstFiles", 8, 8, 280, 80);
    files->FItems = {"Unit1.pas", "Unit1.dfm"};
    files->FItemIndex = 1;
    auto* hidden = Place<TvfPanel>(f.get(), f.get(), "pnlMore", 0, 0, 10, 10);
    hidden->SetVisible(false);
    return f;
}

TEST(TextRenderer, DescribesEveryControlInReadingOrder) {
    auto f = MakeDialog();
    EXPECT_EQ(TTextRenderer::RenderForm(*f),
              "form \"Check In\" (TForm frmCheckIn, 300 x 200, hidden)\n"
              "  TvfPanel pnlMore (hidden)\n"
              "  TvfList lstFiles\n"
              "        Unit1.pas\n"
              "      > Unit1.dfm\n"
              "  TvfEdit edtComment = \"Fixed the build\"\n"
              "  TvfCheck chkKeep [ ] \"&Keep checked out\"\n"
              "  TvfButton btnOK \"OK\" (default)\n"
              "  TvfButton btnCancel \"Cancel\" (disabled)\n");
}

TEST(TextRenderer, DialogsAndMenus) {
    TOpenFileParams open;
    open.Title = "Add Files";
    open.InitialDir = "/proj";
    open.Filter = "Any file (*.*)|*.*";
    open.AllowMultiSelect = true;
    EXPECT_EQ(TTextRenderer::RenderOpenFile(open),
              "open-file dialog \"Add Files\" in \"/proj\", filter \"Any file (*.*)|*.*\" #1, several files");
    TPopupMenuRequest menu;
    menu.Pos = TPoint(10, 20);
    menu.Items = {{"&Get", "miGet", 1, 0, true, true, false, false},
                  {"-", "miSep", 2, 0},
                  {"Check &In", "miIn", 3, 0, false, true, true, false}};
    EXPECT_EQ(TTextRenderer::RenderPopupMenu(menu),
              "pop-up menu at 10, 20\n  \"&Get\"\n  ----\n  [x] \"Check &In\" (disabled)\n");
}

TEST(ScriptedPresenter, MessageBoxesAreAnsweredInOrder) {
    TScriptedPresenter p;
    p.ExpectMessageBox("*Would you like to check it out?", IDYES).ExpectMessageBox("Done", IDOK);
    EXPECT_EQ(MessageBox(nullptr, "Unit1.pas\rThe file is read-only.\rWould you like to check it out?", "Quillbridge",
                         MB_YESNO | MB_ICONQUESTION),
              IDYES);
    EXPECT_EQ(MessageBox(nullptr, "Done", "Quillbridge", MB_OK), IDOK);
    p.Verify();
    EXPECT_EQ(p.Log().size(), 2u);
}

TEST(ScriptedPresenter, AnythingUnexpectedFailsWithADescription) {
    struct Case {
        std::function<void(TScriptedPresenter&)> script;
        const char* text;
        UINT flags;
        const char* failureStart;
    } cases[] = {
        {[](TScriptedPresenter&) {}, "Surprise", MB_OK, "Unexpected message box (nothing more was expected)"},
        {[](TScriptedPresenter& p) { p.ExpectMessageBox("Other", IDOK); }, "Surprise", MB_OK,
         "Unexpected message box (expected a message box \"Other\")"},
        {[](TScriptedPresenter& p) { p.ExpectInputQuery("Name", std::string("x")); }, "Surprise", MB_OK,
         "Unexpected message box (expected an input box \"Name\")"},
        {[](TScriptedPresenter& p) { p.ExpectMessageBox("Surprise", IDYES); }, "Surprise", MB_OKCANCEL,
         "The script answers Yes, which the box does not offer"},
        {[](TScriptedPresenter& p) { p.ExpectMessageBoxHelp("Surprise", IDOK); }, "Surprise", MB_OK,
         "The message box has no Help button to press"},
    };
    for (const auto& c : cases) {
        TScriptedPresenter p;
        c.script(p);
        std::string text = FailureText([&] { MessageBox(nullptr, c.text, "Quillbridge", c.flags); });
        EXPECT_EQ(text.rfind(c.failureStart, 0), 0u) << text;
        EXPECT_NE(text.find("\"Surprise\""), std::string::npos) << text;
        // Verify still reports it, so a failure caught on the way is not lost.
        EXPECT_NE(FailureText([&] { p.Verify(); }).find(c.failureStart), std::string::npos);
    }
}

TEST(ScriptedPresenter, LeftoverExpectationsFailVerification) {
    TScriptedPresenter p;
    p.ExpectMessageBox("Never", IDOK).ExpectModal("TFrmOptions", nullptr);
    EXPECT_EQ(p.Pending(), 2u);
    std::string text = FailureText([&] { p.Verify(); });
    EXPECT_NE(text.find("a message box \"Never\""), std::string::npos) << text;
    EXPECT_NE(text.find("the modal form \"TFrmOptions\""), std::string::npos) << text;
}

TEST(ScriptedPresenter, AnUnverifiedScriptReportsWhatIsLeftWhenItGoes) {
    std::string reported;
    {
        TScriptedPresenter p;
        p.OnUnverified = [&](const std::string& text) { reported = text; };
        p.ExpectMessageBox("Never", IDOK);
    }
    EXPECT_NE(reported.find("a message box \"Never\""), std::string::npos) << reported;
    reported.clear();
    {
        TScriptedPresenter p;
        p.OnUnverified = [&](const std::string& text) { reported = text; };
        p.ExpectMessageBox("Once", IDOK);
        MessageBox(nullptr, "Once", "", MB_OK);
    }
    EXPECT_EQ(reported, "");
}

TEST(ScriptedPresenter, PressingHelpRunsTheBoxCallbackFirst) {
    TScriptedPresenter p;
    p.ExpectMessageBoxHelp("Check out?", IDNO);
    DWORD_PTR asked = 0;
    MSGBOXPARAMS params;
    params.lpszText = "Check out?";
    params.lpszCaption = "Quillbridge";
    params.dwStyle = MB_YESNO | MB_HELP;
    params.dwContextHelpId = 104;
    params.lpfnMsgBoxCallback = [&](HELPINFO* info) { asked = info->dwContextId; };
    EXPECT_EQ(MessageBoxIndirect(params), IDNO);
    EXPECT_EQ(asked, 104u);
    p.Verify();
}

TEST(ScriptedPresenter, UnexpectedModalFormsAreRenderedInTheFailure) {
    TScriptedPresenter p;
    p.ExpectMessageBox("Something else", IDOK);
    auto f = MakeDialog();
    std::string text = FailureText([&] { f->ShowModal(); });
    EXPECT_EQ(text.rfind("Unexpected modal form (expected a message box \"Something else\")", 0), 0u) << text;
    EXPECT_NE(text.find("form \"Check In\" (TForm frmCheckIn, 300 x 200, modal)"), std::string::npos) << text;
    EXPECT_NE(text.find("> Unit1.dfm"), std::string::npos) << text;
    EXPECT_FALSE(f->Visible());
    // The focus shows where the person would type.
    TScriptedPresenter q;
    auto* comment = dynamic_cast<TWinControl*>(f->FindComponent("edtComment"));
    f->SetActiveControl(comment);
    text = FailureText([&] { f->ShowModal(); });
    EXPECT_NE(text.find("TvfEdit edtComment = \"Fixed the build\" (focused)"), std::string::npos) << text;
    EXPECT_THROW(q.Verify(), EScriptFailure);
    EXPECT_THROW(p.Verify(), EScriptFailure);
}

TEST(ScriptedPresenter, ModalFormsMatchByClassNameOrCaption) {
    for (const char* pattern : {"TForm", "frmCheckIn", "Check*"}) {
        TScriptedPresenter p;
        auto f = MakeDialog();
        p.ExpectModal(pattern, [](TCustomForm& form) {
            dynamic_cast<TvfButton*>(form.FindComponent("btnOK"))->Click();
        });
        EXPECT_EQ(f->ShowModal(), mrOk) << pattern;
        p.Verify();
    }
}

TEST(ScriptedPresenter, InteractionsInsideAModalFormComeAfterIt) {
    TScriptedPresenter p;
    auto f = MakeDialog();
    auto* ok = dynamic_cast<TvfButton*>(f->FindComponent("btnOK"));
    ok->OnClick = [](TObject*) { MessageBox(nullptr, "Are you sure?", "Quillbridge", MB_YESNO); };
    p.ExpectModal("Check In", [&](TCustomForm&) { ok->Click(); }).ExpectMessageBox("Are you sure?", IDYES);
    EXPECT_EQ(f->ShowModal(), mrOk);
    p.Verify();
}

TEST(ScriptedPresenter, AScriptThatLeavesTheFormOpenFails) {
    TScriptedPresenter p;
    auto f = MakeDialog();
    p.ExpectModal("TForm", [](TCustomForm&) {});
    std::string text = FailureText([&] { f->ShowModal(); });
    EXPECT_EQ(text.rfind("The script left the modal form open", 0), 0u) << text;
    EXPECT_FALSE(f->Modal());
    EXPECT_THROW(p.Verify(), EScriptFailure);
}

TEST(ScriptedPresenter, InputFileFolderAndMenuInteractions) {
    TScriptedPresenter p;
    p.ExpectInputQuery("Project name:", std::string("Demo"))
        .ExpectInputQuery("*", std::nullopt)
        .ExpectOpenFile("Add Files", std::vector<std::string>{"/p/a.pas", "/p/b.pas"})
        .ExpectOpenFile("Open", std::vector<std::string>{})
        .ExpectBrowseFolder("Choose a folder", std::string("/work"))
        .ExpectPopupMenu("Check In")
        .ExpectPopupMenu("");

    std::string value = "old";
    EXPECT_TRUE(InputQuery("New", "Project name:", value));
    EXPECT_EQ(value, "Demo");
    EXPECT_EQ(InputBox("New", "Other:", "kept"), "kept");

    TOpenFileParams add;
    add.Title = "Add Files";
    add.AllowMultiSelect = true;
    EXPECT_TRUE(PresentOpenFileDialog(add));
    EXPECT_EQ(add.Files, (std::vector<std::string>{"/p/a.pas", "/p/b.pas"}));
    EXPECT_EQ(add.FileName, "/p/a.pas");
    TOpenFileParams open;
    open.Title = "Open";
    EXPECT_FALSE(PresentOpenFileDialog(open));

    TBrowseFolderParams folder;
    folder.Title = "Choose a folder";
    EXPECT_TRUE(PresentBrowseFolder(folder));
    EXPECT_EQ(folder.Folder, "/work");

    TPopupMenuRequest menu;
    menu.Items = {{"&Get", "", 11}, {"Check &In", "", 12}};
    EXPECT_EQ(PresentPopupMenu(menu), 12);
    EXPECT_EQ(PresentPopupMenu(menu), 0);
    p.Verify();
}

TEST(ScriptedPresenter, ChoosingAnEntryThatCannotBeChosenFails) {
    TScriptedPresenter p;
    p.ExpectPopupMenu("Check In");
    TPopupMenuRequest menu;
    menu.Items = {{"Check &In", "", 12, 0, false}};
    std::string text = FailureText([&] { PresentPopupMenu(menu); });
    EXPECT_EQ(text.rfind("The script chooses \"Check &In\", which cannot be chosen", 0), 0u) << text;
    EXPECT_THROW(p.Verify(), EScriptFailure);
}

TEST(ScriptedPresenter, OneFileDialogsTakeOneFile) {
    TScriptedPresenter p;
    p.ExpectOpenFile("Open", std::vector<std::string>{"/a", "/b"});
    TOpenFileParams open;
    open.Title = "Open";
    EXPECT_NE(FailureText([&] { PresentOpenFileDialog(open); }), "");
    EXPECT_THROW(p.Verify(), EScriptFailure);
}

TEST(ScriptedPresenter, RestoresThePreviousPresenter) {
    TWinPresenter* before = GetPresenter();
    {
        TScriptedPresenter outer;
        {
            TScriptedPresenter inner;
            EXPECT_EQ(GetPresenter(), &inner);
        }
        EXPECT_EQ(GetPresenter(), &outer);
    }
    EXPECT_EQ(GetPresenter(), before);
}

TEST(ScriptedPresenter, WithoutPresenterAnInputBoxIsAnErrorNotAWait) {
    ASSERT_EQ(GetPresenter(), nullptr);
    std::string value = "v";
    try {
        InputQuery("New", "Project name:", value);
        FAIL() << "answered";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "No presenter is installed to show input box \"New\": \"Project name:\" = \"v\" [OK, Cancel]");
    }
}

TEST(Patterns, WildcardsMatchTheWholeText) {
    struct Case {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"Would you like to check it out?", "Would you like*", true},
        {"Would you like to check it out?", "would you like*", false},
        {"abc", "a?c", true},
        {"abc", "a*", true},
        {"abc", "*c", true},
        {"abc", "*b", false},
        {"a\rb", "a*b", true},
        {"", "*", true},
        {"", "?", false},
        {"aXbXc", "a*b*c", true},
        {"abcbd", "a*bd", true},
    };
    for (const auto& c : cases) EXPECT_EQ(MatchesPattern(c.text, c.pattern), c.match) << c.text << " / " << c.pattern;
    EXPECT_EQ(RemoveAccelerators("Save && &Close"), "Save & Close");
}

}  // namespace
