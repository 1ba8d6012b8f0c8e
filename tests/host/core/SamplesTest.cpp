// The IDE of the other kind on its own sample, and the real local provider beside the IDE, as the
// IDE fixture sets them up for the add-in's tests.
#include "HostTestSupport.h"
#include "win/Registry.h"

using namespace hosttest;

class CppSample : public HostTest {
protected:
    CppSample() : HostTest({.Sample = "CppDemo", .Kind = ikCBuilder}) {}
};

TEST_F(CppSample, TheCppBuilderIdeOpensItsSampleProject) {
    EXPECT_EQ(Ide.BaseRegistryKey(), "Software\\Borland\\C++Builder\\6.0");
    THostProject* project = Driver.OpenProject("Project1.bpr");
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->GetModuleCount(), 1);
    EXPECT_EQ(project->GetModuleFileName(0), Demo("Unit1.cpp"));
    THostModule* unit = Driver.OpenFile("Unit1.h");
    EXPECT_EQ(unit->ModuleFileName(), Demo("Unit1.cpp"));
    EXPECT_EQ(BorlandIDEServices, Ide.Services());
}

TEST_F(CppSample, TheLocalProviderIsRegisteredWithItsRepositoryInThePrefix) {
    const std::string repository = InstallLocalScc();
    EXPECT_EQ(repository.rfind(Prefix() + "/", 0), 0u) << repository;
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKeyReadOnly(std::string("\\") + qbrtest::SccProviderRootKey));
    const std::string key = reg.ReadString("ProviderRegKey");
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\" + key));
    const std::string library = reg.ReadString("SCCServerPath");
    EXPECT_TRUE(FileExists(library)) << library;
    EXPECT_EQ(ExtractFileName(library), "liblocalscc.so");
}
