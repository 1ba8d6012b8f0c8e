// Modules of every kind as the services hand them out: C++ modules, C++Builder projects, project
// groups, type libraries, owners and the older module interface.
#include "HostTestSupport.h"

using namespace hosttest;

class Modules : public HostTest {
protected:
    void WriteCppProject() {
        const std::string dir = Work() + "/Cpp/";
        qbrtest::WriteFile(dir + "App.cpp", "#include <vcl.h>\n");
        qbrtest::WriteFile(dir + "Main.cpp", "#include \"Main.h\"\n");
        qbrtest::WriteFile(dir + "Main.h", "class TMainForm : public TForm {};\n");
        qbrtest::WriteFile(dir + "Main.dfm", "object MainForm: TMainForm\n  Left = 1\n  Top = 2\nend\n");
        std::string bpr = WriteProjectUnits(dir + "App.bpr", NewProjectText(dir + "App.bpr"), {{"Main", dir + "Main.cpp", "MainForm", ""}});
        qbrtest::WriteFile(dir + "App.bpr", bpr);
    }
};

TEST_F(Modules, ACppModuleHasItsSourceHeaderAndForm) {
    WriteCppProject();
    THostIDE builder(ikCBuilder);
    THostProject* project = builder.OpenProject(Work() + "/Cpp/App.bpr");
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->GetModuleCount(), 1);
    EXPECT_EQ(project->GetModuleFileName(0), Work() + "/Cpp/Main.cpp");
    EXPECT_EQ(project->GetModuleFileCount(), 2);  // the make file and App.cpp

    // opening the header opens the module of its .cpp
    THostModule* m = builder.OpenFile(Work() + "/Cpp/Main.h");
    EXPECT_EQ(m->ModuleFileName(), Work() + "/Cpp/Main.cpp");
    ASSERT_EQ(m->EditorCount(), 3);
    EXPECT_EQ(m->Editor(1)->EditorFileName(), Work() + "/Cpp/Main.h");
    EXPECT_EQ(m->FormEditor()->EditorFileName(), Work() + "/Cpp/Main.dfm");
    EXPECT_EQ(builder.CurrentModule(), m);
    EXPECT_EQ(m->CurrentEditor()->EditorFileName(), Work() + "/Cpp/Main.h");
    EXPECT_EQ(m->ModuleIntf()->GetOwnerCount(), 1);
    EXPECT_EQ(m->ModuleIntf()->GetOwner(0)->GetFileName(), Work() + "/Cpp/App.bpr");
    TComPtr<IOTAModuleServices> modules;
    ASSERT_TRUE(Supports(builder.Services(), modules));
    EXPECT_EQ(modules->FindModule(Work() + "/Cpp/Main.h").Get(), m->ModuleIntf());
}

TEST_F(Modules, TheIDEsAccessViolationsOnAnEditorIndexAndTheActiveProject) {
    WriteCppProject();
    THostIDE builder(ikCBuilder);
    ASSERT_NE(builder.OpenProject(Work() + "/Cpp/App.bpr"), nullptr);
    THostModule* m = builder.OpenFile(Work() + "/Cpp/Main.cpp");
    ASSERT_EQ(m->EditorCount(), 3);
    m->FailEditorIndex(1);
    IOTAModule* module = m->ModuleIntf();
    EXPECT_EQ(module->GetModuleFileCount(), 3);
    EXPECT_EQ(module->GetModuleFileEditor(0)->GetFileName(), Work() + "/Cpp/Main.cpp");
    EXPECT_THROW(module->GetModuleFileEditor(1), EAccessViolation);
    EXPECT_EQ(module->GetModuleFileEditor(2)->GetFileName(), Work() + "/Cpp/Main.dfm");
    // An index past the end is another failure, which callers do not retry.
    EXPECT_THROW(module->GetModuleFileEditor(3), EHostError);

    THostProjectGroup* group = builder.ProjectGroup();
    ASSERT_NE(group, nullptr);
    group->SetActiveProjectFails(true);
    EXPECT_THROW(group->GetActiveProject(), EAccessViolation);
    EXPECT_EQ(group->GetProjectCount(), 1);
    group->SetActiveProjectFails(false);
    EXPECT_EQ(group->GetActiveProject()->GetFileName(), Work() + "/Cpp/App.bpr");
}

TEST_F(Modules, AProjectGroupOpensItsProjectsAndKnowsTheActiveOne) {
    WriteCppProject();
    const std::string group = Work() + "/All.bpg";
    qbrtest::WriteFile(group, WriteGroupProjects(group, {Demo("Project1.dpr"), Work() + "/Cpp/App.bpr", Work() + "/Gone.dpr"}));
    THostProjectGroup* g = Driver.IDE().OpenProjectGroup(group);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetProjectCount(), 2);  // the missing one is reported, not opened
    EXPECT_NE(Ide.Messages().back().Text.find("Gone.dpr"), std::string::npos);
    EXPECT_EQ(g->GetActiveProject()->GetFileName(), Demo("Project1.dpr"));
    TComPtr<IOTAProject> app = g->GetProject(1);
    g->SetActiveProject(app.Get());
    EXPECT_EQ(Ide.ActiveProject()->ModuleFileName(), Work() + "/Cpp/App.bpr");
    EXPECT_THROW(g->GetProject(2), EHostError);
    // the first module that is a project group, as an add-in looks for it
    TComPtr<IOTAProjectGroup> found;
    EXPECT_TRUE(Ide.Module(0)->ModuleIntf() && Supports(Ide.Module(0)->ModuleIntf(), found));
}

TEST_F(Modules, ATypeLibraryHasAGeneratedUnitAndIsReopenedRatherThanReloaded) {
    qbrtest::WriteFile(Demo("Project1.tlb"), "library Project1\n");
    THostModule* m = Driver.OpenFile("Project1.tlb");
    TComPtr<IOTATypeLibModule> tlb;
    ASSERT_TRUE(Supports(m->ModuleIntf(), tlb));
    ASSERT_NE(m->SourceEditor(), nullptr);
    EXPECT_EQ(m->SourceEditor()->EditorFileName(), Demo("Project1_TLB.pas"));
    EXPECT_EQ(m->SourceEditor()->GetText().substr(0, 18), "unit Project1_TLB;");
    EXPECT_THROW(Driver.Reload("Project1.tlb"), EHostError);
    // closing and opening again, as an add-in does instead; closing the unit closes its page only
    EXPECT_TRUE(m->ModuleIntf()->CloseModule(true));
    EXPECT_EQ(Ide.FindModule(Demo("Project1.tlb")), nullptr);
    TComPtr<IOTAActionServices> actions = IDEServiceOf<IOTAActionServices>();
    EXPECT_TRUE(actions->OpenFile(Demo("Project1.tlb")));
    EXPECT_TRUE(actions->OpenFile(Demo("Project1_TLB.pas")));
    m = Ide.FindModule(Demo("Project1.tlb"));
    EXPECT_EQ(m->SourceEditor()->GetEditViewCount(), 1);
    EXPECT_TRUE(actions->CloseFile(Demo("Project1_TLB.pas")));
    EXPECT_EQ(Ide.FindModule(Demo("Project1.tlb")), m);
    EXPECT_EQ(m->SourceEditor()->GetEditViewCount(), 0);
}

TEST_F(Modules, TheOlderModuleInterfaceNamesTheFilesAndOutlivesItsModule) {
    Driver.OpenFile("DataMod.pas");
    TIModuleInterface* mi = Ide.ToolServicesObject()->GetModuleInterface(Demo("DataMod.pas"));
    ASSERT_NE(mi, nullptr);
    TIEditorInterface* editor = mi->GetEditorInterface();
    TIFormInterface* form = mi->GetFormInterface();
    EXPECT_EQ(editor->FileName(), Demo("DataMod.pas"));
    EXPECT_EQ(form->FileName(), Demo("DataMod.dfm"));
    editor->Release();
    form->Release();
    EXPECT_EQ(Ide.ToolServicesObject()->GetModuleInterface(Demo("Nothing.pas")), nullptr);
    Driver.Close("DataMod.pas", true);
    // the add-in may still hold it: it answers, but nothing is attached any more
    EXPECT_EQ(mi->GetEditorInterface(), nullptr);
    auto* n = new TRecOldModuleNotifier(Log, "x");
    EXPECT_FALSE(mi->AddNotifier(n));
    n->Release();
    mi->Release();
}

TEST_F(Modules, NotifiersAreRemovedByTheirIndex) {
    Driver.OpenFile("DataMod.pas");
    IOTAModule* m = Ide.FindModule(Demo("DataMod.pas"))->ModuleIntf();
    auto a = MakeInterfaced<TRecModuleNotifier>(Log, "a");
    auto b = MakeInterfaced<TRecModuleNotifier>(Log, "b");
    int ia = m->AddNotifier(a.Get());
    int ib = m->AddNotifier(b.Get());
    EXPECT_NE(ia, ib);
    m->RemoveNotifier(ia);
    m->RemoveNotifier(ia);  // twice is harmless
    EXPECT_EQ(a->RefCount(), 1);
    EXPECT_EQ(b->RefCount(), 2);
    Driver.Close("DataMod.pas", true);
    EXPECT_EQ(Log, TLog{"module Destroyed b"});
    EXPECT_EQ(b->RefCount(), 1);  // the closed module let go
}

TEST_F(Modules, MessagesAreKeptInGroups) {
    TComPtr<IOTAMessageServices> messages = IDEServiceOf<IOTAMessageServices>();
    EXPECT_FALSE(messages->GetGroup("Quillbridge"));
    TComPtr<IOTAMessageGroup> group = messages->AddMessageGroup("Quillbridge");
    messages->AddTitleMessage("Checked in Unit1.pas", group.Get());
    EXPECT_EQ(messages->GetGroup("Quillbridge").Get(), group.Get());
    ASSERT_EQ(Ide.Messages().size(), 1u);
    EXPECT_EQ(Ide.Messages()[0].Group, "Quillbridge");
    EXPECT_EQ(Ide.Messages()[0].Text, "Checked in Unit1.pas");
}

TEST_F(Modules, SavingUnderANewNameAsksForTheName) {
    Driver.OpenFile("DataMod.pas");
    IOTAModule* m = Ide.FindModule(Demo("DataMod.pas"))->ModuleIntf();
    Person.ExpectOpenFile("Save DataMod.pas As", std::vector<std::string>{});
    EXPECT_FALSE(m->Save(true, false));
    Person.ExpectOpenFile("Save DataMod.pas As", std::vector<std::string>{Demo("Renamed.pas")});
    EXPECT_TRUE(m->Save(true, false));
    Person.Verify();
    EXPECT_EQ(m->GetFileName(), Demo("Renamed.pas"));
    EXPECT_TRUE(FileExists(Demo("Renamed.dfm")));
}

TEST_F(Modules, TheServiceObjectAnswersForEveryService) {
    IInterface* services = Ide.Services();
    const TGUID ids[] = {IOTAServices::IID,       IOTAWizardServices::IID,  IOTAModuleServices::IID,
                         IOTAActionServices::IID, IOTAEditorServices::IID,  IOTAMessageServices::IID,
                         INTAServices::IID,       IOTAKeyboardServices::IID};
    for (const TGUID& id : ids) EXPECT_TRUE(Supports(services, id)) << GUIDToString(id);
    EXPECT_FALSE(Supports(services, IOTAModule::IID));
    EXPECT_EQ(IDEServiceOf<IOTAServices>()->GetBaseRegistryKey(), "Software\\Borland\\Delphi\\6.0");
}

TEST_F(Modules, SaveAsRenamesTheUnitHeadingWhateverTheOldNameHolds) {
    qbrtest::WriteFile(Demo("Odd(1)+.pas"), "unit Odd(1)+;\r\n\r\nend.\r\n");
    Driver.OpenFile("Odd(1)+.pas");
    Driver.SaveAs("Odd(1)+.pas", "Even.pas");
    EXPECT_EQ(qbrtest::ReadFile(Demo("Even.pas")), "unit Even;\r\n\r\nend.\r\n");
}

TEST_F(Modules, ProjectOptionsCountAsUnsavedChangesOfTheProject) {
    qbrtest::WriteFile(Demo("Project1.dof"), "[Compiler]\r\nO=1\r\n[Options]\r\nSearchPath=lib\r\n");
    THostProject* project = Driver.OpenProject("Project1.dpr");
    TComPtr<IOTAProjectOptions> options = project->GetProjectOptions();
    EXPECT_EQ(options->GetOptionValue("SearchPath"), "lib");
    EXPECT_FALSE(options->GetModified());
    EXPECT_FALSE(project->IsModified());
    Watch(Demo("Project1.dpr"));
    Driver.SetProjectOption("SearchPath", "lib;ext");
    EXPECT_TRUE(options->GetModified());
    EXPECT_TRUE(project->IsModified());
    EXPECT_THROW(options->SetOptionValue("Bad\nName", "x"), EHostError);
    EXPECT_TRUE(Driver.Save("Project1.dpr"));
    EXPECT_FALSE(options->GetModified());
    EXPECT_EQ(qbrtest::ReadFile(Demo("Project1.dof")), "[Compiler]\r\nO=1\r\n[Options]\r\nSearchPath=lib;ext\r\n");
    EXPECT_EQ(Log, (TLog{"module Modified Project1.dpr", "module BeforeSave Project1.dpr", "oldmodule ncBeforeSave Project1.dpr",
                         "module AfterSave Project1.dpr", "oldmodule ncAfterSave Project1.dpr"}));
}
