// The project properties dialog as a person uses it from the menu: the demo bound to the
// scripted provider Alpha, its extra files and folders in the binding file beside it.
#include <algorithm>

#include "addin/ProjectStandIn.h"
#include "addin/commands/CommandsTestSupport.h"
#include "lifecycle/KDLSysUtils.h"
#include "settings_ui/uFrmProjectProperties.h"

namespace {

using commandstest::AcceptAll;

class ProjectPropertiesTest : public commandstest::CommandsTest {
protected:
    void SetUp() override {
        AttachWindows();
        StartOnControlledDemo();
    }

    // Opens the dialog from the menu; play works it and leaves it with its modal result.
    void Open(std::function<void(TFrmProjectProperties&)> play) {
        Person.ExpectModal("FrmProjectProperties", [play](TCustomForm& form) {
            auto& dialog = dynamic_cast<TFrmProjectProperties&>(form);
            // As the modal loop does before the person acts.
            dialog.acRemove->Update();
            play(dialog);
        });
        Driver.PickMenu("Source Control|Project1 Properties...");
        Person.Verify();
    }
    // The rows as "caption|type".
    static std::vector<std::string> Rows(const TFrmProjectProperties& dialog) {
        std::vector<std::string> rows;
        TListItems* items = dialog.lvAdditional->Items();
        for (int i = 0; i < items->Count(); ++i) {
            TListItem* row = items->Item(i);
            rows.push_back(row->Caption() + "|" + row->SubItems()->Get(0) +
                           (TFrmProjectProperties::IsFileRow(*row) ? "" : "(dir)"));
        }
        return rows;
    }
    std::string Binding() const { return qbrtest::ReadFile(Demo("Qbr.SCC")); }
    // A file of the work folder, on disk.
    std::string WorkFile(const std::string& name) const {
        qbrtest::WriteFile(Work() + "/" + name, name);
        return Work() + "/" + name;
    }
};

TEST_F(ProjectPropertiesTest, ShowsTheProjectAndItsExtraFilesBeforeItsFoldersWithTheFirstRowSelected) {
    const std::string readme = WorkFile("Readme.txt");
    const std::string plan = WorkFile("Plan.txt");
    Project->Extension()->AddFolder(Work() + "/docs");
    Project->Extension()->AddFile(readme);
    Project->Extension()->AddFile(plan);
    Open([&](TFrmProjectProperties& dialog) {
        EXPECT_EQ(dialog.Caption(), "Project1 Properties");
        EXPECT_EQ(dialog.lblProjectFile->Hint(), Demo("Project1.dpr"));
        EXPECT_LE(FontTextWidth(*dialog.lblProjectFile->Font(), dialog.lblProjectFile->Caption()),
                  dialog.lblProjectFile->Width());
        EXPECT_EQ(dialog.lblProviderName->Caption(), "Alpha");
        EXPECT_EQ(Rows(dialog),
                  (std::vector<std::string>{readme + "|File", plan + "|File", Work() + "/docs|Dir(dir)"}));
        EXPECT_TRUE(dialog.lvAdditional->IsSelected(0));
        EXPECT_FALSE(dialog.lvAdditional->IsSelected(1));
        EXPECT_EQ(dialog.lvAdditional->ItemFocusedIndex(), 0);
        // The provider's own properties of the project.
        dialog.btnProviderProperties->Click();
        dialog.btnCancel->Click();
    });
    ASSERT_EQ(Alpha->CallsOf("SccProperties").size(), 1u);
    EXPECT_EQ(Alpha->CallsOf("SccProperties")[0].Files, std::vector<std::string>{SampleFolder()});
}

TEST_F(ProjectPropertiesTest, AFileOrFolderAlreadyListedIsNotAddedAgainWhateverItsLetterCase) {
    const std::string readme = WorkFile("Readme.txt");
    const std::string shouting = WorkFile("README.TXT");
    const std::string fresh = WorkFile("New.txt");
    Project->Extension()->AddFile(readme);
    Project->Extension()->AddFolder(Work() + "/docs");
    Open([&](TFrmProjectProperties& dialog) {
        Person.ExpectBrowseFolder("Select Directory", Work() + "/DOCS")
            .ExpectBrowseFolder("Select Directory", Work() + "/more")
            .ExpectOpenFile("Add Files", [&](TOpenFileParams& params) {
                // The file dialog starts where the last folder was chosen.
                EXPECT_EQ(params.InitialDir, Work() + "/more");
                EXPECT_EQ(params.Filter, CppBuilderFileFilter);
                EXPECT_TRUE(params.AllowMultiSelect);
                params.Files = {shouting, fresh};
                return true;
            });
        EXPECT_EQ(dialog.LastDir(), SampleFolder());
        dialog.btnAddDir->Click();
        dialog.btnAddDir->Click();
        dialog.btnAddFile->Click();
        // Each browse starts at the last folder chosen, the first in the project's.
        std::vector<std::string> browsed;
        for (const std::string& shown : Person.Log())
            if (shown.starts_with("folder dialog")) browsed.push_back(shown);
        ASSERT_EQ(browsed.size(), 2u);
        EXPECT_NE(browsed[0].find("at \"" + SampleFolder() + "\""), std::string::npos) << browsed[0];
        EXPECT_NE(browsed[1].find("at \"" + Work() + "/DOCS\""), std::string::npos) << browsed[1];
        EXPECT_EQ(Rows(dialog), (std::vector<std::string>{readme + "|File", Work() + "/docs|Dir(dir)",
                                                          Work() + "/more|Dir(dir)", fresh + "|File"}));
        dialog.btnCancel->Click();
    });
}

TEST_F(ProjectPropertiesTest, RemoveTakesEverySelectedRowAndIsDisabledWithoutASelection) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) Project->Extension()->AddFile(WorkFile(name));
    Open([&](TFrmProjectProperties& dialog) {
        dialog.lvAdditional->SelectIndex(2, true);
        dialog.acRemove->Update();
        ASSERT_TRUE(dialog.acRemove->Enabled());
        dialog.btnRemove->Click();
        EXPECT_EQ(Rows(dialog), std::vector<std::string>{Work() + "/b.txt|File"});
        dialog.lvAdditional->ClearSelection();
        dialog.acRemove->Update();
        EXPECT_FALSE(dialog.acRemove->Enabled());
        dialog.btnCancel->Click();
    });
}

TEST_F(ProjectPropertiesTest, CancelLeavesTheBindingFileAsItWas) {
    Project->Extension()->AddFile(WorkFile("a.txt"));
    Project->Extension()->AddFolder(Work() + "/docs");
    const std::string before = Binding();
    Open([&](TFrmProjectProperties& dialog) {
        Person.ExpectBrowseFolder("Select Directory", Work() + "/more");
        dialog.btnAddDir->Click();
        dialog.btnRemove->Click();
        dialog.btnCancel->Click();
    });
    EXPECT_EQ(Binding(), before);
}

TEST_F(ProjectPropertiesTest, OkWithAnEmptyListErasesBothLists) {
    Project->Extension()->AddFile(WorkFile("a.txt"));
    Project->Extension()->AddFolder(Work() + "/docs");
    Open([&](TFrmProjectProperties& dialog) {
        dialog.lvAdditional->SelectAll();
        dialog.btnRemove->Click();
        dialog.btnOk->Click();
        EXPECT_EQ(dialog.ModalResult(), mrOk);
    });
    EXPECT_EQ(Project->Extension()->FileCount(), 0);
    EXPECT_EQ(Project->Extension()->FolderCount(), 0);
    EXPECT_EQ(Binding().find("Project1.dpr\\"), std::string::npos) << Binding();
    // The binding itself stays.
    EXPECT_TRUE(Project.As<IQBRProjectImpl>() && TQBRProjectIni(Demo("Project1.dpr")).IsBound());
}

TEST_F(ProjectPropertiesTest, TheNameColumnKeepsTheWidthItWasLeftWith) {
    Open([&](TFrmProjectProperties& dialog) {
        EXPECT_EQ(dialog.lvAdditional->Column(0)->Width(), 203);
        dialog.lvAdditional->Column(0)->SetWidth(260);
        dialog.btnCancel->Click();
    });
    Open([&](TFrmProjectProperties& dialog) {
        EXPECT_EQ(dialog.lvAdditional->Column(0)->Width(), 260);
        dialog.btnCancel->Click();
    });
}

// The extra folder's files join the project's list commands once the dialog has recorded it.
TEST_F(ProjectPropertiesTest, AnExtraFolderAddedHereTakesPartInCheckOut) {
    const std::string notes = Work() + "/docs/Notes.txt";
    qbrtest::WriteFile(notes, "n");
    Alpha->AddControlledFile(modeltest::DemoProject, notes, "n");
    Script.Answer([](TQBRItemList&, std::string&, IQBRExecuteOptions*) { return false; });
    Driver.PickMenu("Source Control|Files|Check Out...");
    ASSERT_EQ(Dialogs.size(), 1u);
    EXPECT_EQ(std::count(Dialogs[0].Listed.begin(), Dialogs[0].Listed.end(), notes), 0);

    Open([&](TFrmProjectProperties& dialog) {
        Person.ExpectBrowseFolder("Select Directory", Work() + "/docs");
        dialog.btnAddDir->Click();
        dialog.btnOk->Click();
    });
    Driver.PickMenu("Source Control|Files|Check Out...");
    ASSERT_EQ(Dialogs.size(), 2u);
    EXPECT_EQ(std::count(Dialogs[1].Listed.begin(), Dialogs[1].Listed.end(), notes), 1);
}

TEST_F(ProjectPropertiesTest, ANameTheBindingFileCannotHoldIsRefusedBeforeAnythingIsWritten) {
    const std::string kept = WorkFile("a.txt");
    Project->Extension()->AddFile(kept);
    const std::string before = Binding();
    const std::string odd = WorkFile("x=y.txt");
    Open([&](TFrmProjectProperties& dialog) {
        Person.ExpectOpenFile("Add Files", std::vector<std::string>{odd, kept})
            .ExpectMessageBox("Cannot write key \"" + odd + "\"*may not hold \"=\"", IDOK);
        // The odd name comes first, so that writing row by row would lose the kept one.
        dialog.btnRemove->Click();
        dialog.btnAddFile->Click();
        dialog.btnOk->Click();
        // Still open with the person's rows, for the one at fault to go.
        EXPECT_EQ(dialog.ModalResult(), mrNone);
        EXPECT_EQ(dialog.lvAdditional->Items()->Count(), 2);
        dialog.btnCancel->Click();
    });
    EXPECT_EQ(Binding(), before);
}

// Lists kept in memory; a write of the name it was told to fail on fails, as a full disk would.
class TFailingExtension : public TInterfaced<IQBRProjectExtension> {
public:
    explicit TFailingExtension(std::string failOn) : FFailOn(std::move(failOn)) {}
    int FileCount() override { return static_cast<int>(Files.size()); }
    std::string GetFile(int index) override { return Files.at(index); }
    void AddFile(const std::string& name) override { Files.push_back(Checked(name)); }
    int FolderCount() override { return static_cast<int>(Folders.size()); }
    std::string GetFolder(int index) override { return Folders.at(index); }
    void AddFolder(const std::string& name) override { Folders.push_back(Checked(name)); }
    void Clear() override {
        Files.clear();
        Folders.clear();
    }
    std::vector<std::string> Files;
    std::vector<std::string> Folders;

private:
    const std::string& Checked(const std::string& name) {
        if (name == FFailOn) throw EIniFileException("Unable to write to Qbr.SCC");
        return name;
    }
    std::string FFailOn;
};

TEST_F(ProjectPropertiesTest, AWriteThatFailsOnTheWayPutsThePreviousListsBack) {
    const std::string failing = WorkFile("b.txt");
    auto extension = MakeInterfaced<TFailingExtension>(failing);
    extension->Files = {Work() + "/old.txt"};
    extension->Folders = {Work() + "/old"};
    auto project = MakeInterfaced<qbrtest::TProjectStandIn>(Demo("Project1.dpr"));
    project->Connected = true;
    project->ItsExtension = extension;
    Person.ExpectModal("FrmProjectProperties", [&](TCustomForm& form) {
        auto& dialog = dynamic_cast<TFrmProjectProperties&>(form);
        Person.ExpectOpenFile("Add Files", std::vector<std::string>{WorkFile("a.txt"), failing})
            .ExpectMessageBox("Unable to write to Qbr.SCC", IDOK);
        dialog.btnAddFile->Click();
        dialog.btnOk->Click();
        EXPECT_EQ(dialog.ModalResult(), mrNone);
        dialog.btnCancel->Click();
    });
    GlobalProjectCommands->ShowProjectProperties(project.Get());
    EXPECT_EQ(extension->Files, std::vector<std::string>{Work() + "/old.txt"});
    EXPECT_EQ(extension->Folders, std::vector<std::string>{Work() + "/old"});
}

}  // namespace
