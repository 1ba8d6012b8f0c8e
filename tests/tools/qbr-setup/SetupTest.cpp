#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Setup.h"
#include "support/TestSupport.h"
#include "win/Registry.h"

namespace fs = std::filesystem;

namespace {

std::string Read(HKEY root, const std::string& key, const std::string& name) {
    TRegistry reg(KEY_READ);
    reg.SetRootKey(root);
    if (!reg.OpenKeyReadOnly(key)) return "<no key>";
    if (!reg.ValueExists(name)) return "<no value>";
    return reg.ReadString(name);
}

int ValueCount(HKEY root, const std::string& key) {
    TRegistry reg(KEY_READ);
    reg.SetRootKey(root);
    if (!reg.OpenKeyReadOnly(key)) return -1;
    TStringList names;
    reg.GetValueNames(names);
    return names.Count();
}

class SetupTest : public qbrtest::PrefixTest {
protected:
    SetupTest() {
        qbrtest::WriteFile(AddIn(), "add-in");
        qbrtest::WriteFile(Local(), "local");
        qbrtest::WriteFile(Test(), "test");
        qbrtest::WriteFile(Svn(), "svn");
    }
    std::string AddIn() const { return Work() + "/bin/libquillbridge.so"; }
    std::string Local() const { return Work() + "/bin/liblocalscc.so"; }
    std::string Test() const { return Work() + "/bin/libtestscc.so"; }
    std::string Svn() const { return Work() + "/bin/libsvnscc.so"; }
    TSetupOptions All() const {
        TSetupOptions o;
        o.AddInPath = AddIn();
        o.LocalSccPath = Local();
        o.TestSccPath = Test();
        o.SvnSccPath = Svn();
        return o;
    }
};

constexpr const char* Installed = "Software\\SourceCodeControlProvider\\InstalledSCCProviders";

TEST_F(SetupTest, RegistersTheAddInWithEveryIdeAndTheProviders) {
    RunSetup(All());
    struct {
        HKEY Root;
        std::string Key, Name, Expected;
    } const cases[] = {
        {HKEY_CURRENT_USER, "Software\\Borland\\Delphi\\6.0\\Experts", "Quillbridge", AddIn()},
        {HKEY_CURRENT_USER, "Software\\Borland\\C++Builder\\6.0\\Experts", "Quillbridge", AddIn()},
        {HKEY_CURRENT_USER, "Software\\Brenwick\\Quillbridge\\1.0\\Delphi\\6.0", "DllName", AddIn()},
        {HKEY_CURRENT_USER, "Software\\Brenwick\\Quillbridge\\1.0\\C++Builder\\6.0", "DllName", AddIn()},
        {HKEY_LOCAL_MACHINE, Installed, "Quillbridge Local Repository", LocalSccKeyPath},
        {HKEY_LOCAL_MACHINE, Installed, "Quillbridge Test Provider", TestSccKeyPath},
        {HKEY_LOCAL_MACHINE, LocalSccKeyPath, "SCCServerName", "Quillbridge Local Repository"},
        {HKEY_LOCAL_MACHINE, LocalSccKeyPath, "SCCServerPath", Local()},
        {HKEY_LOCAL_MACHINE, TestSccKeyPath, "SCCServerPath", Test()},
        {HKEY_LOCAL_MACHINE, Installed, "Quillbridge Subversion", SvnSccKeyPath},
        {HKEY_LOCAL_MACHINE, SvnSccKeyPath, "SCCServerName", "Quillbridge Subversion"},
        {HKEY_LOCAL_MACHINE, SvnSccKeyPath, "SCCServerPath", Svn()},
        {HKEY_LOCAL_MACHINE, "Software\\SourceCodeControlProvider", "ProviderRegKey", LocalSccKeyPath},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.Root, c.Key, c.Name), c.Expected) << c.Key << " " << c.Name;
}

TEST_F(SetupTest, TheSubversionProviderIsNeverMadeTheDefault) {
    TSetupOptions o;
    o.SvnSccPath = Svn();
    o.MakeDefault = true;
    RunSetup(o);
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, SvnSccKeyPath, "SCCServerPath"), Svn());
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "Software\\SourceCodeControlProvider", "ProviderRegKey"), "<no value>");
}

TEST_F(SetupTest, OneIdeAndRelativePathsStoredInFull) {
    TSetupOptions o;
    o.Ides = {"cbuilder"};
    const fs::path old = fs::current_path();
    fs::current_path(Work());
    o.AddInPath = "bin/libquillbridge.so";
    RunSetup(o);
    fs::current_path(old);
    EXPECT_EQ(Read(HKEY_CURRENT_USER, "Software\\Borland\\C++Builder\\6.0\\Experts", "Quillbridge"), AddIn());
    EXPECT_EQ(Read(HKEY_CURRENT_USER, "Software\\Borland\\Delphi\\6.0\\Experts", "Quillbridge"), "<no key>");
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, Installed, "Quillbridge Local Repository"), "<no key>");
}

// The first start settled for the chosen IDEs only: the tip counts as shown, the automatic check
// as made today.
TEST_F(SetupTest, AQuietStartSettlesTheFirstStartOfTheChosenIdes) {
    TSetupOptions o;
    o.Ides = {"cbuilder"};
    o.QuietStart = true;
    RunSetup(o);
    auto integer = [](const std::string& key, const std::string& name) {
        TRegistry reg(KEY_READ);
        return reg.OpenKeyReadOnly(key) && reg.ValueExists(name) ? reg.ReadInteger(name) : -1;
    };
    const std::string cbuilder = "Software\\Brenwick\\Quillbridge\\1.0\\C++Builder\\6.0";
    const std::string delphi = "Software\\Brenwick\\Quillbridge\\1.0\\Delphi\\6.0";
    EXPECT_EQ(integer(cbuilder + "\\Tips", "JoinList"), 0);
    EXPECT_EQ(integer(cbuilder + "\\Options", "LastUpdateCheck"), static_cast<int>(std::trunc(static_cast<double>(Now()))));
    EXPECT_EQ(integer(cbuilder + "\\Options", "AutoCheckEvery"), -1) << "the interval keeps its default";
    EXPECT_EQ(integer(delphi + "\\Tips", "JoinList"), -1);
    EXPECT_EQ(integer(delphi + "\\Options", "LastUpdateCheck"), -1);
}

TEST_F(SetupTest, RunningTwiceKeepsOneEntryEach) {
    RunSetup(All());
    RunSetup(All());
    EXPECT_EQ(ValueCount(HKEY_CURRENT_USER, "Software\\Borland\\Delphi\\6.0\\Experts"), 1);
    EXPECT_EQ(ValueCount(HKEY_LOCAL_MACHINE, Installed), 3);
}

TEST_F(SetupTest, NoDefaultLeavesAnotherDefaultProvider) {
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey("Software\\SourceCodeControlProvider", true));
        reg.WriteString("ProviderRegKey", "Software\\Other");
    }
    TSetupOptions o = All();
    o.MakeDefault = false;
    RunSetup(o);
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "Software\\SourceCodeControlProvider", "ProviderRegKey"), "Software\\Other");
}

TEST_F(SetupTest, BadInputWritesNothing) {
    struct {
        const char* Name;
        std::function<void(TSetupOptions&)> Spoil;
        const char* Message;
    } const cases[] = {
        {"missing add-in", [this](TSetupOptions& o) { o.AddInPath = Work() + "/nope.so"; }, "add-in library not found"},
        {"missing provider", [this](TSetupOptions& o) { o.TestSccPath = Work() + "/nope.so"; }, "provider library not found"},
        {"unknown IDE", [](TSetupOptions& o) { o.Ides = {"delphi", "kylix"}; }, "unknown IDE"},
    };
    for (const auto& c : cases) {
        TSetupOptions o = All();
        c.Spoil(o);
        try {
            RunSetup(o);
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const ESetupError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << c.Name << ": " << e.what();
        }
        EXPECT_EQ(Read(HKEY_CURRENT_USER, "Software\\Borland\\Delphi\\6.0\\Experts", "Quillbridge"), "<no key>") << c.Name;
        EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, Installed, "Quillbridge Local Repository"), "<no key>") << c.Name;
    }
}

TEST_F(SetupTest, ReadOnlyMachineRegistryIsReported) {
    fs::create_directories(Prefix() + "/registry");
    qbrtest::WriteFile(Prefix() + "/registry/HKLM.readonly", "");
    TSetupOptions o = All();
    o.AddInPath.clear();
    try {
        RunSetup(o);
        FAIL() << "no error";
    } catch (const ESetupError& e) {
        EXPECT_NE(std::string(e.what()).find("HKEY_LOCAL_MACHINE"), std::string::npos) << e.what();
    }
}

TEST_F(SetupTest, RemoveTakesBackWhatWasRegistered) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\Borland\\Delphi\\6.0\\Experts", true));
        reg.WriteString("Other", "/opt/other.so");
    }
    RunSetup(All());
    RemoveSetup(All());
    EXPECT_EQ(Read(HKEY_CURRENT_USER, "Software\\Borland\\Delphi\\6.0\\Experts", "Quillbridge"), "<no value>");
    EXPECT_EQ(Read(HKEY_CURRENT_USER, "Software\\Borland\\Delphi\\6.0\\Experts", "Other"), "/opt/other.so");
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, Installed, "Quillbridge Local Repository"), "<no value>");
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, LocalSccKeyPath, "SCCServerPath"), "<no key>");
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "Software\\SourceCodeControlProvider", "ProviderRegKey"), "<no value>");
}

// The tool itself: exit codes and the libraries beside the binary as defaults.
int RunTool(const std::string& args, std::string* out = nullptr) {
    std::string cmd = std::string(QBR_SETUP_PATH) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string text;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) text.append(buf, n);
    int status = pclose(p);
    if (out) *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SetupTest, ToolExitCodesAndDefaults) {
    std::string out;
    EXPECT_EQ(RunTool("--help", &out), 0);
    EXPECT_NE(out.find("--testscc"), std::string::npos);
    EXPECT_EQ(RunTool("--frobnicate", &out), 2);
    EXPECT_NE(out.find("unknown argument --frobnicate"), std::string::npos) << out;
    EXPECT_EQ(RunTool("--ide kylix", &out), 2);
    EXPECT_EQ(RunTool("--addin " + Work() + "/missing.so", &out), 1);
    EXPECT_NE(out.find("missing.so"), std::string::npos) << out;

    const std::string other = Work() + "/other-prefix";
    ASSERT_EQ(RunTool("--prefix " + other + " --no-addin --testscc", &out), 0) << out;
    // The registry named by --prefix got it, not the test's own.
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, Installed, "Quillbridge Test Provider"), "<no key>");
    setenv("QBR_PREFIX", other.c_str(), 1);
    const std::string beside = fs::path(QBR_SETUP_PATH).parent_path().string();
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, TestSccKeyPath, "SCCServerPath"), beside + "/libtestscc.so");
    setenv("QBR_PREFIX", Prefix().c_str(), 1);
}

}  // namespace
