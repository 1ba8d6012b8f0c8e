// Typing into an editor window: every key passes the edit control's window procedure, so a
// subclass sees it first; a read-only document refuses what would change it.
#include "UiFixture.h"
#include "ui/Keys.h"
#include "win/Keyboard.h"

#include <algorithm>

namespace {

class EditorTest : public UiTest {
protected:
    EditorTest() {
        Window = Windows->TopEditWindow();
        Window->ShowDocument(&Doc);
        Edit = Window->EditControl()->Handle();
    }
    void Type(const std::string& keys) { TypeKeys(Edit, keys); }
    TTextDocument Doc{"/p/Unit1.pas", "unit Unit1;\nend."};
    TEditWindow* Window = nullptr;
    HWND Edit = nullptr;
};

TEST_F(EditorTest, KeysChangeTheDocumentAtTheCursor) {
    struct {
        const char* Keys;
        const char* Text;
        int Line, Column;
    } const cases[] = {
        {"ab", "abunit Unit1;\nend.", 1, 3},
        {"{End}!", "unit Unit1;!\nend.", 1, 13},
        {"{Down}{Enter}", "unit Unit1;\n\nend.", 3, 1},
        {"{Right}{BS}{Del}", "it Unit1;\nend.", 1, 1},
        {"{Down}{Left}{Tab}", "unit Unit1;\t\nend.", 1, 13},
        {"^{End}+a", "unit Unit1;\nend.A", 2, 6},
        {"{Down}^y", "unit Unit1;\n", 2, 1},
        {"{Home}{BS}", "unit Unit1;\nend.", 1, 1},
    };
    for (const auto& c : cases) {
        TTextDocument doc("/p/Case.pas", "unit Unit1;\nend.");
        Window->ShowDocument(&doc);
        Type(c.Keys);
        EXPECT_EQ(doc.Text(), c.Text) << c.Keys;
        EXPECT_EQ(doc.CursorLine(), c.Line) << c.Keys;
        EXPECT_EQ(doc.CursorColumn(), c.Column) << c.Keys;
        Window->RemoveDocument(&doc);
    }
}

TEST_F(EditorTest, ASubclassSeesEveryKeyFirstAndMayConsumeIt) {
    std::vector<WORD> seen;
    bool consume = false;
    TWindowProc old = GetWindowProc(Edit);
    SetWindowProc(Edit, [&](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == CN_KEYDOWN) {
            seen.push_back(LOWORD(wp));
            if (consume) return 1;
        }
        return CallWindowProc(old, h, msg, wp, lp);
    });
    Type("x{Enter}{Tab}{Left}");
    EXPECT_EQ(seen, (std::vector<WORD>{'X', VK_RETURN, VK_TAB, VK_LEFT}));
    EXPECT_EQ(Doc.Text(), "x\n\tunit Unit1;\nend.");
    consume = true;
    Type("y");
    EXPECT_EQ(Doc.Text(), "x\n\tunit Unit1;\nend.");
    SetWindowProc(Edit, old);
}

TEST_F(EditorTest, AKeySentAgainAsTheReflectedKeyDownIsTypedOnce) {
    // What an add-in does after making the file writable: the key as it first came.
    SendMessage(Edit, CN_KEYDOWN, 'Q', 1);
    Application->ProcessMessages();
    EXPECT_EQ(Doc.Text(), "qunit Unit1;\nend.");
}

TEST_F(EditorTest, ReadOnlyDocumentRefusesChangesButTheCursorMoves) {
    Doc.SetReadOnly(true);
    Window->DocumentChanged(&Doc);
    Type("a{Enter}{BS}{Del}^y{Tab}");
    EXPECT_EQ(Doc.Text(), "unit Unit1;\nend.");
    EXPECT_EQ(Window->EditControl()->RefusedKeys(), 6);
    EXPECT_FALSE(Doc.IsModified());
    Type("{Down}{End}");
    EXPECT_EQ(Doc.CursorLine(), 2);
    EXPECT_EQ(Doc.CursorColumn(), 5);
    EXPECT_EQ(Window->StatusBar()->Panels()->Items(2)->Text(), "Read only");
}

TEST_F(EditorTest, StatusPanelsFollowTheDocumentAlsoWithAPanelInsertedBeforeTheLast) {
    TStatusPanels* panels = Window->StatusBar()->Panels();
    TStatusPanel* inserted = panels->Insert(panels->Count() - 1);
    inserted->SetText("Checked in");
    Type("{Down}x");
    EXPECT_EQ(panels->Items(0)->Text(), "2: 2");
    EXPECT_EQ(panels->Items(1)->Text(), "Modified");
    EXPECT_EQ(panels->Items(2)->Text(), "Checked in");
    EXPECT_EQ(panels->Items(3)->Text(), "Insert");
}

TEST_F(EditorTest, ShortCutsGoToTheIdeBeforeTheEditor) {
    std::vector<std::string> commands;
    Windows->MainForm()->OnCommand = [&](const std::string& name) { commands.push_back(name); };
    Type("^s");
    EXPECT_EQ(commands, (std::vector<std::string>{"FileSaveCommand"}));
    // A binding of the core's comes first and consumes the key.
    Windows->OnEditorShortCut = [](WORD key, TShiftState shift) { return key == 'S' && shift.Contains(ssCtrl); };
    Type("^s");
    EXPECT_EQ(commands.size(), 1u);
    EXPECT_EQ(Doc.Text(), "unit Unit1;\nend.");
}

TEST_F(EditorTest, TabsAndTheActivatedDocument) {
    std::vector<std::string> activated;
    Windows->OnDocumentActivated = [&](TEditorDocument* d) { activated.push_back(d ? d->FileName() : "none"); };
    TTextDocument second("/p/Unit2.pas", "unit Unit2;");
    Windows->ShowDocument(&second);
    EXPECT_EQ(Window->DocumentCount(), 2);
    EXPECT_EQ(Window->CurrentDocument(), &second);
    EXPECT_EQ(Window->Caption(), "/p/Unit2.pas");
    // A second window: activating it (the message add-ins watch for) makes its document the top one.
    std::vector<HWND> activations;
    HHOOK hook = SetWindowsHookEx(WH_CALLWNDPROC, [&](int code, WPARAM wp, LPARAM lp) {
        auto* m = reinterpret_cast<CWPSTRUCT*>(lp);
        if (code == HC_ACTION && m->message == WM_ACTIVATE && LOWORD(m->wParam) == 1) activations.push_back(m->hwnd);
        return CallNextHookEx(nullptr, code, wp, lp);
    }, nullptr, GetCurrentThreadId());
    TEditWindow* other = Windows->NewEditWindow();
    TTextDocument third("/p/Unit3.pas");
    other->ShowDocument(&third);
    SetActiveWindow(other->Handle());
    SetActiveWindow(Window->Handle());
    UnhookWindowsHookEx(hook);
    ASSERT_FALSE(activations.empty());
    EXPECT_NE(std::find(activations.begin(), activations.end(), other->Handle()), activations.end());
    EXPECT_EQ(activations.back(), Window->Handle());
    EXPECT_EQ(Windows->TopDocument(), &second);
    ASSERT_GE(activated.size(), 3u);
    EXPECT_EQ(activated[activated.size() - 2], "/p/Unit3.pas");
    EXPECT_EQ(activated.back(), "/p/Unit2.pas");
    // Closing a document shows its neighbour.
    Windows->CloseDocument(&second);
    EXPECT_EQ(Window->CurrentDocument(), &Doc);
    Windows->CloseDocument(&Doc);
    EXPECT_EQ(Window->CurrentDocument(), nullptr);
    EXPECT_EQ(Window->Caption(), "Editor");
    Windows->CloseDocument(&third);
    Windows->OnDocumentActivated = nullptr;
}

TEST(KeysTest, ParsesKeysAsAPersonTypesThem) {
    struct {
        const char* Keys;
        std::vector<std::string> Strokes;
    } const cases[] = {
        {"aB1!", {"A", "Shift+B", "1", "Shift+1"}},
        {"^v+{Insert}%f", {"Ctrl+V", "Shift+Ins", "Alt+F"}},
        {"{Enter}{tab}{F11}{Num5}", {"Enter", "Tab", "F11", "Num5"}},
        {"{^}{+}{{}{}}", {"Shift+6", "Shift+=", "Shift+[", "Shift+]"}},
        {"^+k; ", {"Ctrl+Shift+K", ";", "Space"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const TKeyStroke& k : ParseKeys(c.Keys)) got.push_back(DescribeKeyStroke(k));
        EXPECT_EQ(got, c.Strokes) << c.Keys;
    }
    for (const char* bad : {"{Nope}", "a^", "{Enter", "\x01"}) EXPECT_THROW(ParseKeys(bad), Exception) << bad;
}

}  // namespace

namespace {

TEST_F(EditorTest, IncrementalSearchFindsTextInTheStatusBarsOneTextWithoutChangingTheDocument) {
    TTextDocument doc("/p/Search.pas", "unit Unit1;\nend.", true);
    Window->ShowDocument(&doc);
    TStatusBar* bar = Window->StatusBar();
    Type("^e");
    EXPECT_TRUE(bar->SimplePanel());
    EXPECT_EQ(bar->SimpleText(), "Searching for: ");
    Type("EN");
    EXPECT_EQ(bar->SimpleText(), "Searching for: EN");
    EXPECT_EQ(doc.CursorLine(), 2);
    EXPECT_EQ(doc.CursorColumn(), 3);
    Type("{BS}");
    EXPECT_EQ(bar->SimpleText(), "Searching for: E");
    // Enter ends the search and types nothing; the panels are back.
    Type("{Enter}");
    EXPECT_FALSE(bar->SimplePanel());
    EXPECT_EQ(doc.Text(), "unit Unit1;\nend.");
    EXPECT_EQ(Window->EditControl()->RefusedKeys(), 0);
    // A key that moves the cursor ends it and moves.
    Type("^en{Left}");
    EXPECT_FALSE(bar->SimplePanel());
    Window->RemoveDocument(&doc);
}

TEST_F(EditorTest, TheLocalMenuIsRebuiltAtEveryPopUpFreeingWhatOthersAdded) {
    TPopupMenu* menu = Window->LocalMenu();
    auto* added = new TMenuItem(Window);
    added->SetName("Added");
    menu->Items()->Add(added);
    bool freed = false;
    struct TWatch : TComponent {
        TWatch(TComponent* watched, bool& flag) : TComponent(nullptr), Flag(flag) { watched->FreeNotification(this); }
        void Notification(TComponent*, TOperation op) override {
            if (op == opRemove) Flag = true;
        }
        bool& Flag;
    } watch(added, freed);
    Window->RebuildLocalMenu();
    EXPECT_TRUE(freed);
    EXPECT_EQ(menu->Items()->FindByName("Added"), nullptr);
    ASSERT_NE(menu->Items()->FindByName("ecClosePage"), nullptr);
    EXPECT_EQ(menu->Items()->IndexOf(menu->Items()->FindByName("ecClosePage")), 0);
    EXPECT_EQ(menu->Items()->Count(), 6);
}

}  // namespace
