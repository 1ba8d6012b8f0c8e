// qbr-ide as a person uses it: a script against copies of the sample project, with the output it
// prints and the exit status it ends with.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "Words.h"
#include "pictures/PictureSurface.h"
#include "support/IdeFixture.h"

namespace fs = std::filesystem;

namespace {

TEST(WordsTest, SplitsACommandLine) {
    struct {
        const char* Line;
        std::vector<std::string> Words;
    } const cases[] = {
        {"open  Unit1.pas\tUnit2.pas", {"open", "Unit1.pas", "Unit2.pas"}},
        {"type \"a b\" # a comment", {"type", "a b"}},
        {"set x \"say \\\"hi\\\" \\\\ there\"", {"set", "x", "say \"hi\" \\ there"}},
        {"type a#b", {"type", "a#b"}},
        {"echo \"\"", {"echo", ""}},
        {"# only a comment", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitWords(c.Line), c.Words) << c.Line;
    EXPECT_THROW(SplitWords("type \"open"), ECommandError);
    EXPECT_EQ(QuoteWord("a b"), "\"a b\"");
    // Every word splits back as itself, the file names of the command line among them.
    for (const std::string w : {"q\"\\ #", "Unit\rName.pas", "tab\there", "#first", "", "plain\\path"})
        EXPECT_EQ(SplitWords("open " + QuoteWord(w)), (std::vector<std::string>{"open", w})) << w;
}

TEST(WordsTest, ScriptSkipsBlankAndCommentLinesAndTellsWhere) {
    TScriptSource s("demo.qbr", "# start\r\n\nopen a\r\n   \n  show state  \n");
    std::string line;
    ASSERT_TRUE(s.Next(line, ""));
    EXPECT_EQ(line, "open a");
    EXPECT_EQ(s.Where(), "demo.qbr:3");
    ASSERT_TRUE(s.Next(line, ""));
    EXPECT_EQ(line, "show state");
    EXPECT_EQ(s.Where(), "demo.qbr:5");
    EXPECT_FALSE(s.Next(line, ""));
}

// qbr-ide runs in a process of its own on the fixture's copy of the sample.
class IdeProcessTest : public qbrtest::IdeTest {
protected:
    // Runs qbr-ide in the work folder with the script; answers the exit status.
    int RunScript(const std::string& script, const std::string& args = "DelphiDemo/Project1.dpr") {
        qbrtest::WriteFile(Work() + "/test.qbr", script);
        return Run("--prefix " + Prefix() + " --script test.qbr " + args);
    }
    int Run(const std::string& args, const std::string& input = "") {
        std::string cmd = "cd '" + Work() + "' && " + (input.empty() ? "" : "printf '" + input + "' | ") +
                          QBR_IDE_PATH + " " + args + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        Out.clear();
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p)) Out.append(buf, n);
        const int status = pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    bool Printed(const std::string& text) const { return Out.find(text) != std::string::npos; }
    std::string Out;
};

TEST_F(IdeProcessTest, CommandLineErrorsAndHelp) {
    EXPECT_EQ(Run("--help"), 0);
    for (const char* verb : {"open FILE", "type KEYS", "save-as", "menu PATH", "popup editor", "expect box", "switch away"})
        EXPECT_TRUE(Printed(verb)) << verb;
    struct {
        const char* Args;
        const char* Message;
    } const cases[] = {
        {"--frobnicate", "unknown option --frobnicate"},
        {"--ide kylix", "unknown IDE kylix"},
        {"--script missing.qbr", "cannot read missing.qbr"},
        {"--script", "--script needs a value"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.Args), 2) << c.Args;
        EXPECT_TRUE(Printed(c.Message)) << c.Args << "\n" << Out;
    }
}

TEST_F(IdeProcessTest, ScriptAgainstTheSampleProjectPrintsWhatHappened) {
    const int rc = RunScript("open DelphiDemo/Unit1.pas\n"
                       "type \"// hello{Enter}\"\n"
                       "check status \"2: 1 | Modified | Insert\"\n"
                       "save\n"
                       "show state\n");
    ASSERT_EQ(rc, 0) << Out;
    const std::string unit = SampleFolder() + "/Unit1.pas";
    EXPECT_TRUE(Printed("event: FileNotification(ofnFileOpened, " + SampleFolder() + "/Project1.dpr)")) << Out;
    EXPECT_TRUE(Printed("event: FileNotification(ofnFileOpened, " + unit + ")")) << Out;
    const size_t before = Out.find("Module(" + unit + ").BeforeSave");
    const size_t after = Out.find("Module(" + unit + ").AfterSave");
    ASSERT_NE(before, std::string::npos) << Out;
    EXPECT_LT(before, after);
    EXPECT_TRUE(Printed("top buffer: " + unit + ", line 2 column 1")) << Out;
    // The file keeps its line ends.
    EXPECT_EQ(qbrtest::ReadFile(unit).rfind("// hello\r\nunit Unit1;\r\n", 0), 0u) << qbrtest::ReadFile(unit).substr(0, 40);
}

TEST_F(IdeProcessTest, TheTextOfANamedFileShowsWithoutAnEditorOpen) {
    ASSERT_EQ(RunScript("show text DelphiDemo/Project1.dpr\n"), 0) << Out;
    EXPECT_TRUE(Printed("program Project1;")) << Out;
}

TEST_F(IdeProcessTest, AFailingCommandStopsTheScriptWithItsLine) {
    EXPECT_EQ(RunScript("open DelphiDemo/Unit1.pas\ncheck text \"program*\"\necho not reached\n"), 1);
    EXPECT_TRUE(Printed("error: test.qbr:2: check text failed: expected program*, got \"unit Unit1;")) << Out;
    EXPECT_FALSE(Printed("not reached"));
    EXPECT_EQ(RunScript("frobnicate\n"), 1);
    EXPECT_TRUE(Printed("unknown command \"frobnicate\"")) << Out;
    // With --keep-going the script goes on, and still ends with the failure's status.
    qbrtest::WriteFile(Work() + "/go.qbr", "open nope.pas\necho reached\n");
    EXPECT_EQ(Run("--prefix " + Prefix() + " --keep-going --script go.qbr"), 1);
    EXPECT_TRUE(Printed("reached")) << Out;
}

TEST_F(IdeProcessTest, MessageBoxesAreAnsweredByTheScript) {
    struct {
        const char* Name;
        std::string Script;
        int Exit;
        const char* Printed;
        bool StillOpen;
    } const cases[] = {
        {"answered inline", "close\nanswer cancel\n", 0, "Save changes to", true},
        {"expected before", "expect box \"Save changes to *\" no\nclose\n", 0, "answered: no", false},
        {"not a button", "close\nanswer maybe\n", 1, "has no button \"maybe\"", true},
        {"script ends", "close\n", 1, "no answer for the message box", true},
        {"never came", "expect box \"Never*\" yes\nsave\n", 1, "expected windows that never came", true},
    };
    for (const auto& c : cases) {
        const int rc = RunScript("open DelphiDemo/Unit1.pas\ntype x\n" + c.Script + (c.Exit == 0 ? "show modules\n" : ""));
        EXPECT_EQ(rc, c.Exit) << c.Name << "\n" << Out;
        EXPECT_TRUE(Printed(c.Printed)) << c.Name << "\n" << Out;
        if (c.Exit == 0) {
            EXPECT_EQ(Printed("  " + SampleFolder() + "/Unit1.pas\n"), c.StillOpen) << c.Name << "\n" << Out;
        }
    }
}

TEST_F(IdeProcessTest, OpenProjectDialogIsWorkedByTheScript) {
    const int rc = RunScript("menu \"File|Open Project...\"\n"
                       "set FileName DelphiDemo\n"
                       "click OK\n"
                       "pick FileList Project1.dpr\n"
                       "click OK\n",
                       "");
    ASSERT_EQ(rc, 0) << Out;
    EXPECT_TRUE(Printed("form \"Open Project\" (TOpenProjectDialog")) << Out;
    EXPECT_TRUE(Printed("(Open Project closed: mrOk)")) << Out;
    EXPECT_TRUE(Printed("event: FileNotification(ofnFileOpened, " + SampleFolder() + "/Project1.dpr)")) << Out;
    // A command that is not one for a window fails the script.
    EXPECT_EQ(RunScript("menu \"File|Open Project...\"\nsave\n", ""), 1);
    EXPECT_TRUE(Printed("\"save\" is not a command for a window")) << Out;
}

TEST_F(IdeProcessTest, ReadOnlyFileRefusesTypingAndTheLocalMenuTogglesIt) {
    const std::string unit = SampleFolder() + "/Unit2.pas";
    const std::string text = qbrtest::ReadFile(unit);
    chmod(unit.c_str(), 0444);
    const int rc = RunScript("open DelphiDemo/Unit2.pas\n"
                       "check readonly yes\n"
                       "type abc\n"
                       "popup editor \"Read Only\"\n"
                       "check readonly no\n"
                       "type z\n"
                       "check line \"zunit Unit2;\"\n");
    EXPECT_EQ(rc, 0) << Out;
    EXPECT_TRUE(Printed("3 key(s) refused: the file is read-only")) << Out;
    EXPECT_TRUE(Printed("chose: Read Only")) << Out;
    EXPECT_EQ(qbrtest::ReadFile(unit), text);
}

TEST_F(IdeProcessTest, TheDemoScriptRunsOnTheSampleProject) {
    fs::create_directories(Work() + "/examples");
    fs::copy(qbrtest::ExamplesFolder() + "/DelphiDemo", Work() + "/examples/DelphiDemo", fs::copy_options::recursive);
    EXPECT_EQ(Run("--prefix " + Prefix() + " --script " + qbrtest::ExamplesFolder() + "/scripts/demo.qbr examples/DelphiDemo/Project1.dpr"), 0)
        << Out;
    EXPECT_TRUE(Printed("(Open Project closed: mrOk)")) << Out;
}

TEST_F(IdeProcessTest, CommandsFromStandardInput) {
    EXPECT_EQ(Run("--prefix " + Prefix() + " --script - DelphiDemo/Project1.dpr", "show state\\nquit\\necho after\\n"), 0)
        << Out;
    EXPECT_TRUE(Printed("active project: " + SampleFolder() + "/Project1.dpr")) << Out;
    EXPECT_FALSE(Printed("after\n"));
    // The prompt reads the same commands; failures there are shown and the session goes on.
    EXPECT_EQ(Run("--prefix " + Prefix(), "frobnicate\\necho still here\\n"), 1) << Out;
    EXPECT_TRUE(Printed("still here")) << Out;
}

}  // namespace

// Pictures saved as a person asks for them: of the dialog that waits, of a form by caption, of
// the whole IDE; a window that is not there fails the script.
TEST_F(IdeProcessTest, PicturesOfTheWindowInFrontAFormAndTheWholeIde) {
    const int rc = RunScript("menu \"File|Open Project...\"\n"
                             "show picture dialog.png\n"
                             "cancel\n"
                             "open DelphiDemo/Unit1.pas\n"
                             "type x\n"
                             "close\n"
                             "show picture box.png\n"
                             "answer cancel\n"
                             "show picture pm.png \"Project Manager\"\n"
                             "show picture ide.png ide\n");
    ASSERT_EQ(rc, 0) << Out;
    std::map<std::string, TSize> sizes;
    for (const char* name : {"dialog.png", "box.png", "pm.png", "ide.png"}) {
        ASSERT_TRUE(fs::exists(Work() + "/" + name)) << name << "\n" << Out;
        const TPictureSurface p = TPictureSurface::LoadPng(Work() + "/" + name);
        sizes[name] = TSize{p.Width(), p.Height()};
    }
    // Each single window is smaller than the IDE with all its windows.
    for (const char* name : {"dialog.png", "box.png", "pm.png"}) {
        EXPECT_LT(sizes[name].cx, sizes["ide.png"].cx) << name;
        EXPECT_LT(sizes[name].cx * sizes[name].cy, sizes["ide.png"].cx * sizes["ide.png"].cy) << name;
    }
    // The box asked about the changed file, and waited for its answer while it was pictured.
    EXPECT_LT(Out.find("picture: box.png"), Out.find("> answer cancel")) << Out;

    EXPECT_EQ(RunScript("show picture nowhere.png \"No Such Window\"\n"), 1);
    EXPECT_TRUE(Printed("no window \"No Such Window\"")) << Out;
    EXPECT_FALSE(fs::exists(Work() + "/nowhere.png"));
}

// The provider's own dialogs come up through "scc" and are answered like any other window.
TEST_F(IdeProcessTest, TheDefaultProvidersDialogsShowThroughScc) {
    InstallLocalScc();
    const int rc = RunScript("scc open $/Project1 DelphiDemo\n"
                             "scc add DelphiDemo/Unit1.pas\n"
                             "scc history DelphiDemo/Unit1.pas\n"
                             "show picture history.png\n"
                             "click Close\n"
                             "scc project\n"
                             "cancel\n");
    ASSERT_EQ(rc, 0) << Out;
    EXPECT_TRUE(Printed("provider: Added $/Project1/Unit1.pas.")) << Out;
    EXPECT_TRUE(Printed("History of $/Project1/Unit1.pas")) << Out;
    EXPECT_TRUE(Printed("Version 1")) << Out;
    EXPECT_TRUE(fs::exists(Work() + "/history.png"));
    EXPECT_TRUE(Printed("Choose or Create a Project closed: mrCancel")) << Out;
    EXPECT_EQ(RunScript("scc frobnicate\n"), 1);
    EXPECT_TRUE(Printed("usage: scc open PROJECT FOLDER")) << Out;
}
