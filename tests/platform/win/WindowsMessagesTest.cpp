#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "WindowsTestFixture.h"
#include "rtl/SysUtils.h"
#include "win/Keyboard.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---------------------------------------------------------------------------------------------
// Subclassing

using WindowsSubclass = WindowsTest;

TEST_F(WindowsSubclass, TwoSubclassesChainNewestFirstAndComeOffInReverseOrder)
{
    HWND edit = Make("original", WS_CHILD, Make("frame"));
    FLogged = {WM_KEYDOWN};
    auto subclass = [&](const std::string& name) {
        auto prev = std::make_shared<TWindowProc>();
        *prev = SetWindowProc(edit, [this, name, prev](HWND h, UINT m, WPARAM w, LPARAM l) {
            if (m == WM_KEYDOWN) FLog.push_back(name);
            return CallWindowProc(*prev, h, m, w, l);
        });
        return *prev;
    };
    TWindowProc original = subclass("first");
    TWindowProc beforeSecond = subclass("second");
    TakeLog();

    SendMessage(edit, WM_KEYDOWN, 'A', 0);
    EXPECT_THAT(TakeLog(), ElementsAre("second", "first", "original:WM_KEYDOWN"));

    SetWindowProc(edit, beforeSecond);  // the newest comes off first
    SendMessage(edit, WM_KEYDOWN, 'A', 0);
    EXPECT_THAT(TakeLog(), ElementsAre("first", "original:WM_KEYDOWN"));

    SetWindowProc(edit, original);
    SendMessage(edit, WM_KEYDOWN, 'A', 0);
    EXPECT_THAT(TakeLog(), ElementsAre("original:WM_KEYDOWN"));
}

TEST_F(WindowsSubclass, ASubclassMayConsumeAMessageOrChangeItsResult)
{
    HWND w = Make("w");
    TWindowProc prev = SetWindowProc(w, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == CN_KEYDOWN) return 1;  // consumed: the previous procedure never sees it
        if (m == WM_GETTEXTLENGTH) return CallWindowProc(prev, h, m, wp, lp) + 100;
        return CallWindowProc(prev, h, m, wp, lp);
    });
    FLogged = {CN_KEYDOWN};
    TakeLog();
    EXPECT_EQ(SendMessage(w, CN_KEYDOWN, 'A', 0), 1);
    EXPECT_THAT(TakeLog(), IsEmpty());
    EXPECT_EQ(SendMessage(w, WM_GETTEXTLENGTH), 101);
}

TEST_F(WindowsSubclass, AProcedureMayReplaceItselfOrDestroyItsWindowWhileItRuns)
{
    HWND w = Make("w");
    int calls = 0;
    SetWindowProc(w, [&, w](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m != WM_USER) return DefWindowProc(h, m, wp, lp);
        ++calls;
        SetWindowProc(w, nullptr);  // frees this very procedure object's slot
        DestroyWindow(w);
        return 7;
    });
    EXPECT_EQ(SendMessage(w, WM_USER), 7);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(IsWindow(w));
}

// ---------------------------------------------------------------------------------------------
// Sent and posted messages, the loop

using WindowsMessaging = WindowsTest;

TEST_F(WindowsMessaging, SendIsImmediatePostWaitsForTheLoopInOrder)
{
    HWND w = CreateWindowEx(0, "X", "", WS_POPUP, 0, 0, 1, 1, nullptr, 0,
                            [this](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                                if (m >= WM_USER) {
                                    FLog.push_back(std::to_string(wp));
                                    return static_cast<LRESULT>(wp * 10);
                                }
                                return DefWindowProc(h, m, wp, lp);
                            });
    EXPECT_TRUE(PostMessage(w, WM_USER, 1));
    EXPECT_TRUE(PostMessage(w, WM_USER, 2));
    EXPECT_EQ(SendMessage(w, WM_USER, 3), 30);
    EXPECT_THAT(TakeLog(), ElementsAre("3"));
    EXPECT_EQ(PendingMessageCount(), 2);
    EXPECT_TRUE(ProcessPendingMessages());
    EXPECT_THAT(TakeLog(), ElementsAre("1", "2"));
    EXPECT_EQ(PendingMessageCount(), 0);
}

TEST_F(WindowsMessaging, MessagesPostedDuringProcessingAreProcessedToo)
{
    HWND w = Make("w");
    int seen = 0;
    SetWindowProc(w, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_APP && ++seen < 3) PostMessage(h, WM_APP);
        return DefWindowProc(h, m, wp, lp);
    });
    PostMessage(w, WM_APP);
    ProcessPendingMessages();
    EXPECT_EQ(seen, 3);
}

TEST_F(WindowsMessaging, PostsToAWindowThatIsGoneAreDroppedOrRefused)
{
    HWND keeper = Make("keeper");
    HWND dispatcher = Make("dispatcher");
    PostMessage(dispatcher, WM_USER);
    PostMessage(keeper, WM_USER);
    DestroyWindow(dispatcher);
    TakeLog();
    ProcessPendingMessages();
    EXPECT_THAT(TakeLog(), ElementsAre("keeper:WM_USER"));
    EXPECT_FALSE(PostMessage(dispatcher, WM_USER));
    EXPECT_EQ(SendMessage(dispatcher, WM_USER), 0);
    MSG stale{dispatcher, WM_USER, 0, 0, 0, {}};
    EXPECT_EQ(DispatchMessage(&stale), 0);
}

TEST_F(WindowsMessaging, PeekFiltersByWindowAndRangeAndCanLeaveTheMessage)
{
    HWND a = Make("a");
    HWND b = Make("b");
    HWND bChild = Make("bc", WS_CHILD, b);
    PostMessage(a, WM_USER, 1);
    PostMessage(bChild, WM_USER + 1, 2);
    PostMessage(b, WM_APP, 3);
    PostThreadMessage(GetCurrentThreadId(), WM_USER + 5, 4, 0);
    MSG m;
    EXPECT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.wParam, 2u);  // children of the filter window count
    EXPECT_TRUE(PeekMessage(&m, nullptr, WM_APP, WM_APP, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_EQ(PendingMessageCount(), 3);
    EXPECT_TRUE(PeekMessage(&m, reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)), 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_EQ(m.wParam, 4u);
    EXPECT_FALSE(PeekMessage(&m, b, WM_APP, WM_APP, PM_REMOVE));
}

TEST_F(WindowsMessaging, QuitEndsTheLoopAfterTheMessagesBeforeIt)
{
    HWND w = Make("w");
    PostMessage(w, WM_USER);
    PostQuitMessage(3);
    PostMessage(w, WM_USER + 1);  // posted after, still delivered before the quit
    TakeLog();
    EXPECT_EQ(RunMessageLoop(), 3);
    EXPECT_THAT(TakeLog(), ElementsAre("w:WM_USER", "w:WM_USER+1"));

    PostQuitMessage(0);
    EXPECT_FALSE(ProcessPendingMessages());
    EXPECT_TRUE(ProcessPendingMessages());  // the quit was consumed
}

TEST_F(WindowsMessaging, TranslatedKeysGiveTheirCharacterBeforeTheNextKey)
{
    HWND edit = Make("edit");
    std::string typed;
    SetWindowProc(edit, [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_KEYDOWN) typed += "[" + std::to_string(w) + "]";
        if (m == WM_CHAR || m == WM_SYSCHAR) typed += (m == WM_SYSCHAR ? "sys:" : "") + std::to_string(w);
        return DefWindowProc(h, m, w, l);
    });
    auto run = [&](std::vector<UINT> held, UINT msg, UINT vk) {
        ResetKeyboard();
        for (UINT k : held) SetKeyDown(k, true);
        typed.clear();
        PostMessage(edit, msg, vk, 1);
        PostMessage(edit, WM_KEYDOWN, VK_F1, 1);  // a key already waiting comes after the character
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        ResetKeyboard();
        return typed;
    };
    struct Case {
        std::vector<UINT> held;
        UINT msg;
        UINT vk;
        std::string expected;
    };
    const std::string f1 = "[" + std::to_string(VK_F1) + "]";
    const Case cases[] = {
        {{}, WM_KEYDOWN, 'A', "[65]97" + f1},
        {{VK_SHIFT}, WM_KEYDOWN, 'A', "[65]65" + f1},
        {{VK_CAPITAL}, WM_KEYDOWN, 'A', "[65]65" + f1},  // Caps Lock toggled on
        {{VK_CONTROL}, WM_KEYDOWN, 'V', "[86]22" + f1},
        {{VK_SHIFT}, WM_KEYDOWN, '2', "[50]64" + f1},
        {{}, WM_KEYDOWN, VK_NUMPAD0 + 7, "[103]55" + f1},
        {{}, WM_KEYDOWN, 0xBA, "[186]59" + f1},
        {{}, WM_KEYDOWN, VK_RETURN, "[13]13" + f1},
        {{}, WM_KEYDOWN, VK_LEFT, "[37]" + f1},
        {{VK_CONTROL}, WM_KEYDOWN, '2', "[50]" + f1},
        {{}, WM_SYSKEYDOWN, 'X', "sys:120" + f1},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.held, c.msg, c.vk), c.expected) << c.vk;
    MSG up{edit, WM_KEYUP, 'A', 0, 0, {}};
    EXPECT_TRUE(TranslateMessage(&up));
    EXPECT_EQ(PendingMessageCount(), 0);
}

TEST_F(WindowsMessaging, GetMessageRefusesToWaitForeverOnAnEmptyQueue)
{
    MSG m;
    EXPECT_THROW(GetMessage(&m, nullptr, 0, 0), Exception);
}

TEST_F(WindowsMessaging, AWaiterFeedsGetMessageWhenNothingIsQueued)
{
    HWND w = Make("w");
    std::vector<DWORD> waits;
    SetMessageWaiter([&](DWORD maxWait) {
        waits.push_back(maxWait);
        if (waits.size() == 2) PostMessage(w, WM_USER, 9);  // the person typed something
    });
    SetTimer(w, 1, 500);
    AdvanceClock(100);
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_TIMER);  // the waiter brought nothing: the clock moved to the timer
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_USER);
    EXPECT_THAT(waits, ElementsAre(400u, 500u));
    KillTimer(w, 1);
    waits.clear();
    SetMessageWaiter([&](DWORD maxWait) {
        waits.push_back(maxWait);
        PostQuitMessage(4);
    });
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 4u);
    EXPECT_THAT(waits, ElementsAre(0xFFFFFFFFu));
    SetMessageWaiter(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Call-window-procedure hooks

using WindowsHooks = WindowsTest;

TEST_F(WindowsHooks, AHookSeesEverySentMessageBeforeTheProcedureButNoPostedOne)
{
    HWND dlg = Make("dlg", WS_POPUP, nullptr, 0, "#32770");
    FLogged = {WM_SETTEXT, WM_INITDIALOG, WM_USER};
    std::string seenText;
    HHOOK hook = SetWindowsHookEx(
        WH_CALLWNDPROC,
        [&](int code, WPARAM w, LPARAM l) -> LRESULT {
            auto* cwp = reinterpret_cast<CWPSTRUCT*>(l);
            if (code == HC_ACTION && cwp && cwp->hwnd == dlg && FLogged.count(cwp->message)) {
                FLog.push_back("hook:" + MessageName(cwp->message));
                if (cwp->message == WM_SETTEXT) seenText = reinterpret_cast<const char*>(cwp->lParam);
            }
            return CallNextHookEx(nullptr, code, w, l);
        },
        nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    TakeLog();

    SendMessage(dlg, WM_INITDIALOG, 0, 0);
    SetWindowText(dlg, "Open Project");
    PostMessage(dlg, WM_USER);
    ProcessPendingMessages();
    EXPECT_THAT(TakeLog(), ElementsAre("hook:WM_INITDIALOG", "dlg:WM_INITDIALOG", "hook:WM_SETTEXT", "dlg:WM_SETTEXT",
                                       "dlg:WM_USER"));
    EXPECT_EQ(seenText, "Open Project");

    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    EXPECT_FALSE(UnhookWindowsHookEx(hook));
    SendMessage(dlg, WM_INITDIALOG, 0, 0);
    EXPECT_THAT(TakeLog(), ElementsAre("dlg:WM_INITDIALOG"));
}

TEST_F(WindowsHooks, HooksChainNewestFirstAndCannotStopTheMessage)
{
    HWND w = Make("w");
    FLogged = {WM_USER};
    std::map<std::string, HHOOK> hooks;
    std::map<std::string, bool> passOn;
    auto install = [&](const std::string& name) {
        passOn[name] = true;
        hooks[name] = SetWindowsHookEx(
            WH_CALLWNDPROC,
            [&, name](int code, WPARAM wp, LPARAM lp) -> LRESULT {
                if (reinterpret_cast<CWPSTRUCT*>(lp)->message == WM_USER) FLog.push_back(name);
                // The handle is not needed to find the next hook.
                HHOOK own = name == "newer" ? nullptr : hooks[name];
                return passOn[name] ? CallNextHookEx(own, code, wp, lp) : 0;
            },
            nullptr, 0);
    };
    install("older");
    install("newer");
    TakeLog();

    SendMessage(w, WM_USER);
    EXPECT_THAT(TakeLog(), ElementsAre("newer", "older", "w:WM_USER"));

    passOn["newer"] = false;  // the older hook is skipped, the window still gets the message
    SendMessage(w, WM_USER);
    EXPECT_THAT(TakeLog(), ElementsAre("newer", "w:WM_USER"));

    passOn["newer"] = true;
    UnhookWindowsHookEx(hooks["newer"]);
    SendMessage(w, WM_USER);
    EXPECT_THAT(TakeLog(), ElementsAre("older", "w:WM_USER"));
    UnhookWindowsHookEx(hooks["older"]);
}

TEST_F(WindowsHooks, AHookMayUnhookItselfAndSendMessagesWhileItRuns)
{
    HWND w = Make("w");
    HWND other = Make("other");
    FLogged = {WM_USER, WM_APP};
    HHOOK self = nullptr;
    int runs = 0;
    HHOOK below = SetWindowsHookEx(
        WH_CALLWNDPROC, [&](int c, WPARAM wp, LPARAM lp) -> LRESULT {
            FLog.push_back("below:" + MessageName(reinterpret_cast<CWPSTRUCT*>(lp)->message));
            return CallNextHookEx(nullptr, c, wp, lp);
        },
        nullptr, 0);
    self = SetWindowsHookEx(
        WH_CALLWNDPROC,
        [&](int c, WPARAM wp, LPARAM lp) -> LRESULT {
            if (reinterpret_cast<CWPSTRUCT*>(lp)->message != WM_USER) return CallNextHookEx(self, c, wp, lp);
            ++runs;
            UnhookWindowsHookEx(self);
            SendMessage(other, WM_APP);
            return CallNextHookEx(self, c, wp, lp);
        },
        nullptr, 0);
    TakeLog();
    SendMessage(w, WM_USER);
    SendMessage(w, WM_USER);
    EXPECT_EQ(runs, 1);
    EXPECT_THAT(TakeLog(), ElementsAre("below:WM_APP", "other:WM_APP", "below:WM_USER", "w:WM_USER", "below:WM_USER",
                                       "w:WM_USER"));
    UnhookWindowsHookEx(below);
}

TEST_F(WindowsHooks, AHookTellsKeyboardActivationFromAClick)
{
    HWND editor = Make("editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, "TEditWindow");
    HWND other = Make("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND edit = Make("edit", WS_CHILD | WS_VISIBLE, editor, 0, "TEditControl");
    std::vector<WPARAM> seen;
    HHOOK hook = SetWindowsHookEx(
        WH_CALLWNDPROC, [&](int c, WPARAM wp, LPARAM lp) -> LRESULT {
            auto* cwp = reinterpret_cast<CWPSTRUCT*>(lp);
            if (cwp->message == WM_ACTIVATE && cwp->hwnd == editor) seen.push_back(cwp->wParam);
            return CallNextHookEx(nullptr, c, wp, lp);
        },
        nullptr, GetCurrentThreadId());
    SetActiveWindow(editor);
    SetActiveWindow(other);
    EXPECT_TRUE(ActivateWindowByClick(edit));
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_THAT(seen, ElementsAre(WA_ACTIVE, WA_INACTIVE, WA_CLICKACTIVE));

    // A window that declines mouse activation stays inactive.
    SetActiveWindow(other);
    SetWindowProc(edit, [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        return m == WM_MOUSEACTIVATE ? 3 : DefWindowProc(h, m, wp, lp);
    });
    EXPECT_FALSE(ActivateWindowByClick(edit));
    EXPECT_EQ(GetActiveWindow(), other);
    UnhookWindowsHookEx(hook);
}

TEST_F(WindowsHooks, OnlyTheCurrentThreadAndKnownHookTypesAreAccepted)
{
    auto proc = [](int, WPARAM, LPARAM) -> LRESULT { return 0; };
    EXPECT_EQ(SetWindowsHookEx(WH_CALLWNDPROC, proc, nullptr, GetCurrentThreadId() + 1), nullptr);
    EXPECT_EQ(SetWindowsHookEx(2 /* keyboard */, proc, nullptr, 0), nullptr);
    EXPECT_EQ(SetWindowsHookEx(WH_CALLWNDPROC, nullptr, nullptr, 0), nullptr);
}

TEST_F(WindowsHooks, ReturnAndGetMessageHooksSeeResultsAndRemovedMessages)
{
    HWND w = Make("w");
    LRESULT seenResult = -1;
    int removed = 0;
    HHOOK ret = SetWindowsHookEx(
        WH_CALLWNDPROCRET, [&](int c, WPARAM wp, LPARAM lp) -> LRESULT {
            auto* r = reinterpret_cast<CWPRETSTRUCT*>(lp);
            if (r->message == WM_GETTEXTLENGTH) seenResult = r->lResult;
            return CallNextHookEx(nullptr, c, wp, lp);
        },
        nullptr, 0);
    HHOOK get = SetWindowsHookEx(
        WH_GETMESSAGE, [&](int c, WPARAM wp, LPARAM lp) -> LRESULT {
            if (reinterpret_cast<MSG*>(lp)->message == WM_APP) ++removed;
            return CallNextHookEx(nullptr, c, wp, lp);
        },
        nullptr, 0);
    SendMessage(w, WM_GETTEXTLENGTH);
    EXPECT_EQ(seenResult, 1);
    PostMessage(w, WM_APP);
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(removed, 0);
    ProcessPendingMessages();
    EXPECT_EQ(removed, 1);
    UnhookWindowsHookEx(ret);
    UnhookWindowsHookEx(get);
}

// ---------------------------------------------------------------------------------------------
// Timers

using WindowsTimers = WindowsTest;

TEST_F(WindowsTimers, ATimerFiresThroughTheLoopWhenTheClockPassesItsTime)
{
    HWND w = Make("w");
    FLogged = {WM_TIMER};
    TakeLog();
    EXPECT_EQ(SetTimer(w, 7, 300), 7u);

    struct Step {
        DWORD advance;
        int fired;
    };
    // Due at 300; then every 300 after the last delivery, once however long the loop was away.
    for (const Step& s : {Step{299, 0}, Step{1, 1}, Step{0, 0}, Step{1000, 1}, Step{299, 0}, Step{1, 1}}) {
        AdvanceClock(s.advance);
        EXPECT_THAT(TakeLog(), IsEmpty()) << "nothing arrives without the loop";
        ProcessPendingMessages();
        EXPECT_EQ(TakeLog().size(), static_cast<size_t>(s.fired)) << "after advancing " << s.advance;
    }
    EXPECT_TRUE(KillTimer(w, 7));
    EXPECT_FALSE(KillTimer(w, 7));
    AdvanceClock(5000);
    ProcessPendingMessages();
    EXPECT_THAT(TakeLog(), IsEmpty());
}

TEST_F(WindowsTimers, SettingTheSameIdRestartsItAndDestructionEndsIt)
{
    HWND w = Make("w");
    FLogged = {WM_TIMER};
    SetTimer(w, 1, 100);
    AdvanceClock(90);
    SetTimer(w, 1, 100);
    AdvanceClock(90);
    ProcessPendingMessages();
    EXPECT_THAT(TakeLog(), ElementsAre("w:WM_CREATE"));
    DestroyWindow(w);
    AdvanceClock(1000);
    ProcessPendingMessages();
    EXPECT_EQ(SetTimer(w, 1, 100), 0u);
}

namespace {
std::vector<UINT_PTR> GTimerCalls;
void OnTimer(HWND, UINT, UINT_PTR id, DWORD) { GTimerCalls.push_back(id); }
}  // namespace

TEST_F(WindowsTimers, TimerProceduresRunAndForgedTimerMessagesDoNot)
{
    GTimerCalls.clear();
    UINT_PTR id = SetTimer(nullptr, 0, 50, OnTimer);
    EXPECT_NE(id, 0u);
    AdvanceClock(50);
    ProcessPendingMessages();
    EXPECT_THAT(GTimerCalls, ElementsAre(id));
    // A posted WM_TIMER naming a procedure of no live timer calls nothing.
    KillTimer(nullptr, id);
    PostThreadMessage(GetCurrentThreadId(), WM_TIMER, id, reinterpret_cast<LPARAM>(&OnTimer));
    ProcessPendingMessages();
    EXPECT_EQ(GTimerCalls.size(), 1u);
}

TEST_F(WindowsTimers, GetMessageWaitsForTheNextTimerByMovingTheTestClock)
{
    HWND w = Make("w");
    SetTimer(w, 3, 250);
    DWORD start = GetTickCount();
    MSG m;
    EXPECT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_EQ(GetTickCount() - start, 250u);
}

TEST_F(WindowsTimers, TheRealClockDeliversOnItsOwn)
{
    HWND w = Make("w");
    UseRealClock(true);
    SetTimer(w, 1, 20);
    MSG m;
    EXPECT_TRUE(GetMessage(&m, nullptr, 0, 0));  // sleeps about 20 ms
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_THROW(AdvanceClock(1), EAssertionFailed);  // only the test clock can be moved
    UseRealClock(false);
}

TEST(WindowsMessageNames, NamesAreReadable)
{
    struct Case {
        UINT msg;
        const char* name;
    };
    for (const Case& c : {Case{12, "WM_SETTEXT"}, Case{0xBD00, "CN_KEYDOWN"}, Case{0xBC2B, "CN_DRAWITEM"},
                          Case{WM_USER + 5, "WM_USER+5"}, Case{WM_APP + 1, "WM_APP+1"}, Case{0x1637, "0x1637"}})
        EXPECT_EQ(MessageName(c.msg), c.name);
    EXPECT_EQ(CN_KEYDOWN, 48384u);
    EXPECT_EQ(CN_DRAWITEM, 48171u);
}
