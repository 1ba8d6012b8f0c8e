#include "vcl/ActnList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Presenter.h"
#include "vcl/StdCtrls.h"

namespace {

TAction* NewAction(TComponent* owner, TCustomActionList* list, const std::string& name, const std::string& caption) {
    auto* a = new TAction(owner);
    a->SetName(name);
    a->SetCaption(caption);
    a->SetActionList(list);
    return a;
}

}  // namespace

// A designed data module: its own action list and a menu whose items use the actions, and the
// host's action list the actions move to.
class Actions : public ::testing::Test {
protected:
    void SetUp() override {
        module = std::make_unique<TComponent>(nullptr);
        ide = std::make_unique<TComponent>(nullptr);
        ideList = new TActionList(ide.get());
        ideList->SetName("ActionList1");
        NewAction(ide.get(), ideList, "FileOpenCommand", "&Open...");
        own = new TActionList(module.get());
        checkIn = NewAction(module.get(), own, "acCheckInCurrentFile", "Check &In Current File...");
        connect = NewAction(module.get(), own, "acConnectProjectToSS", "Connect To Source Control");
        menu = new TPopupMenu(module.get());
        checkInItem = new TMenuItem(module.get());
        connectItem = new TMenuItem(module.get());
        menu->Items()->Add({checkInItem, connectItem});
        checkInItem->SetAction(checkIn);
        connectItem->SetAction(connect);
    }
    void TearDown() override {
        module.reset();
        ide.reset();
    }
    std::unique_ptr<TComponent> module;
    std::unique_ptr<TComponent> ide;
    TActionList* ideList = nullptr;
    TActionList* own = nullptr;
    TAction* checkIn = nullptr;
    TAction* connect = nullptr;
    TPopupMenu* menu = nullptr;
    TMenuItem* checkInItem = nullptr;
    TMenuItem* connectItem = nullptr;
};

TEST_F(Actions, MovingToAnotherListKeepsTheClientsFollowing) {
    // Move every action, first one first, as the add-in does with the host's list.
    while (own->ActionCount() > 0) {
        TContainedAction* a = own->Actions(0);
        a->SetActionList(ideList);
        a->SetCategory("Quillbridge");
    }
    EXPECT_EQ(ideList->ActionCount(), 3);
    EXPECT_EQ(ideList->Actions(1), checkIn);
    EXPECT_EQ(checkIn->Index(), 1);
    EXPECT_EQ(checkIn->ActionList(), ideList);
    EXPECT_EQ(checkIn->Owner(), module.get());

    checkIn->SetCaption("Check &In Unit1.pas");
    checkIn->SetEnabled(false);
    checkIn->SetImageIndex(7);
    checkIn->SetShortCut(static_cast<TShortCut>('I' | scCtrl));
    EXPECT_EQ(checkInItem->Caption(), "Check &In Unit1.pas");
    EXPECT_FALSE(checkInItem->Enabled());
    EXPECT_EQ(checkInItem->ImageIndex(), 7);
    EXPECT_EQ(checkInItem->ShortCut(), static_cast<TShortCut>('I' | scCtrl));

    // The list the action is in now runs its update handler.
    std::vector<std::string> updated;
    ideList->OnUpdate = [&](TBasicAction* a, bool& handled) {
        updated.push_back(a->Name());
        handled = a == connect;
    };
    int ownUpdates = 0;
    connect->OnUpdate = [&](TObject*) { ++ownUpdates; };
    checkInItem->InitiateAction();
    connectItem->InitiateAction();
    EXPECT_EQ(updated, (std::vector<std::string>{"acCheckInCurrentFile", "acConnectProjectToSS"}));
    EXPECT_EQ(ownUpdates, 0);  // the list handled it

    // Freeing the module takes its actions out of the host's list.
    menu = nullptr;
    module.reset();
    EXPECT_EQ(ideList->ActionCount(), 1);
}

TEST_F(Actions, AClientThatWasGivenItsOwnValueStopsFollowingThatValue) {
    connectItem->SetVisible(false);  // the add-in hides disabled entries itself
    connect->SetEnabled(false);
    EXPECT_FALSE(connectItem->Enabled());
    // Once item and action agree again the item follows again.
    connect->SetVisible(false);
    connect->SetVisible(true);
    EXPECT_TRUE(connectItem->Visible());
    connectItem->SetCaption("Other");
    connect->SetCaption("&Connect Project1 to Existing Project");
    EXPECT_EQ(connectItem->Caption(), "Other");
    // Binding it again takes every value of the action.
    connectItem->SetAction(connect);
    EXPECT_EQ(connectItem->Caption(), "&Connect Project1 to Existing Project");
    EXPECT_TRUE(connectItem->Visible());
    // Captions that differ only in accelerators still follow.
    connectItem->SetCaption("Connect Project1 to Existing Project");
    connect->SetCaption("Connect");
    EXPECT_EQ(connectItem->Caption(), "Connect");
}

TEST_F(Actions, RebindingAnItemSwitchesWhatItRunsAndShows) {
    std::vector<std::string> ran;
    checkIn->OnExecute = [&](TObject*) { ran.push_back("checkIn"); };
    connect->OnExecute = [&](TObject*) { ran.push_back("connect"); };
    checkInItem->Click();
    checkInItem->SetAction(connect);
    checkInItem->Click();
    EXPECT_EQ(ran, (std::vector<std::string>{"checkIn", "connect"}));
    EXPECT_EQ(checkInItem->Caption(), "Connect To Source Control");
    checkIn->SetCaption("Changed");
    EXPECT_EQ(checkInItem->Caption(), "Connect To Source Control");
    EXPECT_EQ(checkIn->Clients().size(), 0u);
}

TEST_F(Actions, ExecuteUpdatesFirstAndADisabledActionDoesNotRun) {
    int runs = 0;
    TComponent* component = nullptr;
    checkIn->OnExecute = [&](TObject* s) {
        ++runs;
        component = static_cast<TBasicAction*>(s)->ActionComponent();
    };
    bool enable = false;
    checkIn->OnUpdate = [&](TObject*) { checkIn->SetEnabled(enable); };
    checkInItem->Click();  // the item is enabled, the update disables the action
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(checkInItem->Enabled());
    enable = true;
    EXPECT_TRUE(checkInItem->ActionLink()->Execute(checkInItem));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(component, checkInItem);
    EXPECT_EQ(checkIn->ActionComponent(), nullptr);

    // The list may take the execution over.
    own->OnExecute = [](TBasicAction*, bool& handled) { handled = true; };
    EXPECT_TRUE(checkIn->Execute());
    EXPECT_EQ(runs, 1);
    own->OnExecute = nullptr;
    own->SetState(asSuspended);
    EXPECT_FALSE(checkIn->Execute());
    EXPECT_EQ(runs, 1);
}

TEST_F(Actions, AnItemsOwnHandlerRunsInsteadOfItsAction) {
    int byAction = 0;
    int byItem = 0;
    checkIn->OnExecute = [&](TObject*) { ++byAction; };
    checkInItem->OnClick = [&](TObject*) { ++byItem; };
    checkInItem->Click();
    EXPECT_EQ(byItem, 1);
    EXPECT_EQ(byAction, 0);
}

TEST_F(Actions, FreeingAnActionLeavesItsClientsWithout) {
    delete checkIn;
    EXPECT_EQ(checkInItem->Action(), nullptr);
    checkInItem->Click();  // nothing to run, no crash
    EXPECT_EQ(own->ActionCount(), 1);
    delete own;
    EXPECT_EQ(connect->ActionList(), nullptr);
    EXPECT_EQ(connect->Index(), -1);
}

TEST_F(Actions, GroupedActionsCheckOneAtATimeAndAutoCheckToggles) {
    checkIn->SetGroupIndex(3);
    connect->SetGroupIndex(3);
    checkIn->SetChecked(true);
    connect->SetChecked(true);
    EXPECT_FALSE(checkIn->Checked());
    EXPECT_TRUE(connectItem->Checked());
    EXPECT_FALSE(checkInItem->Checked());

    TAction* view = NewAction(module.get(), own, "ViewQuillbridgeCommand", "Quill&bridge");
    view->SetAutoCheck(true);
    view->OnExecute = [](TObject*) {};
    view->Execute();
    EXPECT_TRUE(view->Checked());
    view->Execute();
    EXPECT_FALSE(view->Checked());
}

TEST_F(Actions, ControlsFollowTheirActionToo) {
    TForm form(nullptr);
    auto* button = new TButton(&form);
    auto* box = new TCheckBox(&form);
    auto* bar = new TToolBar(&form);
    auto* tool = new TToolButton(&form);
    button->SetParent(&form);
    box->SetParent(&form);
    bar->SetParent(&form);
    tool->SetParent(bar);
    button->SetAction(checkIn);
    box->SetAction(connect);
    tool->SetAction(checkIn);
    checkIn->SetImageIndex(2);
    checkIn->SetEnabled(false);
    checkIn->SetCaption("&Check In");
    checkIn->SetHint("Check In|Checks the file in");
    EXPECT_EQ(button->Caption(), "&Check In");
    EXPECT_FALSE(button->Enabled());
    EXPECT_EQ(button->Hint(), "Check In|Checks the file in");
    EXPECT_EQ(tool->ImageIndex(), 2);
    EXPECT_FALSE(tool->Enabled());
    connect->SetChecked(true);
    EXPECT_TRUE(box->Checked());

    int runs = 0;
    checkIn->OnExecute = [&](TObject*) { ++runs; };
    checkIn->SetEnabled(true);
    button->Click();
    tool->Click();
    EXPECT_EQ(runs, 2);

    // Idle time updates the actions of what a form shows.
    std::vector<std::string> updates;
    checkIn->OnUpdate = [&](TObject*) { updates.push_back("checkIn"); };
    connect->OnUpdate = [&](TObject*) { updates.push_back("connect"); };
    box->SetVisible(false);
    InitiateActions(&form);
    EXPECT_EQ(updates, (std::vector<std::string>{"checkIn", "checkIn"}));
}

TEST_F(Actions, TheApplicationsIdleTurnUpdatesWhatShownAndEnabledFormsOffer) {
    auto form = std::make_unique<TForm>(nullptr);
    auto* button = new TButton(form.get());
    button->SetParent(form.get());
    button->SetAction(checkIn);
    auto* mainMenu = new TMainMenu(form.get());
    auto* tools = new TMenuItem(form.get());
    mainMenu->Items()->Add(tools);
    tools->SetAction(connect);
    form->SetMenuComponent(mainMenu);
    std::vector<std::string> updates;
    checkIn->OnUpdate = [&](TObject*) { updates.push_back("button"); };
    connect->OnUpdate = [&](TObject*) { updates.push_back("menu"); };

    struct Case {
        const char* name;
        bool shown;
        bool enabled;
        bool idleDone;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a shown form: its controls and its main menu", true, true, true, {"button", "menu"}},
        {"a hidden form: nothing", false, true, true, {}},
        {"a form disabled by a modal one: nothing", true, false, true, {}},
        {"OnIdle answering not done: nothing", true, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.shown)
            form->Show();
        else
            form->Hide();
        EnableWindow(form->Handle(), c.enabled ? TRUE : FALSE);
        Application->OnIdle = [&](TObject*, bool& done) { done = c.idleDone; };
        updates.clear();
        Application->Idle();
        EXPECT_EQ(updates, c.expected);
    }
    Application->OnIdle = nullptr;
    EnableWindow(form->Handle(), TRUE);
    form.reset();
}

TEST_F(Actions, AModalFormsButtonsFollowTheirActionsBeforeThePersonActs) {
    TForm dialog(nullptr);
    dialog.SetCaption("Check In");
    auto* ok = new TButton(&dialog);
    ok->SetParent(&dialog);
    ok->SetAction(checkIn);
    bool anyTicked = false;
    checkIn->OnUpdate = [&](TObject*) { checkIn->SetEnabled(anyTicked); };
    TScriptedPresenter presenter;
    std::vector<bool> seen;
    presenter.ExpectModal("Check In", [&](TCustomForm& f) {
        seen.push_back(ok->Enabled());
        f.SetModalResult(mrCancel);
    });
    presenter.ExpectModal("Check In", [&](TCustomForm& f) {
        seen.push_back(ok->Enabled());
        f.SetModalResult(mrCancel);
    });
    dialog.ShowModal();
    anyTicked = true;
    dialog.ShowModal();
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    presenter.Verify();
}
