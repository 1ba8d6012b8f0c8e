// The base form: placement kept per form, "What's This?" help on controls with a help context,
// the minimum size while resizing, and no placement written by a form that never finished.
#include "settings_ui/uQBRForm.h"

#include "DialogTestSupport.h"
#include "ui/Person.h"
#include "vcl/FormResource.h"
#include "vcl/StdCtrls.h"
#include "win/Messages.h"

namespace dialogtest {
namespace {

class TTestSizeableForm : public TQBRForm {
    QBR_CLASS(TTestSizeableForm, TQBRForm)
public:
    explicit TTestSizeableForm(TComponent* owner) : TQBRForm(owner, TTestSizeableForm::ClassInfo) {
        if (FailInConstructor) throw Exception("refused");
    }
    ~TTestSizeableForm() override { SaveStateOnce(); }
    static inline bool FailInConstructor = false;
};

class TTestFixedForm : public TQBRForm {
    QBR_CLASS(TTestFixedForm, TQBRForm)
public:
    explicit TTestFixedForm(TComponent* owner) : TQBRForm(owner, TTestFixedForm::ClassInfo) {}
};

QBR_IMPLEMENT_COMPONENT(TTestSizeableForm);
QBR_IMPLEMENT_COMPONENT(TTestFixedForm);

const bool registered = [] {
    RegisterFormResource("TTestSizeableForm", R"(inherited TestSizeable: TTestSizeableForm
  BorderIcons = [biSystemMenu, biMinimize, biMaximize]
  BorderStyle = bsSizeable
  Caption = 'Sizeable'
  ClientHeight = 200
  ClientWidth = 300
  Constraints.MinHeight = 150
  Constraints.MinWidth = 250
  object pnlOptions: TPanel
    Left = 0
    Top = 0
    Width = 300
    Height = 120
    Caption = ''
    object chkAuto: TCheckBox
      Left = 8
      Top = 8
      Width = 150
      Height = 17
      Caption = 'Check out &automatically'
      HelpContext = 49
    end
    object lblNote: TLabel
      Left = 8
      Top = 40
      Width = 100
      Height = 13
      Caption = 'Note'
    end
  end
end
)");
    RegisterFormResource("TTestFixedForm", R"(inherited TestFixed: TTestFixedForm
  BorderStyle = bsDialog
  Caption = 'Fixed'
  ClientHeight = 100
  ClientWidth = 200
end
)");
    return true;
}();

class BaseFormTest : public DialogTest {
protected:
    BaseFormTest() { EXPECT_TRUE(registered); }
};

TEST_F(BaseFormTest, ASizeableFormComesBackWhereItWasLeft) {
    {
        std::unique_ptr<TTestSizeableForm> f(NewForm<TTestSizeableForm>(nullptr));
        f->Show();
        EXPECT_EQ(f->Left(), (1024 - f->Width()) / 2);  // centred the first time
        f->SetBounds(40, 50, 420, 330);
    }
    std::unique_ptr<TTestSizeableForm> f(NewForm<TTestSizeableForm>(nullptr));
    f->Show();
    EXPECT_EQ(f->BoundsRect(), TRect(40, 50, 460, 380));
    EXPECT_EQ(f->HelpFile(), "Quillbridge.hlp");
    EXPECT_EQ(f->Font()->Name(), "MS Sans Serif");
}

TEST_F(BaseFormTest, AFixedDialogOpensCentredButItsPlacementIsWritten) {
    {
        std::unique_ptr<TTestFixedForm> f(NewForm<TTestFixedForm>(nullptr));
        f->Show();
        f->SetBounds(10, 10, f->Width(), f->Height());
    }

    EXPECT_EQ(Stored("TestFixed", "Left"), 10);
    std::unique_ptr<TTestFixedForm> f(NewForm<TTestFixedForm>(nullptr));
    f->Show();
    EXPECT_EQ(f->Left(), (1024 - f->Width()) / 2);
}

TEST_F(BaseFormTest, AFormThatFailedInItsConstructorWritesNoPlacement) {
    TTestSizeableForm::FailInConstructor = true;
    EXPECT_THROW(NewForm<TTestSizeableForm>(nullptr), Exception);
    TTestSizeableForm::FailInConstructor = false;
    EXPECT_EQ(Stored("TestSizeable", "Left"), -1);
}

TEST_F(BaseFormTest, WhatsThisOpensTheControlsTopicBesideIt) {
    std::unique_ptr<TTestSizeableForm> f(NewForm<TTestSizeableForm>(nullptr));
    f->Show();
    auto* box = dynamic_cast<TCheckBox*>(f->FindComponent("chkAuto"));
    Person.ExpectPopupMenu("What's This?");
    RightClick(*box);
    ASSERT_EQ(Person.HelpRequests().size(), 2u);
    const THelpRequest& pos = Person.HelpRequests()[0];
    const TPoint corner = box->ClientToScreen(TPoint(0, 0));
    EXPECT_EQ(pos.Command, HELP_SETPOPUP_POS);
    EXPECT_EQ(pos.Data, MAKELONG(static_cast<WORD>(corner.X), static_cast<WORD>(corner.Y)));
    EXPECT_EQ(Person.HelpRequests()[1].Command, HELP_CONTEXTPOPUP);
    EXPECT_EQ(Person.HelpRequests()[1].Data, 49u);
    EXPECT_EQ(Person.HelpRequests()[1].HelpFile, "Quillbridge.hlp");
    // A label has no window and no help: nothing is offered (the person fails on any menu).
    RightClick(*dynamic_cast<TControl*>(f->FindComponent("lblNote")));
    RightClick(*dynamic_cast<TControl*>(f->FindComponent("pnlOptions")));
    EXPECT_EQ(Person.HelpRequests().size(), 2u);
    Person.Verify();
}

TEST_F(BaseFormTest, ResizingKeepsTheMinimumSizeOnTheEdgeNotDragged) {
    std::unique_ptr<TTestSizeableForm> f(NewForm<TTestSizeableForm>(nullptr));
    const struct {
        WPARAM edge;
        RECT proposed;
        RECT kept;
    } cases[] = {
        {WMSZ_LEFT, {200, 0, 300, 300}, {50, 0, 300, 300}},
        {WMSZ_RIGHT, {200, 0, 300, 300}, {200, 0, 450, 300}},
        {WMSZ_TOPLEFT, {200, 200, 300, 300}, {50, 150, 300, 300}},
        {WMSZ_BOTTOMRIGHT, {200, 200, 300, 300}, {200, 200, 450, 350}},
        {WMSZ_BOTTOM, {0, 0, 400, 100}, {0, 0, 400, 150}},
    };
    for (const auto& c : cases) {
        RECT r = c.proposed;
        f->Perform(WM_SIZING, c.edge, reinterpret_cast<LPARAM>(&r));
        EXPECT_EQ(r.left, c.kept.left) << c.edge;
        EXPECT_EQ(r.top, c.kept.top) << c.edge;
        EXPECT_EQ(r.right, c.kept.right) << c.edge;
        EXPECT_EQ(r.bottom, c.kept.bottom) << c.edge;
    }
}

TEST_F(BaseFormTest, HintsOfItsOwnControlsAreCustomised) {
    std::unique_ptr<TTestSizeableForm> f(NewForm<TTestSizeableForm>(nullptr));
    auto* box = dynamic_cast<TCheckBox*>(f->FindComponent("chkAuto"));
    box->SetHint("49");
    THintInfo info;
    info.HintControl = box;
    std::string text = "49";
    bool canShow = false;
    EXPECT_TRUE(f->CustomizeHint(text, canShow, info));
    EXPECT_TRUE(canShow);
    EXPECT_EQ(text, "");
    EXPECT_EQ(info.HintMaxWidth, 300);
    EXPECT_EQ(info.HideTimeout, Application->HintHidePause + 1000);
    TForm other(nullptr);
    TButton foreign(&other);
    info.HintControl = &foreign;
    EXPECT_FALSE(f->CustomizeHint(text, canShow, info));
}

}  // namespace
}  // namespace dialogtest
