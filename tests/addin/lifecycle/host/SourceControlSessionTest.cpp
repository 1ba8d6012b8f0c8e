// A person's session of source control from qbr-ide: the sample project bound to a local
// repository, the add-in's menu and dialogs played by the example script.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/IdeFixture.h"
#include "win/Registry.h"

#if defined(QBR_IDE) && defined(QBR_SETUP)
namespace {

class SourceControlSessionTest : public qbrtest::IdeTest {
protected:
    explicit SourceControlSessionTest(qbrtest::TIdeTestOptions options = {}) : IdeTest(std::move(options)) {}
    int Run(const std::string& commandLine) {
        const int status = std::system(("cd '" + Work() + "' && " + commandLine + " > out.txt 2>&1").c_str());
        FOutput = qbrtest::ReadFile(Work() + "/out.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string Tool(const std::string& name) {
        const std::string setup = QBR_SETUP;
        return "'" + setup.substr(0, setup.rfind('/')) + "/" + name + "'";
    }
    const std::string& Output() const { return FOutput; }
    // The add-in installed as qbr-setup installs it; answers the default repository's path.
    std::string Install() {
        EXPECT_EQ(Run(std::string("'") + QBR_SETUP + "' --addin '" + QBR_ADDIN_MODULE + "'"), 0) << Output();
        return Prefix() + "/localscc/Quillbridge.qbrrepo";
    }
    // The add-in installed, a new repository with the project "$/Project1", the sample bound to it.
    std::string InstallAndBind() {
        const std::string repository = Install();
        EXPECT_EQ(Run(Tool("qbr-repo") + " create '" + repository + "' '$/Project1'"), 0) << Output();
        qbrtest::WriteFile(Demo("Qbr.SCC"),
                           "[Project1.dpr]\nSCC_Provider=Quillbridge Local Repository\nSCC_Project_Name=$/Project1\n"
                           "SCC_Aux_Path=\n");
        return repository;
    }
    // The add-in installed, units going with their forms, the sample put under source control
    // from the menu by the example session; answers the repository's path.
    std::string AddedFromTheMenu() {
        const std::string repository = Install();
        AssociateForms();
        Play("add-project.qbr");
        return repository;
    }
    // Units go with their forms.
    void AssociateForms() {
        qbrtest::WriteFile(Work() + "/assoc.reg",
                           "Windows Registry Editor Version 5.00\n\n"
                           "[HKEY_CURRENT_USER\\Software\\Brenwick\\Quillbridge\\1.0\\Delphi\\6.0\\Assoc]\n"
                           "\".pas\"=\"*.dfm\"\n");
        ASSERT_EQ(Run(Tool("qbr-reg") + " import '" + Work() + "/assoc.reg'"), 0) << Output();
    }
    // Plays an example script on the sample (or with the IDE opening the files given); no
    // exception report may come of it.
    void Play(const std::string& script, const std::string& files = "DelphiDemo/Project1.dpr") {
        ASSERT_EQ(Run(std::string("'") + QBR_IDE + "' --script '" + qbrtest::ExamplesFolder() + "/scripts/" + script +
                      "' " + files),
                  0)
            << Output();
        EXPECT_EQ(Output().find("exception report"), std::string::npos) << Output();
    }

private:
    std::string FOutput;
};

TEST_F(SourceControlSessionTest, TheExampleScriptAddsChecksOutInUndoesAndGetsThroughTheMenu) {
    const std::string repository = InstallAndBind();
    Play("source-control.qbr");
    EXPECT_NE(Output().find("message [Quillbridge]: Checked in 1 file (1 new version)."), std::string::npos) << Output();

    ASSERT_EQ(Run(Tool("qbr-repo") + " history '" + repository + "' '$/Project1' Unit1.pas"), 0) << Output();
    EXPECT_NE(Output().find("Version 2"), std::string::npos) << Output();
    EXPECT_NE(Output().find("check in: my first change"), std::string::npos) << Output();
    ASSERT_EQ(Run(Tool("qbr-repo") + " checkouts '" + repository + "'"), 0) << Output();
    EXPECT_EQ(Output().find("$/Project1/"), std::string::npos) << "nothing stays checked out\n" << Output();
    // The edit kept is in the file; the one undone is not.
    EXPECT_NE(qbrtest::ReadFile(Demo("Unit1.pas")).find("edited under source control"), std::string::npos);
    EXPECT_EQ(qbrtest::ReadFile(Demo("Unit2.pas")).find("not wanted"), std::string::npos);
    EXPECT_EQ(std::filesystem::status(Demo("Unit2.pas")).permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::none);
}

TEST_F(SourceControlSessionTest, SavedAsNewAndRemovedUnitsAreFollowedInTheRepository) {
    const std::string repository = InstallAndBind();
    AssociateForms();
    Play("files-follow.qbr");

    // Renamed with the history of the old name, added, removed.
    for (const char* unit : {"Main.pas", "Main.dfm", "Unit3.pas", "Unit3.dfm"}) {
        EXPECT_EQ(Run(Tool("qbr-repo") + " history '" + repository + "' '$/Project1' " + unit), 0) << unit << Output();
        EXPECT_NE(Output().find(" add"), std::string::npos) << unit << Output();
    }
    EXPECT_NE(Run(Tool("qbr-repo") + " history '" + repository + "' '$/Project1' Unit1.pas"), 0) << Output();
    for (const char* gone : {"Unit2.pas", "Unit2.dfm"}) {
        Run(Tool("qbr-repo") + " history '" + repository + "' '$/Project1' " + gone);
        EXPECT_NE(Output().find("(removed)"), std::string::npos) << gone << Output();
    }
}

TEST_F(SourceControlSessionTest, SynchronizeAddsTheNewFileAndChecksInTheChangedOne) {
    const std::string repository = InstallAndBind();
    Play("synchronize.qbr");
    EXPECT_NE(Output().find("Project1 is already synchronized"), std::string::npos) << Output();
    ASSERT_EQ(Run(Tool("qbr-repo") + " history '" + repository + "' '$/Project1' Unit1.pas"), 0) << Output();
    EXPECT_NE(Output().find("check in: in step"), std::string::npos) << Output();
    ASSERT_EQ(Run(Tool("qbr-repo") + " history '" + repository + "' '$/Project1' Project1.dpr"), 0) << Output();
    EXPECT_NE(Output().find("Version 1"), std::string::npos) << Output();
    ASSERT_EQ(Run(Tool("qbr-repo") + " checkouts '" + repository + "'"), 0) << Output();
    EXPECT_EQ(Output().find("$/Project1/"), std::string::npos) << "nothing stays checked out\n" << Output();
}

TEST_F(SourceControlSessionTest, TypingIntoAReadOnlyUnitOffersItsCheckOutAndKeepsTheKey) {
    const std::string repository = InstallAndBind();
    Play("auto-checkout.qbr");
    ASSERT_EQ(Run(Tool("qbr-repo") + " checkouts '" + repository + "'"), 0) << Output();
    EXPECT_NE(Output().find("$/Project1/Unit2.pas"), std::string::npos) << Output();
    EXPECT_EQ(Output().find("$/Project1/Unit1.pas"), std::string::npos) << Output();
}

// The options dialog played as a person uses it, kept over a restart of the IDE; Cancel keeps
// nothing of what it changed.
TEST_F(SourceControlSessionTest, OptionsChangedOnEveryPageAreKeptAndTheNewShortCutWorks) {
    InstallAndBind();
    Play("options.qbr");
    EXPECT_NE(Output().find("Add Files to Source Control"), std::string::npos) << Output();

    const std::string key = "\\Software\\Brenwick\\Quillbridge\\1.0\\Delphi\\6.0";
    const auto stored = [&](const std::string& subKey, const std::string& name) -> std::string {
        TRegistry reg(KEY_READ);
        if (!reg.OpenKey(key + "\\" + subKey, false) || !reg.ValueExists(name)) return "<absent>";
        return reg.GetDataType(name) == rdString ? reg.ReadString(name) : std::to_string(reg.ReadInteger(name));
    };
    const struct {
        const char* Key;
        const char* Name;
        std::string Value;
    } saved[] = {{"Options", "KeepCheckedOut", "1"},
                 {"Options", "SilentAutoCheckout", "1"},
                 {"Options", "AutoCheckEvery", "14"},
                 {"Options", "HideDisabledMenus", "0"},
                 {"Options", "ForceCheckInComments", "1"},
                 {"Options", "ShortCutQBRMnuAddFiles", std::to_string(0x7A | 0x4000 | 0x2000)},
                 {"Options", "WriteableFiles", "*.res"},
                 {"Assoc", ".pas", "*dfm"},
                 {"Providers\\Quillbridge Local Repository", "UserName", "alice"}};
    const auto check = [&](const char* when) {
        for (const auto& s : saved) EXPECT_EQ(stored(s.Key, s.Name), s.Value) << when << ": " << s.Name;
    };
    check("after OK");

    Play("options-kept.qbr");
    check("after Cancel in the next session");
    // The dialog of the new session showed what the first one saved.
    for (const char* shown : {"cbAutoCheckout = \"Check out automatically\"", "cbCheckEvery = \"2 Weeks\"",
                              "edProviderUserName = \"alice\""})
        EXPECT_NE(Output().find(shown), std::string::npos) << shown << "\n" << Output();
    EXPECT_NE(Output().find("Add Files to Source Control"), std::string::npos) << Output();
}

TEST_F(SourceControlSessionTest, AddCurrentProjectCreatesTheRepositoryProjectAndAddsEveryFile) {
    const std::string repository = AddedFromTheMenu();

    const std::string binding = qbrtest::ReadFile(Demo("Qbr.SCC"));
    EXPECT_NE(binding.find("[Project1.dpr]"), std::string::npos) << binding;
    EXPECT_NE(binding.find("SCC_Provider=Quillbridge Local Repository"), std::string::npos) << binding;
    EXPECT_NE(binding.find("SCC_Project_Name=$/Project1"), std::string::npos) << binding;
    ASSERT_EQ(Run(Tool("qbr-repo") + " files '" + repository + "' '$/Project1'"), 0) << Output();
    for (const char* name : {"ProjectGroup1.bpg", "Project1.dpr", "Unit1.pas", "Unit1.dfm", "Unit2.pas", "Unit2.dfm",
                             "DataMod.pas", "DataMod.dfm"})
        EXPECT_NE(Output().find(name), std::string::npos) << name << "\n" << Output();
    ASSERT_EQ(Run(Tool("qbr-repo") + " history '" + repository + "' '$/Project1' Unit1.pas"), 0) << Output();
    EXPECT_NE(Output().find("the first version"), std::string::npos) << Output();
    EXPECT_NE(Output().find("check in: the first change"), std::string::npos) << Output();
    ASSERT_EQ(Run(Tool("qbr-repo") + " checkouts '" + repository + "'"), 0) << Output();
    EXPECT_EQ(Output().find("$/Project1/"), std::string::npos) << "nothing stays checked out\n" << Output();
}

TEST_F(SourceControlSessionTest, TheFileOpenDialogOpensAProjectFromSourceControlIntoAnEmptyFolder) {
    AddedFromTheMenu();
    const std::string fetched = Work() + "/Fetched";
    std::filesystem::create_directory(fetched);
    Play("open-from-source-control.qbr", "");

    for (const char* name : {"ProjectGroup1.bpg", "Project1.dpr", "Unit1.pas", "Unit1.dfm", "DataMod.dfm"})
        EXPECT_TRUE(std::filesystem::exists(fetched + "/" + name)) << name;
    EXPECT_NE(qbrtest::ReadFile(fetched + "/Qbr.SCC").find("SCC_Project_Name=$/Project1"), std::string::npos);
    // The dialog moved to the folder: the project's bare name opened it from there.
    EXPECT_NE(Output().find("  " + fetched + "/Project1.dpr"), std::string::npos) << Output();
}

TEST_F(SourceControlSessionTest, ShareBringsTheRepositoryFilesTheFolderLacks) {
    AddedFromTheMenu();
    std::filesystem::remove(Demo("Unit2.dfm"));
    Play("share.qbr");
    ASSERT_TRUE(std::filesystem::exists(Demo("Unit2.dfm")));
    EXPECT_FALSE(qbrtest::IsWritable(Demo("Unit2.dfm")));
}

TEST_F(SourceControlSessionTest, AnExtraFolderOfTheProjectPropertiesTakesPartInCheckOut) {
    const std::string repository = AddedFromTheMenu();
    qbrtest::WriteFile(Demo("docs/Notes.txt"), "notes");
    Play("project-properties.qbr");
    EXPECT_NE(qbrtest::ReadFile(Demo("Qbr.SCC")).find("[Project1.dpr\\Dirs]\n" + Demo("docs") + "=1"),
              std::string::npos)
        << qbrtest::ReadFile(Demo("Qbr.SCC"));
    ASSERT_EQ(Run(Tool("qbr-repo") + " checkouts '" + repository + "'"), 0) << Output();
    EXPECT_NE(Output().find("$/Project1/docs/Notes.txt"), std::string::npos) << Output();
}

// A person's first day, from the add-in's first start: the one-time tip, the project added from
// the menu, a required comment set in the options, a unit checked out by typing into it, the
// changed files checked in, nothing left to synchronise, the about box.
class FirstDayTest : public SourceControlSessionTest {
protected:
    FirstDayTest() : SourceControlSessionTest(qbrtest::TIdeTestOptions{.FirstStart = true}) {}
};

TEST_F(FirstDayTest, APersonsDayFromTheFirstStartEndsWithTheWorkInTheRepository) {
    const std::string repository = Install();
    // The first start's quiet update check finds no server, as off line.
    qbrtest::WriteFile(Work() + "/web.reg",
                       "Windows Registry Editor Version 5.00\n\n"
                       "[HKEY_CURRENT_USER\\Software\\Brenwick\\Quillbridge\\1.0\\Web]\n"
                       "\"UpdateAddress\"=\"https://127.0.0.1:1/version.txt\"\n");
    ASSERT_EQ(Run(Tool("qbr-reg") + " import '" + Work() + "/web.reg'"), 0) << Output();
    Play("a-day.qbr");
    EXPECT_NE(Output().find("Did you know..."), std::string::npos) << Output();
    EXPECT_NE(Output().find("Build: "), std::string::npos) << Output();

    ASSERT_EQ(Run(Tool("qbr-repo") + " history '" + repository + "' '$/Project1' Unit1.pas"), 0) << Output();
    EXPECT_NE(Output().find("the morning's work"), std::string::npos) << Output();
    EXPECT_NE(qbrtest::ReadFile(Demo("Unit1.pas")).find("// the morning's work"), std::string::npos);
    EXPECT_FALSE(qbrtest::IsWritable(Demo("Unit1.pas")));

    // The next start shows no tip.
    qbrtest::WriteFile(Work() + "/again.qbr", "quit\n");
    ASSERT_EQ(Run(std::string("'") + QBR_IDE + "' --script again.qbr DelphiDemo/Project1.dpr"), 0) << Output();
    EXPECT_EQ(Output().find("Did you know..."), std::string::npos) << Output();
}

}  // namespace
#endif
