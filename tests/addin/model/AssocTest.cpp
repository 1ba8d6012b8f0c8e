// The association table, loaded from the settings section in a fresh prefix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addin/config/ConfigTestSupport.h"
#include "model/uQBRAssoc.h"
#include "win/Registry.h"

namespace {

std::vector<std::string> Items(const TStrings& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Get(i));
    return out;
}

class AssocTest : public configtest::ConfigTest {
protected:
    static std::string Key() { return ProductIdeKey + "\\Assoc"; }
    static void PutString(const std::string& name, const std::string& value) {
        configtest::PutString(HKEY_CURRENT_USER, Key(), name, value);
    }
    static void PutInteger(const std::string& name, int value) {
        configtest::PutInteger(HKEY_CURRENT_USER, Key(), name, value);
    }

    static std::vector<std::string> Associated(const std::string& fileName) {
        TQBRAssoc assoc;
        TStringList list;
        assoc.AssociatedFiles(fileName, list);
        return Items(list);
    }
};

TEST_F(AssocTest, PatternsExpandInStoredOrderBesideTheFile) {
    PutString(".pas", "*.dfm,*.ddp");
    PutString(".cpp", "*.h,res/*.res");
    EXPECT_EQ(Associated("/p/Unit1.pas"), (std::vector<std::string>{"/p/Unit1.dfm", "/p/Unit1.ddp"}));
    EXPECT_EQ(Associated("/p/src/Main.Form.CPP"),
              (std::vector<std::string>{"/p/src/Main.Form.h", "/p/src/res/Main.Form.res"}));
    EXPECT_EQ(Associated("Unit2.pas"), (std::vector<std::string>{"Unit2.dfm", "Unit2.ddp"}));

    TQBRAssoc assoc;
    ASSERT_NE(assoc.Patterns(".PAS"), nullptr);
    EXPECT_EQ(Items(*assoc.Patterns(".PAS")), (std::vector<std::string>{"*.dfm", "*.ddp"}));
    EXPECT_EQ(assoc.AssociatedFileFor("/p/Unit1.pas", "*_old.*"), "/p/Unit1_old.Unit1");

    // The list is appended to, not replaced.
    TStringList list;
    list.Add("/p/Project1.dpr");
    assoc.AssociatedFiles("/p/Unit1.pas", list);
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(AssocTest, ExpandReplacesEveryStar) {
    EXPECT_EQ(TQBRAssoc::Expand("Unit1", "*_old.*"), "Unit1_old.Unit1");
    EXPECT_EQ(TQBRAssoc::Expand("Unit1", "readme.txt"), "readme.txt");
    EXPECT_EQ(TQBRAssoc::Expand("", "*.dfm"), ".dfm");
}

TEST_F(AssocTest, FilesWithoutAnAssociationYieldNothing) {
    PutString(".pas", "*.dfm");
    PutString(".txt", "");
    // The key's default value is a string too, but no extension.
    PutString("", "*.bak");
    const char* const files[] = {"/p/Makefile", "/p/Unit1.inc", "/p/notes.txt", "/p.pas/Unit1", "/p/Unit1."};
    for (const char* file : files) EXPECT_TRUE(Associated(file).empty()) << file;

    TQBRAssoc assoc;
    EXPECT_EQ(assoc.Patterns(".inc"), nullptr);
    EXPECT_EQ(assoc.Patterns(""), nullptr);
}

TEST_F(AssocTest, OnlyStringValuesAreAssociations) {
    PutString(".pas", "*.dfm");
    PutInteger(".num", 3);
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\" + Key(), false));
        reg.WriteExpandString(".exp", "*.x");
    }
    TQBRAssoc assoc;
    EXPECT_NE(assoc.Patterns(".pas"), nullptr);
    EXPECT_EQ(assoc.Patterns(".num"), nullptr);
    EXPECT_EQ(assoc.Patterns(".exp"), nullptr);
    EXPECT_TRUE(Associated("/p/a.exp").empty());
}

TEST_F(AssocTest, EnabledFollowsTheDisableFlagButAssociatedFilesIgnoresIt) {
    PutString(".pas", "*.dfm");
    EXPECT_TRUE(TQBRAssoc().Enabled());
    PutInteger("DisableAssociations", 1);
    TQBRAssoc assoc;
    EXPECT_FALSE(assoc.Enabled());
    TStringList list;
    assoc.AssociatedFiles("/p/Unit1.pas", list);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"/p/Unit1.dfm"}));
}

TEST_F(AssocTest, TheTableIsTheSettingsAtItsCreation) {
    PutString(".pas", "*.dfm");
    TQBRAssoc assoc;
    PutString(".pas", "*.xfm");
    PutString(".cpp", "*.h");
    EXPECT_EQ(Items(*assoc.Patterns(".pas")), (std::vector<std::string>{"*.dfm"}));
    EXPECT_EQ(assoc.Patterns(".cpp"), nullptr);
    EXPECT_EQ(Associated("/p/Unit1.pas"), (std::vector<std::string>{"/p/Unit1.xfm"}));
}

}  // namespace
