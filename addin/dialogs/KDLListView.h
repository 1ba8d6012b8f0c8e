#pragma once
// The file list of every file-list dialog: a report-style list view in owner-data mode whose rows
// the owner supplies on demand, with a three-state check box per row (checked, unchecked,
// disabled), sorting by any column with header arrows, check toggling by mouse and Space, search
// by caption and an optional delay before a selection change is reported.
//
// Rows have a physical index (the owner's position, the PhysIndex of the events) and a display
// index (the position on screen after sorting); until a sort both are equal.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rtl/Classes.h"
#include "vcl/ExtCtrls.h"
#include "vcl/ListView.h"

// CheckState values; a row is enabled below 2 and checked only at exactly 1.
constexpr int16_t csUnchecked = 0;
constexpr int16_t csChecked = 1;
constexpr int16_t csUncheckedDisabled = 2;
constexpr int16_t csCheckedDisabled = 3;

struct TListRowData {
    int16_t ImageIndex = 0;
    int16_t CheckState = csUnchecked;
};

struct TCachedListItem {
    std::string Caption;
    std::unique_ptr<TStringList> SubItems = std::make_unique<TStringList>();
};

using TItemDataNeeded =
    std::function<void(int PhysIndex, std::string& Caption, int16_t& ImageIndex, TStrings* SubItems)>;
using TOnCompareItems = std::function<int(const std::string& SubItem1, const std::string& SubItem2, int SubItemIndex)>;
using TOnItemChecked = std::function<void(TObject* Sender, int DisplayIndex)>;

class TKDLListView : public TCustomListView {
    QBR_CLASS(TKDLListView, TCustomListView)
public:
    explicit TKDLListView(TComponent* AOwner);
    ~TKDLListView() override;
    static void DeclareProperties(TPropertyBuilder<TKDLListView>& p);

    // Resizes the row data and the control's row count; cached rows that remain are kept.
    void SetItemCount(int count);
    int ItemCount() const { return static_cast<int>(FRowData.size()); }
    // Caches rows 0 to the number of visible rows (the owner calls it when the dialog shows).
    void CacheVisibleRows();
    // Physical index of a display position, and back.
    int PhysicalIndex(int displayIndex);
    int DisplayIndexOf(int physIndex);

    // Check states by physical index.
    int GetCheckState(int i) const;
    bool IsChecked(int i) const;
    bool IsEnabled(int i) const;
    // Only an enabled row changes.
    void SetChecked(int i, bool checked);
    void SetEnabled(int i, bool value);
    using TCustomListView::SetEnabled;
    int CheckedCount() const { return FCheckedCount; }
    // Whether the row's texts were fetched from the owner.
    bool IsCached(int i) const;
    // Rows fetched from the owner so far (each at most once).
    int FetchCount() const { return FFetchCount; }

    // Toggles the row at a display position as a click on its check box does: nothing for a
    // disabled row; fires OnItemChecked unless SuppressChecked.
    void ToggleRow(int displayIndex);

    int ChangeDelay() const;
    void SetChangeDelay(int value);
    bool ShowCheckboxes() const { return FShowCheckboxes; }
    void SetShowCheckboxes(bool value);
    int SortAscendImageIndex() const { return FSortAscendImageIndex; }
    void SetSortAscendImageIndex(int value) { FSortAscendImageIndex = value; }
    int SortDescendImageIndex() const { return FSortDescendImageIndex; }
    void SetSortDescendImageIndex(int value) { FSortDescendImageIndex = value; }
    int SortColumn() const { return FSortColumn; }
    bool SortDescending() const { return FSortDescending; }

    // The cached texts of a row by physical index, fetched when missing.
    const TCachedListItem& CachedItem(int physIndex);

    bool SuppressChecked = false;
    TItemDataNeeded OnItemDataNeeded;
    TOnCompareItems OnCompareItems;
    TOnItemChecked OnItemChecked;

    // The shared state images (unchecked, checked, unchecked disabled, checked disabled), made on
    // first use; freed by FreeStateImages when the add-in unloads.
    static TCustomImageList* StateImageList();
    static void FreeStateImages();

    bool OwnerDataFetch(TListItem* Item, TItemRequest Request) override;
    bool OwnerDataHint(int StartIndex, int EndIndex) override;
    int OwnerDataFind(TItemFind Find, const std::string& FindString, const TPoint& FindPosition, void* FindData,
                      int StartIndex, TSearchDirection Direction, bool Wrap) override;

protected:
    void WndProc(TMessage& Message) override;
    void ColClick(TListColumn* Column) override;
    bool CustomDrawItem(TListItem* Item, TCustomDrawState State, TCustomDrawStage Stage) override;
    void DoSelectItem(TListItem* Item, bool Selected) override;

private:
    int Mapped(const std::vector<int>& map, int index);
    void SetCheckState(int i, int16_t state);
    TCachedListItem& Fetch(int physIndex);
    void SortRows();
    int CompareRows(int display1, int display2);
    void KeySpace();
    void CheckBoxPress(int x, int y);
    void TimerTick(TObject* Sender);
    int FCheckedCount = 0;
    std::vector<std::unique_ptr<TCachedListItem>> FCache;
    std::vector<TListRowData> FRowData;
    std::vector<int> FDisplayToPhys;  // physical index + 1; 0 unset (identity)
    std::vector<int> FPhysToDisplay;  // display index + 1; 0 unset
    int FSortColumn = -1;
    bool FSortDescending = false;
    int FSortAscendImageIndex = -1;
    int FSortDescendImageIndex = -1;
    bool FShowCheckboxes = true;
    TTimer* FTimer = nullptr;  // owned as a component
    bool FLeftButtonDown = false;
    bool FSkipSpaceChar = false;
    int FFetchCount = 0;
};
