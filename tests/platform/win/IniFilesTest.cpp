#include "win/IniFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <tuple>

#include "support/TestSupport.h"
#include "win/Process.h"

using qbrtest::ReadFile;
using qbrtest::WriteFile;

namespace {

class IniFileTest : public qbrtest::PrefixTest {
protected:
    std::string FFile = Work() + "/Qbr.SCC";
};

struct TReadCase {
    const char* Name;
    std::string Content;
    const char* Section;
    const char* Key;
    const char* Expected;  // "<default>" when the key is not found
};

TEST_F(IniFileTest, ReadsValuesByTheWindowsRules) {
    const TReadCase cases[] = {
        {"plain", "[S]\nk=v\n", "S", "k", "v"},
        {"names ignore case", "[Sec]\nKey=v\n", "sEC", "kEY", "v"},
        {"names and value trimmed", "  [ S ]  \n  k  =  a b  \n", "S", "k", "a b"},
        {"double quotes removed", "[S]\nk=\" a \"\n", "S", "k", " a "},
        {"single quotes removed", "[S]\nk='x'\n", "S", "k", "x"},
        {"mismatched quotes kept", "[S]\nk=\"x'\n", "S", "k", "\"x'"},
        {"value with =", "[S]\nk=a=b\n", "S", "k", "a=b"},
        {"empty value", "[S]\nk=\n", "S", "k", ""},
        {"first duplicate section", "[S]\nk=1\n[S]\nk=2\nj=3\n", "S", "k", "1"},
        {"second copy of a section not searched", "[S]\nk=1\n[s]\nj=3\n", "S", "j", "<default>"},
        {"first duplicate key", "[S]\nk=1\nK=2\n", "S", "k", "1"},
        {"key in another section", "[A]\nk=1\n[B]\nj=2\n", "B", "k", "<default>"},
        {"key before any section", "k=1\n[S]\n", "S", "k", "<default>"},
        {"comment line", "[S]\n;k=1\n", "S", ";k", "<default>"},
        {"missing section", "[S]\nk=1\n", "T", "k", "<default>"},
        {"CRLF", "[S]\r\nk=v\r\n", "S", "k", "v"},
        {"lone CR", "[S]\rk=v\rj=w", "S", "j", "w"},
        {"byte-order mark", "\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "v"},
        {"no line break at the end", "[S]\nk=v", "S", "k", "v"},
        {"unclosed section header", "[S\nk=v\n", "S", "k", "v"},
        {"no sections at all", "just some text\nk=v\n", "S", "k", "<default>"},
        {"binary junk around", std::string("\x00\x01\xFF\xFE\n[S]\n\x00junk\nk=v\n\x7F\x00", 21), "S", "k", "v"},
        {"very long line", "[S]\nk=" + std::string(200000, 'x') + "\nj=1\n", "S", "j", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFile(FFile, c.Content);
        EXPECT_EQ(GetPrivateProfileString(c.Section, c.Key, "<default>", FFile), c.Expected);
    }
}

// The text as UTF-16LE with its byte-order mark (ASCII and two-byte UTF-8 only).
std::string Utf16(const std::string& utf8) {
    std::string out = "\xFF\xFE";
    for (size_t i = 0; i < utf8.size(); ++i) {
        unsigned c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0xC0)
            c = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

TEST_F(IniFileTest, Utf16FileIsReadAndWrittenAsUtf16) {
    WriteFile(FFile, Utf16("[S]\r\nname=J\xC3\xBCrgen\r\n"));
    EXPECT_EQ(GetPrivateProfileString("S", "name", "", FFile), "J\xC3\xBCrgen");
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "\xC3\xA9", FFile));
    EXPECT_EQ(ReadFile(FFile), Utf16("[S]\r\nname=J\xC3\xBCrgen\r\nk=\xC3\xA9\r\n"));
    // Bytes that are not UTF-8 cannot go into a UTF-16 file: refused, not turned into U+FFFD.
    const std::string before = ReadFile(FFile);
    for (const auto& [section, key, value] : {std::tuple{"S", "\xE9", "v"}, {"\xE9", "k", "v"}, {"S", "k", "caf\xE9"}}) {
        EXPECT_FALSE(WritePrivateProfileString(section, key, value, FFile)) << key << value;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(EINVAL));
        EXPECT_NE(IniWriteRefusal(section, key, value, FFile).find("not valid UTF-8"), std::string::npos);
    }
    EXPECT_EQ(ReadFile(FFile), before);
    // A broken file still reads.
    WriteFile(FFile, Utf16("[S]\nk=v\n") + "\x00\xD8" + "\x01");
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", FFile), "v");
}

TEST_F(IniFileTest, MissingFileReadsAsEmpty) {
    EXPECT_EQ(GetPrivateProfileString("S", "k", "d", FFile), "d");
    EXPECT_TRUE(GetPrivateProfileSectionNames(FFile).empty());
    EXPECT_TRUE(GetPrivateProfileKeyNames("S", FFile).empty());
}

TEST_F(IniFileTest, ListsSectionsAndKeysInFileOrderOnce) {
    WriteFile(FFile,
              "top=1\n[Zeta]\nb=2\n; c=3\na=\"1\"\nB=4\nnoequals\n[alpha]\nx=1\n[ZETA]\nlater=1\n[Empty]\n");
    EXPECT_EQ(GetPrivateProfileSectionNames(FFile), (std::vector<std::string>{"Zeta", "alpha", "Empty"}));
    EXPECT_EQ(GetPrivateProfileKeyNames("zeta", FFile), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(GetPrivateProfileSection("Zeta", FFile), (std::vector<std::string>{"b=2", "a=1"}));
    EXPECT_TRUE(GetPrivateProfileKeyNames("Empty", FFile).empty());
}

struct TWriteCase {
    const char* Name;
    std::string Before;
    const char* Section;
    const char* Key;    // null deletes the section
    const char* Value;  // null deletes the key
    std::string After;
};

TEST_F(IniFileTest, RewriteChangesOnlyWhatItMust) {
    const std::string file = "; head\n[A]\n; about k\nk=1\n\nj=2\n; tail of A\n\n[Other]\nx=y\n";
    const TWriteCase cases[] = {
        {"change a value in place", file, "a", "K", "new",
         "; head\n[A]\n; about k\nk=new\n\nj=2\n; tail of A\n\n[Other]\nx=y\n"},
        {"new key after the section's last key", file, "A", "n", "3",
         "; head\n[A]\n; about k\nk=1\n\nj=2\nn=3\n; tail of A\n\n[Other]\nx=y\n"},
        {"new section at the end", file, "New", "n", "3", file + "[New]\nn=3\n"},
        {"new key into a section without keys", "[A]\n[B]\n", "A", "k", "1", "[A]\nk=1\n[B]\n"},
        {"delete a key and its duplicates", "[A]\nk=1\nj=2\nK=3\n[B]\nk=4\n", "A", "k", nullptr,
         "[A]\nj=2\n[B]\nk=4\n"},
        {"delete every copy of a section", "[A]\nk=1\n; c\n[B]\nx=1\n[a]\nz=1\n", "A", nullptr, nullptr,
         "[B]\nx=1\n"},
        {"CRLF file stays CRLF", "[A]\r\nk=1\r\n", "A", "j", "2", "[A]\r\nk=1\r\nj=2\r\n"},
        {"break added after an unterminated last line", "[A]\nk=1", "B", "j", "2", "[A]\nk=1\n[B]\nj=2\n"},
        {"byte-order mark kept", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "2", "\xEF\xBB\xBF[A]\nk=2\n"},
        {"key name trimmed", "[A]\n", "A", "  k  ", "v", "[A]\nk=v\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFile(FFile, c.Before);
        ASSERT_TRUE(WritePrivateProfileString(c.Section, c.Key, c.Value, FFile));
        EXPECT_EQ(ReadFile(FFile), c.After);
    }
}

TEST_F(IniFileTest, CreatesTheFileButNotItsFolder) {
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", FFile));
    EXPECT_EQ(ReadFile(FFile), "[S]\nk=v\n");
    EXPECT_EQ(GetPrivateProfileString("s", "K", "", FFile), "v");

    std::string deep = Work() + "/no/such/Qbr.SCC";
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", deep));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENOENT));
}

TEST_F(IniFileTest, DeletingWhatIsNotThereLeavesNoFile) {
    EXPECT_TRUE(WritePrivateProfileString("S", "k", nullptr, FFile));
    EXPECT_TRUE(WritePrivateProfileString("S", nullptr, nullptr, FFile));
    EXPECT_FALSE(FileExists(FFile));
}

TEST_F(IniFileTest, RefusesTextThatWouldBreakTheLines) {
    const std::string before = "[A]\nk=1\n";
    struct {
        const char* Section;
        const char* Key;
        const char* Value;
    } cases[] = {
        {"A", "k", "1\n[Evil]\nx=1"}, {"A", "k", "a\rb"}, {"A", "k=j", "1"},  {"A", "[k]", "1"},
        {"A", ";k", "1"},             {"A", "", "1"},     {"A]\n[B", "k", "1"}, {"", "k", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Section) + "/" + c.Key);
        WriteFile(FFile, before);
        EXPECT_FALSE(WritePrivateProfileString(c.Section, c.Key, c.Value, FFile));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(EINVAL));
        EXPECT_EQ(ReadFile(FFile), before);
    }
}

TEST_F(IniFileTest, ReadOnlyFileIsNotWritten) {
    WriteFile(FFile, "[A]\nk=1\n");
    chmod(FFile.c_str(), 0444);
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "2", FFile));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(EACCES));
    EXPECT_EQ(ReadFile(FFile), "[A]\nk=1\n");
}

TEST_F(IniFileTest, FolderInPlaceOfTheFileReadsAsMissingAndIsNotWritten) {
    ASSERT_EQ(mkdir(FFile.c_str(), 0777), 0);
    EXPECT_EQ(GetPrivateProfileString("S", "k", "d", FFile), "d");
    EXPECT_TRUE(GetPrivateProfileSectionNames(FFile).empty());
    EXPECT_TRUE(GetPrivateProfileKeyNames("S", FFile).empty());
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", FFile));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(EISDIR));
    EXPECT_TRUE(DirectoryExists(FFile));
    EXPECT_THROW(TIniFile(FFile).WriteString("S", "k", "v"), EIniFileException);
}

TEST_F(IniFileTest, RewriteKeepsModeAndLinks) {
    std::string real = Work() + "/real.ini";
    WriteFile(real, "[A]\nk=1\n");
    chmod(real.c_str(), 0640);
    ASSERT_EQ(symlink(real.c_str(), FFile.c_str()), 0);
    ASSERT_TRUE(WritePrivateProfileString("A", "k", "2", FFile));
    struct stat st;
    ASSERT_EQ(lstat(FFile.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(ReadFile(real), "[A]\nk=2\n");
    // No temporary files are left beside it, nor a lock file.
    for (const auto& name : ListDirectory(Work(), "*"))
        EXPECT_TRUE(name == "." || name == ".." || name == "real.ini" || name == "Qbr.SCC") << name;
}

TEST_F(IniFileTest, WritingLeavesNothingButTheFileInItsFolder) {
    // Also when the file is named relative to the current folder, which another writer names in
    // full: both must take the one lock.
    ASSERT_TRUE(WritePrivateProfileString("Binding", "Project", "$/Demo", FFile));
    TIniFile(FFile).WriteString("Binding", "Local", "x");
    const std::string old = std::filesystem::current_path();
    std::filesystem::current_path(Work());
    EXPECT_TRUE(WritePrivateProfileString("Binding", "Relative", "1", "Qbr.SCC"));
    std::filesystem::current_path(old);
    std::vector<std::string> names;
    for (const auto& name : ListDirectory(Work(), "*"))
        if (name != "." && name != "..") names.push_back(name);
    EXPECT_EQ(names, std::vector<std::string>{"Qbr.SCC"});
    EXPECT_EQ(GetPrivateProfileString("Binding", "Relative", "", FFile), "1");
}

TEST_F(IniFileTest, ReaderNeverSeesAHalfWrittenFile) {
    WriteFile(FFile, "[A]\n" + std::string(100, ';') + "\n[Z]\nend=1\n");
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        while (!done)
            if (GetPrivateProfileString("Z", "end", "", FFile) != "1")
                ++bad;
    });
    for (int i = 0; i < 300; ++i)
        WritePrivateProfileString("A", ("k" + std::to_string(i % 50)).c_str(), std::string(i, 'v').c_str(), FFile);
    done = true;
    reader.join();
    EXPECT_EQ(bad, 0);
}

TEST_F(IniFileTest, TwoProcessesWritingOneFileLoseNothing) {
    PROCESS_INFORMATION pi[2];
    const char* prefixes[2] = {"a", "b"};
    for (int i = 0; i < 2; ++i) {
        std::string cmd = std::string(QBR_WIN_HELPER) + " ini " + FFile + " Keys " + prefixes[i] + " 200";
        ASSERT_TRUE(CreateProcess(nullptr, cmd.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi[i]));
    }
    for (auto& p : pi) {
        ASSERT_EQ(WaitForSingleObject(p.hProcess, 60000), WAIT_OBJECT_0);
        DWORD code = 1;
        GetExitCodeProcess(p.hProcess, &code);
        EXPECT_EQ(code, 0u);
        CloseHandle(p.hProcess);
        CloseHandle(p.hThread);
    }
    auto keys = GetPrivateProfileKeyNames("Keys", FFile);
    EXPECT_EQ(keys.size(), 400u);
    for (const char* prefix : prefixes)
        for (int i = 0; i < 200; i += 37)
            EXPECT_EQ(GetPrivateProfileString("Keys", prefix + std::to_string(i), "", FFile), std::to_string(i));
}

// ---------------------------------------------------------------------------------------------

TEST_F(IniFileTest, TIniFileTypedValues) {
    WriteFile(FFile, "[N]\ndec=42\nneg=-7\nhex=$1F\nhex2=0x10\njunk=12a\nempty=\nbool0=0\nbool5=5\n");
    TIniFile ini(FFile);
    struct {
        const char* Key;
        int Expected;
    } ints[] = {{"dec", 42}, {"neg", -7}, {"hex", 31}, {"hex2", 16}, {"junk", -1}, {"empty", -1}, {"missing", -1}};
    for (const auto& c : ints)
        EXPECT_EQ(ini.ReadInteger("N", c.Key, -1), c.Expected) << c.Key;
    EXPECT_FALSE(ini.ReadBool("N", "bool0", true));
    EXPECT_TRUE(ini.ReadBool("N", "bool5", false));
    EXPECT_TRUE(ini.ReadBool("N", "missing", true));
    EXPECT_TRUE(ini.ReadBool("N", "junk", true));

    ini.WriteInteger("W", "i", -12);
    ini.WriteBool("W", "t", true);
    ini.WriteBool("W", "f", false);
    ini.WriteString("W", "s", "text");
    EXPECT_EQ(GetPrivateProfileSection("W", FFile), (std::vector<std::string>{"i=-12", "t=1", "f=0", "s=text"}));
}

TEST_F(IniFileTest, TIniFileSectionsAndKeys) {
    WriteFile(FFile, "[P.dpr]\nSCC_Provider=X\nSCC_Aux_Path=\n[P.dpr\\Dirs]\n/a=1\n/b=1\n[Default]\n");
    TIniFile ini(FFile);
    TStringList list;
    list.Add("stale");
    ini.ReadSection("p.DPR\\dirs", list);
    EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"/a", "/b"}));
    ini.ReadSections(list);
    EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"P.dpr", "P.dpr\\Dirs", "Default"}));
    ini.ReadSectionValues("P.dpr", list);
    EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"SCC_Provider=X", "SCC_Aux_Path="}));

    EXPECT_TRUE(ini.SectionExists("p.dpr"));
    EXPECT_FALSE(ini.SectionExists("Default"));  // no keys
    EXPECT_FALSE(ini.SectionExists("Nothing"));
    EXPECT_TRUE(ini.ValueExists("P.dpr", "scc_aux_path"));
    EXPECT_FALSE(ini.ValueExists("P.dpr", "SCC_Project_Name"));

    ini.DeleteKey("P.dpr", "SCC_Provider");
    EXPECT_FALSE(ini.ValueExists("P.dpr", "SCC_Provider"));
    ini.EraseSection("P.dpr\\Dirs");
    ini.ReadSections(list);
    EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"P.dpr", "Default"}));
}

TEST_F(IniFileTest, TIniFileReadsTheFileAnewEveryTime) {
    TIniFile a(FFile), b(FFile);
    a.WriteString("S", "k", "1");
    EXPECT_EQ(b.ReadString("S", "k", ""), "1");
    WriteFile(FFile, "[S]\nk=changed outside\n");
    EXPECT_EQ(a.ReadString("S", "k", ""), "changed outside");
}

TEST_F(IniFileTest, TIniFileFailedWritesRaise) {
    TIniFile ini(Work() + "/missing/dir/x.ini");
    try {
        ini.WriteString("S", "k", "v");
        FAIL() << "no exception";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), "Unable to write to " + Work() + "/missing/dir/x.ini");
    }
}

TEST_F(IniFileTest, ARefusedNameOrValueIsNamedInTheMessage) {
    struct {
        const char* Section;
        const char* Key;
        const char* Value;
        std::string Message;
    } const cases[] = {
        {"S", "a=b", "v", "Cannot write key \"a=b\" to X: a key may not hold \"=\""},
        {"S", ";a", "v", "Cannot write key \";a\" to X: a key may not start with \";\" or \"[\""},
        {"S", " [a", "v", "Cannot write key \" [a\" to X: a key may not start with \";\" or \"[\""},
        {"S", "a\nb", "v", "Cannot write key \"a\nb\" to X: a key may not hold a line break"},
        {"S", " ", "v", "Cannot write a key without a name to X"},
        {"S", "k", "two\nlines", "Cannot write the value of key \"k\" to X: a value may not hold a line break"},
        {"S", "k", "cr\r", "Cannot write the value of key \"k\" to X: a value may not hold a line break"},
        {"a]b", "k", "v", "Cannot write section \"a]b\" to X: a section may not hold \"]\""},
        {"a\rb", "k", "v", "Cannot write section \"a\rb\" to X: a section may not hold a line break"},
        {"", "k", "v", "Cannot write a section without a name to X"},
    };
    for (const auto& c : cases) {
        try {
            TIniFile(FFile).WriteString(c.Section, c.Key, c.Value);
            ADD_FAILURE() << "no exception for " << c.Message;
        } catch (const EIniFileException& e) {
            std::string expected = c.Message;
            expected.replace(expected.find(" X"), 2, " " + FFile);
            EXPECT_EQ(e.Message(), expected);
        }
        EXPECT_FALSE(WritePrivateProfileString(c.Section, c.Key, c.Value, FFile)) << c.Message;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(EINVAL)) << c.Message;
    }
    EXPECT_FALSE(FileExists(FFile)) << "nothing was written";
    // What the file can hold is not refused: ";" and "[" inside a key, "=" in a value.
    EXPECT_EQ(IniWriteRefusal("S", "a;b[c", "x=y", FFile), "");
    EXPECT_EQ(IniWriteRefusal("S", "k", nullptr, FFile), "");
}

}  // namespace
