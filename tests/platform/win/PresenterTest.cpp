#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

#include "WindowsTestFixture.h"
#include "rtl/SysUtils.h"
#include "win/Presenter.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Plays the person: each box must match the next expected text; it may press Help first.
class TTestPresenter : public TWinPresenter {
public:
    struct TStep {
        std::string TextPart;
        bool PressHelp = false;
        int Answer = IDOK;
    };
    std::deque<TStep> Steps;
    std::vector<MSGBOXPARAMS> Boxes;
    std::vector<THelpRequest> Help;
    std::function<void(const MSGBOXPARAMS&)> WhileShown;

    int MessageBox(const MSGBOXPARAMS& params) override
    {
        Boxes.push_back(params);
        if (WhileShown) WhileShown(params);
        if (Steps.empty()) throw Exception("unexpected " + DescribeMessageBox(params));
        TStep step = Steps.front();
        Steps.pop_front();
        if (params.lpszText.find(step.TextPart) == std::string::npos)
            throw Exception("expected \"" + step.TextPart + "\", got " + DescribeMessageBox(params));
        if (step.PressHelp) PressMessageBoxHelp(params);
        return step.Answer;
    }

    bool WinHelp(const THelpRequest& request) override
    {
        Help.push_back(request);
        return true;
    }
};

class PresenterTest : public WindowsTest {
protected:
    TTestPresenter FPresenter;
    void SetUp() override { SetPresenter(&FPresenter); }
};

MSGBOXPARAMS CheckOutBox(HWND owner, DWORD_PTR context, MSGBOXCALLBACK callback)
{
    MSGBOXPARAMS p;
    p.hwndOwner = owner;
    p.lpszText = "Unit1.pas\rThe file is under source control and has read-only attributes.\rWould you like to check it out?";
    p.lpszCaption = "Quillbridge";
    p.dwStyle = 36 | MB_SETFOREGROUND | (context ? MB_HELP : 0);
    p.dwContextHelpId = context;
    p.lpfnMsgBoxCallback = std::move(callback);
    return p;
}

}  // namespace

TEST_F(PresenterTest, PressingHelpRunsTheCallbackWithTheBoxContextBeforeTheAnswer)
{
    HWND app = Make("app", WS_POPUP);
    std::vector<std::string> events;
    FPresenter.Steps.push_back({"Would you like to check it out?", true, IDYES});
    MSGBOXPARAMS p = CheckOutBox(app, 104, [&](HELPINFO* info) {
        EXPECT_EQ(info->cbSize, sizeof(HELPINFO));
        EXPECT_EQ(info->iContextType, HELPINFO_WINDOW);
        events.push_back("help " + std::to_string(info->dwContextId));
        WinHelp(app, "Quillbridge.hlp", HELP_CONTEXT, info->dwContextId);
    });
    int answer = MessageBoxIndirect(p);
    events.push_back("answer " + std::to_string(answer));

    EXPECT_THAT(events, ElementsAre("help 104", "answer 6"));
    ASSERT_EQ(FPresenter.Help.size(), 1u);
    EXPECT_EQ(FPresenter.Help[0].HelpFile, "Quillbridge.hlp");
    EXPECT_EQ(FPresenter.Help[0].Command, HELP_CONTEXT);
    EXPECT_EQ(FPresenter.Help[0].Data, 104u);
    EXPECT_EQ(FPresenter.Help[0].Owner, app);
}

TEST_F(PresenterTest, HelpWithoutACallbackGoesToTheOwnerAsWmHelp)
{
    HWND app = Make("app", WS_POPUP);
    DWORD_PTR context = 0;
    SetWindowProc(app, [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_HELP) context = reinterpret_cast<HELPINFO*>(l)->dwContextId;
        return DefWindowProc(h, m, w, l);
    });
    FPresenter.Steps.push_back({"check it out", true, IDNO});
    EXPECT_EQ(MessageBoxIndirect(CheckOutBox(app, 72, nullptr)), IDNO);
    EXPECT_EQ(context, 72u);
}

TEST_F(PresenterTest, ABoxWithoutHelpHasNoHelpButtonToPress)
{
    FPresenter.Steps.push_back({"check it out", true, IDYES});
    try {
        MessageBoxIndirect(CheckOutBox(nullptr, 0, nullptr));
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_THAT(e.Message(), HasSubstr("has no Help button"));
    }
}

TEST_F(PresenterTest, TheOwnerIsDisabledWhileTheBoxIsUpAndEnabledAfterEvenOnError)
{
    HWND app = Make("app", WS_POPUP);
    HWND off = Make("off", WS_POPUP | WS_DISABLED);
    std::vector<bool> enabledWhileShown;
    FPresenter.WhileShown = [&](const MSGBOXPARAMS& p) { enabledWhileShown.push_back(IsWindowEnabled(p.hwndOwner)); };

    FPresenter.Steps.push_back({"", false, IDOK});
    EXPECT_EQ(MessageBox(app, "Done", "Quillbridge", MB_OK | MB_ICONINFORMATION), IDOK);
    EXPECT_TRUE(IsWindowEnabled(app));

    // An answer that is not a button of the box fails, and the owner still comes back.
    FPresenter.Steps.push_back({"", false, IDYES});
    EXPECT_THROW(MessageBox(app, "Failed", "Quillbridge", MB_OK | MB_ICONERROR), Exception);
    EXPECT_TRUE(IsWindowEnabled(app));

    // An owner that was disabled before stays disabled.
    FPresenter.Steps.push_back({"", false, IDOK});
    MessageBox(off, "Done", "Quillbridge", MB_OK);
    EXPECT_FALSE(IsWindowEnabled(off));
    EXPECT_THAT(enabledWhileShown, ElementsAre(false, false, false));
}

TEST_F(PresenterTest, WithoutAPresenterBoxesAndHelpFailDescribingThemselves)
{
    SetPresenter(nullptr);
    try {
        MessageBoxIndirect(CheckOutBox(nullptr, 104, nullptr));
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  "No presenter is installed to answer the message box \"Quillbridge\" (question): \"Unit1.pas\nThe "
                  "file is under source control and has read-only attributes.\nWould you like to check it out?\" "
                  "[Yes*, No, Help 104]");
    }
    try {
        WinHelp(nullptr, "Quillbridge.hlp", HELP_CONTEXTPOPUP, 49);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "No presenter is installed to show the help \"Quillbridge.hlp\" HELP_CONTEXTPOPUP 49");
    }
    EXPECT_EQ(SetPresenter(&FPresenter), nullptr);
    EXPECT_EQ(GetPresenter(), &FPresenter);
}

TEST(PresenterButtons, TheStyleFlagsGiveTheButtonsAndTheDefault)
{
    struct Case {
        UINT style;
        std::vector<int> buttons;
        int def;
    };
    const Case cases[] = {
        {MB_ICONERROR, {IDOK}, IDOK},
        {MB_ICONINFORMATION, {IDOK}, IDOK},
        {36, {IDYES, IDNO}, IDYES},
        {292, {IDYES, IDNO}, IDNO},
        {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON4, {IDYES, IDNO}, IDYES},  // no fourth button: the first
        {MB_ABORTRETRYIGNORE | MB_HELP, {IDABORT, IDRETRY, IDIGNORE}, IDABORT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageBoxButtons(c.style), c.buttons) << c.style;
        EXPECT_EQ(MessageBoxDefaultButton(c.style), c.def) << c.style;
    }
    EXPECT_EQ(MB_HELP, 0x4000u);
    EXPECT_EQ(MB_SETFOREGROUND | MB_ICONEXCLAMATION, 0x10030u);
    EXPECT_EQ(MB_RTLREADING, 0x100000u);
}

TEST(PresenterButtons, DescriptionsReadEveryKindOfLineEndAsOneBreak)
{
    for (const char* text : {"a\rb", "a\r\nb", "a\nb"}) {
        MSGBOXPARAMS p;
        p.lpszText = text;
        p.lpszCaption = "Quillbridge";
        p.dwStyle = MB_OKCANCEL | MB_ICONERROR | MB_DEFBUTTON2;
        EXPECT_EQ(DescribeMessageBox(p), "message box \"Quillbridge\" (error): \"a\nb\" [OK, Cancel*]");
    }
}
