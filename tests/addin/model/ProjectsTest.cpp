// Projects of the IDE bound from their binding file, each with a provider context of its own.
#include "ModelTestSupport.h"

#include "scc/SccContext.h"

namespace modeltest {
namespace {

class ProjectsTest : public ModelTest {};

TEST_F(ProjectsTest, AnOpenedProjectIsBoundFromItsSectionInAContextOfItsOwn) {
    TestSccControl& alpha = BindDemoToAlpha();
    StartAddIn();
    TComPtr<IQBRProject> project = OpenDemo();

    ASSERT_TRUE(project);
    EXPECT_TRUE(project->IsConnected());
    EXPECT_EQ(project->Provider()->Name(), "Alpha");
    EXPECT_EQ(project->Name(), "Project1");
    const auto opens = alpha.CallsOf("SccOpenProject");
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].ProjectName, DemoProject);
    EXPECT_EQ(opens[0].AuxPath, DemoAux);
    EXPECT_EQ(opens[0].LocalPath, SampleFolder());
    EXPECT_EQ(opens[0].Flags, SCC_OP_SILENTOPEN);
    // The provider's own main context never opens a project: the project's is another one.
    const auto inits = alpha.CallsOf("SccInitialize");
    ASSERT_EQ(inits.size(), 2u);
    EXPECT_EQ(opens[0].ContextId, inits[1].ContextId);
    EXPECT_EQ(inits[0].CallerName, "Quillcore");
}

TEST_F(ProjectsTest, TheBindingDecidesWhetherAProjectIsConnected) {
    struct Case {
        const char* name;
        const char* section;   // "" writes no binding
        const char* provider;
        const char* project;
        bool connected;
    } cases[] = {
        {"own section", "Project1.dpr", "Alpha", DemoProject, true},
        {"folder's Default section", "Default", "Alpha", DemoProject, true},
        {"another project's section only", "Other.dpr", "Alpha", DemoProject, false},
        {"no binding file", "", "", "", false},
        {"provider not installed", "Project1.dpr", "Gone", DemoProject, false},
        {"unknown SCC project", "Project1.dpr", "Alpha", "$/Nowhere", false},
    };
    Providers.Install("Alpha", true);
    Providers.Control("Alpha").AddProject(DemoProject, DemoAux);
    StartAddIn();
    Driver.OpenProject(Demo("Project1.dpr"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(Demo("Qbr.SCC").c_str());
        if (*c.section) WriteBinding(c.section, c.provider, c.project, DemoAux);
        TComPtr<IQBRProject> project = GlobalProjectManager->ProjectByFileName(Demo("Project1.dpr"));
        TComPtr<IQBRProjectImpl> impl;
        ASSERT_TRUE(project.Supports(impl));
        impl->Rebind();
        EXPECT_EQ(project->IsConnected(), c.connected);
        EXPECT_EQ(static_cast<bool>(project->Provider()), c.connected);
        EXPECT_EQ(impl->Context() != nullptr, c.connected);
    }
    EXPECT_TRUE(qbrtest::ExceptionReports().empty());
}

TEST_F(ProjectsTest, RebindReleasesThePreviousContextBeforeOpeningTheNext) {
    TestSccControl& alpha = BindDemoToAlpha();
    StartAddIn();
    TComPtr<IQBRProject> project = OpenDemo();
    alpha.ClearCalls();
    TComPtr<IQBRProjectImpl> impl;
    ASSERT_TRUE(project.Supports(impl));
    impl->Rebind();
    const std::vector<std::string> expected{"SccCloseProject", "SccUninitialize", "SccInitialize", "SccSetOption",
                                            "SccOpenProject"};
    auto sequence = alpha.CallSequence();
    sequence.erase(std::remove(sequence.begin(), sequence.end(), "SccGetVersion"), sequence.end());
    EXPECT_EQ(sequence, expected);
    EXPECT_TRUE(project->IsConnected());
    EXPECT_EQ(alpha.LiveContexts(), 2);
}

TEST_F(ProjectsTest, ClosingAProjectUnregistersItAndEmptiesTheModuleCache) {
    BindDemoToAlpha();
    StartAddIn();
    OpenDemo();
    GlobalModuleManager->ItemForFile(Demo("Unit1.pas"));
    ASSERT_EQ(Projects().ProjectCount(), 1);
    ASSERT_EQ(Modules().CachedCount(), 1);

    Driver.Close(Demo("Project1.dpr"), true);

    EXPECT_EQ(Projects().ProjectCount(), 0);
    EXPECT_EQ(Modules().CachedCount(), 0);
    EXPECT_FALSE(Projects().FindProject(Demo("Project1.dpr")));
    EXPECT_TRUE(qbrtest::ExceptionReports().empty());
}

TEST_F(ProjectsTest, SavingAProjectUnderANewNameRegistersItAgainBoundByTheNewSection) {
    TestSccControl& alpha = BindDemoToAlpha();
    alpha.AddProject("$/Renamed", "aux-renamed");
    WriteBinding("Project2.dpr", "Alpha", "$/Renamed", "aux-renamed");
    StartAddIn();
    OpenDemo();

    Driver.SaveAs(Demo("Project1.dpr"), Demo("Project2.dpr"));

    EXPECT_EQ(Projects().ProjectCount(), 1);
    TComPtr<IQBRProject> renamed = Projects().FindProject(Demo("Project2.dpr"));
    ASSERT_TRUE(renamed);
    EXPECT_TRUE(renamed->IsConnected());
    EXPECT_EQ(alpha.CallsOf("SccOpenProject").back().ProjectName, "$/Renamed");
    EXPECT_TRUE(qbrtest::ExceptionReports().empty());
    // The notifier still watches the project: closing it unregisters the new name.
    Driver.Close(Demo("Project2.dpr"), true);
    EXPECT_EQ(Projects().ProjectCount(), 0);
}

TEST_F(ProjectsTest, ARenameWhoseBindingFailsKeepsTheOldRegistration) {
    BindDemoToAlpha();
    // A provider whose library is gone fails to load when the new name binds to it.
    Providers.Install("Broken");
    std::remove(Providers.LibraryPath("Broken").c_str());
    WriteBinding("Project2.dpr", "Broken", "$/X", "");
    StartAddIn();
    OpenDemo();

    Driver.SaveAs(Demo("Project1.dpr"), Demo("Project2.dpr"));

    EXPECT_EQ(qbrtest::ExceptionReports().size(), 1u);
    EXPECT_EQ(Projects().ProjectCount(), 1);
    TComPtr<IQBRProject> old = Projects().FindProject(Demo("Project1.dpr"));
    ASSERT_TRUE(old);
    EXPECT_TRUE(old->IsConnected());
    Application->ClearExceptions();
}

TEST_F(ProjectsTest, AProjectTheIdeHasOpenIsRegisteredWhenFirstAskedFor) {
    // Opened before the add-in started, so no notification registered it.
    Driver.OpenProject(Demo("Project1.dpr"));
    StartAddIn();
    EXPECT_EQ(Projects().ProjectCount(), 0);
    TComPtr<IQBRProject> current = GlobalProjectManager->CurrentProject();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->FileName(), Demo("Project1.dpr"));
    EXPECT_FALSE(current->IsConnected());
    EXPECT_EQ(Projects().ProjectCount(), 1);
    // Letter case does not make a second registration.
    EXPECT_EQ(GlobalProjectManager->ProjectByFileName(UpperCase(Demo("Project1.dpr"))).Get(), current.Get());
    EXPECT_EQ(Projects().ProjectCount(), 1);
}

TEST_F(ProjectsTest, AskingForAProjectNobodyHasOpenIsAProgrammingError) {
    StartAddIn();
    EXPECT_FALSE(GlobalProjectManager->CurrentProject());
    EXPECT_FALSE(GlobalProjectManager->ProjectByFileName(""));
    try {
        GlobalProjectManager->ProjectByFileName(Demo("Project1.dpr"));
        ADD_FAILURE() << "no assertion";
    } catch (const EAssertionFailed& e) {
        EXPECT_NE(std::string(e.what()).find(Demo("Project1.dpr") + " not found"), std::string::npos) << e.what();
    }
}

TEST_F(ProjectsTest, TheExtensionReadsAndWritesTheProjectsExtraFilesAndFolders) {
    StartAddIn();
    TComPtr<IQBRProject> project = OpenDemo();
    TComPtr<IQBRProjectExtension> ext = project->Extension();
    ext->AddFile(Demo("readme.txt"));
    ext->AddFolder(Work() + "/shared");
    EXPECT_EQ(ext->FileCount(), 1);
    EXPECT_EQ(ext->GetFile(0), Demo("readme.txt"));
    EXPECT_EQ(ext->FolderCount(), 1);
    // A fresh extension starts from the file.
    TComPtr<IQBRProjectExtension> again = project->Extension();
    EXPECT_EQ(again->GetFolder(0), Work() + "/shared");
    again->Clear();
    EXPECT_EQ(project->Extension()->FileCount(), 0);
    EXPECT_EQ(project->Extension()->FolderCount(), 0);
}

TEST_F(ProjectsTest, ProjectCommandsGoThroughTheProjectsContext) {
    TestSccControl& alpha = BindDemoToAlpha();
    StartAddIn();
    TComPtr<IQBRProject> project = OpenDemo();
    const int projectContext = alpha.CallsOf("SccOpenProject").back().ContextId;

    project->RunSourceControl();
    project->ShowProperties();

    const auto run = alpha.CallsOf("SccRunScc");
    ASSERT_EQ(run.size(), 1u);
    EXPECT_EQ(run[0].ContextId, projectContext);
    EXPECT_EQ(run[0].Files, std::vector<std::string>{Demo("Project1.dpr")});
    const auto props = alpha.CallsOf("SccProperties");
    ASSERT_EQ(props.size(), 1u);
    EXPECT_EQ(props[0].Files, std::vector<std::string>{SampleFolder()});
}

TEST_F(ProjectsTest, AtShutdownTheProvidersAreReleasedAndTheirLibrariesClosed) {
    TestSccControl& alpha = BindDemoToAlpha();
    StartAddIn();
    OpenDemo();
    EXPECT_EQ(TQBRProviderImpl::LiveCount(), 1);
    StopAddIn();
    EXPECT_EQ(TQBRProviderImpl::LiveCount(), 0);
    EXPECT_EQ(alpha.LiveContexts(), 0);
    EXPECT_TRUE(alpha.Violations().empty());
    EXPECT_FALSE(GlobalProviderManager);
    EXPECT_FALSE(GlobalProjectManager);
    EXPECT_FALSE(GlobalItemsManager);
    EXPECT_FALSE(GlobalModuleManager);
}

}  // namespace
}  // namespace modeltest
