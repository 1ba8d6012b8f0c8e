// The provider registry and the per-project binding file.
#include <gtest/gtest.h>

#include "ConfigTestSupport.h"
#include "config/QBRConfig.h"

using namespace configtest;

namespace {

const std::string SccKey = "Software\\SourceCodeControlProvider";
const std::string InstalledKey = "Software\\SourceCodeControlProvider\\InstalledSCCProviders";

std::vector<std::string> Items(const TStrings& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Get(i));
    return out;
}

// Three providers, installed in this order.
class ProvidersTest : public ConfigTest {
protected:
    void Install(const std::string& name, const std::string& key, const std::string& dll) {
        PutString(HKEY_LOCAL_MACHINE, InstalledKey, name, key);
        if (!dll.empty()) PutString(HKEY_LOCAL_MACHINE, key, "SCCServerPath", dll);
    }
    void InstallThree() {
        Install("Local SCC", "Software\\Brenwick\\LocalScc", "/opt/localscc.so");
        Install("Team Coherence", "Software\\QSC\\Team Coherence", "/opt/tc.so");
        Install("Visual SourceSafe", "Software\\Microsoft\\SourceSafe", "");
    }
};

TEST_F(ProvidersTest, NamesComeInRegistryOrder) {
    InstallThree();
    TQBRProvidersConfig providers;
    TStringList names;
    providers.GetProviderNames(names);
    EXPECT_EQ(Items(names), (std::vector<std::string>{"Local SCC", "Team Coherence", "Visual SourceSafe"}));
}

TEST_F(ProvidersTest, TheDefaultProviderIsFoundByItsKey) {
    struct Case {
        const char* providerRegKey;  // nullptr: no value
        const char* expected;
    };
    const Case cases[] = {
        {"SOFTWARE\\qsc\\TEAM COHERENCE", "Team Coherence"},  // letter case ignored
        {"Software\\Microsoft\\SourceSafe", "Visual SourceSafe"},
        {nullptr, "Local SCC"},                                // missing: the first one
        {"Software\\Gone", "Local SCC"},
    };
    InstallThree();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.providerRegKey ? c.providerRegKey : "(none)");
        {
            TRegistry reg;
            reg.SetRootKey(HKEY_LOCAL_MACHINE);
            ASSERT_TRUE(reg.OpenKey("\\" + SccKey, true));
            reg.DeleteValue("ProviderRegKey");
            if (c.providerRegKey) reg.WriteString("ProviderRegKey", c.providerRegKey);
        }
        TQBRProvidersConfig providers;
        EXPECT_EQ(providers.GetDefaultProviderName(), c.expected);
        EXPECT_EQ(providers.GetDefaultProviderKey(), c.providerRegKey ? c.providerRegKey : "");
        EXPECT_EQ(providers.Registry()->CurrentPath(), InstalledKey);
    }
}

TEST_F(ProvidersTest, NothingInstalledMeansNoProvider) {
    TQBRProvidersConfig providers;
    TStringList names;
    providers.GetProviderNames(names);
    EXPECT_EQ(names.Count(), 0);
    EXPECT_EQ(providers.GetDefaultProviderName(), "");
    EXPECT_EQ(providers.GetDefaultProviderKey(), "");
}

TEST_F(ProvidersTest, DllPathsComeFromTheProvidersOwnKey) {
    InstallThree();
    MakeMachineReadOnly(Prefix());
    TQBRProvidersConfig providers;
    EXPECT_EQ(providers.GetProviderDllPath("Team Coherence"), "/opt/tc.so");
    EXPECT_EQ(providers.GetProviderDllPath("Visual SourceSafe"), "");  // its key does not exist
    EXPECT_EQ(providers.Registry()->CurrentPath(), InstalledKey);
    EXPECT_THROW(providers.GetProviderDllPath("Not Installed"), EAssertionFailed);
}

TEST_F(ProvidersTest, AProviderNamedLikeAValueIsNotReadInItsPlace) {
    // The missing provider key must not make the installed list's own entries look like its values.
    Install("SCCServerPath", "Software\\Missing", "");
    MakeMachineReadOnly(Prefix());
    TQBRProvidersConfig providers;
    EXPECT_EQ(providers.GetProviderDllPath("SCCServerPath"), "");
}

TEST_F(ProvidersTest, SetDefaultProviderWritesTheProvidersKey) {
    InstallThree();
    TQBRProvidersConfig providers;
    providers.SetDefaultProvider("Visual SourceSafe");
    EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, SccKey, "ProviderRegKey"), "Software\\Microsoft\\SourceSafe");
    EXPECT_EQ(providers.GetDefaultProviderName(), "Visual SourceSafe");
    EXPECT_EQ(providers.Registry()->CurrentPath(), InstalledKey);
}

TEST_F(ProvidersTest, SetDefaultProviderFailsWithoutWriteAccessToTheMachine) {
    InstallThree();
    MakeMachineReadOnly(Prefix());
    TQBRProvidersConfig providers;
    EXPECT_THROW(providers.SetDefaultProvider("Team Coherence"), ERegistryException);
    EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, SccKey, "ProviderRegKey"), "<absent>");
    // Back on its own key, still working.
    EXPECT_EQ(providers.Registry()->CurrentPath(), InstalledKey);
    EXPECT_EQ(providers.GetDefaultProviderName(), "Local SCC");
}

TEST_F(ProvidersTest, UserNamesArePerIdeAndProvider) {
    InstallThree();
    {
        TQBRProvidersConfig providers;
        EXPECT_EQ(providers.GetProviderUserName("Local SCC"), "");
        providers.SetProviderUserName("Local SCC", "ann");
        EXPECT_EQ(providers.GetProviderUserName("Local SCC"), "ann");
        EXPECT_EQ(providers.GetProviderUserName("Team Coherence"), "");
        EXPECT_EQ(providers.Registry()->CurrentPath(), InstalledKey);
    }
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, ProductIdeKey + "\\Providers\\Local SCC", "UserName"), "ann");
    InitProductStrings("Software\\Borland\\C++Builder\\6.0");
    TQBRProvidersConfig providers;
    EXPECT_EQ(providers.GetProviderUserName("Local SCC"), "");
}

// ---------------------------------------------------------------------------------------------
// Binding file

class ProjectIniTest : public ConfigTest {
protected:
    std::string Project(const std::string& name) const { return Work() + "/" + name; }
    std::string BindingFile() const { return Work() + "/Qbr.SCC"; }
};

TEST_F(ProjectIniTest, AnUnboundProjectReadsEmpty) {
    TQBRProjectIni ini(Project("Project1.dpr"));
    EXPECT_EQ(ini.Section(), "Project1.dpr");
    EXPECT_EQ(ini.IniFile()->FileName(), BindingFile());
    EXPECT_FALSE(ini.IsBound());
    EXPECT_EQ(ini.GetProvider(), "");
    TStringList dirs;
    ini.ReadDirs(dirs);
    EXPECT_EQ(dirs.Count(), 0);
}

TEST_F(ProjectIniTest, ABindingIsWrittenToTheProjectsOwnSection) {
    {
        TQBRProjectIni ini(Project("Project1.dpr"));
        ini.SetProvider("Local SCC");
        ini.SetAuxPath("/repo/main.db");
        ini.SetProjectName("$/Project1");
    }
    const std::string text = qbrtest::ReadFile(BindingFile());
    EXPECT_NE(text.find("[Project1.dpr]"), std::string::npos) << text;
    EXPECT_NE(text.find("SCC_Provider=Local SCC"), std::string::npos) << text;
    TQBRProjectIni ini(Project("project1.DPR"));  // sections ignore letter case
    EXPECT_TRUE(ini.IsBound());
    EXPECT_EQ(ini.GetProvider(), "Local SCC");
    EXPECT_EQ(ini.GetProjectName(), "$/Project1");
    EXPECT_EQ(ini.GetAuxPath(), "/repo/main.db");
}

TEST_F(ProjectIniTest, TheDefaultSectionBindsEveryProjectUntilOneHasItsOwn) {
    qbrtest::WriteFile(BindingFile(),
                       "[Default]\nSCC_Provider=Local SCC\nSCC_Project_Name=$/Folder\nSCC_Aux_Path=/repo/f.db\n");
    TQBRProjectIni one(Project("One.dpr"));
    TQBRProjectIni two(Project("Two.bpr"));
    for (TQBRProjectIni* ini : {&one, &two}) {
        EXPECT_TRUE(ini->IsBound());
        EXPECT_EQ(ini->GetProvider(), "Local SCC");
        EXPECT_EQ(ini->GetProjectName(), "$/Folder");
        EXPECT_EQ(ini->GetAuxPath(), "/repo/f.db");
    }
    // Only the provider written: the other two now come from the own section, empty.
    one.SetProvider("Team Coherence");
    EXPECT_EQ(one.GetProvider(), "Team Coherence");
    EXPECT_EQ(one.GetProjectName(), "");
    EXPECT_EQ(one.GetAuxPath(), "");
    EXPECT_EQ(two.GetProvider(), "Local SCC");
    EXPECT_EQ(two.GetProjectName(), "$/Folder");
    // The Default section itself is addressed as <folder>/Default.
    TQBRProjectIni folder(Project("Default"));
    EXPECT_EQ(folder.GetProjectName(), "$/Folder");
}

TEST_F(ProjectIniTest, DirsAndFilesBelongToTheProjectOnly) {
    qbrtest::WriteFile(BindingFile(), "[Default]\nSCC_Provider=Local SCC\n[Default\\Dirs]\n/shared=1\n");
    TQBRProjectIni one(Project("One.dpr"));
    TQBRProjectIni two(Project("Two.dpr"));
    one.AddDir("/work/lib");
    one.AddDir("/work/inc");
    one.AddFile("/work/README.txt");
    two.AddFile("/work/two.txt");
    TStringList list;
    one.ReadDirs(list);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"/work/lib", "/work/inc"}));  // no Default fallback
    one.ReadFiles(list);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"/work/README.txt"}));
    two.ReadDirs(list);
    EXPECT_EQ(list.Count(), 0);
    two.ReadFiles(list);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"/work/two.txt"}));
    EXPECT_EQ(GetPrivateProfileString("One.dpr\\Dirs", "/work/lib", "", BindingFile()), "1");

    one.ClearDirsAndFiles();
    one.ReadDirs(list);
    EXPECT_EQ(list.Count(), 0);
    one.ReadFiles(list);
    EXPECT_EQ(list.Count(), 0);
    two.ReadFiles(list);
    EXPECT_EQ(list.Count(), 1);
    // A project whose own section exists but has no Dirs section reads none.
    one.SetProvider("Local SCC");
    one.ReadDirs(list);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(ProjectIniTest, AnotherObjectOnTheSameFileSeesWritesAtOnce) {
    TQBRProjectIni writer(Project("One.dpr"));
    TQBRProjectIni reader(Project("One.dpr"));
    EXPECT_FALSE(reader.IsBound());
    writer.SetProvider("Local SCC");
    EXPECT_TRUE(reader.IsBound());
    EXPECT_EQ(reader.GetProvider(), "Local SCC");
}

TEST_F(ProjectIniTest, TextThatWouldBreakTheFileIsRefused) {
    TQBRProjectIni ini(Project("One.dpr"));
    EXPECT_THROW(ini.SetProjectName("two\nlines"), EIniFileException);
    EXPECT_FALSE(ini.IsBound());
}

}  // namespace
