#include "vcl/FormResource.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "rtl/Unicode.h"

namespace {

[[noreturn]] void ParseError(const std::string& msg, int line) {
    throw EReadError(msg + " on line " + std::to_string(line), line);
}

// ---------------------------------------------------------------------------------------------
// Encodings

// Windows-1252 (the IDE's Western code page) to Unicode.
uint32_t Cp1252(unsigned char b) {
    std::string one = Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(&b), 1));
    size_t i = 0;
    char32_t c = b;
    DecodeUtf8(one, i, c);
    return c;
}

// ---------------------------------------------------------------------------------------------
// Reading

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A name the text can spell: an identifier (dotted ones joined by "."), none of the words that
// end a list or start an object (a value only may not be "end"). A binary stream may hold any
// bytes as a name.
bool IsTextName(const std::string& name, bool dotted, bool value = false) {
    size_t i = 0;
    do {
        if (i > 0 && !dotted) return false;
        if (i > 0) ++i;
        if (i >= name.size() || !IsIdentStart(name[i])) return false;
        while (i < name.size() && IsIdentChar(name[i])) ++i;
    } while (i < name.size() && name[i] == '.');
    if (i != name.size()) return false;
    const std::string first = name.substr(0, name.find('.'));
    if (SameText(first, "end")) return false;
    if (!value)
        for (const char* word : {"object", "inherited", "inline", "item"})
            if (SameText(first, word)) return false;
    return true;
}
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class TParser {
public:
    explicit TParser(const std::string& text) : FText(text) {}

    TDfmObject ParseRoot() {
        SkipBlanks();
        if (AtEnd()) ParseError("The form text is empty", FLine);
        TDfmObject root = ParseObject(0);
        SkipBlanks();
        if (!AtEnd()) ParseError("Text after the end of the root object", FLine);
        return root;
    }

private:
    static constexpr int MaxDepth = 200;

    bool AtEnd() const { return FPos >= FText.size(); }
    char Peek(size_t ahead = 0) const { return FPos + ahead < FText.size() ? FText[FPos + ahead] : '\0'; }

    void SkipBlanks() {
        while (!AtEnd()) {
            char c = FText[FPos];
            if (c == '\n') {
                ++FLine;
            } else if (static_cast<unsigned char>(c) > ' ') {
                break;
            }
            ++FPos;
        }
    }

    void Expect(char c, const char* what) {
        SkipBlanks();
        if (Peek() != c) ParseError(std::string(what) + " expected", FLine);
        ++FPos;
    }

    std::string ReadIdent(const char* what) {
        SkipBlanks();
        if (!IsIdentStart(Peek()) || PeekKeyword("end")) ParseError(std::string(what) + " expected", FLine);
        size_t start = FPos;
        while (IsIdentChar(Peek())) ++FPos;
        return FText.substr(start, FPos - start);
    }

    // Name or Name.Name.Name, without blanks inside.
    std::string ReadQualifiedIdent(const char* what) {
        std::string name = ReadIdent(what);
        while (Peek() == '.' && IsIdentStart(Peek(1))) {
            ++FPos;
            size_t start = FPos;
            while (IsIdentChar(Peek())) ++FPos;
            name += "." + FText.substr(start, FPos - start);
        }
        if (Peek() == '.') ParseError("Identifier expected after '.'", FLine);
        return name;
    }

    bool PeekKeyword(const char* word) {
        SkipBlanks();
        size_t n = std::char_traits<char>::length(word);
        if (FPos + n > FText.size()) return false;
        if (!SameText(FText.substr(FPos, n), word)) return false;
        return !IsIdentChar(Peek(n)) && Peek(n) != '.';
    }

    bool PeekObjectStart() { return PeekKeyword("object") || PeekKeyword("inherited") || PeekKeyword("inline"); }

    // After the blanks and the line break that end the line at pos; pos when more text follows.
    size_t LineRest(size_t pos) const {
        size_t p = pos;
        while (p < FText.size() && (FText[p] == ' ' || FText[p] == '\t')) ++p;
        if (p < FText.size() && FText[p] == '\r') ++p;
        if (p < FText.size() && FText[p] == '\n') return p + 1;
        return p >= FText.size() ? p : pos;
    }
    // Ends a part of the text at FPos: the next one begins where this one ends.
    size_t EndPart() {
        FLastEnd = LineRest(FPos);
        return FLastEnd;
    }

    TDfmObject ParseObject(int depth) {
        if (depth > MaxDepth) ParseError("Objects nested too deeply", FLine);
        TDfmObject obj;
        obj.SourceBegin = FLastEnd;
        SkipBlanks();
        obj.Line = FLine;
        std::string kw = ReadIdent("'object'");
        if (SameText(kw, "object"))
            obj.Kind = okObject;
        else if (SameText(kw, "inherited"))
            obj.Kind = okInherited;
        else if (SameText(kw, "inline"))
            obj.Kind = okInline;
        else
            ParseError("'object' expected but '" + kw + "' found", obj.Line);
        std::string first = ReadIdent("Object name or class name");
        const size_t afterFirst = FPos;
        const int firstLine = FLine;
        SkipBlanks();
        if (Peek() == ':') {
            ++FPos;
            obj.Name = first;
            obj.ClassName = ReadIdent("Class name");
        } else {
            obj.ClassName = first;
            FPos = afterFirst;
            FLine = firstLine;
        }
        size_t headerEnd = FPos;
        int headerLine = FLine;
        SkipBlanks();
        int64_t index = 0;
        if (ParseBracketedInteger(index)) {
            obj.HasIndex = true;
            obj.Index = static_cast<int>(index);
            headerEnd = FPos;
            headerLine = FLine;
        }
        // the header ends with its line, not with the blanks before the next one
        FPos = headerEnd;
        FLine = headerLine;
        obj.HeaderEnd = EndPart();
        for (;;) {
            size_t partStart = FLastEnd;
            SkipBlanks();
            if (AtEnd()) ParseError("'end' expected for " + (obj.Name.empty() ? obj.ClassName : obj.Name), FLine);
            if (PeekKeyword("end")) {
                FPos += 3;
                obj.EndBegin = partStart;
                obj.SourceEnd = EndPart();
                break;
            }
            if (PeekObjectStart())
                obj.Children.push_back(ParseObject(depth + 1));
            else
                obj.Properties.push_back(ParseProperty(depth));
        }
        return obj;
    }

    TDfmProperty ParseProperty(int depth) {
        TDfmProperty p;
        p.SourceBegin = FLastEnd;
        SkipBlanks();
        p.Line = FLine;
        p.Name = ReadQualifiedIdent("Property name");
        Expect('=', "'='");
        p.Value = ParseValue(depth + 1);
        p.SourceEnd = EndPart();
        return p;
    }

    TDfmValue ParseValue(int depth) {
        if (depth > MaxDepth) ParseError("Values nested too deeply", FLine);
        SkipBlanks();
        int line = FLine;
        char c = Peek();
        TDfmValue v;
        if (c == '-' || c == '+' || c == '$' || std::isdigit(static_cast<unsigned char>(c))) {
            v = ParseNumber();
        } else if (c == '\'' || c == '#') {
            v = ParseString();
        } else if (c == '[') {
            v = ParseSet();
        } else if (c == '(') {
            ++FPos;
            v.Kind = TDfmValue::dvList;
            for (;;) {
                SkipBlanks();
                if (AtEnd() || PeekKeyword("end")) ParseError("')' expected", FLine);
                if (Peek() == ')') {
                    ++FPos;
                    break;
                }
                v.Items.push_back(ParseValue(depth + 1));
            }
        } else if (c == '{') {
            v = ParseBinary();
        } else if (c == '<') {
            v = ParseCollection(depth);
        } else if (IsIdentStart(c) && !PeekKeyword("end")) {
            v.Kind = TDfmValue::dvIdent;
            v.Str = ReadQualifiedIdent("Identifier");
        } else if (AtEnd() || IsIdentStart(c)) {
            ParseError("Property value expected", line);
        } else {
            ParseError(std::string("Invalid property value starting with '") + c + "'", line);
        }
        v.Line = line;
        return v;
    }

    // The "[n]" that may follow an object's header or a collection's "item".
    bool ParseBracketedInteger(int64_t& value) {
        if (Peek() != '[') return false;
        ++FPos;
        SkipBlanks();
        TDfmValue v = ParseNumber();
        if (v.Kind != TDfmValue::dvInteger) ParseError("Integer expected", FLine);
        value = v.Int;
        Expect(']', "']'");
        return true;
    }

    TDfmValue ParseNumber() {
        TDfmValue v;
        int line = FLine;
        bool negative = false;
        if (Peek() == '-' || Peek() == '+') {
            negative = Peek() == '-';
            ++FPos;
        }
        if (Peek() == '$') {
            ++FPos;
            uint64_t value = 0;
            int digits = 0;
            while (HexDigit(Peek()) >= 0) {
                if (digits >= 16) ParseError("Hexadecimal number too large", line);
                value = value * 16 + static_cast<uint64_t>(HexDigit(Peek()));
                ++FPos;
                ++digits;
            }
            if (digits == 0) ParseError("Hexadecimal digits expected", line);
            if (IsIdentChar(Peek())) ParseError("Invalid number", line);
            v.Kind = TDfmValue::dvInteger;
            // $FFFFFFFF is how 32-bit values like clNone and $80000000 appear; keep them as the
            // signed values the properties hold.
            int64_t sv = digits <= 8 ? static_cast<int32_t>(static_cast<uint32_t>(value)) : static_cast<int64_t>(value);
            // Negated as unsigned: -$8000000000000000 is the smallest Int64, not an overflow.
            v.Int = negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(sv)) : sv;
            return v;
        }
        size_t start = FPos;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) ++FPos;
        if (FPos == start) ParseError("Number expected", line);
        bool isFloat = false;
        if (Peek() == '.' && std::isdigit(static_cast<unsigned char>(Peek(1)))) {
            isFloat = true;
            ++FPos;
            while (std::isdigit(static_cast<unsigned char>(Peek()))) ++FPos;
        }
        if ((Peek() == 'e' || Peek() == 'E') &&
            (std::isdigit(static_cast<unsigned char>(Peek(1))) ||
             ((Peek(1) == '+' || Peek(1) == '-') && std::isdigit(static_cast<unsigned char>(Peek(2)))))) {
            isFloat = true;
            FPos += 2;
            while (std::isdigit(static_cast<unsigned char>(Peek()))) ++FPos;
        }
        std::string digits = FText.substr(start, FPos - start);
        char suffix = 0;
        char s = static_cast<char>(std::tolower(static_cast<unsigned char>(Peek())));
        if ((s == 's' || s == 'c' || s == 'd') && !IsIdentChar(Peek(1))) {
            suffix = s;
            isFloat = true;
            ++FPos;
        }
        if (IsIdentChar(Peek())) ParseError("Invalid number", line);
        if (isFloat) {
            v.Kind = TDfmValue::dvFloat;
            v.FloatSuffix = suffix;
            v.Float = std::strtod(digits.c_str(), nullptr);
            if (negative) v.Float = -v.Float;
            if (!std::isfinite(v.Float)) ParseError("Number out of range", line);
            return v;
        }
        v.Kind = TDfmValue::dvInteger;
        uint64_t u = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), u);
        (void)ptr;
        uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
        if (ec != std::errc() || u > limit) ParseError("Integer out of range", line);
        v.Int = negative ? static_cast<int64_t>(0 - u) : static_cast<int64_t>(u);
        return v;
    }

    TDfmValue ParseString() {
        TDfmValue v;
        v.Kind = TDfmValue::dvString;
        int line = FLine;
        for (;;) {
            bool any = false;
            for (;;) {
                char c = Peek();
                if (c == '\'') {
                    any = true;
                    ++FPos;
                    for (;;) {
                        if (AtEnd() || Peek() == '\n' || Peek() == '\r') ParseError("Unterminated string", line);
                        char d = FText[FPos++];
                        if (d == '\'') {
                            if (Peek() == '\'') {
                                v.Str += '\'';
                                ++FPos;
                                continue;
                            }
                            break;
                        }
                        v.Str += d;
                    }
                } else if (c == '#') {
                    any = true;
                    ++FPos;
                    uint64_t code = 0;
                    int digits = 0;
                    if (Peek() == '$') {
                        ++FPos;
                        while (HexDigit(Peek()) >= 0 && digits < 9) {
                            code = code * 16 + static_cast<uint64_t>(HexDigit(Peek()));
                            ++FPos;
                            ++digits;
                        }
                    } else {
                        while (std::isdigit(static_cast<unsigned char>(Peek())) && digits < 9) {
                            code = code * 10 + static_cast<uint64_t>(Peek() - '0');
                            ++FPos;
                            ++digits;
                        }
                    }
                    if (digits == 0) ParseError("Character code expected after '#'", FLine);
                    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                        ParseError("Invalid character code #" + std::to_string(code), FLine);
                    uint32_t cp = code < 256 ? Cp1252(static_cast<unsigned char>(code)) : static_cast<uint32_t>(code);
                    AppendUtf8(v.Str, cp);
                } else {
                    break;
                }
            }
            if (!any) ParseError("String expected after '+'", FLine);
            size_t save = FPos;
            int saveLine = FLine;
            SkipBlanks();
            if (Peek() != '+') {
                FPos = save;
                FLine = saveLine;
                break;
            }
            ++FPos;
            SkipBlanks();
        }
        return v;
    }

    TDfmValue ParseSet() {
        TDfmValue v;
        v.Kind = TDfmValue::dvSet;
        ++FPos;
        SkipBlanks();
        if (Peek() == ']') {
            ++FPos;
            return v;
        }
        for (;;) {
            v.Names.push_back(ReadIdent("Set element"));
            SkipBlanks();
            if (Peek() == ']') {
                ++FPos;
                return v;
            }
            if (Peek() != ',') ParseError("',' or ']' expected", FLine);
            ++FPos;
        }
    }

    TDfmValue ParseBinary() {
        TDfmValue v;
        v.Kind = TDfmValue::dvBinary;
        int line = FLine;
        ++FPos;
        int pending = -1;
        for (;;) {
            SkipBlanks();
            if (AtEnd()) ParseError("'}' expected", line);
            char c = FText[FPos++];
            if (c == '}') break;
            int d = HexDigit(c);
            if (d < 0) ParseError("Invalid binary data", FLine);
            if (pending < 0) {
                pending = d;
            } else {
                v.Str += static_cast<char>(pending * 16 + d);
                pending = -1;
            }
        }
        if (pending >= 0) ParseError("Odd number of digits in binary data", line);
        return v;
    }

    TDfmValue ParseCollection(int depth) {
        TDfmValue v;
        v.Kind = TDfmValue::dvCollection;
        ++FPos;
        for (;;) {
            SkipBlanks();
            if (AtEnd()) ParseError("'>' expected", FLine);
            if (Peek() == '>') {
                ++FPos;
                return v;
            }
            if (!PeekKeyword("item")) ParseError("'item' expected", FLine);
            TDfmItem item;
            item.Line = FLine;
            FPos += 4;
            SkipBlanks();
            item.HasOrder = ParseBracketedInteger(item.Order);
            for (;;) {
                SkipBlanks();
                if (AtEnd()) ParseError("'end' expected for the collection item", FLine);
                if (PeekKeyword("end")) {
                    FPos += 3;
                    break;
                }
                item.Properties.push_back(ParseProperty(depth + 1));
            }
            v.CollectionItems.push_back(std::move(item));
        }
    }

    const std::string& FText;
    size_t FPos = 0;
    int FLine = 1;
    size_t FLastEnd = 0;  // where the last part read ends
};

// ---------------------------------------------------------------------------------------------
// Writing

std::string FloatText(double f, char suffix) {
    // The text has no spelling for these, and a form saved with one would no longer open: an
    // infinity (an extended beyond a double's range in a binary form) is written as the nearest
    // finite value, a NaN (never a meaningful value) as 0.
    if (std::isnan(f)) f = 0;
    if (std::isinf(f)) f = std::copysign(std::numeric_limits<double>::max(), f);
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    std::string s = ec == std::errc() ? std::string(buf, end) : std::to_string(f);
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    // "1e+20" would read back as an identifier after the digits; spell the exponent fully.
    size_t e = s.find_first_of("eE");
    if (e != std::string::npos && s.find('.') == std::string::npos) s.insert(e, ".0");
    if (suffix != 0) s += suffix;
    return s;
}

// Whether a character goes inside the quotes in a text of that style.
bool Quotable(uint32_t cp, const TDfmTextStyle& style) {
    if (cp >= 32 && cp < 127) return true;
    // #128-#159 read as the code page's characters there (#128 is the euro sign), so the C1
    // controls can only stand in quotes, as UTF-8, which an ASCII text turns into. A text in the
    // code page has just the five it maps to themselves.
    if (cp >= 0x80 && cp < 0xA0 && style.Encoding != deAnsi) return true;
    if (cp < 0xA0) return false;
    if (style.Encoding == deUtf8 || style.Encoding == deUtf8Bom) return true;
    return style.Encoding == deAnsi && Cp1252Byte(cp) >= 0;
}

// A string literal as the IDE writes it: printable characters in quoted runs (quotes doubled),
// every other character as #code, and a new line (" +", one level deeper) after each 64
// characters. What is printable depends on the file's encoding: ASCII only in a text of ASCII.
std::string StringLiteral(const std::string& s, int level, const TDfmTextStyle& style) {
    std::vector<uint32_t> cps;
    for (size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        size_t j = i;
        if (DecodeUtf8(s, j, cp)) {
            i = j;
        } else {
            cp = static_cast<unsigned char>(s[i]);
            ++i;
        }
        cps.push_back(cp);
    }
    if (cps.empty()) return "''";
    constexpr size_t LineLength = 64;
    std::string out;
    size_t i = 0, lineStart = 0;
    while (i < cps.size()) {
        bool lineBreak = false;
        do {
            if (Quotable(cps[i], style)) {
                out += '\'';
                do {
                    if (cps[i] == '\'') out += '\'';
                    AppendUtf8(out, cps[i]);
                    ++i;
                } while (i < cps.size() && Quotable(cps[i], style) && i - lineStart < LineLength);
                out += '\'';
                if (i - lineStart >= LineLength) lineBreak = true;
            } else {
                out += "#" + std::to_string(cps[i]);
                ++i;
                if (i - lineStart >= LineLength) lineBreak = true;
            }
        } while (!lineBreak && i < cps.size());
        if (i < cps.size()) {
            out += " +" + style.LineEnd + std::string(static_cast<size_t>(level + 1) * 2, ' ');
            lineStart = i;
        }
    }
    return out;
}

std::string Indent(int level) { return std::string(static_cast<size_t>(level) * 2, ' '); }

void WriteValue(std::string& out, const TDfmValue& v, int level, const TDfmTextStyle& style);

void WriteProperties(std::string& out, const std::vector<TDfmProperty>& props, int level, const TDfmTextStyle& style) {
    for (const auto& p : props) {
        out += Indent(level) + p.Name + " = ";
        WriteValue(out, p.Value, level, style);
        out += style.LineEnd;
    }
}

void WriteValue(std::string& out, const TDfmValue& v, int level, const TDfmTextStyle& style) {
    switch (v.Kind) {
    case TDfmValue::dvInteger: out += std::to_string(v.Int); break;
    case TDfmValue::dvFloat: out += FloatText(v.Float, v.FloatSuffix); break;
    case TDfmValue::dvIdent: out += v.Str; break;
    case TDfmValue::dvString: out += StringLiteral(v.Str, level, style); break;
    case TDfmValue::dvSet: {
        out += "[";
        for (size_t i = 0; i < v.Names.size(); ++i) out += (i ? ", " : "") + v.Names[i];
        out += "]";
        break;
    }
    case TDfmValue::dvList: {
        out += "(";
        for (const auto& item : v.Items) {
            out += style.LineEnd + Indent(level + 1);
            WriteValue(out, item, level + 1, style);
        }
        out += ")";
        break;
    }
    case TDfmValue::dvBinary: {
        static const char* hex = "0123456789ABCDEF";
        out += "{";
        for (size_t i = 0; i < v.Str.size(); ++i) {
            if (i % 32 == 0) out += style.LineEnd + Indent(level + 1);
            auto b = static_cast<unsigned char>(v.Str[i]);
            out += hex[b >> 4];
            out += hex[b & 15];
        }
        out += "}";
        break;
    }
    case TDfmValue::dvCollection: {
        out += "<";
        for (const auto& item : v.CollectionItems) {
            out += style.LineEnd + Indent(level + 1) + "item";
            if (item.HasOrder) out += " [" + std::to_string(item.Order) + "]";
            out += style.LineEnd;
            WriteProperties(out, item.Properties, level + 2, style);
            out += Indent(level + 1) + "end";
        }
        out += ">";
        break;
    }
    }
}

void WriteObject(std::string& out, const TDfmObject& obj, int level, const TDfmTextStyle& style) {
    out += DfmHeaderText(obj, level, style);
    WriteProperties(out, obj.Properties, level + 1, style);
    for (const auto& child : obj.Children) WriteObject(out, child, level + 1, style);
    out += Indent(level) + "end" + style.LineEnd;
}

// ---------------------------------------------------------------------------------------------

struct TResource {
    std::string ClassName;
    std::string Text;
};

std::map<std::string, TResource>& Resources() {
    static std::map<std::string, TResource> resources;
    return resources;
}

// The class name in the header of a form text: "object Form1: TForm1" gives TForm1.
std::string HeaderClassName(const std::string& text) {
    std::istringstream in(text);
    std::string kw, first, second;
    in >> kw >> first;
    if (first.size() > 1 && first.back() == ':') {
        in >> second;
        return second;
    }
    if (first.find(':') != std::string::npos) return first.substr(first.find(':') + 1);
    in >> second;
    if (second.size() > 1 && second.front() == ':') return second.substr(1);  // "Form1 :TForm1"
    if (second == ":") {
        std::string third;
        in >> third;
        return third;
    }
    return first;
}

// ---------------------------------------------------------------------------------------------
// Binary form streams ("TPF0"), as older projects keep them: read into the same tree.

class TBinaryReader {
public:
    TBinaryReader(const std::string& data, size_t base) : FData(data), FBase(base) {}

    TDfmObject ReadRoot() {
        FPos = 4;  // "TPF0"
        TDfmObject root = ReadObject(0);
        if (FPos != FData.size()) Fail("data after the root object");
        return root;
    }

private:
    enum : uint8_t {
        vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse, vaTrue, vaBinary,
        vaSet, vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate, vaWString, vaInt64, vaUTF8String
    };
    static constexpr int MaxDepth = 200;

    [[noreturn]] void Fail(const std::string& what) const {
        throw EReadError("Invalid binary form file: " + what + " at offset " + std::to_string(FBase + FPos), 0);
    }
    void Need(size_t n) const {
        if (FData.size() - FPos < n) Fail("unexpected end");
    }
    uint8_t Byte() {
        Need(1);
        return static_cast<uint8_t>(FData[FPos++]);
    }
    uint8_t PeekByte() const {
        Need(1);
        return static_cast<uint8_t>(FData[FPos]);
    }
    uint64_t Unsigned(int bytes) {
        Need(static_cast<size_t>(bytes));
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(FData[FPos + static_cast<size_t>(i)])) << (8 * i);
        FPos += static_cast<size_t>(bytes);
        return v;
    }
    std::string Bytes(uint64_t n) {
        if (n > FData.size() - FPos) Fail("unexpected end");
        std::string s = FData.substr(FPos, static_cast<size_t>(n));
        FPos += static_cast<size_t>(n);
        return s;
    }
    std::string ShortString() { return Bytes(Byte()); }
    static std::string Ansi(const std::string& s) { return IsValidUtf8(s) ? s : Cp1252ToUtf8(s); }
    std::string Wide(uint64_t chars) {
        if (chars > (FData.size() - FPos) / 2) Fail("unexpected end");
        std::string out;
        for (uint64_t i = 0; i < chars; ++i) {
            uint32_t u = static_cast<uint32_t>(Unsigned(2));
            if (u >= 0xD800 && u < 0xDC00 && i + 1 < chars) {
                uint32_t lo = static_cast<uint32_t>(Unsigned(2));
                ++i;
                if (lo < 0xDC00 || lo > 0xDFFF) Fail("bad UTF-16 text");
                u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
            } else if (u >= 0xD800 && u <= 0xDFFF) {
                Fail("bad UTF-16 text");
            }
            AppendUtf8(out, u);
        }
        return out;
    }
    int64_t Integer() {
        switch (Byte()) {
        case vaInt8: return static_cast<int8_t>(Unsigned(1));
        case vaInt16: return static_cast<int16_t>(Unsigned(2));
        case vaInt32: return static_cast<int32_t>(Unsigned(4));
        case vaInt64: return static_cast<int64_t>(Unsigned(8));
        default: --FPos; Fail("integer expected");
        }
    }
    double Extended() {
        uint64_t mantissa = Unsigned(8);
        auto se = static_cast<uint16_t>(Unsigned(2));
        int exponent = se & 0x7FFF;
        if (exponent == 0x7FFF) Fail("number out of range");
        double v = exponent == 0 && mantissa == 0 ? 0.0 : std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
        return (se & 0x8000) ? -v : v;
    }

    TDfmObject ReadObject(int depth) {
        if (depth > MaxDepth) Fail("objects nested too deeply");
        TDfmObject obj;
        obj.Line = 0;
        obj.SourceBegin = FPos;
        uint8_t first = PeekByte();
        if ((first & 0xF0) == 0xF0) {
            uint8_t flags = Byte() & 0x0F;
            if (flags & 1) obj.Kind = okInherited;
            if (flags & 4) obj.Kind = okInline;
            if (flags & 2) {
                obj.HasIndex = true;
                obj.Index = static_cast<int>(Integer());
            }
        }
        obj.ClassName = ShortString();
        obj.Name = ShortString();
        if (obj.ClassName.empty()) Fail("class name expected");
        if (!IsTextName(obj.ClassName, false) || (!obj.Name.empty() && !IsTextName(obj.Name, false)))
            Fail("invalid object name");
        obj.HeaderEnd = FPos;
        while (PeekByte() != vaNull) obj.Properties.push_back(ReadProperty(depth));
        ++FPos;
        while (PeekByte() != vaNull) obj.Children.push_back(ReadObject(depth + 1));
        ++FPos;
        obj.SourceEnd = FPos;
        return obj;
    }

    TDfmProperty ReadProperty(int depth) {
        TDfmProperty p;
        p.SourceBegin = FPos;
        p.Name = ShortString();
        if (p.Name.empty()) Fail("property name expected");
        if (!IsTextName(p.Name, true)) Fail("invalid property name");
        p.Value = ReadValue(depth + 1);
        p.SourceEnd = FPos;
        return p;
    }

    TDfmValue ReadValue(int depth) {
        if (depth > MaxDepth) Fail("values nested too deeply");
        TDfmValue v;
        uint8_t type = Byte();
        switch (type) {
        case vaList:
            v.Kind = TDfmValue::dvList;
            while (PeekByte() != vaNull) v.Items.push_back(ReadValue(depth + 1));
            ++FPos;
            break;
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64:
            --FPos;
            v = TDfmValue::Integer(Integer());
            break;
        case vaExtended:
            v.Kind = TDfmValue::dvFloat;
            v.Float = Extended();
            break;
        case vaSingle: {
            auto bits = static_cast<uint32_t>(Unsigned(4));
            float f;
            std::memcpy(&f, &bits, 4);
            v.Kind = TDfmValue::dvFloat;
            v.Float = f;
            v.FloatSuffix = 's';
            break;
        }
        case vaCurrency:
            v.Kind = TDfmValue::dvFloat;
            v.Float = static_cast<double>(static_cast<int64_t>(Unsigned(8))) / 10000.0;
            v.FloatSuffix = 'c';
            break;
        case vaDate: {
            uint64_t bits = Unsigned(8);
            double d;
            std::memcpy(&d, &bits, 8);
            v.Kind = TDfmValue::dvFloat;
            v.Float = d;
            v.FloatSuffix = 'd';
            break;
        }
        case vaString: v = TDfmValue::String(Ansi(ShortString())); break;
        case vaLString: v = TDfmValue::String(Ansi(Bytes(Unsigned(4)))); break;
        case vaUTF8String: v = TDfmValue::String(Bytes(Unsigned(4))); break;
        case vaWString: v = TDfmValue::String(Wide(Unsigned(4))); break;
        case vaIdent:
            v = TDfmValue::Ident(ShortString());
            if (!IsTextName(v.Str, true, true)) Fail("invalid identifier");
            break;
        case vaFalse: v = TDfmValue::Ident("False"); break;
        case vaTrue: v = TDfmValue::Ident("True"); break;
        case vaNil: v = TDfmValue::Ident("nil"); break;
        case vaBinary:
            v.Kind = TDfmValue::dvBinary;
            v.Str = Bytes(Unsigned(4));
            break;
        case vaSet:
            v.Kind = TDfmValue::dvSet;
            for (std::string name = ShortString(); !name.empty(); name = ShortString()) {
                if (!IsTextName(name, false)) Fail("invalid set element");
                v.Names.push_back(name);
            }
            break;
        case vaCollection:
            v.Kind = TDfmValue::dvCollection;
            while (PeekByte() != vaNull) {
                TDfmItem item;
                uint8_t next = PeekByte();
                if (next == vaInt8 || next == vaInt16 || next == vaInt32) {
                    item.HasOrder = true;
                    item.Order = Integer();
                }
                if (Byte() != vaList) {
                    --FPos;
                    Fail("collection item expected");
                }
                while (PeekByte() != vaNull) item.Properties.push_back(ReadProperty(depth + 1));
                ++FPos;
                v.CollectionItems.push_back(std::move(item));
            }
            ++FPos;
            break;
        default:
            --FPos;
            Fail("unknown value type " + std::to_string(type));
        }
        return v;
    }

    const std::string& FData;
    size_t FBase;
    size_t FPos = 0;
};

TDfmObject ParseBinaryDfm(const std::string& data, size_t base) {
    if (data.size() < 4 || data.compare(0, 4, "TPF0") != 0) throw EReadError("Invalid binary form file: no signature", 0);
    return TBinaryReader(data, base).ReadRoot();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TDfmValue TDfmValue::Integer(int64_t v) {
    TDfmValue r;
    r.Kind = dvInteger;
    r.Int = v;
    return r;
}
TDfmValue TDfmValue::String(std::string s) {
    TDfmValue r;
    r.Kind = dvString;
    r.Str = std::move(s);
    return r;
}
TDfmValue TDfmValue::Ident(std::string s) {
    TDfmValue r;
    r.Kind = dvIdent;
    r.Str = std::move(s);
    return r;
}
TDfmValue TDfmValue::Set(std::vector<std::string> names) {
    TDfmValue r;
    r.Kind = dvSet;
    r.Names = std::move(names);
    return r;
}

bool TDfmValue::operator==(const TDfmValue& o) const {
    if (Kind != o.Kind) return false;
    switch (Kind) {
    case dvInteger: return Int == o.Int;
    // a NaN read from a binary form is the same value when it comes back unchanged
    case dvFloat: return (Float == o.Float || (std::isnan(Float) && std::isnan(o.Float))) && FloatSuffix == o.FloatSuffix;
    case dvString:
    case dvBinary: return Str == o.Str;
    case dvIdent: return SameText(Str, o.Str);
    case dvSet:
        return Names.size() == o.Names.size() &&
               std::equal(Names.begin(), Names.end(), o.Names.begin(), [](auto& a, auto& b) { return SameText(a, b); });
    case dvList: return Items == o.Items;
    case dvCollection: return CollectionItems == o.CollectionItems;
    }
    return false;
}

bool TDfmItem::operator==(const TDfmItem& o) const {
    return Properties == o.Properties && HasOrder == o.HasOrder && (!HasOrder || Order == o.Order);
}

const TDfmProperty* TDfmObject::FindProperty(const std::string& name) const {
    for (const auto& p : Properties)
        if (SameText(p.Name, name)) return &p;
    return nullptr;
}

const TDfmObject* TDfmObject::FindChild(const std::string& name) const {
    for (const auto& c : Children) {
        if (SameText(c.Name, name)) return &c;
        if (const TDfmObject* deeper = c.FindChild(name)) return deeper;
    }
    return nullptr;
}

void TDfmObject::ForEach(const std::function<void(const TDfmObject&)>& proc) const {
    proc(*this);
    for (const auto& c : Children) c.ForEach(proc);
}

bool TDfmObject::operator==(const TDfmObject& o) const {
    return Kind == o.Kind && Name == o.Name && ClassName == o.ClassName && HasIndex == o.HasIndex &&
           (!HasIndex || Index == o.Index) && Properties == o.Properties && Children == o.Children;
}

namespace {

// Everything of a document but its bytes.
void ReadDocument(const std::string& input, TDfmDocument& doc) {
    if (input.size() >= 4 && input.compare(0, 4, "TPF0") == 0) {
        doc.Format = dfBinary;
        doc.Source = input;
        doc.Tree = ParseBinaryDfm(doc.Source, 0);
        return;
    }
    if (input.size() >= 3 && input.compare(0, 3, std::string_view("\xFF\x0A\x00", 3)) == 0) {
        // A resource header: type, name, flags and size before the stream.
        size_t nul = input.find('\0', 3);
        if (nul == std::string::npos || nul + 7 > input.size())
            throw EReadError("Invalid binary form file: bad resource header", 0);
        doc.Format = dfBinary;
        doc.Header = input.substr(0, nul + 7);
        doc.Source = input.substr(nul + 7);
        doc.Tree = ParseBinaryDfm(doc.Source, nul + 7);
        return;
    }
    if (!input.empty() && (static_cast<unsigned char>(input[0]) == 0xFF || static_cast<unsigned char>(input[0]) == 0xFE))
        throw EReadError("This is a UTF-16 form file; only UTF-8 and code-page text can be read", 1);
    if (input.find('\0') != std::string::npos)
        throw EReadError("The form text contains a NUL byte", 1);
    doc.Format = dfText;
    doc.Source = input;
    if (doc.Source.size() >= 3 && doc.Source.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        doc.Source.erase(0, 3);
        doc.Style.Encoding = deUtf8Bom;
    } else if (!IsValidUtf8(doc.Source)) {
        doc.Source = Cp1252ToUtf8(doc.Source);
        doc.Style.Encoding = deAnsi;
    } else {
        bool ascii = std::all_of(doc.Source.begin(), doc.Source.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        doc.Style.Encoding = ascii ? deAscii : deUtf8;
    }
    size_t lf = doc.Source.find('\n');
    doc.Style.LineEnd = lf != std::string::npos && (lf == 0 || doc.Source[lf - 1] != '\r') ? "\n" : "\r\n";
    TParser parser(doc.Source);
    doc.Tree = parser.ParseRoot();
}

}  // namespace

TDfmObject ParseDfm(const std::string& input) {
    TDfmDocument doc;
    ReadDocument(input, doc);
    return std::move(doc.Tree);
}

TDfmDocument ReadDfmDocument(std::string bytes) {
    TDfmDocument doc;
    ReadDocument(bytes, doc);
    doc.Bytes = std::move(bytes);
    return doc;
}

TDfmObject ParseDfmFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw EReadError("Cannot open form file " + fileName, 0);
    std::ostringstream buf;
    buf << in.rdbuf();
    try {
        return ParseDfm(buf.str());
    } catch (const EReadError& e) {
        throw EReadError(fileName + ": " + e.Message(), e.Line());
    }
}

std::string WriteDfm(const TDfmObject& root) {
    std::string out;
    WriteObject(out, root, 0, TDfmTextStyle());
    return out;
}

std::string DfmHeaderText(const TDfmObject& obj, int level, const TDfmTextStyle& style) {
    static const char* const kinds[] = {"object", "inherited", "inline"};
    std::string out = Indent(level) + kinds[obj.Kind] + " ";
    if (!obj.Name.empty()) out += obj.Name + ": ";
    out += obj.ClassName;
    if (obj.HasIndex) out += " [" + std::to_string(obj.Index) + "]";
    return out + style.LineEnd;
}

std::string DfmPropertyText(const TDfmProperty& prop, int level, const TDfmTextStyle& style) {
    std::string out;
    WriteProperties(out, {prop}, level, style);
    return out;
}

void WriteDfmFile(const std::string& fileName, const TDfmObject& root) {
    std::string text = WriteDfm(root);
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) throw EFilerError("Cannot create form file " + fileName);
    out << text;
    out.close();
    if (!out) throw EFilerError("Cannot write form file " + fileName);
}

std::string DfmValueText(const TDfmValue& value) {
    std::string out;
    WriteValue(out, value, 0, TDfmTextStyle());
    return out;
}

// ---------------------------------------------------------------------------------------------
// Writing live components

namespace {

std::string ReferenceName(const TComponent* c, const TComponent* root) {
    if (c == root) return root->Name();
    if (c->Owner() == root) return c->Name();
    if (c->Owner() != nullptr && !c->Owner()->Name().empty()) return c->Owner()->Name() + "." + c->Name();
    return c->Name();
}

// A property as a writer sees it; IsDefault marks values a text without an ancestor leaves out.
struct TCandidate {
    TDfmProperty Prop;
    bool IsDefault;
};

void PropsOf(const TPersistent* obj, const std::string& prefix, std::vector<TCandidate>& out, const TComponent* root,
             int depth);

std::vector<TDfmProperty> ItemProps(const TPersistent* item, const TComponent* root, int depth) {
    std::vector<TCandidate> all;
    PropsOf(item, "", all, root, depth);
    std::vector<TDfmProperty> props;
    for (auto& c : all)
        if (!c.IsDefault) props.push_back(std::move(c.Prop));
    return props;
}

void PropsOf(const TPersistent* obj, const std::string& prefix, std::vector<TCandidate>& out, const TComponent* root,
             int depth) {
    if (depth > 16) return;
    auto add = [&](const std::string& name, TDfmValue v, bool isDefault) {
        out.push_back(TCandidate{TDfmProperty{name, std::move(v), 0}, isDefault});
    };
    for (const TPropInfo* p : obj->ClassType()->Properties()) {
        std::string name = prefix + p->Name;
        if (prefix.empty() && dynamic_cast<const TComponent*>(obj) != nullptr && SameText(p->Name, "Name")) continue;
        if (!p->Stored) continue;
        if (p->Strings) {
            TStrings* list = p->Strings(const_cast<TPersistent*>(obj));
            if (list == nullptr) continue;
            TDfmValue v;
            v.Kind = TDfmValue::dvList;
            for (int i = 0; i < list->Count(); ++i) v.Items.push_back(TDfmValue::String(list->Get(i)));
            add(name + ".Strings", v, list->Count() == 0);
            continue;
        }
        if (!p->Get) continue;
        if (p->Kind == tkClass) {
            TObject* o = p->Get(obj).Obj;
            auto* c = dynamic_cast<const TComponent*>(o);
            if (o == nullptr || c != nullptr) {
                // A reference: by name, nil when unset.
                if (!p->Set || (c != nullptr && c->Name().empty())) continue;
                add(name, TDfmValue::Ident(c != nullptr ? ReferenceName(c, root) : "nil"), c == nullptr);
            } else if (auto* coll = dynamic_cast<const TCollection*>(o)) {
                TDfmValue v;
                v.Kind = TDfmValue::dvCollection;
                for (int i = 0; i < coll->Count(); ++i) {
                    TDfmItem item;
                    item.Properties = ItemProps(coll->Items(i), root, depth + 1);
                    v.CollectionItems.push_back(std::move(item));
                }
                add(name, v, coll->Count() == 0);
            } else if (auto* sub = dynamic_cast<const TPersistent*>(o)) {
                PropsOf(sub, name + ".", out, root, depth + 1);
            }
            continue;
        }
        if (!p->Set) continue;
        TPropValue v = p->Get(obj);
        if (p->Kind == tkMethod) {
            // Only handlers whose names are known: bound by a form text or named in code.
            auto* c = dynamic_cast<const TComponent*>(obj);
            std::string handler = c != nullptr ? c->MethodName(p->Name) : "";
            if (v.Handler.has_value() && !handler.empty()) add(name, TDfmValue::Ident(handler), false);
            continue;
        }
        if (IsOrdinalKind(p->Kind)) {
            bool isDefault = p->HasDefault && v.Int == p->Default;
            if (p->Kind == tkEnumeration && p->EnumType != nullptr) {
                add(name, TDfmValue::Ident(p->EnumType->Name(v.Int)), isDefault);
            } else if (p->Kind == tkSet && p->EnumType != nullptr) {
                std::vector<std::string> names;
                for (int i = 0; i < p->EnumType->Count() && i < 64; ++i)
                    if (static_cast<uint64_t>(v.Int) & (uint64_t(1) << i)) names.push_back(p->EnumType->Name(i));
                add(name, TDfmValue::Set(names), isDefault);
            } else if (p->Kind == tkChar || p->Kind == tkWChar) {
                std::string text;
                AppendUtf8(text, static_cast<uint32_t>(v.Int));
                add(name, TDfmValue::String(text), isDefault);
            } else {
                std::string ident;
                if (p->Idents != nullptr && p->Idents->IntToIdent(v.Int, ident))
                    add(name, TDfmValue::Ident(ident), isDefault);
                else
                    add(name, TDfmValue::Integer(v.Int), isDefault);
            }
        } else if (IsStringKind(p->Kind)) {
            add(name, TDfmValue::String(v.Str), v.Str.empty());
        } else if (p->Kind == tkFloat) {
            TDfmValue f;
            f.Kind = TDfmValue::dvFloat;
            f.Float = v.Float;
            add(name, f, v.Float == 0);
        }
    }
    std::vector<TDfmProperty> extra;
    obj->WriteExtraProperties(extra);
    for (auto& e : extra) {
        e.Name = prefix + e.Name;
        out.push_back(TCandidate{std::move(e), false});
    }
}

// Without an ancestor: what is not at its default. With one: what differs from the ancestor.
std::vector<TDfmProperty> Chosen(std::vector<TCandidate> all, const TDfmObject* ancestor) {
    std::vector<TDfmProperty> props;
    for (auto& c : all) {
        const TDfmProperty* before = ancestor != nullptr ? ancestor->FindProperty(c.Prop.Name) : nullptr;
        bool write = before != nullptr ? !(before->Value == c.Prop.Value) : !c.IsDefault;
        if (write) props.push_back(std::move(c.Prop));
    }
    return props;
}

TDfmObject NodeOf(const TComponent* c, const TComponent* root, int depth, const TDfmObject* ancestorNode,
                  const TDfmObject* ancestorRoot) {
    TDfmObject node;
    node.Kind = ancestorNode != nullptr ? okInherited : okObject;
    node.Name = c->Name();
    node.ClassName = c->ClassName();
    std::vector<TCandidate> all;
    PropsOf(c, "", all, root, 0);
    node.Properties = Chosen(std::move(all), ancestorNode);
    if (depth < 64)
        c->GetChildren(
            [&](TComponent* child) {
                const TDfmObject* before =
                    ancestorRoot != nullptr && !child->Name().empty() ? ancestorRoot->FindChild(child->Name()) : nullptr;
                TDfmObject sub = NodeOf(child, root, depth + 1, before, ancestorRoot);
                // An inherited component that nothing changed is left to the ancestor.
                if (before == nullptr || !sub.Properties.empty() || !sub.Children.empty())
                    node.Children.push_back(std::move(sub));
            },
            root);
    return node;
}

}  // namespace

TDfmObject ComponentToDfm(const TComponent* root, const TDfmObject* ancestor) {
    return NodeOf(root, root, 0, ancestor, ancestor);
}

// ---------------------------------------------------------------------------------------------
// Registered resources

void RegisterFormResource(const std::string& className, std::string text) {
    std::string name = className.empty() ? HeaderClassName(text) : className;
    Resources()[LowerCase(name)] = TResource{name, std::move(text)};
}

void RegisterFormResource(std::string text) { RegisterFormResource("", std::move(text)); }

const std::string* FindFormResource(const std::string& className) {
    auto it = Resources().find(LowerCase(className));
    return it == Resources().end() ? nullptr : &it->second.Text;
}

std::vector<std::string> FormResourceClasses() {
    std::vector<std::string> names;
    for (const auto& [key, res] : Resources()) names.push_back(res.ClassName);
    return names;
}

bool InitInheritedComponent(TComponent* instance, const TClassInfo* rootAncestor, TDfmLoader* loader) {
    std::vector<const std::string*> texts;
    for (const TClassInfo* c = instance->ClassType(); c != nullptr && c != rootAncestor; c = c->Parent())
        if (const std::string* text = FindFormResource(c->Name())) texts.push_back(text);
    if (texts.empty()) return false;
    TDfmLoader own;
    TDfmLoader& l = loader != nullptr ? *loader : own;
    // An unnamed instance takes the name of its most derived text.
    bool naming = instance->Name().empty();
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
        if (naming) instance->SetName("");
        l.LoadInto(instance, ParseDfm(**it));
    }
    return true;
}
