#include "dialogs/KDLListView.h"

#include <algorithm>

#include "rtl/SysUtils.h"
#include "vcl/ImgList.h"
#include "win/Keyboard.h"
#include "win/VirtualKeys.h"

QBR_IMPLEMENT_COMPONENT(TKDLListView);

namespace {

std::unique_ptr<TImageList> GStateImages;

// A 13 x 13 check box centred on 15 x 15: grey frame, white (enabled) or light grey (disabled)
// interior, a black tick when checked. White outside the box is transparent.
void AddCheckBox(TImageList& list, bool checked, bool disabled) {
    TBitmap bmp;
    bmp.SetSize(15, 15);
    const TColor interior = disabled ? clSilver : clWhite;
    for (int y = 1; y <= 13; ++y)
        for (int x = 1; x <= 13; ++x) {
            const bool frame = x == 1 || x == 13 || y == 1 || y == 13;
            bmp.SetPixel(x, y, frame ? clGray : interior);
        }
    if (checked) {
        // Two strokes: down from (4,7) to (6,9), then up to (10,5), three pixels thick.
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i <= 2; ++i) bmp.SetPixel(4 + i, 6 + i + k, clBlack);
            for (int i = 1; i <= 4; ++i) bmp.SetPixel(6 + i, 8 - i + k, clBlack);
        }
    }
    // The interior must not vanish with the transparent white: the mask is what lies outside.
    TBitmap mask;
    mask.SetSize(15, 15);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x) mask.SetPixel(x, y, (x >= 1 && x <= 13 && y >= 1 && y <= 13) ? clBlack : clWhite);
    list.Add(&bmp, &mask);
}

}  // namespace

TCustomImageList* TKDLListView::StateImageList() {
    if (!GStateImages) {
        auto list = std::make_unique<TImageList>(nullptr);
        list->SetName("KDLListViewStateImages");
        list->SetWidth(15);
        list->SetHeight(15);
        AddCheckBox(*list, false, false);  // 0 unchecked
        AddCheckBox(*list, true, false);   // 1 checked
        AddCheckBox(*list, false, true);   // 2 unchecked, disabled
        AddCheckBox(*list, true, true);    // 3 checked, disabled
        GStateImages = std::move(list);
    }
    return GStateImages.get();
}

void TKDLListView::FreeStateImages() { GStateImages.reset(); }

TKDLListView::TKDLListView(TComponent* AOwner) : TCustomListView(AOwner) {
    SetShowCheckboxes(true);
    SetViewStyle(vsReport);
    SetOwnerData(true);
    SetReadOnly(true);
    FTimer = new TTimer(this);
    FTimer->SetEnabled(false);
    FTimer->SetInterval(0);
    FTimer->SetOnTimer([this](TObject* s) { TimerTick(s); });
}

TKDLListView::~TKDLListView() {
    delete FTimer;
    FTimer = nullptr;
    BeforeDestruction();
    FCache.clear();
}

void TKDLListView::DeclareProperties(TPropertyBuilder<TKDLListView>& p) {
    p.Property("ChangeDelay", &TKDLListView::ChangeDelay, &TKDLListView::SetChangeDelay).Default(0);
    p.Property("ShowCheckboxes", &TKDLListView::ShowCheckboxes, &TKDLListView::SetShowCheckboxes).Default(true);
    p.Property("SortAscendImageIndex", &TKDLListView::SortAscendImageIndex, &TKDLListView::SetSortAscendImageIndex)
        .Default(-1);
    p.Property("SortDescendImageIndex", &TKDLListView::SortDescendImageIndex,
               &TKDLListView::SetSortDescendImageIndex)
        .Default(-1);
    p.Property("OnItemDataNeeded", &TKDLListView::OnItemDataNeeded);
    p.Property("OnCompareItems", &TKDLListView::OnCompareItems);
    p.Property("OnItemChecked", &TKDLListView::OnItemChecked);
}

int TKDLListView::ChangeDelay() const { return FTimer != nullptr ? static_cast<int>(FTimer->Interval()) : 0; }

void TKDLListView::SetChangeDelay(int value) { FTimer->SetInterval(static_cast<unsigned>(std::max(0, value))); }

void TKDLListView::SetShowCheckboxes(bool value) {
    FShowCheckboxes = value;
    SetStateImages(value ? StateImageList() : nullptr);
    Invalidate();
}

// --- rows ---

void TKDLListView::SetItemCount(int count) {
    count = std::max(0, count);
    if (count == ItemCount()) return;
    const auto n = static_cast<size_t>(count);
    FCache.resize(n);
    FCheckedCount = 0;
    FRowData.resize(n);
    for (const TListRowData& r : FRowData)
        if (r.CheckState == csChecked || r.CheckState == csCheckedDisabled) ++FCheckedCount;
    FDisplayToPhys.resize(n, 0);
    FPhysToDisplay.resize(n, 0);
    Items()->SetCount(count);
}

int TKDLListView::Mapped(const std::vector<int>& map, int index) {
    if (index < 0 || index >= ItemCount()) return index;
    const auto i = static_cast<size_t>(index);
    // An entry never set is the identity, for both maps at once.
    if (map[i] == 0) FDisplayToPhys[i] = FPhysToDisplay[i] = index + 1;
    return map[i] - 1;
}

int TKDLListView::PhysicalIndex(int displayIndex) { return Mapped(FDisplayToPhys, displayIndex); }

int TKDLListView::DisplayIndexOf(int physIndex) { return Mapped(FPhysToDisplay, physIndex); }

TCachedListItem& TKDLListView::Fetch(int physIndex) {
    auto& slot = FCache[static_cast<size_t>(physIndex)];
    if (!slot) {
        auto item = std::make_unique<TCachedListItem>();
        ++FFetchCount;
        if (OnItemDataNeeded)
            OnItemDataNeeded(physIndex, item->Caption, FRowData[static_cast<size_t>(physIndex)].ImageIndex,
                             item->SubItems.get());
        slot = std::move(item);
    }
    return *slot;
}

const TCachedListItem& TKDLListView::CachedItem(int physIndex) {
    if (physIndex < 0 || physIndex >= ItemCount())
        throw EInvalidOperation("List index out of bounds (" + std::to_string(physIndex) + ")");
    return Fetch(physIndex);
}

bool TKDLListView::IsCached(int i) const {
    return i >= 0 && i < ItemCount() && FCache[static_cast<size_t>(i)] != nullptr;
}

void TKDLListView::CacheVisibleRows() {
    const int last = std::min(ItemCount() - 1, VisibleRowCount());
    for (int d = 0; d <= last; ++d) Fetch(PhysicalIndex(d));
}

bool TKDLListView::OwnerDataFetch(TListItem* Item, TItemRequest) {
    const int phys = PhysicalIndex(Item->Index());
    if (phys < 0 || phys >= ItemCount()) return false;
    TCachedListItem& cached = Fetch(phys);
    const TListRowData& row = FRowData[static_cast<size_t>(phys)];
    Item->SetCaption(cached.Caption);
    Item->SetImageIndex(row.ImageIndex);
    Item->SetStateIndex(FShowCheckboxes ? row.CheckState : -1);
    Item->SubItems()->Assign(*cached.SubItems);
    return true;
}

bool TKDLListView::OwnerDataHint(int StartIndex, int EndIndex) {
    for (int d = std::max(0, StartIndex); d <= EndIndex && d < ItemCount(); ++d) Fetch(PhysicalIndex(d));
    return true;
}

int TKDLListView::OwnerDataFind(TItemFind Find, const std::string& FindString, const TPoint&, void*, int StartIndex,
                                TSearchDirection, bool Wrap) {
    if (Find != ifPartialString && Find != ifExactString) return -1;
    const int count = ItemCount();
    if (count == 0) return -1;
    int start = std::clamp(StartIndex, 0, count - 1);
    int d = start;
    do {
        const std::string& caption = Fetch(PhysicalIndex(d)).Caption;
        if (caption.size() >= FindString.size() &&
            SameText(std::string_view(caption).substr(0, FindString.size()), FindString))
            return d;
        if (++d >= count) {
            if (!Wrap) return -1;
            d = 0;
        }
    } while (d != start);
    return -1;
}

// --- check states ---

int TKDLListView::GetCheckState(int i) const { return FRowData.at(static_cast<size_t>(i)).CheckState; }
bool TKDLListView::IsChecked(int i) const { return GetCheckState(i) == csChecked; }
bool TKDLListView::IsEnabled(int i) const { return GetCheckState(i) < csUncheckedDisabled; }

void TKDLListView::SetChecked(int i, bool checked) {
    if (IsEnabled(i)) SetCheckState(i, checked ? csChecked : csUnchecked);
}

void TKDLListView::SetEnabled(int i, bool value) {
    if (IsEnabled(i) == value) return;
    const int16_t state = FRowData[static_cast<size_t>(i)].CheckState;
    SetCheckState(i, static_cast<int16_t>(value ? state - 2 : state + 2));
}

void TKDLListView::SetCheckState(int i, int16_t state) {
    int16_t& current = FRowData.at(static_cast<size_t>(i)).CheckState;
    const int16_t old = current;
    if ((old == csUnchecked || old == csUncheckedDisabled) && state == csChecked) ++FCheckedCount;
    if (old == csChecked && (state == csUnchecked || state == csUncheckedDisabled)) --FCheckedCount;
    current = state;
    const int d = DisplayIndexOf(i);
    UpdateItems(d, d);
}

void TKDLListView::ToggleRow(int displayIndex) {
    if (displayIndex < 0 || displayIndex >= ItemCount()) return;
    const int phys = PhysicalIndex(displayIndex);
    if (!IsEnabled(phys)) return;
    SetChecked(phys, !IsChecked(phys));
    if (!SuppressChecked && OnItemChecked) OnItemChecked(this, displayIndex);
}

void TKDLListView::KeySpace() {
    std::vector<int> toggled;
    SuppressChecked = true;
    try {
        for (int d = GetNextItemIndex(-1, LVIS_SELECTED); d >= 0; d = GetNextItemIndex(d, LVIS_SELECTED)) {
            // A disabled row neither changes nor reports.
            if (!IsEnabled(PhysicalIndex(d))) continue;
            ToggleRow(d);
            toggled.push_back(d);
        }
    } catch (...) {
        SuppressChecked = false;
        throw;
    }
    SuppressChecked = false;
    if (OnItemChecked)
        for (int d : toggled) OnItemChecked(this, d);
}

void TKDLListView::CheckBoxPress(int x, int y) {
    const int d = IndexAt(x, y);
    if (d < 0) return;
    const TRect bounds = ItemRect(d, drSelectBounds);
    const int margin = RowSelect() && FShowCheckboxes ? 15 : 0;
    if (x - bounds.Left < margin) ToggleRow(d);
}

void TKDLListView::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_KEYDOWN:
        if (LOWORD(Message.WParam) == VK_SPACE && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 &&
            GetKeyState(VK_MENU) >= 0 && SelCount() > 0) {
            KeySpace();
            FSkipSpaceChar = true;
            Message.Result = 0;
            return;
        }
        break;
    case WM_CHAR:
        // The character of the Space handled above is no search text.
        if (FSkipSpaceChar && Message.WParam == ' ') {
            FSkipSpaceChar = false;
            return;
        }
        FSkipSpaceChar = false;
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) FLeftButtonDown = true;
        TCustomListView::WndProc(Message);
        if (Enabled()) CheckBoxPress(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
        return;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        FLeftButtonDown = false;
        break;
    default:
        break;
    }
    TCustomListView::WndProc(Message);
}

// --- selection ---

void TKDLListView::DoSelectItem(TListItem* Item, bool Selected) {
    if (!OnSelectItem) return;
    if (!Selected) {
        OnSelectItem(this, Item, false);
        return;
    }
    if (ChangeDelay() > 0 && !FLeftButtonDown) {
        // A newer selection replaces the pending report.
        FTimer->SetEnabled(false);
        FTimer->SetEnabled(true);
        return;
    }
    OnSelectItem(this, Item, true);
}

void TKDLListView::TimerTick(TObject*) {
    FTimer->SetEnabled(false);
    if (OnSelectItem) OnSelectItem(this, TCustomListView::Selected(), true);
}

// --- drawing ---

bool TKDLListView::CustomDrawItem(TListItem* Item, TCustomDrawState State, TCustomDrawStage Stage) {
    if (Stage == cdPrePaint && Item != nullptr) {
        const int phys = PhysicalIndex(Item->Index());
        if (phys >= 0 && phys < ItemCount()) Canvas()->Font()->SetColor(IsEnabled(phys) ? clWindowText : clGrayText);
    }
    return TCustomListView::CustomDrawItem(Item, State, Stage);
}

// --- sorting ---

void TKDLListView::ColClick(TListColumn* Column) {
    TCustomListView::ColClick(Column);
    if (ItemCount() == 0) return;
    const int index = Column->Index();
    if (index == FSortColumn) {
        FSortDescending = !FSortDescending;
    } else {
        if (FSortColumn >= 0 && FSortColumn < Columns()->Count()) Columns()->Items(FSortColumn)->SetImageIndex(-1);
        FSortColumn = index;
        FSortDescending = false;
    }
    Column->SetImageIndex(FSortDescending ? FSortDescendImageIndex : FSortAscendImageIndex);
    SortRows();
    Invalidate();
}

int TKDLListView::CompareRows(int display1, int display2) {
    const TCachedListItem& a = Fetch(PhysicalIndex(display1));
    const TCachedListItem& b = Fetch(PhysicalIndex(display2));
    int result = 0;
    if (FSortColumn != 0) {
        const int sub = FSortColumn - 1;
        const std::string s1 = sub < a.SubItems->Count() ? a.SubItems->Get(sub) : std::string();
        const std::string s2 = sub < b.SubItems->Count() ? b.SubItems->Get(sub) : std::string();
        result = OnCompareItems ? OnCompareItems(s1, s2, sub) : CompareText(s1, s2);
    }
    if (result == 0) result = CompareText(a.Caption, b.Caption);
    return FSortDescending ? -result : result;
}

void TKDLListView::SortRows() {
    const int count = ItemCount();
    for (int d = 0; d < count; ++d) PhysicalIndex(d);
    auto exchange = [this](int i, int j) {
        std::swap(FDisplayToPhys[static_cast<size_t>(i)], FDisplayToPhys[static_cast<size_t>(j)]);
        FPhysToDisplay[static_cast<size_t>(FDisplayToPhys[static_cast<size_t>(i)] - 1)] = i + 1;
        FPhysToDisplay[static_cast<size_t>(FDisplayToPhys[static_cast<size_t>(j)] - 1)] = j + 1;
    };
    // The middle-pivot quicksort of the class library's lists; the pivot is followed as it moves.
    std::function<void(int, int)> quickSort = [&](int l, int r) {
        while (l < r) {
            int i = l;
            int j = r;
            int p = (l + r) / 2;
            while (i <= j) {
                while (CompareRows(i, p) < 0) ++i;
                while (CompareRows(j, p) > 0) --j;
                if (i <= j) {
                    if (i != j) {
                        exchange(i, j);
                        if (p == i) p = j;
                        else if (p == j) p = i;
                    }
                    ++i;
                    --j;
                }
            }
            if (l < j) quickSort(l, j);
            l = i;
        }
    };
    quickSort(0, count - 1);
}
