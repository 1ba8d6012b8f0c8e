#include "vcl/Controls.h"

#include <gtest/gtest.h>

#include <memory>

#include "VclFormsTestControls.h"
#include "vcl/Forms.h"
#include "win/VirtualKeys.h"

// ---------------------------------------------------------------------------------------------
// The test controls

QBR_IMPLEMENT_COMPONENT(TvfButton);
QBR_IMPLEMENT_COMPONENT(TvfCheck);
QBR_IMPLEMENT_COMPONENT(TvfList);
QBR_IMPLEMENT_COMPONENT(TvfEdit);
QBR_IMPLEMENT_COMPONENT(TvfPanel);
QBR_IMPLEMENT_COMPONENT(TvfLabel);

TvfButton::TvfButton(TComponent* AOwner) : TWinControl(AOwner) { SetTabStop(true); }

void TvfButton::DeclareProperties(TPropertyBuilder<TvfButton>& p) {
    p.Property("ModalResult", &TvfButton::FModalResult);
    p.Property("Default", &TvfButton::FDefault);
    p.Property("Cancel", &TvfButton::FCancel);
}

void TvfButton::Click() {
    if (TCustomForm* f = GetParentForm(this); f != nullptr && FModalResult != mrNone) f->SetModalResult(FModalResult);
    TWinControl::Click();
}

void TvfButton::WndProc(TMessage& Message) {
    if (Message.Msg == CN_COMMAND && HIWORD(Message.WParam) == BN_CLICKED) {
        Click();
        return;
    }
    if (Message.Msg == CM_DIALOGKEY) {
        WORD key = LOWORD(Message.WParam);
        if ((key == VK_RETURN && FDefault) || (key == VK_ESCAPE && FCancel)) {
            Click();
            Message.Result = 1;
        }
        return;
    }
    TWinControl::WndProc(Message);
}

void TvfButton::Describe(TControlDescription& d) const {
    TWinControl::Describe(d);
    if (FDefault) d.Notes.push_back("default");
    if (FCancel) d.Notes.push_back("cancel");
}

void TvfCheck::DeclareProperties(TPropertyBuilder<TvfCheck>& p) { p.Property("Checked", &TvfCheck::FChecked); }

void TvfCheck::Click() {
    FChecked = !FChecked;
    TWinControl::Click();
}

void TvfCheck::Describe(TControlDescription& d) const {
    TWinControl::Describe(d);
    d.Checked = FChecked ? 1 : 0;
}

void TvfList::Describe(TControlDescription& d) const {
    d.HasItems = true;
    for (size_t i = 0; i < FItems.size(); ++i) {
        TControlDescription::TItem it;
        it.Text = FItems[i];
        it.Selected = static_cast<int>(i) == FItemIndex;
        d.Items.push_back(it);
    }
}

void TvfEdit::DeclareProperties(TPropertyBuilder<TvfEdit>& p) { p.Property("Text", &TvfEdit::Text, &TvfEdit::SetText); }

void TvfEdit::Describe(TControlDescription& d) const {
    d.Value = Text();
    d.HasValue = true;
}

// ---------------------------------------------------------------------------------------------

namespace {

// A form at (100, 50) holding a panel at (10, 20) that holds a button at (5, 5).
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(100, 50, 400, 300);
        panel = Place<TvfPanel>(form.get(), form.get(), "Panel1", 10, 20, 200, 100);
        button = Place<TvfButton>(form.get(), panel, "Button1", 5, 5, 75, 25);
    }
    std::unique_ptr<TForm> form;
    TvfPanel* panel = nullptr;
    TvfButton* button = nullptr;
};

TEST_F(ControlsTest, ParentsHoldTheirControlsAndFreeThem) {
    auto* other = Place<TvfPanel>(form.get(), form.get(), "Panel2", 220, 20, 100, 100);
    HWND h = button->Handle();
    button->SetParent(other);
    // The window moves with the control, so that subclasses of it stay in place.
    EXPECT_EQ(button->Handle(), h);
    EXPECT_EQ(GetParent(h), other->Handle());
    EXPECT_EQ(panel->ControlCount(), 0);
    ASSERT_EQ(other->ControlCount(), 1);
    EXPECT_EQ(other->Controls(0), button);
    EXPECT_TRUE(form->ContainsControl(button));
    EXPECT_FALSE(panel->ContainsControl(button));

    // A parent frees what it holds; the owner's list loses it too.
    int before = form->ComponentCount();
    delete other;
    EXPECT_EQ(form->FindComponent("Button1"), nullptr);
    EXPECT_EQ(form->ComponentCount(), before - 2);
}

TEST_F(ControlsTest, AControlFreedOnItsOwnLeavesItsParent) {
    delete button;
    EXPECT_EQ(panel->ControlCount(), 0);
}

TEST_F(ControlsTest, CyclesOfParentsAreRefused) {
    EXPECT_THROW(panel->SetParent(panel), EInvalidOperation);
    auto* inner = Place<TvfPanel>(form.get(), panel, "Inner", 0, 0, 10, 10);
    EXPECT_THROW(panel->SetParent(inner), EInvalidOperation);
    EXPECT_EQ(panel->Parent(), form.get());
}

TEST_F(ControlsTest, ClientAndScreenCoordinatesFollowTheParents) {
    EXPECT_EQ(button->ClientToScreen(TPoint(1, 2)), TPoint(116, 77));
    EXPECT_EQ(button->ScreenToClient(TPoint(116, 77)), TPoint(1, 2));
    auto* label = Place<TvfLabel>(form.get(), panel, "Label1", 30, 40, 50, 13);
    EXPECT_EQ(label->ClientToScreen(TPoint(0, 0)), TPoint(140, 110));

    // The windows agree with the controls once they exist.
    POINT p{1, 2};
    ClientToScreen(button->Handle(), &p);
    EXPECT_EQ(TPoint(p), TPoint(116, 77));

    // Moving a parent moves what it holds.
    panel->SetLeft(20);
    EXPECT_EQ(button->ClientToScreen(TPoint(1, 2)), TPoint(126, 77));
    p = POINT{1, 2};
    ClientToScreen(button->Handle(), &p);
    EXPECT_EQ(TPoint(p), TPoint(126, 77));
}

TEST_F(ControlsTest, CoordinatesOfAControlWithoutParentWindowAreAnError) {
    TvfLabel orphan(nullptr);
    EXPECT_THROW(orphan.ClientToScreen(TPoint(0, 0)), EInvalidOperation);
    TvfPanel loose(nullptr);
    EXPECT_THROW(loose.Handle(), EInvalidOperation);
}

TEST_F(ControlsTest, ControlAtPos) {
    // Overlapping children of the form: a windowed panel over a label, a disabled label and a
    // hidden one.
    auto* label = Place<TvfLabel>(form.get(), form.get(), "Label1", 300, 10, 50, 20);
    auto* disabled = Place<TvfLabel>(form.get(), form.get(), "Disabled", 300, 50, 50, 20);
    disabled->SetEnabled(false);
    auto* hidden = Place<TvfLabel>(form.get(), form.get(), "Hidden", 300, 80, 50, 20);
    hidden->SetVisible(false);
    auto* under = Place<TvfLabel>(form.get(), form.get(), "Under", 15, 25, 20, 20);  // beneath Panel1

    struct Case {
        TPoint pos;
        bool allowDisabled;
        bool allowWin;
        TControl* expected;
    } cases[] = {
        {{310, 15}, false, false, label},
        {{310, 55}, false, false, nullptr},
        {{310, 55}, true, false, disabled},
        {{310, 85}, true, true, nullptr},
        {{20, 30}, false, false, under},
        {{20, 30}, false, true, panel},
        {{12, 22}, false, true, panel},
        {{9, 22}, false, true, nullptr},
        {{210, 22}, false, true, nullptr},  // right edge is outside
    };
    for (const auto& c : cases) {
        EXPECT_EQ(form->ControlAtPos(c.pos, c.allowDisabled, c.allowWin), c.expected)
            << c.pos.X << "," << c.pos.Y << " disabled " << c.allowDisabled << " win " << c.allowWin;
    }
}

TEST_F(ControlsTest, WindowsAreCreatedWithTheClassNameUnderTheParentWindow) {
    HWND h = button->Handle();
    EXPECT_EQ(GetClassName(h), "TvfButton");
    EXPECT_EQ(GetParent(h), panel->Handle());
    EXPECT_EQ(GetParent(panel->Handle()), form->Handle());
    EXPECT_EQ(GetWindow(form->Handle(), GW_OWNER), Application->Handle());
    EXPECT_EQ(FindControl(h), button);
    EXPECT_EQ(FindControl(form->Handle()), form.get());
    // Texts set before and after the window exists reach it.
    button->SetCaption("OK");
    EXPECT_EQ(GetWindowText(h), "OK");
    SetWindowText(h, "Changed");
    EXPECT_EQ(button->Caption(), "Changed");
    // A control put into a parent that has its window gets one at once.
    auto* late = Place<TvfButton>(form.get(), panel, "Late", 0, 40, 10, 10);
    EXPECT_TRUE(late->HandleAllocated());
    // A destroyed window is no longer the control's.
    delete late;
    EXPECT_EQ(panel->ControlCount(), 1);
}

TEST_F(ControlsTest, FreeingAControlDestroysItsWindow) {
    HWND h = button->Handle();
    delete panel;
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(FindControl(h), nullptr);
}

TEST_F(ControlsTest, ASubclassOfTheWindowProcedureSeesEveryMessageFirst) {
    std::vector<std::string> seen;
    button->OnClick = [&](TObject*) { seen.push_back("control click"); };
    HWND h = button->Handle();
    TWindowProc old = SetWindowProc(h, nullptr);
    SetWindowProc(h, [&, old](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == CN_COMMAND) seen.push_back("subclass CN_COMMAND");
        if (m == WM_USER + 1) return 42;  // swallowed: never reaches the control
        return CallWindowProc(old, w, m, wp, lp);
    });
    SendMessage(h, WM_USER + 1);
    // The panel reflects its child's notification back to the child.
    SendMessage(panel->Handle(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(h));
    EXPECT_EQ(seen, (std::vector<std::string>{"subclass CN_COMMAND", "control click"}));
    form.reset();  // while the procedure's captures live
}

TEST_F(ControlsTest, AReplacedWindowProcChainsToTheSavedOne) {
    std::vector<UINT> seen;
    TWndMethod saved = button->WindowProc;
    button->WindowProc = [&, saved](TMessage& m) {
        seen.push_back(m.Msg);
        saved(m);
    };
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    button->Perform(CN_COMMAND, MAKEWPARAM(0, BN_CLICKED), 0);
    EXPECT_EQ(seen, std::vector<UINT>{CN_COMMAND});
    EXPECT_EQ(clicks, 1);
    form.reset();  // while the procedure's captures live
}

// Takes over a control's message and mouse-down handlers, chaining to the saved ones, and puts
// them back when the control is freed first.
class TvfHandlerHook : public TComponent {
public:
    TvfHandlerHook(TComponent* owner, TControl* control) : TComponent(owner), FControl(control) {
        FOldWndProc = control->WindowProc;
        control->WindowProc = [this, old = FOldWndProc](TMessage& m) {
            ++FSeen;
            old(m);
        };
        FOldMouseDown = control->OnMouseDown;
        control->OnMouseDown = [this, old = FOldMouseDown](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
            if (old) old(s, b, sh, x, y);
        };
        control->FreeNotification(this);
    }
    ~TvfHandlerHook() override {
        BeforeDestruction();
        PutBack();
    }
    void Notification(TComponent* c, TOperation op) override {
        TComponent::Notification(c, op);
        if (op == opRemove && c == FControl) PutBack();
    }
    TControl* FControl;
    int FSeen = 0;

private:
    void PutBack() {
        if (FControl == nullptr) return;
        FControl->WindowProc = FOldWndProc;
        FControl->OnMouseDown = FOldMouseDown;
        FControl = nullptr;
    }
    TWndMethod FOldWndProc;
    TMouseEvent FOldMouseDown;
};

TEST_F(ControlsTest, AControlFreedBeforeAHookOnItTakesItsHandlersBackWhileItIsWhole) {
    // The sanitizer build sees handlers put back into a control whose members are gone.
    TControl* controls[] = {Place<TvfEdit>(form.get(), form.get(), "Edit1", 10, 150, 100, 21),
                            Place<TvfLabel>(form.get(), form.get(), "Label1", 10, 180, 100, 13)};
    for (TControl* c : controls) {
        auto* hook = new TvfHandlerHook(form.get(), c);
        c->Perform(WM_USER);
        EXPECT_EQ(hook->FSeen, 1) << c->Name();
        delete c;
        EXPECT_EQ(hook->FControl, nullptr) << "told of the freeing";
        delete hook;
    }
}

TEST_F(ControlsTest, NotificationsAreReflectedToTheChildTheyConcern) {
    std::vector<std::pair<UINT, LPARAM>> got;
    HWND h = button->Handle();
    TWndMethod saved = button->WindowProc;
    button->WindowProc = [&, saved](TMessage& m) {
        if (m.Msg >= CN_BASE) {
            got.emplace_back(m.Msg, m.LParam);
            m.Result = 7;
            return;
        }
        saved(m);
    };
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.hwndItem = h;
    NMHDR nm;
    nm.hwndFrom = h;
    DRAWITEMSTRUCT menu;
    menu.CtlType = ODT_MENU;
    menu.hwndItem = h;
    HWND p = panel->Handle();
    EXPECT_EQ(SendMessage(p, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis)), 7);
    EXPECT_EQ(SendMessage(p, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm)), 7);
    // Menus draw their own items, and a notification from no control stays with the parent.
    EXPECT_EQ(SendMessage(p, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&menu)), 0);
    EXPECT_EQ(SendMessage(p, WM_COMMAND, 0, 0), 0);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, CN_DRAWITEM);
    EXPECT_EQ(got[0].second, reinterpret_cast<LPARAM>(&dis));
    EXPECT_EQ(got[1].first, CN_NOTIFY);
    form.reset();  // while the procedure's captures live
}

TEST_F(ControlsTest, QueuedKeyDownsReachTheControlAsReflectedKeyDownFirst) {
    auto* edit = Place<TvfEdit>(form.get(), form.get(), "Edit1", 10, 150, 100, 21);
    std::vector<WORD> keyDowns;
    edit->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { keyDowns.push_back(key); };
    HWND h = edit->Handle();
    // The hook of the edit control consumes "A" in its reflected key-down.
    TWindowProc old = SetWindowProc(h, nullptr);
    std::vector<UINT> seen;
    SetWindowProc(h, [&, old](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == CN_KEYDOWN || m == WM_KEYDOWN) seen.push_back(m);
        if (m == CN_KEYDOWN && wp == 'A') return 1;
        return CallWindowProc(old, w, m, wp, lp);
    });
    PostMessage(h, WM_KEYDOWN, 'A', 1);
    PostMessage(h, WM_KEYDOWN, 'B', 1);
    Application->ProcessMessages();
    EXPECT_EQ(keyDowns, std::vector<WORD>{'B'});
    EXPECT_EQ(seen, (std::vector<UINT>{CN_KEYDOWN, CN_KEYDOWN, WM_KEYDOWN}));
    form.reset();  // while the procedure's captures live
}

TEST_F(ControlsTest, KeyPreviewLetsTheFormTakeKeysFirst) {
    auto* edit = Place<TvfEdit>(form.get(), form.get(), "Edit1", 10, 150, 100, 21);
    std::string order;
    edit->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { order += "edit " + std::string(1, static_cast<char>(key)) + " "; };
    form->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        order += "form ";
        if (key == 'X') key = 0;
        if (key == 'Y') key = 'Z';
    };
    edit->Perform(WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(order, "edit A ");
    form->SetKeyPreview(true);
    order.clear();
    edit->Perform(WM_KEYDOWN, 'A', 0);
    edit->Perform(WM_KEYDOWN, 'X', 0);
    edit->Perform(WM_KEYDOWN, 'Y', 0);
    EXPECT_EQ(order, "form edit A form form edit Z ");
}

TEST_F(ControlsTest, EnterAndEscapeReachTheDefaultAndCancelButtons) {
    auto* edit = Place<TvfEdit>(form.get(), form.get(), "Edit1", 10, 150, 100, 21);
    auto* ok = Place<TvfButton>(form.get(), form.get(), "OK", 10, 200, 75, 25);
    ok->FDefault = true;
    ok->FModalResult = mrOk;
    auto* cancel = Place<TvfButton>(form.get(), form.get(), "Cancel", 100, 200, 75, 25);
    cancel->FCancel = true;
    cancel->FModalResult = mrCancel;
    HWND h = edit->Handle();
    PostMessage(h, WM_KEYDOWN, VK_ESCAPE, 1);
    Application->ProcessMessages();
    EXPECT_EQ(form->ModalResult(), mrCancel);
    PostMessage(h, WM_KEYDOWN, VK_RETURN, 1);
    Application->ProcessMessages();
    EXPECT_EQ(form->ModalResult(), mrOk);
}

TEST_F(ControlsTest, TabMovesTheFocusInTabOrder) {
    auto* a = Place<TvfEdit>(form.get(), form.get(), "A", 10, 150, 50, 21);
    Place<TvfEdit>(form.get(), form.get(), "B", 70, 150, 50, 21);
    auto* c = Place<TvfEdit>(form.get(), form.get(), "C", 130, 150, 50, 21);
    auto* skipped = Place<TvfEdit>(form.get(), form.get(), "Off", 190, 150, 50, 21);
    skipped->SetEnabled(false);
    c->SetTabOrder(0);
    EXPECT_EQ(c->TabOrder(), 0);
    EXPECT_EQ(panel->TabOrder(), 1);
    EXPECT_EQ(a->TabOrder(), 2);
    form->Show();
    c->SetFocus();
    std::vector<std::string> visited;
    for (int i = 0; i < 5; ++i) {
        PostMessage(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
        Application->ProcessMessages();
        visited.push_back(form->ActiveControl()->Name());
    }
    // The panel's button comes after the panel's place in the order.
    EXPECT_EQ(visited, (std::vector<std::string>{"Button1", "A", "B", "C", "Button1"}));
    // A click focuses a control that takes part in tabbing, not the panel around it.
    SendMessage(a->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKEPOINTLPARAM(1, 1));
    EXPECT_EQ(form->ActiveControl(), a);
    SendMessage(panel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKEPOINTLPARAM(150, 80));
    EXPECT_EQ(form->ActiveControl(), a);
}

TEST_F(ControlsTest, MouseMessagesOfWindowlessControlsReachThemInTheirCoordinates) {
    auto* label = Place<TvfLabel>(form.get(), form.get(), "Label1", 300, 10, 50, 20);
    TPoint down;
    int clicks = 0;
    label->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, int x, int y) {
        EXPECT_EQ(b, mbLeft);
        down = TPoint(x, y);
    };
    label->OnClick = [&](TObject*) { ++clicks; };
    HWND h = form->Handle();
    SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKEPOINTLPARAM(305, 12));
    SendMessage(h, WM_LBUTTONUP, 0, MAKEPOINTLPARAM(305, 12));
    EXPECT_EQ(down, TPoint(5, 2));
    EXPECT_EQ(clicks, 1);
    // A disabled label lets the form have the click.
    label->SetEnabled(false);
    int formClicks = 0;
    form->OnClick = [&](TObject*) { ++formClicks; };
    SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKEPOINTLPARAM(305, 12));
    SendMessage(h, WM_LBUTTONUP, 0, MAKEPOINTLPARAM(305, 12));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(formClicks, 1);
}

TEST_F(ControlsTest, ARightClickAsksTheControlThenItsParentsForAContextPopup) {
    std::vector<std::string> asked;
    TPoint formPos;
    button->OnContextPopup = [&](TObject*, TPoint, bool&) { asked.push_back("button"); };
    form->OnContextPopup = [&](TObject*, TPoint pos, bool& handled) {
        asked.push_back("form");
        formPos = pos;
        handled = true;
    };
    SendMessage(button->Handle(), WM_RBUTTONUP, 0, MAKEPOINTLPARAM(3, 4));
    EXPECT_EQ(asked, (std::vector<std::string>{"button", "form"}));
    // In the form's client coordinates: panel (10, 20) + button (5, 5) + (3, 4).
    EXPECT_EQ(formPos, TPoint(18, 29));

    // A handled request goes no further.
    asked.clear();
    button->OnContextPopup = [&](TObject*, TPoint, bool& handled) {
        asked.push_back("button");
        handled = true;
    };
    SendMessage(button->Handle(), WM_RBUTTONUP, 0, MAKEPOINTLPARAM(3, 4));
    EXPECT_EQ(asked, std::vector<std::string>{"button"});
}

TEST_F(ControlsTest, ConstraintsLimitEveryChangeOfSize) {
    button->Constraints()->SetMinWidth(50);
    button->Constraints()->SetMaxHeight(30);
    struct Case {
        int w, h, expectW, expectH;
    } cases[] = {{20, 20, 50, 20}, {100, 60, 100, 30}, {60, 25, 60, 25}};
    for (const auto& c : cases) {
        button->SetBounds(0, 0, c.w, c.h);
        EXPECT_EQ(button->Width(), c.expectW) << c.w;
        EXPECT_EQ(button->Height(), c.expectH) << c.h;
    }
    // A new limit applies to the current size at once.
    button->Constraints()->SetMaxWidth(55);
    EXPECT_EQ(button->Width(), 55);
    RECT r;
    GetWindowRect(button->Handle(), &r);
    EXPECT_EQ(r.right - r.left, 55);
}

TEST_F(ControlsTest, AlignedControlsShareTheClientArea) {
    auto* top = Place<TvfPanel>(form.get(), form.get(), "Top", 0, 0, 10, 40);
    top->SetAlign(alTop);
    auto* left = Place<TvfPanel>(form.get(), form.get(), "Left", 0, 0, 60, 10);
    left->SetAlign(alLeft);
    auto* client = Place<TvfPanel>(form.get(), form.get(), "Client", 0, 0, 1, 1);
    client->SetAlign(alClient);
    EXPECT_EQ(top->BoundsRect(), TRect(0, 0, 400, 40));
    EXPECT_EQ(left->BoundsRect(), TRect(0, 40, 60, 300));
    EXPECT_EQ(client->BoundsRect(), TRect(60, 40, 400, 300));
    form->SetBounds(100, 50, 500, 200);
    EXPECT_EQ(client->BoundsRect(), TRect(60, 40, 500, 200));
    top->SetVisible(false);
    EXPECT_EQ(client->BoundsRect(), TRect(60, 0, 500, 200));
}

TEST_F(ControlsTest, AnchoredControlsKeepTheirDistancesWhenTheParentResizes) {
    struct Case {
        TAnchors anchors;
        TRect expected;
    } cases[] = {
        {{akLeft, akTop}, TRect(100, 100, 150, 120)},
        {{akRight, akBottom}, TRect(200, 150, 250, 170)},
        {{akLeft, akTop, akRight}, TRect(100, 100, 250, 120)},
        {{akLeft, akTop, akRight, akBottom}, TRect(100, 100, 250, 170)},
        {{}, TRect(150, 125, 200, 145)},
    };
    for (const auto& c : cases) {
        TForm f(nullptr);
        f.SetBounds(0, 0, 400, 300);
        auto* b = Place<TvfButton>(&f, &f, "b", 100, 100, 50, 20);
        b->SetAnchors(c.anchors);
        int resizes = 0;
        f.OnResize = [&](TObject*) {
            ++resizes;
            EXPECT_EQ(b->BoundsRect(), c.expected);  // already in place when OnResize runs
        };
        f.SetBounds(0, 0, 500, 350);
        EXPECT_EQ(b->BoundsRect(), c.expected);
        EXPECT_EQ(resizes, 1);
    }
}

TEST_F(ControlsTest, ChildrenFollowTheParentsFontAndHintsUntilTheyHaveTheirOwn) {
    form->Font()->SetName("Arial");
    EXPECT_EQ(button->Font()->Name(), "Arial");
    button->Font()->SetName("Courier New");
    EXPECT_FALSE(button->ParentFont());
    form->Font()->SetName("Tahoma");
    EXPECT_EQ(panel->Font()->Name(), "Tahoma");
    EXPECT_EQ(button->Font()->Name(), "Courier New");

    form->SetShowHint(true);
    EXPECT_TRUE(button->ShowHint());
    button->SetShowHint(false);
    form->SetShowHint(false);
    form->SetShowHint(true);
    EXPECT_FALSE(button->ShowHint());
}

TEST(HintTexts, ShortAndLongParts) {
    struct Case {
        const char* hint;
        const char* shortHint;
        const char* longHint;
    } cases[] = {{"Open|Opens a file", "Open", "Opens a file"}, {"Plain", "Plain", "Plain"}, {"|Only long", "", "Only long"}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetShortHint(c.hint), c.shortHint);
        EXPECT_EQ(GetLongHint(c.hint), c.longHint);
    }
}

TEST(DrawTextLayout, WrapsAtTheWidthAndMeasures) {
    TCanvas canvas;
    int w = canvas.TextWidth("aaaa");
    TRect r(0, 0, w + canvas.TextWidth(" a") - 1, 0);
    int lineHeight = canvas.TextHeight("Ag");
    DrawText(canvas, "aaaa aaaa aa", r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(r.Bottom, 3 * lineHeight);
    EXPECT_EQ(r.Right, w);
    TRect one(0, 0, 1000, 0);
    DrawText(canvas, "&File", one, DT_CALCRECT);
    EXPECT_EQ(one.Right, canvas.TextWidth("File"));
    DrawText(canvas, "&File", one, DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(one.Right, canvas.TextWidth("&File"));
}

}  // namespace

TEST(UtilityWindows, PostedMessagesReachTheMethodUntilTheWindowIsDeallocated) {
    std::vector<UINT> seen;
    HWND wnd = nullptr;
    wnd = AllocateHWnd([&](TMessage& m) {
        if (m.Msg >= WM_USER) {
            seen.push_back(m.Msg);
            if (m.Msg == WM_USER + 2) throw Exception("the request failed");
            m.Result = 7;
        } else {
            m.Result = DefWindowProc(wnd, m.Msg, m.WParam, m.LParam);
        }
    });
    ASSERT_TRUE(IsWindow(wnd));
    EXPECT_FALSE(IsWindowVisible(wnd));
    EXPECT_EQ(SendMessage(wnd, WM_USER + 1, 0, 0), 7);
    size_t reported = Application->Exceptions().size();
    PostMessage(wnd, WM_USER + 2, 0, 0);
    Application->ProcessMessages();
    ASSERT_EQ(Application->Exceptions().size(), reported + 1);
    EXPECT_EQ(Application->Exceptions().back().Message, "the request failed");
    PostMessage(wnd, WM_USER + 3, 0, 0);
    DeallocateHWnd(wnd);
    Application->ProcessMessages();
    EXPECT_FALSE(IsWindow(wnd));
    EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
}
