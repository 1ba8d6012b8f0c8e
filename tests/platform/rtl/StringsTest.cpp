#include <gtest/gtest.h>

#include <climits>

#include "rtl/FastStrings.h"
#include "rtl/SysUtils.h"

TEST(Strings, CompareTextIgnoresAsciiCaseOnly) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"Unit1.PAS", "unit1.pas", 0},
        {"abc", "abd", -1},
        {"ABD", "abc", 1},
        {"ab", "abc", -1},
        {"", "", 0},
        // "_" lies between the upper- and lower-case letters: folding must go to upper case.
        {"a_", "aB", 1},
        // Bytes above ASCII are compared as they are.
        {"\xc3\xa9", "\xc3\x89", 1},
        // Long names with a shared prefix: a case or byte difference past the first eight bytes,
        // inside or after a block of eight, and one name the prefix of the other.
        {"/work/project/Unit1.pas", "/work/project/UNIT1.PAS", 0},
        {"/work/project/a_/x.pas", "/work/project/aB/x.pas", 1},
        {"/work/prOject/U1.pas", "/work/proJect/U2.pas", -1},
        {"/work/project/U12.pas", "/work/project/U1.pas", 1},
        {"/work/pro", "/WORK/PROJECT", -1},
    };
    for (const auto& c : cases) {
        int r = CompareText(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(SameText(c.a, c.b), c.sign == 0) << c.a << " vs " << c.b;
    }
    EXPECT_LT(CompareStr("ABC", "abc"), 0);
    EXPECT_FALSE(SameStr("a", "A"));
}

TEST(Strings, CaseConversionLeavesNonAsciiAlone) {
    EXPECT_EQ(UpperCase("c:/Proj/unit1.pas \xc3\xa9"), "C:/PROJ/UNIT1.PAS \xc3\xa9");
    EXPECT_EQ(LowerCase("MixedCASE_1"), "mixedcase_1");
}

TEST(Strings, TrimRemovesBlanksAndControlCharacters) {
    const std::string s = "\t \r\n a b \x01\x1f ";
    EXPECT_EQ(Trim(s), "a b");
    EXPECT_EQ(TrimLeft(s), "a b \x01\x1f ");
    EXPECT_EQ(TrimRight(s), "\t \r\n a b");
    EXPECT_EQ(Trim(" \t\n"), "");
    EXPECT_EQ(Trim(""), "");
}

TEST(Strings, StringReplace) {
    struct Case {
        const char* s;
        const char* from;
        const char* to;
        TReplaceFlags flags;
        const char* expected;
    };
    const Case cases[] = {
        {"*.dfm;*.DFM", "*", "Unit1", rfReplaceAll, "Unit1.dfm;Unit1.DFM"},
        {"a-a-a", "a", "b", 0, "b-a-a"},
        {"aXbxc", "x", "_", rfReplaceAll, "aXb_c"},
        {"aXbxc", "x", "_", rfReplaceAll | rfIgnoreCase, "a_b_c"},
        {"aXbxc", "x", "_", rfIgnoreCase, "a_bxc"},
        // The replacement is not searched again.
        {"aa", "a", "aa", rfReplaceAll, "aaaa"},
        {"abc", "", "x", rfReplaceAll, "abc"},
        {"", "a", "x", rfReplaceAll, ""},
        {"abab", "ab", "", rfReplaceAll, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringReplace(c.s, c.from, c.to, c.flags), c.expected) << c.s << " " << c.from;
}

TEST(Strings, FastReplaceIgnoresCaseByDefault) {
    EXPECT_EQ(FastReplace("*_old.*", "*", "Unit1"), "Unit1_old.Unit1");
    EXPECT_EQ(FastReplace("Abc abc", "ABC", "x"), "x x");
    EXPECT_EQ(FastReplace("Abc abc", "ABC", "x", true), "Abc abc");
}

TEST(Strings, Quoting) {
    EXPECT_EQ(QuotedStr("O'Neil"), "'O''Neil'");
    EXPECT_EQ(QuotedStr(""), "''");
    EXPECT_EQ(AnsiQuotedStr("say \"hi\"", '"'), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(AnsiDequotedStr("'O''Neil'", '\''), "O'Neil");
    EXPECT_EQ(AnsiDequotedStr("plain", '\''), "plain");
    EXPECT_EQ(AnsiDequotedStr("'open", '\''), "'open");
}

TEST(Conversions, StrToIntAcceptsTheClassLibrarySyntax) {
    struct Case {
        const char* s;
        int value;
    };
    const Case cases[] = {
        {"0", 0},         {"42", 42},   {"-42", -42},           {"+7", 7},
        {"  12", 12},     {"$1F", 31},  {"0x1f", 31},           {"-$10", -16},
        {"2147483647", INT_MAX},        {"-2147483648", INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrToInt(c.s), c.value) << c.s;
        EXPECT_EQ(StrToIntDef(c.s, -99), c.value) << c.s;
    }
}

TEST(Conversions, StrToIntRejectsBadText) {
    for (const char* s : {"", " ", "12 ", "1.5", "abc", "-", "$", "0x", "2147483648", "-2147483649", "1e3"}) {
        EXPECT_EQ(StrToIntDef(s, -99), -99) << s;
        try {
            StrToInt(s);
            ADD_FAILURE() << "no exception for '" << s << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), std::string("'") + s + "' is not a valid integer value");
        }
    }
}

TEST(Conversions, Int64Range) {
    EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
}

TEST(Conversions, IntToHex) {
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(0x12345, 2), "12345");
    EXPECT_EQ(IntToHex(0, 0), "0");
}
