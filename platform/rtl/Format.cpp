#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

#include "rtl/SysUtils.h"

namespace {

[[noreturn]] void Invalid(const std::string& fmt) {
    throw EConvertError("Format '" + fmt + "' invalid or incompatible with argument");
}

[[noreturn]] void Missing(const std::string& fmt) { throw EConvertError("No argument for format '" + fmt + "'"); }

// The value as the unsigned directives see it: a negative number that fits 32 bits shows as its
// 32-bit pattern, as in the class library.
uint64_t AsUnsigned(const TVarRec& a) {
    int64_t v = a.AsInt64();
    if (a.IsUnsigned64() || v >= 0) return static_cast<uint64_t>(v);
    if (v >= INT32_MIN) return static_cast<uint32_t>(static_cast<int32_t>(v));
    return static_cast<uint64_t>(v);
}

std::string Digits(uint64_t v, unsigned base) {
    static const char hex[] = "0123456789ABCDEF";
    std::string r;
    do {
        r.insert(r.begin(), hex[v % base]);
        v /= base;
    } while (v);
    return r;
}

std::string ZeroPad(std::string digits, int precision) {
    while (static_cast<int>(digits.size()) < precision) digits.insert(digits.begin(), '0');
    return digits;
}

// printf's %.*e or %.*f of v.
std::string Printf(char conv, int precision, double v) {
    auto print = [&](char* buf, size_t size) {
        return conv == 'e' ? std::snprintf(buf, size, "%.*e", precision, v)
                           : std::snprintf(buf, size, "%.*f", precision, v);
    };
    char buf[512];
    int n = print(buf, sizeof buf);
    if (n < 0) return {};
    if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
    std::string big(static_cast<size_t>(n) + 1, '\0');
    print(big.data(), big.size());
    big.resize(static_cast<size_t>(n));
    return big;
}

// "1.5e+07" -> "1.5E+007": upper-case E, sign always, at least three exponent digits.
std::string FixExponent(std::string s, size_t minDigits) {
    size_t e = s.find_first_of("eE");
    if (e == std::string::npos) return s;
    std::string mant = s.substr(0, e);
    std::string rest = s.substr(e + 1);
    char sign = '+';
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        sign = rest[0];
        rest.erase(0, 1);
    }
    while (rest.size() > 1 && rest[0] == '0') rest.erase(0, 1);
    while (rest.size() < minDigits) rest.insert(rest.begin(), '0');
    return mant + "E" + sign + rest;
}

std::string GroupThousands(const std::string& fixed) {
    size_t start = (!fixed.empty() && fixed[0] == '-') ? 1 : 0;
    size_t dot = fixed.find('.');
    size_t intEnd = dot == std::string::npos ? fixed.size() : dot;
    std::string r = fixed.substr(0, start);
    for (size_t i = start; i < intEnd; ++i) {
        r += fixed[i];
        size_t left = intEnd - i - 1;
        if (left > 0 && left % 3 == 0) r += ',';
    }
    r += fixed.substr(intEnd);
    return r;
}

std::string General(double v, int precision) {
    if (precision < 1 || precision > 18) precision = 15;
    if (v == 0) return "0";
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    // Scientific when the integer part needs more digits than the precision or the value is tiny.
    std::string sci = Printf('e', precision - 1, v);
    size_t e = sci.find('e');
    int exp10 = std::atoi(sci.c_str() + e + 1);
    if (exp10 >= precision || exp10 < -5) {
        std::string mant = sci.substr(0, e);
        if (mant.find('.') != std::string::npos) {
            while (mant.back() == '0') mant.pop_back();
            if (mant.back() == '.') mant.pop_back();
        }
        return FixExponent(mant + sci.substr(e), 0);
    }
    std::string fixed = Printf('f', std::max(0, precision - 1 - exp10), v);
    if (fixed.find('.') != std::string::npos) {
        while (fixed.back() == '0') fixed.pop_back();
        if (fixed.back() == '.') fixed.pop_back();
    }
    return fixed;
}

}  // namespace

std::string Format(const std::string& fmt, const TVarRecs& args) {
    std::string out;
    size_t argIndex = 0;
    size_t i = 0;
    const size_t n = fmt.size();

    auto nextArg = [&]() -> const TVarRec& {
        if (argIndex >= args.size()) Missing(fmt);
        return args[argIndex++];
    };
    // A number in the directive, or "*" taken from the arguments; -1 when absent.
    auto number = [&]() -> int {
        if (i < n && fmt[i] == '*') {
            ++i;
            const TVarRec& a = nextArg();
            if (a.Kind() != TVarRec::vtInteger) Invalid(fmt);
            return static_cast<int>(a.AsInt64());
        }
        if (i >= n || fmt[i] < '0' || fmt[i] > '9') return -1;
        int64_t v = 0;
        while (i < n && fmt[i] >= '0' && fmt[i] <= '9') {
            v = v * 10 + (fmt[i++] - '0');
            if (v > 1000000) Invalid(fmt);
        }
        return static_cast<int>(v);
    };

    while (i < n) {
        char c = fmt[i++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i >= n) Invalid(fmt);
        if (fmt[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        bool left = false;
        int width = -1, precision = -1;
        int first = number();
        if (i < n && fmt[i] == ':') {
            // An explicit argument index; the following directives go on from there.
            if (first < 0) Invalid(fmt);
            argIndex = static_cast<size_t>(first);
            ++i;
            first = -1;
        }
        if (first < 0) {
            if (i < n && fmt[i] == '-') {
                left = true;
                ++i;
            }
            width = number();
        } else {
            width = first;
        }
        if (i < n && fmt[i] == '.') {
            ++i;
            precision = number();
            if (precision < 0) precision = 0;
        }
        if (i >= n) Invalid(fmt);
        char type = static_cast<char>(fmt[i] | 0x20);
        ++i;
        const TVarRec& a = nextArg();
        std::string text;
        switch (type) {
            case 'd': {
                if (a.Kind() != TVarRec::vtInteger) Invalid(fmt);
                if (a.IsUnsigned64()) {
                    text = ZeroPad(Digits(static_cast<uint64_t>(a.AsInt64()), 10), precision);
                } else {
                    int64_t v = a.AsInt64();
                    uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
                    text = (v < 0 ? "-" : "") + ZeroPad(Digits(mag, 10), precision);
                }
                break;
            }
            case 'u':
                if (a.Kind() != TVarRec::vtInteger) Invalid(fmt);
                text = ZeroPad(Digits(AsUnsigned(a), 10), precision);
                break;
            case 'x':
                if (a.Kind() != TVarRec::vtInteger) Invalid(fmt);
                text = ZeroPad(Digits(AsUnsigned(a), 16), precision);
                break;
            case 'p':
                if (a.Kind() != TVarRec::vtPointer) Invalid(fmt);
                text = ZeroPad(Digits(reinterpret_cast<uintptr_t>(a.AsPointer()), 16),
                               static_cast<int>(sizeof(void*) * 2));
                break;
            case 's':
                if (a.Kind() != TVarRec::vtString) Invalid(fmt);
                text = a.AsString();
                if (precision >= 0 && static_cast<size_t>(precision) < text.size())
                    text.resize(static_cast<size_t>(precision));
                break;
            case 'e':
                if (a.Kind() != TVarRec::vtExtended) Invalid(fmt);
                if (precision < 0 || precision > 18) precision = 15;
                text = FixExponent(Printf('e', precision > 0 ? precision - 1 : 0, a.AsDouble()), 3);
                break;
            case 'f':
                if (a.Kind() != TVarRec::vtExtended) Invalid(fmt);
                text = Printf('f', precision < 0 ? 2 : std::min(precision, 18), a.AsDouble());
                break;
            case 'g':
                if (a.Kind() != TVarRec::vtExtended) Invalid(fmt);
                text = General(a.AsDouble(), precision < 0 ? 15 : precision);
                break;
            case 'n':
                if (a.Kind() != TVarRec::vtExtended) Invalid(fmt);
                text = GroupThousands(Printf('f', precision < 0 ? 2 : std::min(precision, 18), a.AsDouble()));
                break;
            case 'm': {
                if (a.Kind() != TVarRec::vtExtended) Invalid(fmt);
                double v = a.AsDouble();
                std::string amount =
                    GroupThousands(Printf('f', precision < 0 ? 2 : std::min(precision, 18), std::fabs(v)));
                text = v < 0 ? "($" + amount + ")" : "$" + amount;
                break;
            }
            default:
                Invalid(fmt);
        }
        if (width > 0 && static_cast<size_t>(width) > text.size()) {
            std::string pad(static_cast<size_t>(width) - text.size(), ' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}
