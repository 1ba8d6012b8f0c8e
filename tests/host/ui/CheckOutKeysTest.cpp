// A key typed into a read-only file, as an add-in that checks files out sees it: the subclass
// of the edit control consumes the reflected key-down, makes the file writable, reloads it and
// sends the key as it first came; or it drops the key when the reload brought other text.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/IdeFixture.h"
#include "ui/HostWindows.h"
#include "ui/Keys.h"
#include "win/Keyboard.h"

namespace fs = std::filesystem;

namespace {

class CheckOutKeysTest : public qbrtest::IdeTest {
protected:
    CheckOutKeysTest() : IdeTest({.Windows = true}) {}
};

enum class TAnswer { No, YesSame, YesDiffers };

TEST_F(CheckOutKeysTest, AConsumedKeyIsTypedOnlyWhenSentAgain) {
    struct {
        const char* Name;
        TAnswer Answer;
        const char* Keys;
        const char* Text;       // the buffer afterwards
        const char* TextAfterZ;  // and after one more key (read-only: refused)
    } const cases[] = {
        {"not checked out", TAnswer::No, "a", "unit Unit1;\nend.\n", "unit Unit1;\nend.\n"},
        {"checked out", TAnswer::YesSame, "a", "aunit Unit1;\nend.\n", "azunit Unit1;\nend.\n"},
        {"checked out, with Shift", TAnswer::YesSame, "+a", "Aunit Unit1;\nend.\n", "Azunit Unit1;\nend.\n"},
        {"checked out, Enter", TAnswer::YesSame, "{Enter}", "\nunit Unit1;\nend.\n", "\nzunit Unit1;\nend.\n"},
        {"checked out, other text", TAnswer::YesDiffers, "a", "unit Controlled;\nend.\n",
         "zunit Controlled;\nend.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = Demo("Unit1.pas");
        qbrtest::WriteFile(file, "unit Unit1;\nend.\n");
        fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        THostModule* unit = Ide.OpenFile(file);
        ASSERT_NE(unit, nullptr);
        THostSourceEditor* buffer = unit->SourceEditor();
        ASSERT_TRUE(buffer->IsReadOnly());
        const HWND edit = UI().EditControlOf(buffer);
        const TWindowProc old = GetWindowProc(edit);
        int seen = 0;
        SetWindowProc(edit, [&](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
            if (msg != CN_KEYDOWN || !Ide.TopBuffer() || !Ide.TopBuffer()->IsReadOnly())
                return CallWindowProc(old, h, msg, wp, lp);
            ++seen;
            BYTE state[256];
            GetKeyboardState(state);
            const bool shift = (state[VK_SHIFT] & 0x80) != 0;
            if (c.Answer == TAnswer::No) return CallWindowProc(old, h, msg, wp, lp);
            fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
            if (c.Answer == TAnswer::YesDiffers) qbrtest::WriteFile(file, "unit Controlled;\nend.\n");
            Ide.ReloadModule(unit);
            if (Ide.TopBuffer()->IsReadOnly()) return CallWindowProc(old, h, msg, wp, lp);
            // The keyboard as it was at the keystroke, then released again.
            if (shift) state[VK_SHIFT] |= 0x80;
            SetKeyboardState(state);
            if (c.Answer == TAnswer::YesSame) SendMessage(h, msg, wp, lp);
            state[VK_SHIFT] &= static_cast<BYTE>(~0x80);
            SetKeyboardState(state);
            return 1;
        });
        TypeKeys(edit, c.Keys);
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(buffer->Text(), c.Text);
        TypeKeys(edit, "z");
        EXPECT_EQ(buffer->Text(), c.TextAfterZ);
        EXPECT_EQ(buffer->IsReadOnly(), c.Answer == TAnswer::No);
        SetWindowProc(edit, old);
        ASSERT_TRUE(Ide.CloseModule(unit, true));
    }
}

}  // namespace
