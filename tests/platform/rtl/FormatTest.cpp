#include <gtest/gtest.h>

#include "rtl/SysUtils.h"

TEST(Format, Directives) {
    struct Case {
        std::string expected;
        std::string actual;
    };
    const std::string name = "Project1";
    const Case cases[] = {
        {"Project1 Properties", Format("%s Properties", name)},
        {"File a.pas is under source control. Would you like to rename a.pas to b.pas?",
         Format("File %s is under source control. Would you like to rename %s to %s?", "a.pas", "a.pas", "b.pas")},
        {"Check In Unit1.pas", Format("%s %s", "Check In", std::string_view("Unit1.pas"))},
        {"100%", Format("%d%%", 100)},
        {"-5", Format("%d", -5)},
        {"  007", Format("%5.3d", 7)},
        {"-007", Format("%.3d", -7)},
        {"ab   |", Format("%-5s|", "ab")},
        {"   ab|", Format("%5s|", "ab")},
        {"abc", Format("%.3s", "abcdef")},
        {"abcdef", Format("%2s", "abcdef")},
        {"FF", Format("%x", 255)},
        {"00FF", Format("%.4x", 255)},
        {"FFFFFFFF", Format("%x", -1)},
        {"4294967295", Format("%u", -1)},
        {"18446744073709551615", Format("%u", UINT64_MAX)},
        {"18446744073709551615", Format("%d", UINT64_MAX)},
        {"   42", Format("%*d", 5, 42)},
        {"b a b", Format("%1:s %0:s %s", "a", "b")},
        {"x", Format("%s", 'x')},
        {"3.14", Format("%.2f", 3.14159)},
        {"2.50", Format("%f", 2.5)},
        {"1,234,567.89", Format("%n", 1234567.891)},
        {"1.50000000000000E+000", Format("%e", 1.5)},
        {"1.5", Format("%g", 1.5)},
        {"$1,000.00", Format("%m", 1000.0)},
        {"no directives", Format("no directives")},
        {"%D is upper case too: 5", Format("%%D is upper case too: %D", 5)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(Format, EnumsFormatAsNumbers) {
    enum TKind { kA, kB, kC };
    enum class TScoped { X = 7 };
    EXPECT_EQ(Format("%d %d", kC, TScoped::X), "2 7");
}

TEST(Format, PointerIsHexOfFullWidth) {
    int x = 0;
    std::string s = Format("%p", &x);
    EXPECT_EQ(s.size(), sizeof(void*) * 2);
    EXPECT_EQ(std::stoull(s, nullptr, 16), reinterpret_cast<uintptr_t>(&x));
}

TEST(Format, ArgumentListForm) {
    TVarRecs args{"a", 1, 2.5};
    EXPECT_EQ(Format("%s%d%.1f", args), "a12.5");
    EXPECT_EQ(Format("%s-%s", TVarRecs{"x", std::string("y")}), "x-y");
}

TEST(Format, MismatchedDirectiveRaises) {
    struct Case {
        const char* fmt;
        TVarRecs args;
    };
    const Case cases[] = {
        {"%d", {"text"}},   {"%s", {5}},       {"%x", {1.5}},   {"%f", {5}},   {"%d", {true}},
        {"%s", {true}},     {"%p", {5}},       {"%q", {5}},     {"abc %", {}}, {"%5", {5}},
        {"%*d", {"5", 1}},  {"%-", {1}},
    };
    for (const auto& c : cases) {
        try {
            Format(c.fmt, c.args);
            ADD_FAILURE() << "no exception for " << c.fmt;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), std::string("Format '") + c.fmt + "' invalid or incompatible with argument");
        }
    }
}

TEST(Format, MissingArgumentRaises) {
    for (const char* fmt : {"%s %s", "%2:s", "%s%*s"}) {
        try {
            Format(fmt, "only");
            ADD_FAILURE() << "no exception for " << fmt;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), std::string("No argument for format '") + fmt + "'");
        }
    }
}

TEST(Format, ExtraArgumentsAreIgnored) { EXPECT_EQ(Format("%s", "a", "b", 3), "a"); }
