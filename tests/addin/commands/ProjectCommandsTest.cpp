// The commands on a whole project, as a person starts them from the Source Control menu: adding
// the demo to the real local repository, connecting it to an existing repository project, and,
// against the scripted provider, what goes wrong on the way, sharing and the provider's program.
#include <filesystem>

#include "CommandsTestSupport.h"
#include "Repository.h"
#include "scc/SCC.h"
#include "addin/model/LocalRepositorySupport.h"
#include "vcl/StdCtrls.h"

namespace commandstest {
namespace {

constexpr const char* AddProjectMenu = "Source Control|Add to Source Control|Add Project1";
constexpr const char* ConnectMenu = "Source Control|Add to Source Control|Connect Project1 to Existing Project";

// The provider's dialog names a new project.
TestSccProjPathAnswer NewProjectAnswer() {
    TestSccProjPathAnswer answer;
    answer.ProjectName = "$/New";
    answer.AuxPath = "aux";
    answer.Created = true;
    return answer;
}

void Press(TCustomForm& form, const char* button) { dynamic_cast<TButton*>(form.FindComponent(button))->Click(); }

class ProjectCommandsTest : public CommandsTest {
protected:
    ProjectCommandsTest() { AttachWindows(); }

    // The add-in running on the open demo, not yet under source control, with the local
    // repository as the current provider.
    void StartOnLocalRepository() {
        AssociateForms();
        Repository = InstallLocalScc();
        StartAddIn();
        Project = OpenDemo();
        ASSERT_FALSE(Project->IsConnected());
    }
    // The same with the scripted provider Alpha as the current one.
    void StartOnAlpha() {
        Providers.Install("Alpha", true);
        Alpha = &Providers.Control("Alpha");
        StartAddIn();
        Project = OpenDemo();
        ASSERT_FALSE(Project->IsConnected());
    }
    bool HasBindingFile() const { return std::filesystem::exists(Demo("Qbr.SCC")); }
    std::string BoundProject() const { return TQBRProjectIni(Demo("Project1.dpr")).GetProjectName(); }

    std::string Repository;
};

TEST_F(ProjectCommandsTest, AddCurrentProjectCreatesTheRepositoryProjectAndOffersEveryFileNotYetControlled) {
    StartOnLocalRepository();
    // The group is on disk, so it goes in with the project.
    ASSERT_TRUE(Driver.Save(Demo("ProjectGroup1.bpg")));
    Person.ExpectModal("FrmLocalSccProject", [](TCustomForm& form) { Press(form, "btnOK"); })
        .ExpectMessageBox("Create the repository * with the project $/Project1?", IDYES);
    Script.Answer(AcceptAll("first"));
    Driver.PickMenu(AddProjectMenu);

    EXPECT_TRUE(Project->IsConnected());
    EXPECT_EQ(BoundProject(), modeltest::SccProject);
    ASSERT_EQ(Dialogs.size(), 1u);
    EXPECT_EQ(Dialogs[0].Caption, "Add Files to Source Control");
    std::vector<std::string> offered = DemoNames(DemoFiles);
    offered.insert(offered.begin(), Demo("ProjectGroup1.bpg"));
    EXPECT_EQ(Dialogs[0].Listed, offered);
    // What the person confirmed went in.
    auto repo = TRepository::Open(Repository, false);
    EXPECT_EQ(repo->Files(repo->FindProject(modeltest::SccProject)->Id, false).size(), offered.size());
}

TEST_F(ProjectCommandsTest, CancellingTheProvidersDialogChangesNothingAndShowsNoAddDialog) {
    StartOnLocalRepository();
    Person.ExpectModal("FrmLocalSccProject", [](TCustomForm& form) { Press(form, "btnCancel"); });
    Script.Answer(AcceptAll());
    Driver.PickMenu(AddProjectMenu);

    EXPECT_FALSE(Project->IsConnected());
    EXPECT_FALSE(HasBindingFile());
    EXPECT_FALSE(std::filesystem::exists(Repository));
    EXPECT_TRUE(Dialogs.empty());
}

TEST_F(ProjectCommandsTest, ConnectBindsToTheChosenRepositoryProjectWithoutOfferingFiles) {
    StartOnLocalRepository();
    {
        auto repo = TRepository::Open(Repository, true);
        TRepoTransaction t(*repo);
        repo->CreateProject(modeltest::SccProject, "");
        t.Commit();
    }
    Person.ExpectModal("FrmLocalSccProject", [](TCustomForm& form) {
        EXPECT_EQ(form.Caption(), "Choose a Project");
        Press(form, "btnOK");
    });
    Script.Answer(AcceptAll());
    Driver.PickMenu(ConnectMenu);

    EXPECT_TRUE(Project->IsConnected());
    EXPECT_EQ(BoundProject(), modeltest::SccProject);
    EXPECT_TRUE(Dialogs.empty());
}

// The provider wrote the binding, but the project it names cannot be opened: the project is not
// under source control, and the person is told so instead of being offered its files.
TEST_F(ProjectCommandsTest, ABindingThatDoesNotConnectIsReportedAndOffersNoFiles) {
    StartOnAlpha();
    Alpha->QueueProjPathAnswer(NewProjectAnswer());
    TestSccStep create;
    create.RunDefault = true;
    Alpha->Queue("SccOpenProject", create);
    TestSccStep reopen;
    reopen.Result = SCC_E_UNKNOWNPROJECT;
    Alpha->Queue("SccOpenProject", reopen);
    Person.ExpectMessageBox("Project1 could not be connected to source control.", IDOK);
    Script.Answer(AcceptAll());

    EXPECT_FALSE(GlobalProjectCommands->AddProject(Project.Get()));
    EXPECT_EQ(BoundProject(), "$/New");
    EXPECT_FALSE(Project->IsConnected());
    EXPECT_TRUE(Dialogs.empty());
}

TEST_F(ProjectCommandsTest, AProviderErrorWhileCreatingIsReportedAndBindsNothing) {
    StartOnAlpha();
    Alpha->QueueProjPathAnswer(NewProjectAnswer());
    Alpha->NextResult("SccOpenProject", SCC_E_ACCESSFAILURE);
    Script.Answer(AcceptAll());
    // On to the menu action, whose exception report shows it.
    EXPECT_THROW(Driver.PickMenu(AddProjectMenu), ESccError);
    EXPECT_FALSE(HasBindingFile());
    EXPECT_TRUE(Dialogs.empty());
}

TEST_F(ProjectCommandsTest, ShareRunsTheProvidersAddFromSourceControl) {
    StartOnControlledDemo();
    Alpha->QueueAddFromSccAnswer(TestSccAddFromSccAnswer());
    Driver.PickMenu("Source Control|Tools|Share...");
    // The dialog's call, then the one that releases the provider's list.
    ASSERT_EQ(Alpha->CallsOf("SccAddFromScc").size(), 2u);
    EXPECT_EQ(Alpha->CallsOf("SccAddFromScc")[0].Result, SCC_OK);
    EXPECT_TRUE(Alpha->Violations().empty()) << Alpha->Violations().front();
}

TEST_F(ProjectCommandsTest, RunSourceControlStartsTheProgramWithTheConnectedProjectElseWithoutAFile) {
    StartOnControlledDemo();
    struct TCase {
        const char* Name;
        IQBRProject* Project;
        std::vector<std::string> Files;
    };
    const TCase cases[] = {
        {"connected project", Project.Get(), {Demo("Project1.dpr")}},
        {"no project", nullptr, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Alpha->ClearCalls();
        GlobalProjectCommands->RunSourceControl(c.Project);
        ASSERT_EQ(Alpha->CallsOf("SccRunScc").size(), 1u);
        EXPECT_EQ(Alpha->CallsOf("SccRunScc")[0].Files, c.Files);
    }
}

TEST_F(ProjectCommandsTest, AnUnconnectedProjectRunsTheCurrentProvidersProgram) {
    StartOnAlpha();
    GlobalProjectCommands->RunSourceControl(Project.Get());
    ASSERT_EQ(Alpha->CallsOf("SccRunScc").size(), 1u);
    EXPECT_TRUE(Alpha->CallsOf("SccRunScc")[0].Files.empty());
}

}  // namespace
}  // namespace commandstest
