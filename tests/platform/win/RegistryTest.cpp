#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "win/Registry.h"

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

std::vector<std::string> ToVector(const TStrings& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Get(i));
    return out;
}

std::vector<std::string> ValueNames(TRegistry& reg) {
    TStringList list;
    reg.GetValueNames(list);
    return ToVector(list);
}

std::vector<std::string> KeyNames(TRegistry& reg) {
    TStringList list;
    reg.GetKeyNames(list);
    return ToVector(list);
}

std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ERegistryException& e) {
        return e.what();
    }
    return "";
}

class RegistryTest : public qbrtest::PrefixTest {
protected:
    // Makes the machine root read-only, as for a user without administrator rights.
    void ProtectMachineRoot() { qbrtest::WriteFile(Prefix() + "/registry/HKLM.readonly", ""); }
};

TEST_F(RegistryTest, HivesAreDatabasesInThePrefix) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Brenwick", true));
    reg.WriteString("Name", "x");
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("Software", true));
    EXPECT_TRUE(FileExists(Prefix() + "/registry/HKCU.db"));
    EXPECT_TRUE(FileExists(Prefix() + "/registry/HKLM.db"));
    // The roots are separate hives.
    EXPECT_FALSE(reg.KeyExists("\\Software\\Brenwick"));
}

TEST_F(RegistryTest, TypedReadsAndWrongTypes) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Types", true));
    const unsigned char bytes[] = {1, 2, 0, 255};
    reg.WriteString("Str", "text");
    reg.WriteExpandString("Exp", "%HOME%/x");
    reg.WriteInteger("Int", -42);
    reg.WriteBool("Bool", true);
    reg.WriteBinaryData("Bin", bytes, sizeof bytes);
    reg.WriteString("Empty", "");

    EXPECT_EQ(reg.ReadString("Str"), "text");
    EXPECT_EQ(reg.ReadString("Exp"), "%HOME%/x");
    EXPECT_EQ(reg.ReadString("Empty"), "");
    EXPECT_EQ(reg.ReadInteger("Int"), -42);
    EXPECT_TRUE(reg.ReadBool("Bool"));
    unsigned char buf[8] = {};
    EXPECT_EQ(reg.ReadBinaryData("Bin", buf, sizeof buf), 4);
    EXPECT_EQ(std::memcmp(buf, bytes, 4), 0);

    struct Case {
        const char* name;
        TRegDataType type;
        int size;
    };
    for (const Case& c : {Case{"Str", rdString, 5}, Case{"Exp", rdExpandString, 9}, Case{"Int", rdInteger, 4},
                          Case{"Bin", rdBinary, 4}, Case{"Empty", rdString, 1}}) {
        EXPECT_EQ(reg.GetDataType(c.name), c.type) << c.name;
        EXPECT_EQ(reg.GetDataSize(c.name), c.size) << c.name;
    }
    EXPECT_EQ(reg.GetDataType("Missing"), rdUnknown);
    EXPECT_EQ(reg.GetDataSize("Missing"), -1);

    // Reads of the wrong type raise with the value's name.
    struct WrongCase {
        const char* what;
        std::function<void()> read;
        std::string message;
    };
    const std::vector<WrongCase> wrong = {
        {"string as integer", [&] { reg.ReadInteger("Str"); }, "Invalid data type for 'Str'"},
        {"short string as integer", [&] { reg.WriteString("Three", "abc"); reg.ReadInteger("Three"); },
         "Invalid data type for 'Three'"},
        {"binary as integer", [&] { reg.ReadInteger("Bin"); }, "Invalid data type for 'Bin'"},
        {"integer as string", [&] { reg.ReadString("Int"); }, "Invalid data type for 'Int'"},
        {"binary as string", [&] { reg.ReadString("Bin"); }, "Invalid data type for 'Bin'"},
        {"string as bool", [&] { reg.ReadBool("Str"); }, "Invalid data type for 'Str'"},
        {"string as binary", [&] { reg.ReadBinaryData("Str", buf, sizeof buf); }, "Invalid data type for 'Str'"},
        {"binary into small buffer", [&] { reg.ReadBinaryData("Bin", buf, 3); }, "Invalid data type for 'Bin'"},
        {"absent integer", [&] { reg.ReadInteger("Missing"); }, "Failed to get data for 'Missing'"},
    };
    for (const auto& c : wrong) EXPECT_EQ(ErrorOf(c.read), c.message) << c.what;

    // Absent strings and binaries read as empty.
    EXPECT_EQ(reg.ReadString("Missing"), "");
    EXPECT_EQ(reg.ReadBinaryData("Missing", buf, sizeof buf), 0);
}

TEST_F(RegistryTest, OverwriteChangesTypeAndDefaultValueHasEmptyName) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("K", true));
    reg.WriteInteger("V", 7);
    reg.WriteString("V", "seven");
    EXPECT_EQ(reg.GetDataType("V"), rdString);
    EXPECT_EQ(reg.ReadString("V"), "seven");
    reg.WriteString("", "default");
    EXPECT_EQ(reg.ReadString(""), "default");
    EXPECT_THAT(ValueNames(reg), ElementsAre("V", ""));
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheCaseOfCreation) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\MyApp\\Über", true));
    reg.WriteInteger("Width", 1);
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\myapp\\üBER", true));
    EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\myapp\\üBER");  // the path as asked for
    EXPECT_TRUE(reg.ValueExists("WIDTH"));
    reg.WriteInteger("WIDTH", 2);
    EXPECT_EQ(reg.ReadInteger("width"), 2);
    EXPECT_THAT(ValueNames(reg), ElementsAre("Width"));

    ASSERT_TRUE(reg.OpenKey("\\software", false));
    EXPECT_THAT(KeyNames(reg), ElementsAre("MyApp"));
    ASSERT_TRUE(reg.OpenKey("MYAPP", false));
    EXPECT_THAT(KeyNames(reg), ElementsAre("Über"));
    EXPECT_TRUE(reg.DeleteValue("nothing") == false);
}

TEST_F(RegistryTest, LetterCaseBeyondAscii) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Fold", true));
    struct Case {
        const char* created;
        const char* asked;
        bool same;
    };
    const Case cases[] = {
        {"Ÿes", "ÿES", true},   {"Āa", "āA", true},     {"Łódź", "łÓDŹ", true}, {"Жук", "жУК", true},
        {"ΣΑΣ", "σας", true},  // the final sigma's capital is sigma's
        {"Straße", "STRASSE", false}, {"Abc", "Abd", false},
    };
    for (const Case& c : cases) {
        reg.WriteString(c.created, c.created);
        EXPECT_EQ(reg.ValueExists(c.asked), c.same) << c.created << " / " << c.asked;
    }
}

TEST_F(RegistryTest, ValuesAndKeysEnumerateInCreationOrder) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Order", true));
    for (const char* name : {"zeta", "Alpha", "mid", "beta"}) reg.WriteString(name, name);
    for (const char* name : {"Zk", "ak", "Mk"}) ASSERT_TRUE(reg.CreateKey(name));
    EXPECT_THAT(ValueNames(reg), ElementsAre("zeta", "Alpha", "mid", "beta"));
    EXPECT_THAT(KeyNames(reg), ElementsAre("Zk", "ak", "Mk"));

    // Rewriting keeps the place; deleting and writing again moves to the end.
    reg.WriteInteger("Alpha", 3);
    EXPECT_THAT(ValueNames(reg), ElementsAre("zeta", "Alpha", "mid", "beta"));
    EXPECT_TRUE(reg.DeleteValue("zeta"));
    reg.WriteString("zeta", "again");
    EXPECT_THAT(ValueNames(reg), ElementsAre("Alpha", "mid", "beta", "zeta"));
    EXPECT_TRUE(reg.DeleteKey("Zk"));
    ASSERT_TRUE(reg.CreateKey("zK"));
    EXPECT_THAT(KeyNames(reg), ElementsAre("ak", "Mk", "zK"));
}

TEST_F(RegistryTest, OpenKeyRelativeAbsoluteAndFailure) {
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey("A\\B", false));
    EXPECT_EQ(reg.CurrentKey(), nullptr);
    ASSERT_TRUE(reg.OpenKey("A\\B", true));
    EXPECT_EQ(reg.CurrentPath(), "A\\B");
    ASSERT_TRUE(reg.OpenKey("C", true));  // relative to A\B
    EXPECT_EQ(reg.CurrentPath(), "A\\B\\C");
    reg.WriteInteger("Deep", 1);
    ASSERT_TRUE(reg.OpenKey("\\A", false));  // absolute
    EXPECT_EQ(reg.CurrentPath(), "A");
    EXPECT_TRUE(reg.KeyExists("B\\C"));
    EXPECT_TRUE(reg.KeyExists("\\A\\B\\C"));
    EXPECT_FALSE(reg.KeyExists("\\B"));
    // With and without the leading backslash from no key open: the same key.
    reg.CloseKey();
    EXPECT_EQ(reg.CurrentPath(), "");
    ASSERT_TRUE(reg.OpenKey("A\\B\\C", false));
    EXPECT_EQ(reg.ReadInteger("Deep"), 1);

    // A failed open keeps the current key.
    EXPECT_FALSE(reg.OpenKey("Nope", false));
    EXPECT_EQ(reg.CurrentPath(), "A\\B\\C");
    EXPECT_EQ(reg.ReadInteger("Deep"), 1);

    // Empty parts are ignored rather than creating nameless keys.
    ASSERT_TRUE(reg.OpenKey("\\X\\\\Y\\", true));
    EXPECT_EQ(reg.CurrentPath(), "X\\Y");
    ASSERT_TRUE(reg.OpenKey("\\X", false));
    EXPECT_THAT(KeyNames(reg), ElementsAre("Y"));
}

TEST_F(RegistryTest, WithoutAnOpenKeyValuesAreAbsentAndWritesRaise) {
    TRegistry reg;
    EXPECT_FALSE(reg.ValueExists("V"));
    EXPECT_EQ(reg.ReadString("V"), "");
    EXPECT_EQ(ErrorOf([&] { reg.WriteString("V", "x"); }), "Failed to set data for 'V'");
    EXPECT_TRUE(ValueNames(reg).empty());
    EXPECT_FALSE(reg.HasSubKeys());
}

TEST_F(RegistryTest, ReadOnlyKeyRefusesWrites) {
    {
        TRegistry setup;
        ASSERT_TRUE(setup.OpenKey("RO\\Sub", true));
        setup.WriteString("V", "old");
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly("RO"));
    EXPECT_EQ(reg.Access(), KEY_READ);
    EXPECT_EQ(ErrorOf([&] { reg.WriteString("V", "new"); }), "Failed to set data for 'V'");
    EXPECT_EQ(ErrorOf([&] { reg.WriteInteger("I", 1); }), "Failed to set data for 'I'");
    EXPECT_FALSE(reg.DeleteKey("Sub"));
    EXPECT_TRUE(reg.HasSubKeys());
    ASSERT_TRUE(reg.OpenKey("Sub", false));  // opened with the read-only access too
    EXPECT_FALSE(reg.DeleteValue("V"));
    EXPECT_EQ(reg.ReadString("V"), "old");

    // The rights of each handle, at the function level.
    struct Case {
        REGSAM access;
        bool canRead;
        bool canWrite;
    };
    for (const Case& c : {Case{KEY_READ, true, false}, Case{KEY_WRITE, false, true},
                          Case{KEY_READ | KEY_WRITE, true, true}, Case{KEY_ALL_ACCESS, true, true},
                          Case{KEY_QUERY_VALUE, true, false}, Case{KEY_SET_VALUE, false, true}}) {
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "RO\\Sub", 0, c.access, &key), ERROR_SUCCESS);
        DWORD size = 0;
        EXPECT_EQ(RegQueryValueEx(key, "V", nullptr, nullptr, nullptr, &size),
                  c.canRead ? ERROR_SUCCESS : ERROR_ACCESS_DENIED)
            << std::hex << c.access;
        const BYTE data[] = "x";
        EXPECT_EQ(RegSetValueEx(key, "W", 0, REG_SZ, data, 2), c.canWrite ? ERROR_SUCCESS : ERROR_ACCESS_DENIED)
            << std::hex << c.access;
        RegCloseKey(key);
    }
}

TEST_F(RegistryTest, ReadOnlyMachineRootRefusesWrites) {
    {
        TRegistry setup;
        setup.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(setup.OpenKey("\\Software\\SourceCodeControlProvider\\InstalledSCCProviders", true));
        setup.WriteString("Prov", "Software\\Prov");
    }
    ProtectMachineRoot();

    HKEY key = nullptr;
    DWORD disposition = 0;
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\New", 0, nullptr, 0, KEY_READ, nullptr, &key, &disposition),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", 0, KEY_WRITE, &key), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ | KEY_WRITE, &key), ERROR_ACCESS_DENIED);
    const BYTE data[] = "x";
    EXPECT_EQ(RegSetValueEx(HKEY_LOCAL_MACHINE, "V", 0, REG_SZ, data, 2), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, "Software"), ERROR_ACCESS_DENIED);
    // Opening an existing key for reading works, also through the create call.
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software", 0, nullptr, 0, KEY_READ, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);

    // A reader of the machine root that then asks for write access keeps its read-only key, and
    // the write fails with the accessor's error.
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("\\Software\\SourceCodeControlProvider\\InstalledSCCProviders", false));
    EXPECT_EQ(reg.ReadString("Prov"), "Software\\Prov");
    reg.SetAccess(KEY_READ | KEY_WRITE);
    EXPECT_FALSE(reg.OpenKey("\\Software\\SourceCodeControlProvider", true));
    EXPECT_EQ(reg.CurrentPath(), "Software\\SourceCodeControlProvider\\InstalledSCCProviders");
    EXPECT_EQ(ErrorOf([&] { reg.WriteString("ProviderRegKey", "x"); }), "Failed to set data for 'ProviderRegKey'");

    // The user's own root stays writable.
    TRegistry user;
    ASSERT_TRUE(user.OpenKey("Software", true));
    user.WriteInteger("Fine", 1);
}

TEST_F(RegistryTest, DeleteKeysAndValues) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Del\\A\\B", true));
    reg.WriteString("V", "x");
    ASSERT_TRUE(reg.OpenKey("\\Del", false));
    reg.WriteString("Keep", "y");

    // The function refuses a key with subkeys, as Windows does; the accessor deletes the tree.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Del\\A"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Del\\Nothing"), ERROR_FILE_NOT_FOUND);
    HKEY stale = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Del\\A\\B", 0, KEY_READ, &stale), ERROR_SUCCESS);
    EXPECT_TRUE(reg.DeleteKey("A"));
    EXPECT_FALSE(reg.KeyExists("A"));
    EXPECT_FALSE(reg.HasSubKeys());
    EXPECT_FALSE(reg.DeleteKey("A"));
    EXPECT_EQ(reg.ReadString("Keep"), "y");

    // A handle to a key that is gone says so instead of reading something else.
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(stale, "V", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(stale), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(stale), ERROR_INVALID_HANDLE);

    // Re-creating the deleted key does not bring back its values, nor revive the old handle.
    ASSERT_TRUE(reg.CreateKey("A\\B"));
    HKEY staleAgain = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Del\\A\\B", 0, KEY_READ, &staleAgain), ERROR_SUCCESS);
    EXPECT_TRUE(reg.DeleteKey("A"));
    ASSERT_TRUE(reg.OpenKey("A\\B", true));
    EXPECT_FALSE(reg.ValueExists("V"));
    reg.WriteString("V", "new");
    EXPECT_EQ(RegQueryValueEx(staleAgain, "V", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    RegCloseKey(staleAgain);
}

TEST_F(RegistryTest, FunctionBufferConventions) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Buf", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    const BYTE text[] = "hello";
    ASSERT_EQ(RegSetValueEx(key, "LongName", 0, REG_SZ, text, sizeof text), ERROR_SUCCESS);

    DWORD type = 0, size = 3;
    BYTE small[3];
    EXPECT_EQ(RegQueryValueEx(key, "longname", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, sizeof text);
    EXPECT_EQ(RegQueryValueEx(key, "nothing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);

    char name[4];
    DWORD nameSize = sizeof name;
    size = 0;
    EXPECT_EQ(RegEnumValue(key, 0, name, &nameSize, nullptr, &type, nullptr, &size), ERROR_MORE_DATA);
    char big[32];
    nameSize = sizeof big;
    ASSERT_EQ(RegEnumValue(key, 0, big, &nameSize, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(big), "LongName");
    EXPECT_EQ(nameSize, 8u);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, sizeof text);
    nameSize = sizeof big;
    EXPECT_EQ(RegEnumValue(key, 1, big, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    nameSize = sizeof big;
    EXPECT_EQ(RegEnumKeyEx(key, 0, big, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

    DWORD subKeys = 9, values = 0, maxName = 0, maxData = 0;
    ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, &maxName, &maxData,
                              nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 0u);
    EXPECT_EQ(values, 1u);
    EXPECT_EQ(maxName, 8u);
    EXPECT_EQ(maxData, sizeof text);

    EXPECT_EQ(RegSetValueEx(key, "Null", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegDeleteValue(key, "nothing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Buf\\Missing", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyEx(reinterpret_cast<HKEY>(std::uintptr_t{12345}), "x", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, std::string(256, 'k').c_str(), 0, KEY_READ, &key),
              ERROR_INVALID_PARAMETER);
}

// Runs body in count child processes at once and waits for all; true when every child exited 0.
bool RunChildren(int count, const std::function<int(int)>& body) {
    std::vector<pid_t> pids;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            int rc = 1;
            try {
                rc = body(i);
            } catch (...) {
            }
            _exit(rc);
        }
        pids.push_back(pid);
    }
    bool ok = true;
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return ok;
}

TEST_F(RegistryTest, ConcurrentProcessesLoseNoWrite) {
    constexpr int Children = 6;
    constexpr int PerChild = 150;
    // The parent already has the hive open when it forks: children must not share its connection.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Shared", true));
    reg.WriteInteger("Start", 1);
    reg.WriteInteger("Same", -1);

    const bool ok = RunChildren(Children, [](int child) {
        TRegistry r;
        for (int i = 0; i < PerChild; ++i) {
            // Every child creates the same keys and writes the same value, plus values of its own.
            if (!r.OpenKey("\\Shared\\Common\\Sub" + std::to_string(i % 3), true)) return 2;
            r.WriteInteger("Same", child);
            if (!r.OpenKey("\\Shared", false)) return 3;
            r.WriteInteger("c" + std::to_string(child) + "_" + std::to_string(i), i);
            r.WriteInteger("SAME", child);
        }
        return 0;
    });
    ASSERT_TRUE(ok);

    std::vector<std::string> expected = {"Start", "Same"};
    for (int c = 0; c < Children; ++c)
        for (int i = 0; i < PerChild; ++i) expected.push_back("c" + std::to_string(c) + "_" + std::to_string(i));
    EXPECT_THAT(ValueNames(reg), UnorderedElementsAreArray(expected));
    for (int c = 0; c < Children; ++c)
        for (int i = 0; i < PerChild; ++i) ASSERT_EQ(reg.ReadInteger("c" + std::to_string(c) + "_" + std::to_string(i)), i);
    const int same = reg.ReadInteger("Same");
    EXPECT_GE(same, 0);
    EXPECT_LT(same, Children);
    // Concurrent creation of one key made one key, holding the one value all wrote.
    ASSERT_TRUE(reg.OpenKey("Common", false));
    EXPECT_THAT(KeyNames(reg), ElementsAre("Sub0", "Sub1", "Sub2"));
    ASSERT_TRUE(reg.OpenKey("Sub1", false));
    EXPECT_THAT(ValueNames(reg), ElementsAre("Same"));
}

TEST_F(RegistryTest, ProcessesCreatingTheHiveTogether) {
    // Nobody has opened the hive yet: every child races to create the database.
    ASSERT_TRUE(RunChildren(8, [](int child) {
        TRegistry r;
        if (!r.OpenKey("\\First", true)) return 2;
        r.WriteInteger("v" + std::to_string(child), child);
        return 0;
    }));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\First", false));
    EXPECT_EQ(ValueNames(reg).size(), 8u);
}

TEST_F(RegistryTest, AnotherProcessesWriteIsSeenAtOnce) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Seen", true));
    reg.WriteString("V", "parent");
    EXPECT_EQ(reg.ReadString("V"), "parent");
    ASSERT_TRUE(RunChildren(1, [](int) {
        TRegistry r;
        if (!r.OpenKey("\\Seen", false) || r.ReadString("V") != "parent") return 2;
        r.WriteString("V", "child");
        r.DeleteKey("\\Gone");
        return 0;
    }));
    // Through the key that was open all along.
    EXPECT_EQ(reg.ReadString("V"), "child");
}

}  // namespace
