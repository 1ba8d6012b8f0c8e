// The IDE window hook and the source-control panel of the open dialogs, in the reference IDE with
// its windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "ide/QBRIDEHook.h"
#include "ide/uFrmOpenDialog.h"
#include "ui/AppBuilder.h"
#include "ui/EditWindow.h"
#include "ui/OpenProjectDialog.h"
#include "win/Messages.h"

namespace {

using menutest::TFakeModel;
using menutest::TFakeProvider;

// Opens a project from source control by answering a folder the test chose ("": cancelled).
class TFakeProjectCommands : public TInterfaced<IQBRProjectCommands> {
public:
    std::string Folder;
    int Calls = 0;
    bool AddProject(IQBRProject*) override { return false; }
    bool ConnectProject(IQBRProject*) override { return false; }
    void ShareFiles(IQBRProject*) override {}
    void OpenProjectFromSourceControl(std::string& folder) override {
        ++Calls;
        folder = Folder;
    }
    void ShowProjectProperties(IQBRProject*) override {}
    void RunSourceControl(IQBRProject*) override {}
};

class IDEHookTest : public qbrtest::IdeTest {
protected:
    IDEHookTest() : IdeTest({.Windows = true}) {
        InitProductStrings(IDEServiceOf<IOTAServices>()->GetBaseRegistryKey());
        FConfig = std::make_unique<TQBRConfig>();
        GlobalConfig = FConfig.get();
        Model = MakeInterfaced<TFakeModel>();
        Provider = MakeInterfaced<TFakeProvider>("Local");
        Provider->Caps = {9};
        Model->Default = Provider;
        GlobalProviderManager = Model;
        Commands = MakeInterfaced<TFakeProjectCommands>();
        GlobalProjectCommands = Commands;
    }
    ~IDEHookTest() override {
        Hook.reset();
        OpenDialog.reset();
        ShutdownIde();
        GlobalProjectCommands = nullptr;
        GlobalProviderManager = nullptr;
        GlobalConfig = nullptr;
        FConfig.reset();
        ClearProductStrings();
    }

    void StartHook() {
        Hook = std::make_unique<TQBRIDEHook>([this](TWinControl* w) { Hooked.push_back(w); });
    }
    TAppBuilder* MainForm() const { return UI().Windows().MainForm(); }
    TQBROptions& Options() const { return *FConfig->Options(); }

    std::unique_ptr<TQBRIDEHook> Hook;
    std::unique_ptr<TKDLOpenDialog> OpenDialog;
    std::vector<TWinControl*> Hooked;
    TComPtr<TFakeModel> Model;
    TComPtr<TFakeProvider> Provider;
    TComPtr<TFakeProjectCommands> Commands;

private:
    std::unique_ptr<TQBRConfig> FConfig;
};

RECT WindowRect(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return r;
}

TEST_F(IDEHookTest, OpenProjectDialogGetsThePanelUnderItsOKButton) {
    StartHook();
    EXPECT_EQ(Hook->OpenProjectTitle(), "Open Project");
    Person.ExpectModal("OpenProjectDialog", [&](TCustomForm& form) {
        auto& dialog = dynamic_cast<TOpenProjectDialog&>(form);
        TFrmOpenDialog* panel = TFrmOpenDialog::ActivePanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->DialogWindow(), dialog.Handle());
        EXPECT_EQ(GetParent(panel->Handle()), dialog.Handle());
        EXPECT_EQ(WindowRect(dialog.Handle()).bottom - WindowRect(dialog.Handle()).top, 270 + 36);
        EXPECT_EQ(panel->Top() + panel->Height(), dialog.ClientHeight()) << "at the bottom of the grown dialog";
        EXPECT_EQ(panel->Width(), dialog.ClientWidth());
        EXPECT_EQ(panel->lblOpenFromSS->Caption(), "Open a project or file from source code control");
        EXPECT_EQ(panel->btnSourceSafe->Caption(), "&Source Control...");
        EXPECT_TRUE(panel->btnSourceSafe->Enabled());
        const RECT ok = WindowRect(dialog.OKButton()->Handle());
        EXPECT_EQ(WindowRect(panel->btnSourceSafe->Handle()).right, ok.right - WindowRect(dialog.Handle()).left - 3 +
                                                                          WindowRect(panel->Handle()).left);
        EXPECT_EQ(panel->btnSourceSafe->Height(), ok.bottom - ok.top);
        form.SetModalResult(mrCancel);
    });
    Driver.PickMenu("File|Open Project...");
    Driver.RunMessageLoop();
    EXPECT_FALSE(TFrmOpenDialog::PanelActive()) << "the panel went with its dialog";
}

TEST_F(IDEHookTest, SourceControlButtonMovesTheDialogToTheFetchedFolder) {
    const std::string fetched = Work() + "/fetched";
    std::filesystem::create_directories(fetched);
    Commands->Folder = fetched;
    StartHook();
    Person.ExpectModal("OpenProjectDialog", [&](TCustomForm& form) {
        auto& dialog = dynamic_cast<TOpenProjectDialog&>(form);
        TFrmOpenDialog::ActivePanel()->btnSourceSafe->Click();
        EXPECT_EQ(dialog.Folder(), fetched);
        EXPECT_EQ(dialog.FileNameEdit()->Text(), "");
        form.SetModalResult(mrCancel);
    });
    Driver.PickMenu("File|Open Project...");
    EXPECT_EQ(Commands->Calls, 1);
}

TEST_F(IDEHookTest, CancelledSourceControlLeavesTheDialogAlone) {
    StartHook();
    Person.ExpectModal("OpenProjectDialog", [&](TCustomForm& form) {
        auto& dialog = dynamic_cast<TOpenProjectDialog&>(form);
        const std::string folder = dialog.Folder();
        dialog.FileNameEdit()->SetText("Project1.dpr");
        TFrmOpenDialog::ActivePanel()->btnSourceSafe->Click();
        EXPECT_EQ(dialog.Folder(), folder);
        EXPECT_EQ(dialog.FileNameEdit()->Text(), "Project1.dpr");
        form.SetModalResult(mrCancel);
    });
    Driver.PickMenu("File|Open Project...");
    EXPECT_EQ(Commands->Calls, 1);
}

TEST_F(IDEHookTest, ButtonIsDisabledWithoutAProviderThatGivesProjectPaths) {
    struct Case {
        const char* name;
        bool provider;
        std::set<int> caps;
    };
    for (const Case& c : {Case{"no provider", false, {}}, Case{"no project paths", true, {0, 1, 2}}}) {
        SCOPED_TRACE(c.name);
        Provider->Caps = c.caps;
        Model->Default = c.provider ? TComPtr<IQBRProvider>(Provider) : nullptr;
        StartHook();
        Person.ExpectModal("OpenProjectDialog", [&](TCustomForm& form) {
            ASSERT_TRUE(TFrmOpenDialog::PanelActive());
            EXPECT_FALSE(TFrmOpenDialog::ActivePanel()->btnSourceSafe->Enabled());
            form.SetModalResult(mrCancel);
        });
        Driver.PickMenu("File|Open Project...");
        Driver.RunMessageLoop();
        Hook.reset();
    }
}

// Only a standard dialog titled as the IDE's Open Project dialog gets a panel.
TEST_F(IDEHookTest, OtherDialogsAndWindowsGetNothing) {
    StartHook();
    struct Case {
        const char* name;
        const char* title;
        bool standardClass;
    };
    for (const Case& c : {Case{"another title", "Open", true}, Case{"another class", "Open Project", false},
                          Case{"title in other case", "open project", true}}) {
        SCOPED_TRACE(c.name);
        if (c.standardClass) {
            std::unique_ptr<TOpenProjectDialog> dialog(new TOpenProjectDialog(MainForm(), Work(), "*.dpr"));
            dialog->Open(c.title);
        } else {
            std::unique_ptr<TForm> form(new TForm(MainForm()));
            SendMessage(form->Handle(), WM_INITDIALOG, 0, 0);
            form->SetCaption(c.title);
        }
        EXPECT_FALSE(TFrmOpenDialog::PanelActive());
    }
}

TEST_F(IDEHookTest, StoredTitleIsTheOneRecognised) {
    {
        TQBRIdeConfig ide;
        ide.SetOpenProjectString("Projekt öffnen");
    }
    StartHook();
    EXPECT_EQ(Hook->OpenProjectTitle(), "Projekt öffnen");
    std::unique_ptr<TOpenProjectDialog> dialog(new TOpenProjectDialog(MainForm(), Work(), "*.dpr"));
    dialog->Open("Projekt öffnen");
    EXPECT_TRUE(TFrmOpenDialog::PanelActive());
}

TEST_F(IDEHookTest, TitleComesFromTheIDEsOpenProjectActionAndIsStored) {
    auto* action = dynamic_cast<TCustomAction*>(MainForm()->Command("FileOpenProjectCommand"));
    action->SetHint("Open an existing project");
    StartHook();
    EXPECT_EQ(Hook->OpenProjectTitle(), "Open an existing project");
    TQBRIdeConfig ide;
    EXPECT_EQ(ide.OpenProjectString(), "Open an existing project");
}

TEST_F(IDEHookTest, EditorWindowsAreHandedToTheEditorHookWhenActivated) {
    StartHook();
    Driver.OpenFile(Demo("Unit1.pas"));
    ASSERT_GE(UI().Windows().EditWindowCount(), 1);
    TEditWindow* window = UI().Windows().EditWindows(0);
    struct Case {
        const char* name;
        BOOL (*activate)(HWND);
    };
    for (const Case& c : {Case{"from the keyboard", [](HWND h) -> BOOL { return SetActiveWindow(h) != nullptr; }},
                          Case{"by a click", ActivateWindowByClick}}) {
        SCOPED_TRACE(c.name);
        SetActiveWindow(MainForm()->Handle());
        Hooked.clear();
        c.activate(window->Handle());
        EXPECT_EQ(Hooked, std::vector<TWinControl*>{window});
    }
    SetActiveWindow(MainForm()->Handle());
    Hooked.clear();
    SetActiveWindow(UI().Windows().MessageView()->Handle());
    EXPECT_TRUE(Hooked.empty()) << "no editor window";
}

TEST_F(IDEHookTest, NoEditorWindowIsHookedWithUseEIOff) {
    Options().SetUseEI(false);
    StartHook();
    EXPECT_FALSE(Hook->UseEditorHooks());
    Driver.OpenFile(Demo("Unit1.pas"));
    SetActiveWindow(MainForm()->Handle());
    ActivateWindowByClick(UI().Windows().EditWindows(0)->Handle());
    EXPECT_TRUE(Hooked.empty());
}

TEST_F(IDEHookTest, NothingOfTheHookRunsAfterItIsFreed) {
    StartHook();
    Hook.reset();
    Driver.OpenFile(Demo("Unit1.pas"));
    SetActiveWindow(MainForm()->Handle());
    ActivateWindowByClick(UI().Windows().EditWindows(0)->Handle());
    EXPECT_TRUE(Hooked.empty());
    std::unique_ptr<TOpenProjectDialog> dialog(new TOpenProjectDialog(MainForm(), Work(), "*.dpr"));
    dialog->Open("Open Project");
    EXPECT_FALSE(TFrmOpenDialog::PanelActive());
}

TEST_F(IDEHookTest, APanelWaitingForItsReleaseIsFreedWithTheHook) {
    StartHook();
    Person.ExpectModal("OpenProjectDialog", [&](TCustomForm& form) { form.SetModalResult(mrCancel); });
    Driver.PickMenu("File|Open Project...");
    EXPECT_FALSE(TFrmOpenDialog::PanelActive()) << "the next dialog may have one at once";
    bool freed = false;
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* panel = dynamic_cast<TFrmOpenDialog*>(Screen->Forms(i)))
            panel->OnDestroy = [&](TObject*) { freed = true; };
    Hook.reset();
    EXPECT_TRUE(freed) << "nothing of the add-in is left for the IDE's loop to free";
    Driver.RunMessageLoop();
}

TEST_F(IDEHookTest, FileOpenDialogGetsThePanelWhileItShows) {
    TOpenDialog* files = MainForm()->OpenFileDialog();
    int oldShows = 0;
    files->OnShow = [&](TObject*) { ++oldShows; };
    OpenDialog = std::make_unique<TKDLOpenDialog>();
    ASSERT_EQ(OpenDialog->Dialog(), files);
    const std::string fetched = Work() + "/fetched";
    std::filesystem::create_directories(fetched);
    Commands->Folder = fetched;
    Person.ExpectOpenFile("Open", [&](TOpenFileParams& params) {
        TFrmOpenDialog* panel = OpenDialog->Panel();
        EXPECT_NE(panel, nullptr);
        if (panel != nullptr) {
            EXPECT_EQ(panel->DialogWindow(), GetParent(files->Handle()));
            panel->btnSourceSafe->Click();
            EXPECT_EQ(params.InitialDir, fetched) << "the dialog moved to the fetched folder";
            EXPECT_EQ(GetDlgItemText(params.Dialog, 1148), "");
        }
        return false;
    });
    EXPECT_FALSE(files->Execute());
    EXPECT_EQ(oldShows, 1) << "the IDE's own handler runs first";
    Driver.RunMessageLoop();
    EXPECT_EQ(OpenDialog->Panel(), nullptr);

    // Freed, it gives the IDE its handler back.
    OpenDialog.reset();
    Person.ExpectOpenFile("Open", [&](TOpenFileParams&) {
        EXPECT_FALSE(TFrmOpenDialog::PanelActive());
        return false;
    });
    files->Execute();
    EXPECT_EQ(oldShows, 2);
}

}  // namespace
