// The list dialog of the file commands: rows and statuses, ticking with associated files, the
// select button, "Add...", the comment rules and OK handing the ticked files to the executor.
#include "dialogs/uFrmItemListView.h"

#include <filesystem>

#include "DialogTestSupport.h"
#include "rtl/SysUtils.h"
#include "ui/Person.h"
#include "win/VirtualKeys.h"

namespace dialogtest {
namespace {

// "File007.pas"
std::string Numbered(const std::string& stem, int n, size_t digits, const std::string& extension) {
    std::string number = std::to_string(n);
    return stem + std::string(digits > number.size() ? digits - number.size() : 0, '0') + number + extension;
}

class ItemListTest : public DialogTest {
protected:
    ItemListTest() {
        Associate(".pas", "*.dfm");
        GlobalItemsManager = Manager;
    }
    ~ItemListTest() override {
        dialog.reset();
        GlobalItemsManager = nullptr;
    }
    // A file of the work folder, written, as an item of the given status class.
    TComPtr<TFakeItem> File(const std::string& name, int statusClass = 2) {
        qbrtest::WriteFile(Work() + "/" + name, "x");
        auto item = MakeInterfaced<TFakeItem>(Work() + "/" + name, statusClass);
        Manager->Made.push_back(item);
        list.Add(item.Get());
        return item;
    }
    // The dialog set up over the list, shown (modeless, so that the test plays the person).
    void Open(IQBRExecute* executor = nullptr, bool checkAll = false) {
        dialog = TFrmItemListView::New(nullptr);
        dialog->SetCaption("Check In");
        dialog->Setup(list, executor != nullptr ? executor : Executor.Get());
        if (checkAll) dialog->CheckAll(true);
        dialog->Show();
        Application->ProcessMessages();
    }
    std::string Status(int row) { return dialog->lvFileList->CachedItem(row).SubItems->Get(0); }
    void Idle() { Application->Idle(); }

    TComPtr<TFakeItemsManager> Manager = MakeInterfaced<TFakeItemsManager>();
    TComPtr<TFakeExecutor> Executor = MakeInterfaced<TFakeExecutor>();
    TQBRItemList list;
    std::unique_ptr<TFrmItemListView> dialog;
};

TEST_F(ItemListTest, ARequiredCommentMustBeTypedBeforeAnythingRuns) {
    Executor->Required = true;
    File("Unit1.pas");
    Open();
    dialog->CheckAll(true);
    for (const char* comment : {"", "   \n  "}) {
        dialog->mmComment->SetText(comment);
        Person.ExpectMessageBox("Please type a check-in comment.", IDOK);
        dialog->Confirm();
        EXPECT_TRUE(Executor->Executed.empty()) << '"' << comment << '"';
        EXPECT_EQ(dialog->ActiveControl(), dialog->mmComment);
    }
    dialog->mmComment->SetText("fixed the build");
    dialog->chkbKeepCheckedOut->SetChecked(true);
    dialog->Confirm();
    ASSERT_EQ(Executor->Executed.size(), 1u);
    EXPECT_EQ(Executor->Comments[0], "fixed the build");
    EXPECT_EQ(Executor->KeepCheckedOut, (std::vector<bool>{true}));
    EXPECT_EQ(dialog->ModalResult(), mrOk);
    Person.Verify();
}

TEST_F(ItemListTest, TheOptionsOfTheExecutorShapeTheDialog) {
    const struct {
        bool comment, required, advanced, keepOut, keepByDefault;
    } cases[] = {
        {false, true, false, false, false},
        {true, true, true, true, true},
        {true, false, false, true, false},
    };
    for (const auto& c : cases) {
        Executor->Comment = c.comment;
        Executor->Required = c.required;
        Executor->Advanced = c.advanced;
        Executor->KeepOut = c.keepOut;
        Executor->KeepOutByDefault = c.keepByDefault;
        if (list.Count() == 0) File("Unit1.pas");
        Open();
        EXPECT_EQ(dialog->pnlComment->Visible(), c.comment);
        EXPECT_EQ(dialog->NeedsComment(), c.comment && c.required);
        EXPECT_EQ(dialog->btnAdvanced->Visible(), c.advanced);
        EXPECT_EQ(dialog->chkbKeepCheckedOut->Visible(), c.keepOut);
        EXPECT_EQ(dialog->chkbKeepCheckedOut->Checked(), c.keepByDefault);
        EXPECT_EQ(dialog->mmComment->MaxLength(), 60);
        dialog.reset();
    }
    // Without options there is no comment to hand over.
    auto plain = MakeInterfaced<TPlainExecutor>();
    Open(plain.Get());
    dialog->mmComment->SetText("ignored");
    EXPECT_EQ(dialog->GetComment(), "");
    EXPECT_FALSE(dialog->btnAdvanced->Visible());
}

TEST_F(ItemListTest, TickingAUnitTicksItsFormAndBack) {
    File("Unit1.pas");
    File("Other.pas");
    File("Unit1.dfm");
    Open();
    ClickListCheckBox(*dialog->lvFileList, 0);
    EXPECT_TRUE(dialog->IsItemChecked(0));
    EXPECT_TRUE(dialog->IsItemChecked(2));
    EXPECT_FALSE(dialog->IsItemChecked(1));
    ClickListCheckBox(*dialog->lvFileList, 0);
    EXPECT_FALSE(dialog->IsItemChecked(2));
    // Space on the unit does the same; code that ticks does not carry the form along.
    SelectListRows(*dialog->lvFileList, {0});
    PressKey(*dialog->lvFileList, VK_SPACE);
    EXPECT_TRUE(dialog->IsItemChecked(2));
    dialog->SetItemChecked(0, false);
    EXPECT_TRUE(dialog->IsItemChecked(2));
    // A disabled form keeps its state.
    dialog->lvFileList->SetEnabled(2, false);
    ClickListCheckBox(*dialog->lvFileList, 0);
    EXPECT_EQ(dialog->lvFileList->GetCheckState(2), csCheckedDisabled);
}

TEST_F(ItemListTest, TheSelectButtonOffersWhatItWillDo) {
    File("a.pas");
    File("b.pas");
    Open();
    Idle();
    EXPECT_EQ(dialog->btnSelectAll->Caption(), "Check A&ll");
    EXPECT_FALSE(dialog->btnOK->Enabled());
    dialog->btnSelectAll->Click();
    Idle();
    EXPECT_TRUE(dialog->AllChecked());
    EXPECT_EQ(dialog->btnSelectAll->Caption(), "Clear A&ll");
    EXPECT_TRUE(dialog->btnOK->Enabled());
    dialog->btnSelectAll->Click();
    Idle();
    EXPECT_FALSE(dialog->AnyChecked());
    EXPECT_EQ(dialog->btnSelectAll->Caption(), "Check A&ll");
}

TEST_F(ItemListTest, StatusTexts) {
    auto missing = File("Missing.pas");
    missing->Class = 0;
    const struct {
        const char* name;
        int statusClass;
        bool different, writeable, diffStatus;
        std::string failure;
        const char* text;
    } cases[] = {
        {"New.pas", 3, true, true, true, "", "New"},
        {"Current.pas", 0, false, false, true, "", "Current"},
        {"Modified.pas", 2, true, true, true, "", "Modified"},
        {"DiffW.pas", 0, true, true, true, "", "Different (Writeable)"},
        {"Diff.pas", 1, true, false, true, "", "Different"},
        {"Out.pas", 2, true, true, false, "", "Checked out"},
        {"Writeable.pas", 0, true, true, false, "", "Writeable"},
        {"Controlled.pas", 1, true, false, false, "", "Controlled"},
        {"Broken.pas", 0, true, true, true, "The provider is gone", "Unknown (The provider is gone)"},
    };
    for (const auto& c : cases) {
        dialog.reset();
        list.Delete(list.Count() - 1);
        auto item = File(c.name, c.statusClass);
        item->Different = c.different;
        item->Failure = c.failure;
        if (!c.writeable)
            std::filesystem::permissions(item->FileName(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::remove);
        GlobalConfig->Options()->SetShowDiffStatusInDialogs(c.diffStatus);
        Open(nullptr, true);
        const int row = list.Count() - 1;
        EXPECT_EQ(Status(row), c.text) << c.name;
        EXPECT_EQ(dialog->IsItemChecked(row), c.failure.empty()) << c.name;
    }
    DeleteFile(missing->FileName());
    EXPECT_EQ(dialog->GetStatusText(missing.Get()), "Missing");
}

TEST_F(ItemListTest, RowsTickedButNeverShownAreCheckedAtOK) {
    for (int i = 0; i < 200; ++i) File(Numbered("File", i, 3, ".pas"));
    Manager->Made[150]->Failure = "Access denied";
    Open();
    dialog->CheckAll(true);
    EXPECT_FALSE(dialog->lvFileList->IsCached(150));
    dialog->Confirm();
    ASSERT_EQ(Executor->Executed.size(), 1u);
    EXPECT_EQ(Executor->Executed[0].size(), 199u);
    EXPECT_EQ(list.Count(), 199);
    EXPECT_FALSE(list.ContainsName(Work() + "/File150.pas"));
}

TEST_F(ItemListTest, OnlyTheRowsInViewAreFetchedWhenTheDialogShows) {
    for (int i = 0; i < 2000; ++i) list.Add(MakeInterfaced<TFakeItem>(Numbered("/nowhere/File", i, 4, ".pas")).Get());
    dialog = TFrmItemListView::New(nullptr);
    dialog->Setup(list, Executor.Get());
    Person.ExpectModal("Check In", [&](TCustomForm& form) {
        EXPECT_NE(TTextRenderer::RenderForm(form).find("File0000.pas"), std::string::npos);
        form.SetModalResult(mrCancel);
    });
    dialog->SetCaption("Check In");
    dialog->ShowModal();
    EXPECT_LE(dialog->lvFileList->FetchCount(), 60);
    EXPECT_GT(dialog->lvFileList->FetchCount(), 0);
    Person.Verify();
}

TEST_F(ItemListTest, SelectItemTicksTheFileWithItsFormAndBringsItToTheTop) {
    for (int i = 0; i < 30; ++i) File(Numbered("File", i, 2, ".pas"));
    File("File25.dfm");
    Open();
    auto unlisted = MakeInterfaced<TFakeItem>("/elsewhere/x.pas");
    dialog->SelectItem(unlisted.Get());
    EXPECT_FALSE(dialog->AnyChecked());
    dialog->SelectItem(Manager->Made[25].Get());
    EXPECT_TRUE(dialog->IsItemChecked(25));
    EXPECT_TRUE(dialog->IsItemChecked(30));
    EXPECT_EQ(dialog->lvFileList->TopIndex(), std::min(25, 31 - dialog->lvFileList->VisibleRowCount()));
    EXPECT_EQ(dialog->lvFileList->CheckedCount(), 2);
}

TEST_F(ItemListTest, AddListsANewFileOnceAndTicksIt) {
    File("Unit1.pas");
    File("Unit1.dfm");
    qbrtest::WriteFile(Work() + "/Unit2.pas", "x");
    qbrtest::WriteFile(Work() + "/Unit2.dfm", "x");
    Open();
    Person.ExpectOpenFile("Add Files", std::vector<std::string>{Work() + "/Unit1.pas", Work() + "/Unit2.pas"});
    dialog->btnOther->Click();
    EXPECT_EQ(ItemListNames(list),
              (std::vector<std::string>{Work() + "/Unit1.pas", Work() + "/Unit1.dfm", Work() + "/Unit2.pas"}));
    EXPECT_EQ(dialog->lvFileList->ItemCount(), 3);
    EXPECT_TRUE(dialog->IsItemChecked(0));
    EXPECT_TRUE(dialog->IsItemChecked(1));  // the listed form goes with its unit
    EXPECT_TRUE(dialog->IsItemChecked(2));
    Person.Verify();
}

TEST_F(ItemListTest, ShowDiffIsOfferedForExactlyOneRow) {
    auto a = File("a.pas");
    File("b.pas");
    Open();
    Idle();
    EXPECT_FALSE(dialog->btnDiff->Enabled());
    SelectListRows(*dialog->lvFileList, {0});
    Idle();
    ASSERT_TRUE(dialog->btnDiff->Enabled());
    dialog->btnDiff->Click();
    EXPECT_EQ(a->DiffShown, 1);
    SelectListRows(*dialog->lvFileList, {0, 1});
    Idle();
    EXPECT_FALSE(dialog->btnDiff->Enabled());
}

TEST_F(ItemListTest, ColumnWidthsComeBackTheNextTime) {
    File("a.pas");
    Open();
    dialog->lvFileList->Column(0)->SetWidth(301);
    dialog->lvFileList->Column(1)->SetWidth(77);
    dialog.reset();
    Open();
    EXPECT_EQ(dialog->lvFileList->Column(0)->Width(), 301);
    EXPECT_EQ(dialog->lvFileList->Column(1)->Width(), 77);
}

TEST_F(ItemListTest, AFailingExecutionClosesTheDialogAndReachesTheCaller) {
    File("a.pas");
    Executor->Failure = "The check-in failed";
    Open();
    dialog->CheckAll(true);
    EXPECT_THROW(dialog->Confirm(), Exception);
    EXPECT_FALSE(dialog->Visible());
}

TEST_F(ItemListTest, EscapeInTheCommentCancels) {
    File("a.pas");
    dialog = TFrmItemListView::New(nullptr);
    dialog->Setup(list, Executor.Get());
    Person.ExpectModal("*", [&](TCustomForm&) {
        dialog->mmComment->SetFocus();
        PressKey(*dialog->mmComment, VK_ESCAPE);
    });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_TRUE(Executor->Executed.empty());
    Person.Verify();
}

}  // namespace
}  // namespace dialogtest
