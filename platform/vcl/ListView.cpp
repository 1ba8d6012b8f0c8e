// The list view: report view with columns and header images, state and small images, owner-data
// rows asked for through LVN_GETDISPINFO, selection by mouse and keys, incremental search.
#include "vcl/ListView.h"

#include <algorithm>

#include "vcl/CommCtrlNotify.h"
#include "vcl/Forms.h"
#include "win/Keyboard.h"
#include "win/VirtualKeys.h"

namespace {

int TextHeightOf(const TFont* font) {
    TCanvas c;
    c.Font()->Assign(font);
    return c.TextHeight("Wg");
}

}  // namespace
// ---------------------------------------------------------------------------------------------
// List columns

QBR_IMPLEMENT_ITEM(TListColumn);

TListColumn::TListColumn(TCollection* collection) : TCollectionItem(collection) {}

void TListColumn::DeclareProperties(TPropertyBuilder<TListColumn>& p) {
    p.Property("Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment).Default(taLeftJustify);
    p.Property("AutoSize", &TListColumn::AutoSize, &TListColumn::SetAutoSize).Default(false);
    p.Property("Caption", &TListColumn::Caption, &TListColumn::SetCaption);
    p.Property("ImageIndex", &TListColumn::ImageIndex, &TListColumn::SetImageIndex).Default(-1);
    p.Property("Width", &TListColumn::Width, &TListColumn::SetWidth).Default(50);
}

void TListColumn::SetCaption(const std::string& value) {
    FCaption = value;
    Changed(false);
}
void TListColumn::SetWidth(int value) {
    FWidth = value < 0 ? 0 : value;
    Changed(false);
}
void TListColumn::SetImageIndex(int value) {
    FImageIndex = value;
    Changed(false);
}
void TListColumn::SetAlignment(TAlignment value) {
    FAlignment = value;
    Changed(false);
}

std::string TListColumn::DisplayName() const { return FCaption.empty() ? TCollectionItem::DisplayName() : FCaption; }

QBR_IMPLEMENT_CLASS(TListColumns);

TListColumns::TListColumns(TCustomListView* owner) : TCollection(TListColumn::ClassInfo, owner), FListView(owner) {}

void TListColumns::Update(TCollectionItem*) {
    if (FListView != nullptr) FListView->ColumnsChanged();
}

// ---------------------------------------------------------------------------------------------
// List items

QBR_IMPLEMENT_CLASS(TListItem);

TListItem::TListItem(TListItems* owner) : FOwner(owner), FSubItems(std::make_unique<TStringList>()) {}
TListItem::~TListItem() = default;

TCustomListView* TListItem::ListView() const { return FOwner->Owner(); }

void TListItem::SetCaption(const std::string& value) {
    FCaption = value;
    Update();
}
void TListItem::SetImageIndex(int value) {
    FImageIndex = value;
    Update();
}
void TListItem::SetStateIndex(int value) {
    FStateIndex = value;
    Update();
}

bool TListItem::Selected() const { return ListView()->IsSelected(FIndex); }
void TListItem::SetSelected(bool value) { ListView()->SelectIndex(FIndex, value); }
bool TListItem::Focused() const { return ListView()->ItemFocusedIndex() == FIndex; }

void TListItem::SetFocused(bool value) {
    TCustomListView* lv = ListView();
    if (value) {
        int old = lv->ItemFocusedIndex();
        if (old >= 0 && old != FIndex) lv->SetNativeState(old, LVIS_FOCUSED, 0);
        lv->SetNativeState(FIndex, LVIS_FOCUSED, LVIS_FOCUSED);
    } else {
        lv->SetNativeState(FIndex, LVIS_FOCUSED, 0);
    }
}

TRect TListItem::DisplayRect(TDisplayCode code) const { return ListView()->ItemRect(FIndex, code); }

TPoint TListItem::Position() const {
    TRect r = ListView()->ItemRect(FIndex, drBounds);
    return TPoint(r.Left, r.Top);
}

void TListItem::MakeVisible(bool partialOK) { ListView()->MakeIndexVisible(FIndex, partialOK); }

void TListItem::Update() {
    if (FOwner->FUpdateCount == 0 && !ListView()->OwnerData()) ListView()->UpdateItems(FIndex, FIndex);
}

void TListItem::Delete() { FOwner->Delete(FIndex); }

QBR_IMPLEMENT_CLASS(TListItems);

TListItems::TListItems(TCustomListView* owner) : FOwner(owner) {}
TListItems::~TListItems() = default;

int TListItems::Count() const { return FOwner->OwnerData() ? FOwnerDataCount : static_cast<int>(FItems.size()); }

void TListItems::SetCount(int value) {
    if (!FOwner->OwnerData()) return;
    if (value < 0) value = 0;
    if (value == FOwnerDataCount) return;
    FOwnerDataCount = value;
    FOwner->CountChanged(value);
}

TListItem* TListItems::Item(int index) const {
    if (index < 0 || index >= Count())
        throw EInvalidOperation("List index out of bounds (" + std::to_string(index) + ")");
    if (!FOwner->OwnerData()) return FItems[static_cast<size_t>(index)].get();
    TListItem* temp = FOwner->FTempItem.get();
    temp->FIndex = index;
    temp->FCaption.clear();
    temp->FSubItems->Clear();
    temp->FImageIndex = -1;
    temp->FStateIndex = -1;
    temp->FData = nullptr;
    FOwner->OwnerDataFetch(temp, {irText, irImage, irParam, irState});
    return temp;
}

TListItem* TListItems::Add() { return Insert(Count()); }

TListItem* TListItems::Insert(int index) {
    if (FOwner->OwnerData()) throw EInvalidOperation("Items of an owner-data list view come from its owner");
    if (index < 0 || index > Count())
        throw EInvalidOperation("List index out of bounds (" + std::to_string(index) + ")");
    auto item = std::make_unique<TListItem>(this);
    TListItem* raw = item.get();
    FItems.insert(FItems.begin() + index, std::move(item));
    Renumber(index);
    FOwner->RowInserted(index);
    return raw;
}

void TListItems::Delete(int index) {
    if (FOwner->OwnerData()) throw EInvalidOperation("Items of an owner-data list view come from its owner");
    if (index < 0 || index >= Count())
        throw EInvalidOperation("List index out of bounds (" + std::to_string(index) + ")");
    TListItem* item = FItems[static_cast<size_t>(index)].get();
    if (FOwner->OnDeletion) FOwner->OnDeletion(FOwner, item);
    bool wasSelected = (item->FState & LVIS_SELECTED) != 0;
    FItems.erase(FItems.begin() + index);
    Renumber(index);
    FOwner->RowDeleted(index);
    (void)wasSelected;
}

void TListItems::Clear() {
    if (FOwner->OwnerData()) {
        SetCount(0);
        return;
    }
    BeginUpdate();
    while (!FItems.empty()) Delete(Count() - 1);
    EndUpdate();
}

void TListItems::BeginUpdate() { ++FUpdateCount; }

void TListItems::EndUpdate() {
    if (FUpdateCount > 0 && --FUpdateCount == 0) FOwner->Invalidate();
}

int TListItems::IndexOf(const TListItem* item) const {
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].get() == item) return static_cast<int>(i);
    }
    return -1;
}

void TListItems::Renumber(int from) {
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < FItems.size(); ++i) FItems[i]->FIndex = static_cast<int>(i);
}

// ---------------------------------------------------------------------------------------------
// TCustomListView

QBR_IMPLEMENT_CLASS(TCustomListView);

TCustomListView::TCustomListView(TComponent* AOwner)
    : TWinControl(AOwner),
      FColumns(std::make_unique<TListColumns>(this)),
      FItems(std::make_unique<TListItems>(this)),
      FCanvas(std::make_unique<TCanvas>()) {
    FTempItem = std::make_unique<TListItem>(FItems.get());
    SetBounds(0, 0, 250, 150);
    SetTabStop(true);
    SetColor(clWindow);
}

TCustomListView::~TCustomListView() {
    Destroying();
    FItems.reset();
}

void TCustomListView::DeclareProperties(TPropertyBuilder<TCustomListView>& p) {
    p.Property("Columns", &TCustomListView::Columns, &TCustomListView::SetColumns);
    p.Property("ColumnClick", &TCustomListView::ColumnClick, &TCustomListView::SetColumnClick).Default(true);
    p.Property("HideSelection", &TCustomListView::HideSelection, &TCustomListView::SetHideSelection).Default(true);
    p.Property("MultiSelect", &TCustomListView::MultiSelect, &TCustomListView::SetMultiSelect).Default(false);
    p.Property("OwnerData", &TCustomListView::OwnerData, &TCustomListView::SetOwnerData).Default(false);
    p.Property("ReadOnly", &TCustomListView::ReadOnly, &TCustomListView::SetReadOnly).Default(false);
    p.Property("RowSelect", &TCustomListView::RowSelect, &TCustomListView::SetRowSelect).Default(false);
    p.Property("ShowColumnHeaders", &TCustomListView::ShowColumnHeaders, &TCustomListView::SetShowColumnHeaders)
        .Default(true);
    p.Property("SmallImages", &TCustomListView::SmallImages, &TCustomListView::SetSmallImages);
    p.Property("StateImages", &TCustomListView::StateImages, &TCustomListView::SetStateImages);
    p.Property("ViewStyle", &TCustomListView::ViewStyle, &TCustomListView::SetViewStyle).Default(vsIcon);
    p.Property("OnChange", &TCustomListView::OnChange);
    p.Property("OnColumnClick", &TCustomListView::OnColumnClick);
    p.Property("OnCustomDrawItem", &TCustomListView::OnCustomDrawItem);
    p.Property("OnData", &TCustomListView::OnData);
    p.Property("OnDataFind", &TCustomListView::OnDataFind);
    p.Property("OnDataHint", &TCustomListView::OnDataHint);
    p.Property("OnDeletion", &TCustomListView::OnDeletion);
    p.Property("OnSelectItem", &TCustomListView::OnSelectItem);
}

void TCustomListView::SetViewStyle(TViewStyle value) {
    FViewStyle = value;
    Invalidate();
}

void TCustomListView::SetOwnerData(bool value) {
    if (value == FOwnerData) return;
    if (!FItems->FItems.empty()) FItems->Clear();
    FOwnerData = value;
    FItems->FOwnerDataCount = 0;
    FOwnerDataStates.clear();
    FTopIndex = 0;
    Invalidate();
}

void TCustomListView::SetRowSelect(bool value) {
    FRowSelect = value;
    Invalidate();
}

void TCustomListView::SetMultiSelect(bool value) {
    FMultiSelect = value;
    if (!value) {
        int keep = GetNextItemIndex(-1, LVIS_SELECTED);
        for (int i = keep + 1; keep >= 0 && i < FItems->Count(); ++i) SelectIndex(i, false);
    }
}

void TCustomListView::SetHideSelection(bool value) {
    FHideSelection = value;
    Invalidate();
}

void TCustomListView::SetShowColumnHeaders(bool value) {
    FShowColumnHeaders = value;
    Invalidate();
}

void TCustomListView::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // An image list freed before the view must not be drawn from afterwards.
    if (AComponent == FSmallImages) FSmallImages = nullptr;
    if (AComponent == FStateImages) FStateImages = nullptr;
}

void TCustomListView::SetSmallImages(TCustomImageList* value) {
    if (!ReplaceLink(FSmallImages, value)) return;
    Invalidate();
}

void TCustomListView::SetStateImages(TCustomImageList* value) {
    if (!ReplaceLink(FStateImages, value)) return;
    Invalidate();
}

// --- native state ---

UINT TCustomListView::NativeState(int index) const {
    if (index < 0 || index >= FItems->Count()) return 0;
    if (FOwnerData) return FOwnerDataStates[static_cast<size_t>(index)];
    return FItems->FItems[static_cast<size_t>(index)]->FState;
}

void TCustomListView::SetNativeState(int index, UINT mask, UINT value) {
    if (index < 0 || index >= FItems->Count()) return;
    UINT& state = FOwnerData ? FOwnerDataStates[static_cast<size_t>(index)]
                             : FItems->FItems[static_cast<size_t>(index)]->FState;
    UINT old = state;
    UINT now = (old & ~mask) | (value & mask);
    if (now == old) return;
    state = now;
    Invalidate();
    NMLISTVIEW nm;
    nm.iItem = index;
    nm.uOldState = old;
    nm.uNewState = now;
    nm.uChanged = LVIF_STATE;
    Notify(nm.hdr, LVN_ITEMCHANGED);
}

void TCustomListView::CountChanged(int count) {
    std::vector<int> lost;
    for (size_t i = static_cast<size_t>(count); i < FOwnerDataStates.size(); ++i) {
        if (FOwnerDataStates[i] & LVIS_SELECTED) lost.push_back(static_cast<int>(i));
    }
    FOwnerDataStates.resize(static_cast<size_t>(count), 0);
    if (FAnchor >= count) FAnchor = -1;
    ClampTop();
    Invalidate();
}

void TCustomListView::RowInserted(int) {
    ClampTop();
    if (FItems->FUpdateCount == 0) Invalidate();
}

void TCustomListView::RowDeleted(int index) {
    if (FAnchor == index) FAnchor = -1;
    if (FAnchor > index) --FAnchor;
    ClampTop();
    if (FItems->FUpdateCount == 0) Invalidate();
}

bool TCustomListView::IsSelected(int index) const { return (NativeState(index) & LVIS_SELECTED) != 0; }

void TCustomListView::SelectIndex(int index, bool selected) {
    if (selected && !FMultiSelect) {
        for (int i = 0; i < FItems->Count(); ++i) {
            if (i != index && IsSelected(i)) SetNativeState(i, LVIS_SELECTED, 0);
        }
    }
    SetNativeState(index, LVIS_SELECTED, selected ? LVIS_SELECTED : 0);
}

void TCustomListView::ClearSelection() {
    for (int i = 0; i < FItems->Count(); ++i) {
        if (IsSelected(i)) SetNativeState(i, LVIS_SELECTED, 0);
    }
}

void TCustomListView::SelectAll() {
    if (!FMultiSelect) return;
    for (int i = 0; i < FItems->Count(); ++i) SetNativeState(i, LVIS_SELECTED, LVIS_SELECTED);
}

int TCustomListView::GetNextItemIndex(int start, UINT state) const {
    for (int i = start + 1; i < FItems->Count(); ++i) {
        if ((NativeState(i) & state) == state) return i;
    }
    return -1;
}

TListItem* TCustomListView::Selected() const {
    int i = GetNextItemIndex(-1, LVIS_SELECTED);
    return i < 0 ? nullptr : FItems->Item(i);
}

void TCustomListView::SetSelected(TListItem* item) {
    ClearSelection();
    if (item != nullptr) SelectIndex(item->Index(), true);
}

int TCustomListView::SelCount() const {
    int n = 0;
    for (int i = 0; i < FItems->Count(); ++i) n += IsSelected(i) ? 1 : 0;
    return n;
}

int TCustomListView::ItemFocusedIndex() const { return GetNextItemIndex(-1, LVIS_FOCUSED); }

TListItem* TCustomListView::ItemFocused() const {
    int i = ItemFocusedIndex();
    return i < 0 ? nullptr : FItems->Item(i);
}

void TCustomListView::SetItemFocused(TListItem* item) {
    int old = ItemFocusedIndex();
    if (item == nullptr) {
        if (old >= 0) SetNativeState(old, LVIS_FOCUSED, 0);
        return;
    }
    item->SetFocused(true);
}

// --- geometry ---

int TCustomListView::RowHeight() const {
    int h = TextHeightOf(Font()) + 2;
    if (FSmallImages != nullptr) h = std::max(h, FSmallImages->Height() + 1);
    if (FStateImages != nullptr) h = std::max(h, FStateImages->Height() + 1);
    return h;
}

int TCustomListView::HeaderHeight() const {
    return (FViewStyle == vsReport && FShowColumnHeaders) ? TextHeightOf(Font()) + 6 : 0;
}

TListItem* TCustomListView::TopItem() const { return FItems->Count() > 0 ? FItems->Item(FTopIndex) : nullptr; }

int TCustomListView::VisibleRowCount() const { return std::max(0, (ClientHeight() - HeaderHeight()) / RowHeight()); }

void TCustomListView::ClampTop() {
    int maxTop = std::max(0, FItems->Count() - VisibleRowCount());
    FTopIndex = std::clamp(FTopIndex, 0, maxTop);
}

void TCustomListView::Scroll(int, int DY) {
    FTopIndex += DY / RowHeight();
    ClampTop();
    Invalidate();
}

TRect TCustomListView::ItemRect(int index, TDisplayCode code) const {
    int h = RowHeight();
    int top = HeaderHeight() + (index - FTopIndex) * h;
    int sw = FStateImages != nullptr ? FStateImages->Width() : 0;
    int iw = FSmallImages != nullptr ? FSmallImages->Width() : 0;
    int total = 0;
    for (int i = 0; i < FColumns->Count(); ++i) total += FColumns->Items(i)->Width();
    if (FColumns->Count() == 0) total = ClientWidth();
    int firstRight = FColumns->Count() > 0 ? FColumns->Items(0)->Width() : ClientWidth();
    switch (code) {
    case drBounds: return TRect(0, top, total, top + h);
    case drIcon: return TRect(sw, top, sw + iw, top + h);
    case drLabel: return TRect(sw + iw, top, std::max(sw + iw, firstRight), top + h);
    case drSelectBounds:
        if (FRowSelect) return TRect(0, top, total, top + h);
        return TRect(sw, top, std::max(sw, firstRight), top + h);
    }
    return TRect(0, top, total, top + h);
}

int TCustomListView::IndexAt(int X, int Y) const {
    int hh = HeaderHeight();
    if (Y < hh || X < 0) return -1;
    int index = FTopIndex + (Y - hh) / RowHeight();
    if (index >= FItems->Count()) return -1;
    TRect r = ItemRect(index, FRowSelect ? drBounds : drLabel);
    if (X >= r.Right) return -1;
    return index;
}

TListItem* TCustomListView::GetItemAt(int X, int Y) const {
    int i = IndexAt(X, Y);
    return i < 0 ? nullptr : FItems->Item(i);
}

void TCustomListView::MakeIndexVisible(int index, bool) {
    if (index < 0 || index >= FItems->Count()) return;
    int visible = std::max(1, VisibleRowCount());
    if (index < FTopIndex)
        FTopIndex = index;
    else if (index >= FTopIndex + visible)
        FTopIndex = index - visible + 1;
    ClampTop();
    Invalidate();
}

void TCustomListView::ClickColumn(int index) {
    if (index < 0 || index >= FColumns->Count())
        throw EInvalidOperation("No column " + std::to_string(index) + " in " + Name());
    if (!FColumnClick) return;
    NMLISTVIEW nm;
    nm.iItem = -1;
    nm.iSubItem = index;
    Notify(nm.hdr, LVN_COLUMNCLICK);
}

void TCustomListView::UpdateItems(int, int) { Invalidate(); }

void TCustomListView::ColumnsChanged() { Invalidate(); }

// --- notifications ---

LRESULT TCustomListView::Notify(NMHDR& hdr, UINT code) {
    hdr.hwndFrom = HandleAllocated() ? Handle() : nullptr;
    hdr.idFrom = 0;
    hdr.code = code;
    return SendToParent(this, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr));
}

bool TCustomListView::OwnerDataFetch(TListItem* Item, TItemRequest) {
    if (!OnData) return false;
    OnData(this, Item);
    return true;
}

int TCustomListView::OwnerDataFind(TItemFind Find, const std::string& FindString, const TPoint& FindPosition,
                                   void* FindData, int StartIndex, TSearchDirection Direction, bool Wrap) {
    int result = -1;
    if (OnDataFind) OnDataFind(this, Find, FindString, FindPosition, FindData, StartIndex, Direction, Wrap, result);
    return result;
}

bool TCustomListView::OwnerDataHint(int StartIndex, int EndIndex) {
    if (!OnDataHint) return false;
    OnDataHint(this, StartIndex, EndIndex);
    return true;
}

void TCustomListView::Change(TListItem* Item, TItemChange AChange) {
    if (OnChange) OnChange(this, Item, AChange);
}

void TCustomListView::DoSelectItem(TListItem* Item, bool ASelected) {
    if (OnSelectItem) OnSelectItem(this, Item, ASelected);
}

void TCustomListView::ColClick(TListColumn* Column) {
    if (OnColumnClick) OnColumnClick(this, Column);
}

bool TCustomListView::CustomDrawItem(TListItem* Item, TCustomDrawState State, TCustomDrawStage Stage) {
    bool defaultDraw = true;
    if (Stage == cdPrePaint && OnCustomDrawItem) OnCustomDrawItem(this, Item, State, defaultDraw);
    return defaultDraw;
}

void TCustomListView::WndProc(TMessage& Message) {
    if (Message.Msg != CN_NOTIFY || Message.LParam == 0) {
        TWinControl::WndProc(Message);
        return;
    }
    auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
    Message.Result = 0;
    switch (hdr->code) {
    case LVN_GETDISPINFO: {
        auto* di = reinterpret_cast<NMLVDISPINFO*>(hdr);
        TListItem* item = FItems->Item(di->item.iItem);
        if (di->item.mask & LVIF_TEXT) {
            int sub = di->item.iSubItem;
            if (sub == 0)
                di->item.Text = item->Caption();
            else
                di->item.Text = sub - 1 < item->SubItems()->Count() ? item->SubItems()->Get(sub - 1) : std::string();
        }
        if (di->item.mask & LVIF_IMAGE) di->item.iImage = item->ImageIndex();
        if (di->item.mask & LVIF_STATE) {
            di->item.state = static_cast<UINT>(item->StateIndex() + 1) << 12;
            di->item.stateMask = LVIS_STATEIMAGEMASK;
        }
        return;
    }
    case LVN_ODCACHEHINT: {
        auto* ch = reinterpret_cast<NMLVCACHEHINT*>(hdr);
        OwnerDataHint(ch->iFrom, ch->iTo);
        return;
    }
    case LVN_ODFINDITEM: {
        auto* fi = reinterpret_cast<NMLVFINDITEM*>(hdr);
        TItemFind find = ifData;
        if (fi->lvfi.flags & LVFI_PARTIAL)
            find = ifPartialString;
        else if (fi->lvfi.flags & LVFI_STRING)
            find = ifExactString;
        else if (fi->lvfi.flags & LVFI_NEARESTXY)
            find = ifNearest;
        TSearchDirection dir = sdAll;
        switch (fi->lvfi.vkDirection) {
        case VK_LEFT: dir = sdLeft; break;
        case VK_RIGHT: dir = sdRight; break;
        case VK_UP: dir = sdAbove; break;
        case VK_DOWN: dir = sdBelow; break;
        default: break;
        }
        Message.Result = OwnerDataFind(find, fi->lvfi.psz, TPoint(fi->lvfi.pt.x, fi->lvfi.pt.y),
                                       reinterpret_cast<void*>(fi->lvfi.lParam), fi->iStart, dir,
                                       (fi->lvfi.flags & LVFI_WRAP) != 0);
        return;
    }
    case LVN_ITEMCHANGED: {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
        if (nm->iItem < 0 || nm->iItem >= FItems->Count()) return;
        TListItem* item = FItems->Item(nm->iItem);
        if (nm->uChanged == LVIF_STATE) {
            Change(item, ctState);
            bool was = (nm->uOldState & LVIS_SELECTED) != 0;
            bool now = (nm->uNewState & LVIS_SELECTED) != 0;
            if (was && !now) DoSelectItem(item, false);
            if (!was && now) DoSelectItem(item, true);
        } else {
            Change(item, (nm->uChanged & LVIF_TEXT) ? ctText : ctImage);
        }
        return;
    }
    case LVN_COLUMNCLICK: {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
        if (nm->iSubItem >= 0 && nm->iSubItem < FColumns->Count()) ColClick(FColumns->Items(nm->iSubItem));
        return;
    }
    case NM_CUSTOMDRAW: {
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
            Message.Result = CDRF_NOTIFYITEMDRAW;
            return;
        }
        if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            TCanvas* canvas = cd->nmcd.hdc != nullptr ? TCanvas::FromHandle(cd->nmcd.hdc) : FCanvas.get();
            canvas->Font()->Assign(Font());
            canvas->Brush()->SetColor(Color());
            TColor fontBefore = canvas->Font()->Color();
            TColor brushBefore = canvas->Brush()->Color();
            TCustomDrawState state;
            if (cd->nmcd.uItemState & CDIS_SELECTED) state.Include(cdsSelected);
            if (cd->nmcd.uItemState & CDIS_FOCUS) state.Include(cdsFocused);
            int index = static_cast<int>(cd->nmcd.dwItemIndex);
            if (index < 0 || index >= FItems->Count()) return;
            if (!CustomDrawItem(FItems->Item(index), state, cdPrePaint)) {
                Message.Result = CDRF_SKIPDEFAULT;
                return;
            }
            if (canvas->Font()->Color() != fontBefore || canvas->Brush()->Color() != brushBefore) {
                cd->clrText = canvas->Font()->Color();
                cd->clrTextBk = canvas->Brush()->Color();
                Message.Result = CDRF_NEWFONT;
            }
        }
        return;
    }
    default:
        return;
    }
}

void TCustomListView::FetchDisplay(int index, std::string& caption, std::vector<std::string>& subItems, int& image,
                                   int& stateImage) const {
    subItems.clear();
    auto* self = const_cast<TCustomListView*>(this);
    if (!FOwnerData) {
        const TListItem* item = FItems->FItems[static_cast<size_t>(index)].get();
        caption = item->Caption();
        image = item->ImageIndex();
        stateImage = item->StateIndex();
        for (int i = 0; i < item->SubItems()->Count(); ++i) subItems.push_back(item->SubItems()->Get(i));
        return;
    }
    NMLVDISPINFO di;
    di.item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
    di.item.iItem = index;
    di.item.stateMask = LVIS_STATEIMAGEMASK;
    self->Notify(di.hdr, LVN_GETDISPINFO);
    caption = di.item.Text;
    image = di.item.iImage;
    stateImage = static_cast<int>((di.item.state & LVIS_STATEIMAGEMASK) >> 12) - 1;
    for (int col = 1; col < FColumns->Count(); ++col) {
        NMLVDISPINFO sub;
        sub.item.mask = LVIF_TEXT;
        sub.item.iItem = index;
        sub.item.iSubItem = col;
        self->Notify(sub.hdr, LVN_GETDISPINFO);
        subItems.push_back(sub.item.Text);
    }
}

void TCustomListView::PaintRows() {
    TCanvas* c = FCanvas.get();
    c->ClearOperations();
    c->Font()->Assign(Font());
    c->Brush()->SetColor(Color());
    c->SetClipRect(ClientRect());
    c->FillRect(ClientRect());
    int hh = HeaderHeight();
    if (hh > 0) {
        int x = 0;
        for (int i = 0; i < FColumns->Count(); ++i) {
            const TListColumn* col = FColumns->Items(i);
            TRect r(x, 0, x + col->Width(), hh);
            c->Brush()->SetColor(clBtnFace);
            int tx = r.Left + 4;
            if (col->ImageIndex() >= 0 && FSmallImages != nullptr) {
                FSmallImages->Draw(c, tx, (hh - FSmallImages->Height()) / 2, col->ImageIndex());
                tx += FSmallImages->Width() + 2;
            }
            c->TextRect(r, tx, r.Top + 3, col->Caption());
            x += col->Width();
        }
    }
    int count = FItems->Count();
    int visible = VisibleRowCount();
    int last = std::min(count, FTopIndex + visible + 1) - 1;
    if (count == 0 || last < FTopIndex) return;
    if (FOwnerData) {
        NMLVCACHEHINT hint;
        hint.iFrom = FTopIndex;
        hint.iTo = last;
        Notify(hint.hdr, LVN_ODCACHEHINT);
    }
    NMLVCUSTOMDRAW pre;
    pre.nmcd.dwDrawStage = CDDS_PREPAINT;
    pre.nmcd.hdc = c->Handle();
    LRESULT preResult = Notify(pre.nmcd.hdr, NM_CUSTOMDRAW);
    bool focused = Focused();
    int sw = FStateImages != nullptr ? FStateImages->Width() : 0;
    for (int i = FTopIndex; i <= last; ++i) {
        std::string caption;
        std::vector<std::string> subs;
        int image = -1;
        int stateImage = -1;
        FetchDisplay(i, caption, subs, image, stateImage);
        bool selected = IsSelected(i) && (focused || !FHideSelection);
        TColor textColor = Font()->Color();
        if (preResult & CDRF_NOTIFYITEMDRAW) {
            NMLVCUSTOMDRAW cd;
            cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
            cd.nmcd.hdc = c->Handle();
            cd.nmcd.dwItemIndex = static_cast<DWORD_PTR>(i);
            cd.nmcd.uItemState = (IsSelected(i) ? CDIS_SELECTED : 0) | ((NativeState(i) & LVIS_FOCUSED) ? CDIS_FOCUS : 0);
            TRect b = ItemRect(i, drBounds);
            cd.nmcd.rc = RECT{b.Left, b.Top, b.Right, b.Bottom};
            LRESULT r = Notify(cd.nmcd.hdr, NM_CUSTOMDRAW);
            if (r & CDRF_SKIPDEFAULT) continue;
            if (r & CDRF_NEWFONT) textColor = cd.clrText;
            else if (selected) textColor = clHighlightText;
        } else if (selected) {
            textColor = clHighlightText;
        }
        c->Font()->Assign(Font());
        c->Font()->SetColor(textColor);
        TRect sel = ItemRect(i, drSelectBounds);
        if (selected) {
            c->Brush()->SetColor(clHighlight);
            c->FillRect(sel);
        }
        c->Brush()->SetColor(selected ? clHighlight : Color());
        TRect row = ItemRect(i, drBounds);
        if (FStateImages != nullptr && stateImage >= 0) FStateImages->Draw(c, 0, row.Top, stateImage);
        if (FSmallImages != nullptr && image >= 0) FSmallImages->Draw(c, sw, row.Top, image);
        TRect label = ItemRect(i, drLabel);
        c->TextRect(label, label.Left + 2, label.Top + 1, caption);
        int x = FColumns->Count() > 0 ? FColumns->Items(0)->Width() : label.Right;
        for (int col = 1; col < FColumns->Count(); ++col) {
            int w = FColumns->Items(col)->Width();
            TRect cell(x, row.Top, x + w, row.Bottom);
            const std::string text = col - 1 < static_cast<int>(subs.size()) ? subs[static_cast<size_t>(col - 1)] : "";
            c->TextRect(cell, cell.Left + 4, cell.Top + 1, text);
            x += w;
        }
        if (focused && (NativeState(i) & LVIS_FOCUSED)) c->DrawFocusRect(sel);
    }
}

void TCustomListView::MoveFocus(int index, bool extend, bool toggle) {
    int count = FItems->Count();
    if (count == 0) return;
    index = std::clamp(index, 0, count - 1);
    int old = ItemFocusedIndex();
    if (old >= 0 && old != index) SetNativeState(old, LVIS_FOCUSED, 0);
    if (toggle) {
        // Ctrl moves the focus only.
    } else if (extend && FMultiSelect) {
        if (FAnchor < 0) FAnchor = old >= 0 ? old : index;
        int a = std::min(FAnchor, index);
        int b = std::max(FAnchor, index);
        for (int i = 0; i < count; ++i) {
            bool want = i >= a && i <= b;
            if (IsSelected(i) != want) SetNativeState(i, LVIS_SELECTED, want ? LVIS_SELECTED : 0);
        }
    } else {
        for (int i = 0; i < count; ++i) {
            if (i != index && IsSelected(i)) SetNativeState(i, LVIS_SELECTED, 0);
        }
        SetNativeState(index, LVIS_SELECTED, LVIS_SELECTED);
        FAnchor = index;
    }
    SetNativeState(index, LVIS_FOCUSED, LVIS_FOCUSED);
    MakeIndexVisible(index, false);
}

void TCustomListView::HandleKey(WORD key) {
    int count = FItems->Count();
    if (count == 0) return;
    int cur = ItemFocusedIndex();
    int page = std::max(1, VisibleRowCount());
    int next = -1;
    switch (key) {
    case VK_DOWN: next = cur < 0 ? 0 : cur + 1; break;
    case VK_UP: next = cur < 0 ? 0 : cur - 1; break;
    case VK_HOME: next = 0; break;
    case VK_END: next = count - 1; break;
    case VK_NEXT: next = cur < 0 ? 0 : cur + page - 1; break;
    case VK_PRIOR: next = cur < 0 ? 0 : cur - page + 1; break;
    case VK_SPACE:
        if (cur < 0) return;
        if (GetKeyState(VK_CONTROL) < 0 && FMultiSelect)
            SetNativeState(cur, LVIS_SELECTED, IsSelected(cur) ? 0 : LVIS_SELECTED);
        else
            MoveFocus(cur, false, false);
        return;
    default: return;
    }
    MoveFocus(next, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0);
}

void TCustomListView::HandleMouseDown(int x, int y, WPARAM keys) {
    if (HandleAllocated() && CanFocus()) ::SetFocus(Handle());
    if (y < HeaderHeight()) {
        int left = 0;
        for (int i = 0; i < FColumns->Count(); ++i) {
            int w = FColumns->Items(i)->Width();
            if (x >= left && x < left + w) {
                ClickColumn(i);
                return;
            }
            left += w;
        }
        return;
    }
    int index = IndexAt(x, y);
    bool ctrl = (keys & MK_CONTROL) != 0;
    bool shift = (keys & MK_SHIFT) != 0;
    if (index < 0) {
        if (!ctrl && !shift) ClearSelection();
        return;
    }
    if (ctrl && FMultiSelect) {
        SetNativeState(index, LVIS_SELECTED, IsSelected(index) ? 0 : LVIS_SELECTED);
        int old = ItemFocusedIndex();
        if (old >= 0 && old != index) SetNativeState(old, LVIS_FOCUSED, 0);
        SetNativeState(index, LVIS_FOCUSED, LVIS_FOCUSED);
        FAnchor = index;
        return;
    }
    MoveFocus(index, shift, false);
}

void TCustomListView::HandleChar(char ch) {
    auto uc = static_cast<unsigned char>(ch);
    if (uc < 32 || FItems->Count() == 0) return;
    DWORD now = GetTickCount();
    bool continuing = !FSearchText.empty() && now - FSearchTime < 1000;
    FSearchTime = now;
    FSearchText = continuing ? FSearchText + ch : std::string(1, ch);
    int cur = ItemFocusedIndex();
    // A new search starts after the focused row; a continued one includes it.
    int start = cur < 0 ? 0 : (continuing ? cur : cur + 1);
    if (start >= FItems->Count()) start = 0;
    int found = -1;
    if (FOwnerData) {
        NMLVFINDITEM fi;
        fi.iStart = start;
        fi.lvfi.flags = LVFI_STRING | LVFI_PARTIAL | LVFI_WRAP;
        fi.lvfi.psz = FSearchText;
        found = static_cast<int>(Notify(fi.hdr, LVN_ODFINDITEM));
    } else {
        int n = FItems->Count();
        for (int k = 0; k < n && found < 0; ++k) {
            int i = (start + k) % n;
            const std::string& cap = FItems->FItems[static_cast<size_t>(i)]->Caption();
            if (cap.size() >= FSearchText.size() && SameText(std::string_view(cap).substr(0, FSearchText.size()), FSearchText))
                found = i;
        }
    }
    if (found >= 0 && found < FItems->Count()) MoveFocus(found, false, false);
}

void TCustomListView::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HandleAllocated()) BeginPaint(Handle(), &ps);
        try {
            PaintRows();
        } catch (...) {
            if (HandleAllocated()) EndPaint(Handle(), &ps);
            throw;
        }
        if (HandleAllocated()) EndPaint(Handle(), &ps);
        return;
    }
    case WM_KEYDOWN:
        if (Enabled()) HandleKey(LOWORD(Message.WParam));
        return;
    case WM_CHAR:
        if (Enabled()) HandleChar(static_cast<char>(Message.WParam & 0xFF));
        return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (Enabled()) HandleMouseDown(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam), Message.WParam);
        return;
    default:
        TWinControl::DefaultHandler(Message);
    }
}

void TCustomListView::Describe(TControlDescription& d) const {
    d.HasItems = true;
    if (FColumns->Count() > 0) {
        std::string header;
        for (int i = 0; i < FColumns->Count(); ++i) {
            const TListColumn* col = FColumns->Items(i);
            header += (i ? " | " : "") + col->Caption() + " (" + std::to_string(col->Width()) + ")";
            if (col->ImageIndex() >= 0) header += " [image " + std::to_string(col->ImageIndex()) + "]";
        }
        d.HasValue = true;
        d.Value = header;
    }
    // An owner-data list shows only the rows in view, as painting does: its owner may hold more
    // rows than anyone would ever fetch.
    int first = 0;
    int last = FItems->Count() - 1;
    if (FOwnerData) {
        first = FTopIndex;
        last = std::min(FItems->Count(), FTopIndex + VisibleRowCount() + 1) - 1;
    }
    for (int i = first; i <= last; ++i) {
        TControlDescription::TItem item;
        int image = -1;
        int stateImage = -1;
        FetchDisplay(i, item.Text, item.Columns, image, stateImage);
        item.Selected = IsSelected(i);
        if (FStateImages != nullptr && stateImage >= 0) item.Checked = stateImage == 1 ? 1 : stateImage == 0 ? 0 : 2;
        d.Items.push_back(std::move(item));
    }
    if (FOwnerData) {
        d.Notes.push_back("owner data");
        if (last >= first && (first > 0 || last < FItems->Count() - 1))
            d.Notes.push_back("rows " + std::to_string(first + 1) + " to " + std::to_string(last + 1) + " of " +
                              std::to_string(FItems->Count()));
        else if (last < first && FItems->Count() > 0)
            d.Notes.push_back("no row in view of " + std::to_string(FItems->Count()));
    }
    if (FMultiSelect) d.Notes.push_back("multiple selection");
}

QBR_IMPLEMENT_COMPONENT(TListView);
TListView::TListView(TComponent* AOwner) : TCustomListView(AOwner) {}
