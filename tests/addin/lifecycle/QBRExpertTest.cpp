#include <gtest/gtest.h>

#include "LifecycleTestSupport.h"
#include "config/QBRConfig.h"
#include "config/QBRConfigHelpers.h"
#include "ide/QBRGlobalComponents.h"
#include "lifecycle/QBRExpert.h"
#include "lifecycle/QBRManager.h"
#include "vcl/Forms.h"
#include "win/Keyboard.h"
#include "win/Library.h"
#include "win/Mutex.h"

extern "C" bool QBRENTRY(int, int, void (**terminate)(), int);

namespace {

using lctest::LifecycleTest;

class ExpertTest : public LifecycleTest {
protected:
    ~ExpertTest() override {
        // Whatever a test left registered goes, so that the next test starts from nothing.
        DoneExpert();
        ClearProductStrings();
    }
};

TEST_F(ExpertTest, EntryRegistersTheWizardAndTerminateRemovesIt) {
    ClearProductStrings();
    void (*terminate)() = nullptr;
    ASSERT_TRUE(QBRENTRY(1, 2, &terminate, 3));
    ASSERT_NE(terminate, nullptr);
    EXPECT_EQ(IdeTag, "D6") << "the product strings come from the IDE's base key";
    EXPECT_TRUE(MutexExists("QBRD6"));
    ASSERT_EQ(IDE->Wizards.size(), 1u);
    EXPECT_EQ(WizardIndex, 10);
    ASSERT_NE(GlobalConfig, nullptr);

    IOTAWizard* wizard = IDE->Wizards[0].Get();
    EXPECT_EQ(wizard->GetIDString(), "Brenwick.Quillcore");
    EXPECT_EQ(wizard->GetName(), "Quillcore");
    EXPECT_EQ(wizard->GetState(), 0);
    wizard->Execute();
    EXPECT_TRUE(Supports(wizard, IOTAIDENotifier::IID));
    EXPECT_TRUE(Supports(wizard, IOTANotifier::IID));
    const int refs = wizard->_AddRef() - 1;
    wizard->_Release();
    EXPECT_EQ(refs, 1) << "the IDE holds the only reference";

    terminate();
    EXPECT_EQ(IDE->RemoveCalls, 1);
    EXPECT_EQ(IDE->Wizards[0], nullptr);
    EXPECT_EQ(WizardIndex, -1);
    EXPECT_EQ(GlobalConfig, nullptr) << "removing the wizard releases the manager";
    terminate();
    EXPECT_EQ(IDE->RemoveCalls, 1) << "a second terminate does nothing";
    EXPECT_TRUE(ReportedExceptions().empty());
}

TEST_F(ExpertTest, EntryFailuresAreReportedAndLeaveNothingBehind) {
    struct Case {
        const char* name;
        void (*arrange)(ExpertTest&);
        bool nullTerminate;
        std::string reported;
    };
    const Case cases[] = {
        {"registered already",
         [](ExpertTest&) { RegisterExpert(); },
         false,
         "EAssertionFailed: Assertion failure (QBRExpert, line 68)"},
        {"no wizard services", [](ExpertTest&) { BorlandIDEServices = nullptr; }, false,
         "Exception: The IDE offers no wizard services"},
        {"no place for the terminate routine", [](ExpertTest&) {}, true,
         "Exception: The IDE gave no place for the terminate routine"},
        {"the start-up question fails",
         [](ExpertTest& t) {
             SetKeyDown(VK_SHIFT, true);
             t.Boxes.Fail = true;
         },
         false, "Exception: The box could not be shown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*this);
        const size_t registered = IDE->Wizards.size();
        void (*terminate)() = nullptr;
        EXPECT_FALSE(QBRENTRY(0, 0, c.nullTerminate ? nullptr : &terminate, 0));
        EXPECT_EQ(terminate, nullptr);
        EXPECT_EQ(IDE->Wizards.size(), registered) << "nothing more registered";
        ASSERT_EQ(ReportedExceptions().size(), 1u);
        EXPECT_EQ(ReportedExceptions()[0].rfind(c.reported, 0), 0u) << ReportedExceptions()[0];

        DoneExpert();
        EXPECT_EQ(GlobalConfig, nullptr);
        EXPECT_EQ(WizardIndex, -1);
        Application->ClearExceptions();
        BorlandIDEServices = static_cast<IOTAWizardServices*>(IDE.Get());
        ResetKeyboard();
        Boxes.Fail = false;
    }
}

TEST_F(ExpertTest, AFailingRemovalIsReportedAndNeverReachesTheIDE) {
    RegisterExpert();
    IDE->FailRemove = true;
    EXPECT_NO_THROW(DoneExpert());
    EXPECT_EQ(WizardIndex, -1);
    EXPECT_EQ(GlobalConfig, nullptr);
    EXPECT_EQ(ReportedExceptions(), (std::vector<std::string>{"Exception: cannot remove the wizard"}));
    DoneExpert();
    EXPECT_EQ(IDE->RemoveCalls, 1);
}

TEST_F(ExpertTest, TerminateWithoutWizardOnlyFreesTheSharedImages) {
    TQBRGlobalComps* comps = GlobalComps();
    ASSERT_EQ(Screen->DataModuleCount(), 1);
    EXPECT_EQ(Screen->DataModules(0), comps);
    DoneExpert();
    EXPECT_EQ(IDE->RemoveCalls, 0);
    EXPECT_EQ(Screen->DataModuleCount(), 0);
    EXPECT_TRUE(ReportedExceptions().empty());
}

TEST_F(ExpertTest, DisabledRunKeepsOnlyTheWizardAndTheSettingsRoot) {
    SetParams({"-QbrOff"});
    RegisterExpert();
    ASSERT_EQ(IDE->Wizards.size(), 1u);
    auto* expert = static_cast<TQBRExpert*>(IDE->Wizards[0].Get());
    ASSERT_NE(expert->Manager(), nullptr);
    EXPECT_TRUE(expert->Manager()->Disabled());
    EXPECT_NE(GlobalConfig, nullptr);
    DoneExpert();
    EXPECT_EQ(GlobalConfig, nullptr);
}

#ifdef QBR_ADDIN_MODULE
// The module as the IDE meets it: loaded by path, one export, its own copy of the add-in's code.
TEST_F(ExpertTest, TheModuleStartsAndStopsThroughItsExport) {
    HMODULE module = LoadLibrary(QBR_ADDIN_MODULE);
    ASSERT_NE(module, nullptr) << LibraryErrorText();
    EXPECT_EQ(GetProcAddress(module, "RegisterExpert"), nullptr) << "only the entry point is exported";
    EXPECT_EQ(GetProcAddress(module, "GlobalConfig"), nullptr);
    auto entry = GetProcAddressAs<TQbrEntryProc>(module, QbrEntryName);
    ASSERT_NE(entry, nullptr);

    SetKeyDown(VK_SHIFT, true);
    Boxes.Answers.push_back(IDNO);
    void (*terminate)() = nullptr;
    ASSERT_TRUE(entry(0, 0, &terminate, 0));
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].dwStyle & MB_DEFMASK, MB_DEFBUTTON1) << "with Shift held Yes is the default";
    EXPECT_TRUE(MutexExists("QBRD6"));
    ASSERT_EQ(IDE->Wizards.size(), 1u);
    EXPECT_EQ(IDE->Wizards[0]->GetIDString(), "Brenwick.Quillcore");
    EXPECT_EQ(WizardIndex, -1) << "the module keeps its own registration index";

    terminate();
    EXPECT_EQ(IDE->Wizards[0], nullptr);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_TRUE(ReportedExceptions().empty());
}
#endif

}  // namespace
