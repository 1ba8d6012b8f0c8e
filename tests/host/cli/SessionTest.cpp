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

TEST_F(SessionTest, WhatTheDesignerCouldNotMakeOfAFormIsShownWithTheFormOnce) {
    qbrtest::WriteFile("Odd.pas", "unit Odd;\ninterface\ntype\n  TOddForm = class(TForm)\n  end;\nimplementation\nend.\n");
    qbrtest::WriteFile("Odd.dfm", "object OddForm: TOddForm\n  Left = 1\n  Top = 2\n  object Panel1: TJvPanel\n"
                                  "    object Edit1: TEdit\n    end\n  end\nend\n");
    TIdeSession session(Source, Out, TSessionOptions{ikDelphi, false, true});
    ASSERT_TRUE(session.Execute("open Odd.pas"));
    session.Report();
    const std::string out = Out.str();
    EXPECT_NE(out.find("  warning: Odd.dfm: Class TJvPanel is not known to the IDE: Panel1 is kept as data\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  warning: Odd.dfm: Edit1 sits in a container"), std::string::npos) << out;
    Out.str("");
    ASSERT_TRUE(session.Execute("activate Odd.pas"));
    session.Report();
    EXPECT_EQ(Out.str().find("warning:"), std::string::npos) << Out.str();
}
