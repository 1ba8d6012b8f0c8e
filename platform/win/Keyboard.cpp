#include "win/Keyboard.h"

#include <cstring>
#include <mutex>

namespace {

struct TKeyboardModel {
    std::mutex Lock;
    bool Physical[256] = {};   // the keys as they are
    bool PressedSince[256] = {};
    BYTE Thread[256] = {};     // the thread's view: 0x80 down, 0x01 toggled
};

TKeyboardModel& Model() {
    static TKeyboardModel model;
    return model;
}

bool Valid(int vk) { return vk >= 0 && vk < 256; }

// The plain key that a left or right key also moves, 0 for none.
UINT PlainKey(UINT vk, UINT& other) {
    switch (vk) {
    case VK_LSHIFT: other = VK_RSHIFT; return VK_SHIFT;
    case VK_RSHIFT: other = VK_LSHIFT; return VK_SHIFT;
    case VK_LCONTROL: other = VK_RCONTROL; return VK_CONTROL;
    case VK_RCONTROL: other = VK_LCONTROL; return VK_CONTROL;
    case VK_LMENU: other = VK_RMENU; return VK_MENU;
    case VK_RMENU: other = VK_LMENU; return VK_MENU;
    default: other = 0; return 0;
    }
}

void Apply(TKeyboardModel& m, UINT vk, bool down) {
    if (down && !m.Physical[vk]) {
        m.PressedSince[vk] = true;
        m.Thread[vk] ^= 0x01;
    }
    m.Physical[vk] = down;
    m.Thread[vk] = static_cast<BYTE>((m.Thread[vk] & 0x01) | (down ? 0x80 : 0));
}

}  // namespace

void SetKeyDown(UINT vk, bool down) {
    if (!Valid(static_cast<int>(vk)))
        return;
    auto& m = Model();
    std::lock_guard guard(m.Lock);
    Apply(m, vk, down);
    UINT other;
    if (UINT plain = PlainKey(vk, other))
        Apply(m, plain, down || m.Physical[other]);
}

void ResetKeyboard() {
    auto& m = Model();
    std::lock_guard guard(m.Lock);
    std::memset(m.Physical, 0, sizeof m.Physical);
    std::memset(m.PressedSince, 0, sizeof m.PressedSince);
    std::memset(m.Thread, 0, sizeof m.Thread);
}

std::int16_t GetAsyncKeyState(int vk) {
    if (!Valid(vk))
        return 0;
    auto& m = Model();
    std::lock_guard guard(m.Lock);
    unsigned result = (m.Physical[vk] ? 0x8000u : 0u) | (m.PressedSince[vk] ? 1u : 0u);
    m.PressedSince[vk] = false;
    return static_cast<std::int16_t>(result);
}

std::int16_t GetKeyState(int vk) {
    if (!Valid(vk))
        return 0;
    auto& m = Model();
    std::lock_guard guard(m.Lock);
    BYTE b = m.Thread[vk];
    return static_cast<std::int16_t>(((b & 0x80) ? 0x8000u : 0u) | (b & 0x01));
}

BOOL GetKeyboardState(BYTE* keyState) {
    if (!keyState)
        return FALSE;
    auto& m = Model();
    std::lock_guard guard(m.Lock);
    std::memcpy(keyState, m.Thread, sizeof m.Thread);
    return TRUE;
}

BOOL SetKeyboardState(const BYTE* keyState) {
    if (!keyState)
        return FALSE;
    auto& m = Model();
    std::lock_guard guard(m.Lock);
    for (int i = 0; i < 256; ++i)
        m.Thread[i] = static_cast<BYTE>(keyState[i] & 0x81);
    return TRUE;
}
