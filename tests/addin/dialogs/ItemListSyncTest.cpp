// The synchronisation dialog: each row's status and proposed action, which rows start ticked,
// the comment asked only for a check-in, and the message instead of an empty list.
#include "dialogs/uFrmItemListViewSync.h"

#include <filesystem>

#include "DialogTestSupport.h"
#include "addin/ProjectStandIn.h"
#include "rtl/SysUtils.h"
#include "scc/SCC.h"

namespace dialogtest {
namespace {

TComPtr<qbrtest::TProjectStandIn> ConnectedProject() {
    auto project = MakeInterfaced<qbrtest::TProjectStandIn>();
    project->Connected = true;
    return project;
}

class ItemListSyncTest : public DialogTest {
protected:
    ItemListSyncTest() { GlobalItemsManager = Manager; }
    ~ItemListSyncTest() override {
        dialog.reset();
        GlobalItemsManager = nullptr;
    }
    // A file of the work folder as an item; missing: not written; readOnly: written read-only.
    TComPtr<TFakeItem> File(const std::string& name, int statusClass, bool different, bool missing = false,
                            bool readOnly = false) {
        const std::string fileName = Work() + "/" + name;
        if (!missing) qbrtest::WriteFile(fileName, "x");
        if (readOnly)
            std::filesystem::permissions(fileName, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::remove);
        auto item = MakeInterfaced<TFakeItem>(fileName, statusClass);
        item->Different = different;
        Manager->Made.push_back(item);
        list.Add(item.Get());
        return item;
    }
    void Open() {
        dialog = TFrmItemListViewSync::New(Project.Get());
        dialog->SetCaption("Synchronize files");
        dialog->Setup(list, Executor.Get());
        dialog->CheckProposed();
        dialog->Show();
        Application->ProcessMessages();
    }
    std::string Cell(int row, int column) { return dialog->lvFileList->CachedItem(row).SubItems->Get(column); }

    TComPtr<TFakeItemsManager> Manager = MakeInterfaced<TFakeItemsManager>();
    TComPtr<TFakeExecutor> Executor = MakeInterfaced<TFakeExecutor>();
    TComPtr<qbrtest::TProjectStandIn> Project = ConnectedProject();
    TQBRItemList list;
    std::unique_ptr<TFrmItemListViewSync> dialog;
};

TEST_F(ItemListSyncTest, EachRowShowsItsStatusAndActionAndLocalEditsStartUnticked) {
    const struct {
        const char* name;
        int statusClass;
        bool different, missing, readOnly;
        const char* status;
        const char* action;
        bool ticked;
    } cases[] = {
        {"New.pas", 3, true, false, false, "New", "Add to source control", true},
        {"Missing.pas", 0, true, true, false, "Missing", "Get latest version", true},
        // Checked out, then deleted: only a get can bring it back.
        {"OutMissing.pas", 2, true, true, false, "Missing", "Get latest version", true},
        {"Modified.pas", 2, true, false, false, "Modified", "Check In", true},
        {"OutCurrent.pas", 2, false, false, false, "Current", "Check In", true},
        {"Older.pas", 0, true, false, true, "Different", "Get latest version", true},
        // Writeable and different: the user's edits, not to be overwritten unasked.
        {"Edited.pas", 0, true, false, false, "Different (Writeable)", "Get latest version", false},
        {"OtherEdited.pas", 1, true, false, false, "Different (Writeable)", "Get latest version", false},
    };
    for (const auto& c : cases) File(c.name, c.statusClass, c.different, c.missing, c.readOnly);
    Open();
    ASSERT_EQ(dialog->lvFileList->Columns()->Count(), 3);
    EXPECT_EQ(dialog->lvFileList->Columns()->Items(2)->Caption(), "Action");
    EXPECT_EQ(dialog->lvFileList->Columns()->Items(2)->Width(), 100);
    EXPECT_FALSE(dialog->btnOther->Visible());
    for (int i = 0; i < list.Count(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(Cell(i, 0), cases[i].status);
        EXPECT_EQ(Cell(i, 1), cases[i].action);
        EXPECT_EQ(dialog->IsItemChecked(i), cases[i].ticked);
    }
}

TEST_F(ItemListSyncTest, AFailingStatusLeavesTheRowUntickedAndDisabled) {
    File("Unit1.pas", 0, true, false, true);
    auto broken = File("Broken.pas", 0, true);
    broken->Failure = "The provider is gone";
    Open();
    EXPECT_EQ(Cell(1, 0), "Unknown (The provider is gone)");
    EXPECT_EQ(Cell(1, 1), "");
    EXPECT_FALSE(dialog->IsItemChecked(1));
    dialog->CheckAll(true);
    EXPECT_FALSE(dialog->IsItemChecked(1));
    EXPECT_FALSE(dialog->AllChecked());
}

TEST_F(ItemListSyncTest, ACommentIsRequiredOnlyWhenACheckInIsTicked) {
    Executor->Required = true;
    File("New.pas", 3, true);
    File("Older.pas", 0, true, false, true);
    File("Modified.pas", 2, true);
    Open();
    dialog->SetItemChecked(2, false);
    EXPECT_TRUE(dialog->CommentValid());
    dialog->SetItemChecked(2, true);
    EXPECT_FALSE(dialog->CommentValid());
    dialog->mmComment->SetText("done");
    EXPECT_TRUE(dialog->CommentValid());
}

TEST_F(ItemListSyncTest, AnEmptyListIsToldAndNotShown) {
    dialog = TFrmItemListViewSync::New(Project.Get());
    Person.ExpectMessageBox("Project1 is already synchronized", IDOK);
    EXPECT_FALSE(dialog->ShowWhenEmpty());
    Person.Verify();
}

}  // namespace
}  // namespace dialogtest
