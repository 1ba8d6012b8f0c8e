#pragma once
// The list view of the common controls (ComCtrls.h includes it): its notification codes and
// structures, columns, rows and the control itself.
//
// Its own window behaviour (painting, keys, mouse, incremental search, notifications) lives in
// its DefaultHandler; notifications go to the parent window as WM_NOTIFY, reflected back as
// CN_NOTIFY, so descendants and subclasses see them first, as on Windows.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Controls.h"
#include "vcl/Graphics.h"
#include "vcl/ImgList.h"
#include "vcl/StdCtrls.h"

class TCustomListView;
class TListItem;
class TListItems;

// ---------------------------------------------------------------------------------------------
// Notification codes and structures of the list view

constexpr UINT NM_FIRST = 0;
constexpr UINT NM_CLICK = NM_FIRST - 2;
constexpr UINT NM_DBLCLK = NM_FIRST - 3;
constexpr UINT NM_CUSTOMDRAW = NM_FIRST - 12;
constexpr UINT LVN_FIRST = 0u - 100u;
constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;
constexpr UINT LVN_ODCACHEHINT = LVN_FIRST - 13;
constexpr UINT LVN_GETDISPINFO = LVN_FIRST - 50;
constexpr UINT LVN_ODFINDITEM = LVN_FIRST - 52;

constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;

constexpr UINT LVFI_PARAM = 0x0001;
constexpr UINT LVFI_STRING = 0x0002;
constexpr UINT LVFI_PARTIAL = 0x0008;
constexpr UINT LVFI_WRAP = 0x0020;
constexpr UINT LVFI_NEARESTXY = 0x0040;

constexpr DWORD CDDS_PREPAINT = 0x00000001;
constexpr DWORD CDDS_POSTPAINT = 0x00000002;
constexpr DWORD CDDS_ITEM = 0x00010000;
constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr DWORD CDDS_SUBITEM = 0x00020000;
constexpr LRESULT CDRF_DODEFAULT = 0x0000;
constexpr LRESULT CDRF_NEWFONT = 0x0002;
constexpr LRESULT CDRF_SKIPDEFAULT = 0x0004;
constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x0020;
constexpr UINT CDIS_SELECTED = 0x0001;
constexpr UINT CDIS_GRAYED = 0x0002;
constexpr UINT CDIS_DISABLED = 0x0004;
constexpr UINT CDIS_FOCUS = 0x0010;

struct LVITEM {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    UINT stateMask = 0;
    std::string Text;  // the receiver fills it
    int iImage = -1;
    LPARAM lParam = 0;
};
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction{};
    LPARAM lParam = 0;
};
struct NMLVDISPINFO {
    NMHDR hdr;
    LVITEM item;
};
struct NMLVCACHEHINT {
    NMHDR hdr;
    int iFrom = 0;
    int iTo = 0;
};
struct LVFINDINFO {
    UINT flags = 0;
    std::string psz;
    LPARAM lParam = 0;
    POINT pt{};
    UINT vkDirection = 0;
};
struct NMLVFINDITEM {
    NMHDR hdr;
    int iStart = 0;
    LVFINDINFO lvfi;
};
struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage = 0;
    HDC hdc = nullptr;
    RECT rc{};
    DWORD_PTR dwItemIndex = 0;
    UINT uItemState = 0;
    LPARAM lItemlParam = 0;
};
struct NMLVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    TColor clrText = clNone;
    TColor clrTextBk = clNone;
    int iSubItem = 0;
};

// ---------------------------------------------------------------------------------------------
// List views

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
QBR_ENUM_INFO(TViewStyle, "vsIcon", "vsSmallIcon", "vsList", "vsReport");
enum TDisplayCode { drBounds, drIcon, drLabel, drSelectBounds };
enum TItemChange { ctText, ctImage, ctState };
enum TItemRequestFlag { irText, irImage, irParam, irState, irIndent };
using TItemRequest = TSet<TItemRequestFlag>;
enum TItemFind { ifData, ifPartialString, ifExactString, ifNearest };
enum TSearchDirection { sdLeft, sdRight, sdAbove, sdBelow, sdAll };
enum TCustomDrawStateFlag { cdsSelected, cdsGrayed, cdsDisabled, cdsChecked, cdsFocused, cdsDefault, cdsHot,
                            cdsMarked, cdsIndeterminate };
using TCustomDrawState = TSet<TCustomDrawStateFlag>;
enum TCustomDrawStage { cdPrePaint, cdPostPaint, cdPreErase, cdPostErase };

class TListColumn : public TCollectionItem {
    QBR_CLASS(TListColumn, TCollectionItem)
public:
    explicit TListColumn(TCollection* collection);
    static void DeclareProperties(TPropertyBuilder<TListColumn>& p);
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value);
    int Width() const { return FWidth; }
    void SetWidth(int value);
    // The header image (from the list view's small images); -1 none.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value) { FAutoSize = value; }
    std::string DisplayName() const override;

private:
    std::string FCaption;
    int FWidth = 50;
    int FImageIndex = -1;
    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = false;
};

class TListColumns : public TCollection {
    QBR_CLASS(TListColumns, TCollection)
public:
    explicit TListColumns(TCustomListView* owner);
    TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
    TListColumn* Items(int index) const { return static_cast<TListColumn*>(TCollection::Items(index)); }
    TListColumn* operator[](int index) const { return Items(index); }
    TCustomListView* Owner() const { return FListView; }

protected:
    void Update(TCollectionItem* item) override;

private:
    TCustomListView* FListView;
};

// A row. In owner-data mode the list has no rows of its own: Items[i] answers one scratch row
// filled through OwnerDataFetch, valid until the next request.
class TListItem : public TPersistent {
    QBR_CLASS(TListItem, TPersistent)
public:
    explicit TListItem(TListItems* owner);
    ~TListItem() override;

    TListItems* Owner() const { return FOwner; }
    TCustomListView* ListView() const;
    int Index() const { return FIndex; }
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value);
    TStrings* SubItems() const { return FSubItems.get(); }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    // The state image (from StateImages); -1 none.
    int StateIndex() const { return FStateIndex; }
    void SetStateIndex(int value);
    void* Data() const { return FData; }
    void SetData(void* value) { FData = value; }
    bool Selected() const;
    void SetSelected(bool value);
    bool Focused() const;
    void SetFocused(bool value);
    TRect DisplayRect(TDisplayCode code) const;
    // Top-left of the row in client coordinates.
    TPoint Position() const;
    // Scrolls the list so that the row is in view; partialOK accepts a row cut at the bottom.
    void MakeVisible(bool partialOK);
    void Update();
    void Delete();

private:
    friend class TListItems;
    friend class TCustomListView;
    TListItems* FOwner;
    int FIndex = 0;
    std::string FCaption;
    std::unique_ptr<TStringList> FSubItems;
    int FImageIndex = -1;
    int FStateIndex = -1;
    void* FData = nullptr;
    UINT FState = 0;  // LVIS_ bits of a row the list owns
};

class TListItems : public TPersistent {
    QBR_CLASS(TListItems, TPersistent)
public:
    explicit TListItems(TCustomListView* owner);
    ~TListItems() override;
    TCustomListView* Owner() const { return FOwner; }
    int Count() const;
    // Owner-data mode: the number of rows; otherwise raises EListError-like Exception.
    void SetCount(int value);
    TListItem* Item(int index) const;
    TListItem* operator[](int index) const { return Item(index); }
    TListItem* Add();
    TListItem* Insert(int index);
    void Delete(int index);
    void Clear();
    void BeginUpdate();
    void EndUpdate();
    int IndexOf(const TListItem* item) const;

private:
    friend class TCustomListView;
    friend class TListItem;
    void Renumber(int from);
    TCustomListView* FOwner;
    std::vector<std::unique_ptr<TListItem>> FItems;
    int FOwnerDataCount = 0;
    int FUpdateCount = 0;
};

using TLVDeletedEvent = std::function<void(TObject* Sender, TListItem* Item)>;
using TLVChangeEvent = std::function<void(TObject* Sender, TListItem* Item, TItemChange Change)>;
using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVColumnClickEvent = std::function<void(TObject* Sender, TListColumn* Column)>;
using TLVOwnerDataEvent = std::function<void(TObject* Sender, TListItem* Item)>;
using TLVOwnerDataHintEvent = std::function<void(TObject* Sender, int StartIndex, int EndIndex)>;
using TLVOwnerDataFindEvent =
    std::function<void(TObject* Sender, TItemFind Find, const std::string& FindString, const TPoint& FindPosition,
                       void* FindData, int StartIndex, TSearchDirection Direction, bool Wrap, int& Index)>;
using TLVCustomDrawItemEvent = std::function<void(TCustomListView* Sender, TListItem* Item, TCustomDrawState State,
                                                  bool& DefaultDraw)>;

class TCustomListView : public TWinControl {
    QBR_CLASS(TCustomListView, TWinControl)
public:
    explicit TCustomListView(TComponent* AOwner);
    ~TCustomListView() override;
    static void DeclareProperties(TPropertyBuilder<TCustomListView>& p);
    void Notification(TComponent* AComponent, TOperation Operation) override;

    TListColumns* Columns() const { return FColumns.get(); }
    void SetColumns(TListColumns* value) { FColumns->Assign(value); }
    TListItems* Items() const { return FItems.get(); }
    TListColumn* Column(int index) const { return FColumns->Items(index); }

    TViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle value);
    // Rows come from OnData / OwnerDataFetch; Items.SetCount gives their number.
    bool OwnerData() const { return FOwnerData; }
    void SetOwnerData(bool value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    bool RowSelect() const { return FRowSelect; }
    void SetRowSelect(bool value);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool value);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool value);
    bool ShowColumnHeaders() const { return FShowColumnHeaders; }
    void SetShowColumnHeaders(bool value);
    bool ColumnClick() const { return FColumnClick; }
    void SetColumnClick(bool value) { FColumnClick = value; }
    TCustomImageList* SmallImages() const { return FSmallImages; }
    void SetSmallImages(TCustomImageList* value);
    TCustomImageList* StateImages() const { return FStateImages; }
    void SetStateImages(TCustomImageList* value);

    // Selection and focus.
    TListItem* Selected() const;  // the first selected row; nullptr
    void SetSelected(TListItem* item);  // that row alone; nullptr clears
    int SelCount() const;
    bool IsSelected(int index) const;
    void SelectIndex(int index, bool selected);
    void ClearSelection();
    void SelectAll();
    TListItem* ItemFocused() const;
    void SetItemFocused(TListItem* item);
    int ItemFocusedIndex() const;
    // Next row after start (-1: from the top) with all the LVIS_ state bits; -1 when none.
    int GetNextItemIndex(int start, UINT state) const;

    // Geometry (report view): a header, then rows of RowHeight from TopIndex on.
    int RowHeight() const;
    int HeaderHeight() const;
    int TopIndex() const { return FTopIndex; }
    TListItem* TopItem() const;
    int VisibleRowCount() const;
    // Scrolls by pixels (rows: DY divided by the row height).
    void Scroll(int DX, int DY);
    TRect ItemRect(int index, TDisplayCode code) const;
    int IndexAt(int X, int Y) const;  // -1 when no row is there
    TListItem* GetItemAt(int X, int Y) const;
    void MakeIndexVisible(int index, bool partialOK);
    // A click on the header of a column (as a person would do it).
    void ClickColumn(int index);
    void UpdateItems(int first, int last);  // repaints those rows

    // The canvas the rows are drawn on (custom-draw handlers change its font).
    TCanvas* Canvas() const { return FCanvas.get(); }

    void Describe(TControlDescription& d) const override;

    TLVOwnerDataEvent OnData;
    TLVOwnerDataHintEvent OnDataHint;
    TLVOwnerDataFindEvent OnDataFind;
    TLVChangeEvent OnChange;
    TLVSelectItemEvent OnSelectItem;
    TLVColumnClickEvent OnColumnClick;
    TLVCustomDrawItemEvent OnCustomDrawItem;
    TLVDeletedEvent OnDeletion;

    // What the control asks its owner for; descendants may take these over.
    virtual bool OwnerDataFetch(TListItem* Item, TItemRequest Request);
    virtual int OwnerDataFind(TItemFind Find, const std::string& FindString, const TPoint& FindPosition,
                              void* FindData, int StartIndex, TSearchDirection Direction, bool Wrap);
    virtual bool OwnerDataHint(int StartIndex, int EndIndex);

protected:
    virtual void Change(TListItem* Item, TItemChange Change);
    virtual void DoSelectItem(TListItem* Item, bool Selected);
    virtual void ColClick(TListColumn* Column);
    virtual bool CustomDrawItem(TListItem* Item, TCustomDrawState State, TCustomDrawStage Stage);
    // Reflected notifications are turned into the events above.
    void WndProc(TMessage& Message) override;
    // The list-view control itself: painting, keys, mouse, incremental search.
    void DefaultHandler(TMessage& Message) override;
    virtual void ColumnsChanged();
    // Sends a notification (WM_NOTIFY through the parent, or CN_NOTIFY to itself).
    LRESULT Notify(NMHDR& hdr, UINT code);

private:
    friend class TListItems;
    friend class TListItem;
    friend class TListColumns;
    UINT NativeState(int index) const;
    void SetNativeState(int index, UINT mask, UINT value);
    void CountChanged(int count);
    void RowInserted(int index);
    void RowDeleted(int index);
    // The row's texts as the control shows them (owner data: asked for).
    void FetchDisplay(int index, std::string& caption, std::vector<std::string>& subItems, int& image,
                      int& stateImage) const;
    void PaintRows();
    void HandleKey(WORD key);
    void HandleMouseDown(int x, int y, WPARAM keys);
    void HandleChar(char c);
    void MoveFocus(int index, bool extend, bool toggle);
    void ClampTop();
    std::unique_ptr<TListColumns> FColumns;
    std::unique_ptr<TListItems> FItems;
    std::unique_ptr<TListItem> FTempItem;
    std::unique_ptr<TCanvas> FCanvas;
    std::vector<UINT> FOwnerDataStates;  // LVIS_ bits per row in owner-data mode
    TViewStyle FViewStyle = vsIcon;
    bool FOwnerData = false;
    bool FReadOnly = false;
    bool FRowSelect = false;
    bool FMultiSelect = false;
    bool FHideSelection = true;
    bool FShowColumnHeaders = true;
    bool FColumnClick = true;
    TCustomImageList* FSmallImages = nullptr;
    TCustomImageList* FStateImages = nullptr;
    int FTopIndex = 0;
    int FAnchor = -1;
    std::string FSearchText;
    DWORD FSearchTime = 0;
};

class TListView : public TCustomListView {
    QBR_CLASS(TListView, TCustomListView)
public:
    explicit TListView(TComponent* AOwner);
};

