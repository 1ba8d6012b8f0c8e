// The delayed dispatcher and the lock menu in the reference IDE with its windows, the add-in
// running on the demo bound to the scripted provider: refreshes after operations and on coming
// back to the IDE, the deferred check-out question of a changed form, and Edit > Lock Controls.
#include "ide/QBRDelayedDispatcherImpl.h"

#include "addin/commands/CommandsTestSupport.h"
#include "ide/IDEHelpers.h"
#include "ide/QBRLockMenuImpl.h"
#include "scc/SCC.h"
#include "scc/SccContext.h"
#include "ui/AppBuilder.h"
#include "win/Windows.h"

namespace {

class DelayedDispatcherTest : public commandstest::CommandsTest {
protected:
    void SetUp() override {
        AttachWindows();
        StartOnControlledDemo();
        ASSERT_NE(GlobalDelayedDispatcher, nullptr);
        RefreshEditorStatusHook = [this] { ++Refreshes; };
        Driver.RunMessageLoop();
        Refreshes = 0;
    }
    void TearDown() override { RefreshEditorStatusHook = nullptr; }
    IQBRFilesCommands& Commands() const { return *GlobalFilesCommands; }
    int Refreshes = 0;
};

TEST_F(DelayedDispatcherTest, RequestsBeforeTheRefreshRunMakeOneRefresh) {
    for (int i = 0; i < 3; ++i) GlobalDelayedDispatcher->PostRefresh();
    EXPECT_EQ(Refreshes, 0);
    Driver.RunMessageLoop();
    EXPECT_EQ(Refreshes, 1);
    Driver.RunMessageLoop();
    EXPECT_EQ(Refreshes, 1);
}

TEST_F(DelayedDispatcherTest, ARefreshArrivingDuringAnOperationWaitsForItsEnd) {
    int duringOperation = -1;
    AnswerDialogs([&](TQBRItemList&, std::string&, IQBRExecuteOptions*) {
        GlobalDelayedDispatcher->PostRefresh();
        Driver.RunMessageLoop();
        duringOperation = Refreshes;
        return true;
    });
    Commands().ExecuteCommand(SCC_COMMAND_CHECKOUT, false, true);
    EXPECT_EQ(duringOperation, 0);
    EXPECT_TRUE(GlobalDelayedDispatcher->HoldsBack());
    Driver.RunMessageLoop();
    EXPECT_EQ(Refreshes, 1);
    EXPECT_FALSE(GlobalDelayedDispatcher->HoldsBack());
}

TEST_F(DelayedDispatcherTest, NothingIsRefreshedFromInsideAProviderCall) {
    // The provider runs the message loop while it works, as a real one does for its dialogs.
    int duringCall = -1;
    TSccTextOutHook previous = SccTextOutHook;
    SccTextOutHook = [&](const std::string&, DWORD) {
        GlobalDelayedDispatcher->PostRefresh();
        Driver.RunMessageLoop();
        duringCall = Refreshes;
        return false;
    };
    TestSccStep talk;
    talk.RunDefault = true;
    talk.Messages = {{SCC_MSG_INFO, "Getting"}};
    Alpha->Queue("SccGet", talk);
    ItemOf("Unit1.pas")->Get(nullptr);
    SccTextOutHook = previous;
    EXPECT_EQ(duringCall, 0);
    Driver.RunMessageLoop();
    EXPECT_EQ(Refreshes, 1);
}

TEST_F(DelayedDispatcherTest, ComingBackToTheIdeRereadsEveryStatusWhenTheOptionSaysSo) {
    for (bool option : {false, true}) {
        SCOPED_TRACE(option);
        GlobalConfig->Options()->SetRefreshStatusOnActivate(option);
        TComPtr<IQBRItem> unit = ItemOf("Unit1.pas");
        ASSERT_EQ(unit->StatusClass(), scCheckedIn);
        CheckOutToOther("Unit1.pas");
        SimulateOtherApplicationActive();
        SimulateApplicationActive();
        Driver.RunMessageLoop();
        EXPECT_EQ(unit->StatusClass(), option ? scCheckedOutByOther : scCheckedIn);
        EXPECT_EQ(Refreshes, option ? 1 : 0);
        Alpha->AddControlledFile(modeltest::DemoProject, Demo("Unit1.pas"), qbrtest::ReadFile(Demo("Unit1.pas")));
        GlobalItemsManager.As<IQBRItemsManagerImpl>()->RefreshAll();
        Driver.RunMessageLoop();
        Refreshes = 0;
    }
}

TEST_F(DelayedDispatcherTest, TheFormQuestionConcernsTheFormItCarried) {
    GlobalConfig->Options()->SetAutoCheckoutCommentDialog(false);
    Driver.OpenFile(Demo("Unit2.pas"));  // current by the time the question comes
    const struct {
        const char* name;
        bool silent;
        int answer;  // 0: not asked
        bool checkedOut;
    } cases[] = {
        {"No leaves it", false, IDNO, false},
        {"Yes checks it out", false, IDYES, true},
        {"silent asks nothing", true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalConfig->Options()->SetSilentAutoCheckout(c.silent);
        if (c.answer != 0) Person.ExpectMessageBox(CheckOutPromptText(Demo("Unit1.dfm")), c.answer);
        GlobalDelayedDispatcher->PostCheckOutPrompt(Demo("Unit1.dfm"));
        Driver.RunMessageLoop();
        Person.Verify();
        EXPECT_EQ(ItemOf("Unit1.dfm")->StatusClass(), c.checkedOut ? scCheckedOut : scCheckedIn);
        EXPECT_EQ(ItemOf("Unit2.pas")->StatusClass(), scCheckedIn);
        if (c.checkedOut) ItemOf("Unit1.dfm")->UndoCheckOut(nullptr);
    }
}

class LockMenuTest : public DelayedDispatcherTest {
protected:
    TAppBuilder& Main() const { return *dynamic_cast<TAppBuilder*>(Application->MainForm()); }
    TMenuItem* LockItem() const { return dynamic_cast<TMenuItem*>(Main().FindComponent("EditLockControlsItem")); }
};

TEST_F(LockMenuTest, TheUsersChoiceComesBackAfterTheAddInLockedTheControls) {
    ASSERT_TRUE(GlobalLockMenu);
    EXPECT_TRUE(GlobalLockMenu->IsUnlocked());
    GlobalLockMenu->SetLockMode(0);
    EXPECT_TRUE(Main().ControlsLocked());
    GlobalLockMenu->SetLockMode(2);
    EXPECT_FALSE(Main().ControlsLocked());
    // The user locks them while the add-in holds the lock: that choice is kept.
    GlobalLockMenu->SetLockMode(0);
    LockItem()->Click();
    EXPECT_FALSE(Main().ControlsLocked());
    LockItem()->Click();
    EXPECT_TRUE(Main().ControlsLocked());
    GlobalLockMenu->SetLockMode(1);
    EXPECT_FALSE(Main().ControlsLocked());
    GlobalLockMenu->SetLockMode(2);
    EXPECT_TRUE(Main().ControlsLocked());
}

TEST_F(LockMenuTest, AnIdeThatStartsLockedIsTakenAsItIs) {
    StopAddIn();
    LockItem()->Click();
    ASSERT_TRUE(Main().ControlsLocked());
    StartAddIn();
    ASSERT_TRUE(GlobalLockMenu);
    EXPECT_FALSE(GlobalLockMenu->IsUnlocked());
    GlobalLockMenu->SetLockMode(1);
    EXPECT_FALSE(Main().ControlsLocked());
    GlobalLockMenu->SetLockMode(2);
    EXPECT_TRUE(Main().ControlsLocked());
    StopAddIn();
    // The item's click is the IDE's own again.
    LockItem()->Click();
    EXPECT_FALSE(Main().ControlsLocked());
}

}  // namespace
