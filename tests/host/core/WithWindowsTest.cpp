// The driver's verbs with the IDE's windows attached: the same notifications, and keys through
// the editor window's own edit control.
#include "HostTestSupport.h"
#include "ui/HostWindows.h"
#include "vcl/ActnList.h"
#include "vcl/ComCtrls.h"

using namespace hosttest;

class WithWindows : public HostTest {
protected:
    WithWindows() : HostTest({.Windows = true}) {}
};

TEST_F(WithWindows, TypingAndSavingThroughTheEditorWindow) {
    Driver.OpenFile("DataMod.pas");
    Watch(Demo("DataMod.pas"));
    HWND control = Ide.EditControlOf(Ide.TopBuffer());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetClassName(control), "TEditControl");
    EXPECT_TRUE(SameText(FindControl(GetParent(control)) ? GetClassName(GetParent(control)) : "", "TEditWindow"));
    Driver.Type("x");
    EXPECT_EQ(Driver.Text().substr(0, 5), "xunit");
    EXPECT_TRUE(Driver.Save("DataMod.pas"));
    EXPECT_EQ(Log, (TLog{"oldmodule ncEditorModified DataMod.pas", "module Modified DataMod.pas",
                         "module CheckOverwrite DataMod.pas", "module BeforeSave DataMod.pas",
                         "oldmodule ncBeforeSave DataMod.pas", "module AfterSave DataMod.pas",
                         "oldmodule ncAfterSave DataMod.pas"}));
}

TEST_F(WithWindows, AReadOnlyFileRefusesKeysInTheEditorWindow) {
    FileSetAttr(Demo("DataMod.pas"), faReadOnly);
    Driver.OpenFile("DataMod.pas");
    const std::string before = Driver.Text();
    Driver.Type("abc");
    EXPECT_EQ(Driver.Text(), before);
    EXPECT_FALSE(Ide.TopBuffer()->IsModified());
}

TEST_F(WithWindows, PasteTakesTheClipboardInTheEditorWindow) {
    qbrtest::WriteFile(Demo("Note.txt"), "");
    Driver.OpenFile("Note.txt");
    Ide.Clipboard = "begin";
    Driver.Type("^V+{Ins}");
    EXPECT_EQ(Driver.Text(), "beginbegin");
    FileSetAttr(Demo("Note.txt"), faReadOnly);
    Driver.Reload("Note.txt");
    Driver.Type("^V");
    EXPECT_EQ(Driver.Text(), "");
}

TEST_F(WithWindows, ChoosingAnEditorTabSelectsThatEditor) {
    Driver.OpenFile("Unit1.pas");
    Driver.OpenFile("DataMod.pas");
    Watch(Demo("Unit1.pas"));
    Watch(Demo("DataMod.pas"));
    TEditWindow* window = UI().Windows().TopEditWindow();
    ASSERT_EQ(window->DocumentCount(), 2);
    window->ShowDocument(Ide.FindModule(Demo("Unit1.pas"))->SourceEditor());
    window->ShowDocument(Ide.FindModule(Demo("DataMod.pas"))->SourceEditor());
    EXPECT_EQ(Log, (TLog{"oldmodule ncEditorSelected Unit1.pas", "oldmodule ncEditorSelected DataMod.pas"}));
    EXPECT_EQ(Ide.CurrentModule(), Ide.FindModule(Demo("DataMod.pas")));
    // Brought to the front by the IDE itself: told once.
    Log.clear();
    Driver.ActivateEditor("Unit1.pas");
    EXPECT_EQ(Log, (TLog{"oldmodule ncEditorSelected Unit1.pas"}));
}

TEST_F(WithWindows, LettingTheMessageLoopRunUpdatesTheActionsWhenIdle) {
    TToolBar* bar = UI().ToolBar("StandardToolBar");
    ASSERT_NE(bar, nullptr);
    auto* action = new TAction(bar->Owner());
    action->SetActionList(UI().ActionList());
    bool available = false;
    action->OnUpdate = [&](TObject*) { action->SetEnabled(available); };
    auto* button = new TToolButton(bar->Owner());
    button->SetParent(bar);
    button->SetAction(action);
    Driver.RunMessageLoop();
    EXPECT_FALSE(button->Enabled());
    available = true;
    Driver.RunMessageLoop();
    EXPECT_TRUE(button->Enabled());
}

TEST_F(WithWindows, TheNativeServicesComeFromTheMainWindow) {
    TComPtr<INTAServices> native = IDEServiceOf<INTAServices>();
    ASSERT_NE(native->GetMainMenu(), nullptr);
    EXPECT_NE(native->GetActionList(), nullptr);
    EXPECT_NE(native->GetToolBar("StandardToolBar"), nullptr);
    EXPECT_NE(IDEServiceOf<IOTAServices>()->GetParentHandle(), nullptr);
}

TEST_F(WithWindows, AFormWhoseActiveControlSitsInAContainerIsShown) {
    // The standard containers are controls of their own; a third-party panel is data only.
    qbrtest::WriteFile(Demo("Boxes.pas"), "unit Boxes;\ninterface\ntype\n  TBoxForm = class(TForm)\n  end;\nimplementation\nend.\n");
    for (const char* container : {"TGroupBox", "TRadioGroup", "TScrollBox", "TJvPanel"}) {
        qbrtest::WriteFile(Demo("Boxes.dfm"),
                           "object BoxForm: TBoxForm\n  Left = 1\n  Top = 2\n  ActiveControl = Edit1\n  object Box1: " +
                               std::string(container) + "\n    Left = 8\n    Top = 8\n    Width = 200\n    Height = 100\n"
                               "    object Edit1: TEdit\n      Left = 8\n      Top = 16\n      Width = 100\n      Height = 21\n"
                               "    end\n  end\nend\n");
        THostModule* m = Ide.OpenFile(Demo("Boxes.pas"));
        ASSERT_NE(m, nullptr) << container;
        Ide.ShowEditor(m->FormEditor());
        TCustomForm* form = m->FormEditor()->DesignForm();
        EXPECT_TRUE(form->Visible()) << container;
        auto* edit = dynamic_cast<TWinControl*>(form->FindComponent("Edit1"));
        ASSERT_NE(edit, nullptr) << container;
        EXPECT_NE(edit->Parent(), nullptr) << container;
        bool known = std::string(container) != "TJvPanel";
        EXPECT_EQ(dynamic_cast<TWinControl*>(form->FindComponent("Box1")) != nullptr, known) << container;
        if (known) {
            EXPECT_EQ(edit->Parent(), form->FindComponent("Box1")) << container;
        }
        EXPECT_TRUE(qbrtest::ExceptionReports().empty()) << container << ": " << qbrtest::ExceptionReports().front();
        ASSERT_TRUE(Ide.CloseModule(m, true));
    }
}
