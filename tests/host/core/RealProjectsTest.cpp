// Projects as they come from Windows: names in another letter case, clauses with directives,
// older C++Builder projects, UTF-16 project files.
#include "HostTestSupport.h"
#include "rtl/Unicode.h"

using namespace hosttest;

class RealProjects : public HostTest {
protected:
    RealProjects() : HostTest({.Sample = ""}) {}
    std::string W(const std::string& name) const { return Work() + "/" + name; }
    void Unit(const std::string& file, const std::string& unit, const std::string& form) {
        qbrtest::WriteFile(W(file), "unit " + unit + ";\r\ninterface\r\ntype\r\n  T" + form + " = class(TForm)\r\n  end;\r\n"
                                    "implementation\r\nend.\r\n");
    }
    void Form(const std::string& file, const std::string& form) {
        qbrtest::WriteFile(W(file), "object " + form + ": T" + form + "\r\n  Left = 1\r\n  Top = 2\r\nend\r\n");
    }
};

TEST_F(RealProjects, NamesWrittenOnWindowsAreFoundWhateverTheirLetterCase) {
    // MAIN.PAS with MAIN.DFM on disk as Main.pas and main.DFM; the project names CHILDWIN.PAS
    Unit("Main.pas", "Main", "MainForm");
    Form("main.DFM", "MainForm");
    Unit("Childwin.pas", "Childwin", "MDIChild");
    Form("Childwin.dfm", "MDIChild");
    qbrtest::WriteFile(W("Mdiapp.dpr"), "program Mdiapp;\r\nuses\r\n  Forms,\r\n  MAIN in 'MAIN.PAS' {MainForm},\r\n"
                                        "  CHILDWIN in 'CHILDWIN.PAS' {MDIChild};\r\nbegin\r\nend.\r\n");
    qbrtest::WriteFile(W("Server.dpr"), "program server;\r\nbegin\r\nend.\r\n");
    rename(W("Server.dpr").c_str(), W("server.dpr").c_str());
    qbrtest::WriteFile(W("Group.bpg"), "PROJECTS = Mdiapp.exe server.exe\r\n\r\nMdiapp.exe: MDIAPP.DPR\r\n  $(DCC)\r\n\r\n"
                                       "server.exe: Server.dpr\r\n  $(DCC)\r\n");
    Ide.OpenProjectGroup(W("Group.bpg"));
    EXPECT_TRUE(Ide.Messages().empty()) << Ide.Messages().front().Text;
    ASSERT_EQ(Ide.ProjectGroup()->GetProjectCount(), 2);
    THostProject* app = Ide.FindProject(W("Mdiapp.dpr"));
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->ModuleFileName(), W("Mdiapp.dpr"));  // as the folder spells it
    ASSERT_EQ(app->Units().size(), 2u);
    EXPECT_EQ(app->Units()[0].FileName, W("Main.pas"));
    EXPECT_EQ(app->Units()[1].FileName, W("Childwin.pas"));
    // the units open with their forms, by the project's names or the user's
    for (const char* name : {"MAIN.PAS", "childwin.PAS"}) {
        THostModule* m = Ide.OpenFile(W(name));
        ASSERT_NE(m, nullptr) << name;
        ASSERT_NE(m->FormEditor(), nullptr) << name;
        EXPECT_NE(m->FormEditor()->Root(), nullptr) << name;
    }
    EXPECT_EQ(Ide.FindModule(W("main.pas"))->FormEditor()->EditorFileName(), W("main.DFM"));
}

TEST_F(RealProjects, AConditionalClauseIsSavedWithOnlyTheNewUnitAdded) {
    const std::string dpr =
        "program Server;\r\n\r\nuses\r\n  {$IFDEF DEBUG} FastMM4, {$ENDIF}\r\n  Forms,\r\n  Main in 'Main.pas' {MainForm},\r\n"
        "  {$IFDEF LOG} Log in 'Log.pas' {$ELSE} NoLog in 'NoLog.pas' {$ENDIF};\r\n\r\n{$R *.res}\r\n\r\nbegin\r\nend.\r\n";
    qbrtest::WriteFile(W("Server.dpr"), dpr);
    Unit("Main.pas", "Main", "MainForm");
    Form("Main.dfm", "MainForm");
    Unit("Log.pas", "Log", "LogForm");
    Unit("NoLog.pas", "NoLog", "NoLogForm");
    Unit("Extra.pas", "Extra", "ExtraForm");
    Form("Extra.dfm", "ExtraForm");
    THostProject* p = Ide.OpenProject(W("Server.dpr"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Units().size(), 3u);
    Ide.AddToProject(p, W("Extra.pas"));
    ASSERT_TRUE(Ide.SaveModule(p));
    std::string expected = dpr;
    expected.replace(expected.find("{$ENDIF};"), 9, "{$ENDIF},\r\n  Extra in 'Extra.pas' {ExtraForm};");
    EXPECT_EQ(qbrtest::ReadFile(W("Server.dpr")), expected);
    Ide.RemoveFromProject(p, W("Extra.pas"));
    ASSERT_TRUE(Ide.SaveModule(p));
    EXPECT_EQ(qbrtest::ReadFile(W("Server.dpr")), dpr);
}

TEST_F(RealProjects, ACppBuilder5ProjectOpensWithTheUnitsOfItsMainSource) {
    qbrtest::WriteFile(W("App.bpr"), "<?xml version='1.0' encoding='utf-8' ?>\r\n<PROJECT>\r\n  <MACROS>\r\n"
                                     "    <VERSION value=\"BCB.05.03\"/>\r\n  </MACROS>\r\n</PROJECT>\r\n");
    const std::string main = "#include <vcl.h>\r\n#pragma hdrstop\r\nUSEFORM(\"Unit1.cpp\", Form1);\r\n//----\r\n";
    qbrtest::WriteFile(W("App.cpp"), main);
    qbrtest::WriteFile(W("Unit1.cpp"), "#include \"Unit1.h\"\r\n");
    qbrtest::WriteFile(W("Unit1.h"), "class TForm1 : public TForm {};\r\n");
    Form("Unit1.dfm", "Form1");
    qbrtest::WriteFile(W("Unit2.cpp"), "#include \"Unit2.h\"\r\n");
    THostProject* p = Ide.OpenProject(W("App.bpr"));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->Units().size(), 1u);
    EXPECT_EQ(p->Units()[0].FileName, W("Unit1.cpp"));
    Ide.AddToProject(p, W("Unit2.cpp"));
    ASSERT_TRUE(Ide.SaveModule(p));
    EXPECT_EQ(qbrtest::ReadFile(W("App.cpp")),
              "#include <vcl.h>\r\n#pragma hdrstop\r\nUSEFORM(\"Unit1.cpp\", Form1);\r\nUSEUNIT(\"Unit2.cpp\");\r\n//----\r\n");
}

TEST_F(RealProjects, AnOlderMakeFileWithoutItsMainSourceIsRefusedWithTheReason) {
    qbrtest::WriteFile(W("Old.bpr"), "PROJECT = Old.exe\r\nOBJFILES = Old.obj Unit1.obj\r\n");
    try {
        Ide.OpenProject(W("Old.bpr"));
        ADD_FAILURE() << "opened";
    } catch (const EHostError& e) {
        EXPECT_NE(e.Message().find("make file of an older C++Builder"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("Old.cpp, which is missing"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(Ide.ModuleCount(), 0);  // and no empty group is left behind
}

TEST_F(RealProjects, AUtf16ProjectIsReadAndSavedAsUtf16) {
    Unit("Unit1.pas", "Unit1", "Form1");
    Form("Unit1.dfm", "Form1");
    Unit("Unit2.pas", "Unit2", "Form2");
    const std::string text = "program P;\r\nuses\r\n  Forms,\r\n  Unit1 in 'Unit1.pas' {Form1};\r\nbegin\r\nend.\r\n";
    qbrtest::WriteFile(W("P.dpr"), "\xFF\xFE" + Utf8ToUtf16LELossy(text));
    THostProject* p = Ide.OpenProject(W("P.dpr"));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->Units().size(), 1u);
    Ide.AddToProject(p, W("Unit2.pas"));
    ASSERT_TRUE(Ide.SaveModule(p));
    std::string expected = text;
    expected.replace(expected.find("{Form1};"), 8, "{Form1},\r\n  Unit2 in 'Unit2.pas';");
    EXPECT_EQ(qbrtest::ReadFile(W("P.dpr")), "\xFF\xFE" + Utf8ToUtf16LELossy(expected));
}

TEST_F(RealProjects, AnInheritedFormIsBuiltOnTheAncestorOfItsOwnProject) {
    // Two projects of a group, each with a TForm1 and a TForm2 inheriting from it; the TForm1s
    // differ in their buttons.
    for (const char* project : {"Alpha", "Beta"}) {
        const std::string dir = std::string(project) + "/";
        Unit(dir + "Unit1.pas", "Unit1", "Form1");
        qbrtest::WriteFile(W(dir + "Unit1.dfm"), "object Form1: TForm1\r\n  Left = 1\r\n  Top = 2\r\n  object " + std::string(project) +
                                                     "Button: TButton\r\n    Caption = '" + project + "'\r\n  end\r\nend\r\n");
        qbrtest::WriteFile(W(dir + "Unit2.pas"), "unit Unit2;\r\ninterface\r\nuses Unit1;\r\ntype\r\n  // TForm2 = class(TBogus)\r\n"
                                                 "  TForm2 = class(TForm1)\r\n  end;\r\nimplementation\r\nend.\r\n");
        qbrtest::WriteFile(W(dir + "Unit2.dfm"), "inherited Form2: TForm2\r\n  Caption = 'Two'\r\nend\r\n");
        qbrtest::WriteFile(W(dir + project + ".dpr"), "program " + std::string(project) + ";\r\nuses\r\n  Forms,\r\n"
                                                      "  Unit1 in 'Unit1.pas' {Form1},\r\n  Unit2 in 'Unit2.pas' {Form2};\r\nbegin\r\nend.\r\n");
    }
    qbrtest::WriteFile(W("Group.bpg"), "PROJECTS = Alpha.exe Beta.exe\r\n\r\nAlpha.exe: Alpha\\Alpha.dpr\r\n  $(DCC)\r\n\r\n"
                                       "Beta.exe: Beta\\Beta.dpr\r\n  $(DCC)\r\n");
    Ide.OpenProjectGroup(W("Group.bpg"));
    // Alpha's ancestor is open first; Beta's inherited form must not be built on it
    Ide.OpenFile(W("Alpha/Unit1.pas"));
    for (const char* project : {"Beta", "Alpha"}) {
        THostModule* m = Ide.OpenFile(W(std::string(project) + "/Unit2.pas"));
        ASSERT_NE(m, nullptr) << project;
        TComponent* root = m->FormEditor()->Root();
        ASSERT_NE(root, nullptr) << project;
        EXPECT_NE(root->FindComponent(std::string(project) + "Button"), nullptr) << project;
        EXPECT_EQ(root->ComponentCount(), 1) << project;
        EXPECT_TRUE(m->FormEditor()->LoadWarnings().empty()) << project << ": " << m->FormEditor()->LoadWarnings().front();
        THostFormEditor* ancestor = Ide.FindModule(W(std::string(project) + "/Unit1.pas"))->FormEditor();
        EXPECT_TRUE(root->InheritsFrom(ancestor->Root()->ClassType())) << project;
    }
}
