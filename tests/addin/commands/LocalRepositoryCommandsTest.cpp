// The file commands end to end against the real local repository: the demo bound as the
// add-project command binds it, its files added through "Add Files...", then the current-file and
// list commands as a person runs them, with the repository's history and the files on disk.
#include "CommandsTestSupport.h"
#include "addin/model/LocalRepositorySupport.h"
#include "dialogs/uFrmItemListView.h"
#include "ide/IDEHelpers.h"
#include "rtl/SysUtils.h"

namespace commandstest {
namespace {

using modeltest::IsWritable;

class LocalRepositoryCommandsTest : public modeltest::LocalRepositoryTest {
protected:
    void SetUp() override {
        AssociateForms();
        LocalRepositoryTest::SetUp();
        Script.Answer(AcceptAll("first"));
        GlobalFilesCommands->SetCheckMode(2);
        GlobalFilesCommands->ExecuteCommand(SCC_COMMAND_ADD, false, true);
        ASSERT_EQ(RepositoryFiles(), (std::set<std::string>{"Project1.dpr", "Unit1.pas", "Unit1.dfm", "Unit2.pas",
                                                            "Unit2.dfm", "DataMod.pas", "DataMod.dfm"}));
        Script.Records.clear();
    }
    TScriptedDialogs Script;
};

TEST_F(LocalRepositoryCommandsTest, AddFilesListsTheProjectsFilesAllTickedAndAddsThemInOneGo) {
    // SetUp ran it: every file is in the repository with its comment, read-only on disk.
    for (const char* name : {"Project1.dpr", "Unit1.pas", "DataMod.dfm"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(HistoryOf(name).front().Action, "add");
        EXPECT_EQ(HistoryOf(name).front().Comment, "first");
        EXPECT_FALSE(IsWritable(Demo(name)));
    }
    // Nothing is left to add.
    GlobalFilesCommands->ExecuteCommand(SCC_COMMAND_ADD, false, true);
    ASSERT_EQ(Script.Records.size(), 1u);
    EXPECT_TRUE(Script.Records[0].Listed.empty());
}

TEST_F(LocalRepositoryCommandsTest, CheckOutEditAndCheckInTheCurrentFileWithItsForm) {
    Driver.OpenFile(Demo("Unit1.pas"));
    Script.Answer(AcceptAll("to edit"));
    GlobalFilesCommands->ExecuteCommand(SCC_COMMAND_CHECKOUT, true, true);
    EXPECT_EQ(Script.Records.back().Listed, (std::vector<std::string>{Demo("Unit1.pas"), Demo("Unit1.dfm")}));
    EXPECT_TRUE(IsWritable(Demo("Unit1.pas")));
    EXPECT_TRUE(IsWritable(Demo("Unit1.dfm")));
    EXPECT_FALSE(Driver.TopBuffer()->IsReadOnly());

    Driver.Type("edited");
    const std::string edited = Driver.Text();
    Script.Answer(AcceptAll("done"));
    GlobalFilesCommands->ExecuteCommand(SCC_COMMAND_CHECKIN, true, true);
    // Saved first, then checked in with the comment; read-only again, and the buffer with it.
    EXPECT_EQ(ContentOf("Unit1.pas"), edited);
    EXPECT_EQ(HistoryOf("Unit1.pas").back().Comment, "done");
    EXPECT_FALSE(IsWritable(Demo("Unit1.pas")));
    EXPECT_EQ(Driver.Text(), edited);
    EXPECT_TRUE(Driver.TopBuffer()->IsReadOnly());
}

TEST_F(LocalRepositoryCommandsTest, GetUpdatedFilesBringsAnotherUsersCheckInIntoTheOpenEditor) {
    Driver.OpenFile(Demo("Unit2.pas"));
    modeltest::TOtherUser other(TQBRProvidersConfig().GetProviderDllPath(modeltest::LocalScc), "second-user",
                                Work() + "/other", Repository);
    other.Context().GetFile(other.File("Unit2.pas"), nullptr);
    ASSERT_EQ(other.Context().CheckOutFile(other.File("Unit2.pas"), "", nullptr), SCC_OK);
    qbrtest::WriteFile(other.File("Unit2.pas"), "unit Unit2; { theirs }");
    ASSERT_EQ(other.Context().CheckInFile(other.File("Unit2.pas"), "their change", false, nullptr), SCC_OK);

    Script.Answer(AcceptAll());
    GlobalFilesCommands->SetCheckMode(2);
    GlobalFilesCommands->GetUpdatedFiles();
    ASSERT_EQ(Script.Records.size(), 1u);
    EXPECT_EQ(Script.Records[0].Listed, std::vector<std::string>{Demo("Unit2.pas")});
    EXPECT_EQ(qbrtest::ReadFile(Demo("Unit2.pas")), "unit Unit2; { theirs }");
    // The unchanged buffer was read again.
    EXPECT_EQ(Driver.Text(), "unit Unit2; { theirs }");
}

TEST_F(LocalRepositoryCommandsTest, UndoCheckOutAndRemoveOnFileLists) {
    for (const char* name : {"Unit2.pas", "Unit2.dfm"}) Item(name)->CheckOut("", nullptr);
    qbrtest::WriteFile(Demo("Unit2.pas"), "scratch");
    Script.Answer(AcceptAll());
    GlobalFilesCommands->ExecuteCommand(SCC_COMMAND_UNCHECKOUT, false, true);
    EXPECT_EQ(Script.Records.back().Listed, (std::vector<std::string>{Demo("Unit2.pas"), Demo("Unit2.dfm")}));
    EXPECT_EQ(qbrtest::ReadFile(Demo("Unit2.pas")), ContentOf("Unit2.pas"));
    EXPECT_FALSE(IsWritable(Demo("Unit2.pas")));

    // The person keeps only DataMod's two files ticked.
    Script.Answer([&](TQBRItemList& list, std::string& comment, IQBRExecuteOptions*) {
        for (int i = list.Count() - 1; i >= 0; --i)
            if (ExtractFileName(list.Items(i)->FileName()).rfind("DataMod", 0) != 0) list.Delete(i);
        comment = "gone";
        return true;
    });
    GlobalFilesCommands->ExecuteCommand(SCC_COMMAND_REMOVE, false, true);
    EXPECT_EQ(RepositoryFiles(),
              (std::set<std::string>{"Project1.dpr", "Unit1.pas", "Unit1.dfm", "Unit2.pas", "Unit2.dfm"}));
    EXPECT_TRUE(FileExists(Demo("DataMod.pas")));
}

}  // namespace
}  // namespace commandstest

namespace commandstest {
namespace {

// The add-in's own item list dialog, worked by the person.
class ItemListDialogCommandsTest : public LocalRepositoryCommandsTest {};

TEST_F(ItemListDialogCommandsTest, CheckInOfTheCurrentFileThroughTheDialogWithARequiredComment) {
    for (const char* name : {"Unit1.pas", "Unit1.dfm"}) Item(name)->CheckOut("", nullptr);
    Driver.OpenFile(Demo("Unit1.pas"));
    TIDEHelper::SetBufferReadOnly(Demo("Unit1.pas"), false);
    Driver.Type("reviewed");
    GlobalConfig->Options()->SetForceCheckInComments(true);
    FileListDialogFactory = NewItemListDialog;
    Person.ExpectModal("TFrmItemListView", [&](TCustomForm& form) {
        auto& dialog = dynamic_cast<TFrmItemListView&>(form);
        EXPECT_EQ(dialog.Caption(), "Check In");
        ASSERT_EQ(dialog.List()->Count(), 2);
        // The unit and its form are ticked.
        EXPECT_TRUE(dialog.lvFileList->IsChecked(0));
        EXPECT_TRUE(dialog.lvFileList->IsChecked(1));
        dialog.btnOK->Click();  // no comment yet: refused
        dialog.mmComment->SetText("reviewed");
        dialog.btnOK->Click();
    });
    Person.ExpectMessageBox("Please type a check-in comment.", IDOK);
    GlobalFilesCommands->ExecuteCommand(SCC_COMMAND_CHECKIN, true, true);
    Person.Verify();
    EXPECT_EQ(HistoryOf("Unit1.pas").back().Comment, "reviewed");
    EXPECT_EQ(ContentOf("Unit1.pas"), Driver.Text());
    EXPECT_FALSE(IsWritable(Demo("Unit1.dfm")));
}

}  // namespace
}  // namespace commandstest
