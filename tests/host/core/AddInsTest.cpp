// Loading add-ins from the Experts key: the entry point, the terminate routine, failures.
#include "HostTestSupport.h"
#include "win/CommandLine.h"
#include "win/Registry.h"

using namespace hosttest;

namespace {

void RegisterExpert(const std::string& baseKey, const std::string& name, const std::string& path) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\" + baseKey + "\\Experts", true));
    reg.WriteString(name, path);
}

}  // namespace

class AddIns : public HostTest {
protected:
    ~AddIns() override { SetCommandLineArgs({}); }
};

TEST_F(AddIns, TheTrivialAddInRegistersItsWizardAndIsTerminatedAtShutdown) {
    RegisterExpert(Ide.BaseRegistryKey(), "Trivial", QBR_TRIVIAL_ADDIN);
    Ide.LoadAddIns();
    ASSERT_TRUE(Ide.LoadErrors().empty()) << Ide.LoadErrors()[0];
    ASSERT_EQ(Ide.AddIns().size(), 1u);
    ASSERT_EQ(Ide.WizardCount(), 1);
    EXPECT_EQ(Ide.Wizards()[0]->GetIDString(), "Quillbridge.Trivial");
    EXPECT_EQ(BorlandIDEServices, Ide.Services());
    EXPECT_EQ(ToolServices, Ide.ToolServicesObject());

    Ide.Shutdown();
    EXPECT_EQ(Ide.WizardCount(), 0);
    EXPECT_TRUE(Ide.AddIns().empty());
    ASSERT_FALSE(Ide.Messages().empty());
    EXPECT_EQ(Ide.Messages().back().Text, "Trivial add-in terminated");
    EXPECT_EQ(Ide.Messages().back().Group, "Trivial");
    EXPECT_EQ(BorlandIDEServices, nullptr);
}

TEST_F(AddIns, CBuilderReadsItsOwnKey) {
    THostIDE builder(ikCBuilder);
    EXPECT_EQ(builder.BaseRegistryKey(), "Software\\Borland\\C++Builder\\6.0");
    RegisterExpert("Software\\Borland\\Delphi\\6.0", "Trivial", QBR_TRIVIAL_ADDIN);
    builder.LoadAddIns();
    EXPECT_TRUE(builder.AddIns().empty());
    EXPECT_EQ(builder.WizardCount(), 0);
}

TEST_F(AddIns, TheCommandLineReachesTheAddIn) {
    SetCommandLineArgs({"qbr-ide", "-QbrOff"});
    RegisterExpert(Ide.BaseRegistryKey(), "Trivial", QBR_TRIVIAL_ADDIN);
    Ide.LoadAddIns();
    EXPECT_TRUE(Ide.AddIns().empty());
    ASSERT_EQ(Ide.LoadErrors().size(), 1u);
    EXPECT_NE(Ide.LoadErrors()[0].find("its entry point reported a failure"), std::string::npos);
    EXPECT_EQ(Ide.WizardCount(), 0);
}

TEST_F(AddIns, LibrariesThatCannotBeUsedAreReportedAndSkipped) {
    struct TCase {
        const char* name;
        std::string path;
        const char* reason;
    };
    qbrtest::WriteFile(Work() + "/notalib.so", "text");
    const std::vector<TCase> cases = {
        {"Missing", Work() + "/missing.so", "missing.so"},
        {"NotALibrary", Work() + "/notalib.so", "notalib.so"},
        {"Relative", "trivial-addin.so", "full path"},
        // a library without the entry point: the platform library itself
        {"NoEntry", ExtractFilePath(QBR_TRIVIAL_ADDIN) + "libqbr-platform.so", "no entry point QBRENTRY"},
    };
    for (const auto& c : cases) RegisterExpert(Ide.BaseRegistryKey(), c.name, c.path);
    RegisterExpert(Ide.BaseRegistryKey(), "Trivial", QBR_TRIVIAL_ADDIN);
    Ide.LoadAddIns();
    ASSERT_EQ(Ide.AddIns().size(), 1u);  // the good one still loads
    EXPECT_EQ(Ide.AddIns()[0].Name, "Trivial");
    ASSERT_EQ(Ide.LoadErrors().size(), cases.size());
    for (const auto& c : cases) {
        bool found = false;
        for (const auto& e : Ide.LoadErrors())
            if (e.find("Cannot load add-in " + std::string(c.name) + " ") == 0) {
                found = true;
                EXPECT_NE(e.find(c.reason), std::string::npos) << e;
            }
        EXPECT_TRUE(found) << c.name;
    }
    EXPECT_EQ(Ide.Messages().size(), cases.size());  // shown in the message view too
}

TEST_F(AddIns, NoExpertsKeyLoadsNothing) {
    Ide.LoadAddIns();
    EXPECT_TRUE(Ide.AddIns().empty());
    EXPECT_TRUE(Ide.LoadErrors().empty());
    EXPECT_EQ(BorlandIDEServices, Ide.Services());
}
