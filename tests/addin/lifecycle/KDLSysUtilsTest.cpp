#include <gtest/gtest.h>

#include <sys/stat.h>

#include "LifecycleTestSupport.h"
#include "lifecycle/KDLSysUtils.h"
#include "rtl/Classes.h"
#include "support/TestSupport.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "win/Keyboard.h"
#include "win/Process.h"
#include "win/Registry.h"
#include "win/Shell.h"
#include "win/Windows.h"

namespace {

using lctest::LifecycleTest;
using qbrtest::ReadFile;
using qbrtest::WriteFile;

// A shell script that writes its arguments, one a line, to out and then runs tail.
std::string ArgsScript(const std::string& path, const std::string& out, const std::string& tail = "") {
    WriteFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out + "'\n" + tail + "\n");
    chmod(path.c_str(), 0755);
    return path;
}

// ---------------------------------------------------------------------------------------------
// Paths

TEST(KDLPaths, JoinAndSplit) {
    struct Join {
        const char* dir;
        const char* name;
        const char* joined;
    };
    for (const Join& c : {Join{"/Dir/", "a.txt", "/Dir/a.txt"}, Join{"/Dir", "a.txt", "/Dir/a.txt"},
                          Join{"", "a.txt", "/a.txt"}, Join{"rel", "a", "rel/a"}}) {
        EXPECT_EQ(JoinPath(c.dir, c.name), c.joined) << c.dir;
    }
    struct Split {
        const char* path;
        const char* dir;
        const char* name;
    };
    for (const Split& c : {Split{"/Proj/Sub/file.txt", "/Proj/Sub/", "file.txt"}, Split{"file.txt", "", "file.txt"},
                           Split{"/Proj/", "/Proj/", ""}, Split{"/a", "/", "a"}}) {
        std::string dir = "x", name = "y";
        SplitPath(c.path, dir, name);
        EXPECT_EQ(dir, c.dir) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
    }
    EXPECT_EQ(ExtractBaseName("/Proj/Unit1.pas"), "Unit1");
    EXPECT_EQ(ExtractBaseName("/Proj/archive.tar.gz"), "archive.tar");
    EXPECT_EQ(ExtractBaseName("Makefile"), "Makefile");
}

TEST(KDLPaths, IsSubPath) {
    struct Case {
        const char* path;
        const char* base;
        bool inside;
    };
    const Case cases[] = {
        {"/Proj/Sub/a.pas", "/Proj/Project1.dpr", true},
        {"/Proj/a.pas", "/Proj/Project1.dpr", true},
        {"/proj/SUB/a.pas", "/Proj/Project1.dpr", true},
        {"/Other/a.pas", "/Proj/Project1.dpr", false},
        {"/Projects/a.pas", "/Proj/Project1.dpr", false},
        {"/a.pas", "/Proj/Project1.dpr", false},
        {"/Proj/Sub/../../Other/a.pas", "/Proj/Project1.dpr", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSubPath(c.path, c.base), c.inside) << c.path;
}

// ---------------------------------------------------------------------------------------------
// Files

class KDLFiles : public qbrtest::PrefixTest {};

TEST_F(KDLFiles, AttributesOfMissingReadOnlyAndWritableFiles) {
    const std::string ro = Work() + "/ro.pas", rw = Work() + "/rw.pas", missing = Work() + "/none.pas";
    WriteFile(ro, "x");
    WriteFile(rw, "x");
    FileSetAttr(ro, faReadOnly);

    EXPECT_TRUE(IsFileReadOnly(ro));
    EXPECT_FALSE(IsFileWritable(ro));
    EXPECT_FALSE(IsFileReadOnly(rw));
    EXPECT_TRUE(IsFileWritable(rw));
    EXPECT_FALSE(IsFileReadOnly(missing));
    EXPECT_FALSE(IsFileWritable(missing));

    struct stat before {};
    stat(ro.c_str(), &before);
    ClearReadOnly(ro);
    EXPECT_TRUE(IsFileWritable(ro));
    struct stat after {};
    stat(ro.c_str(), &after);
    EXPECT_EQ(after.st_mode & 0077, before.st_mode & 0077) << "the other permissions stay";
    EXPECT_NO_THROW(ClearReadOnly(missing));
    EXPECT_FALSE(FileExists(missing));
}

TEST_F(KDLFiles, ListFilesBySuffix) {
    for (const char* name : {"a.dpr", "B.DPR", "c.pas", "d.dpr.bak"}) WriteFile(Work() + "/" + name, "");
    ForceDirectories(Work() + "/sub.dpr");
    TStringList list;
    list.Add("kept");
    ListFiles(Work(), &list, ".dpr");
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list[i]);
    std::sort(names.begin() + 1, names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"kept", Work() + "/B.DPR", Work() + "/a.dpr", Work() + "/sub.dpr"}));

    TStringList all;
    ListFiles(Work(), &all, "");
    EXPECT_EQ(all.Count(), 5) << "every entry but . and ..";
    TStringList none;
    ListFiles(Work() + "/missing", &none, "");
    EXPECT_EQ(none.Count(), 0);
}

TEST_F(KDLFiles, VersionOfAFileWithAndWithoutAVersionBlock) {
#ifdef QBR_ADDIN_MODULE
    const std::string version = GetFileVersion(QBR_ADDIN_MODULE);
    EXPECT_FALSE(version.empty());
    EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
#endif
    WriteFile(Work() + "/plain.so", "no version here");
    EXPECT_EQ(GetFileVersion(Work() + "/plain.so"), "");
    EXPECT_EQ(GetFileVersion(Work() + "/missing.so"), "");
}

// ---------------------------------------------------------------------------------------------
// Programs and documents

class KDLPrograms : public qbrtest::PrefixTest {};

TEST_F(KDLPrograms, ExitCodesByWaitMode) {
    struct Case {
        const char* params;
        int waitMode;
        DWORD exitCode;
    };
    const Case cases[] = {
        {"-c \"exit 3\"", wmWaitForEnd, 3},
        {"-c \"exit 4\"", wmWaitOrTerminate, 4},
        {"-c \"sleep 3\"", wmNoWait, STILL_ACTIVE},
        {"-c \"sleep 3\"", wmWaitForIdle, STILL_ACTIVE},
    };
    for (const Case& c : cases) EXPECT_EQ(RunProgram("/bin/sh", c.params, c.waitMode, true), c.exitCode) << c.params;
}

TEST_F(KDLPrograms, AProgramStillRunningAfterTheWaitIsEnded) {
    EXPECT_EQ(RunProgram("/bin/sleep", "30", wmWaitOrTerminate, false), RunProgramKilledExitCode);
}

TEST_F(KDLPrograms, ParametersReachTheProgramAsTextAndNoShellRunsThem) {
    // A blank in the program's folder must not split its name.
    ForceDirectories(Work() + "/my tools");
    const std::string out = Work() + "/args.txt";
    const std::string program = ArgsScript(Work() + "/my tools/prog", out);
    RunProgram(program, "one \"two words\" ;touch " + Work() + "/pwned $(id) `id`", wmWaitForEnd, true);
    EXPECT_EQ(ReadFile(out), "one\ntwo words\n;touch\n" + Work() + "/pwned\n$(id)\n`id`\n");
    EXPECT_FALSE(FileExists(Work() + "/pwned"));
}

TEST_F(KDLPrograms, HiddenProgramsStartHidden) {
    const std::string out = Work() + "/show.txt";
    WriteFile(Work() + "/show", "#!/bin/sh\nprintf '%s' \"$QBR_SHOW_WINDOW\" > '" + out + "'\n");
    chmod((Work() + "/show").c_str(), 0755);
    for (const auto& [hidden, state] : {std::pair{true, SW_HIDE}, std::pair{false, SW_SHOW}}) {
        RunProgram(Work() + "/show", "", wmWaitForEnd, hidden);
        EXPECT_EQ(ReadFile(out), std::to_string(state)) << (hidden ? "hidden" : "shown");
    }
}

TEST_F(KDLPrograms, AProgramThatCannotStartRaises) {
    const std::string missing = Work() + "/no-such-program";
    try {
        RunProgram(missing, "", wmNoWait, false);
        FAIL() << "no exception";
    } catch (const EKDLException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Can not run '" + missing + "' - ", 0), 0u) << e.what();
        EXPECT_GT(std::string(e.what()).size(), ("Can not run '" + missing + "' - ").size());
    }
}

class KDLDocuments : public qbrtest::PrefixTest {
protected:
    ~KDLDocuments() override { SetShellOpener(""); }
};

TEST_F(KDLDocuments, OpenPassesTheDocumentAsOneArgument) {
    const std::string out = Work() + "/opened.txt";
    SetShellOpener(ArgsScript(Work() + "/opener", out));
    const std::string doc = Work() + "/My Document; $(id).txt";
    WriteFile(doc, "");
    EXPECT_TRUE(OpenDocument(doc, wmWaitForEnd, 10000));
    EXPECT_EQ(ReadFile(out), doc + "\n");
    EXPECT_TRUE(OpenDocument("https://example.com/a?b=1&c=2", wmWaitForEnd, -1));
    EXPECT_EQ(ReadFile(out), "https://example.com/a?b=1&c=2\n");
}

TEST_F(KDLDocuments, TimeOutsAndFailures) {
    SetShellOpener(ArgsScript(Work() + "/opener", Work() + "/opened.txt", "sleep 3"));
    EXPECT_TRUE(OpenDocument("https://example.com", 0, -1));
    EXPECT_FALSE(OpenDocument("https://example.com", 1, 100));
    const std::string missing = Work() + "/missing.txt";
    try {
        OpenDocument(missing, 0, -1);
        FAIL() << "no exception";
    } catch (const EKDLException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Can not open " + missing + " - ", 0), 0u) << e.what();
    }
}

// ---------------------------------------------------------------------------------------------
// Message boxes and scoped objects

TEST_F(LifecycleTest, MessageBoxCarriesCaptionOwnerAndFlags) {
    Boxes.Answers = {IDNO};
    EXPECT_EQ(ShowMessageBox("Really?", 292, 0), IDNO);
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    const MSGBOXPARAMS& box = Boxes.Boxes[0];
    EXPECT_EQ(box.lpszText, "Really?");
    EXPECT_EQ(box.lpszCaption, "Quillbridge");
    EXPECT_EQ(box.hwndOwner, Application->Handle());
    EXPECT_EQ(box.dwStyle, 292u | MB_SETFOREGROUND);
    EXPECT_FALSE(box.lpfnMsgBoxCallback);

    Application->SetBiDiMode(bdRightToLeft);
    Boxes.Answers = {IDOK};
    ShowMessageBoxFmt("%d files in %s", {TVarRec(3), TVarRec(std::string("Proj"))}, 64, 0);
    Application->SetBiDiMode(bdLeftToRight);
    EXPECT_EQ(Boxes.Boxes[1].lpszText, "3 files in Proj");
    EXPECT_EQ(Boxes.Boxes[1].dwStyle, 64u | MB_SETFOREGROUND | MB_RTLREADING);
}

TEST_F(LifecycleTest, HelpButtonOpensTheTopicOfTheHelpFile) {
    TForm form(nullptr);
    form.Show();
    Boxes.Answers = {IDHELP, IDOK};
    ShowMessageBox("With help", 16, 72);
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].dwStyle & MB_HELP, MB_HELP);
    EXPECT_EQ(Boxes.Boxes[0].dwContextHelpId, 72u);
    ASSERT_EQ(Boxes.HelpRequests.size(), 1u);
    EXPECT_EQ(Boxes.HelpRequests[0].HelpFile, "Quillbridge.hlp");
    EXPECT_EQ(Boxes.HelpRequests[0].Command, HELP_CONTEXT);
    EXPECT_EQ(Boxes.HelpRequests[0].Data, 72u);
    EXPECT_EQ(Boxes.HelpRequests[0].Owner, form.Handle());

    Boxes.Answers = {IDOK};
    ShowMessageBox("Without help", 16, 0);
    EXPECT_EQ(Boxes.Boxes[1].dwStyle & MB_HELP, 0u);
    EXPECT_THROW(PressMessageBoxHelp(Boxes.Boxes[1]), Exception);
}

TEST_F(LifecycleTest, WindowsAreDisabledDuringTheBoxAndRestoredEvenWhenItFails) {
    TForm a(nullptr), b(nullptr);
    a.Show();
    b.Show();
    SetActiveWindow(a.Handle());
    bool disabledDuring = false;
    Boxes.During = [&](const MSGBOXPARAMS&) {
        disabledDuring = !IsWindowEnabled(a.Handle()) && !IsWindowEnabled(b.Handle());
        SetActiveWindow(b.Handle());
    };
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "failing box" : "answered box");
        disabledDuring = false;
        Boxes.Fail = fail;
        if (!fail) Boxes.Answers = {IDOK};
        if (fail)
            EXPECT_THROW(ShowMessageBox("x", 64, 0), Exception);
        else
            ShowMessageBox("x", 64, 0);
        EXPECT_TRUE(disabledDuring);
        EXPECT_TRUE(IsWindowEnabled(a.Handle()));
        EXPECT_TRUE(IsWindowEnabled(b.Handle()));
        EXPECT_EQ(GetActiveWindow(), a.Handle());
    }
}

TEST_F(LifecycleTest, TaskWindowDisablerRestoresOnRelease) {
    TForm a(nullptr), b(nullptr);
    a.Show();
    b.Show();
    SetActiveWindow(b.Handle());
    {
        TComPtr<IInterface> disabler = NewTaskWindowDisabler();
        EXPECT_FALSE(IsWindowEnabled(a.Handle()));
        EXPECT_FALSE(IsWindowEnabled(b.Handle()));
        SetActiveWindow(a.Handle());
    }
    EXPECT_TRUE(IsWindowEnabled(a.Handle()));
    EXPECT_TRUE(IsWindowEnabled(b.Handle()));
    EXPECT_EQ(GetActiveWindow(), b.Handle());
}

TEST_F(LifecycleTest, ErrorBoxCancelsTheCaptureFirst) {
    TForm form(nullptr);
    form.Show();
    SetCapture(form.Handle());
    HWND captureDuring = form.Handle();
    Boxes.During = [&](const MSGBOXPARAMS&) { captureDuring = GetCapture(); };
    Boxes.Answers = {IDOK};
    ShowErrorBox("Broken");
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(captureDuring, nullptr);
    EXPECT_EQ(Boxes.Boxes[0].lpszCaption, "Quillbridge");
    EXPECT_EQ(Boxes.Boxes[0].dwStyle, 0x10030u);
}

TEST_F(LifecycleTest, CursorRecallNestsAndFixesAStaleShowingCursor) {
    Screen->SetCursor(crDefault);
    {
        TComPtr<IInterface> outer = NewCursorRecall(crHourGlass);
        EXPECT_EQ(Screen->Cursor(), crHourGlass);
        {
            TComPtr<IInterface> inner = NewCursorRecall(crArrow);
            EXPECT_EQ(Screen->Cursor(), crArrow);
        }
        EXPECT_EQ(Screen->Cursor(), crHourGlass);
    }
    EXPECT_EQ(Screen->Cursor(), crDefault);

    // Windows shows another cursor than the screen's: asking for the screen's own value again
    // must still make it show.
    Screen->SetCursor(crHourGlass);
    Screen->SetShowingCursor(crArrow);
    {
        TComPtr<IInterface> recall = NewCursorRecall(crHourGlass);
        EXPECT_EQ(Screen->ShowingCursor(), crHourGlass);
    }
    Screen->SetCursor(crDefault);
}

TEST_F(LifecycleTest, ShiftKey) {
    EXPECT_FALSE(IsShiftDown());
    SetKeyDown(VK_LSHIFT, true);
    EXPECT_TRUE(IsShiftDown());
    SetKeyDown(VK_LSHIFT, false);
    EXPECT_FALSE(IsShiftDown());
}

// ---------------------------------------------------------------------------------------------
// Menus and the mail account

TEST(KDLMenus, FindMenuItemLooksAtDirectChildrenByExactName) {
    TMenuItem root(nullptr);
    auto* tools = new TMenuItem(nullptr);
    tools->SetName("ToolsMenu");
    auto* nested = new TMenuItem(nullptr);
    nested->SetName("Nested");
    tools->Add(nested);
    root.Add(tools);
    EXPECT_EQ(FindMenuItem("ToolsMenu", &root), tools);
    EXPECT_EQ(FindMenuItem("toolsmenu", &root), nullptr);
    EXPECT_EQ(FindMenuItem("Nested", &root), nullptr);
    EXPECT_EQ(FindMenuItem("ToolsMenu", nullptr), nullptr);
}

class KDLMail : public qbrtest::PrefixTest {};

TEST_F(KDLMail, DefaultMailAccount) {
    const std::string manager = "\\Software\\Microsoft\\Internet Account Manager";
    auto lookup = [] {
        std::string name = "old name", email = "old@mail";
        GetDefaultMailAccount(name, email);
        return name + " <" + email + ">";
    };
    EXPECT_EQ(lookup(), "old name <old@mail>");

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(manager, true));
    EXPECT_EQ(lookup(), "old name <old@mail>") << "no default account";
    reg.WriteString("Default Mail Account", "00000001");
    EXPECT_EQ(lookup(), "old name <old@mail>") << "the account's key is missing";

    ASSERT_TRUE(reg.OpenKey(manager + "\\Accounts\\00000001", true));
    reg.WriteString("SMTP Email Address", "ann@example.com");
    reg.WriteString("SMTP Display Name", "Ann Smith");
    EXPECT_EQ(lookup(), "Ann Smith <ann@example.com>");

    // Another program's values of another type are taken as missing, never an error.
    reg.WriteInteger("SMTP Display Name", 7);
    EXPECT_EQ(lookup(), " <ann@example.com>");
    ASSERT_TRUE(reg.OpenKey(manager, false));
    reg.WriteInteger("Default Mail Account", 1);
    EXPECT_EQ(lookup(), "old name <old@mail>");
}

}  // namespace
