#include "win/IniFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "rtl/Unicode.h"

namespace {

enum class TLineKind { Other, Section, Key };

struct TLine {
    std::string Text;   // without its line break
    std::string Break;  // "\n", "\r\n", "\r" or "" for a last line without one
    TLineKind Kind = TLineKind::Other;
    std::string Name;   // section or key name, trimmed
    std::string Value;  // key value as read: trimmed, quotes removed
};

struct TProfile {
    bool Exists = false;
    bool Utf16 = false;  // a UTF-16LE file with its byte-order mark, kept so on rewrite
    std::string Bom;
    std::vector<TLine> Lines;
    std::string NewLine = "\n";
};

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string TrimBlanks(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b]))
        ++b;
    while (e > b && IsSpace(s[e - 1]))
        --e;
    return std::string(s.substr(b, e - b));
}

std::string Unquote(std::string v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

void Classify(TLine& line) {
    line.Kind = TLineKind::Other;
    std::string t = TrimBlanks(line.Text);
    if (t.empty() || t[0] == ';')
        return;
    if (t[0] == '[') {
        size_t close = t.find(']');
        line.Kind = TLineKind::Section;
        line.Name = TrimBlanks(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return;
    }
    size_t eq = t.find('=');
    if (eq == std::string::npos)
        return;
    line.Name = TrimBlanks(t.substr(0, eq));
    if (line.Name.empty())
        return;
    line.Kind = TLineKind::Key;
    line.Value = Unquote(TrimBlanks(t.substr(eq + 1)));
}

TProfile Parse(const std::string& raw) {
    TProfile p;
    p.Exists = true;
    std::string decoded;
    if (raw.compare(0, 2, "\xFF\xFE") == 0) {
        p.Utf16 = true;
        decoded = Utf16LEToUtf8(std::string_view(raw).substr(2));
    }
    const std::string& data = p.Utf16 ? decoded : raw;
    size_t i = 0;
    if (!p.Utf16 && data.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        p.Bom = data.substr(0, 3);
        i = 3;
    }
    bool sawBreak = false;
    while (i < data.size()) {
        size_t e = data.find_first_of("\r\n", i);
        TLine line;
        if (e == std::string::npos) {
            line.Text = data.substr(i);
            i = data.size();
        } else {
            line.Text = data.substr(i, e - i);
            size_t len = (data[e] == '\r' && e + 1 < data.size() && data[e + 1] == '\n') ? 2 : 1;
            line.Break = data.substr(e, len);
            if (!sawBreak) {
                p.NewLine = line.Break;
                sawBreak = true;
            }
            i = e + len;
        }
        Classify(line);
        p.Lines.push_back(std::move(line));
    }
    return p;
}

TProfile Load(const std::string& fileName) {
    // Only a regular file is a profile: a folder of that name has no size to read by, and a
    // pipe would block the reader.
    struct stat st;
    if (stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return TProfile{};
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return TProfile{};
    std::ostringstream data;
    data << in.rdbuf();
    return Parse(data.str());
}

// Index of the first section line with that name, or -1.
int FindSection(const TProfile& p, const std::string& section) {
    std::string name = TrimBlanks(section);
    for (size_t i = 0; i < p.Lines.size(); ++i)
        if (p.Lines[i].Kind == TLineKind::Section && SameText(p.Lines[i].Name, name))
            return static_cast<int>(i);
    return -1;
}

// One past the last line of the section that starts at index s.
size_t SectionEnd(const TProfile& p, int s) {
    size_t i = static_cast<size_t>(s) + 1;
    while (i < p.Lines.size() && p.Lines[i].Kind != TLineKind::Section)
        ++i;
    return i;
}

// The first key lines of the first section with that name, in file order, each name once.
std::vector<const TLine*> Keys(const TProfile& p, const std::string& section) {
    std::vector<const TLine*> keys;
    int s = FindSection(p, section);
    if (s < 0)
        return keys;
    size_t end = SectionEnd(p, s);
    for (size_t i = static_cast<size_t>(s) + 1; i < end; ++i) {
        const TLine& line = p.Lines[i];
        if (line.Kind != TLineKind::Key)
            continue;
        bool seen = false;
        for (const TLine* k : keys)
            seen = seen || SameText(k->Name, line.Name);
        if (!seen)
            keys.push_back(&line);
    }
    return keys;
}

bool HasBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

namespace {

bool IsUtf8(const char* s) {
    std::string ignored;
    return Utf8ToUtf16LE(s, ignored);
}

bool IsUtf16File(const std::string& fileName) {
    char mark[2] = {};
    std::ifstream in(fileName, std::ios::binary);
    return in.read(mark, 2) && mark[0] == '\xFF' && mark[1] == '\xFE';
}

}  // namespace

std::string IniWriteRefusal(const char* section, const char* key, const char* value, const std::string& fileName) {
    const std::string to = " to " + fileName + ": ";
    if (section) {
        const std::string t = TrimBlanks(section);
        if (t.empty()) return "Cannot write a section without a name to " + fileName;
        if (HasBreak(section)) return "Cannot write section \"" + std::string(section) + "\"" + to + "a section may not hold a line break";
        if (t.find(']') != std::string::npos)
            return "Cannot write section \"" + std::string(section) + "\"" + to + "a section may not hold \"]\"";
    }
    if (key) {
        const std::string t = TrimBlanks(key);
        const std::string named = "Cannot write key \"" + std::string(key) + "\"" + to;
        if (t.empty()) return "Cannot write a key without a name to " + fileName;
        if (HasBreak(key)) return named + "a key may not hold a line break";
        if (t.find('=') != std::string::npos) return named + "a key may not hold \"=\"";
        if (t[0] == ';' || t[0] == '[') return named + "a key may not start with \";\" or \"[\"";
        if (value && HasBreak(value))
            return "Cannot write the value of key \"" + std::string(key) + "\"" + to + "a value may not hold a line break";
    }
    // A UTF-16 file holds text only: bytes that are not UTF-8 would be written as U+FFFD.
    if (IsUtf16File(fileName)) {
        const std::string why = to + "the file is UTF-16 and the text is not valid UTF-8";
        if (section && !IsUtf8(section)) return "Cannot write section \"" + std::string(section) + "\"" + why;
        if (key && !IsUtf8(key)) return "Cannot write key \"" + std::string(key) + "\"" + why;
        if (key && value && !IsUtf8(value)) return "Cannot write the value of key \"" + std::string(key) + "\"" + why;
    }
    return "";
}

namespace {

std::string Serialize(const TProfile& p) {
    std::string out = p.Bom;
    for (const auto& line : p.Lines) {
        out += line.Text;
        out += line.Break;
    }
    return p.Utf16 ? "\xFF\xFE" + Utf8ToUtf16LELossy(out) : out;
}

TLine MakeLine(const std::string& text, const TProfile& p) {
    TLine line;
    line.Text = text;
    line.Break = p.NewLine;
    Classify(line);
    return line;
}

// The line before an insertion point must end with a break.
void EnsureBreakBefore(TProfile& p, size_t index) {
    if (index > 0 && p.Lines[index - 1].Break.empty())
        p.Lines[index - 1].Break = p.NewLine;
}

// Applies the change; false when the file needs no rewrite.
bool Modify(TProfile& p, const char* section, const char* key, const char* value) {
    int s = FindSection(p, section);
    if (!key) {
        if (s < 0)
            return false;
        std::vector<TLine> kept;
        for (size_t i = 0; i < p.Lines.size();) {
            if (p.Lines[i].Kind == TLineKind::Section && SameText(p.Lines[i].Name, TrimBlanks(section))) {
                i = SectionEnd(p, static_cast<int>(i));
                continue;
            }
            kept.push_back(std::move(p.Lines[i]));
            ++i;
        }
        p.Lines = std::move(kept);
        return true;
    }
    std::string name = TrimBlanks(key);
    if (!value) {
        if (s < 0)
            return false;
        size_t end = SectionEnd(p, s);
        bool changed = false;
        for (size_t i = end; i-- > static_cast<size_t>(s) + 1;) {
            if (p.Lines[i].Kind == TLineKind::Key && SameText(p.Lines[i].Name, name)) {
                p.Lines.erase(p.Lines.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            }
        }
        return changed;
    }
    if (s < 0) {
        EnsureBreakBefore(p, p.Lines.size());
        p.Lines.push_back(MakeLine("[" + TrimBlanks(section) + "]", p));
        p.Lines.push_back(MakeLine(name + "=" + value, p));
        return true;
    }
    size_t end = SectionEnd(p, s);
    size_t insertAt = static_cast<size_t>(s) + 1;
    for (size_t i = static_cast<size_t>(s) + 1; i < end; ++i) {
        TLine& line = p.Lines[i];
        if (line.Kind != TLineKind::Key)
            continue;
        if (SameText(line.Name, name)) {
            std::string text = line.Name + "=" + value;
            if (text == line.Text)
                return false;
            line.Text = text;
            Classify(line);
            return true;
        }
        insertAt = i + 1;
    }
    EnsureBreakBefore(p, insertAt);
    p.Lines.insert(p.Lines.begin() + static_cast<std::ptrdiff_t>(insertAt), MakeLine(name + "=" + value, p));
    return true;
}

std::atomic<unsigned> tempCounter{0};

// Writes data to a new file beside target and renames it over target.
bool ReplaceFile(const std::string& target, const std::string& data, const struct stat* old) {
    std::string dir = ExtractFilePath(target);
    std::string tmp = dir + "." + ExtractFileName(target) + ".tmp" + std::to_string(getpid()) + "-" +
                      std::to_string(tempCounter++);
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        SetLastError(static_cast<DWORD>(errno));
        return false;
    }
    bool ok = true;
    size_t done = 0;
    while (ok && done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    if (ok && old)
        ok = fchmod(fd, old->st_mode & 07777) == 0;
    if (ok)
        ok = fsync(fd) == 0;
    int err = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(tmp.c_str());
        SetLastError(static_cast<DWORD>(err));
    }
    return ok;
}

// The canonical name of a file that may not exist yet: its folder resolved, links and all.
std::string CanonicalFileName(const std::string& fileName) {
    if (char* real = realpath(fileName.c_str(), nullptr)) {
        std::string out = real;
        std::free(real);
        return out;
    }
    std::string folder = ExtractFilePath(fileName);
    if (folder.empty()) folder = ".";
    if (char* real = realpath(folder.c_str(), nullptr)) {
        std::string out = std::string(real) + "/" + ExtractFileName(fileName);
        std::free(real);
        return out;
    }
    return fileName;
}

// One folder of lock files per user, outside every project and every prefix, so writers of one
// file meet there whatever their environment. A folder that is not the user's own is refused.
bool LockFolder(std::string& folder, int& error) {
    folder = "/tmp/quillbridge-ini-locks-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = errno;
        return false;
    }
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
        error = EACCES;
        return false;
    }
    return true;
}

// Serialises the read-modify-write of one file among processes and threads. The lock file is
// named by a hash of the file's canonical name and stays empty; the lock goes with its holder.
class TFileLock {
public:
    explicit TFileLock(const std::string& target) {
        std::string folder;
        if (!LockFolder(folder, FError)) return;
        uint64_t hash = 1469598103934665603ull;  // FNV-1a
        for (unsigned char c : CanonicalFileName(target)) hash = (hash ^ c) * 1099511628211ull;
        char name[32];
        std::snprintf(name, sizeof name, "/%016llx.lock", static_cast<unsigned long long>(hash));
        FFd = open((folder + name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (FFd < 0) {
            FError = errno;
            return;
        }
        while (flock(FFd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                FError = errno;
                close(FFd);
                FFd = -1;
                return;
            }
        }
    }
    ~TFileLock() {
        if (FFd >= 0)
            close(FFd);
    }
    bool Ok() const { return FFd >= 0; }
    int Error() const { return FError; }

private:
    int FFd = -1;
    int FError = 0;
};

}  // namespace

std::string GetPrivateProfileString(const std::string& section, const std::string& key, const std::string& def,
                                    const std::string& fileName) {
    TProfile p = Load(fileName);
    std::string name = TrimBlanks(key);
    for (const TLine* k : Keys(p, section))
        if (SameText(k->Name, name))
            return k->Value;
    return def;
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const std::string& fileName) {
    if (!section) {
        // Windows flushes its cache here; there is none.
        if (!key && !value)
            return TRUE;
        SetLastError(EINVAL);
        return FALSE;
    }
    if (fileName.empty() || !IniWriteRefusal(section, key, value, fileName).empty()) {
        SetLastError(EINVAL);
        return FALSE;
    }
    // Through a link the file it names is rewritten, not the link.
    const std::string target = CanonicalFileName(fileName);
    TFileLock lock(target);
    if (!lock.Ok()) {
        SetLastError(static_cast<DWORD>(lock.Error()));
        return FALSE;
    }
    struct stat st;
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        SetLastError(S_ISDIR(st.st_mode) ? EISDIR : EACCES);
        return FALSE;
    }
    // Read-only as the file attributes see it: the owner may not write. Replacing the file
    // would otherwise succeed, since only the folder's permissions count for that.
    if (exists && !(st.st_mode & S_IWUSR)) {
        SetLastError(EACCES);
        return FALSE;
    }
    TProfile p = Load(target);
    if (exists && !p.Exists) {
        SetLastError(static_cast<DWORD>(errno ? errno : EACCES));
        return FALSE;
    }
    if (!Modify(p, section, key, value)) {
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    if (!ReplaceFile(target, Serialize(p), exists ? &st : nullptr))
        return FALSE;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

std::vector<std::string> GetPrivateProfileSectionNames(const std::string& fileName) {
    TProfile p = Load(fileName);
    std::vector<std::string> names;
    for (const auto& line : p.Lines) {
        if (line.Kind != TLineKind::Section)
            continue;
        bool seen = false;
        for (const auto& n : names)
            seen = seen || SameText(n, line.Name);
        if (!seen)
            names.push_back(line.Name);
    }
    return names;
}

std::vector<std::string> GetPrivateProfileKeyNames(const std::string& section, const std::string& fileName) {
    TProfile p = Load(fileName);
    std::vector<std::string> names;
    for (const TLine* k : Keys(p, section))
        names.push_back(k->Name);
    return names;
}

std::vector<std::string> GetPrivateProfileSection(const std::string& section, const std::string& fileName) {
    TProfile p = Load(fileName);
    std::vector<std::string> entries;
    for (const TLine* k : Keys(p, section))
        entries.push_back(k->Name + "=" + k->Value);
    return entries;
}

// ---------------------------------------------------------------------------------------------
// TIniFile

void TIniFile::Check(BOOL ok) const {
    if (!ok)
        throw EIniFileException("Unable to write to " + FFileName);
}

std::string TIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& def) const {
    return GetPrivateProfileString(section, ident, def, FFileName);
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
    const std::string refusal = IniWriteRefusal(section.c_str(), ident.c_str(), value.c_str(), FFileName);
    if (!refusal.empty()) throw EIniFileException(refusal);
    Check(WritePrivateProfileString(section.c_str(), ident.c_str(), value.c_str(), FFileName));
}

int TIniFile::ReadInteger(const std::string& section, const std::string& ident, int def) const {
    return StrToIntDef(ReadString(section, ident, ""), def);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
    WriteString(section, ident, IntToStr(value));
}

bool TIniFile::ReadBool(const std::string& section, const std::string& ident, bool def) const {
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

namespace {

// The list's lines become the items, in one update.
void SetLines(TStrings& strings, const std::vector<std::string>& items) {
    strings.BeginUpdate();
    strings.Clear();
    for (const auto& item : items)
        strings.Add(item);
    strings.EndUpdate();
}

}  // namespace

void TIniFile::ReadSection(const std::string& section, TStrings& strings) const {
    SetLines(strings, GetPrivateProfileKeyNames(section, FFileName));
}

void TIniFile::ReadSections(TStrings& strings) const {
    SetLines(strings, GetPrivateProfileSectionNames(FFileName));
}

void TIniFile::ReadSectionValues(const std::string& section, TStrings& strings) const {
    SetLines(strings, GetPrivateProfileSection(section, FFileName));
}

void TIniFile::EraseSection(const std::string& section) {
    Check(WritePrivateProfileString(section.c_str(), nullptr, nullptr, FFileName));
}

void TIniFile::DeleteKey(const std::string& section, const std::string& ident) {
    Check(WritePrivateProfileString(section.c_str(), ident.c_str(), nullptr, FFileName));
}

bool TIniFile::SectionExists(const std::string& section) const {
    return !GetPrivateProfileKeyNames(section, FFileName).empty();
}

bool TIniFile::ValueExists(const std::string& section, const std::string& ident) const {
    std::string name = TrimBlanks(ident);
    for (const auto& key : GetPrivateProfileKeyNames(section, FFileName))
        if (SameText(key, name))
            return true;
    return false;
}
