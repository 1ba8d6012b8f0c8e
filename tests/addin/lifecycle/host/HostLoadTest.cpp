// The add-in installed by the setup tool and started, questioned and unloaded by the IDE.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "Setup.h"
#include "rtl/Classes.h"
#include "support/IdeFixture.h"
#include "win/CommandLine.h"
#include "win/Keyboard.h"
#include "win/Mutex.h"
#include "win/Registry.h"
#include "ui/AppBuilder.h"
#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"

namespace {

constexpr const char* Question = "Would you like to disable Quillbridge in this session?";
const std::string OptionsKey = "\\Software\\Brenwick\\Quillbridge\\1.0\\Delphi\\6.0\\Options";

class HostLoadTest : public qbrtest::IdeTest {
protected:
    HostLoadTest() {
        TSetupOptions options;
        options.AddInPath = QBR_ADDIN_MODULE;
        RunSetup(options);
        SetCommandLineArgs({"qbr-ide", Demo("Project1.dpr")});
    }

    // Starts the IDE on the sample project, as qbr-ide does.
    void Start(THostIDE& ide) {
        ide.LoadAddIns();
        EXPECT_TRUE(ide.LoadErrors().empty()) << ide.LoadErrors().front();
        ide.OpenProject(ParamStr(1));
    }
};

TEST_F(HostLoadTest, StartsRegistersItsWizardAndUnloadsCleanly) {
    // What the fixture settled before the first start (no tip, no update check).
    auto optionValues = [] {
        TRegistry reg;
        TStringList values;
        if (reg.OpenKey(OptionsKey, false)) reg.GetValueNames(values);
        return values.CommaText();
    };
    const std::string before = optionValues();
    {
        THostIDE& ide = Ide;
        Start(ide);
        ASSERT_EQ(ide.AddIns().size(), 1u);
        ASSERT_EQ(ide.WizardCount(), 1);
        EXPECT_EQ(ide.Wizards()[0]->GetIDString(), "Brenwick.Quillcore");
        EXPECT_TRUE(MutexExists("QBRD6"));
        EXPECT_FALSE(MutexExists("QBRC6"));
        const std::string name = ide.AddIns()[0].Name;
        {
            // Removing the wizard must free it, and with it every service.
            IOTAWizard* wizard = ide.Wizards()[0].Get();
            const int refs = wizard->_AddRef() - 1;
            wizard->_Release();
            EXPECT_EQ(refs, 1) << "the IDE holds the only reference to the wizard";
        }
        ide.Shutdown();
        // The IDE drops whatever is left registered when it unloads: the add-in's own terminate
        // routine must have removed the wizard before that.
        const long terminated = EventIndex("Terminate(" + name + ")");
        const long removed = EventIndex("RemoveWizard(0)");
        EXPECT_NE(terminated, -1);
        EXPECT_GT(removed, terminated) << "the terminate routine removes the wizard";
        EXPECT_EQ(dlopen(QBR_ADDIN_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library is unloaded";
        EXPECT_TRUE(MutexExists("QBRD6")) << "the mutex lives as long as the IDE's process";
        EXPECT_EQ(ide.IDENotifierCount(), 0);
        EXPECT_EQ(ide.OldNotifierCount(), 0);
        EXPECT_TRUE(ide.KeyBindings().empty());
    }
    EXPECT_TRUE(qbrtest::ExceptionReports().empty()) << qbrtest::ExceptionReports().front();
    EXPECT_EQ(optionValues(), before) << "a fresh profile writes no options";

    // Loaded again into the same process: a fresh start, not "registered already".
    THostIDE again;
    Start(again);
    EXPECT_EQ(again.WizardCount(), 1);
    again.Shutdown();
    EXPECT_TRUE(qbrtest::ExceptionReports().empty()) << qbrtest::ExceptionReports().front();
}

TEST_F(HostLoadTest, EachKindOfIdeHasItsOwnMutex) {
    THostIDE ide(ikCBuilder);
    ide.LoadAddIns();
    EXPECT_EQ(ide.WizardCount(), 1);
    EXPECT_TRUE(MutexExists("QBRC6"));
    EXPECT_FALSE(MutexExists("QBRD6"));
    ide.Shutdown();
}

TEST_F(HostLoadTest, QbrOffStartsNothingButTheSettingsAndAsksNothing) {
    SetCommandLineArgs({"qbr-ide", "/QBROFF", Demo("Project1.dpr")});
    SetKeyDown(VK_SHIFT, true);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(OptionsKey, true));
    reg.WriteInteger("ShowDisableMessage", 1);
    reg.CloseKey();

    THostIDE& ide = Ide;
    ide.LoadAddIns();
    ide.OpenProject(ParamStr(2));
    EXPECT_EQ(ide.WizardCount(), 1) << "the wizard stays registered until shutdown";
    EXPECT_EQ(ide.IDENotifierCount(), 0);
    EXPECT_EQ(ide.OldNotifierCount(), 0);
    EXPECT_TRUE(ide.KeyBindings().empty());
    EXPECT_TRUE(MutexExists("QBRD6"));
    ide.Shutdown();
    Person.Verify();
    ASSERT_TRUE(reg.OpenKey(OptionsKey, false));
    EXPECT_EQ(reg.ReadInteger("ShowDisableMessage"), 1) << "the settings survive the disabled run";
}

TEST_F(HostLoadTest, TheStartUpQuestion) {
    struct Case {
        const char* name;
        bool shift;
        bool option;
        int answer;
        UINT defaultButton;
        bool disabled;
    };
    const Case cases[] = {
        {"Shift held, Yes", true, false, IDYES, MB_DEFBUTTON1, true},
        {"Shift held, No", true, false, IDNO, MB_DEFBUTTON1, false},
        {"option set, Yes", false, true, IDYES, MB_DEFBUTTON2, true},
        {"option set, No", false, true, IDNO, MB_DEFBUTTON2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetKeyboard();
        if (c.shift) SetKeyDown(VK_SHIFT, true);
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(OptionsKey, true));
        reg.WriteInteger("ShowDisableMessage", c.option ? 1 : 0);
        reg.CloseKey();

        UINT style = 0;
        std::string caption;
        Person.ExpectMessageBox(Question, [&](const MSGBOXPARAMS& box) {
            style = box.dwStyle;
            caption = box.lpszCaption;
            return c.answer;
        });
        THostIDE ide;
        Start(ide);
        Person.Verify();
        EXPECT_EQ(caption, "Quillbridge");
        EXPECT_EQ(style & MB_DEFMASK, c.defaultButton);
        EXPECT_EQ(style & (MB_ICONMASK | MB_TYPEMASK), MB_ICONQUESTION | MB_YESNO);
        EXPECT_EQ(style & MB_HELP, 0u);
        EXPECT_EQ(ide.WizardCount(), 1);
        ide.Shutdown();
        EXPECT_EQ(ide.WizardCount(), 0);
    }
    EXPECT_TRUE(qbrtest::ExceptionReports().empty()) << qbrtest::ExceptionReports().front();
}

}  // namespace

TEST_F(HostLoadTest, InAnIdeWithWindowsItsMenuComesAndGoesWithTheLibrary) {
    THostWindows& ui = AttachWindows();
    TAppBuilder* main = ui.Windows().MainForm();
    TProjectManagerForm* pm = ui.Windows().ProjectManager();
    const int components = main->ComponentCount();
    const int actions = main->ActionList()->ActionCount();
    const int topLevel = main->MainMenu()->Items()->Count();
    Start(Ide);
    TMenuItem* bar = main->MainMenu()->Items();
    TMenuItem* menu = bar->FindByName("QBRMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->MenuIndex(), bar->FindByName("ToolsMenu")->MenuIndex() + 1);
    EXPECT_NE(main->FindComponent("QuillbridgeToolBar"), nullptr);
    EXPECT_NE(main->FindComponent("ViewQuillbridgeCommand"), nullptr);
    // A dialog of the library comes and goes with it too.
    Person.ExpectModal("Options", [](TCustomForm& form) { form.SetModalResult(mrCancel); });
    Driver.PickMenu("Source Control|Tools|Options...");
    Ide.Shutdown();
    EXPECT_EQ(dlopen(QBR_ADDIN_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library is unloaded";
    EXPECT_EQ(main->ComponentCount(), components);
    EXPECT_EQ(main->ActionList()->ActionCount(), actions);
    EXPECT_EQ(main->MainMenu()->Items()->Count(), topLevel);
    // The IDE's handlers run without reaching into the unloaded library.
    Driver.RunMessageLoop();
    if (pm->PopupMenu1()->OnPopup) pm->PopupMenu1()->OnPopup(pm->PopupMenu1());
    EXPECT_TRUE(qbrtest::ExceptionReports().empty()) << qbrtest::ExceptionReports().front();
}

namespace {

// The forms that someone placed into a window.
int PanelsIn(HWND window) {
    int n = 0;
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* f = Screen->Forms(i);
        if (f->HandleAllocated() && f->Handle() != window && IsChild(window, f->Handle())) ++n;
    }
    return n;
}

}  // namespace

TEST_F(HostLoadTest, TheOpenDialogsHaveTheSourceControlPanelOnlyWhileTheLibraryIsLoaded) {
    THostWindows& ui = AttachWindows();
    TAppBuilder* main = ui.Windows().MainForm();
    Start(Ide);
    ASSERT_GE(ui.Windows().EditWindowCount(), 1);
    auto openBoth = [&](int panels) {
        Person.ExpectModal("OpenProjectDialog", [&](TCustomForm& form) {
            EXPECT_EQ(PanelsIn(form.Handle()), panels) << "Open Project";
            form.SetModalResult(mrCancel);
        });
        Driver.PickMenu("File|Open Project...");
        Person.ExpectOpenFile("Open", [&](TOpenFileParams& params) {
            EXPECT_EQ(PanelsIn(params.Dialog), panels) << "File Open";
            return false;
        });
        Driver.PickMenu("File|Open...");
        Driver.RunMessageLoop();
    };
    openBoth(1);
    Ide.Shutdown();
    ASSERT_EQ(dlopen(QBR_ADDIN_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library is unloaded";
    // Nothing of the unloaded library runs: the dialogs' handlers and the message hook are gone.
    openBoth(0);
    if (ui.Windows().EditWindowCount() > 0) {
        SetActiveWindow(main->Handle());
        ActivateWindowByClick(ui.Windows().EditWindows(0)->Handle());
    }
    Person.Verify();
    EXPECT_TRUE(qbrtest::ExceptionReports().empty()) << qbrtest::ExceptionReports().front();
}

TEST_F(HostLoadTest, TheSharedImagesAndTheHintHandlerGoWithTheLibrary) {
    THostWindows& ui = AttachWindows();
    int ideHints = 0;
    Application->OnShowHint = [&](std::string&, bool&, THintInfo&) { ++ideHints; };
    auto sharedModules = [] {
        int n = 0;
        for (int i = 0; i < Screen->DataModuleCount(); ++i) n += Screen->DataModules(i)->ClassName() == "TQBRGlobalComps";
        return n;
    };
    Start(Ide);
    Driver.OpenFile(Demo("Unit1.pas"));
    // A click activates the editor window, which gets its hook.
    SetActiveWindow(ui.Windows().MainForm()->Handle());
    ActivateWindowByClick(ui.Windows().EditWindows(0)->Handle());
    // The editor's submenu draws from the shared images.
    TMenuItem* sub = ui.Windows().EditWindows(0)->LocalMenu()->Items()->FindByName("QBRPMenu");
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(sub->SubMenuImages(), nullptr);
    EXPECT_EQ(sub->SubMenuImages()->Name(), "imglImages");
    EXPECT_EQ(sharedModules(), 1);
    // A tool tip in a dialog of the library: the application's hint window is of its class then.
    const auto hintOver = [](TControl& control) {
        control.SetHint("A tool tip");
        control.SetShowHint(true);
        Application->ActivateHint(control.ClientToScreen(TPoint(3, 3)));
        return Application->HintWindow();
    };
    THintWindow* dialogHint = nullptr;
    Person.ExpectModal("Options", [&](TCustomForm& form) {
        if (auto* ok = dynamic_cast<TControl*>(form.FindComponent("btnOK"))) dialogHint = hintOver(*ok);
        form.SetModalResult(mrCancel);
    });
    Driver.PickMenu("Source Control|Tools|Options...");
    ASSERT_NE(dialogHint, nullptr);
    EXPECT_EQ(ideHints, 0) << "the dialog's tool tip is the library's";

    Ide.Shutdown();
    EXPECT_EQ(dlopen(QBR_ADDIN_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library is unloaded";
    EXPECT_EQ(sharedModules(), 0) << "the terminate routine frees the shared images";
    ASSERT_TRUE(Application->OnShowHint) << "the IDE's hint handler is back";
    std::string text;
    bool canShow = true;
    THintInfo info;
    Application->OnShowHint(text, canShow, info);
    EXPECT_EQ(ideHints, 1);
    // The library's hint window went with it: the next tool tip of the IDE makes its own.
    ASSERT_NE(Application->HintWindow(), dialogHint) << "a hint window whose code is unloaded";
    TToolBar* bar = ui.Windows().MainForm()->ToolBar("StandardToolBar");
    ASSERT_TRUE(bar != nullptr && bar->ControlCount() > 0);
    ASSERT_NE(hintOver(*bar->Controls(0)), nullptr);
    EXPECT_EQ(Application->HintWindow()->ClassType(), &THintWindow::ClassInfo);
    EXPECT_EQ(ideHints, 2);
    Application->OnShowHint = nullptr;
    EXPECT_TRUE(qbrtest::ExceptionReports().empty()) << qbrtest::ExceptionReports().front();
}
