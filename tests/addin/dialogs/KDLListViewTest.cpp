// The virtual list view: rows fetched on demand, three-state check boxes by mouse and Space,
// sorting with header images, search by caption and the delayed selection report.
#include "dialogs/KDLListView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/Person.h"
#include "vcl/Forms.h"
#include "win/Keyboard.h"
#include "win/VirtualKeys.h"
#include "win/Windows.h"

namespace {

class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 300);
        lv = new TKDLListView(form.get());
        lv->SetName("lvFileList");
        lv->SetParent(form.get());
        lv->SetMultiSelect(true);
        lv->SetRowSelect(true);
        lv->Columns()->Add()->SetCaption("Name");
        lv->Column(0)->SetWidth(225);
        lv->Columns()->Add()->SetCaption("Status");
        lv->Column(1)->SetWidth(120);
        lv->SetBounds(0, 0, 350, lv->HeaderHeight() + 5 * lv->RowHeight());
        lv->OnItemDataNeeded = [this](int i, std::string& caption, int16_t& image, TStrings* subItems) {
            fetched.push_back(i);
            caption = i < static_cast<int>(captions.size()) ? captions[static_cast<size_t>(i)] : "File" + std::to_string(i);
            image = 7;
            subItems->Add(i < static_cast<int>(statuses.size()) ? statuses[static_cast<size_t>(i)] : "Checked out");
        };
        lv->OnItemChecked = [this](TObject*, int d) {
            checkedEvents.push_back(d);
            countAtEvent.push_back(lv->CheckedCount());
        };
        lv->SetItemCount(20);
        form->Show();
    }
    void TearDown() override { form.reset(); }
    std::vector<std::string> Order() {
        std::vector<std::string> out;
        for (int d = 0; d < lv->ItemCount(); ++d) out.push_back(lv->CachedItem(lv->PhysicalIndex(d)).Caption);
        return out;
    }
    std::unique_ptr<TForm> form;
    TKDLListView* lv = nullptr;
    std::vector<std::string> captions, statuses;
    std::vector<int> fetched, checkedEvents, countAtEvent;
};

TEST_F(ListViewTest, RowsAreFetchedOnlyWhenShownAndOnceEach) {
    Application->ProcessMessages();
    lv->CacheVisibleRows();
    lv->Repaint();
    std::vector<int> expected{0, 1, 2, 3, 4, 5};
    std::sort(fetched.begin(), fetched.end());
    EXPECT_EQ(fetched, expected);
    // Growing the list keeps what was fetched.
    lv->SetItemCount(21);
    lv->Repaint();
    EXPECT_EQ(lv->FetchCount(), 6);
    EXPECT_TRUE(lv->IsCached(5));
    EXPECT_FALSE(lv->IsCached(20));
}

TEST_F(ListViewTest, AClickOnTheCheckBoxTogglesAnEnabledRowOnly) {
    ClickListCheckBox(*lv, 1);
    EXPECT_TRUE(lv->IsChecked(1));
    EXPECT_EQ(checkedEvents, (std::vector<int>{1}));
    lv->SetEnabled(2, false);
    ClickListCheckBox(*lv, 2);
    EXPECT_EQ(lv->GetCheckState(2), csUncheckedDisabled);
    EXPECT_EQ(checkedEvents.size(), 1u);
    EXPECT_THROW(TickListRow(*lv, 2, true), Exception);
    // A press on the caption selects without ticking.
    SelectListRows(*lv, {3});
    EXPECT_FALSE(lv->IsChecked(3));
    EXPECT_TRUE(lv->IsSelected(3));
}

TEST_F(ListViewTest, SpaceTogglesTheSelectedEnabledRowsThenReportsEach) {
    lv->SetEnabled(4, false);
    SelectListRows(*lv, {2, 3, 4});
    PressKey(*lv, VK_SPACE);
    EXPECT_TRUE(lv->IsChecked(2));
    EXPECT_TRUE(lv->IsChecked(3));
    EXPECT_EQ(lv->GetCheckState(4), csUncheckedDisabled);
    // Reported after all toggles; the disabled row neither changes nor reports.
    EXPECT_EQ(checkedEvents, (std::vector<int>{2, 3}));
    EXPECT_EQ(countAtEvent, (std::vector<int>{2, 2}));
    EXPECT_FALSE(lv->SuppressChecked);
    // Space is no search text: the selection stays.
    EXPECT_EQ(lv->SelCount(), 3);
    // Space alone on a disabled row does nothing at all.
    checkedEvents.clear();
    SelectListRows(*lv, {4});
    PressKey(*lv, VK_SPACE);
    EXPECT_EQ(lv->GetCheckState(4), csUncheckedDisabled);
    EXPECT_TRUE(checkedEvents.empty());
}

TEST_F(ListViewTest, CheckedCountFollowsEveryStateChange) {
    const struct {
        const char* step;
        std::function<void(TKDLListView&)> act;
        int count;
    } steps[] = {
        {"tick 0 and 1", [](TKDLListView& l) { l.SetChecked(0, true), l.SetChecked(1, true); }, 2},
        {"disable the ticked 1", [](TKDLListView& l) { l.SetEnabled(1, false); }, 2},
        {"untick the disabled 1", [](TKDLListView& l) { l.SetChecked(1, false); }, 2},
        {"enable 1 again", [](TKDLListView& l) { l.SetEnabled(1, true); }, 2},
        {"untick 0", [](TKDLListView& l) { l.SetChecked(0, false); }, 1},
        {"disable the unticked 0", [](TKDLListView& l) { l.SetEnabled(0, false); }, 1},
        {"shrink to one row", [](TKDLListView& l) { l.SetItemCount(1); }, 0},
    };
    for (const auto& s : steps) {
        s.act(*lv);
        EXPECT_EQ(lv->CheckedCount(), s.count) << s.step;
    }
    EXPECT_EQ(lv->GetCheckState(0), csUncheckedDisabled);
}

TEST_F(ListViewTest, HeaderClicksSortAndMarkTheColumn) {
    lv->SetSortAscendImageIndex(16);
    lv->SetSortDescendImageIndex(15);
    captions = {"b.pas", "a.pas", "c.pas", "a.dfm"};
    statuses = {"New", "Modified", "New", "Modified"};
    lv->SetItemCount(4);
    lv->ClickColumn(0);
    EXPECT_EQ(Order(), (std::vector<std::string>{"a.dfm", "a.pas", "b.pas", "c.pas"}));
    EXPECT_EQ(lv->Column(0)->ImageIndex(), 16);
    lv->ClickColumn(0);
    EXPECT_EQ(Order(), (std::vector<std::string>{"c.pas", "b.pas", "a.pas", "a.dfm"}));
    EXPECT_EQ(lv->Column(0)->ImageIndex(), 15);
    // By status, ties broken by caption; the first column loses its arrow.
    lv->ClickColumn(1);
    EXPECT_EQ(Order(), (std::vector<std::string>{"a.dfm", "a.pas", "b.pas", "c.pas"}));
    EXPECT_EQ(lv->Column(0)->ImageIndex(), -1);
    EXPECT_EQ(lv->Column(1)->ImageIndex(), 16);
    // The maps stay each other's inverse, and the rows keep their ticks.
    lv->SetChecked(0, true);  // b.pas
    for (int d = 0; d < 4; ++d) EXPECT_EQ(lv->DisplayIndexOf(lv->PhysicalIndex(d)), d);
    EXPECT_EQ(lv->DisplayIndexOf(0), 2);
    EXPECT_EQ(lv->Items()->Item(2)->StateIndex(), csChecked);
}

TEST_F(ListViewTest, OnCompareItemsDecidesTheSubItemOrder) {
    captions = {"x", "y", "z"};
    statuses = {"2", "10", "1"};
    lv->SetItemCount(3);
    lv->OnCompareItems = [](const std::string& a, const std::string& b, int) { return std::stoi(a) - std::stoi(b); };
    lv->ClickColumn(1);
    EXPECT_EQ(Order(), (std::vector<std::string>{"z", "x", "y"}));
}

TEST_F(ListViewTest, SearchLooksAtEveryRowAtMostOnce) {
    captions = {"Alpha", "beta", "Gamma", "Beth"};
    lv->SetItemCount(4);
    const struct {
        TItemFind find;
        std::string text;
        int start;
        bool wrap;
        int found;
    } cases[] = {
        {ifPartialString, "be", 0, true, 1},  {ifPartialString, "BE", 2, true, 3},
        {ifExactString, "al", 1, true, 0},    {ifPartialString, "al", 1, false, -1},
        {ifPartialString, "q", 0, true, -1},  {ifPartialString, "q", 2, true, -1},
        {ifData, "beta", 0, true, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lv->OwnerDataFind(c.find, c.text, TPoint(), nullptr, c.start, sdAll, c.wrap), c.found)
            << c.text << " from " << c.start;
    EXPECT_EQ(lv->FetchCount(), 4);
}

TEST_F(ListViewTest, ADelayedSelectionReportsOnlyWhereTheUserStops) {
    std::vector<std::string> reports;
    lv->OnSelectItem = [&](TObject*, TListItem* item, bool selected) {
        reports.push_back((selected ? "+" : "-") + std::to_string(item ? item->Index() : -1));
    };
    lv->SetChangeDelay(300);
    EXPECT_EQ(lv->ChangeDelay(), 300);
    SelectListRows(*lv, {0});
    EXPECT_EQ(reports, (std::vector<std::string>{"+0"}));  // a click reports at once
    reports.clear();
    lv->SetFocus();
    PressKey(*lv, VK_DOWN);
    PressKey(*lv, VK_DOWN);
    AdvanceClock(299);
    Application->ProcessMessages();
    EXPECT_EQ(reports, (std::vector<std::string>{"-0", "-1"}));
    AdvanceClock(1);
    Application->ProcessMessages();
    EXPECT_EQ(reports, (std::vector<std::string>{"-0", "-1", "+2"}));
    lv->SetChangeDelay(-5);
    EXPECT_EQ(lv->ChangeDelay(), 0);
}

TEST_F(ListViewTest, DisabledRowsAreDrawnGrey) {
    lv->SetEnabled(1, false);
    lv->Repaint();
    bool grey = false, normal = false;
    for (const auto& op : lv->Canvas()->Operations()) {
        if (op.Text == "File1") grey = op.Font.Color == clGrayText;
        if (op.Text == "File0") normal = op.Font.Color == clWindowText;
    }
    EXPECT_TRUE(grey);
    EXPECT_TRUE(normal);
}

}  // namespace
