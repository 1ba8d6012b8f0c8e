// The progress window of an execution: the provider's texts, the cancellable phase with the other
// windows disabled, and the Cancel button answering the provider's cancel queries.
#include "dialogs/uFrmExecuteProgress.h"

#include "DialogTestSupport.h"
#include "scc/SccContext.h"
#include "ui/Person.h"
#include "win/Windows.h"

namespace dialogtest {
namespace {

class ProgressTest : public DialogTest {
protected:
    ProgressTest() {
        other = std::make_unique<TForm>(nullptr);
        other->SetCaption("Other window");
        other->Show();
    }
    ~ProgressTest() override {
        progress.reset();
        other.reset();
    }
    // What the provider's text output does through the context.
    static bool Send(const std::string& text, DWORD kind) { return SccTextOutHook && SccTextOutHook(text, kind); }
    std::unique_ptr<TForm> other;
    std::unique_ptr<TFrmExecuteProgress> progress = TFrmExecuteProgress::New(nullptr);
};

TEST_F(ProgressTest, StatusTextsAloneNeverShowTheWindow) {
    EXPECT_FALSE(Send("Getting Unit1.pas", SCC_MSG_STATUS));
    EXPECT_FALSE(Send("", SCC_MSG_DOCANCEL));
    EXPECT_FALSE(Send("Warning: old file", SCC_MSG_WARNING));
    EXPECT_FALSE(progress->Visible());
    EXPECT_TRUE(progress->DisabledWindows().empty());
    EXPECT_TRUE(IsWindowEnabled(other->Handle()));
    EXPECT_EQ(progress->lblStatus->Caption(), "Warning: old file");
}

TEST_F(ProgressTest, TheCancellablePhaseDisablesTheOtherWindowsUntilItEnds) {
    progress->SetCaptionText("Getting files...");
    Send("", SCC_MSG_STARTCANCEL);
    EXPECT_TRUE(progress->Visible());
    EXPECT_TRUE(progress->aniCopying->Active());
    EXPECT_EQ(progress->lblStatus->Caption(), "");
    EXPECT_FALSE(IsWindowEnabled(other->Handle()));
    EXPECT_TRUE(IsWindowEnabled(progress->Handle()));
    Send("", SCC_MSG_STOPCANCEL);
    EXPECT_FALSE(progress->Visible());
    EXPECT_FALSE(progress->aniCopying->Active());
    EXPECT_TRUE(IsWindowEnabled(other->Handle()));
    // Shown again: the windows are disabled again.
    Send("", SCC_MSG_STARTCANCEL);
    EXPECT_FALSE(IsWindowEnabled(other->Handle()));
    EXPECT_EQ(progress->Caption(), "Getting files...");
}

TEST_F(ProgressTest, CancelAnswersTheNextQueryOnceConfirmed) {
    Send("", SCC_MSG_STARTCANCEL);
    Person.ExpectMessageBox("Are you sure you want to cancel this operation?", IDNO);
    progress->btnCancel->Click();
    EXPECT_FALSE(Send("", SCC_MSG_DOCANCEL));
    Person.ExpectMessageBox("Are you sure you want to cancel this operation?", IDYES);
    progress->btnCancel->Click();
    EXPECT_TRUE(progress->Visible());
    EXPECT_TRUE(Send("", SCC_MSG_DOCANCEL));
    EXPECT_TRUE(Send("", SCC_MSG_DOCANCEL));  // stays set
    Person.Verify();
}

TEST_F(ProgressTest, APersonPressesCancelWhileTheProviderWorks) {
    // A provider that gets 600 files, asking after each whether to stop.
    TModelessPress press("Getting*", "Cancel", "File 300.pas");
    progress->SetCaptionText("Getting files...");
    Person.ExpectMessageBox("Are you sure*", IDYES);
    int done = 0;
    Send("", SCC_MSG_STARTCANCEL);
    for (int i = 1; i <= 600; ++i) {
        Send("File " + std::to_string(i) + ".pas", SCC_MSG_STATUS);
        ++done;
        if (Send("", SCC_MSG_DOCANCEL)) break;
    }
    Send("", SCC_MSG_STOPCANCEL);
    EXPECT_TRUE(press.Pressed());
    EXPECT_EQ(done, 300);
    EXPECT_TRUE(IsWindowEnabled(other->Handle()));
    Person.Verify();
}

TEST_F(ProgressTest, AWindowDestroyedWhileDisabledIsSkipped) {
    auto third = std::make_unique<TForm>(nullptr);
    third->Show();
    Send("", SCC_MSG_STARTCANCEL);
    EXPECT_EQ(progress->DisabledWindows().size(), 2u);
    third.reset();
    Send("", SCC_MSG_STOPCANCEL);
    EXPECT_TRUE(IsWindowEnabled(other->Handle()));
    EXPECT_TRUE(progress->DisabledWindows().empty());
}

TEST_F(ProgressTest, FreeingTheShownWindowEnablesTheOthersAndLetsTheOutputGo) {
    Send("", SCC_MSG_STARTCANCEL);
    progress.reset();
    EXPECT_TRUE(IsWindowEnabled(other->Handle()));
    EXPECT_FALSE(static_cast<bool>(SccTextOutHook));
}

}  // namespace
}  // namespace dialogtest
