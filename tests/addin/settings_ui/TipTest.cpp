// The one-time tips: shown the first time only, for each user and IDE, with or without an action.
#include <gtest/gtest.h>

#include <string>

#include "addin/config/ConfigTestSupport.h"
#include "config/QBRConfig.h"
#include "config/QBRConfigHelpers.h"
#include "lifecycle/KDLSysUtils.h"
#include "model/QBRProvidersImpl.h"
#include "settings_ui/uFrmTip.h"
#include "support/IdeFixture.h"

namespace {

class TipTest : public qbrtest::IdeTest {
protected:
    TipTest() { InitProductStrings(IDEServiceOf<IOTAServices>()->GetBaseRegistryKey()); }
    ~TipTest() override { ClearProductStrings(); }
    static int Flag(const std::string& tip) {
        return configtest::GetInteger(HKEY_CURRENT_USER, ProductIdeKey + "\\Tips", tip);
    }
};

TEST_F(TipTest, ATipIsShownOnceWhicheverButtonClosesIt) {
    struct Case {
        const char* button;
        bool withAction;
    };
    for (const Case& c : {Case{"btnClose", true}, Case{"btnAdvanced", true}, Case{"btnClose", false}}) {
        SCOPED_TRACE(std::string(c.button) + (c.withAction ? " with action" : " without action"));
        const std::string name = std::string("Tip") + c.button + (c.withAction ? "1" : "0");
        int ran = 0;
        TTipAction action;
        if (c.withAction) action = [&ran] { ++ran; };
        Person.ExpectModal("FrmTip", [&](TCustomForm& form) {
            auto& tip = dynamic_cast<TFrmTip&>(form);
            EXPECT_EQ(tip.Caption(), "Quillbridge");
            EXPECT_EQ(tip.lblTip->Caption(), "Some text");
            EXPECT_EQ(tip.btnAdvanced->Visible(), c.withAction);
            if (c.withAction) {
                EXPECT_EQ(tip.btnAdvanced->Caption(), "Do it");
            }
            dynamic_cast<TButton*>(form.FindComponent(c.button))->Click();
            EXPECT_NE(form.ModalResult(), 0) << "the window closes";
        });
        ShowTipWithAction(name, "Some text", "Do it", action);
        Person.Verify();
        EXPECT_EQ(ran, std::string(c.button) == "btnAdvanced" ? 1 : 0);
        EXPECT_EQ(Flag(name), 0);
        // Never again, also for a new IDE session.
        ShowTipWithAction(name, "Some text", "Do it", action);
        ClearProductStrings();
        InitProductStrings(IDEServiceOf<IOTAServices>()->GetBaseRegistryKey());
        ShowTipWithAction(name, "Some text", "Do it", action);
        Person.Verify();
    }
}

TEST_F(TipTest, ATitleReplacesTheDefaultAndADeletedFlagBringsTheTipBack) {
    for (const char* title : {"", "Important!"}) {
        Person.ExpectModal("FrmTip", [&](TCustomForm& form) {
            auto& tip = dynamic_cast<TFrmTip&>(form);
            EXPECT_EQ(tip.lblDidYou->Caption(), *title ? title : "Did you know...");
            EXPECT_TRUE(tip.imgBulb->Picture()->Width() == 32 && tip.imgBulb->Picture()->Height() == 32);
            tip.btnClose->Click();
        });
        ShowTip("Titled", title, "text", nullptr, "");
        Person.Verify();
        TRegistry reg(KEY_ALL_ACCESS);
        ASSERT_TRUE(reg.OpenKey("\\" + ProductIdeKey + "\\Tips", false));
        reg.DeleteValue("Titled");
    }
}

// An action that fails is reported by the IDE; the tip closes and counts as shown.
TEST_F(TipTest, AFailingActionIsReportedAndTheTipStillCloses) {
    Person.ExpectModal("FrmTip", [](TCustomForm& form) { dynamic_cast<TFrmTip&>(form).btnAdvanced->Click(); });
    EXPECT_NO_THROW(ShowTipWithAction("Failing", "text", "Go", [] { throw EKDLException("Can not open it"); }));
    Person.Verify();
    EXPECT_EQ(qbrtest::ExceptionReports(), std::vector<std::string>{"EKDLException: Can not open it"});
    EXPECT_EQ(Flag("Failing"), 0);
}

// The tips are per IDE: a tip shown in Delphi still comes in C++Builder.
TEST_F(TipTest, EachIdeHasItsOwnTips) {
    Person.ExpectModal("FrmTip", [](TCustomForm& form) { dynamic_cast<TFrmTip&>(form).btnClose->Click(); });
    ShowTip("PerIde", "", "text", nullptr, "");
    Person.Verify();
    InitProductStrings("Software\\Borland\\C++Builder\\6.0");
    Person.ExpectModal("FrmTip", [](TCustomForm& form) { dynamic_cast<TFrmTip&>(form).btnClose->Click(); });
    ShowTip("PerIde", "", "text", nullptr, "");
    Person.Verify();
}

// The provider manager warns once when TeamCoherence is the current provider and associations
// are on; "Disable" turns them off.
TEST_F(TipTest, TeamCoherenceAsCurrentProviderWarnsOnceAboutAssociations) {
    struct Case {
        const char* name;
        const char* provider;
        bool disabledBefore;
        const char* press;  // "" when no tip is expected
    };
    const Case cases[] = {
        {"another provider", "Alpha", false, ""},
        {"associations already off", "teamcoherence", true, ""},
        {"closed", "TeamCoherence", false, "btnClose"},
        {"disabled", "TeamCoherence", false, "btnAdvanced"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            TRegistry reg(KEY_ALL_ACCESS);
            if (reg.OpenKey("\\" + ProductIdeKey, false)) {
                reg.DeleteKey("Tips");
                reg.DeleteKey("Assoc");
            }
        }
        Providers.Install(c.provider, true);
        TQBRAssocConfig().SetDisableAssociations(c.disabledBefore);
        if (*c.press) {
            Person.ExpectModal("FrmTip", [&](TCustomForm& form) {
                auto& tip = dynamic_cast<TFrmTip&>(form);
                EXPECT_EQ(tip.lblDidYou->Caption(), "Important!");
                EXPECT_EQ(tip.lblTip->Caption(),
                          "TeamCoherence File Groups mechanism may conflict with Quillbridge Associations. \r"
                          "It is recommended that you disable the Assoications feature in Quillbridge.\r"
                          "Use the Options dialog to disable it, or click the Disable button now.");
                EXPECT_EQ(tip.btnAdvanced->Caption(), "Disable");
                dynamic_cast<TButton*>(form.FindComponent(c.press))->Click();
            });
        }
        MakeInterfaced<TQBRProviderManagerImpl>();
        Person.Verify();
        EXPECT_EQ(TQBRAssocConfig().DisableAssociations(), c.disabledBefore || std::string(c.press) == "btnAdvanced");
        // Once only.
        MakeInterfaced<TQBRProviderManagerImpl>();
        Person.Verify();
    }
}

}  // namespace
