// Reading and rewriting the unit lists of project files and the projects of groups.
#include <gtest/gtest.h>

#include "core/ProjectFiles.h"

namespace {

const std::string kProgram =
    "program Project1;\r\n\r\nuses\r\n  Forms,\r\n  Unit1 in 'Unit1.pas' {Form1},\r\n"
    "  Sub in 'lib\\Sub.pas',  // a comment\r\n  DataMod in 'DataMod.pas' {DataModule1: TDataModule};\r\n\r\n"
    "{$R *.res}\r\n\r\nbegin\r\n  Application.Run;\r\nend.\r\n";

}  // namespace

TEST(ProjectFiles, DelphiProgramUnits) {
    auto units = ReadProjectUnits("/p/Project1.dpr", kProgram);
    ASSERT_EQ(units.size(), 3u);  // Forms has no path: a library unit
    EXPECT_EQ(units[0], (TProjectUnit{"Unit1", "/p/Unit1.pas", "Form1", ""}));
    EXPECT_EQ(units[1], (TProjectUnit{"Sub", "/p/lib/Sub.pas", "", ""}));
    EXPECT_EQ(units[2], (TProjectUnit{"DataMod", "/p/DataMod.pas", "DataModule1", "TDataModule"}));
}

TEST(ProjectFiles, RewritingKeepsLibraryUnitsAndTheRestOfTheText) {
    auto units = ReadProjectUnits("/p/Project1.dpr", kProgram);
    units.erase(units.begin());
    units.push_back({"Main", "/p/Main.pas", "MainForm", ""});
    std::string text = WriteProjectUnits("/p/Project1.dpr", kProgram, units);
    // Unit1's line goes, Main is added at the end, and the comment after Sub stays
    EXPECT_NE(text.find("uses\r\n  Forms,\r\n  Sub in 'lib\\Sub.pas',  // a comment\r\n  DataMod in 'DataMod.pas' {DataModule1: TDataModule},\r\n"
                        "  Main in 'Main.pas' {MainForm};\r\n\r\n{$R *.res}"),
              std::string::npos)
        << text;
    EXPECT_EQ(ReadProjectUnits("/p/Project1.dpr", text), units);
    EXPECT_EQ(text.substr(0, 19), "program Project1;\r\n");
}

TEST(ProjectFiles, PackagesListTheirUnitsUnderContains) {
    const std::string pkg = "package Pkg;\n\nrequires\n  rtl,\n  vcl;\n\ncontains\n  PkgReg in 'PkgReg.pas';\n\nend.\n";
    auto units = ReadProjectUnits("/p/Pkg.dpk", pkg);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].FileName, "/p/PkgReg.pas");
    std::string text = WriteProjectUnits("/p/Pkg.dpk", pkg, {});
    EXPECT_NE(text.find("requires\n  rtl,\n  vcl;"), std::string::npos);  // untouched
    EXPECT_EQ(text.find("contains"), std::string::npos) << text;
    EXPECT_TRUE(ReadProjectUnits("/p/Pkg.dpk", text).empty());
    // and the clause comes back after the heading
    text = WriteProjectUnits("/p/Pkg.dpk", text, units);
    EXPECT_EQ(ReadProjectUnits("/p/Pkg.dpk", text), units);
    const std::string head = "package Pkg;\n\ncontains\n  PkgReg in 'PkgReg.pas';\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
}

TEST(ProjectFiles, CppBuilderProjects) {
    std::string text = NewProjectText("/p/App.bpr");
    EXPECT_TRUE(ReadProjectUnits("/p/App.bpr", text).empty());  // App.cpp is the project's own source
    std::vector<TProjectUnit> units = {{"Unit1", "/p/Unit1.cpp", "Form1", ""}, {"Data", "/p/db/Data.cpp", "DM", "TDataModule"}};
    text = WriteProjectUnits("/p/App.bpr", text, units);
    EXPECT_NE(text.find("<FILE FILENAME=\"App.cpp\""), std::string::npos);
    EXPECT_NE(text.find("<FILE FILENAME=\"db\\Data.cpp\" FORMNAME=\"DM\" UNITNAME=\"Data\""), std::string::npos);
    EXPECT_EQ(ReadProjectUnits("/p/App.bpr", text), units);
}

TEST(ProjectFiles, MalformedListsAreErrorsThatSayWhy) {
    struct TCase {
        const char* file;
        const char* text;
        const char* reason;
    };
    const TCase cases[] = {
        {"/p/P.dpr", "program P;\nuses\n  A in 'A.pas'\nbegin end.", "not ended"},
        {"/p/P.dpr", "program P;\nuses\n  A in A.pas;\n", "path of unit A"},
        {"/p/P.dpr", "program P;\nuses\n  A in 'A.pas;\n", "not closed"},
        {"/p/P.bpr", "<PROJECT></PROJECT>", "no <FILELIST>"},
        {"/p/P.txt", "", "not a project file"},
    };
    for (const auto& c : cases) {
        try {
            ReadProjectUnits(c.file, c.text);
            ADD_FAILURE() << c.text;
        } catch (const EProjectFileError& e) {
            EXPECT_NE(e.Message().find(c.reason), std::string::npos) << e.Message();
        }
    }
}

TEST(ProjectFiles, GroupsRoundTrip) {
    std::vector<std::string> projects = {"/p/Project1.dpr", "/p/pkg/Pkg.dpk", "/q/App.bpr"};
    std::string text = WriteGroupProjects("/p/Group.bpg", projects);
    EXPECT_NE(text.find("PROJECTS = Project1.exe Pkg.bpl App.exe"), std::string::npos);
    EXPECT_EQ(ReadGroupProjects("/p/Group.bpg", text), projects);
}

TEST(ProjectFiles, GroupNamesThatMakeWouldCutAreQuoted) {
    const std::vector<std::string> projects = {"/p/a:b.dpr", "/p/ lead.dpk", "/p/#hash.dpr", "/p/!bang.bpr",
                                               "/p/x=y.dpr", "/p/two words.dpr"};
    std::string text = WriteGroupProjects("/p/Group.bpg", projects);
    EXPECT_NE(text.find("\"a:b.exe\": \"a:b.dpr\""), std::string::npos) << text;
    EXPECT_EQ(ReadGroupProjects("/p/Group.bpg", text), projects);
    // added to a group and taken out again
    const std::string plain = WriteGroupProjects("/p/Group.bpg", {"/p/P.dpr"});
    text = WriteGroupProjects("/p/Group.bpg", plain, projects);
    EXPECT_EQ(ReadGroupProjects("/p/Group.bpg", text), projects);
    EXPECT_EQ(WriteGroupProjects("/p/Group.bpg", text, {"/p/P.dpr"}), plain);
    EXPECT_THROW(WriteGroupProjects("/p/Group.bpg", {"/p/say\"hi\".dpr"}), EProjectFileError);
}

TEST(ProjectFiles, AProjectWhoseRuleStandsAboveThePROJECTSLineIsTakenOut) {
    const std::string text = "A.exe: A.dpr\n  $(DCC)\n\nPROJECTS = A.exe B.exe\n\nB.exe: B.dpr\n  $(DCC)\n";
    const std::string written = WriteGroupProjects("/p/Group.bpg", text, {"/p/B.dpr"});
    EXPECT_EQ(written, "\nPROJECTS = B.exe\n\nB.exe: B.dpr\n  $(DCC)\n");
    EXPECT_EQ(ReadGroupProjects("/p/Group.bpg", written), std::vector<std::string>{"/p/B.dpr"});
}

TEST(ProjectFiles, ANewClauseGoesAfterTheHeadingNotIntoAComment) {
    const TProjectUnit unit{"Unit1", "/p/Unit1.pas", "Form1", ""};
    for (const std::string text : {"program P { a; b };\nbegin\nend.\n", "program P (* ; *);\nbegin\nend.\n",
                                   "// x;\nprogram P;\nbegin\nend.\n"}) {
        std::string written = WriteProjectUnits("/p/P.dpr", text, {unit});
        EXPECT_EQ(ReadProjectUnits("/p/P.dpr", written), std::vector<TProjectUnit>{unit}) << written;
    }
}

// ---------------------------------------------------------------------------------------------
// Clauses as real projects write them: directives between the entries, several comments after one.

namespace {

const std::string kConditional =
    "program Server;\r\n\r\nuses\r\n  {$IFDEF DEBUG} FastMM4, {$ENDIF}\r\n  Forms,\r\n"
    "  Main in 'Main.pas' {MainForm},\r\n"
    "  AppSrv in 'AppSrv.pas' {AppServer: TRemoteDataModule} {AppServer: CoClass},\r\n"
    "  {$IFDEF LOG} Log in 'Log.pas' {$ELSE} NoLog in 'NoLog.pas' {$ENDIF};\r\n\r\n{$R *.res}\r\n\r\nbegin\r\nend.\r\n";

}  // namespace

TEST(ProjectFiles, DirectivesAndSeveralCommentsInAClause) {
    struct TCase {
        const char* name;
        std::string text;
        std::vector<TProjectUnit> units;
    };
    const TCase cases[] = {
        {"conditionals and a second comment", kConditional,
         {{"Main", "/p/Main.pas", "MainForm", ""},
          {"AppSrv", "/p/AppSrv.pas", "AppServer", "TRemoteDataModule"},
          {"Log", "/p/Log.pas", "", ""},
          {"NoLog", "/p/NoLog.pas", "", ""}}},
        {"a directive is no form comment",
         "program P;\nuses\n  Forms, Unit1 in 'Unit1.pas' {$IFDEF X} {Form1} {$ENDIF};\nbegin end.\n",
         {{"Unit1", "/p/Unit1.pas", "", ""}}},
        {"a web module's second comment",
         "program P;\nuses\n  home in 'home.pas' {home: TWebAppPageModule} {*.html};\nbegin end.\n",
         {{"home", "/p/home.pas", "home", "TWebAppPageModule"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadProjectUnits("/p/P.dpr", c.text), c.units) << c.name;
}

TEST(ProjectFiles, AddingAndRemovingAUnitChangesOnlyItsEntry) {
    auto units = ReadProjectUnits("/p/Server.dpr", kConditional);
    const std::string clauseEnd = "{$ENDIF};\r\n";
    // added: after the last entry, outside the conditional
    units.push_back({"Extra", "/p/sub/Extra.pas", "ExtraForm", ""});
    std::string added = WriteProjectUnits("/p/Server.dpr", kConditional, units);
    std::string expected = kConditional;
    expected.replace(expected.find(clauseEnd), clauseEnd.size(), "{$ENDIF},\r\n  Extra in 'sub\\Extra.pas' {ExtraForm};\r\n");
    EXPECT_EQ(added, expected);
    EXPECT_EQ(ReadProjectUnits("/p/Server.dpr", added), units);
    // removed again: the text is back byte for byte
    units.pop_back();
    EXPECT_EQ(WriteProjectUnits("/p/Server.dpr", added, units), kConditional);
    // a unit in the middle goes with its line; the others keep theirs
    units.erase(units.begin());
    std::string removed = WriteProjectUnits("/p/Server.dpr", kConditional, units);
    expected = kConditional;
    expected.erase(expected.find("  Main in"), std::string("  Main in 'Main.pas' {MainForm},\r\n").size());
    EXPECT_EQ(removed, expected);
    // a unit saved under another name is rewritten where it stands, its comments kept
    units = ReadProjectUnits("/p/Server.dpr", kConditional);
    units[1].UnitName = "AppServ2";
    units[1].FileName = "/p/AppServ2.pas";
    std::string renamed = WriteProjectUnits("/p/Server.dpr", kConditional, units);
    expected = kConditional;
    expected.replace(expected.find("AppSrv in 'AppSrv.pas'"), std::string("AppSrv in 'AppSrv.pas'").size(), "AppServ2 in 'AppServ2.pas'");
    EXPECT_EQ(renamed, expected);
}

TEST(ProjectFiles, RemovingTheLastEntryTakesTheCommaBeforeIt) {
    const std::string text = "program P;\n\nuses\n  Forms,\n  A in 'A.pas' {FormA},\n  B in 'B.pas' {FormB};\n\nbegin\nend.\n";
    auto units = ReadProjectUnits("/p/P.dpr", text);
    units.pop_back();
    EXPECT_EQ(WriteProjectUnits("/p/P.dpr", text, units),
              "program P;\n\nuses\n  Forms,\n  A in 'A.pas' {FormA};\n\nbegin\nend.\n");
}

TEST(ProjectFiles, CppBuilderFileListChangesOnlyTheElement) {
    const std::string text =
        "<?xml version='1.0' encoding='utf-8' ?>\r\n<PROJECT>\r\n  <FILELIST>\r\n"
        "      <FILE FILENAME=\"App.cpp\" FORMNAME=\"\" UNITNAME=\"App\" CONTAINERID=\"CCompiler\" DESIGNCLASS=\"\" LOCALCOMMAND=\"\"/>\r\n"
        "      <FILE FILENAME=\"Unit1.cpp\" FORMNAME=\"Form1\" UNITNAME=\"Unit1\" CONTAINERID=\"CCompiler\" DESIGNCLASS=\"\" LOCALCOMMAND=\"x\"/>\r\n"
        "  </FILELIST>\r\n</PROJECT>\r\n";
    auto units = ReadProjectUnits("/p/App.bpr", text);
    ASSERT_EQ(units.size(), 1u);
    units.push_back({"Unit2", "/p/Unit2.cpp", "Form2", ""});
    std::string added = WriteProjectUnits("/p/App.bpr", text, units);
    std::string expected = text;
    expected.insert(expected.find("  </FILELIST>"),
                    "      <FILE FILENAME=\"Unit2.cpp\" FORMNAME=\"Form2\" UNITNAME=\"Unit2\" CONTAINERID=\"CCompiler\" "
                    "DESIGNCLASS=\"\" LOCALCOMMAND=\"\"/>\r\n");
    EXPECT_EQ(added, expected);
    units.pop_back();
    EXPECT_EQ(WriteProjectUnits("/p/App.bpr", added, units), text);
}

TEST(ProjectFiles, OlderCppBuilderProjectsListTheirUnitsInTheMainSource) {
    const std::string bcb5 = "<?xml version='1.0' encoding='utf-8' ?>\r\n<PROJECT>\r\n  <MACROS>\r\n"
                             "    <OBJFILES value=\"App.obj Unit1.obj\"/>\r\n  </MACROS>\r\n</PROJECT>\r\n";
    const std::string makeFile = "# C++Builder 4 make file\r\nPROJECT = App.exe\r\nOBJFILES = App.obj Unit1.obj\r\n";
    const std::string main = "#include <vcl.h>\r\n#pragma hdrstop\r\nUSERES(\"App.res\");\r\nUSEFORM(\"Unit1.cpp\", Form1);\r\n"
                             "USEUNIT(\"util\\Util.cpp\");\r\n// USEFORM(\"Old.cpp\", OldForm);\r\n"
                             "USEDATAMODULE(\"Data.cpp\", DataModule1);\r\n//----\r\nWINAPI WinMain() {}\r\n";
    const std::vector<TProjectUnit> units = {{"Unit1", "/p/Unit1.cpp", "Form1", ""},
                                             {"Util", "/p/util/Util.cpp", "", ""},
                                             {"Data", "/p/Data.cpp", "DataModule1", "TDataModule"}};
    for (const std::string& project : {bcb5, makeFile}) {
        EXPECT_EQ(UnitListPlace("/p/App.bpr", project), ulMainSource);
        EXPECT_EQ(ReadProjectUnits("/p/App.bpr", project, &main), units);
        try {
            ReadProjectUnits("/p/App.bpr", project);
            ADD_FAILURE() << "read without its main source";
        } catch (const EProjectFileError& e) {
            EXPECT_NE(e.Message().find("App.cpp, which is missing"), std::string::npos) << e.Message();
        }
    }
    auto more = units;
    more.push_back({"Unit2", "/p/Unit2.cpp", "Form2", ""});
    std::string added = WriteMainSourceUnits("/p/App.bpr", main, more);
    std::string expected = main;
    expected.insert(expected.find("//----"), "USEFORM(\"Unit2.cpp\", Form2);\r\n");
    EXPECT_EQ(added, expected);
    EXPECT_EQ(WriteMainSourceUnits("/p/App.bpr", added, units), main);
}

TEST(ProjectFiles, ATextWithNulBytesIsRefusedWithAReason) {
    const std::string utf16 = std::string("p\0r\0o\0g\0r\0a\0m\0", 14);
    try {
        ReadProjectUnits("/p/P.dpr", utf16);
        ADD_FAILURE();
    } catch (const EProjectFileError& e) {
        EXPECT_NE(e.Message().find("UTF-16"), std::string::npos) << e.Message();
    }
}

TEST(ProjectFiles, AGroupChangesOnlyTheProjectItGainsOrLoses) {
    const std::string group =
        "#------------------------------------------------------------------------------\r\nVERSION = BWS.01\r\n"
        "!ifndef ROOT\r\nROOT = $(MAKEDIR)\\..\r\n!endif\r\n# our own note\r\nPROJECTS = Server.exe \\\r\n  Client.exe\r\n"
        "default: $(PROJECTS)\r\n\r\nServer.exe: server\\Server.dpr\r\n  $(DCC) -Q\r\n\r\nClient.exe: Client.dpr\r\n  $(DCC)\r\n";
    auto projects = ReadGroupProjects("/p/All.bpg", group);
    ASSERT_EQ(projects, (std::vector<std::string>{"/p/server/Server.dpr", "/p/Client.dpr"}));
    projects.push_back("/p/tools/Tool.bpr");
    const std::string added = WriteGroupProjects("/p/All.bpg", group, projects);
    std::string expected = group;
    expected.replace(expected.find("  Client.exe\r\n"), 14, "  Client.exe Tool.exe\r\n");
    expected += "\r\nTool.exe: tools\\Tool.bpr\r\n  $(MAKE)\r\n";
    EXPECT_EQ(added, expected);
    EXPECT_EQ(ReadGroupProjects("/p/All.bpg", added), projects);
    projects.pop_back();
    EXPECT_EQ(WriteGroupProjects("/p/All.bpg", added, projects), group);
    // the first goes with its rule, the rest stays
    projects.erase(projects.begin());
    expected = group;
    expected.replace(expected.find("PROJECTS = Server.exe"), 21, "PROJECTS =");
    expected.erase(expected.find("\r\nServer.exe:"), std::string("\r\nServer.exe: server\\Server.dpr\r\n  $(DCC) -Q\r\n").size());
    EXPECT_EQ(WriteGroupProjects("/p/All.bpg", group, projects), expected);
}

TEST(ProjectFiles, AUnitInAConditionalPartIsNotTakenOutByHalves) {
    // The commas of these entries stand across directives: any cut would break one branch.
    for (const char* unit : {"/p/Log.pas", "/p/NoLog.pas"}) {
        auto units = ReadProjectUnits("/p/Server.dpr", kConditional);
        units.erase(std::find_if(units.begin(), units.end(), [&](const TProjectUnit& u) { return u.FileName == unit; }));
        try {
            WriteProjectUnits("/p/Server.dpr", kConditional, units);
            ADD_FAILURE() << unit;
        } catch (const EProjectFileError& e) {
            EXPECT_NE(e.Message().find("compiler directive"), std::string::npos) << e.Message();
        }
    }
}
