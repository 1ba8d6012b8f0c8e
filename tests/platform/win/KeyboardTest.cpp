#include "win/Keyboard.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override { ResetKeyboard(); }
    void TearDown() override { ResetKeyboard(); }
    static bool Down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
};

TEST_F(KeyboardTest, AsyncStateHasTheDownBitAndThePressedSinceBit) {
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    SetKeyDown(VK_SHIFT, true);
    EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState(VK_SHIFT)), 0x8001u);
    EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState(VK_SHIFT)), 0x8000u);  // reported once
    SetKeyDown(VK_SHIFT, false);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    // A press between two queries is not lost.
    SetKeyDown('A', true);
    SetKeyDown('A', false);
    EXPECT_EQ(GetAsyncKeyState('A'), 1);
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
    EXPECT_EQ(GetAsyncKeyState(256), 0);
}

TEST_F(KeyboardTest, SidesMoveThePlainKey) {
    struct {
        UINT Left, Right, Plain;
    } keys[] = {{VK_LSHIFT, VK_RSHIFT, VK_SHIFT}, {VK_LCONTROL, VK_RCONTROL, VK_CONTROL}, {VK_LMENU, VK_RMENU, VK_MENU}};
    for (const auto& k : keys) {
        SetKeyDown(k.Left, true);
        SetKeyDown(k.Right, true);
        SetKeyDown(k.Left, false);
        EXPECT_TRUE(Down(static_cast<int>(k.Plain))) << k.Plain;
        SetKeyDown(k.Right, false);
        EXPECT_FALSE(Down(static_cast<int>(k.Plain))) << k.Plain;
    }
}

TEST_F(KeyboardTest, ToggleFlipsOnEveryPress) {
    SetKeyDown(VK_CAPITAL, true);
    EXPECT_EQ(static_cast<unsigned short>(GetKeyState(VK_CAPITAL)), 0x8001u);
    EXPECT_LT(GetKeyState(VK_CAPITAL), 0);  // down reads as negative
    SetKeyDown(VK_CAPITAL, true);           // repeat: no new press
    SetKeyDown(VK_CAPITAL, false);
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
    SetKeyDown(VK_CAPITAL, true);
    SetKeyDown(VK_CAPITAL, false);
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);
}

TEST_F(KeyboardTest, SetKeyboardStateChangesTheThreadViewOnly) {
    SetKeyDown(VK_CONTROL, true);
    std::vector<BYTE> state(256);
    ASSERT_TRUE(GetKeyboardState(state.data()));
    EXPECT_EQ(state[VK_CONTROL], 0x81);
    EXPECT_EQ(state[VK_SHIFT], 0);

    state[VK_CONTROL] = 0;
    state[VK_SHIFT] = 0xFF;
    ASSERT_TRUE(SetKeyboardState(state.data()));
    EXPECT_FALSE(Down(VK_CONTROL));
    EXPECT_EQ(static_cast<unsigned short>(GetKeyState(VK_SHIFT)), 0x8001u);
    EXPECT_NE(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);  // the key itself is still down
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_FALSE(GetKeyboardState(nullptr));
    EXPECT_FALSE(SetKeyboardState(nullptr));
}

}  // namespace
