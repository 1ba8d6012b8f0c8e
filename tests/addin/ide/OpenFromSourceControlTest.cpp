// The whole add-in in the reference IDE with its windows: the Open Project dialog's panel fetches
// a project from the scripted provider and the dialog moves to its folder.
#include <gtest/gtest.h>

#include <string>

#include "addin/model/ModelTestSupport.h"
#include "ide/uFrmOpenDialog.h"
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

class OpenFromSourceControlTest : public modeltest::ModelTest {
protected:
    OpenFromSourceControlTest() : ModelTest({.Windows = true}) {}
    ~OpenFromSourceControlTest() override { GlobalProjectCommands = nullptr; }
};

TEST_F(OpenFromSourceControlTest, ThePanelFetchesTheProjectAndTheDialogMovesToItsFolder) {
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

}  // namespace
