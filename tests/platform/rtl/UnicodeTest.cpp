#include "rtl/Unicode.h"

#include <gtest/gtest.h>

namespace {

struct TRoundTrip {
    const char* Name;
    std::string Utf8;
    std::string Utf16;
};

TEST(Unicode, ConvertsBothWaysAcrossEveryLength) {
    const TRoundTrip cases[] = {
        {"ascii", "Ab", std::string("A\0b\0", 4)},
        {"two bytes", "\xC3\xBC", std::string("\xFC\0", 2)},
        {"three bytes", "\xE2\x82\xAC", std::string("\xAC\x20", 2)},
        {"surrogate pair", "\xF0\x9F\x98\x80", std::string("\x3D\xD8\x00\xDE", 4)},
    };
    for (const auto& c : cases) {
        std::string utf16;
        EXPECT_TRUE(Utf8ToUtf16LE(c.Utf8, utf16)) << c.Name;
        EXPECT_EQ(utf16, c.Utf16) << c.Name;
        EXPECT_EQ(Utf8ToUtf16LELossy(c.Utf8), c.Utf16) << c.Name;
        EXPECT_EQ(Utf16LEToUtf8(c.Utf16), c.Utf8) << c.Name;
    }
}

TEST(Unicode, MalformedInputIsRefusedOrReplacedNeverDropped) {
    const std::string bad[] = {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80"};
    for (const auto& b : bad) {
        std::string out;
        EXPECT_FALSE(Utf8ToUtf16LE(b, out));
        EXPECT_FALSE(Utf8ToUtf16LELossy(b).empty());
    }
    // A lone surrogate and an odd last byte each become U+FFFD.
    EXPECT_EQ(Utf16LEToUtf8(std::string("\x00\xD8", 2)), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf16LEToUtf8(std::string("A\0B", 3)), "A\xEF\xBF\xBD");
}

}  // namespace
