#pragma once
// UTF-8, UTF-16LE and Windows-1252 conversions for the few places that meet other text than
// UTF-8 (INI files with a byte-order mark, version 5 registry files, forms in the Western code page).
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

// Windows-1252 (the Western code page of the IDE's forms) to UTF-8; every byte has a code point
// (the five the code page leaves out stand for themselves), so the way back is lossless.
std::string Cp1252ToUtf8(std::string_view bytes);
// The Windows-1252 byte of a code point; -1 when the code page has none.
int Cp1252Byte(char32_t c);
// UTF-8 to Windows-1252; false when a character has no byte (out then holds '?' for it).
bool Utf8ToCp1252(std::string_view text, std::string& out);
// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view s);
