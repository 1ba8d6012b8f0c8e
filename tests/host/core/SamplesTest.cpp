// The IDE of the other kind on its own sample, and the real local provider beside the IDE, as the
// IDE fixture sets them up for the add-in's tests.
#include "HostTestSupport.h"
#include "sccapi/SccApi.h"
#include "win/Library.h"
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

// The one switch of the fixture: the same path through either real provider, loaded as the IDE
// loads the default one.
class RealProviders : public HostTest, public ::testing::WithParamInterface<qbrtest::TRealScc> {
protected:
    RealProviders() : HostTest({.Scc = GetParam()}) {}
};

SccLong IgnoreText(const char*, DWORD) { return SCC_MSG_RTN_OK; }

TEST_P(RealProviders, TheDefaultProviderTakesTheSampleIntoSourceControl) {
    const std::string aux = InstallScc();
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKeyReadOnly(std::string("\\") + qbrtest::SccProviderRootKey));
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\" + reg.ReadString("ProviderRegKey")));
    const std::string library = reg.ReadString("SCCServerPath");
    EXPECT_EQ(ExtractFileName(library),
              GetParam() == qbrtest::TRealScc::Subversion ? "libsvnscc.so" : "liblocalscc.so");
    HMODULE module = LoadLibrary(library);
    ASSERT_NE(module, nullptr) << LibraryErrorText();
    auto init = GetProcAddressAs<decltype(&SccInitialize)>(module, "SccInitialize");
    auto open = GetProcAddressAs<decltype(&SccOpenProject)>(module, "SccOpenProject");
    auto add = GetProcAddressAs<decltype(&SccAdd)>(module, "SccAdd");
    auto query = GetProcAddressAs<decltype(&SccQueryInfo)>(module, "SccQueryInfo");
    auto done = GetProcAddressAs<decltype(&SccUninitialize)>(module, "SccUninitialize");
    void* context = nullptr;
    char name[SCC_NAME_LEN + 1], label[SCC_AUXLABEL_LEN + 1];
    SccLong caps = 0, a = 0, b = 0;
    ASSERT_EQ(init(&context, nullptr, "Quillbridge", name, &caps, label, &a, &b), SCC_OK);
    char user[SCC_USER_LEN + 1] = {};
    char auxPath[SCC_PRJPATH_LEN + 1] = {};
    aux.copy(auxPath, SCC_PRJPATH_LEN);
    ASSERT_EQ(open(context, nullptr, user, "$/Project1", SampleFolder().c_str(), auxPath, "", IgnoreText,
                   SCC_OP_CREATEIFNEW | SCC_OP_SILENTOPEN),
              SCC_OK);
    const std::string unit = Demo("Unit1.pas");
    const char* names[] = {unit.c_str()};
    SccLong flags[] = {0};
    EXPECT_EQ(add(context, nullptr, 1, names, "first", flags, nullptr), SCC_OK);
    SccLong status = -1;
    EXPECT_EQ(query(context, 1, names, &status), SCC_OK);
    EXPECT_EQ(status, SCC_STATUS_CONTROLLED);
    done(context);
    FreeLibrary(module);
}

INSTANTIATE_TEST_SUITE_P(Both, RealProviders,
                         ::testing::Values(qbrtest::TRealScc::Local, qbrtest::TRealScc::Subversion),
                         [](const auto& param) {
                             return param.param == qbrtest::TRealScc::Local ? std::string("Local")
                                                                           : std::string("Subversion");
                         });
