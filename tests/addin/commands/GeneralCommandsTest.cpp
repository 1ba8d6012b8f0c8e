// The general commands: the options dialog with the services' reactions to what it changed, the
// help contents and the about box.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "addin/dialogs/DialogTestSupport.h"
#include "commands/QBRCommandsImpl.h"
#include "lifecycle/KDLSysUtils.h"
#include "settings_ui/uFrmAbout.h"
#include "settings_ui/uFrmOptions.h"
#include "support/ProviderFixture.h"
#include "win/Registry.h"
#include "win/VirtualKeys.h"
#include "vcl/Menus.h"
#include "win/Presenter.h"

namespace {

using TCalls = std::vector<std::string>;
using qbrtest::TestSccProviders;

// The services the options command calls, recording into one list.
class TFakeMenuManager : public TInterfaced<IQBRMenuManager> {
public:
    explicit TFakeMenuManager(TCalls& calls) : FCalls(calls) {}
    void ApplyMenuOptions() override { FCalls.push_back("ApplyMenuOptions"); }
    void RebindKeys() override { FCalls.push_back("RebindKeys"); }
    void ResetState() override {}

private:
    TCalls& FCalls;
};

class TFakeProviderManager : public TInterfaced<IQBRProviderManager> {
public:
    explicit TFakeProviderManager(TCalls& calls) : FCalls(calls) {}
    int Count() override { return 0; }
    std::string GetName(int) override { return {}; }
    TComPtr<IQBRProvider> ProviderByName(const std::string&) override { return nullptr; }
    bool HasProvider(const std::string&) override { return false; }
    TComPtr<IQBRProvider> CurrentProvider() override { return nullptr; }
    void ReloadSettings() override { FCalls.push_back("ReloadSettings"); }

private:
    TCalls& FCalls;
};

class TFakeMsgLog : public TInterfaced<IQBRMsgLog> {
public:
    explicit TFakeMsgLog(TCalls& calls) : FCalls(calls) {}
    void ApplyOptions() override { FCalls.push_back("ApplyOptions"); }

private:
    TCalls& FCalls;
};

class GeneralCommandsTest : public dialogtest::DialogTest {
protected:
    GeneralCommandsTest() {
        Providers.Install("Alpha", true);
        GlobalMenuManager = MakeInterfaced<TFakeMenuManager>(Calls);
        GlobalProviderManager = MakeInterfaced<TFakeProviderManager>(Calls);
        GlobalMsgLog = MakeInterfaced<TFakeMsgLog>(Calls);
    }
    ~GeneralCommandsTest() override {
        GlobalMenuManager = nullptr;
        GlobalProviderManager = nullptr;
        GlobalMsgLog = nullptr;
    }
    static std::string Stored(const std::string& name) {
        TRegistry reg(KEY_READ);
        if (!reg.OpenKey(ProductIdeKey + "\\Options", false) || !reg.ValueExists(name)) return "<absent>";
        return reg.GetDataType(name) == rdString ? reg.ReadString(name) : std::to_string(reg.ReadInteger(name));
    }

    TCalls Calls;
    TestSccProviders Providers;
    TComPtr<IQBRCommands> Commands = MakeInterfaced<TQBRCommandsImpl>();
};

TEST_F(GeneralCommandsTest, AfterOKTheServicesCatchUpInTheirOrderAndTheSettingsAreSaved) {
    const struct {
        const char* What;
        std::function<void(TFrmOptions&)> Act;
        TCalls Expected;
    } cases[] = {
        {"nothing", [](TFrmOptions&) {}, {}},
        {"a short-cut",
         [](TFrmOptions& d) { d.MnuSourceControl->Items()->FindByName("QBRMnuCheckIn")->SetShortCut(VK_F9 | scCtrl); },
         {"RebindKeys"}},
        {"hidden disabled items", [](TFrmOptions& d) { d.chkbHideDisabledMenu->Toggle(); }, {"ApplyMenuOptions"}},
        {"a user name",
         [](TFrmOptions& d) {
             d.lbProviders->SetItemIndex(0);
             d.lbProvidersClick(d.lbProviders);
             d.edProviderUserName->SetText("carol");
         },
         {"ReloadSettings"}},
        {"provider messages", [](TFrmOptions& d) { d.chkShowProviderMessages->Toggle(); }, {"ApplyOptions"}},
        {"all four",
         [](TFrmOptions& d) {
             d.chkShowProviderMessages->Toggle();
             d.chkbHideDisabledMenu->Toggle();
             d.lbProviders->SetItemIndex(0);
             d.lbProvidersClick(d.lbProviders);
             d.edProviderUserName->SetText("dave");
             d.MnuSourceControl->Items()->FindByName("QBRMnuShare")->SetShortCut(VK_F8 | scCtrl);
         },
         {"RebindKeys", "ApplyMenuOptions", "ReloadSettings", "ApplyOptions"}},
    };
    for (const auto& c : cases) {
        Calls.clear();
        Person.ExpectModal("Options", [&c](TCustomForm& form) {
            auto& d = dynamic_cast<TFrmOptions&>(form);
            c.Act(d);
            d.chkbSynchOnOpen->Toggle();
            d.btnOK->Click();
        });
        Commands->ShowOptions();
        EXPECT_EQ(Calls, c.Expected) << c.What;
        // Saved at once, not at shutdown.
        EXPECT_EQ(Stored("SyncOnOpen"), GlobalConfig->Options()->SyncOnOpen() ? "1" : "0") << c.What;
    }
    // Without a message log there is nobody to tell.
    GlobalMsgLog = nullptr;
    Calls.clear();
    Person.ExpectModal("Options", [](TCustomForm& form) {
        auto& d = dynamic_cast<TFrmOptions&>(form);
        d.chkShowProviderMessages->Toggle();
        d.btnOK->Click();
    });
    Commands->ShowOptions();
    EXPECT_TRUE(Calls.empty());
}

TEST_F(GeneralCommandsTest, CancelAppliesAndSavesNothing) {
    const bool before = GlobalConfig->Options()->SyncOnOpen();
    Person.ExpectModal("Options", [](TCustomForm& form) {
        auto& d = dynamic_cast<TFrmOptions&>(form);
        d.chkbSynchOnOpen->Toggle();
        d.chkbHideDisabledMenu->Toggle();
        d.chkShowProviderMessages->Toggle();
        d.MnuSourceControl->Items()->FindByName("QBRMnuCheckIn")->SetShortCut(VK_F9 | scCtrl);
        d.lbProviders->SetItemIndex(0);
        d.lbProvidersClick(d.lbProviders);
        d.edProviderUserName->SetText("eve");
        d.btnCancel->Click();
    });
    Commands->ShowOptions();
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(GlobalConfig->Options()->SyncOnOpen(), before);
    EXPECT_EQ(GlobalConfig->Options()->GetShortCut("QBRMnuCheckIn"), 0);
    EXPECT_EQ(Stored("SyncOnOpen"), "<absent>");
    EXPECT_EQ(TQBRProvidersConfig().GetProviderUserName("Alpha"), "");
}

TEST_F(GeneralCommandsTest, HelpContentsOpenTheProductsHelpFileThroughTheIdesHelp) {
    Commands->ShowHelpContents();
    ASSERT_EQ(Person.HelpRequests().size(), 1u);
    EXPECT_EQ(Person.HelpRequests()[0].HelpFile, "Quillbridge.hlp");
    EXPECT_EQ(Person.HelpRequests()[0].Command, HELP_CONTENTS);
}

TEST_F(GeneralCommandsTest, TheAboutBoxIsShownModallyAndFreed) {
    Person.ExpectModal("TFrmAbout", [](TCustomForm& form) {
        EXPECT_EQ(dynamic_cast<TFrmAbout&>(form).lblIDE->Caption(), "IDE: Delphi 6.0");
        form.SetModalResult(mrOk);
    });
    Commands->ShowAbout();
    EXPECT_EQ(Screen->FindForm("TFrmAbout"), nullptr);
}

}  // namespace
