#pragma once
// What a person does to the controls of a dialog, through the controls' windows and the message
// queue, so that every handler and subclass sees it as it would on Windows: clicking a list row's
// check box, selecting rows with Ctrl held, pressing a key in the focused control, right-clicking
// a control, and pressing a button of a modeless window while the IDE is busy in a call that
// only pumps messages now and then (a provider's cancel queries).
#include <functional>
#include <string>
#include <vector>

#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
#include "vcl/ListView.h"
#include "vcl/Menus.h"

// The display position of the row whose caption is text (letter case ignored), or "@N" for the
// N-th row from 1; raises Exception when there is none.
int FindListRow(TCustomListView& list, const std::string& text);
// A press and release on the row's check box (the state image).
void ClickListCheckBox(TCustomListView& list, int row);
// Clicks the check box when the row's tick differs from ticked; raises Exception when the row
// stays as it was (a disabled row).
void TickListRow(TCustomListView& list, int row, bool ticked);
// Clicks the first row, then Ctrl-clicks the others.
void SelectListRows(TCustomListView& list, const std::vector<int>& rows);
// The key down and up in the control's window, with the message loop handling each.
void PressKey(TWinControl& control, WORD key, bool shift = false, bool ctrl = false);
// Keys in the notation of Keys.h typed into the control that has the focus in the form (its
// active control, else the form).
void TypeIntoForm(TCustomForm& form, const std::string& keys);
// Clicks the tab of the page whose caption (accelerators ignored) or name is page; raises
// Exception when there is none or the page control refuses the change.
void SelectPage(TPageControl& pages, const std::string& page);
// Focuses the hot-key field as a click does, then presses the short-cut's key with its Shift,
// Ctrl and Alt held, so the field takes it by its own rules.
void EnterHotKey(THotKey& field, TShortCut shortCut);
// The person leaves the control for the next one with Tab (the form itself when there is no
// other), so that its exit event runs. A control without the focus is focused first.
void LeaveControl(TWinControl& control);
// A right button press and release at the middle of the control (or at a point of its client
// area), which asks for its context menu.
void RightClick(TControl& control);
void RightClick(TControl& control, TPoint clientPoint);

// Presses a button of a modeless window once the window is shown (and, with a text pattern,
// shows a text that matches it): the click is queued as a person's click would be, and runs at
// the next turn of the message loop, e.g. during a provider's cancel query. Watches until it
// pressed or is destroyed.
class TModelessPress {
public:
    // windowPattern matches the window's caption, class name or component name; button is a
    // caption (accelerators ignored) or component name.
    TModelessPress(std::string windowPattern, std::string button, std::string textPattern = "");
    ~TModelessPress();
    TModelessPress(const TModelessPress&) = delete;
    TModelessPress& operator=(const TModelessPress&) = delete;
    bool Pressed() const { return FPressed; }
    std::string Describe() const;

private:
    void Watch(HWND window);
    LRESULT WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    std::string FWindowPattern;
    std::string FButton;
    std::string FTextPattern;
    HHOOK FHook = nullptr;
    HWND FWindow = nullptr;  // receives the queued click
    TControl* FTarget = nullptr;
    bool FQueued = false;
    bool FWatching = false;
    bool FPressed = false;
};
