#pragma once
// UTF-8 and UTF-16LE conversions for the few places that meet UTF-16 text (INI files with a
// byte-order mark, version 5 registry files).
#include <cstddef>
#include <string>
#include <string_view>

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t c);

// Decodes the code point that starts at s[i] and advances i past it. False, with i unchanged,
// when the bytes there are not well-formed UTF-8 (overlong forms and surrogates included).
bool DecodeUtf8(std::string_view s, std::size_t& i, char32_t& c);

// UTF-16LE bytes (without a byte-order mark) to UTF-8. Lone surrogates and an odd last byte become
// U+FFFD rather than vanishing.
std::string Utf16LEToUtf8(std::string_view bytes);

// UTF-8 to UTF-16LE bytes. False when the text is not valid UTF-8 (out then holds the prefix).
bool Utf8ToUtf16LE(std::string_view text, std::string& out);

// UTF-8 to UTF-16LE bytes; bytes that are not UTF-8 become U+FFFD.
std::string Utf8ToUtf16LELossy(std::string_view text);
