#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "win/Registry.h"

extern char** environ;

namespace {

struct TRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class QbrRegTest : public qbrtest::PrefixTest {
protected:
    // Runs qbr-reg with args in the working folder, on the test's prefix.
    TRun Run(const std::vector<std::string>& args) {
        const std::string outFile = Work() + "/.stdout", errFile = Work() + "/.stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> all = {QBR_REG_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        TRun r;
        if (posix_spawn(&pid, QBR_REG_PATH, &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        r.out = qbrtest::ReadFile(outFile);
        r.err = qbrtest::ReadFile(errFile);
        return r;
    }

    TRun Import(const std::string& text, const std::string& name = "in.reg") {
        qbrtest::WriteFile(Work() + "/" + name, text);
        return Run({"import", Work() + "/" + name});
    }

    std::string Export(const std::vector<std::string>& key = {}) {
        std::vector<std::string> args = {"export", Work() + "/out.reg"};
        args.insert(args.end(), key.begin(), key.end());
        const TRun r = Run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.exitCode == 0 ? qbrtest::ReadFile(Work() + "/out.reg") : "";
    }
};

const char* const Header = "Windows Registry Editor Version 5.00\n\n";

TEST_F(QbrRegTest, ExportWritesTheStandardFormat) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\Software\\Brenwick", true));
        reg.WriteString("", "default");
        reg.WriteString("Path", "C:\\Dir \"quoted\"");
        reg.WriteInteger("Count", 42);
        const unsigned char bin[] = {0, 1, 0xAB};
        reg.WriteBinaryData("Bin", bin, 3);
        reg.WriteExpandString("Exp", "%A%");
        ASSERT_TRUE(reg.OpenKey("Sub", true));
    }
    EXPECT_EQ(Export({"HKCU\\software\\brenwick"}),
              std::string(Header) +
                  "[HKEY_CURRENT_USER\\software\\brenwick]\n"
                  "@=\"default\"\n"
                  "\"Path\"=\"C:\\\\Dir \\\"quoted\\\"\"\n"
                  "\"Count\"=dword:0000002a\n"
                  "\"Bin\"=hex:00,01,ab\n"
                  "\"Exp\"=hex(2):25,00,41,00,25,00,00,00\n"
                  "\n"
                  "[HKEY_CURRENT_USER\\software\\brenwick\\Sub]\n"
                  "\n");
}

TEST_F(QbrRegTest, ImportReadsEveryForm) {
    const TRun r = Import(std::string(Header) +
                          "; a comment\n"
                          "[HKEY_CURRENT_USER\\Software\\App]\r\n"
                          "@=\"def\"\n"
                          "\"Str\"=\"a\\\\b \\\"c\\\"\"\n"
                          "  \"Num\" = dword:0000002A\n"
                          "\"Bin\"=hex:01,02,\\\n"
                          "  03,04\n"
                          "\"Exp\"=hex(2):25,00,50,00,25,00,00,00\n"
                          "\"Gone\"=\"x\"\n"
                          "\"Gone\"=-\n"
                          "\"Raw\"=hex(0):\n"
                          "\n"
                          "[HKEY_CURRENT_USER\\Software\\App\\Old\\Deep]\n"
                          "\"V\"=\"v\"\n"
                          "[-HKEY_CURRENT_USER\\Software\\App\\Old]\n"
                          "[HKEY_LOCAL_MACHINE\\Software\\M]\n"
                          "\"Ünï\"=\"ça\"\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\App", false));
    EXPECT_EQ(reg.ReadString(""), "def");
    EXPECT_EQ(reg.ReadString("Str"), "a\\b \"c\"");
    EXPECT_EQ(reg.ReadInteger("Num"), 42);
    unsigned char buf[8] = {};
    ASSERT_EQ(reg.ReadBinaryData("Bin", buf, sizeof buf), 4);
    EXPECT_EQ(buf[3], 4);
    EXPECT_EQ(reg.GetDataType("Exp"), rdExpandString);
    EXPECT_EQ(reg.ReadString("Exp"), "%P%");
    EXPECT_FALSE(reg.ValueExists("Gone"));
    EXPECT_EQ(reg.GetDataSize("Raw"), 0);
    EXPECT_FALSE(reg.KeyExists("Old"));
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("\\Software\\M", false));
    EXPECT_EQ(reg.ReadString("üNÏ"), "ça");
}

TEST_F(QbrRegTest, EncodingsAndOlderFormat) {
    // REGEDIT4 keeps hex(2) text as plain bytes.
    ASSERT_EQ(Import("REGEDIT4\n\n[HKEY_CURRENT_USER\\K4]\n\"E\"=hex(2):25,41,25,00\n").exitCode, 0);
    // A UTF-16LE version 5 file with its byte-order mark.
    const std::string text = std::string(Header) + "[HKEY_CURRENT_USER\\K16]\n\"Ü\"=\"wide\"\n";
    std::string utf16 = "\xFF\xFE";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == 0xC3) {  // the one two-byte letter above: U+00DC
            utf16 += '\xDC';
            utf16 += '\0';
            ++i;
        } else {
            utf16 += static_cast<char>(c);
            utf16 += '\0';
        }
    }
    ASSERT_EQ(Import(utf16, "wide.reg").exitCode, 0);
    ASSERT_EQ(Import("\xEF\xBB\xBF" + std::string(Header) + "[HKEY_CURRENT_USER\\Bom]\n").exitCode, 0);

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\K4", false));
    EXPECT_EQ(reg.ReadString("E"), "%A%");
    ASSERT_TRUE(reg.OpenKey("\\K16", false));
    EXPECT_EQ(reg.ReadString("Ü"), "wide");
    EXPECT_TRUE(reg.KeyExists("\\Bom"));
}

TEST_F(QbrRegTest, RoundTripKeepsEveryValue) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\Software\\Round", true));
        reg.WriteString("Plain", "text");
        reg.WriteString("Empty", "");
        reg.WriteString("Lines", "one\ntwo\r\n");
        reg.WriteString("Quotes", "\\\"\\\\");
        reg.WriteString("", "default");
        reg.WriteInteger("Neg", -1);
        reg.WriteExpandString("Exp", "%PATH%;€");
        std::string big;
        for (int i = 0; i < 200; ++i) big += static_cast<char>(i);
        reg.WriteBinaryData("Big", big.data(), static_cast<int>(big.size()));
        reg.WriteBinaryData("NoBytes", nullptr, 0);
        const BYTE odd[] = {1, 2};
        ASSERT_EQ(RegSetValueEx(reg.CurrentKey(), "ShortDword", 0, REG_DWORD, odd, 2), ERROR_SUCCESS);
        const BYTE multi[] = "a\0b\0";
        ASSERT_EQ(RegSetValueEx(reg.CurrentKey(), "Multi", 0, REG_MULTI_SZ, multi, sizeof multi), ERROR_SUCCESS);
        // Text that is not UTF-8 (as the registry may hold it) comes back byte for byte.
        const BYTE latin1[] = "caf\xE9 \xFF\xFE";
        ASSERT_EQ(RegSetValueEx(reg.CurrentKey(), "Latin1", 0, REG_SZ, latin1, sizeof latin1), ERROR_SUCCESS);
        ASSERT_TRUE(reg.OpenKey("Child\\Grand", true));
        reg.WriteInteger("Deep", 7);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey("\\Software\\Machine", true));
        reg.WriteString("M", "m");
    }
    const std::string first = Export();
    ASSERT_NE(first.find("[HKEY_LOCAL_MACHINE\\Software\\Machine]"), std::string::npos);
    ASSERT_NE(first.find("\"Big\"=hex:00,01,"), std::string::npos);

    // Into a fresh prefix, then out again: the same text.
    qbrtest::TempDir other;
    setenv("QBR_PREFIX", other.Path().c_str(), 1);
    const TRun r = Run({"import", Work() + "/out.reg"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Export(), first);

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Round", false));
    EXPECT_EQ(reg.ReadString("Lines"), "one\ntwo\r\n");
    EXPECT_EQ(reg.ReadString("Quotes"), "\\\"\\\\");
    EXPECT_EQ(reg.ReadString("Exp"), "%PATH%;€");
    EXPECT_EQ(reg.ReadInteger("Neg"), -1);
    EXPECT_EQ(reg.GetDataSize("Big"), 200);
    EXPECT_EQ(reg.GetDataSize("ShortDword"), 2);
    EXPECT_EQ(reg.GetDataSize("Multi"), 5);
    EXPECT_EQ(reg.ReadString("Latin1"), "caf\xE9 \xFF\xFE");
    EXPECT_TRUE(reg.KeyExists("Child\\Grand"));
}

TEST_F(QbrRegTest, NamesWithLineBreaksAreNotExported) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\Software\\Broken\\Two\nLines", true));
    }
    const TRun r = Run({"export", "-", "HKEY_CURRENT_USER\\Software\\Broken"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("holds a line break"), std::string::npos) << r.err;
}

TEST_F(QbrRegTest, BadFilesReportTheLineAndChangeNothing) {
    struct Case {
        std::string body;  // after the header
        std::string message;
    };
    const std::vector<Case> cases = {
        {"\"v\"=\"x\"\n", "in.reg:3: a value must follow a [key] line"},
        {"[HKEY_CURRENT_USER\\A]\n\"v\"=\"x\\n\"\n", "in.reg:4: unknown escape '\\n'"},
        {"[HKEY_CURRENT_USER\\A]\n\"v\"=\"x\n", "in.reg:4: missing closing quote"},
        {"[HKEY_CURRENT_USER\\A]\n\"v\"=dword:123456789\n", "in.reg:4: dword needs 1 to 8 hex digits"},
        {"[HKEY_CURRENT_USER\\A]\n\"v\"=dword:12g4\n", "in.reg:4: bad dword"},
        {"[HKEY_CURRENT_USER\\A]\n\"v\"=hex:01,2x3\n", "in.reg:4: expected ',' between hex bytes"},
        {"[HKEY_CURRENT_USER\\A]\n\"v\"=hex:01,\\", "in.reg:4: the file ends inside a continued line"},
        {"[HKEY_CURRENT_USER\\A]\n\"v\"=hex(z):01\n", "in.reg:4: bad value type"},
        {"[HKEY_CURRENT_USER\\A]\n\"v\"=string\n", "in.reg:4: unrecognised value data 'string'"},
        {"[HKEY_CURRENT_USER\\A]\n\"v\" \"x\"\n", "in.reg:4: expected '=' after the value name"},
        {"[HKEY_CURRENT_USER\\A]\n\"v\"=\"x\" trailing\n", "in.reg:4: unexpected text after the closing quote"},
        {"[HKEY_CURRENT_USER\\A\n", "in.reg:3: a key line must end with ']'"},
        {"[HKEY_NOWHERE\\A]\n", "in.reg:3: unknown root key 'HKEY_NOWHERE'"},
        {"[-HKEY_CURRENT_USER]\n", "in.reg:3: a whole root key cannot be deleted"},
        {"[HKEY_CURRENT_USER\\A]\nstray text\n", "in.reg:4: expected a [key]"},
        // A zero byte would cut the name short: the values would land in another key.
        {std::string("[HKEY_CURRENT_USER\\A") + '\0' + "B]\n", "in.reg:3: a key name may not hold a zero byte"},
        {std::string("[HKEY_CURRENT_USER\\A]\n\"v") + '\0' + "w\"=\"x\"\n", "in.reg:4: a value name may not hold a zero byte"},
    };
    for (const Case& c : cases) {
        const TRun r = Import(std::string(Header) + c.body);
        EXPECT_EQ(r.exitCode, 1) << c.body;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.body << "\n" << r.err;
    }
    const TRun noHeader = Import("[HKEY_CURRENT_USER\\A]\n");
    EXPECT_EQ(noHeader.exitCode, 1);
    EXPECT_NE(noHeader.err.find("in.reg:1: expected the header"), std::string::npos) << noHeader.err;
    // The key lines before each error were not applied.
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists("\\A"));
}

TEST_F(QbrRegTest, ReadOnlyMachineRootFailsWithTheLine) {
    qbrtest::WriteFile(Prefix() + "/registry/HKLM.readonly", "");
    const TRun r = Import(std::string(Header) + "[HKEY_CURRENT_USER\\Fine]\n\n[HKEY_LOCAL_MACHINE\\Software\\X]\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("in.reg:5: cannot create HKEY_LOCAL_MACHINE\\Software\\X: access denied"), std::string::npos)
        << r.err;
}

TEST_F(QbrRegTest, CommandLine) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string stream;  // "out" or "err"
        std::string text;
    };
    const std::vector<Case> cases = {
        {{"--help"}, 0, "out", "qbr-reg export FILE [KEY]"},
        {{}, 2, "err", "no command given"},
        {{"frobnicate"}, 2, "err", "wrong arguments for 'frobnicate'"},
        {{"import"}, 2, "err", "usage:"},
        {{"import", "/nonexistent/x.reg"}, 1, "err", "cannot read /nonexistent/x.reg"},
        {{"export", "-", "HKEY_CURRENT_USER\\No\\Such"}, 1, "err", "cannot open HKEY_CURRENT_USER\\No\\Such: not found"},
        {{"export", "-", "HKEY_ELSEWHERE\\X"}, 1, "err", "unknown root key 'HKEY_ELSEWHERE'"},
        {{"export", "-", "HKEY_CURRENT_USER"}, 0, "out", "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER]\n"},
    };
    for (const Case& c : cases) {
        const TRun r = Run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << testing::PrintToString(c.args);
        const std::string& stream = c.stream == "out" ? r.out : r.err;
        EXPECT_NE(stream.find(c.text), std::string::npos) << testing::PrintToString(c.args) << "\n" << stream;
    }
}

}  // namespace
