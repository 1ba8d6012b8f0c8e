#pragma once
// Interface identifiers. A literal such as TGUID("{C39322F1-F2B3-4957-9D37-EB4D32E12EF4}") is
// parsed while compiling, so a malformed identifier is a compile error rather than a silent
// mismatch at run time.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

struct TGUID {
    std::uint32_t D1 = 0;
    std::uint16_t D2 = 0;
    std::uint16_t D3 = 0;
    std::uint8_t D4[8] = {};

    constexpr TGUID() = default;

    // Only literals: the parse runs at compile time and a bad digit stops the build.
    template <std::size_t N>
    consteval TGUID(const char (&text)[N]) {  // NOLINT(google-explicit-constructor)
        if (!Parse(std::string_view(text, N - 1), *this)) {
            throw "malformed GUID literal";  // not a constant expression: compile error
        }
    }

    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", braces required, hex digits of either case.
    static constexpr bool Parse(std::string_view s, TGUID& out) {
        if (s.size() != 38 || s[0] != '{' || s[37] != '}') return false;
        if (s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-') return false;
        std::uint8_t bytes[16] = {};
        std::size_t pos = 1;
        for (int b = 0; b < 16; ++b) {
            if (s[pos] == '-') ++pos;
            const int hi = HexDigit(s[pos]);
            const int lo = HexDigit(s[pos + 1]);
            if (hi < 0 || lo < 0) return false;
            bytes[b] = static_cast<std::uint8_t>(hi * 16 + lo);
            pos += 2;
        }
        TGUID g;
        g.D1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
               (std::uint32_t{bytes[2]} << 8) | bytes[3];
        g.D2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
        g.D3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
        for (int i = 0; i < 8; ++i) g.D4[i] = bytes[8 + i];
        out = g;
        return true;
    }

    friend constexpr bool operator==(const TGUID&, const TGUID&) = default;
    friend constexpr auto operator<=>(const TGUID&, const TGUID&) = default;

private:
    static constexpr int HexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    }
};

inline constexpr TGUID GUID_NULL{};

// Upper-case hex in braces, the form the literals use.
std::string GUIDToString(const TGUID& guid);
// The reverse for text read at run time; raises EConvertError for a malformed identifier.
TGUID StringToGUID(std::string_view text);
bool IsEqualGUID(const TGUID& a, const TGUID& b);
