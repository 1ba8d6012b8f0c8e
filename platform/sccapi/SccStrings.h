#pragma once
// Strings across the SCC API, for both sides: reading a string the other side passed, and
// filling a buffer the other side allocated.
//
// Lengths count characters without the terminating zero, like the SCC_..._LEN constants: a
// buffer of length len holds len characters and the zero, len + 1 in all. Text longer than that
// is either refused (the caller gets false and can answer an error) or cut to len characters;
// the caller says which, because a cut name may name something else.
//
// Headers only, so that provider libraries can use it without linking anything of ours.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

enum class TSccFit {
    Refuse,  // text that does not fit is not taken: the call answers false
    Cut,     // text that does not fit is cut to the length
};

// A zero-terminated string; null reads as empty.
inline std::string SccText(const char* s) { return s ? std::string(s) : std::string(); }

// A string of at most len characters, or a buffer of len + 1 characters that the other side may
// have left without its zero: never reads more than len + 1 characters. Null reads as empty.
// Refuse: false when there are more than len characters (out is left as it was).
inline bool SccReadText(const char* s, std::size_t len, TSccFit fit, std::string& out) {
    if (!s) {
        out.clear();
        return true;
    }
    std::size_t n = ::strnlen(s, len + 1);
    if (n > len) {
        if (fit == TSccFit::Refuse) return false;
        n = len;
    }
    out.assign(s, n);
    return true;
}

// The same, cut to len characters.
inline std::string SccReadText(const char* s, std::size_t len) {
    std::string out;
    SccReadText(s, len, TSccFit::Cut, out);
    return out;
}

// Fills a buffer of len + 1 characters with text and the terminating zero. A null buffer is
// left alone (true). Refuse: false for text of more than len characters, the buffer untouched.
inline bool SccWriteText(char* buffer, std::size_t len, std::string_view text, TSccFit fit) {
    if (!buffer) return true;
    std::size_t n = text.size();
    if (n > len) {
        if (fit == TSccFit::Refuse) return false;
        n = len;
    }
    if (n > 0) std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return true;
}

// A buffer of len + 1 characters that the other side may write, starting as an empty string.
class TSccTextBuffer {
public:
    explicit TSccTextBuffer(std::size_t len) : FLen(len), FData(len + 1, '\0') {}

    std::size_t Length() const { return FLen; }
    char* Data() { return FData.data(); }
    // Refuse: false when text is longer than the buffer, which then stays as it was.
    bool Assign(std::string_view text, TSccFit fit) { return SccWriteText(FData.data(), FLen, text, fit); }
    // Up to the first zero, or all len characters when the other side wrote no zero.
    std::string Text() const { return SccReadText(FData.data(), FLen); }

private:
    std::size_t FLen;
    std::vector<char> FData;
};
