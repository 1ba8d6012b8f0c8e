// Edit buffers and typing through the edit control's window.
#include "HostTestSupport.h"
#include "vcl/ActnList.h"
#include "vcl/Menus.h"
#include "win/Keyboard.h"

using namespace hosttest;

class Editor : public HostTest {};

TEST_F(Editor, TypingGoesThroughTheEditControlsWindowProcedure) {
    Driver.OpenFile("DataMod.pas");
    HWND control = Ide.EditControlOf(Ide.TopBuffer());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetClassName(control), "TEditControl");
    std::vector<UINT> keys;
    TWindowProc old;
    old = SetWindowProc(control, [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_KEYDOWN) keys.push_back(static_cast<UINT>(w));
        return CallWindowProc(old, h, m, w, l);
    });
    Driver.Type("Ab{Enter}");
    EXPECT_EQ(keys, (std::vector<UINT>{'A', 'B', VK_RETURN}));
    EXPECT_EQ(Driver.Text().substr(0, 8), "Ab\r\nunit");  // the file's own line ends
    EXPECT_EQ(Ide.TopBuffer()->CursorLine(), 2);
    EXPECT_TRUE(Ide.TopBuffer()->IsModified());
    SetWindowProc(control, old);
}

TEST_F(Editor, AReflectedKeyDownConsumedByASubclassIsTypedWhenSentAgain) {
    Driver.OpenFile("DataMod.pas");
    HWND control = Ide.EditControlOf(Ide.TopBuffer());
    bool consume = true;
    TWindowProc old;
    old = SetWindowProc(control, [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == CN_KEYDOWN && consume) return 1;
        return CallWindowProc(old, h, m, w, l);
    });
    Driver.Type("a");
    EXPECT_EQ(Driver.Text().substr(0, 4), "unit");
    consume = false;
    SendMessage(control, CN_KEYDOWN, 'Q', 1);
    Application->ProcessMessages();
    EXPECT_EQ(Driver.Text().substr(0, 5), "qunit");
    SetWindowProc(control, old);
}

TEST_F(Editor, AReadOnlyFileRefusesKeysThatWouldChangeIt) {
    FileSetAttr(Demo("DataMod.pas"), faReadOnly);
    Driver.OpenFile("DataMod.pas");
    THostSourceEditor* buffer = Ide.TopBuffer();
    EXPECT_TRUE(buffer->IsReadOnly());
    const std::string before = buffer->GetText();
    Driver.Type("x{BS}{Del}^V{Right}");
    EXPECT_EQ(buffer->GetText(), before);
    EXPECT_EQ(Ide.RefusedKeys(), 4);  // moving the cursor is no change
    EXPECT_FALSE(buffer->IsModified());
    // once the buffer is made writable (a check-out), typing goes in
    buffer->SetIsReadOnly(false);
    Driver.Type("y");
    EXPECT_EQ(buffer->GetText().substr(0, 2), "uy");
    // saving over the read-only file fails and says why
    try {
        Driver.Save("DataMod.pas");
        ADD_FAILURE();
    } catch (const EHostError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file " + Demo("DataMod.pas") + ". Access is denied");
    }
    EXPECT_TRUE(buffer->IsModified());
}

TEST_F(Editor, EditingKeys) {
    struct TCase {
        const char* keys;
        const char* start;  // the text; the cursor at its start
        const char* result;
    };
    const TCase cases[] = {
        {"a+b+1", "", "aB!"},
        {"{End}{BS}", "abc\r\nd", "ab\r\nd"},
        {"{Down}{Home}{BS}", "ab\r\ncd", "abcd"},
        {"{Del}", "\r\nx", "x"},  // a line end is one character
        {"{Down}^Y", "one\ntwo\nthree", "one\nthree"},
        {"{Tab}", "x", "\tx"},
        {"{Num1}{Num2}", "", "12"},
    };
    for (const auto& c : cases) {
        qbrtest::WriteFile(Demo("Note.txt"), c.start);
        Driver.OpenFile("Note.txt");
        Driver.Type(c.keys);
        EXPECT_EQ(Driver.Text(), c.result) << c.keys;
        Driver.Close("Note.txt", true);
    }
}

TEST_F(Editor, PasteTakesTheClipboard) {
    qbrtest::WriteFile(Demo("Note.txt"), "");
    Driver.OpenFile("Note.txt");
    Ide.Clipboard = "begin";
    Driver.Type("^V+{Ins}");
    EXPECT_EQ(Driver.Text(), "beginbegin");
}

TEST_F(Editor, BlockSelectionAndViewsAsAddInsSeeThem) {
    Driver.OpenFile("DataMod.pas");
    TComPtr<IOTAEditBuffer> buffer = IDEServiceOf<IOTAEditorServices>()->TopBuffer();
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->GetFileName(), Demo("DataMod.pas"));
    EXPECT_EQ(buffer->GetEditViewCount(), 1);
    buffer->SetBlockType(btInclusive);
    buffer->SetBlockStart({2, 3});
    buffer->SetBlockAfter({5, 4});
    buffer->SetBlockVisible(true);
    EXPECT_EQ(buffer->GetBlockStart(), (TOTACharPos{2, 3}));
    EXPECT_EQ(buffer->GetBlockAfter(), (TOTACharPos{5, 4}));
    EXPECT_EQ(buffer->GetBlockType(), btInclusive);
    EXPECT_TRUE(buffer->GetBlockVisible());
    // the form editor is the module's other file editor
    TComPtr<IOTAModule> module = IDEServiceOf<IOTAModuleServices>()->FindModule(Demo("DataMod.dfm"));
    ASSERT_TRUE(module);
    EXPECT_EQ(module->GetFileName(), Demo("DataMod.pas"));
    ASSERT_EQ(module->GetModuleFileCount(), 2);
    TComPtr<IOTAFormEditor> form;
    EXPECT_TRUE(module->GetModuleFileEditor(1).Supports(form));
    EXPECT_EQ(form->GetModule(), module.Get());
    EXPECT_THROW(module->GetModuleFileEditor(2), EHostError);
}

TEST_F(Editor, ShortCutsOfKeyboardBindingsRunMenuItemsByName) {
    struct TUI : THostUI {
        TMainMenu Menu{nullptr};
        HWND ShowSourceEditor(THostSourceEditor*) override { return nullptr; }
        void ShowFormEditor(THostFormEditor*) override {}
        void ShowTypeLibrary(THostModule*) override {}
        void ModuleClosing(THostModule*) override {}
        void BufferChanged(THostSourceEditor*) override {}
        void ProjectsChanged() override {}
        void MessageAdded(const std::string&, const std::string&) override {}
        void ShowMessageView(const std::string&) override {}
        TMainMenu* MainMenu() override { return &Menu; }
        TCustomActionList* ActionList() override { return nullptr; }
        TCustomImageList* ImageList() override { return nullptr; }
        TToolBar* ToolBar(const std::string&) override { return nullptr; }
        HWND MainWindow() override { return nullptr; }
    } ui;
    auto* top = new TMenuItem(&ui.Menu);
    top->SetCaption("&Tools");
    ui.Menu.Items()->Add(top);
    auto* item = new TMenuItem(&ui.Menu);
    item->SetName("QBRCheckInItem");
    item->SetCaption("Check &In");
    int clicks = 0;
    item->OnClick = [&](TObject*) { ++clicks; };
    top->Add(item);
    Ide.AttachUI(&ui);

    struct TBinding : TNotifierObject<IOTAKeyboardBinding> {
        TBindingType GetBindingType() override { return btPartial; }
        std::string GetDisplayName() override { return "Test"; }
        std::string GetName() override { return "Test.Binding"; }
        void BindKeyboard(IOTAKeyBindingServices* services) override {
            TShortCut keys[] = {ShortCut('I', TShiftState{ssCtrl, ssShift})};
            services->AddKeyBinding(keys, 1, 0, "", "QBRCheckInItem");
        }
    };
    TComPtr<IOTAKeyboardServices> keyboard = IDEServiceOf<IOTAKeyboardServices>();
    int index = keyboard->AddKeyboardBinding(MakeInterfaced<TBinding>().Get());
    EXPECT_TRUE(Ide.RunShortCut(ShortCut('I', TShiftState{ssCtrl, ssShift})));
    EXPECT_EQ(clicks, 1);
    TIDEDriver driver(Ide, Work() + "/DelphiDemo");
    driver.PickMenu("Tools|Check In");
    driver.PickMenu("&Tools|QBRCheckInItem");
    EXPECT_EQ(clicks, 3);
    EXPECT_THROW(driver.PickMenu("Tools|Nothing"), EHostError);
    // An item of an action: the action's state of the moment decides, not the last update's.
    TActionList actions(nullptr);
    auto* action = new TAction(&actions);
    action->SetActionList(&actions);
    bool available = false;
    int runs = 0;
    action->OnUpdate = [&](TObject*) { action->SetEnabled(available); };
    action->OnExecute = [&](TObject*) { ++runs; };
    item->OnClick = nullptr;
    item->SetAction(action);
    action->SetEnabled(true);
    EXPECT_TRUE(Ide.RunShortCut(ShortCut('I', TShiftState{ssCtrl, ssShift})));
    EXPECT_EQ(runs, 0);
    available = true;
    EXPECT_TRUE(Ide.RunShortCut(ShortCut('I', TShiftState{ssCtrl, ssShift})));
    EXPECT_EQ(runs, 1);
    item->SetAction(nullptr);
    keyboard->RemoveKeyboardBinding(index);
    EXPECT_FALSE(Ide.RunShortCut(ShortCut('I', TShiftState{ssCtrl, ssShift})));
    Ide.AttachUI(nullptr);
}

TEST_F(Editor, PopUpMenusOfShownWindows) {
    auto* form = new TForm(Application);
    auto* menu = new TPopupMenu(form);
    menu->SetName("PopupMenu1");
    auto* item = new TMenuItem(form);
    item->SetCaption("Check &In");
    int clicks = 0, popups = 0;
    item->OnClick = [&](TObject*) { ++clicks; };
    menu->OnPopup = [&](TObject*) { ++popups; };
    menu->Items()->Add(item);
    EXPECT_THROW(Driver.Popup("PopupMenu1", "Check In"), EHostError);  // not shown yet
    form->Show();
    Driver.Popup("PopupMenu1", "Check In");
    EXPECT_EQ(clicks, 1);
    Person.ExpectPopupMenu("Check In");
    Driver.Popup("PopupMenu1");
    Person.Verify();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(popups, 2);
    EXPECT_THROW(Driver.Popup("PopupMenu1", "Nothing"), EHostError);
    delete form;
}
