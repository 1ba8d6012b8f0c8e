// The provider registry entries the installer writes.
#include "LocalSccFixture.h"
#include "Registration.h"
#include "rtl/Classes.h"
#include "win/Registry.h"

namespace {

class LocalSccRegistration : public qbrtest::PrefixTest {
protected:
    std::string Read(const std::string& key, const std::string& value) {
        TRegistry reg(KEY_READ);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKeyReadOnly(key)) return "<no key>";
        return reg.ValueExists(value) ? reg.ReadString(value) : "<no value>";
    }
};

TEST_F(LocalSccRegistration, RegistersAsInstalledAndDefaultProvider) {
    RegisterLocalScc("/opt/qbr/lib/liblocalscc.so", true);
    const std::string own = "Software\\Brenwick\\Quillbridge\\LocalScc";
    EXPECT_EQ(Read(own, "SCCServerName"), "Quillbridge Local Repository");
    EXPECT_EQ(Read(own, "SCCServerPath"), "/opt/qbr/lib/liblocalscc.so");
    EXPECT_EQ(Read("Software\\SourceCodeControlProvider\\InstalledSCCProviders", "Quillbridge Local Repository"), own);
    EXPECT_EQ(Read("Software\\SourceCodeControlProvider", "ProviderRegKey"), own);
    UnregisterLocalScc();
    EXPECT_EQ(Read(own, "SCCServerPath"), "<no key>");
    EXPECT_EQ(Read("Software\\SourceCodeControlProvider", "ProviderRegKey"), "<no value>");
}

TEST_F(LocalSccRegistration, LeavesAnotherDefaultProviderAlone) {
    {
        TRegistry reg(KEY_READ | KEY_WRITE);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey("Software\\SourceCodeControlProvider", true));
        reg.WriteString("ProviderRegKey", "Software\\Other");
    }
    RegisterLocalScc("/x/liblocalscc.so", false);
    EXPECT_EQ(Read("Software\\SourceCodeControlProvider", "ProviderRegKey"), "Software\\Other");
    UnregisterLocalScc();
    EXPECT_EQ(Read("Software\\SourceCodeControlProvider", "ProviderRegKey"), "Software\\Other");
}

}  // namespace
