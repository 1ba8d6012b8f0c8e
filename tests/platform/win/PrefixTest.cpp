#include "win/Prefix.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or clears one environment variable for the scope, restoring it afterwards.
class TEnvScope {
public:
    TEnvScope(const char* name, const char* value) : FName(name) {
        if (const char* old = std::getenv(name)) FOld = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~TEnvScope() {
        if (FOld)
            setenv(FName, FOld->c_str(), 1);
        else
            unsetenv(FName);
    }

private:
    const char* FName;
    std::optional<std::string> FOld;
};

TEST(Prefix, ChoosesTheFirstOfPrefixDataHomeAndHome) {
    {
        TEnvScope p("QBR_PREFIX", "/srv/qbr"), x("XDG_DATA_HOME", "/data"), h("HOME", "/home/u");
        EXPECT_EQ(DefaultPrefixPath(), "/srv/qbr");
    }
    {
        TEnvScope p("QBR_PREFIX", ""), x("XDG_DATA_HOME", "/data"), h("HOME", "/home/u");
        EXPECT_EQ(DefaultPrefixPath(), "/data/quillbridge");
    }
    {
        TEnvScope p("QBR_PREFIX", nullptr), x("XDG_DATA_HOME", nullptr), h("HOME", "/home/u");
        EXPECT_EQ(DefaultPrefixPath(), "/home/u/.local/share/quillbridge");
    }
}

TEST(Prefix, WithoutHomeTheAccountsHomeIsUsedNeverASharedFolder) {
    TEnvScope p("QBR_PREFIX", nullptr), x("XDG_DATA_HOME", nullptr), h("HOME", nullptr);
    const passwd* pw = getpwuid(getuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(DefaultPrefixPath(), std::string(pw->pw_dir) + "/.local/share/quillbridge");
}

}  // namespace
