#pragma once
// Typing as a person does: keystrokes go down and up through the keyboard model and the message
// queue, so the window's procedure, and whoever subclassed it, sees each key.
#include <string>
#include <vector>

#include "win/Windows.h"

struct TKeyStroke {
    WORD Key = 0;  // virtual key
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
    bool operator==(const TKeyStroke&) const = default;
};

// "ab{Enter}^v+{Ins}%f{F11}": characters as on a US keyboard (capitals and !@# with Shift); "^"
// Ctrl, "+" Shift, "%" Alt for the next key; {Name} for named keys (Enter, Tab, Esc, Space, BS,
// Del, Ins, Left, Right, Up, Down, Home, End, PgUp, PgDn, F1..F12, Num0..Num9, and {^} {+} {%}
// {{} {}} for the signs themselves). Raises Exception for an unknown name or a sign at the end.
std::vector<TKeyStroke> ParseKeys(const std::string& keys);
// "Ctrl+Shift+A", "Enter", "a"
std::string DescribeKeyStroke(const TKeyStroke& k);

// Posts the key down and up to the window with the modifiers held, and lets the application
// handle each message as its loop would.
void TypeKey(HWND target, const TKeyStroke& k);
void TypeKeys(HWND target, const std::string& keys);
