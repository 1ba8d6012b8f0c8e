#include "rtl/SysUtils.h"

#include <cerrno>
#include <cstdint>
#include <climits>
#include <cstring>

EAssertionFailed::EAssertionFailed(const std::string& text, const std::string& unit, int line)
    : Exception(text + " (" + unit + ", line " + std::to_string(line) + ")"), FText(text), FUnit(unit),
      FLine(line) {}

void Assert(bool cond, const std::string& text, const char* unit, int line) {
    if (!cond) throw EAssertionFailed(text, unit, line);
}

void Assert(bool cond, const char* unit, int line) {
    if (!cond) throw EAssertionFailed("Assertion failure", unit, line);
}

const char* qbr_unit_name(const char* file) {
    // Keep the extension off by returning a pointer into a small per-thread copy.
    thread_local std::string name;
    const char* slash = std::strrchr(file, '/');
    name = slash ? slash + 1 : file;
    auto dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name.c_str();
}

std::string SysErrorMessage(int code) {
    char buf[256] = {};
    // GNU strerror_r may return a static string instead of filling buf.
    const char* text = strerror_r(code, buf, sizeof buf);
    if (!text || !*text) return "Unknown error " + std::to_string(code);
    return text;
}

int GetLastOSError() { return errno; }

void RaiseLastOSError() { RaiseLastOSError(errno); }

void RaiseLastOSError(int code) {
    if (code == 0) throw EOSError(0, "A call to an OS function failed");
    throw EOSError(code, "System Error.  Code: " + std::to_string(code) + ".\n" + SysErrorMessage(code));
}

// ---------------------------------------------------------------------------------------------

namespace {

char UpChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char LowChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

size_t FindText(std::string_view s, std::string_view pat, size_t from) {
    if (pat.size() > s.size()) return std::string_view::npos;
    for (size_t i = from; i + pat.size() <= s.size(); ++i) {
        size_t k = 0;
        while (k < pat.size() && UpChar(s[i + k]) == UpChar(pat[k])) ++k;
        if (k == pat.size()) return i;
    }
    return std::string_view::npos;
}

}  // namespace

int CompareStr(std::string_view a, std::string_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompareText(std::string_view a, std::string_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    // Keys such as file names share long prefixes: equal bytes are skipped eight at a time.
    size_t i = 0;
    for (std::uint64_t x, y; i + 8 <= n; i += 8) {
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) break;
    }
    for (; i < n; ++i) {
        auto x = static_cast<unsigned char>(UpChar(a[i])), y = static_cast<unsigned char>(UpChar(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }
bool SameStr(std::string_view a, std::string_view b) { return a == b; }

std::string UpperCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = UpChar(c);
    return r;
}

std::string LowerCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = LowChar(c);
    return r;
}

std::string TrimLeft(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && IsBlank(s[n - 1])) --n;
    return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

std::string StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                          TReplaceFlags flags) {
    if (oldPattern.empty()) return std::string(s);
    const bool ignoreCase = (flags & rfIgnoreCase) != 0;
    std::string r;
    size_t pos = 0;
    for (;;) {
        size_t hit = ignoreCase ? FindText(s, oldPattern, pos) : s.find(oldPattern, pos);
        if (hit == std::string_view::npos) break;
        r.append(s.substr(pos, hit - pos));
        r.append(newPattern);
        pos = hit + oldPattern.size();
        if (!(flags & rfReplaceAll)) break;
    }
    r.append(s.substr(pos));
    return r;
}

std::string AnsiQuotedStr(std::string_view s, char quote) {
    std::string r(1, quote);
    for (char c : s) {
        r += c;
        if (c == quote) r += c;
    }
    r += quote;
    return r;
}

std::string QuotedStr(std::string_view s) { return AnsiQuotedStr(s, '\''); }

std::string AnsiDequotedStr(std::string_view s, char quote) {
    if (s.empty() || s[0] != quote) return std::string(s);
    std::string r;
    size_t i = 1;
    while (i < s.size()) {
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                r += quote;
                i += 2;
                continue;
            }
            return r;  // closing quote; anything after it is not part of the value
        }
        r += s[i++];
    }
    return std::string(s);  // unterminated: not a quoted text
}

// ---------------------------------------------------------------------------------------------

std::string IntToStr(int64_t value) { return std::to_string(value); }

std::string IntToHex(int64_t value, int digits) {
    static const char hex[] = "0123456789ABCDEF";
    auto v = static_cast<uint64_t>(value);
    std::string r;
    do {
        r.insert(r.begin(), hex[v & 15]);
        v >>= 4;
    } while (v);
    while (static_cast<int>(r.size()) < digits) r.insert(r.begin(), '0');
    return r;
}

bool TryStrToInt64(std::string_view s, int64_t& value) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    unsigned base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size()) return false;
    // Accumulate as a negative number so that INT64_MIN fits.
    int64_t acc = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        unsigned d;
        if (c >= '0' && c <= '9')
            d = static_cast<unsigned>(c - '0');
        else if (base == 16 && UpChar(c) >= 'A' && UpChar(c) <= 'F')
            d = static_cast<unsigned>(UpChar(c) - 'A' + 10);
        else
            return false;
        if (acc < (INT64_MIN + static_cast<int64_t>(d)) / static_cast<int64_t>(base)) return false;
        acc = acc * static_cast<int64_t>(base) - static_cast<int64_t>(d);
    }
    if (!neg) {
        if (acc == INT64_MIN) return false;
        acc = -acc;
    }
    value = acc;
    return true;
}

bool TryStrToInt(std::string_view s, int& value) {
    int64_t v;
    if (!TryStrToInt64(s, v) || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

int StrToInt(std::string_view s) {
    int v;
    if (!TryStrToInt(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
    return v;
}

int64_t StrToInt64(std::string_view s) {
    int64_t v;
    if (!TryStrToInt64(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
    return v;
}

int StrToIntDef(std::string_view s, int def) {
    int v;
    return TryStrToInt(s, v) ? v : def;
}
