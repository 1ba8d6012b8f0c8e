#pragma once
// Scripted providers for tests: copies of libtestscc.so registered in the prefix's machine-wide
// provider registry, each an independent provider with its own control.
#include <map>
#include <string>

#include "support/TestSupport.h"
#include "testscc/TestSccControl.h"

namespace qbrtest {

// The built scripted provider: libtestscc.so beside the running test binary, or
// $QBR_TESTSCC_LIBRARY when set.
std::string TestSccLibraryPath();

// Registry paths of the provider registry, below HKEY_LOCAL_MACHINE.
inline constexpr const char* SccProviderRootKey = "Software\\SourceCodeControlProvider";
inline constexpr const char* SccInstalledProvidersKey = "Software\\SourceCodeControlProvider\\InstalledSCCProviders";

// Installs scripted providers into the current environment prefix (QBR_PREFIX, which must be
// set: use it inside a qbrtest::PrefixTest, or ProviderTest below). The copies that
// this object loaded are unloaded again when it is destroyed.
class TestSccProviders {
public:
    TestSccProviders() = default;
    ~TestSccProviders();
    TestSccProviders(const TestSccProviders&) = delete;
    TestSccProviders& operator=(const TestSccProviders&) = delete;

    // Copies the library to <prefix>/providers/<name>/lib<name>.so and registers it as the
    // installed provider <name> with its own key (SCCServerName, SCCServerPath). With makeDefault
    // "ProviderRegKey" names it. The name must be usable as a file name. Answers the copy's path.
    std::string Install(const std::string& name, bool makeDefault = false);
    // Makes "ProviderRegKey" name an installed provider's key.
    void MakeDefault(const std::string& name);
    // The provider's own key path below HKEY_LOCAL_MACHINE.
    static std::string ProviderKey(const std::string& name);
    std::string LibraryPath(const std::string& name) const;
    // Loads the provider's copy (the same handle the code under test gets for that path) and
    // answers its control. Scripting may start before the code under test loads it.
    TestSccControl& Control(const std::string& name);

private:
    std::map<std::string, std::string> FPaths;
    std::map<std::string, void*> FHandles;
};

// A prefix test with scripted providers at hand.
class ProviderTest : public PrefixTest {
protected:
    TestSccProviders FProviders;
};

}  // namespace qbrtest
