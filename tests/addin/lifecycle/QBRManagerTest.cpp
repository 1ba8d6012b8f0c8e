#include <gtest/gtest.h>

#include <stdexcept>

#include "LifecycleTestSupport.h"
#include "config/QBRConfig.h"
#include "config/QBRConfigHelpers.h"
#include "lifecycle/QBRManager.h"
#include "rtl/SysUtils.h"
#include "vcl/Forms.h"
#include "win/Keyboard.h"
#include "win/Mutex.h"
#include "win/Registry.h"

namespace {

using lctest::LifecycleTest;

// Services that record their creation and release; the one at FailAt raises in Create.
struct TStepLog {
    std::vector<std::string> Events;
    int FailAt = -1;
    int FailReleaseAt = -1;
    bool ConfigDuringRelease = true;

    TQBRServiceSteps Steps(int count) {
        TQBRServiceSteps steps;
        for (int i = 0; i < count; ++i) {
            const std::string name = "s" + std::to_string(i);
            steps.push_back({name,
                             [this, i, name](TQBRManager&) {
                                 if (i == FailAt) throw std::runtime_error("cannot create " + name);
                                 Events.push_back("+" + name);
                             },
                             [this, i, name](TQBRManager&) {
                                 ConfigDuringRelease = ConfigDuringRelease && GlobalConfig != nullptr;
                                 Events.push_back("-" + name);
                                 if (i == FailReleaseAt) throw Exception("cannot release " + name);
                             }});
        }
        return steps;
    }
};

int ReadOption(const std::string& name) {
    TRegistry reg;
    if (!reg.OpenKey(ProductIdeKey + "\\Options", false) || !reg.ValueExists(name)) return -1;
    return reg.ReadInteger(name);
}

void WriteOption(const std::string& name, int value) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(ProductIdeKey + "\\Options", true));
    reg.WriteInteger(name, value);
}

TEST_F(LifecycleTest, ServicesAreReleasedInTheReverseOrderAfterTheSettingsAreSaved) {
    TStepLog log;
    {
        TQBRManager manager(log.Steps(3));
        EXPECT_FALSE(manager.Disabled());
        EXPECT_EQ(manager.CreatedSteps(), 3u);
        ASSERT_NE(GlobalConfig, nullptr);
        GlobalConfig->Options()->SetAutoCheckEvery(9);
    }
    EXPECT_EQ(log.Events, (std::vector<std::string>{"+s0", "+s1", "+s2", "-s2", "-s1", "-s0"}));
    EXPECT_TRUE(log.ConfigDuringRelease) << "the settings root goes last";
    EXPECT_EQ(GlobalConfig, nullptr);
    EXPECT_EQ(ReadOption("AutoCheckEvery"), 9);
}

TEST_F(LifecycleTest, AFailingServiceReleasesExactlyWhatWasCreated) {
    struct Case {
        int failAt;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {0, {}},
        {1, {"+s0", "-s0"}},
        {3, {"+s0", "+s1", "+s2", "-s2", "-s1", "-s0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("fail at " + std::to_string(c.failAt));
        TStepLog log;
        log.FailAt = c.failAt;
        EXPECT_THROW(TQBRManager manager(log.Steps(4)), std::runtime_error);
        EXPECT_EQ(log.Events, c.events);
        EXPECT_TRUE(log.ConfigDuringRelease);
        EXPECT_EQ(GlobalConfig, nullptr);
    }
}

TEST_F(LifecycleTest, AFailingReleaseIsReportedAndTheOthersStillRun) {
    TStepLog log;
    log.FailReleaseAt = 1;
    { TQBRManager manager(log.Steps(3)); }
    EXPECT_EQ(log.Events, (std::vector<std::string>{"+s0", "+s1", "+s2", "-s2", "-s1", "-s0"}));
    EXPECT_EQ(ReportedExceptions(), (std::vector<std::string>{"Exception: cannot release s1"}));
    EXPECT_EQ(GlobalConfig, nullptr);
}

TEST_F(LifecycleTest, TheMutexIsNamedAfterTheIdeAndOutlivesTheManager) {
    struct Case {
        const char* baseKey;
        const char* mutex;
    };
    const Case cases[] = {
        {"Software\\Borland\\Delphi\\6.0", "QBRD6"},
        {"Software\\Borland\\C++Builder\\6.0", "QBRC6"},
        {"Software\\Borland\\Delphi\\5.0", "QBRD5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseKey);
        InitProductStrings(c.baseKey);
        EXPECT_FALSE(MutexExists(c.mutex));
        { TQBRManager manager(TQBRServiceSteps{}); }
        EXPECT_TRUE(MutexExists(c.mutex));
    }
    // Each IDE has its own name: all three exist side by side.
    EXPECT_TRUE(MutexExists("QBRD6"));
    EXPECT_TRUE(MutexExists("QBRC6"));
}

TEST_F(LifecycleTest, AMutexThatCannotBeCreatedDoesNotStopTheStart) {
    InitProductStrings("Software\\Borland\\" + std::string(300, 'X') + "\\6.0");
    TStepLog log;
    TQBRManager manager(log.Steps(1));
    EXPECT_EQ(log.Events, (std::vector<std::string>{"+s0"}));
}

// The start-up question: when it is asked, with which default, and what the answer does.
TEST_F(LifecycleTest, DisableCheck) {
    struct Case {
        const char* name;
        std::vector<std::string> params;
        bool shift;
        bool showDisableMessage;
        int answer;  // 0: no question expected
        UINT flags;
        bool disabled;
    };
    const Case cases[] = {
        {"nothing", {}, false, false, 0, 0, false},
        {"dash switch", {"-QbrOff"}, true, true, 0, 0, true},
        {"slash switch, other case", {"/qbroff"}, false, false, 0, 0, true},
        {"switch among others", {"project.dpr", "-ns", "-QBROFF"}, false, false, 0, 0, true},
        {"no switch character", {"QbrOff"}, false, false, 0, 0, false},
        {"longer word", {"-QbrOffline"}, false, false, 0, 0, false},
        {"shift, yes", {}, true, false, IDYES, 36, true},
        {"shift, no", {}, true, false, IDNO, 36, false},
        {"shift and option", {}, true, true, IDYES, 36, true},
        {"option, yes", {}, false, true, IDYES, 292, true},
        {"option, no", {}, false, true, IDNO, 292, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetParams(c.params);
        ResetKeyboard();
        if (c.shift) SetKeyDown(VK_SHIFT, true);
        WriteOption("ShowDisableMessage", c.showDisableMessage ? 1 : 0);
        Boxes.Boxes.clear();
        if (c.answer != 0) Boxes.Answers.push_back(c.answer);

        TStepLog log;
        {
            TQBRManager manager(log.Steps(2));
            EXPECT_EQ(manager.Disabled(), c.disabled);
            EXPECT_NE(GlobalConfig, nullptr);
            EXPECT_EQ(manager.CreatedSteps(), c.disabled ? 0u : 2u);
        }
        if (c.answer == 0) {
            EXPECT_TRUE(Boxes.Boxes.empty());
        } else {
            ASSERT_EQ(Boxes.Boxes.size(), 1u);
            const MSGBOXPARAMS& box = Boxes.Boxes[0];
            EXPECT_EQ(box.lpszText, "Would you like to disable Quillbridge in this session?");
            EXPECT_EQ(box.lpszCaption, "Quillbridge");
            EXPECT_EQ(box.dwStyle & ~MB_SETFOREGROUND, c.flags);
        }
        EXPECT_EQ(log.Events.empty(), c.disabled);
    }
}

TEST_F(LifecycleTest, SettingsAreSavedAlsoWhenDisabled) {
    SetParams({"-QbrOff"});
    {
        TQBRManager manager;
        ASSERT_TRUE(manager.Disabled());
        GlobalConfig->Options()->SetShowDisableMessage(true);
    }
    EXPECT_EQ(ReadOption("ShowDisableMessage"), 1);
}

TEST_F(LifecycleTest, AQuestionThatFailsReleasesTheSettingsRoot) {
    SetKeyDown(VK_SHIFT, true);
    Boxes.Fail = true;
    TStepLog log;
    EXPECT_THROW(TQBRManager manager(log.Steps(1)), Exception);
    EXPECT_EQ(GlobalConfig, nullptr);
    EXPECT_TRUE(log.Events.empty());
}

TEST_F(LifecycleTest, AddInVersionReadsTheFileNamedByDllName) {
    EXPECT_EQ(AddInVersion(), "");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(ProductIdeKey, true));
    reg.WriteString("DllName", Work() + "/missing.so");
    EXPECT_EQ(AddInVersion(), "");
#ifdef QBR_ADDIN_MODULE
    reg.WriteString("DllName", QBR_ADDIN_MODULE);
    const std::string version = AddInVersion();
    EXPECT_FALSE(version.empty());
    EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
#endif
    reg.WriteInteger("DllName", 5);
    EXPECT_EQ(AddInVersion(), "");
}

}  // namespace
