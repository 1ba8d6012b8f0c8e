#include "RegFile.h"

#include <cstdio>
#include <cstring>

#include "rtl/Unicode.h"

namespace {

const char* const Version5Header = "Windows Registry Editor Version 5.00";
const char* const Version4Header = "REGEDIT4";

// ---------------------------------------------------------------------------------------------
// UTF-16LE, the encoding of version 5 files and of their hex(2) and hex(7) data

// Types whose hex data a version 5 file writes as UTF-16LE text.
bool IsTextType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

void AppendUtf16(std::string& out, char32_t c) {
    auto unit = [&](char32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    if (c < 0x10000) {
        unit(c);
    } else {
        unit(0xD800 + ((c - 0x10000) >> 10));
        unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
}

// The registry here keeps whatever bytes it was given, and text data need not be UTF-8. Such a
// byte is written as the lone low surrogate U+DC80..U+DCFF, which no real text holds, so that
// export and import give back the same bytes.
std::string TextToUtf16(const std::string& text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        if (!DecodeUtf8(text, i, c)) c = 0xDC00 + static_cast<unsigned char>(text[i++]);
        AppendUtf16(out, c);
    }
    return out;
}

std::string Utf16ToText(std::string_view bytes) {
    std::string out;
    auto unitAt = [&](std::size_t k) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[k]) | static_cast<unsigned char>(bytes[k + 1]) << 8);
    };
    std::size_t k = 0;
    for (; k + 1 < bytes.size(); k += 2) {
        const char32_t u = unitAt(k);
        if (u >= 0xD800 && u < 0xDC00 && k + 3 < bytes.size() && unitAt(k + 2) >= 0xDC00 && unitAt(k + 2) < 0xE000) {
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unitAt(k + 2) - 0xDC00));
            k += 2;
        } else if (u >= 0xDC80 && u < 0xDD00) {
            out += static_cast<char>(u - 0xDC00);
        } else {
            AppendUtf8(out, u >= 0xD800 && u < 0xE000 ? 0xFFFD : u);
        }
    }
    if (k < bytes.size()) AppendUtf8(out, 0xFFFD);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Parsing

class TParser {
public:
    TParser(std::string fileName) : FFileName(std::move(fileName)) {}

    std::vector<TRegChange> Parse(const std::string& bytes) {
        SplitLines(Decode(bytes));
        std::size_t i = 0;
        while (i < FLines.size() && Trim(FLines[i].text).empty()) ++i;
        if (i == FLines.size()) Fail(1, "empty file: expected the header \"" + std::string(Version5Header) + "\"");
        const std::string header = Trim(FLines[i].text);
        if (header == Version5Header)
            FVersion5 = true;
        else if (header == Version4Header)
            FVersion5 = false;
        else
            Fail(FLines[i].number, "expected the header \"" + std::string(Version5Header) + "\" or \"" +
                                       Version4Header + "\"");
        for (++i; i < FLines.size(); ++i) {
            const int number = FLines[i].number;
            std::string line = TrimLeft(FLines[i].text);
            if (line.empty() || line[0] == ';') continue;
            // A line ending in a backslash goes on in the next one (long hex lists).
            while (!line.empty() && TrimRight(line).back() == '\\' && line[0] != '[') {
                line = TrimRight(line);
                line.pop_back();
                if (++i >= FLines.size()) Fail(number, "the file ends inside a continued line");
                line += TrimLeft(FLines[i].text);
            }
            ParseLine(TrimRight(line), number);
        }
        return std::move(FChanges);
    }

private:
    struct TLine {
        std::string text;
        int number;
    };

    [[noreturn]] void Fail(int line, const std::string& message) const {
        throw ERegFileError(FFileName + ":" + std::to_string(line) + ": " + message);
    }

    static std::string TrimLeft(const std::string& s) {
        std::size_t b = 0;
        while (b < s.size() && (s[b] == ' ' || s[b] == '\t')) ++b;
        return s.substr(b);
    }
    static std::string TrimRight(const std::string& s) {
        std::size_t e = s.size();
        while (e > 0 && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
        return s.substr(0, e);
    }
    static std::string Trim(const std::string& s) { return TrimRight(TrimLeft(s)); }

    static std::string Decode(const std::string& bytes) {
        if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
            static_cast<unsigned char>(bytes[1]) == 0xFE)
            return Utf16LEToUtf8(bytes.substr(2));
        if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return bytes.substr(3);
        return bytes;
    }

    void SplitLines(const std::string& text) {
        int number = 1;
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            FLines.push_back({line, number++});
            start = end + 1;
        }
    }

    void ParseLine(const std::string& line, int number) {
        if (line[0] == '[') {
            ParseKey(line, number);
        } else if (line[0] == '"' || line[0] == '@') {
            ParseValue(line, number);
        } else {
            Fail(number, "expected a [key], a \"name\"=value line or a comment");
        }
    }

    void ParseKey(const std::string& line, int number) {
        if (line.back() != ']') Fail(number, "a key line must end with ']'");
        std::string full = line.substr(1, line.size() - 2);
        // The registry takes names as C strings: a zero byte would name another key, the root even.
        if (full.find('\0') != std::string::npos) Fail(number, "a key name may not hold a zero byte");
        const bool remove = !full.empty() && full[0] == '-';
        if (remove) full.erase(0, 1);
        const std::size_t sep = full.find('\\');
        const std::string rootName = full.substr(0, sep);
        HKEY root = RegRootFromName(rootName);
        if (!root) Fail(number, "unknown root key '" + rootName + "'");
        TRegChange c;
        c.Kind = remove ? TRegChange::DeleteKey : TRegChange::CreateKey;
        c.Root = root;
        c.Path = sep == std::string::npos ? std::string() : full.substr(sep + 1);
        c.Line = number;
        if (remove && c.Path.empty()) Fail(number, "a whole root key cannot be deleted");
        FHaveKey = !remove;
        FRoot = root;
        FPath = c.Path;
        FChanges.push_back(std::move(c));
    }

    // A quoted string starting at s[pos] == '"'; pos ends after the closing quote.
    std::string Quoted(const std::string& s, std::size_t& pos, int number) const {
        std::string out;
        for (++pos; pos < s.size(); ++pos) {
            const char ch = s[pos];
            if (ch == '"') {
                ++pos;
                return out;
            }
            if (ch == '\\') {
                if (++pos >= s.size()) break;
                if (s[pos] != '\\' && s[pos] != '"')
                    Fail(number, std::string("unknown escape '\\") + s[pos] + "' (only \\\\ and \\\" are allowed)");
            }
            out += s[pos];
        }
        Fail(number, "missing closing quote");
    }

    static int HexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    std::string HexBytes(const std::string& list, int number) const {
        std::string out;
        std::size_t pos = 0;
        auto skipSpace = [&] {
            while (pos < list.size() && (list[pos] == ' ' || list[pos] == '\t')) ++pos;
        };
        skipSpace();
        while (pos < list.size()) {
            std::size_t start = pos;
            while (pos < list.size() && HexValue(list[pos]) >= 0) ++pos;
            if (pos - start == 0 || pos - start > 2) Fail(number, "bad hex byte in '" + list + "'");
            int v = 0;
            for (std::size_t k = start; k < pos; ++k) v = v * 16 + HexValue(list[k]);
            out += static_cast<char>(v);
            skipSpace();
            if (pos < list.size()) {
                if (list[pos] != ',') Fail(number, "expected ',' between hex bytes in '" + list + "'");
                ++pos;
                skipSpace();
            }
        }
        return out;
    }

    void ParseValue(const std::string& line, int number) {
        if (!FHaveKey) Fail(number, "a value must follow a [key] line (values after a [-key] line have no key)");
        TRegChange c;
        c.Root = FRoot;
        c.Path = FPath;
        c.Line = number;
        std::size_t pos = 0;
        if (line[0] == '@') {
            pos = 1;
        } else {
            c.Name = Quoted(line, pos, number);
            if (c.Name.find('\0') != std::string::npos) Fail(number, "a value name may not hold a zero byte");
        }
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
        if (pos >= line.size() || line[pos] != '=') Fail(number, "expected '=' after the value name");
        const std::string data = Trim(line.substr(pos + 1));
        if (data == "-") {
            c.Kind = TRegChange::DeleteValue;
        } else if (!data.empty() && data[0] == '"') {
            std::size_t p = 0;
            c.Kind = TRegChange::SetValue;
            c.Type = REG_SZ;
            c.Data = Quoted(data, p, number);
            if (!Trim(data.substr(p)).empty()) Fail(number, "unexpected text after the closing quote");
            c.Data += '\0';
        } else if (data.compare(0, 6, "dword:") == 0) {
            const std::string digits = data.substr(6);
            if (digits.empty() || digits.size() > 8) Fail(number, "dword needs 1 to 8 hex digits");
            std::uint32_t v = 0;
            for (char ch : digits) {
                if (HexValue(ch) < 0) Fail(number, "bad dword '" + digits + "'");
                v = v * 16 + static_cast<std::uint32_t>(HexValue(ch));
            }
            c.Kind = TRegChange::SetValue;
            c.Type = REG_DWORD;
            c.Data.assign(reinterpret_cast<const char*>(&v), 4);
        } else if (data.compare(0, 4, "hex:") == 0 || data.compare(0, 4, "hex(") == 0) {
            c.Kind = TRegChange::SetValue;
            std::size_t colon = data.find(':');
            if (data[3] == '(') {
                const std::size_t close = data.find(')');
                if (close == std::string::npos || close + 1 != colon || close == 4)
                    Fail(number, "expected hex(type): with the type in hex");
                std::uint32_t t = 0;
                for (std::size_t k = 4; k < close; ++k) {
                    if (HexValue(data[k]) < 0 || close - 4 > 8) Fail(number, "bad value type in '" + data.substr(0, colon) + "'");
                    t = t * 16 + static_cast<std::uint32_t>(HexValue(data[k]));
                }
                c.Type = t;
            } else {
                c.Type = REG_BINARY;
            }
            c.Data = HexBytes(data.substr(colon + 1), number);
            // Version 5 keeps text as UTF-16LE; the registry here keeps UTF-8.
            if (FVersion5 && IsTextType(c.Type)) c.Data = Utf16ToText(c.Data);
        } else {
            Fail(number, "unrecognised value data '" + data + "'");
        }
        FChanges.push_back(std::move(c));
    }

    std::string FFileName;
    std::vector<TLine> FLines;
    std::vector<TRegChange> FChanges;
    bool FVersion5 = true;
    bool FHaveKey = false;
    HKEY FRoot = nullptr;
    std::string FPath;
};

std::string ErrorText(LONG rc) {
    switch (rc) {
        case ERROR_ACCESS_DENIED: return "access denied";
        case ERROR_FILE_NOT_FOUND: return "not found";
        case ERROR_INVALID_PARAMETER: return "invalid name or data";
        default: return "registry error " + std::to_string(rc);
    }
}

std::string FullName(HKEY root, const std::string& path) {
    return RegRootName(root) + (path.empty() ? "" : "\\" + path);
}

// ---------------------------------------------------------------------------------------------
// Writing

std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

std::string HexList(const std::string& prefix, const std::string& bytes) {
    std::string out = prefix;
    std::size_t lineLength = prefix.size();
    char buf[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(bytes[i]));
        out += buf;
        lineLength += 2;
        if (i + 1 < bytes.size()) {
            out += ',';
            ++lineLength;
            if (lineLength > 76) {
                out += "\\\n  ";
                lineLength = 2;
            }
        }
    }
    return out;
}

std::string ValueLine(const std::string& name, DWORD type, const std::string& data) {
    const std::string lhs = name.empty() ? "@=" : "\"" + Escape(name) + "\"=";
    if (type == REG_SZ) {
        // Plain text only when it reads back byte for byte.
        const bool simple = !data.empty() && data.back() == '\0' &&
                            data.find_first_of(std::string("\0\r\n", 3)) == data.size() - 1;
        std::string utf16;
        if (simple && Utf8ToUtf16LE(data, utf16)) return lhs + "\"" + Escape(data.substr(0, data.size() - 1)) + "\"";
    }
    if (type == REG_DWORD && data.size() == 4) {
        std::uint32_t v;
        std::memcpy(&v, data.data(), 4);
        char buf[16];
        std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<unsigned>(v));
        return lhs + buf;
    }
    if (type == REG_BINARY) return HexList(lhs + "hex:", data);
    const std::string bytes = IsTextType(type) ? TextToUtf16(data) : data;
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(type));
    return HexList(lhs + prefix, bytes);
}

// A line break in a key or value name would end its line in the file: such a file would not
// import, or import as something else.
void CheckWritableName(const std::string& fullName, const std::string& name) {
    if (name.find('\n') != std::string::npos)
        throw ERegFileError("cannot export " + fullName + ": the name \"" + name.substr(0, name.find('\n')) +
                            "...\" holds a line break, which a .reg file cannot hold");
}

void ExportKey(HKEY key, const std::string& fullName, std::string& out) {
    out += "[" + fullName + "]\n";
    std::vector<char> name(16384);
    std::string data;
    for (DWORD i = 0;; ++i) {
        DWORD nameSize = static_cast<DWORD>(name.size());
        DWORD type = 0, size = 0;
        LONG rc = RegEnumValue(key, i, name.data(), &nameSize, nullptr, &type, nullptr, &size);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc != ERROR_SUCCESS) throw ERegFileError("cannot read " + fullName + ": " + ErrorText(rc));
        const std::string valueName(name.data(), nameSize);
        CheckWritableName(fullName, valueName);
        data.assign(size, '\0');
        BYTE dummy = 0;
        rc = RegQueryValueEx(key, valueName.c_str(), nullptr, &type, size ? reinterpret_cast<BYTE*>(data.data()) : &dummy,
                             &size);
        if (rc != ERROR_SUCCESS) throw ERegFileError("cannot read " + fullName + "\\" + valueName + ": " + ErrorText(rc));
        data.resize(size);
        out += ValueLine(valueName, type, data) + "\n";
    }
    out += "\n";
    std::vector<std::string> subKeys;
    for (DWORD i = 0;; ++i) {
        DWORD nameSize = static_cast<DWORD>(name.size());
        const LONG rc = RegEnumKeyEx(key, i, name.data(), &nameSize, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc != ERROR_SUCCESS) throw ERegFileError("cannot read " + fullName + ": " + ErrorText(rc));
        subKeys.emplace_back(name.data(), nameSize);
    }
    for (const std::string& sub : subKeys) {
        CheckWritableName(fullName, sub);
        HKEY child = nullptr;
        if (RegOpenKeyEx(key, sub.c_str(), 0, KEY_READ, &child) != ERROR_SUCCESS) continue;  // deleted meanwhile
        try {
            ExportKey(child, fullName + "\\" + sub, out);
        } catch (...) {
            RegCloseKey(child);
            throw;
        }
        RegCloseKey(child);
    }
}

}  // namespace

std::vector<TRegChange> ParseRegFile(const std::string& bytes, const std::string& fileName) {
    return TParser(fileName).Parse(bytes);
}

void ApplyRegChanges(const std::vector<TRegChange>& changes, const std::string& fileName) {
    HKEY open = nullptr;
    auto close = [&] {
        if (open) RegCloseKey(open);
        open = nullptr;
    };
    auto fail = [&](const TRegChange& c, const std::string& what, LONG rc) {
        close();
        throw ERegFileError(fileName + ":" + std::to_string(c.Line) + ": " + what + ": " + ErrorText(rc));
    };
    for (const TRegChange& c : changes) {
        LONG rc = ERROR_SUCCESS;
        switch (c.Kind) {
            case TRegChange::CreateKey:
                close();
                rc = RegCreateKeyEx(c.Root, c.Path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                    &open, nullptr);
                if (rc != ERROR_SUCCESS) fail(c, "cannot create " + FullName(c.Root, c.Path), rc);
                break;
            case TRegChange::DeleteKey:
                close();
                rc = RegDeleteTree(c.Root, c.Path.c_str());
                if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND)
                    fail(c, "cannot delete " + FullName(c.Root, c.Path), rc);
                break;
            case TRegChange::SetValue:
                rc = RegSetValueEx(open, c.Name.c_str(), 0, c.Type, reinterpret_cast<const BYTE*>(c.Data.data()),
                                   static_cast<DWORD>(c.Data.size()));
                if (rc != ERROR_SUCCESS) fail(c, "cannot set value '" + c.Name + "' in " + FullName(c.Root, c.Path), rc);
                break;
            case TRegChange::DeleteValue:
                rc = RegDeleteValue(open, c.Name.c_str());
                if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND)
                    fail(c, "cannot delete value '" + c.Name + "' in " + FullName(c.Root, c.Path), rc);
                break;
        }
    }
    close();
}

std::string RegFileHeader() { return std::string(Version5Header) + "\n\n"; }

std::string ExportRegKey(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    const LONG rc = RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key);
    if (rc != ERROR_SUCCESS) throw ERegFileError("cannot open " + FullName(root, path) + ": " + ErrorText(rc));
    std::string out;
    try {
        ExportKey(key, FullName(root, path), out);
    } catch (...) {
        RegCloseKey(key);
        throw;
    }
    RegCloseKey(key);
    return out;
}
