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
    EXPECT_NE(text.find("uses\r\n  Forms,\r\n  Sub in 'lib\\Sub.pas',\r\n  DataMod in 'DataMod.pas' {DataModule1: TDataModule},\r\n"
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
