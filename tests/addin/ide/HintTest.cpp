// The add-in's tool tips: a control of an add-in dialog gets the add-in's wrapped, framed hint
// window; every other hint stays with the IDE's own handler, which comes back when the add-in goes.
#include <algorithm>

#include "addin/commands/CommandsTestSupport.h"
#include "dialogs/uFrmItemListView.h"
#include "ide/QBRHintWindow.h"
#include "settings_ui/uQBRForm.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

namespace {

// What the IDE's own show-hint handler was asked.
struct TSeenHint {
    std::string Text;
    bool CanShow = false;
    TControl* Control = nullptr;
    int MaxWidth = 0;
    const TClassInfo* WindowClass = nullptr;
    friend bool operator==(const TSeenHint&, const TSeenHint&) = default;
};

// A dialog whose hint customisation fails.
class TFailingHintForm : public TQBRForm {
public:
    using TQBRForm::TQBRForm;
    bool CustomizeHint(std::string&, bool&, THintInfo&) override { throw Exception("no hint today"); }
};

class HintTest : public commandstest::CommandsTest {
protected:
    HintTest() : CommandsTest({.Windows = true}) {
        // The IDE's handler, there before the add-in.
        Application->OnShowHint = [this](std::string& text, bool& canShow, THintInfo& info) {
            IdeSeen.push_back({text, canShow, info.HintControl, info.HintMaxWidth, info.HintWindowClass});
            if (IdeFails) throw Exception("the IDE's hint failed");
        };
    }
    ~HintTest() override {
        StopAddIn();
        Application->OnShowHint = nullptr;
    }
    void SetUp() override { StartOnControlledDemo(); }

    THintWindow* HintOver(TControl* control) {
        Application->ActivateHint(control->ClientToScreen(TPoint(3, 3)));
        return Application->HintWindow();
    }
    // A button of the IDE's standard tool bar.
    TControl* IdeButton() const {
        TToolBar* bar = UI().ToolBar("StandardToolBar");
        return bar != nullptr && bar->ControlCount() > 0 ? bar->Controls(0) : nullptr;
    }

    std::vector<TSeenHint> IdeSeen;
    bool IdeFails = false;
};

TEST_F(HintTest, ALongHintOfADialogControlWrapsAt300PixelsInsideAOnePixelFrame) {
    const std::string hint =
        "Keeps the files checked out after their changes are checked in, so that you can go on "
        "editing them without asking the repository for them again";
    std::unique_ptr<TFrmItemListView> dialog = TFrmItemListView::New(Project.Get());
    dialog->SetCaption("Check In");
    dialog->btnOK->SetHint(hint);
    dialog->btnOK->SetShowHint(true);
    dialog->Show();
    Application->ProcessMessages();

    THintWindow* window = HintOver(dialog->btnOK);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->ClassType(), &TQBRHintWindow::ClassInfo);
    EXPECT_TRUE(window->Visible());
    EXPECT_TRUE(IdeSeen.empty()) << "the dialog's hint is the add-in's";
    Application->ProcessMessages();

    const std::vector<TCanvasOp>& ops = window->Canvas()->Operations();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops[0].Kind, coRectangle) << window->Canvas()->Describe();
    EXPECT_EQ(ops[0].Rect, TRect(0, 0, window->Width(), window->Height()));
    EXPECT_EQ(ops[0].Pen, TPenState{});
    std::vector<std::string> lines;
    int widest = 0;
    for (const TCanvasOp& op : ops) {
        if (op.Kind != coTextRect) continue;
        EXPECT_EQ(op.From.X, TQBRHintWindow::LeftMargin) << op.Text;
        if (lines.empty()) {
            EXPECT_EQ(op.From.Y, TQBRHintWindow::TopMargin);
        }
        EXPECT_EQ(op.Font.Color, clInfoText);
        lines.push_back(op.Text);
        widest = std::max(widest, window->Canvas()->TextWidth(op.Text));
    }
    ASSERT_GE(lines.size(), 2u) << window->Canvas()->Describe();
    std::string joined;
    for (const std::string& line : lines) joined += (joined.empty() ? "" : " ") + line;
    EXPECT_EQ(joined, hint);
    // Wrapped at 300 pixels: no line is wider, and the first would not take the next word.
    EXPECT_LE(widest, 300);
    const std::string nextWord = lines[1].substr(0, lines[1].find(' '));
    EXPECT_GT(window->Canvas()->TextWidth(lines[0] + " " + nextWord), 300);
    EXPECT_EQ(window->Width(), widest + 10);
}

TEST_F(HintTest, TheAddInsHintWindowGoesWithTheAddIn) {
    std::unique_ptr<TFrmItemListView> dialog = TFrmItemListView::New(Project.Get());
    dialog->btnOK->SetHint("Check in");
    dialog->btnOK->SetShowHint(true);
    dialog->Show();
    Application->ProcessMessages();
    ASSERT_EQ(HintOver(dialog->btnOK)->ClassType(), &TQBRHintWindow::ClassInfo);
    dialog.reset();

    // The application keeps its hint window; one of the add-in's class would outlive the
    // library that holds its code.
    StopAddIn();
    THintWindow* left = Application->HintWindow();
    EXPECT_TRUE(left == nullptr || left->ClassType() != &TQBRHintWindow::ClassInfo);
    TControl* button = IdeButton();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(HintOver(button), nullptr);
    EXPECT_EQ(Application->HintWindow()->ClassType(), &THintWindow::ClassInfo);
}

TEST_F(HintTest, AnIDEControlsHintIsTheIDEsOwnWithTheAddInAndAfterIt) {
    TControl* button = IdeButton();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(HintOver(button), nullptr);
    ASSERT_EQ(IdeSeen.size(), 1u);
    EXPECT_EQ(Application->HintWindow()->ClassType(), &THintWindow::ClassInfo);
    const TSeenHint withAddIn = IdeSeen[0];

    StopAddIn();
    HintOver(button);
    ASSERT_EQ(IdeSeen.size(), 2u) << "the IDE's handler is back";
    EXPECT_EQ(IdeSeen[1], withAddIn);
    EXPECT_EQ(withAddIn.Control, button);
    EXPECT_EQ(withAddIn.WindowClass, &THintWindow::ClassInfo);
    EXPECT_EQ(Application->HintWindow()->ClassType(), &THintWindow::ClassInfo);
}

TEST_F(HintTest, FailuresOfTheDialogOrTheIDEAreReportedAndTheHintGoesOn) {
    TFailingHintForm form(nullptr);
    form.AfterConstruction();
    form.SetBounds(100, 100, 300, 200);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->SetBounds(10, 10, 80, 25);
    button->SetHint("Press");
    button->SetShowHint(true);
    form.Show();
    Application->ProcessMessages();

    HintOver(button);
    EXPECT_EQ(qbrtest::ExceptionReports(), std::vector<std::string>{"Exception: no hint today"});
    ASSERT_EQ(IdeSeen.size(), 1u) << "not handled: the IDE decides";
    EXPECT_EQ(IdeSeen[0].Control, button);

    IdeFails = true;
    Application->ClearExceptions();
    EXPECT_NO_THROW(HintOver(IdeButton()));
    EXPECT_EQ(qbrtest::ExceptionReports(), std::vector<std::string>{"Exception: the IDE's hint failed"});
}

}  // namespace
