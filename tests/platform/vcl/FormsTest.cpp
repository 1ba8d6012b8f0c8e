#include "vcl/Forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

#include "VclFormsTestControls.h"
#include "vcl/FormResource.h"
#include "vcl/Presenter.h"

// ---------------------------------------------------------------------------------------------
// A dialog read from its form text, and a descendant that changes it.

class TvfDialog : public TForm {
    QBR_CLASS(TvfDialog, TForm)
public:
    explicit TvfDialog(TComponent* AOwner) : TvfDialog(AOwner, TvfDialog::ClassInfo) {}
    static void DeclareProperties(TPropertyBuilder<TvfDialog>& p) {
        p.Method("btnOKClick", &TvfDialog::btnOKClick);
        p.Method("FormCreate", &TvfDialog::FormCreate);
    }
    void btnOKClick(TObject*) { ++FOKClicks; }
    void FormCreate(TObject*) { ++FCreates; }
    TvfButton* btnOK = nullptr;
    TvfCheck* chkAuto = nullptr;
    int FOKClicks = 0;
    int FCreates = 0;

protected:
    TvfDialog(TComponent* AOwner, const TClassInfo& cls) : TForm(AOwner, cls) {
        btnOK = dynamic_cast<TvfButton*>(FindComponent("btnOK"));
        chkAuto = dynamic_cast<TvfCheck*>(FindComponent("chkAuto"));
    }
};

class TvfDialog2 : public TvfDialog {
    QBR_CLASS(TvfDialog2, TvfDialog)
public:
    explicit TvfDialog2(TComponent* AOwner) : TvfDialog(AOwner, TvfDialog2::ClassInfo) {}
};

class TvfNoText : public TForm {
    QBR_CLASS(TvfNoText, TForm)
public:
    explicit TvfNoText(TComponent* AOwner) : TForm(AOwner, TvfNoText::ClassInfo) {}
};

// A data module with one non-visual component.
class TvfTicker : public TComponent {
    QBR_CLASS(TvfTicker, TComponent)
public:
    explicit TvfTicker(TComponent* AOwner) : TComponent(AOwner) {}
    static void DeclareProperties(TPropertyBuilder<TvfTicker>& p) { p.Property("Interval", &TvfTicker::FInterval); }
    int FInterval = 0;
};

class TvfModule : public TDataModule {
    QBR_CLASS(TvfModule, TDataModule)
public:
    explicit TvfModule(TComponent* AOwner) : TDataModule(AOwner, TvfModule::ClassInfo) {}
    static void DeclareProperties(TPropertyBuilder<TvfModule>& p) { p.Method("ModuleCreate", &TvfModule::ModuleCreate); }
    void ModuleCreate(TObject*) { ++FCreates; }
    int FCreates = 0;
};

QBR_IMPLEMENT_COMPONENT(TvfTicker);
QBR_IMPLEMENT_COMPONENT(TvfModule);
QBR_IMPLEMENT_COMPONENT(TvfDialog);
QBR_IMPLEMENT_COMPONENT(TvfDialog2);
QBR_IMPLEMENT_COMPONENT(TvfNoText);

namespace {

const bool registered = [] {
    RegisterFormResource("TvfDialog", R"(object vfDialog: TvfDialog
  Left = 10
  Top = 20
  BorderStyle = bsDialog
  Caption = 'Options'
  ClientHeight = 200
  ClientWidth = 300
  Constraints.MinWidth = 250
  Position = poScreenCenter
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object pnlMain: TvfPanel
    Left = 0
    Top = 0
    Width = 300
    Height = 150
    object chkAuto: TvfCheck
      Left = 8
      Top = 8
      Width = 150
      Height = 17
      Caption = 'Check out &automatically'
      Checked = True
      HelpContext = 49
    end
  end
  object btnOK: TvfButton
    Left = 136
    Top = 166
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    ModalResult = 1
    OnClick = btnOKClick
  end
end
)");
    RegisterFormResource("TvfDialog2", R"(inherited vfDialog2: TvfDialog2
  Caption = 'More options'
  inherited btnOK: TvfButton
    Caption = 'Close'
  end
  object btnHelp: TvfButton
    Left = 220
    Top = 166
    Width = 75
    Height = 25
    Caption = '&Help'
  end
end
)");
    RegisterFormResource("TvfModule", R"(object vfModule: TvfModule
  OldCreateOrder = False
  OnCreate = ModuleCreate
  Left = 200
  Top = 120
  Height = 150
  Width = 215
  object Ticker1: TvfTicker
    Interval = 250
  end
end
)");
    return true;
}();

class FormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(registered);
        SetScreenSize(1000, 800);
    }
};

TEST_F(FormsTest, AFormReadsItsResourceInItsConstructor) {
    std::unique_ptr<TvfDialog> f(NewForm<TvfDialog>(nullptr));
    EXPECT_EQ(f->Name(), "vfDialog");
    EXPECT_EQ(f->Caption(), "Options");
    EXPECT_EQ(f->BorderStyle(), bsDialog);
    EXPECT_EQ(f->ClientWidth(), 300);
    EXPECT_EQ(f->Constraints()->MinWidth(), 250);
    ASSERT_NE(f->chkAuto, nullptr);
    ASSERT_NE(f->btnOK, nullptr);
    EXPECT_EQ(f->chkAuto->Parent()->Name(), "pnlMain");
    EXPECT_EQ(f->btnOK->Parent(), f.get());
    EXPECT_TRUE(f->chkAuto->FChecked);
    EXPECT_EQ(f->chkAuto->HelpContext(), 49);
    EXPECT_EQ(f->FCreates, 1);
    f->btnOK->Click();
    EXPECT_EQ(f->FOKClicks, 1);
    EXPECT_EQ(f->ModalResult(), mrOk);
}

TEST_F(FormsTest, OnCreateRunsOnceTheWholeFormExists) {
    std::unique_ptr<TvfDialog> f(new TvfDialog(nullptr));
    EXPECT_EQ(f->FCreates, 0);
    f->Show();
    f->Show();
    EXPECT_EQ(f->FCreates, 1);
}

TEST_F(FormsTest, AnInheritedFormReadsTheAncestorsTextFirst) {
    std::unique_ptr<TvfDialog2> f(NewForm<TvfDialog2>(nullptr));
    EXPECT_EQ(f->Name(), "vfDialog2");
    EXPECT_EQ(f->Caption(), "More options");
    EXPECT_EQ(f->btnOK->Caption(), "Close");
    EXPECT_NE(f->FindComponent("btnHelp"), nullptr);
    EXPECT_NE(f->chkAuto, nullptr);
    f->btnOK->Click();
    EXPECT_EQ(f->FOKClicks, 1);  // the ancestor's handler binding stays
}

TEST_F(FormsTest, AFormClassWithoutItsResourceIsAClearError) {
    int before = Screen->FormCount();
    try {
        TvfNoText f(nullptr);
        FAIL() << "constructed";
    } catch (const EResNotFound& e) {
        EXPECT_STREQ(e.what(), "Resource TvfNoText not found");
    }
    EXPECT_EQ(Screen->FormCount(), before);
}

TEST_F(FormsTest, FormTextsKeepTheIconAndTheOtherDesignValues) {
    TForm f(nullptr);
    TDfmLoader loader;
    loader.LoadInto(&f, ParseDfm("object Form1: TForm\n  Icon.Data = {0000010001}\n  DefaultMonitor = dmMainForm\n"
                                 "  ParentBiDiMode = False\n  BiDiMode = bdRightToLeft\nend\n"));
    EXPECT_EQ(f.IconData(), std::string("\x00\x00\x01\x00\x01", 5));
    EXPECT_EQ(f.DefaultMonitor(), dmMainForm);
    // Bounds read below the constraints read with them are brought within them.
    TForm g(nullptr);
    loader.LoadInto(&g, ParseDfm("object Form2: TForm\n  Width = 100\n  Constraints.MinWidth = 250\nend\n"));
    EXPECT_EQ(g.Width(), 250);
    EXPECT_TRUE(f.UseRightToLeftReading());
    TDfmObject written = ComponentToDfm(&f);
    const TDfmProperty* icon = written.FindProperty("Icon.Data");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Value.Str, f.IconData());
    // Children read right to left with the form until they say otherwise.
    auto* b = Place<TvfButton>(&f, &f, "b", 0, 0, 10, 10);
    EXPECT_TRUE(b->UseRightToLeftReading());
}

TEST_F(FormsTest, DataModulesReadTheirResourceAndJoinTheScreen) {
    int before = Screen->DataModuleCount();
    std::unique_ptr<TvfModule> m(NewForm<TvfModule>(nullptr));
    auto* ticker = dynamic_cast<TvfTicker*>(m->FindComponent("Ticker1"));
    ASSERT_NE(ticker, nullptr);
    EXPECT_EQ(ticker->FInterval, 250);
    EXPECT_EQ(m->FCreates, 1);
    EXPECT_EQ(Screen->DataModuleCount(), before + 1);
    m.reset();
    EXPECT_EQ(Screen->DataModuleCount(), before);
}

TEST_F(FormsTest, SizingKeepsTheEdgeThatIsNotDragged) {
    TForm f(nullptr);
    f.Constraints()->SetMinWidth(200);
    f.Constraints()->SetMinHeight(100);
    f.Constraints()->SetMaxWidth(600);
    struct Case {
        WPARAM edge;
        RECT proposed;
        RECT expected;
    } cases[] = {
        {WMSZ_RIGHT, {100, 100, 250, 300}, {100, 100, 300, 300}},
        {WMSZ_LEFT, {150, 100, 300, 300}, {100, 100, 300, 300}},
        {WMSZ_BOTTOMRIGHT, {100, 100, 150, 150}, {100, 100, 300, 200}},
        {WMSZ_TOPLEFT, {160, 260, 300, 300}, {100, 200, 300, 300}},
        {WMSZ_TOP, {100, 250, 300, 300}, {100, 200, 300, 300}},
        {WMSZ_BOTTOMLEFT, {100, 100, 300, 150}, {100, 100, 300, 200}},
        {WMSZ_LEFT, {0, 100, 700, 300}, {100, 100, 700, 300}},
        {WMSZ_RIGHT, {100, 100, 400, 300}, {100, 100, 400, 300}},
    };
    for (const auto& c : cases) {
        RECT r = c.proposed;
        EXPECT_EQ(SendMessage(f.Handle(), WM_SIZING, c.edge, reinterpret_cast<LPARAM>(&r)), TRUE);
        EXPECT_EQ(r, c.expected) << "edge " << c.edge;
    }
}

TEST_F(FormsTest, SetBoundsHonoursTheConstraints) {
    TForm f(nullptr);
    f.Constraints()->SetMinWidth(200);
    f.SetBounds(0, 0, 50, 50);
    EXPECT_EQ(f.Width(), 200);
    RECT r;
    GetWindowRect(f.Handle(), &r);
    EXPECT_EQ(r.right - r.left, 200);
}

TEST_F(FormsTest, PositionPlacesTheFormWhenItFirstShows) {
    TForm centred(nullptr);
    centred.SetBounds(0, 0, 300, 200);
    centred.SetPosition(poScreenCenter);
    centred.Show();
    EXPECT_EQ(centred.BoundsRect(), TRect(350, 300, 650, 500));
    RECT r;
    GetWindowRect(centred.Handle(), &r);
    EXPECT_EQ(TRect(r), TRect(350, 300, 650, 500));

    TForm designed(nullptr);
    designed.SetBounds(12, 34, 300, 200);
    designed.Show();
    EXPECT_EQ(designed.Left(), 12);
    EXPECT_EQ(designed.Top(), 34);
}

TEST_F(FormsTest, WindowStateShowsTheWindowSo) {
    TForm f(nullptr);
    f.SetWindowState(wsMaximized);
    f.Show();
    EXPECT_TRUE(IsZoomed(f.Handle()));
    f.SetWindowState(wsMinimized);
    EXPECT_TRUE(IsIconic(f.Handle()));
    f.SetWindowState(wsNormal);
    EXPECT_FALSE(IsIconic(f.Handle()));
    EXPECT_FALSE(IsZoomed(f.Handle()));
}

TEST_F(FormsTest, ShowModalIsAnsweredByTheScriptedPresenter) {
    TScriptedPresenter presenter;
    TForm main(nullptr);
    main.Show();
    std::unique_ptr<TvfDialog> f(NewForm<TvfDialog>(nullptr));
    std::vector<std::string> events;
    f->OnShow = [&](TObject*) { events.push_back("show"); };
    f->OnClose = [&](TObject*, TCloseAction& a) {
        events.push_back("close " + std::to_string(a));
    };
    bool mainDisabled = false;
    presenter.ExpectModal("TvfDialog", [&](TCustomForm& form) {
        mainDisabled = !IsWindowEnabled(main.Handle());
        EXPECT_TRUE(form.Modal());
        EXPECT_EQ(Screen->ActiveForm(), &form);
        f->chkAuto->Click();
        f->btnOK->Click();
    });
    EXPECT_EQ(f->ShowModal(), mrOk);
    presenter.Verify();
    EXPECT_TRUE(mainDisabled);
    EXPECT_TRUE(IsWindowEnabled(main.Handle()));
    EXPECT_FALSE(f->Visible());
    EXPECT_FALSE(f->Modal());
    EXPECT_FALSE(f->chkAuto->FChecked);
    EXPECT_EQ(events, (std::vector<std::string>{"show", "close 1"}));
    EXPECT_EQ(GetActiveWindow(), main.Handle());
}

TEST_F(FormsTest, AModalFormWhoseCloseIsRefusedStaysUp) {
    TScriptedPresenter presenter;
    TForm f(nullptr);
    f.SetCaption("Confirm");
    int queries = 0;
    f.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++queries > 1; };
    presenter.ExpectModal("Confirm", [](TCustomForm& form) { form.Close(); });
    presenter.ExpectModal("Confirm", [](TCustomForm& form) { form.SetModalResult(mrYes); });
    EXPECT_EQ(f.ShowModal(), mrYes);
    presenter.Verify();
    EXPECT_EQ(queries, 2);
}

TEST_F(FormsTest, AModalFormShowsTheDefaultCursorAndPutsTheCursorBackAfterwards) {
    struct Case {
        const char* what;
        std::function<void(TCustomForm&)> play;
        bool throws;
    } cases[] = {
        {"answered", [](TCustomForm& form) { form.SetModalResult(mrOk); }, false},
        {"left open by the presenter", [](TCustomForm&) {}, true},
        {"failing in a handler", [](TCustomForm&) { throw Exception("broken"); }, true},
    };
    for (const Case& c : cases) {
        TScriptedPresenter presenter;
        TForm f(nullptr);
        f.SetCaption("Ask");
        TCursor during = crNone;
        presenter.ExpectModal("Ask", [&](TCustomForm& form) {
            during = Screen->Cursor();
            c.play(form);
        });
        Screen->SetCursor(crHourGlass);
        if (c.throws)
            EXPECT_ANY_THROW(f.ShowModal()) << c.what;
        else
            EXPECT_EQ(f.ShowModal(), mrOk) << c.what;
        EXPECT_EQ(during, crDefault) << c.what;
        EXPECT_EQ(Screen->Cursor(), crHourGlass) << c.what;
        EXPECT_EQ(Screen->ShowingCursor(), crHourGlass) << c.what;
        Screen->SetCursor(crDefault);
    }
}

TEST_F(FormsTest, ShowModalRefusesFormsThatCannotBeModal) {
    TScriptedPresenter presenter;
    TForm shown(nullptr);
    shown.Show();
    EXPECT_THROW(shown.ShowModal(), EInvalidOperation);
    TForm disabled(nullptr);
    disabled.SetEnabled(false);
    EXPECT_THROW(disabled.ShowModal(), EInvalidOperation);
    presenter.Verify();
}

// A form whose window creation is refused while FRefuse is set.
class TvfRefusing : public TForm {
public:
    TvfRefusing() : TForm(nullptr) {}
    void WndProc(TMessage& Message) override {
        if (Message.Msg == WM_CREATE && FRefuse) {
            Message.Result = -1;
            return;
        }
        TForm::WndProc(Message);
    }
    bool FRefuse = true;
};

TEST_F(FormsTest, AModalFormWhoseWindowCannotBeMadeCanBeShownLater) {
    TScriptedPresenter presenter;
    TvfRefusing f;
    f.SetCaption("Refusing");
    EXPECT_THROW(f.ShowModal(), EInvalidOperation);
    EXPECT_FALSE(f.Modal());
    f.FRefuse = false;
    presenter.ExpectModal("Refusing", [](TCustomForm& form) { form.SetModalResult(mrOk); });
    EXPECT_EQ(f.ShowModal(), mrOk);
    presenter.Verify();
}

TEST_F(FormsTest, ShowModalWithoutPresenterDescribesTheForm) {
    std::unique_ptr<TvfDialog> f(NewForm<TvfDialog>(nullptr));
    try {
        f->ShowModal();
        FAIL() << "shown";
    } catch (const Exception& e) {
        std::string text = e.what();
        EXPECT_NE(text.find("form \"Options\""), std::string::npos) << text;
        EXPECT_NE(text.find("TvfButton btnOK \"OK\""), std::string::npos) << text;
    }
    EXPECT_FALSE(f->Visible());
    EXPECT_FALSE(f->Modal());
}

TEST_F(FormsTest, CloseActsOnTheAnswersOfTheHandlers) {
    struct Case {
        bool canClose;
        TCloseAction action;
        bool visibleAfter;
        bool existsAfter;
    } cases[] = {
        {false, caHide, true, true},
        {true, caNone, true, true},
        {true, caHide, false, true},
        {true, caMinimize, true, true},
        {true, caFree, false, false},
    };
    for (const auto& c : cases) {
        auto* f = new TForm(nullptr);
        f->SetName("Closing");
        f->Show();
        f->OnCloseQuery = [&](TObject*, bool& can) { can = c.canClose; };
        f->OnClose = [&](TObject*, TCloseAction& a) {
            EXPECT_EQ(a, caHide);
            a = c.action;
        };
        f->Close();
        Application->ProcessMessages();
        bool exists = Screen->FindForm("TForm") == f;
        EXPECT_EQ(exists, c.existsAfter) << c.action;
        if (exists) {
            EXPECT_EQ(f->Visible(), c.visibleAfter) << c.action;
            if (c.action == caMinimize) {
                EXPECT_EQ(f->WindowState(), wsMinimized);
            }
            delete f;
        }
    }
}

TEST_F(FormsTest, AReleasedComponentFreedBeforeTheMessageIsNotFreedAgain) {
    auto* early = new TComponent(nullptr);
    auto* f = new TForm(nullptr);
    Application->ReleaseLater(early);
    f->Release();
    delete early;
    delete f;
    Application->ProcessMessages();  // the sanitizer build sees a second free here
    auto* later = new TForm(nullptr);
    later->SetName("Later");
    later->Release();
    Application->ProcessMessages();
    EXPECT_EQ(Screen->FindForm("TForm"), nullptr);
}

TEST_F(FormsTest, ClosingTheMainFormEndsTheApplication) {
    auto* main = Application->CreateForm<TForm>();
    EXPECT_EQ(Application->MainForm(), main);
    main->Show();
    main->Close();
    EXPECT_TRUE(Application->Terminated());
    delete main;
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST_F(FormsTest, ScreenListsFormsMostRecentlyActiveFirst) {
    TForm a(nullptr);
    TForm b(nullptr);
    a.Show();
    b.Show();
    EXPECT_EQ(Screen->ActiveForm(), &b);
    EXPECT_EQ(Screen->Forms(0), &b);
    SetActiveWindow(a.Handle());
    EXPECT_EQ(Screen->ActiveForm(), &a);
    EXPECT_EQ(Screen->Forms(0), &a);
    a.Hide();
    EXPECT_NE(Screen->ActiveForm(), &a);
    EXPECT_EQ(Screen->Width(), 1000);
    EXPECT_EQ(Screen->Height(), 800);
}

TEST_F(FormsTest, FreeingAFormLeavesTheScreen) {
    int before = Screen->FormCount();
    auto* f = new TForm(nullptr);
    f->Show();
    EXPECT_EQ(Screen->FormCount(), before + 1);
    delete f;
    EXPECT_EQ(Screen->FormCount(), before);
    EXPECT_EQ(Screen->ActiveForm(), nullptr);
}

TEST(ScreenCursor, SettingTheSameCursorAgainChangesNothing) {
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(Screen->ShowingCursor(), crArrow);
    Screen->SetCursor(crHourGlass);
    EXPECT_EQ(Screen->ShowingCursor(), crHourGlass);
    // Something else puts the arrow up; the screen still believes in the hour-glass.
    Screen->SetShowingCursor(crArrow);
    Screen->SetCursor(crHourGlass);
    EXPECT_EQ(Screen->ShowingCursor(), crArrow);
    // Going through the default makes the next assignment show.
    Screen->SetCursor(crDefault);
    Screen->SetCursor(crHourGlass);
    EXPECT_EQ(Screen->ShowingCursor(), crHourGlass);
    EXPECT_EQ(TScreen::CursorStandsFor(crDefault), crArrow);
    EXPECT_EQ(CursorToString(crHourGlass), "crHourGlass");

    // The mouse over a control: the screen cursor if set, else the control's own.
    TForm f(nullptr);
    f.SetCursor(crHandPoint);
    HWND h = f.Handle();
    Screen->SetShowingCursor(crArrow);
    SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), 0);
    EXPECT_EQ(Screen->ShowingCursor(), crHourGlass);
    Screen->SetCursor(crDefault);
    SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), 0);
    EXPECT_EQ(Screen->ShowingCursor(), crHandPoint);
}

TEST(ApplicationExceptions, TheReportRecordsAndPassesToTheReporter) {
    Application->ClearExceptions();
    TComponent sender(nullptr);
    sender.SetName("Sender1");
    std::string reported;
    Application->OnException = [&](TObject* s, const std::exception& e) {
        EXPECT_EQ(s, &sender);
        reported = e.what();
    };
    try {
        throw EConvertError("The file is locked");
    } catch (...) {
        Application->HandleException(&sender);
    }
    ASSERT_EQ(Application->Exceptions().size(), 1u);
    EXPECT_EQ(Application->Exceptions()[0].ClassName, "EConvertError");
    EXPECT_EQ(Application->Exceptions()[0].Message, "The file is locked");
    EXPECT_EQ(Application->Exceptions()[0].SenderName, "Sender1");
    EXPECT_EQ(reported, "The file is locked");
    // Outside a handler there is nothing to report.
    Application->HandleException(&sender);
    EXPECT_EQ(Application->Exceptions().size(), 1u);
    Application->OnException = nullptr;
}

TEST(ApplicationExceptions, ExceptionsInMessageHandlersAreReportedNotPropagated) {
    Application->ClearExceptions();
    testing::internal::CaptureStderr();
    TForm f(nullptr);
    auto* b = Place<TvfButton>(&f, &f, "btnBoom", 0, 0, 10, 10);
    b->OnClick = [](TObject*) { throw std::runtime_error("boom"); };
    EXPECT_NO_THROW(SendMessage(f.Handle(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(b->Handle())));
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(Application->Exceptions().size(), 1u);
    EXPECT_EQ(Application->Exceptions()[0].Message, "boom");
    EXPECT_EQ(Application->Exceptions()[0].SenderName, "btnBoom");
    EXPECT_NE(err.find("boom"), std::string::npos);
}

TEST_F(FormsTest, TheShowHintEventShapesTheHint) {
    TForm f(nullptr);
    f.SetBounds(100, 100, 400, 300);
    auto* b = Place<TvfButton>(&f, &f, "btnHint", 10, 10, 80, 25);
    b->SetHint("A long hint that certainly needs more than one line of text|Status text");
    b->SetShowHint(true);
    f.Show();
    THintInfo seen;
    Application->OnShowHint = [&](std::string& text, bool& canShow, THintInfo& info) {
        seen = info;
        EXPECT_TRUE(canShow);
        info.HintMaxWidth = 120;
        text = "Shaped: " + text;
    };
    TPoint at = b->ClientToScreen(TPoint(5, 5));
    Application->ActivateHint(at);
    EXPECT_EQ(seen.HintControl, b);
    EXPECT_EQ(seen.HintStr, "A long hint that certainly needs more than one line of text");
    EXPECT_EQ(seen.CursorPos, TPoint(5, 5));
    EXPECT_EQ(seen.HintWindowClass, &THintWindow::ClassInfo);
    THintWindow* w = Application->HintWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Visible());
    EXPECT_EQ(w->Caption(), "Shaped: A long hint that certainly needs more than one line of text");
    EXPECT_LE(w->Width(), 120 + 6);
    EXPECT_GT(w->Height(), 2 * w->Canvas()->TextHeight("Ag"));
    EXPECT_EQ(Application->Hint(), "");  // the long hint comes with mouse moves

    Application->OnShowHint = [](std::string&, bool& canShow, THintInfo&) { canShow = false; };
    Application->ActivateHint(at);
    EXPECT_FALSE(w->Visible());
    Application->OnShowHint = nullptr;
}

TEST_F(FormsTest, TheHintOfADisabledWindowedControlIsItsParentsButADisabledGraphicControlKeepsItsOwn) {
    struct Case {
        const char* what;
        bool disableButton;
        bool disableLabel;
        TPoint at;  // in the form
        const char* shown;
    } cases[] = {
        {"an enabled button", false, false, TPoint(15, 15), "Button"},
        {"a disabled button", true, false, TPoint(15, 15), "Form"},
        {"a disabled label", false, true, TPoint(15, 55), "Label"},
    };
    for (const Case& c : cases) {
        TForm f(nullptr);
        f.SetBounds(100, 100, 400, 300);
        f.SetHint("Form");
        f.SetShowHint(true);
        auto* b = Place<TvfButton>(&f, &f, "btnHint", 10, 10, 80, 25);
        b->SetHint("Button");
        b->SetShowHint(true);
        auto* l = Place<TvfLabel>(&f, &f, "lblHint", 10, 50, 80, 20);
        l->SetHint("Label");
        l->SetShowHint(true);
        f.Show();
        b->SetEnabled(!c.disableButton);
        l->SetEnabled(!c.disableLabel);
        std::string shown;
        Application->OnShowHint = [&](std::string& text, bool&, THintInfo&) { shown = text; };
        Application->ActivateHint(f.ClientToScreen(c.at));
        Application->OnShowHint = nullptr;
        EXPECT_EQ(shown, c.shown) << c.what;
    }
}

TEST_F(FormsTest, AHintShowsAfterTheMouseRestsForTheHintPause) {
    TForm f(nullptr);
    f.SetBounds(100, 100, 400, 300);
    auto* b = Place<TvfButton>(&f, &f, "btnHint", 10, 10, 80, 25);
    b->SetHint("Short|Long");
    b->SetShowHint(true);
    f.Show();
    SendMessage(b->Handle(), WM_MOUSEMOVE, 0, MAKEPOINTLPARAM(3, 3));
    EXPECT_EQ(Application->Hint(), "Long");
    Application->ProcessMessages();
    EXPECT_TRUE(Application->HintWindow() == nullptr || !Application->HintWindow()->Visible());
    AdvanceClock(static_cast<DWORD>(Application->HintPause));
    Application->ProcessMessages();
    ASSERT_NE(Application->HintWindow(), nullptr);
    EXPECT_TRUE(Application->HintWindow()->Visible());
    EXPECT_EQ(Application->HintWindow()->Caption(), "Short");
    // It goes after the hide pause, or at once when a key is pressed.
    AdvanceClock(static_cast<DWORD>(Application->HintHidePause - 1));
    Application->ProcessMessages();
    EXPECT_TRUE(Application->HintWindow()->Visible());
    AdvanceClock(1);
    Application->ProcessMessages();
    EXPECT_FALSE(Application->HintWindow()->Visible());
    Application->ActivateHint(b->ClientToScreen(TPoint(3, 3)));
    EXPECT_TRUE(Application->HintWindow()->Visible());
    PostMessage(b->Handle(), WM_KEYDOWN, 'A', 1);
    Application->ProcessMessages();
    EXPECT_FALSE(Application->HintWindow()->Visible());
}

TEST_F(FormsTest, BorderStyleAndIconsMakeTheWindowStyle) {
    struct Case {
        TFormBorderStyle style;
        TBorderIcons icons;
        DWORD wantStyle;
        DWORD wantEx;
        DWORD notStyle;
    } cases[] = {
        {bsSizeable, {biSystemMenu, biMinimize, biMaximize}, WS_THICKFRAME | WS_SYSMENU | WS_MAXIMIZEBOX, 0, 0},
        {bsDialog, {biSystemMenu, biHelp}, WS_SYSMENU | WS_CAPTION, WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP,
         WS_THICKFRAME | WS_MAXIMIZEBOX},
        {bsSingle, {biSystemMenu, biMinimize, biHelp}, WS_MINIMIZEBOX, 0, WS_THICKFRAME},
        {bsNone, {biSystemMenu}, WS_POPUP, 0, WS_SYSMENU | WS_CAPTION},
    };
    for (const auto& c : cases) {
        TForm f(nullptr);
        f.SetBorderStyle(c.style);
        f.SetBorderIcons(c.icons);
        auto style = static_cast<DWORD>(GetWindowLongPtr(f.Handle(), GWL_STYLE));
        auto ex = static_cast<DWORD>(GetWindowLongPtr(f.Handle(), GWL_EXSTYLE));
        EXPECT_EQ(style & c.wantStyle, c.wantStyle) << c.style;
        EXPECT_EQ(ex & c.wantEx, c.wantEx) << c.style;
        EXPECT_EQ(style & c.notStyle, 0u) << c.style;
        // bsSingle with minimize: no title-bar help button.
        if (c.style == bsSingle) {
            EXPECT_EQ(ex & WS_EX_CONTEXTHELP, 0u);
        }
    }
}

TEST_F(FormsTest, AFormPlacedInAForeignWindowIsItsChild) {
    HWND dialog = CreateWindowEx(0, "#32770", "Open Project", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr);
    TForm panel(nullptr);
    panel.SetBorderStyle(bsNone);
    panel.SetParentWindow(dialog);
    panel.SetBounds(0, 300, 400, 36);
    panel.Show();
    EXPECT_EQ(GetParent(panel.Handle()), dialog);
    EXPECT_TRUE(IsWindowVisible(panel.Handle()));
    EXPECT_EQ(panel.ClientToScreen(TPoint(0, 0)), TPoint(100, 400));
    DestroyWindow(dialog);
    EXPECT_FALSE(panel.HandleAllocated());
}

// A panel fitted into a foreign dialog frees itself when its window goes with the dialog.
class TvfSelfFreeing : public TForm {
public:
    TvfSelfFreeing(UINT freeOn, bool& freed) : TForm(nullptr), FFreeOn(freeOn), FFreed(freed) {}
    ~TvfSelfFreeing() override { FFreed = true; }
    void WndProc(TMessage& Message) override {
        TForm::WndProc(Message);
        if (Message.Msg == FFreeOn) delete this;
    }

private:
    UINT FFreeOn;
    bool& FFreed;
};

TEST_F(FormsTest, AFormMayFreeItselfWhileTheForeignWindowAroundItIsDestroyed) {
    // The sanitizer build sees the window's last messages reach the freed form.
    for (UINT freeOn : {WM_DESTROY, WM_NCDESTROY}) {
        HWND dialog = CreateWindowEx(0, "#32770", "Open Project", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr);
        bool freed = false;
        auto* panel = new TvfSelfFreeing(freeOn, freed);
        panel->SetBorderStyle(bsNone);
        panel->SetParentWindow(dialog);
        auto* button = Place<TvfButton>(panel, panel, "btnSourceSafe", 311, 8, 95, 25);
        panel->Show();
        HWND buttonWindow = button->Handle();
        DestroyWindow(dialog);
        EXPECT_TRUE(freed) << MessageName(freeOn);
        EXPECT_FALSE(IsWindow(buttonWindow));
        EXPECT_EQ(FindControl(buttonWindow), nullptr);
    }
}

TEST_F(FormsTest, TaskWindowsAreDisabledAndEnabledAgain) {
    TForm a(nullptr);
    TForm b(nullptr);
    TForm hidden(nullptr);
    a.Show();
    b.Show();
    hidden.HandleNeeded();
    std::vector<HWND> list = DisableTaskWindows(b.Handle());
    auto has = [&](HWND h) { return std::find(list.begin(), list.end(), h) != list.end(); };
    EXPECT_TRUE(has(a.Handle()));
    EXPECT_FALSE(has(b.Handle()));
    EXPECT_FALSE(has(hidden.Handle()));
    EXPECT_FALSE(IsWindowEnabled(a.Handle()));
    EXPECT_TRUE(IsWindowEnabled(b.Handle()));
    HWND gone = CreateWindowEx(0, "X", "", WS_POPUP, 0, 0, 1, 1, nullptr);
    list.push_back(gone);
    DestroyWindow(gone);
    EnableTaskWindows(list);
    EXPECT_TRUE(IsWindowEnabled(a.Handle()));
}

TEST_F(FormsTest, TheFocusedControlHasTheFocusAgainAfterAMessageBox) {
    TScriptedPresenter presenter;
    TForm f(nullptr);
    auto* first = new TvfEdit(&f);
    first->SetParent(&f);
    auto* second = new TvfEdit(&f);
    second->SetParent(&f);
    f.Show();
    second->SetFocus();
    presenter.ExpectMessageBox("Saved", IDOK);
    EXPECT_EQ(Application->MessageBox("Saved", "", MB_OK), IDOK);
    presenter.Verify();
    EXPECT_EQ(GetFocus(), second->Handle());
    EXPECT_EQ(Screen->ActiveControl(), second);
}

TEST_F(FormsTest, ApplicationHelpGoesToTheActiveFormsWindow) {
    TScriptedPresenter presenter;
    Application->SetHelpFile("Quillbridge.hlp");
    TForm f(nullptr);
    f.Show();
    EXPECT_TRUE(Application->HelpContext(72));
    ASSERT_EQ(presenter.HelpRequests().size(), 1u);
    EXPECT_EQ(presenter.HelpRequests()[0].Owner, f.Handle());
    EXPECT_EQ(presenter.HelpRequests()[0].HelpFile, "Quillbridge.hlp");
    EXPECT_EQ(presenter.HelpRequests()[0].Command, HELP_CONTEXT);
    EXPECT_EQ(presenter.HelpRequests()[0].Data, 72u);
}

}  // namespace
