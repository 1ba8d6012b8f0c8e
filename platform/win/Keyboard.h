#pragma once
// Keyboard state over a process-wide input model that the host drives. The model has two views,
// as on Windows: the asynchronous state (the keys as they are now) and the thread's keyboard
// state, which SetKeyboardState may overwrite without touching the keys themselves.
#include <cstdint>

#include "win/VirtualKeys.h"

// The host's side: a key goes down or up. A left or right Shift, Ctrl or Alt also moves the
// plain key, which stays down while either side is. A key going down flips its toggle
// (Caps Lock and the like).
void SetKeyDown(UINT vk, bool down);
// All keys up, toggles off.
void ResetKeyboard();

// 0x8000 while the key is down; bit 0 when it went down since the previous call for that key.
std::int16_t GetAsyncKeyState(int vk);
// 0x8000 (as a negative value) while down in the thread's state; bit 0 while toggled.
std::int16_t GetKeyState(int vk);
// 256 bytes: 0x80 down, 0x01 toggled.
BOOL GetKeyboardState(BYTE* keyState);
BOOL SetKeyboardState(const BYTE* keyState);
