// The questions the add-in asks the IDE: services, the current file and project, the module,
// project and editor of a file, a module's editors and owners, with the IDE's faults.
#include "IdeTestSupport.h"
#include "ide/IDEHelpers.h"

using namespace idetest;

namespace {

std::string NameOf(const TComPtr<IOTAModule>& module) { return module ? module->GetFileName() : ""; }
std::string NameOf(const TComPtr<IOTAEditor>& editor) { return editor ? editor->GetFileName() : ""; }

// Which of the six services the add-in reaches.
std::vector<bool> ServicesOffered() {
    return {bool(TIDE::ActionServices()), bool(TIDE::EditorServices()), bool(TIDE::ModuleServices()),
            bool(TIDE::MessageServices()), bool(TIDE::NTAServices()), bool(TIDE::OTAServices())};
}

class CppIdeTest : public IdeTest {
protected:
    CppIdeTest() : IdeTest(ikCBuilder) {
        Driver.OpenProject("CppDemo/Project1.bpr");
        Driver.OpenFile("CppDemo/Unit1.cpp");
    }
    IOTAModule* Unit1() { return Ide.FindModule(Sample("CppDemo/Unit1.cpp"))->ModuleIntf(); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Services

TEST_F(IdeTest, EveryServiceComesFromTheIDEsServiceObject) {
    EXPECT_EQ(ServicesOffered(), std::vector<bool>(6, true));
    EXPECT_EQ(TIDE::OTAServices()->GetBaseRegistryKey(), "Software\\Borland\\Delphi\\6.0");
}

TEST_F(IdeTest, WithoutTheIDEsServicesEveryAnswerIsNone) {
    Driver.OpenProject("DelphiDemo/Project1.dpr");
    Driver.OpenFile("DelphiDemo/Unit1.pas");
    BorlandIDEServices = nullptr;
    EXPECT_EQ(ServicesOffered(), std::vector<bool>(6, false));
    EXPECT_EQ(TIDEHelper::GetCurrentFileName(), "");
    EXPECT_EQ(TIDEHelper::GetCurrentModuleFileName(), "");
    EXPECT_EQ(TIDEHelper::GetTopBufferFileName(), "");
    EXPECT_FALSE(TIDEHelper::GetCurrentProject());
    EXPECT_FALSE(TIDEHelper::GetProjectGroup());
    const std::string unit = Sample("DelphiDemo/Unit1.pas");
    EXPECT_FALSE(TIDEHelper::FindFileModule(unit));
    EXPECT_FALSE(TIDEHelper::FindFileEditor(unit));
    EXPECT_FALSE(TIDEHelper::SaveToDisk(unit));
    EXPECT_NO_THROW(TIDEHelper::ReloadFromDisk(unit));
    EXPECT_NO_THROW(TIDEHelper::ShowFileWithModule(unit, false));
}

// ---------------------------------------------------------------------------------------------
// The current file and project

TEST_F(IdeTest, TheCurrentEditorTheCurrentModuleAndTheTopBufferAreThreeAnswers) {
    Driver.OpenProject("DelphiDemo/Project1.dpr");
    Driver.OpenFile("DelphiDemo/Unit1.pas");
    Driver.ShowForm("DelphiDemo/Unit1.pas");
    EXPECT_EQ(TIDEHelper::GetCurrentFileName(), Sample("DelphiDemo/Unit1.dfm"));
    EXPECT_EQ(NameOf(TIDEHelper::GetCurrentEditor()), Sample("DelphiDemo/Unit1.dfm"));
    EXPECT_EQ(TIDEHelper::GetCurrentModuleFileName(), Sample("DelphiDemo/Unit1.pas"));
    // the designer is in front, but keys still go to the unit's buffer
    EXPECT_EQ(TIDEHelper::GetTopBufferFileName(), Sample("DelphiDemo/Unit1.pas"));
}

TEST_F(IdeTest, WithNoProjectOpenThereIsNoCurrentProject) {
    for (bool withFile : {false, true}) {
        SCOPED_TRACE(withFile ? "a lone unit open" : "nothing open");
        if (withFile) Driver.OpenFile("DelphiDemo/DataMod.pas");
        EXPECT_FALSE(TIDEHelper::GetCurrentProject());
        EXPECT_EQ(TIDEHelper::GetCurrentProjectFileName(), "");
        EXPECT_FALSE(TIDEHelper::GetProjectGroup());
    }
}

struct CurrentProjectCase {
    const char* Name;
    const char* Open;
    const char* Active;  // made the group's active project; "" leaves the IDE's choice
    bool QueryFails;     // the group's active-project query raises
    const char* Expected;
};

class CurrentProjectTest : public IdeTest, public ::testing::WithParamInterface<CurrentProjectCase> {};

TEST_P(CurrentProjectTest, IsTheGroupsActiveProjectOrElseTheFirstOpenProject) {
    const CurrentProjectCase& c = GetParam();
    Driver.OpenFile(c.Open);
    THostProjectGroup* group = Ide.ProjectGroup();
    ASSERT_NE(group, nullptr);
    if (*c.Active) group->SetActiveProjectFile(Sample(c.Active));
    group->SetActiveProjectFails(c.QueryFails);
    EXPECT_EQ(NameOf(TComPtr<IOTAModule>(TIDEHelper::GetProjectGroup())), group->ModuleFileName());
    EXPECT_EQ(NameOf(TComPtr<IOTAModule>(TIDEHelper::GetCurrentProject())), Sample(c.Expected));
    EXPECT_EQ(TIDEHelper::GetCurrentProjectFileName(), Sample(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CurrentProjectTest,
    ::testing::Values(
        CurrentProjectCase{"LoneProject", "DelphiDemo/Project1.dpr", "", false, "DelphiDemo/Project1.dpr"},
        CurrentProjectCase{"LoneProjectGroupFails", "DelphiDemo/Project1.dpr", "", true, "DelphiDemo/Project1.dpr"},
        CurrentProjectCase{"Group", "ProjectGroup1.bpg", "", false, "DelphiDemo/Project1.dpr"},
        CurrentProjectCase{"GroupOtherActive", "ProjectGroup1.bpg", "DelphiPackage/DemoPkg.dpk", false,
                           "DelphiPackage/DemoPkg.dpk"},
        CurrentProjectCase{"GroupOtherActiveQueryFails", "ProjectGroup1.bpg", "DelphiPackage/DemoPkg.dpk", true,
                           "DelphiDemo/Project1.dpr"}),
    [](const auto& p) { return std::string(p.param.Name); });

// ---------------------------------------------------------------------------------------------
// The module and project of a file

TEST_F(IdeTest, FindFileModuleAnswersOnlyTheModuleOfThatName) {
    Driver.OpenProject("DelphiDemo/Project1.dpr");
    Driver.OpenFile("DelphiDemo/Unit1.pas");
    struct {
        const char* File;
        const char* Module;  // "" none
        bool IsProject;
    } cases[] = {
        {"DelphiDemo/Unit1.pas", "DelphiDemo/Unit1.pas", false},
        {"DelphiDemo/UNIT1.PAS", "DelphiDemo/Unit1.pas", false},  // letter case ignored
        // the IDE resolves a form to its unit, but no module is named after the form
        {"DelphiDemo/Unit1.dfm", "", false},
        {"DelphiDemo/Project1.dpr", "DelphiDemo/Project1.dpr", true},
        {"DelphiDemo/Unit2.pas", "", false},  // not open
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const std::string expected = *c.Module ? Sample(c.Module) : "";
        EXPECT_EQ(NameOf(TIDEHelper::FindFileModule(Sample(c.File))), expected);
        EXPECT_EQ(NameOf(TComPtr<IOTAModule>(TIDEHelper::FindFileProject(Sample(c.File)))), c.IsProject ? expected : "");
    }
}

TEST_F(IdeTest, AModuleOfAnotherNameFromTheModuleServiceGivesWayToTheModuleNamedExactlySo) {
    Driver.OpenProject("DelphiDemo/Project1.dpr");
    Driver.OpenFile("DelphiDemo/Unit1.pas");
    Driver.OpenFile("DelphiDemo/DataMod.pas");
    TComPtr<IOTAModule> unit1(Ide.FindModule(Sample("DelphiDemo/Unit1.pas"))->ModuleIntf());
    Spy().FindModuleAnswer = [&](const std::string&) { return unit1; };
    struct {
        const char* File;
        const char* Module;
    } cases[] = {
        {"DelphiDemo/DataMod.pas", "DelphiDemo/DataMod.pas"},
        {"DelphiDemo/Project1.dpr", "DelphiDemo/Project1.dpr"},
        {"DelphiDemo/datamod.pas", ""},  // past the module service, names must match exactly
        {"DelphiDemo/Unit2.pas", ""},
        {"DelphiDemo/unit1.pas", "DelphiDemo/Unit1.pas"},  // the service's own answer, letter case ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        EXPECT_EQ(NameOf(TIDEHelper::FindFileModule(Sample(c.File))), *c.Module ? Sample(c.Module) : "");
    }
    Spy().FindModuleAnswer = [](const std::string&) { return TComPtr<IOTAModule>(); };
    EXPECT_FALSE(TIDEHelper::FindFileModule(Sample("DelphiDemo/DataMod.pas")));
}

// ---------------------------------------------------------------------------------------------
// The editor of a file

TEST_F(CppIdeTest, FindFileEditorLooksInTheFilesModuleTheCppModuleOfItsNameAndThenEveryModule) {
    struct {
        const char* File;
        const char* Module;  // of the editor found; "" none found
    } cases[] = {
        {"CppDemo/Unit1.cpp", "CppDemo/Unit1.cpp"},
        {"CppDemo/Unit1.h", "CppDemo/Unit1.cpp"},  // no module is named after the header
        {"CppDemo/unit1.H", "CppDemo/Unit1.cpp"},
        {"CppDemo/Unit1.dfm", "CppDemo/Unit1.cpp"},
        {"CppDemo/Project1.cpp", "CppDemo/Project1.bpr"},  // only the walk over all modules finds it
        {"CppDemo/Project1.bpr", "CppDemo/Project1.bpr"},
        {"CppDemo/Unit2.h", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        TComPtr<IOTAEditor> editor = TIDEHelper::FindFileEditor(Sample(c.File));
        if (!*c.Module) {
            EXPECT_FALSE(editor);
            continue;
        }
        ASSERT_TRUE(editor);
        EXPECT_TRUE(SameFileName(editor->GetFileName(), Sample(c.File)));
        ASSERT_NE(editor->GetModule(), nullptr);
        EXPECT_EQ(editor->GetModule()->GetFileName(), Sample(c.Module));
    }
}

TEST_F(IdeTest, AModuleFoundWithoutAnEditorOfThatNameHasNoEditorForIt) {
    qbrtest::WriteFile(Sample("DelphiDemo/Lib1.tlb"), "MSFT");
    Driver.OpenFile("DelphiDemo/Lib1.tlb");
    Driver.OpenFile("DelphiDemo/Unit1.pas");
    // the type library's module holds only its generated unit
    EXPECT_EQ(NameOf(TIDEHelper::FindFileModule(Sample("DelphiDemo/Lib1.tlb"))), Sample("DelphiDemo/Lib1.tlb"));
    EXPECT_FALSE(TIDEHelper::FindFileEditor(Sample("DelphiDemo/Lib1.tlb")));
    EXPECT_EQ(NameOf(TIDEHelper::FindFileEditor(Sample("DelphiDemo/Lib1_TLB.pas"))), Sample("DelphiDemo/Lib1_TLB.pas"));
    // a Delphi form is found in its unit by the walk over all modules
    EXPECT_EQ(NameOf(TIDEHelper::FindFileEditor(Sample("DelphiDemo/Unit1.dfm"))), Sample("DelphiDemo/Unit1.dfm"));
    EXPECT_FALSE(TIDEHelper::FindModuleFileEditor(nullptr, Sample("DelphiDemo/Unit1.pas")));
    EXPECT_FALSE(TIDEHelper::FindModuleFileEditor(Ide.FindModule(Sample("DelphiDemo/Unit1.pas"))->ModuleIntf(), ""));
}

// ---------------------------------------------------------------------------------------------
// A module's file editors, with the IDE's access violation on an index

struct EditorIndexCase {
    const char* Name;
    std::vector<int> Failing;  // indexes the IDE fails on with an access violation
    int Index;
    const char* Expected;  // file of the editor answered; "" none; "raises" the IDE's error
};

class EditorIndexTest : public IdeTest, public ::testing::WithParamInterface<EditorIndexCase> {
protected:
    EditorIndexTest() : IdeTest(ikCBuilder) {}
};

// Unit1.cpp's module holds Unit1.cpp, Unit1.h and Unit1.dfm at 0, 1 and 2.
TEST_P(EditorIndexTest, AFailingIndexIsAskedAgainAsTheNextOne) {
    const EditorIndexCase& c = GetParam();
    THostModule* module = Driver.OpenFile("CppDemo/Unit1.cpp");
    ASSERT_EQ(module->EditorCount(), 3);
    for (int i : c.Failing) module->FailEditorIndex(i);
    if (std::string(c.Expected) == "raises") {
        EXPECT_THROW(TIDEHelper::GetModuleFileEditor(module->ModuleIntf(), c.Index), EHostError);
        return;
    }
    TComPtr<IOTAEditor> editor = TIDEHelper::GetModuleFileEditor(module->ModuleIntf(), c.Index);
    EXPECT_EQ(NameOf(editor), *c.Expected ? Sample(c.Expected) : "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorIndexTest,
    ::testing::Values(EditorIndexCase{"NoFault", {}, 1, "CppDemo/Unit1.h"},
                      EditorIndexCase{"FailingIndexGivesTheNext", {1}, 1, "CppDemo/Unit1.dfm"},
                      EditorIndexCase{"BothFailing", {1, 2}, 1, ""},
                      EditorIndexCase{"NextPastTheEnd", {2}, 2, ""},
                      EditorIndexCase{"OtherErrorsPropagate", {}, 3, "raises"},
                      EditorIndexCase{"OtherIndexesUntouched", {1}, 0, "CppDemo/Unit1.cpp"}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST_F(CppIdeTest, EveryWalkOverAModulesEditorsSurvivesAFailingIndex) {
    THostModule* module = Ide.FindModule(Sample("CppDemo/Unit1.cpp"));
    module->FailEditorIndex(0);
    IOTAModule* m = module->ModuleIntf();
    EXPECT_EQ(NameOf(TIDEHelper::FindModuleFileEditor(m, Sample("CppDemo/Unit1.dfm"))), Sample("CppDemo/Unit1.dfm"));
    EXPECT_EQ(NameOf(TComPtr<IOTAEditor>(TIDEHelper::GetFormEditor(m))), Sample("CppDemo/Unit1.dfm"));
    // index 0 answers the header now
    EXPECT_EQ(NameOf(TComPtr<IOTAEditor>(TIDEHelper::GetSourceEditor(m))), Sample("CppDemo/Unit1.h"));
    EXPECT_FALSE(TIDEHelper::FindFileEditor(Sample("CppDemo/Unit1.cpp")));
}

TEST_F(IdeTest, TheFormAndSourceEditorOfAModuleAreItsFirstOfTheKind) {
    qbrtest::WriteFile(Sample("DelphiDemo/Notes.txt"), "notes\r\n");
    IOTAModule* unit = Driver.OpenFile("DelphiDemo/Unit1.pas")->ModuleIntf();
    IOTAModule* notes = Driver.OpenFile("DelphiDemo/Notes.txt")->ModuleIntf();
    EXPECT_EQ(NameOf(TComPtr<IOTAEditor>(TIDEHelper::GetFormEditor(unit))), Sample("DelphiDemo/Unit1.dfm"));
    EXPECT_EQ(NameOf(TComPtr<IOTAEditor>(TIDEHelper::GetSourceEditor(unit))), Sample("DelphiDemo/Unit1.pas"));
    EXPECT_FALSE(TIDEHelper::GetFormEditor(notes));
    EXPECT_EQ(NameOf(TComPtr<IOTAEditor>(TIDEHelper::GetSourceEditor(notes))), Sample("DelphiDemo/Notes.txt"));
    EXPECT_THROW(TIDEHelper::GetFormEditor(nullptr), EAssertionFailed);
    EXPECT_THROW(TIDEHelper::GetSourceEditor(nullptr), EAssertionFailed);
}

TEST_F(IdeTest, TheOwnersOfAModuleAreTheOpenProjectsThatListIt) {
    Driver.OpenFile("ProjectGroup1.bpg");
    qbrtest::WriteFile(Sample("DelphiDemo/Notes.txt"), "notes\r\n");
    IOTAModule* unit = Driver.OpenFile("DelphiDemo/Unit1.pas")->ModuleIntf();
    IOTAModule* button = Driver.OpenFile("DelphiPackage/DemoButton.pas")->ModuleIntf();
    IOTAModule* notes = Driver.OpenFile("DelphiDemo/Notes.txt")->ModuleIntf();
    EXPECT_EQ(TIDEHelper::GetModuleOwnerCount(unit), 1);
    EXPECT_EQ(NameOf(TIDEHelper::GetModuleOwner(unit, 0)), Sample("DelphiDemo/Project1.dpr"));
    EXPECT_EQ(TIDEHelper::GetModuleOwnerCount(button), 1);
    EXPECT_EQ(NameOf(TIDEHelper::GetModuleOwner(button, 0)), Sample("DelphiPackage/DemoPkg.dpk"));
    EXPECT_EQ(TIDEHelper::GetModuleOwnerCount(notes), 0);
    EXPECT_EQ(TIDEHelper::GetModuleOwnerCount(nullptr), 0);
    EXPECT_FALSE(TIDEHelper::GetModuleOwner(nullptr, 0));
}
