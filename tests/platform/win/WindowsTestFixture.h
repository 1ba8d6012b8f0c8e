#pragma once
// A fixture for window tests: windows whose procedures log the messages a test cares about, and a
// tear-down that leaves the thread's window state as it found it (all tests of a binary may run
// in one process).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "win/Windows.h"

class WindowsTest : public ::testing::Test {
protected:
    // Messages that every logging window records as "<name>:<message>".
    std::set<UINT> FLogged = {WM_CREATE, WM_DESTROY, WM_NCDESTROY, WM_ACTIVATE, WM_ACTIVATEAPP, WM_SETFOCUS,
                              WM_KILLFOCUS, WM_ENABLE, WM_SETTEXT, WM_PAINT, WM_TIMER, WM_CANCELMODE,
                              WM_CAPTURECHANGED, WM_SHOWWINDOW, WM_MOVE, WM_SIZE, WM_USER, WM_USER + 1, WM_APP};
    std::vector<std::string> FLog;

    void TearDown() override
    {
        SetPresenter(nullptr);
        SetMessageWaiter(nullptr);
        LockWindowUpdate(nullptr);
        SimulateApplicationActive();
        ReleaseCapture();
        std::vector<HWND> all;
        EnumWindows([&](HWND h) {
            all.push_back(h);
            return true;
        });
        for (HWND h : FMessageOnly) all.push_back(h);
        // Procedures of a test may refer to its locals, which are gone by now.
        for (HWND h : all) {
            if (!IsWindow(h)) continue;
            SetWindowProc(h, nullptr);
            EnumChildWindows(h, [](HWND c) {
                SetWindowProc(c, nullptr);
                return true;
            });
        }
        for (HWND h : all) DestroyWindow(h);
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) && m.message != WM_QUIT) {
        }
        if (IsRealClock()) UseRealClock(false);
    }

    // A window that logs under `name`, then does what the default procedure does.
    HWND Make(const std::string& name, DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr, int id = 0,
              const std::string& className = "TLogWindow")
    {
        HWND h = CreateWindowEx(0, className, name, style, 0, 0, 100, 50, parent, id, LogProc(name));
        if (parent == HWND_MESSAGE) FMessageOnly.push_back(h);
        return h;
    }

    TWindowProc LogProc(const std::string& name)
    {
        return [this, name](HWND h, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
            if (FLogged.count(msg)) FLog.push_back(name + ":" + MessageName(msg));
            return DefWindowProc(h, msg, w, l);
        };
    }

    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> out;
        out.swap(FLog);
        return out;
    }

private:
    std::vector<HWND> FMessageOnly;
};
