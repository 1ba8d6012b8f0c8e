#pragma once
// The options dialog in a fresh prefix: the settings root, the scripted person, the scripted
// providers and, when a test wants it, the provider manager.
#include <memory>
#include <string>

#include "addin/dialogs/DialogTestSupport.h"
#include "config/QBRConfig.h"
#include "model/QBRProvidersImpl.h"
#include "settings_ui/uFrmAssociate.h"
#include "settings_ui/uFrmOptions.h"
#include "support/ProviderFixture.h"
#include "win/VirtualKeys.h"

namespace optionstest {

using qbrtest::TestSccProviders;

class OptionsTest : public dialogtest::DialogTest {
protected:
    ~OptionsTest() override { GlobalProviderManager = nullptr; }

    static std::unique_ptr<TFrmOptions> Open() { return std::unique_ptr<TFrmOptions>(NewForm<TFrmOptions>(nullptr)); }
    static TQBROptions& Options() { return *GlobalConfig->Options(); }
    void StartProviderManager() { GlobalProviderManager = MakeInterfaced<TQBRProviderManagerImpl>(); }

    // What the registry holds now.
    static std::string AssocValue(const std::string& extension) {
        return configtest::GetString(HKEY_CURRENT_USER, ProductIdeKey + "\\Assoc", extension);
    }
    static std::string OptionsString(const std::string& name) {
        return configtest::GetString(HKEY_CURRENT_USER, ProductIdeKey + "\\Options", name);
    }
    static std::string UserNameOf(const std::string& provider) {
        return configtest::GetString(HKEY_CURRENT_USER, ProductIdeKey + "\\Providers\\" + provider, "UserName");
    }
    static std::string DefaultProviderKey() {
        return configtest::GetString(HKEY_LOCAL_MACHINE, "Software\\SourceCodeControlProvider", "ProviderRegKey");
    }
    static std::vector<std::string> Entries(const TStrings& items) { return items.ToVector(); }

    // The person picks an entry of a list box, which runs its click.
    static void Pick(TListBox& list, const std::string& entry) {
        list.SetItemIndex(list.Items()->IndexOf(entry));
        ASSERT_GE(list.ItemIndex(), 0) << entry;
        if (list.OnClick) list.OnClick(&list);
    }

    TestSccProviders Providers;
};

}  // namespace optionstest
