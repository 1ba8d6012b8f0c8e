// Writing INI files: after any write into any file, the written key reads back as written (or is
// gone when deleted), every other key keeps its value, and a refused write changes no byte.
#include <algorithm>
#include <vector>

#include "FuzzSupport.h"
#include "IniFuzzSupport.h"
#include "rtl/Unicode.h"

namespace {

std::string Trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// A value as a reader sees it: trimmed, and without a pair of matching quotes around it.
std::string AsRead(const std::string& value) {
    std::string v = Trimmed(value);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    return v;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t e = text.find_first_of("\r\n", i);
        if (e == std::string::npos) {
            out.push_back(text.substr(i));
            break;
        }
        out.push_back(text.substr(i, e - i));
        i = e + (text[e] == '\r' && e + 1 < text.size() && text[e + 1] == '\n' ? 2 : 1);
    }
    return out;
}

// How many lines of a are kept, in order, in b.
std::size_t Kept(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::size_t> row(b.size() + 1, 0), next(b.size() + 1, 0);
    for (const std::string& line : a) {
        for (std::size_t j = 0; j < b.size(); ++j)
            next[j + 1] = line == b[j] ? row[j] + 1 : std::max(next[j], row[j + 1]);
        row.swap(next);
    }
    return row[b.size()];
}

bool ValidUtf8(const std::string& s) {
    std::string ignored;
    return Utf8ToUtf16LE(s, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qbrfuzz::TFields in(data, size);
    const unsigned char mode = in.Byte() % 3;  // set, delete the key, delete the section
    const std::string section = in.Next();
    const std::string key = in.Next();
    const std::string value = in.Next();
    const std::string before = in.Next();
    const std::string file = qbrfuzz::ScratchFolder() + "/write.ini";
    qbrfuzz::WriteBytes(file, before);
    const auto old = qbrfuzz::AllValues(file);

    const char* k = mode == 2 ? nullptr : key.c_str();
    const char* v = mode == 0 ? value.c_str() : nullptr;
    const std::string story = "[" + qbrfuzz::Shown(section) + "] " + qbrfuzz::Shown(key) + "=" +
                              (v ? qbrfuzz::Shown(value) : "(deleted)") + " into \"" + qbrfuzz::Shown(before) + "\"";
    const bool refused = !IniWriteRefusal(section.c_str(), k, v, file).empty();
    const BOOL ok = WritePrivateProfileString(section.c_str(), k, v, file);
    if (refused || !ok) {
        FUZZ_CHECK(refused, "write failed without a reason: " + story);
        FUZZ_CHECK(qbrfuzz::ReadBytes(file) == before, "a refused write changed the file: " + story);
        return 0;
    }

    const std::string writtenKey = LowerCase(Trimmed(section)) + "\n" + LowerCase(Trimmed(key));
    const bool utf16 = before.compare(0, 2, "\xFF\xFE") == 0;
    auto now = qbrfuzz::AllValues(file);
    if (mode == 0) {
        if (!utf16 || ValidUtf8(value))
            FUZZ_CHECK(GetPrivateProfileString(section, key, "\x01none", file) == AsRead(value),
                       "reads back as \"" + qbrfuzz::Shown(GetPrivateProfileString(section, key, "\x01none", file)) +
                           "\": " + story);
    } else {
        FUZZ_CHECK(GetPrivateProfileString(section, key, "\x01none", file) == "\x01none", "still there: " + story);
    }
    // Setting a key changes one line at most; the others stay as they were, in order.
    if (mode == 0 && !utf16) {
        const std::vector<std::string> was = Lines(before), is = Lines(qbrfuzz::ReadBytes(file));
        FUZZ_CHECK(Kept(was, is) + 1 >= was.size(), "lines lost: " + story);
    }
    // Everything else as it was.
    for (const auto& [name, oldValue] : old) {
        const bool touched = mode == 2 ? name.compare(0, writtenKey.find('\n') + 1, writtenKey, 0,
                                                      writtenKey.find('\n') + 1) == 0
                                       : name == writtenKey;
        if (touched) continue;
        auto it = now.find(name);
        FUZZ_CHECK(it != now.end() && it->second == oldValue,
                   "\"" + qbrfuzz::Shown(name) + "\" changed from \"" + qbrfuzz::Shown(oldValue) + "\": " + story);
    }
    return 0;
}
