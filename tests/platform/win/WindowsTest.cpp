#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <thread>

#include "WindowsTestFixture.h"
#include "rtl/SysUtils.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using WindowsLife = WindowsTest;

TEST_F(WindowsLife, DestructionGoesOwnedFirstThenParentBeforeChildrenAndEndsWithTheParent)
{
    HWND frame = Make("frame");
    HWND panel = Make("panel", WS_CHILD | WS_VISIBLE, frame);
    HWND edit = Make("edit", WS_CHILD | WS_VISIBLE, panel);
    HWND dialog = Make("dialog", WS_POPUP, frame);
    bool childAliveDuringParentDestroy = false;
    SetWindowProc(frame, [&, prev = GetWindowProc(frame)](HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_DESTROY) childAliveDuringParentDestroy = IsWindow(edit);
        return CallWindowProc(prev, h, m, w, l);
    });
    FLogged = {WM_DESTROY, WM_NCDESTROY};
    TakeLog();

    EXPECT_TRUE(DestroyWindow(frame));

    EXPECT_THAT(TakeLog(), ElementsAre("dialog:WM_DESTROY", "dialog:WM_NCDESTROY", "frame:WM_DESTROY", "panel:WM_DESTROY",
                                       "edit:WM_DESTROY", "edit:WM_NCDESTROY", "panel:WM_NCDESTROY", "frame:WM_NCDESTROY"));
    EXPECT_TRUE(childAliveDuringParentDestroy);
    for (HWND h : {frame, panel, edit, dialog}) EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(DestroyWindow(frame));
    EXPECT_EQ(SendMessage(edit, WM_USER, 0, 0), 0);
}

TEST_F(WindowsLife, HandlesOfDestroyedWindowsAreNeverGivenAgain)
{
    std::set<HWND> seen;
    for (int i = 0; i < 50; ++i) {
        HWND h = Make("w");
        EXPECT_TRUE(seen.insert(h).second);
        DestroyWindow(h);
    }
}

TEST_F(WindowsLife, DestroyingFromInsideItsOwnDestroyIsRefused)
{
    HWND w = Make("w");
    BOOL again = TRUE;
    SetWindowProc(w, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) {
        if (m == WM_DESTROY) again = DestroyWindow(h);
        return DefWindowProc(h, m, wp, lp);
    });
    DestroyWindow(w);
    EXPECT_FALSE(again);
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowsLife, CreationAnswersNothingWhenCreateFailsOrTheParentIsGone)
{
    HWND refused = CreateWindowEx(0, "X", "", WS_OVERLAPPED, 0, 0, 1, 1, nullptr, 0,
                                  [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                      return m == WM_CREATE ? -1 : DefWindowProc(h, m, w, l);
                                  });
    EXPECT_EQ(refused, nullptr);
    HWND gone = Make("gone");
    DestroyWindow(gone);
    EXPECT_EQ(Make("child", WS_CHILD, gone), nullptr);
}

TEST_F(WindowsLife, CreateSeesTheCreationRecordAndARegisteredClassProcedure)
{
    int created = 0;
    WNDCLASS wc;
    wc.lpszClassName = "TPUtilWindow";
    wc.lpfnWndProc = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_CREATE) {
            auto* cs = reinterpret_cast<CREATESTRUCT*>(l);
            EXPECT_STREQ(cs->lpszName, "util");
            EXPECT_EQ(cs->cx, 7);
            EXPECT_EQ(*static_cast<int*>(cs->lpCreateParams), 42);
            ++created;
        }
        return DefWindowProc(h, m, w, l);
    };
    EXPECT_TRUE(RegisterClass(wc));
    EXPECT_FALSE(RegisterClass(wc));
    int param = 42;
    HWND h = CreateWindowEx(0, "tputilwindow", "util", WS_POPUP, 0, 0, 7, 8, nullptr, 0, nullptr, &param);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(GetClassName(h), "TPUtilWindow");
    UnregisterClass("TPUtilWindow");
}

using WindowsText = WindowsTest;

TEST_F(WindowsText, SetTextGoesThroughTheProcedureAndTheDefaultStoresIt)
{
    HWND w = Make("w");
    TakeLog();
    EXPECT_TRUE(SetWindowText(w, "Open Project"));
    EXPECT_THAT(TakeLog(), ElementsAre("w:WM_SETTEXT"));
    EXPECT_EQ(GetWindowText(w), "Open Project");
    EXPECT_EQ(GetWindowTextLength(w), 12);

    // A procedure that swallows WM_SETTEXT keeps the old text.
    SetWindowProc(w, [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        return m == WM_SETTEXT ? TRUE : DefWindowProc(h, m, wp, lp);
    });
    SetWindowText(w, "other");
    EXPECT_EQ(GetWindowText(w), "Open Project");

    char buf[5];
    EXPECT_EQ(GetWindowText(w, buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "Open");
}

TEST_F(WindowsText, ClassNamesTruncateIntoSmallBuffersAsWindowsDoes)
{
    HWND dlg = Make("d", WS_POPUP, nullptr, 0, "#32770");
    struct Case {
        int room;
        const char* expected;
    };
    for (const Case& c : {Case{7, "#32770"}, Case{6, "#3277"}, Case{1, ""}}) {
        char buf[16] = "junk";
        EXPECT_EQ(GetClassName(dlg, buf, c.room), static_cast<int>(std::strlen(c.expected)));
        EXPECT_STREQ(buf, c.expected) << c.room;
    }
}

using WindowsRelations = WindowsTest;

TEST_F(WindowsRelations, ParentOwnerAndDialogItems)
{
    HWND main = Make("main");
    HWND dlg = Make("dlg", WS_POPUP | WS_CAPTION, main, 0, "#32770");
    HWND ok = Make("ok", WS_CHILD, dlg, 1);
    HWND nameBox = Make("name", WS_CHILD, dlg, 1152);
    HWND inner = Make("inner", WS_CHILD, nameBox, 1148);

    EXPECT_EQ(GetParent(ok), dlg);
    EXPECT_EQ(GetParent(dlg), main);  // a pop-up answers its owner
    EXPECT_EQ(GetWindow(dlg, GW_OWNER), main);
    EXPECT_EQ(GetParent(main), nullptr);
    EXPECT_EQ(GetAncestor(inner, GA_ROOT), dlg);
    EXPECT_EQ(GetAncestor(inner, GA_ROOTOWNER), main);
    EXPECT_TRUE(IsChild(dlg, inner));
    EXPECT_FALSE(IsChild(main, ok));

    EXPECT_EQ(GetDlgItem(dlg, 1), ok);
    EXPECT_EQ(GetDlgItem(dlg, 1152), nameBox);
    EXPECT_EQ(GetDlgItem(dlg, 1148), nullptr);  // items are direct children only
    EXPECT_EQ(GetDlgCtrlID(nameBox), 1152);
    EXPECT_TRUE(SetDlgItemText(dlg, 1152, "C:/work"));
    EXPECT_EQ(GetDlgItemText(dlg, 1152), "C:/work");
    EXPECT_EQ(GetDlgItem(dlg, 9), nullptr);
    EXPECT_FALSE(SetDlgItemText(dlg, 9, "x"));

    HWND owned = Make("owned", WS_OVERLAPPED, ok);  // owners are always top-level windows
    EXPECT_EQ(GetWindow(owned, GW_OWNER), dlg);
}

TEST_F(WindowsRelations, SetParentMovesAWindowAndRefusesCycles)
{
    HWND a = Make("a");
    HWND b = Make("b", WS_POPUP);
    HWND bChild = Make("bc", WS_CHILD, b);
    EXPECT_EQ(SetParent(b, a), nullptr);
    EXPECT_EQ(GetParent(b), a);
    EXPECT_TRUE(IsChild(a, bChild));
    EXPECT_EQ(SetParent(a, bChild), nullptr);  // would make a its own ancestor
    EXPECT_EQ(GetParent(a), nullptr);
    EXPECT_EQ(SetParent(b, nullptr), a);
    EXPECT_FALSE(IsChild(a, b));
    EXPECT_TRUE(EnumWindows([&](HWND h) { return h != b; }) == FALSE);  // b is top level again
}

TEST_F(WindowsRelations, EnumerationAndFindSeeTopLevelWindowsOnly)
{
    HWND ide = Make("Delphi 6", WS_OVERLAPPEDWINDOW, nullptr, 0, "TAppBuilder");
    HWND editor = Make("Unit1.pas", WS_OVERLAPPEDWINDOW, nullptr, 0, "TEditWindow");
    Make("child", WS_CHILD, editor, 0, "TEditControl");
    Make("hidden", WS_POPUP, HWND_MESSAGE, 0, "TMessageOnly");

    std::vector<HWND> top;
    EXPECT_TRUE(EnumThreadWindows(GetCurrentThreadId(), [&](HWND h) {
        top.push_back(h);
        return true;
    }));
    EXPECT_THAT(top, ElementsAre(editor, ide));  // newest on top

    struct Case {
        const char* cls;
        const char* title;
        HWND expected;
    };
    for (const Case& c : {Case{"TEDITWINDOW", nullptr, editor}, Case{nullptr, "delphi 6", ide},
                          Case{"TAppBuilder", "Unit1.pas", nullptr}, Case{"TEditControl", nullptr, nullptr},
                          Case{"TMessageOnly", nullptr, nullptr}})
        EXPECT_EQ(FindWindow(c.cls, c.title), c.expected) << (c.cls ? c.cls : "-") << "/" << (c.title ? c.title : "-");
    EXPECT_NE(FindWindowEx(HWND_MESSAGE, nullptr, "TMessageOnly", nullptr), nullptr);
    EXPECT_NE(FindWindowEx(editor, nullptr, "teditcontrol", nullptr), nullptr);
}

TEST_F(WindowsRelations, EnumerationSurvivesWindowsDestroyedByTheCallback)
{
    HWND a = Make("a");
    HWND b = Make("b");
    std::vector<HWND> seen;
    EnumWindows([&](HWND h) {
        seen.push_back(h);
        if (h == b) DestroyWindow(a);
        return true;
    });
    EXPECT_THAT(seen, ElementsAre(b));
}

using WindowsBounds = WindowsTest;

TEST_F(WindowsBounds, ChildPositionsAreRelativeAndConvertToTheScreen)
{
    HWND frame = CreateWindowEx(0, "F", "", WS_OVERLAPPED, 100, 200, 400, 300, nullptr);
    HWND panel = CreateWindowEx(0, "P", "", WS_CHILD | WS_VISIBLE, 10, 20, 200, 100, frame, 5);
    HWND button = CreateWindowEx(0, "B", "", WS_CHILD | WS_VISIBLE, 3, 4, 50, 25, panel, 1);

    RECT r;
    GetWindowRect(button, &r);
    EXPECT_EQ(r, (RECT{113, 224, 163, 249}));
    GetClientRect(button, &r);
    EXPECT_EQ(r, (RECT{0, 0, 50, 25}));
    POINT p{1, 1};
    ClientToScreen(button, &p);
    EXPECT_EQ(p, (POINT{114, 225}));
    ScreenToClient(panel, &p);
    EXPECT_EQ(p, (POINT{4, 5}));
    POINT q{0, 0};
    MapWindowPoints(button, frame, &q, 1);
    EXPECT_EQ(q, (POINT{13, 24}));

    MoveWindow(frame, 0, 0, 400, 336);
    GetWindowRect(button, &r);
    EXPECT_EQ(r.left, 13);
    GetClientRect(frame, &r);
    EXPECT_EQ(r.bottom, 336);

    ShowWindow(frame, SW_SHOWNA);
    EXPECT_EQ(ChildWindowFromPoint(frame, POINT{15, 26}), button);
    EXPECT_EQ(ChildWindowFromPoint(frame, POINT{300, 250}), frame);
    EXPECT_EQ(ChildWindowFromPoint(frame, POINT{500, 0}), nullptr);
    EXPECT_EQ(WindowFromPoint(POINT{15, 26}), button);

    GetWindowRect(GetDesktopWindow(), &r);
    EXPECT_EQ(r, (RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
}

TEST_F(WindowsBounds, WindowFromPointPassesOverHiddenAndDisabledChildren)
{
    struct Case {
        const char* what;
        const char* change;  // the window hidden or disabled first, or nullptr
        bool hide;
        POINT at;
        const char* found;  // nullptr: none
    } cases[] = {
        {"an enabled control", nullptr, false, {20, 20}, "button"},
        {"a disabled control", "button", false, {20, 20}, "panel"},
        {"a control in a disabled parent", "panel", false, {20, 20}, "frame"},
        {"a hidden control", "button", true, {20, 20}, "panel"},
        {"a disabled top-level window", "frame", false, {20, 20}, "frame"},
        {"a hidden top-level window", "frame", true, {20, 20}, "behind"},
        {"beside the window in front", nullptr, false, {350, 250}, "behind"},
        {"beside every window", nullptr, false, {500, 400}, nullptr},
    };
    for (const Case& c : cases) {
        HWND behind = Make("behind", WS_POPUP | WS_VISIBLE);
        MoveWindow(behind, 0, 0, 400, 300);
        HWND frame = Make("frame", WS_POPUP | WS_VISIBLE);
        MoveWindow(frame, 0, 0, 300, 200);
        HWND panel = Make("panel", WS_CHILD | WS_VISIBLE, frame);
        MoveWindow(panel, 10, 10, 100, 80);
        HWND button = Make("button", WS_CHILD | WS_VISIBLE, panel);
        MoveWindow(button, 5, 5, 40, 20);
        std::map<std::string, HWND> names{{"behind", behind}, {"frame", frame}, {"panel", panel}, {"button", button}};
        if (c.change && c.hide) ShowWindow(names[c.change], SW_HIDE);
        if (c.change && !c.hide) EnableWindow(names[c.change], FALSE);
        EXPECT_EQ(WindowFromPoint(c.at), c.found ? names[c.found] : nullptr) << c.what;
        // The child lookup of a parent still finds disabled children.
        if (c.change && !c.hide) {
            EXPECT_EQ(ChildWindowFromPoint(panel, POINT{10, 10}), button) << c.what;
        }
        DestroyWindow(frame);
        DestroyWindow(behind);
    }
}

TEST_F(WindowsBounds, MoveAndSizeAreReportedOnlyWhenTheyChange)
{
    HWND w = Make("w");
    TakeLog();
    MoveWindow(w, 0, 0, 100, 50);
    EXPECT_THAT(TakeLog(), IsEmpty());
    MoveWindow(w, 5, 0, 100, 50);
    EXPECT_THAT(TakeLog(), ElementsAre("w:WM_MOVE"));
    SetWindowPos(w, nullptr, 0, 0, 120, 60, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_THAT(TakeLog(), ElementsAre("w:WM_SIZE"));
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r, (RECT{5, 0, 125, 60}));
}

TEST_F(WindowsBounds, APositionChangeMayBeAdjustedBeforeItHappens)
{
    HWND w = Make("w");
    SetWindowProc(w, [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_WINDOWPOSCHANGING) {
            auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
            pos->cx = std::max(pos->cx, 80);
        }
        return DefWindowProc(h, m, wp, lp);
    });
    MoveWindow(w, 0, 0, 10, 10);
    RECT r;
    GetClientRect(w, &r);
    EXPECT_EQ(r, (RECT{0, 0, 80, 10}));
}

TEST_F(WindowsBounds, AResizableWindowKeepsToItsTrackSizes)
{
    auto limited = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_GETMINMAXINFO) {
            auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
            mmi->ptMinTrackSize = POINT{200, 100};
            mmi->ptMaxTrackSize = POINT{800, 600};
        }
        return DefWindowProc(h, m, wp, lp);
    };
    HWND sizeable = CreateWindowEx(0, "F", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr, 0, limited);
    HWND fixed = CreateWindowEx(0, "F", "", WS_POPUP | WS_CAPTION, 0, 0, 300, 300, nullptr, 0, limited);
    struct Case {
        int w, h;
        RECT sizeable, fixed;
    };
    for (const Case& c : {Case{50, 50, {0, 0, 200, 100}, {0, 0, 50, 50}}, Case{900, 700, {0, 0, 800, 600}, {0, 0, 900, 700}},
                          Case{400, 300, {0, 0, 400, 300}, {0, 0, 400, 300}}}) {
        RECT r;
        MoveWindow(sizeable, 0, 0, c.w, c.h);
        GetClientRect(sizeable, &r);
        EXPECT_EQ(r, c.sizeable) << c.w;
        MoveWindow(fixed, 0, 0, c.w, c.h);
        GetClientRect(fixed, &r);
        EXPECT_EQ(r, c.fixed) << c.w;
    }
}

using WindowsStates = WindowsTest;

TEST_F(WindowsStates, VisibilityFollowsTheParentsAndIsReportedOnChange)
{
    HWND frame = Make("frame");
    HWND child = Make("child", WS_CHILD | WS_VISIBLE, frame);
    TakeLog();
    EXPECT_FALSE(IsWindowVisible(child));
    EXPECT_FALSE(ShowWindow(frame, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_TRUE(ShowWindow(frame, SW_SHOW));
    EXPECT_TRUE(ShowWindow(frame, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(child));
    std::vector<std::string> log = TakeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "frame:WM_SHOWWINDOW"), 2);
    ShowWindow(frame, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(frame));
    ShowWindow(frame, SW_RESTORE);
    EXPECT_FALSE(IsIconic(frame));
}

TEST_F(WindowsStates, DisablingAndReEnablingTopLevelWindowsAroundATask)
{
    HWND ide = Make("ide", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND editor = Make("editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND already = Make("already", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_DISABLED);
    HWND hidden = Make("hidden", WS_POPUP);
    HWND progress = Make("progress", WS_POPUP | WS_VISIBLE);
    SetFocus(editor);
    TakeLog();
    FLogged = {WM_ENABLE, WM_CANCELMODE, WM_KILLFOCUS};

    std::vector<HWND> disabled;
    EnumThreadWindows(GetCurrentThreadId(), [&](HWND h) {
        if (h != progress && IsWindowVisible(h) && IsWindowEnabled(h)) {
            EXPECT_FALSE(EnableWindow(h, FALSE));
            disabled.push_back(h);
        }
        return true;
    });
    EXPECT_THAT(disabled, ElementsAre(editor, ide));
    EXPECT_FALSE(IsWindowEnabled(ide));
    EXPECT_TRUE(IsWindowEnabled(hidden));
    EXPECT_TRUE(EnableWindow(ide, FALSE));  // already disabled: no message, answers so
    std::vector<std::string> log = TakeLog();
    EXPECT_THAT(log, ElementsAre("editor:WM_CANCELMODE", "editor:WM_KILLFOCUS", "editor:WM_ENABLE", "ide:WM_CANCELMODE",
                                 "ide:WM_ENABLE"));
    EXPECT_EQ(GetFocus(), nullptr);

    DestroyWindow(editor);  // gone while disabled: skipped on re-enabling
    TakeLog();
    for (HWND h : disabled)
        if (IsWindow(h)) EnableWindow(h, TRUE);
    EXPECT_THAT(TakeLog(), ElementsAre("ide:WM_ENABLE"));
    EXPECT_TRUE(IsWindowEnabled(ide));
    EXPECT_FALSE(IsWindowEnabled(already));
}

TEST_F(WindowsStates, ATopLevelWindowDisabledAroundABoxGetsItsFocusBackWhenEnabled)
{
    struct Case {
        const char* what;
        const char* disable;  // the window disabled around the box
        std::function<void(HWND frame, HWND panel, HWND edit, HWND other)> meanwhile;
        const char* focusAfter;  // nullptr: nowhere
    } cases[] = {
        {"nothing else happens", "frame", [](HWND, HWND, HWND, HWND) {}, "edit"},
        {"the control is disabled", "frame", [](HWND, HWND, HWND e, HWND) { EnableWindow(e, FALSE); }, nullptr},
        {"its parent is disabled", "frame", [](HWND, HWND p, HWND, HWND) { EnableWindow(p, FALSE); }, nullptr},
        {"the control is hidden", "frame", [](HWND, HWND, HWND e, HWND) { ShowWindow(e, SW_HIDE); }, nullptr},
        {"the control is destroyed", "frame", [](HWND, HWND, HWND e, HWND) { DestroyWindow(e); }, nullptr},
        {"another window is activated", "frame", [](HWND, HWND, HWND, HWND o) { SetActiveWindow(o); }, "other"},
        // As on Windows: a control that is itself disabled does not get the focus back.
        {"only the control is disabled", "edit", [](HWND, HWND, HWND, HWND) {}, nullptr},
    };
    for (const Case& c : cases) {
        HWND other = Make("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        HWND frame = Make("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        HWND panel = Make("panel", WS_CHILD | WS_VISIBLE, frame);
        HWND edit = Make("edit", WS_CHILD | WS_VISIBLE, panel);
        std::map<std::string, HWND> names{{"frame", frame}, {"edit", edit}, {"other", other}};
        SetFocus(edit);
        ASSERT_EQ(GetActiveWindow(), frame) << c.what;
        HWND target = names[c.disable];
        EnableWindow(target, FALSE);
        EXPECT_EQ(GetFocus(), nullptr) << c.what;
        c.meanwhile(frame, panel, edit, other);
        EnableWindow(target, TRUE);
        EXPECT_EQ(GetFocus(), c.focusAfter ? names[c.focusAfter] : nullptr) << c.what;
        DestroyWindow(frame);
        DestroyWindow(other);
    }
}

TEST_F(WindowsStates, TheOwnerOfAMessageBoxHasItsFocusBackAfterTheBox)
{
    struct TAnswer : TWinPresenter {
        HWND FocusDuring = reinterpret_cast<HWND>(1);
        int MessageBox(const MSGBOXPARAMS&) override
        {
            FocusDuring = GetFocus();
            return IDOK;
        }
        bool WinHelp(const THelpRequest&) override { return false; }
    } presenter;
    SetPresenter(&presenter);
    HWND frame = Make("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND edit = Make("edit", WS_CHILD | WS_VISIBLE, frame);
    SetFocus(edit);
    TakeLog();
    FLogged = {WM_KILLFOCUS, WM_SETFOCUS, WM_ACTIVATE};
    EXPECT_EQ(MessageBox(frame, "Done", "Quillbridge", MB_OK), IDOK);
    EXPECT_EQ(presenter.FocusDuring, nullptr);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_THAT(TakeLog(), ElementsAre("edit:WM_KILLFOCUS", "edit:WM_SETFOCUS"));
}

using WindowsActivation = WindowsTest;

TEST_F(WindowsActivation, ActivationTellsTheOldAndTheNewWindowAndMovesTheFocus)
{
    HWND a = Make("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND b = Make("b", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND edit = Make("edit", WS_CHILD | WS_VISIBLE, a);
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), b);
    LPARAM otherSeenByA = 0;
    FLogged = {WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS};
    SetWindowProc(a, [&, prev = GetWindowProc(a)](HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_ACTIVATE) otherSeenByA = l;
        return CallWindowProc(prev, h, m, w, l);
    });
    TakeLog();

    EXPECT_EQ(SetFocus(edit), b);  // activates the top-level window first
    EXPECT_THAT(TakeLog(), ElementsAre("b:WM_ACTIVATE", "a:WM_ACTIVATE", "b:WM_KILLFOCUS", "a:WM_SETFOCUS",
                                       "a:WM_KILLFOCUS", "edit:WM_SETFOCUS"));
    EXPECT_EQ(otherSeenByA, reinterpret_cast<LPARAM>(b));
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), edit);

    // Reactivating a window whose child has the focus leaves the focus there.
    SetActiveWindow(b);
    SetActiveWindow(edit);
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), a);
}

TEST_F(WindowsActivation, ClosingTheActiveWindowActivatesItsOwner)
{
    HWND main = Make("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND other = Make("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND dlg = Make("dlg", WS_POPUP | WS_VISIBLE, main);
    EXPECT_EQ(GetActiveWindow(), dlg);
    SendMessage(dlg, WM_CLOSE);
    EXPECT_FALSE(IsWindow(dlg));
    EXPECT_EQ(GetActiveWindow(), main);
    ShowWindow(main, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), other);
}

TEST_F(WindowsActivation, SwitchingToAnotherApplicationAndBack)
{
    HWND ide = Make("ide", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND util = Make("util", WS_POPUP);  // hidden windows hear about the switch too
    (void)util;
    HWND edit = Make("edit", WS_CHILD | WS_VISIBLE, ide);
    SetFocus(edit);
    TakeLog();
    FLogged = {WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS, WM_SETFOCUS};
    std::vector<WPARAM> appParams;
    SetWindowProc(util, [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_ACTIVATEAPP) appParams.push_back(w);
        return DefWindowProc(h, m, w, l);
    });

    SimulateOtherApplicationActive();
    EXPECT_THAT(TakeLog(), ElementsAre("ide:WM_ACTIVATE", "ide:WM_ACTIVATEAPP", "edit:WM_KILLFOCUS"));
    EXPECT_FALSE(IsApplicationActive());
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);

    SimulateApplicationActive();
    EXPECT_THAT(TakeLog(), ElementsAre("ide:WM_ACTIVATEAPP", "ide:WM_ACTIVATE", "ide:WM_SETFOCUS"));
    EXPECT_EQ(GetActiveWindow(), ide);
    EXPECT_THAT(appParams, ElementsAre(static_cast<WPARAM>(FALSE), static_cast<WPARAM>(TRUE)));

    // While away, SetActiveWindow only chooses the window to come back to.
    HWND second = Make("second", WS_OVERLAPPEDWINDOW);
    SimulateOtherApplicationActive();
    SetActiveWindow(second);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    SetForegroundWindow(second);
    EXPECT_TRUE(IsApplicationActive());
    EXPECT_EQ(GetActiveWindow(), second);

    // A click into one of its windows brings the application back too.
    SimulateOtherApplicationActive();
    TakeLog();
    ActivateWindowByClick(edit);
    EXPECT_TRUE(IsApplicationActive());
    EXPECT_EQ(GetActiveWindow(), ide);
    EXPECT_EQ(GetFocus(), edit);
    std::vector<std::string> log = TakeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "ide:WM_ACTIVATE"), 1) << "activated once, by the click";
}

using WindowsCapture = WindowsTest;

TEST_F(WindowsCapture, CancelModeReleasesTheCaptureThroughTheDefaultProcedure)
{
    HWND a = Make("a");
    HWND b = Make("b");
    FLogged = {WM_CAPTURECHANGED, WM_CANCELMODE};
    TakeLog();
    EXPECT_EQ(SetCapture(a), nullptr);
    EXPECT_EQ(SetCapture(b), a);
    EXPECT_THAT(TakeLog(), ElementsAre("a:WM_CAPTURECHANGED"));
    SendMessage(GetCapture(), WM_CANCELMODE);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_THAT(TakeLog(), ElementsAre("b:WM_CANCELMODE", "b:WM_CAPTURECHANGED"));
    SetCapture(a);
    DestroyWindow(a);
    EXPECT_EQ(GetCapture(), nullptr);
}

using WindowsPainting = WindowsTest;

TEST_F(WindowsPainting, LockingTheDesktopHoldsBackEveryPaintUntilUnlocked)
{
    HWND w = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ProcessPendingMessages();
    TakeLog();
    FLogged = {WM_PAINT};

    EXPECT_TRUE(LockWindowUpdate(GetDesktopWindow()));
    EXPECT_FALSE(LockWindowUpdate(w));  // one lock at a time
    EXPECT_EQ(GetLockedWindow(), GetDesktopWindow());
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    ProcessPendingMessages();
    EXPECT_THAT(TakeLog(), IsEmpty());

    EXPECT_TRUE(LockWindowUpdate(nullptr));
    ProcessPendingMessages();
    EXPECT_THAT(TakeLog(), ElementsAre("w:WM_PAINT"));
    ProcessPendingMessages();
    EXPECT_THAT(TakeLog(), IsEmpty());
}

TEST_F(WindowsPainting, RedrawPaintsTheWindowAndOnRequestItsChildrenNow)
{
    HWND dlg = Make("dlg", WS_POPUP | WS_VISIBLE);
    HWND panel = Make("panel", WS_CHILD | WS_VISIBLE, dlg);
    ProcessPendingMessages();
    FLogged = {WM_PAINT};
    TakeLog();
    RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_THAT(TakeLog(), ElementsAre("dlg:WM_PAINT"));
    RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_THAT(TakeLog(), ElementsAre("dlg:WM_PAINT", "panel:WM_PAINT"));
    RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    RedrawWindow(panel, nullptr, nullptr, RDW_VALIDATE);
    ProcessPendingMessages();
    EXPECT_THAT(TakeLog(), ElementsAre("dlg:WM_PAINT"));
}

TEST_F(WindowsPainting, APaintThatIsNeverValidatedIsStillSentOnlyOnce)
{
    HWND w = CreateWindowEx(0, "X", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 10, 10, nullptr, 0,
                            [this](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
                                if (m == WM_PAINT) FLog.push_back("paint");
                                return 0;
                            });
    ASSERT_NE(w, nullptr);
    ProcessPendingMessages();
    EXPECT_THAT(TakeLog(), ElementsAre("paint"));
}

using WindowsThreads = WindowsTest;

TEST_F(WindowsThreads, UseFromAnotherThreadIsAProgrammingError)
{
    HWND w = Make("w");
    bool failed = false;
    std::thread t([&] {
        try {
            SendMessage(w, WM_USER);
        } catch (const EAssertionFailed&) {
            failed = true;
        }
    });
    t.join();
    EXPECT_TRUE(failed);
}
