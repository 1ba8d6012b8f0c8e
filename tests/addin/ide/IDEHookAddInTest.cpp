// The whole add-in in the reference IDE with its windows: editor windows get their editor hook as
// they are activated, and the Open Project dialog's panel fetches a project from the scripted
// provider and the dialog moves to its folder.
#include <gtest/gtest.h>

#include <string>

#include "addin/model/ModelTestSupport.h"
#include "ide/QBREditHookComp.h"
#include "ide/uFrmOpenDialog.h"
#include "ui/EditWindow.h"
#include "ui/OpenProjectDialog.h"

namespace {

// The project commands' way into the provider, as far as the panel needs it.
class TProviderProjectCommands : public TInterfaced<IQBRProjectCommands> {
public:
    bool AddProject(IQBRProject*) override { return false; }
    bool ConnectProject(IQBRProject*) override { return false; }
    void ShareFiles(IQBRProject*) override {}
    void OpenProjectFromSourceControl(std::string& folder) override {
        GlobalProviderManager->CurrentProvider()->OpenProjectFromSourceControl(folder);
    }
    void ShowProjectProperties(IQBRProject*) override {}
    void RunSourceControl(IQBRProject*) override {}
};

class IDEHookAddInTest : public modeltest::ModelTest {
protected:
    IDEHookAddInTest() : ModelTest({.Windows = true}) {}
    ~IDEHookAddInTest() override { GlobalProjectCommands = nullptr; }
};

TEST_F(IDEHookAddInTest, ThePanelFetchesTheProjectAndTheDialogMovesToItsFolder) {
    const std::string fetched = Work() + "/Fetched";
    ForceDirectories(fetched);
    Providers.Install("Alpha", true);
    TestSccControl& alpha = Providers.Control("Alpha");
    alpha.AddProject(modeltest::DemoProject, modeltest::DemoAux);
    TestSccProjPathAnswer answer;
    answer.ProjectName = modeltest::DemoProject;
    answer.LocalPath = fetched;
    alpha.QueueProjPathAnswer(answer);
    TestSccStep populate;
    populate.Populate = {{true, 1, fetched + "/Project1.dpr"}};
    alpha.Queue("SccPopulateList", populate);
    StartAddIn();
    GlobalProjectCommands = MakeInterfaced<TProviderProjectCommands>();

    Person.ExpectModal("OpenProjectDialog", [&](TCustomForm& form) {
        auto& dialog = dynamic_cast<TOpenProjectDialog&>(form);
        TFrmOpenDialog* panel = TFrmOpenDialog::ActivePanel();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->btnSourceSafe->Enabled());
        panel->btnSourceSafe->Click();
        EXPECT_EQ(dialog.Folder(), fetched);
        EXPECT_EQ(dialog.FileNameEdit()->Text(), "");
        form.SetModalResult(mrCancel);
    });
    Person.ExpectMessageBox("Would you like to do a recursive Get of the project?", IDNO);
    Driver.PickMenu("File|Open Project...");
    EXPECT_EQ(TQBRProjectIni(fetched + "/Project1.dpr").GetProjectName(), modeltest::DemoProject) << "bound";
    EXPECT_TRUE(qbrtest::ExceptionReports().empty()) << qbrtest::ExceptionReports().front();
}

TEST_F(IDEHookAddInTest, AnEditorWindowGetsOneEditorHookAtItsFirstActivation) {
    StartAddIn();
    Driver.OpenFile(Demo("Unit1.pas"));
    TEditWindow* window = UI().Windows().EditWindows(0);
    HWND main = UI().Windows().MainForm()->Handle();
    for (int round = 0; round < 2; ++round) {
        SetActiveWindow(main);
        ActivateWindowByClick(window->Handle());
    }
    ASSERT_NE(GlobalEditHookManager, nullptr);
    ASSERT_EQ(GlobalEditHookManager->Hooks().size(), 1u);
    EXPECT_EQ(GlobalEditHookManager->Hooks()[0]->Owner(), window);
}

}  // namespace
