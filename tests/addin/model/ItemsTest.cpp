// Items: one per file name, their cached status and the single-file operations through the
// project's context.
#include "ModelTestSupport.h"

#include "rtl/SysUtils.h"
#include "scc/SCC.h"
#include "win/Keyboard.h"

namespace modeltest {
namespace {

TEST(StatusRules, StatusClassesFollowTheStatusBits) {
    const struct {
        SccLong status;
        int statusClass;
    } cases[] = {
        {0, scNotControlled},
        {-1, scNotControlled},
        {SCC_STATUS_CONTROLLED, scCheckedIn},
        {SCC_STATUS_CONTROLLED | SCC_STATUS_DELETED, scNotControlled},
        {SCC_STATUS_CONTROLLED | SCC_STATUS_OUTOTHER, scCheckedOutByOther},
        {SCC_STATUS_OUTBYUSER | SCC_STATUS_OUTOTHER, scCheckedOut},
        {SCC_STATUS_CONTROLLED | SCC_STATUS_CHECKEDOUT | SCC_STATUS_OUTBYUSER, scCheckedOut},
        {SCC_STATUS_CONTROLLED | SCC_STATUS_OUTOFDATE, scCheckedIn},
    };
    for (const auto& c : cases) EXPECT_EQ(StatusClassOf(c.status), c.statusClass) << std::hex << c.status;
    EXPECT_TRUE(IsDeletedStatus(0x41));
    EXPECT_FALSE(IsDeletedStatus(-1));
    EXPECT_FALSE(IsDeletedStatus(0));
}

TEST(StatusRules, CommandsTakeOnlyTheirEligibleClasses) {
    // For each command, the classes 0..3 that may take part.
    const struct {
        int command;
        bool eligible[4];
    } cases[] = {
        {SCC_COMMAND_GET, {true, true, true, false}},
        {SCC_COMMAND_CHECKOUT, {true, true, false, false}},
        {SCC_COMMAND_CHECKIN, {false, false, true, false}},
        {SCC_COMMAND_UNCHECKOUT, {false, false, true, false}},
        {SCC_COMMAND_ADD, {false, false, false, true}},
        {SCC_COMMAND_REMOVE, {true, true, true, false}},
        {SCC_COMMAND_DIFF, {true, true, true, false}},
        {SCC_COMMAND_HISTORY, {true, true, true, false}},
        {SCC_COMMAND_RENAME, {true, true, true, false}},
        {SCC_COMMAND_PROPERTIES, {true, true, true, false}},
        {SCC_COMMAND_OPTIONS, {false, false, false, false}},
        {0x80 | SCC_COMMAND_CHECKOUT, {true, true, false, false}},  // only the low seven bits count
        {127, {false, false, false, false}},
    };
    for (const auto& c : cases)
        for (int statusClass = 0; statusClass < 4; ++statusClass)
            EXPECT_EQ(IsCommandEligible(statusClass, c.command), c.eligible[statusClass])
                << "command " << c.command << " class " << statusClass;
}

class ItemsTest : public ModelTest {
protected:
    void SetUp() override {
        Alpha = &BindDemoToAlpha();
        Alpha->AddControlledFile(DemoProject, Demo("Unit1.pas"), qbrtest::ReadFile(Demo("Unit1.pas")));
        StartAddIn();
        Project = OpenDemo();
        ASSERT_TRUE(Project->IsConnected());
        Unit1 = GlobalItemsManager->FindOrCreateItem(Demo("Unit1.pas"), Project.Get());
        Alpha->ClearCalls();
    }
    TestSccControl* Alpha = nullptr;
    TComPtr<IQBRProject> Project;
    TComPtr<IQBRItem> Unit1;
};

TEST_F(ItemsTest, OneItemStandsForAFileNameWhateverItsLetterCase) {
    TComPtr<IQBRItem> again = GlobalItemsManager->FindOrCreateUnboundItem(UpperCase(Demo("Unit1.pas")));
    EXPECT_EQ(again.Get(), Unit1.Get());
    EXPECT_EQ(again->FileName(), Demo("Unit1.pas"));
    EXPECT_EQ(again->ShortName(), "Unit1.pas");
    EXPECT_EQ(Items().LiveCount(), 1);
    again = nullptr;
    Unit1 = nullptr;
    // The manager keeps no item alive.
    EXPECT_EQ(Items().LiveCount(), 0);
    EXPECT_FALSE(Items().FindItem(Demo("Unit1.pas")));
}

TEST_F(ItemsTest, AnItemMadeWithoutProjectStaysUnboundUntilItGoes) {
    TComPtr<IQBRItem> loose = GlobalItemsManager->FindOrCreateUnboundItem(Demo("Unit2.pas"));
    TComPtr<IQBRItem> asked = GlobalItemsManager->FindOrCreateItem(Demo("Unit2.pas"), Project.Get());
    EXPECT_EQ(asked.Get(), loose.Get());
    EXPECT_FALSE(asked->IsControlled());
    EXPECT_FALSE(asked->Provider());
    EXPECT_TRUE(Alpha->CallsOf("SccQueryInfo").empty());
}

TEST_F(ItemsTest, TheStatusIsAskedOncePerStalePeriod) {
    EXPECT_EQ(Unit1->StatusClass(), scCheckedIn);
    EXPECT_TRUE(Unit1->IsControlled());
    EXPECT_EQ(Alpha->CallsOf("SccQueryInfo").size(), 1u);

    Unit1->Get(nullptr);  // a get leaves the status as it was
    EXPECT_EQ(Unit1->StatusClass(), scCheckedIn);
    EXPECT_EQ(Alpha->CallsOf("SccQueryInfo").size(), 1u);

    Unit1->CheckOut("", nullptr);
    EXPECT_EQ(Unit1->StatusClass(), scCheckedOut);
    EXPECT_EQ(Alpha->CallsOf("SccQueryInfo").size(), 2u);

    GlobalItemsManager.As<IQBRItemsManagerImpl>()->RefreshAll();
    EXPECT_EQ(Unit1->StatusClass(), scCheckedOut);
    EXPECT_EQ(Alpha->CallsOf("SccQueryInfo").size(), 3u);
}

TEST_F(ItemsTest, AnItemListHoldsEachFileOnceAndFillsAHoleWithItsLastEntry) {
    TQBRItemList list;
    std::vector<TComPtr<IQBRItem>> items;
    for (const char* name : {"a.pas", "b.pas", "c.pas"})
        items.push_back(GlobalItemsManager->FindOrCreateUnboundItem(Work() + "/" + name));
    for (auto& item : items) list.Add(item.Get());
    TComPtr<IQBRItem> upper = GlobalItemsManager->FindOrCreateUnboundItem(Work() + "/B.PAS");
    EXPECT_EQ(list.Add(upper.Get()), 1);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(list.ContainsName(Work() + "/C.pas"));

    list.Delete(0);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.IndexOfName(Work() + "/c.pas"), 0);
    EXPECT_EQ(list.IndexOf(items[1].Get()), 1);
    EXPECT_FALSE(list.Contains(items[0].Get()));
    list.Delete(1);
    EXPECT_EQ(ItemListNames(list), std::vector<std::string>{Work() + "/c.pas"});
    EXPECT_THROW(list.Delete(1), EAssertionFailed);

    TQBRItemList other;
    other.Add(items[0].Get());
    other.Add(items[2].Get());
    list.AddList(other);
    EXPECT_EQ(ItemListNames(list), (std::vector<std::string>{Work() + "/c.pas", Work() + "/a.pas"}));
}

TEST_F(ItemsTest, TheStatusesOfAListAreAskedInOneCall) {
    Alpha->AddControlledFile(DemoProject, Demo("Unit2.pas"), "unit Unit2;");
    TQBRItemList list;
    for (const char* name : {"Unit1.pas", "Unit2.pas", "DataMod.pas"})
        list.Add(GlobalItemsManager->FindOrCreateItem(Demo(name), Project.Get()).Get());
    QueryListStatuses(list, *Project.As<IQBRProjectImpl>()->Context());
    const auto queries = Alpha->CallsOf("SccQueryInfo");
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].Files, ItemListNames(list));
    EXPECT_EQ(list.Items(0)->StatusClass(), scCheckedIn);
    EXPECT_EQ(list.Items(1)->StatusClass(), scCheckedIn);
    EXPECT_EQ(list.Items(2)->StatusClass(), scNotControlled);
    EXPECT_EQ(Alpha->CallsOf("SccQueryInfo").size(), 1u);
}

TEST_F(ItemsTest, AFailingStatusQueryRaisesAndStaysStale) {
    Alpha->NextResult("SccQueryInfo", SCC_E_ACCESSFAILURE);
    try {
        Unit1->StatusClass();
        ADD_FAILURE() << "no error";
    } catch (const ESccError& e) {
        EXPECT_STREQ(e.what(), "Problem occoured while accessing the source control system");
    }
    EXPECT_EQ(Unit1->StatusClass(), scCheckedIn);
    EXPECT_EQ(Alpha->CallsOf("SccQueryInfo").size(), 2u);
}

TEST_F(ItemsTest, SingleFileOperationsPassTheFileToTheProjectsContext) {
    qbrtest::WriteFile(Demo("New.pas"), "unit New; interface implementation end.");
    TComPtr<IQBRItem> fresh = GlobalItemsManager->FindOrCreateItem(Demo("New.pas"), Project.Get());
    const struct {
        const char* entry;
        std::function<void()> run;
        IQBRItem* item;
        const char* comment;  // nullptr: the entry takes none
        SccLong flags;
        std::vector<SccLong> fileFlags;
    } cases[] = {
        {"SccCheckout", [&] { Unit1->CheckOut("why", nullptr); }, Unit1.Get(), "why", 0, {}},
        {"SccCheckin", [&] { Unit1->CheckIn("", true, nullptr); }, Unit1.Get(), "", SCC_KEEP_CHECKEDOUT, {}},
        {"SccUncheckout", [&] { Unit1->UndoCheckOut(nullptr); }, Unit1.Get(), nullptr, 0, {}},
        {"SccGet", [&] { Unit1->Get(nullptr); }, Unit1.Get(), nullptr, 0, {}},
        {"SccAdd", [&] { fresh->Add("first", true, nullptr); }, fresh.Get(), "first", 0, {SCC_KEEP_CHECKEDOUT}},
        {"SccRemove", [&] { fresh->Remove("gone", nullptr); }, fresh.Get(), "gone", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        Alpha->ClearCalls();
        c.run();
        const auto calls = Alpha->CallsOf(c.entry);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].Result, SCC_OK);
        EXPECT_EQ(calls[0].Files, std::vector<std::string>{c.item->FileName()});
        EXPECT_EQ(calls[0].Flags, c.flags);
        if (!c.fileFlags.empty()) {
            EXPECT_EQ(calls[0].FileFlags, c.fileFlags);
        }
        if (c.comment != nullptr) {
            EXPECT_TRUE(calls[0].HasComment);
            EXPECT_EQ(calls[0].Comment, c.comment);
        }
    }
    EXPECT_TRUE(Alpha->Violations().empty());
}

TEST_F(ItemsTest, ARenamedItemKeepsItsOldNameAndIsNoLongerControlled) {
    ASSERT_EQ(Unit1->StatusClass(), scCheckedIn);
    Alpha->ClearCalls();
    Unit1->Rename(Demo("Renamed.pas"));
    ASSERT_EQ(Alpha->CallsOf("SccRename").size(), 1u);
    EXPECT_EQ(Unit1->FileName(), Demo("Unit1.pas"));
    EXPECT_EQ(Unit1->StatusClass(), scNotControlled);
    EXPECT_TRUE(Alpha->CallsOf("SccQueryInfo").empty());
}

TEST_F(ItemsTest, AFailureWithoutReasonIsToldToTheUser) {
    Alpha->NextResult("SccCheckout", SCC_E_NONSPECIFICERROR);
    Person.ExpectMessageBox("Check Out of " + Demo("Unit1.pas") + " failed: Non-Specific failure", IDOK);
    Unit1->CheckOut("", nullptr);
}

TEST_F(ItemsTest, ProviderErrorsOfOperationsRaiseWithTheirText) {
    Alpha->NextResult("SccCheckin", SCC_E_NOTCHECKEDOUT);
    try {
        Unit1->CheckIn("", false, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const ESccError& e) {
        EXPECT_STREQ(e.what(), "File is not checked out");
    }
    EXPECT_TRUE(Project->IsConnected());
    EXPECT_EQ(Unit1->StatusClass(), scCheckedIn);
}

TEST_F(ItemsTest, DifferencesOfAnUnchangedFileAreNotShownWhenSetSo) {
    GlobalConfig->Options()->SetDontDiffIfEqual(true);
    Person.ExpectMessageBox("The files are identical", IDOK);
    Unit1->ShowDifferences();
    const auto diffs = Alpha->CallsOf("SccDiff");
    ASSERT_EQ(diffs.size(), 1u);
    EXPECT_EQ(diffs[0].Flags & SCC_DIFF_QUICK_DIFF, SCC_DIFF_QD_CHECKSUM);
}

TEST_F(ItemsTest, DifferencesOfAChangedFileOpenTheProvidersView) {
    GlobalConfig->Options()->SetDontDiffIfEqual(true);
    GlobalConfig->Options()->SetDiffIgnoreCase(true);
    Alpha->NextResult("SccDiff", SCC_I_FILEDIFFERS);
    Unit1->ShowDifferences();
    const auto diffs = Alpha->CallsOf("SccDiff");
    ASSERT_EQ(diffs.size(), 2u);
    EXPECT_EQ(diffs[0].Flags, SCC_DIFF_QD_CHECKSUM | SCC_DIFF_IGNORECASE);
    EXPECT_EQ(diffs[1].Flags, SCC_DIFF_IGNORECASE);
}

TEST_F(ItemsTest, AHistoryThatChangedTheFileReloadsItInTheIdeAndRequeriesTheStatus) {
    Driver.OpenFile(Demo("Unit1.pas"));
    ASSERT_EQ(Unit1->StatusClass(), scCheckedIn);
    qbrtest::WriteFile(Demo("Unit1.pas"), "unit Unit1; { an older version } interface implementation end.");
    Alpha->NextResult("SccHistory", SCC_I_RELOADFILE);
    Alpha->ClearCalls();

    Unit1->ShowHistory();

    Driver.ActivateEditor(Demo("Unit1.pas"));
    EXPECT_NE(Driver.Text().find("an older version"), std::string::npos);
    Unit1->StatusClass();
    EXPECT_EQ(Alpha->CallsOf("SccQueryInfo").size(), 1u);
}

TEST_F(ItemsTest, PropertiesThatChangedTheFileReloadItWithoutTouchingTheStatus) {
    Driver.OpenFile(Demo("Unit1.pas"));
    ASSERT_EQ(Unit1->StatusClass(), scCheckedIn);
    qbrtest::WriteFile(Demo("Unit1.pas"), "unit Unit1; { changed by the provider } interface implementation end.");
    Alpha->NextResult("SccProperties", SCC_I_RELOADFILE);
    Alpha->ClearCalls();

    Unit1->ShowProperties();

    Driver.ActivateEditor(Demo("Unit1.pas"));
    EXPECT_NE(Driver.Text().find("changed by the provider"), std::string::npos);
    Unit1->StatusClass();
    EXPECT_TRUE(Alpha->CallsOf("SccQueryInfo").empty());
}

TEST_F(ItemsTest, OperationsOnAnItemWithoutContextAreProgrammingErrors) {
    TComPtr<IQBRItem> loose = GlobalItemsManager->FindOrCreateUnboundItem(Work() + "/loose.txt");
    try {
        loose->CheckOut("", nullptr);
        ADD_FAILURE() << "no assertion";
    } catch (const EAssertionFailed& e) {
        EXPECT_NE(std::string(e.what()).find("QBRItemsManagerImpl"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(Alpha->CallsOf("SccCheckout").empty());
}

TEST_F(ItemsTest, ItemsLetGoOfAContextThatIsClosed) {
    ASSERT_EQ(Unit1->StatusClass(), scCheckedIn);
    TComPtr<IQBRItemImpl> impl;
    ASSERT_TRUE(Unit1.Supports(impl));
    std::remove(Demo("Qbr.SCC").c_str());
    Project.As<IQBRProjectImpl>()->Rebind();
    // The project is no longer bound: its items follow at once.
    EXPECT_FALSE(Unit1->IsControlled());
    EXPECT_EQ(dynamic_cast<TQBRItemImpl*>(impl.Get())->Context(), nullptr);
}

}  // namespace
}  // namespace modeltest
