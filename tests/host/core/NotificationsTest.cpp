// The notifications the IDE sends for what the user does, in the order the README documents.
#include "HostTestSupport.h"
#include "win/Presenter.h"

using namespace hosttest;

class Notifications : public HostTest {};

TEST_F(Notifications, OpeningAUnitTellsBothKindsOfListenerBeforeAndAfter) {
    WatchIDE();
    Driver.OpenFile("Unit1.pas");
    EXPECT_EQ(Log, (TLog{"ide ofnFileOpening Unit1.pas", "addin fnFileOpening " + Demo("Unit1.pas"),
                         "addin fnFileOpened " + Demo("Unit1.pas"), "ide ofnFileOpened Unit1.pas"}));
}

TEST_F(Notifications, OpeningAProjectAnnouncesItAsTheActiveProject) {
    WatchIDE();
    Driver.OpenProject("Project1.dpr");
    EXPECT_EQ(Log, (TLog{"ide ofnFileOpening Project1.dpr", "addin fnProjectOpening " + Demo("Project1.dpr"),
                         "addin fnProjectOpened " + Demo("Project1.dpr"), "ide ofnFileOpened Project1.dpr",
                         "ide ofnActiveProjectChanged Project1.dpr"}));
    EXPECT_EQ(Ide.ActiveProject()->GetModuleCount(), 3);
}

TEST_F(Notifications, AnIDENotifierCanRefuseToOpenAFile) {
    WatchIDE();
    IdeNotifier->CancelCode = ofnFileOpening;
    EXPECT_THROW(Driver.OpenFile("DataMod.pas"), EHostError);
    EXPECT_EQ(Ide.FindModule(Demo("DataMod.pas")), nullptr);
    EXPECT_EQ(Log, TLog{"ide ofnFileOpening DataMod.pas"});
}

TEST_F(Notifications, TypingThenSavingAUnit) {
    Driver.OpenFile("DataMod.pas");
    Watch(Demo("DataMod.pas"));
    Driver.ActivateEditor("DataMod.pas");
    Driver.Type("x");
    EXPECT_TRUE(Driver.Save("DataMod.pas"));
    EXPECT_EQ(Log, (TLog{"oldmodule ncEditorSelected DataMod.pas", "oldmodule ncEditorModified DataMod.pas",
                         "module Modified DataMod.pas", "module CheckOverwrite DataMod.pas",
                         "module BeforeSave DataMod.pas", "oldmodule ncBeforeSave DataMod.pas",
                         "module AfterSave DataMod.pas", "oldmodule ncAfterSave DataMod.pas"}));
    EXPECT_EQ(qbrtest::ReadFile(Demo("DataMod.pas")).substr(0, 5), "xunit");
}

TEST_F(Notifications, ANotifierThatRefusesTheOverwriteStopsTheSave) {
    Driver.OpenFile("DataMod.pas");
    THostModule* m = Ide.FindModule(Demo("DataMod.pas"));
    auto n = MakeInterfaced<TRecModuleNotifier>(Log, "DataMod.pas");
    n->AllowOverwrite = false;
    m->ModuleIntf()->AddNotifier(n.Get());
    Driver.Type("x");
    EXPECT_FALSE(Driver.Save("DataMod.pas"));
    EXPECT_TRUE(m->IsModified());
    EXPECT_EQ(qbrtest::ReadFile(Demo("DataMod.pas")).substr(0, 4), "unit");
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "module BeforeSave DataMod.pas"), 0);
}

TEST_F(Notifications, SaveAsRenamesBeforeTheAfterSave) {
    Driver.OpenProject("Project1.dpr");
    Driver.OpenFile("DataMod.pas");
    Watch(Demo("DataMod.pas"));
    Driver.SaveAs("DataMod.pas", "Data.pas");
    EXPECT_EQ(Log, (TLog{"module BeforeSave DataMod.pas", "oldmodule ncBeforeSave DataMod.pas",
                         "oldmodule ncFormSaving DataMod.pas", "module ModuleRenamed DataMod.pas -> Data.pas",
                         "oldmodule ncModuleRenamed DataMod.pas", "module AfterSave DataMod.pas",
                         "oldmodule ncAfterSave DataMod.pas"}));
    THostModule* m = Ide.FindModule(Demo("Data.pas"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->ModuleFileName(), Demo("Data.pas"));
    EXPECT_TRUE(FileExists(Demo("Data.dfm")));
    EXPECT_TRUE(FileExists(Demo("DataMod.pas")));  // the old files stay on disk
    EXPECT_NE(qbrtest::ReadFile(Demo("Data.pas")).find("unit Data;"), std::string::npos);
    // the project follows, in its buffer
    EXPECT_EQ(Ide.ActiveProject()->GetModuleFileName(2), Demo("Data.pas"));
    EXPECT_NE(Ide.ActiveProject()->SourceEditor()->GetText().find("Data in 'Data.pas' {DataModule1: TDataModule}"),
              std::string::npos);
}

TEST_F(Notifications, AddingAndRemovingFilesOfAProject) {
    Driver.OpenProject("Project1.dpr");
    qbrtest::WriteFile(Demo("Extra.pas"), "unit Extra;\r\n\r\ninterface\r\n\r\nimplementation\r\n\r\nend.\r\n");
    WatchIDE();
    Driver.AddToProject("Extra.pas");
    EXPECT_EQ(Log, (TLog{"ide ofnFileOpening Extra.pas", "addin fnFileOpening " + Demo("Extra.pas"),
                         "addin fnFileOpened " + Demo("Extra.pas"), "ide ofnFileOpened Extra.pas",
                         "addin fnAddedToProject " + Demo("Extra.pas")}));
    EXPECT_NE(Ide.ActiveProject()->SourceEditor()->GetText().find("Extra in 'Extra.pas';"), std::string::npos);
    EXPECT_EQ(Ide.FindModule(Demo("Extra.pas"))->Owners().size(), 1u);

    Log.clear();
    Watch(Demo("Extra.pas"));
    Driver.RemoveFromProject("Extra.pas");
    EXPECT_EQ(Log, (TLog{"addin fnRemovedFromProject " + Demo("Extra.pas"), "ide ofnFileClosing Extra.pas",
                         "addin fnFileClosing " + Demo("Extra.pas"), "module Destroyed Extra.pas",
                         "oldmodule ncModuleDeleted Extra.pas"}));
    EXPECT_EQ(Ide.FindModule(Demo("Extra.pas")), nullptr);
    EXPECT_EQ(Ide.ActiveProject()->SourceEditor()->GetText().find("Extra"), std::string::npos);
}

TEST_F(Notifications, ANewUnitIsOpenedThenAddedAndItsFirstSaveWritesIt) {
    Driver.OpenProject("Project1.dpr");
    WatchIDE();
    THostModule* unit = Driver.NewUnit();
    const std::string name = unit->ModuleFileName();
    EXPECT_EQ(Short(name), "Unit3.pas");
    EXPECT_EQ(Log, (TLog{"ide ofnFileOpening Unit3.pas", "addin fnFileOpening " + name, "addin fnFileOpened " + name,
                         "ide ofnFileOpened Unit3.pas", "addin fnAddedToProject " + name}));
    EXPECT_FALSE(FileExists(name));
    Watch(name);
    EXPECT_TRUE(Driver.Save(name));
    // nothing to overwrite: the overwrite question is not asked
    EXPECT_EQ(Log.back(), "oldmodule ncAfterSave Unit3.pas");
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "module CheckOverwrite Unit3.pas"), 0);
    EXPECT_NE(qbrtest::ReadFile(ChangeFileExt(name, ".dfm")).find("object Form3: TForm3"), std::string::npos);
}

TEST_F(Notifications, DesignerChangesAndSelections) {
    Driver.OpenFile("DataMod.pas");
    Watch(Demo("DataMod.pas"));
    Driver.ShowForm("DataMod.pas");
    Driver.ChangeForm("DataMod.pas", "actRefresh", "Caption", "'&Reload'");
    Driver.MoveForm("DataMod.pas", 300, 200);
    Driver.ActivateEditor("DataMod.pas");
    EXPECT_EQ(Log, (TLog{"oldmodule ncFormSelected DataMod.pas", "oldmodule ncFormModified DataMod.pas",
                         "module Modified DataMod.pas", "oldmodule ncFormModified DataMod.pas",
                         "module Modified DataMod.pas", "oldmodule ncEditorSelected DataMod.pas"}));
}

TEST_F(Notifications, ClosingAModifiedFileAsksAndCancelKeepsItOpen) {
    Driver.OpenFile("DataMod.pas");
    Watch(Demo("DataMod.pas"));
    Driver.Type("x");
    Log.clear();
    Person.ExpectMessageBox("Save changes to " + Demo("DataMod.pas") + "?", IDCANCEL);
    EXPECT_FALSE(Driver.Close("DataMod.pas"));
    Person.Verify();
    EXPECT_TRUE(Log.empty());
    Person.ExpectMessageBox("Save changes to *", IDNO);
    EXPECT_TRUE(Driver.Close("DataMod.pas"));
    Person.Verify();
    EXPECT_EQ(Log, (TLog{"module Destroyed DataMod.pas", "oldmodule ncModuleDeleted DataMod.pas"}));
    EXPECT_EQ(qbrtest::ReadFile(Demo("DataMod.pas")).substr(0, 4), "unit");
}

TEST_F(Notifications, ClosingAProjectClosesItsFilesFirst) {
    Driver.OpenProject("Project1.dpr");
    Driver.OpenFile("DataMod.pas");
    WatchIDE();
    Driver.Close("Project1.dpr", true);
    EXPECT_EQ(Log, (TLog{"ide ofnFileClosing DataMod.pas", "addin fnFileClosing " + Demo("DataMod.pas"),
                         "ide ofnFileClosing Project1.dpr", "addin fnProjectClosing " + Demo("Project1.dpr")}));
    EXPECT_EQ(Ide.ModuleCount(), 0);  // the group made for the project went with it
}

TEST_F(Notifications, SwitchingApplicationsReachesTopLevelWindows) {
    std::vector<WPARAM> seen;
    HWND w = CreateWindowEx(0, "TQbrListener", "", 0, 0, 0, 10, 10, nullptr, 0,
                            TWindowProc([&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                                if (m == WM_ACTIVATEAPP) seen.push_back(wp);
                                return DefWindowProc(h, m, wp, lp);
                            }));
    Driver.SwitchToOtherApplication();
    Driver.SwitchBack();
    EXPECT_EQ(seen, (std::vector<WPARAM>{0, 1}));
    DestroyWindow(w);
}

TEST_F(Notifications, ExceptionsOfNotifiersAreReportedAndTheRestStillHear) {
    struct TThrowing : TNotifierObject<IOTAIDENotifier> {
        void FileNotification(TOTAFileNotification, const std::string&, bool&) override { throw Exception("boom"); }
        void BeforeCompile(IOTAProject*, bool&) override {}
        void AfterCompile(bool) override {}
    };
    Application->ClearExceptions();
    IDEServiceOf<IOTAServices>()->AddNotifier(MakeInterfaced<TThrowing>().Get());
    WatchIDE();
    Driver.OpenFile("DataMod.pas");
    EXPECT_EQ(Log.back(), "ide ofnFileOpened DataMod.pas");
    ASSERT_EQ(Application->Exceptions().size(), 2u);
    EXPECT_EQ(Application->Exceptions()[0].Message, "boom");
}
