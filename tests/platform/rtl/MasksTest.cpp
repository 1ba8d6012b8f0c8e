#include <gtest/gtest.h>

#include "rtl/Masks.h"

TEST(Masks, Matching) {
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    };
    const Case cases[] = {
        {"App.res", "*.res", true},
        {"/proj/App.RES", "*.res", true},
        {"App.res.bak", "*.res", false},
        {"Unit1.pas", "Unit?.pas", true},
        {"Unit12.pas", "Unit?.pas", false},
        {"Unit.pas", "Unit?.pas", false},
        {"abc", "*", true},
        {"", "*", true},
        {"", "?", false},
        {"abc", "*.*", false},  // a literal dot is required
        {"a.b", "*.*", true},
        {"aXbXc", "a*b*c", true},
        {"abcbd", "a*b?", true},
        {"ab", "a**b", true},
        {"Unit1.pas", "[tu]nit1.pas", true},
        {"Tnit1.pas", "[TU]nit1.pas", true},
        {"Xnit1.pas", "[tu]nit1.pas", false},
        {"Unit5.pas", "Unit[0-9].pas", true},
        {"Unitx.pas", "Unit[0-9].pas", false},
        {"Unitx.pas", "Unit[!0-9].pas", true},
        {"Unit5.pas", "Unit[!0-9].pas", false},
        {"q.txt", "[a-z].txt", true},
        {"Q.txt", "[a-z].txt", true},
        {"_.txt", "[a-z].txt", false},
        {"b.txt", "[ac-e].txt", false},
        {"d.txt", "[ac-e].txt", true},
        {"/proj/sub/a.pas", "/proj/*", true},
        {"/PROJ/sub/a.pas", "/proj/*.pas", true},
        {"a]b", "a]b", true},
        // A reversed range adds nothing beyond its first character.
        {"z", "[z-a]", true},
        {"m", "[z-a]", false},
        {"x", "", false},
        {"", "", true},
    };
    for (const auto& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " ~ " << c.mask;
}

TEST(Masks, CompiledMaskIsReusable) {
    TMask mask("*.dfm");
    EXPECT_TRUE(mask.Matches("Form1.DFM"));
    EXPECT_FALSE(mask.Matches("Form1.pas"));
    EXPECT_TRUE(mask.Matches("x.dfm"));
}

TEST(Masks, InvalidMaskRaisesWithPosition) {
    struct Case {
        const char* mask;
        int position;
    };
    const Case cases[] = {
        {"[abc", 5}, {"*.[", 4}, {"a[]", 3}, {"[!]", 3}, {"[-a]", 2}, {"x[a-", 5},
    };
    for (const auto& c : cases) {
        try {
            MatchesMask("abc", c.mask);
            ADD_FAILURE() << "no exception for " << c.mask;
        } catch (const EMaskException& e) {
            EXPECT_EQ(e.Message(), std::string("'") + c.mask + "' is an invalid mask at (" +
                                       std::to_string(c.position) + ")");
        }
    }
}
