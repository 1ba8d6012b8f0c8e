// The command language in-process, where a test stands in for an add-in inside the IDE.
#include <gtest/gtest.h>

#include <sstream>

#include "Session.h"
#include "support/IdeFixture.h"
#include "vcl/ActnList.h"
#include "vcl/ComCtrls.h"

namespace {

// An add-in's IDE notifier that refuses every file about to open.
class TRefuseOpening : public TNotifierObject<IOTAIDENotifier> {
public:
    void FileNotification(TOTAFileNotification code, const std::string&, bool& cancel) override {
        if (code == ofnFileOpening) cancel = true;
    }
    void BeforeCompile(IOTAProject*, bool&) override {}
    void AfterCompile(bool) override {}
};

// The session brings its own IDE, windows and console presenter; the fixture gives the sample
// in the current folder.
class SessionTest : public qbrtest::IdeTest {
protected:
    SessionTest() { EnterWork(); }
    TScriptSource Source{"test.qbr", ""};
    std::ostringstream Out;
};

TEST_F(SessionTest, ANewUnitRefusedByANotifierIsAFailureNotACrash) {
    TIdeSession session(Source, Out, TSessionOptions{ikDelphi, false, true});
    ASSERT_TRUE(session.Execute("open DelphiDemo/Project1.dpr"));
    TComPtr<IOTAServices> services;
    ASSERT_TRUE(Supports(session.IDE().Services(), services));
    const int index = services->AddNotifier(MakeInterfaced<TRefuseOpening>().Get());
    try {
        session.Execute("new-unit");
        ADD_FAILURE() << "new-unit succeeded";
    } catch (const ECommandError& e) {
        EXPECT_NE(std::string(e.what()).find("refused"), std::string::npos) << e.what();
    }
    services->RemoveNotifier(index);
}

TEST_F(SessionTest, AfterEachCommandTheIdleIdeUpdatesItsActions) {
    TIdeSession session(Source, Out, TSessionOptions{ikDelphi, false, true});
    TToolBar* bar = session.Windows().ToolBar("StandardToolBar");
    ASSERT_NE(bar, nullptr);
    auto* action = new TAction(bar->Owner());
    action->SetActionList(session.Windows().ActionList());
    int updates = 0;
    action->OnUpdate = [&](TObject*) {
        ++updates;
        action->SetEnabled(false);
    };
    auto* button = new TToolButton(bar->Owner());
    button->SetParent(bar);
    button->SetAction(action);
    ASSERT_TRUE(session.Execute("echo hello"));
    EXPECT_GT(updates, 0);
    EXPECT_FALSE(button->Enabled());
}

}  // namespace
