#include "vcl/ComCtrls.h"

#include <algorithm>

#include "vcl/Forms.h"
#include "win/Keyboard.h"
#include "win/VirtualKeys.h"

namespace {

// Sends a notification the way a common control does: to the parent window, which reflects it
// back to the control as the CN_ message. Without windows the control gets the reflected form.
LRESULT SendToParent(TWinControl* self, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (self->HandleAllocated()) {
        TWinControl* parent = self->Parent();
        if (parent != nullptr && parent->HandleAllocated()) return SendMessage(parent->Handle(), msg, wParam, lParam);
        return SendMessage(self->Handle(), CN_BASE + msg, wParam, lParam);
    }
    return self->Perform(CN_BASE + msg, wParam, lParam);
}

int TextHeightOf(const TFont* font) {
    TCanvas c;
    c.Font()->Assign(font);
    return c.TextHeight("Wg");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TToolButton

QBR_IMPLEMENT_COMPONENT(TToolButton);

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 23, 22); }

TToolButton::~TToolButton() {
    if (TToolBar* bar = ToolBar()) bar->RemoveButton(this);
}

void TToolButton::DeclareProperties(TPropertyBuilder<TToolButton>& p) {
    p.Property("Action", &TToolButton::Action, &TToolButton::SetAction);
    p.Property("AllowAllUp", &TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp).Default(false);
    p.Property("Down", &TToolButton::Down, &TToolButton::SetDown).Default(false);
    p.Property("DropdownMenu", &TToolButton::DropdownMenu, &TToolButton::SetDropdownMenu);
    p.Property("Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped).Default(false);
    p.Property("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex).Default(-1);
    p.Property("MenuItem", &TToolButton::MenuItem, &TToolButton::SetMenuItem);
    p.Property("Style", &TToolButton::Style, &TToolButton::SetStyle).Default(tbsButton);
}

TBasicAction* TToolButton::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

void TToolButton::SetAction(TBasicAction* value) {
    if (value == nullptr) {
        FActionLink.reset();
        return;
    }
    if (!FActionLink) {
        FActionLink = std::make_unique<TControlActionLink>(this);
        FActionLink->CheckedOf = [this] { return FDown; };
        FActionLink->OnChecked = [this](bool v) { SetDown(v); };
        FActionLink->ImageIndexOf = [this] { return FImageIndex; };
        FActionLink->OnImageIndex = [this](int v) { SetImageIndex(v); };
    }
    FActionLink->SetAction(value);
    OnClick = nullptr;
    FActionLink->Assign();
}

void TToolButton::SetStyle(TToolButtonStyle value) {
    if (value == FStyle) return;
    FStyle = value;
    if (TToolBar* bar = ToolBar()) bar->ArrangeButtons();
    Invalidate();
}

void TToolButton::SetImageIndex(int value) {
    if (value == FImageIndex) return;
    FImageIndex = value;
    Invalidate();
}

void TToolButton::SetDown(bool value) {
    if (value == FDown) return;
    FDown = value;
    if (value && FGrouped) {
        if (TToolBar* bar = ToolBar()) {
            // The buttons of a group are the grouped check buttons next to each other.
            int i = Index();
            auto inGroup = [](TToolButton* b) { return b->FGrouped && b->FStyle == tbsCheck; };
            for (int j = i - 1; j >= 0 && inGroup(bar->Buttons(j)); --j) bar->Buttons(j)->FDown = false;
            for (int j = i + 1; j < bar->ButtonCount() && inGroup(bar->Buttons(j)); ++j) bar->Buttons(j)->FDown = false;
        }
    }
    Invalidate();
}

void TToolButton::SetDropdownMenu(TPopupMenu* value) {
    if (!ReplaceLink(FDropdownMenu, value)) return;
}

void TToolButton::SetMenuItem(TMenuItem* value) {
    if (value == FMenuItem) return;
    if (FMenuItem != nullptr) FMenuItem->RemoveFreeNotification(this);
    FMenuItem = value;
    if (value != nullptr) {
        value->FreeNotification(this);
        SetCaption(value->Caption());
        SetImageIndex(value->ImageIndex());
        SetEnabled(value->Enabled());
    }
}

void TToolButton::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FDropdownMenu) FDropdownMenu = nullptr;
    if (AComponent == FMenuItem) FMenuItem = nullptr;
}

int TToolButton::Index() const {
    TToolBar* bar = ToolBar();
    if (bar == nullptr) return -1;
    auto it = std::find(bar->FButtons.begin(), bar->FButtons.end(), this);
    return it == bar->FButtons.end() ? -1 : static_cast<int>(it - bar->FButtons.begin());
}

TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

void TToolButton::SetParent(TWinControl* AParent) {
    if (AParent == Parent()) return;
    if (TToolBar* old = ToolBar()) old->RemoveButton(this);
    TGraphicControl::SetParent(AParent);
    if (TToolBar* bar = ToolBar()) bar->InsertButton(this);
}

void TToolButton::BoundsChanged() {
    TGraphicControl::BoundsChanged();
    TToolBar* bar = ToolBar();
    if (bar != nullptr && !bar->FArranging) {
        bar->RemoveButton(this);
        bar->InsertButton(this);
    }
}

void TToolButton::Click() {
    if (!Enabled()) return;
    if (FStyle == tbsCheck) {
        if (!FDown)
            SetDown(true);
        else if (!FGrouped || FAllowAllUp)
            SetDown(false);
    }
    if (OnClick)
        OnClick(this);
    else if (FActionLink && FActionLink->Action() != nullptr)
        FActionLink->Execute(this);
    else if (FMenuItem != nullptr)
        FMenuItem->Click();
}

void TToolButton::InitiateAction() {
    if (FActionLink && FActionLink->Action() != nullptr) FActionLink->Update();
}

void TToolButton::Paint() {
    TCanvas* c = Canvas();
    if (FStyle == tbsSeparator || FStyle == tbsDivider) {
        if (FStyle == tbsDivider) {
            c->Pen()->SetColor(clBtnShadow);
            c->MoveTo(Width() / 2, 0);
            c->LineTo(Width() / 2, Height());
        }
        return;
    }
    TToolBar* bar = ToolBar();
    if (FDown) {
        c->Brush()->SetColor(clBtnHighlight);
        c->FillRect(ClientRect());
    }
    if (bar != nullptr && bar->Images() != nullptr && FImageIndex >= 0) {
        TCustomImageList* il = bar->Images();
        int x = (Width() - il->Width()) / 2;
        int y = bar->ShowCaptions() ? 2 : (Height() - il->Height()) / 2;
        il->Draw(c, x, y, FImageIndex, Enabled());
    }
    if (bar != nullptr && bar->ShowCaptions()) {
        TRect r = ClientRect();
        DrawText(*c, Caption(), r, DT_CENTER | DT_SINGLELINE);
    }
}

void TToolButton::Describe(TControlDescription& d) const {
    TControl::Describe(d);
    if (FStyle == tbsSeparator || FStyle == tbsDivider) d.Notes.push_back("separator");
    if (FImageIndex >= 0) d.Notes.push_back("image " + std::to_string(FImageIndex));
    if (FDown) d.Notes.push_back("down");
    if (!Hint().empty()) d.Notes.push_back("hint " + GetShortHint(Hint()));
    if (Action() != nullptr) d.Notes.push_back("action " + Action()->Name());
}

// ---------------------------------------------------------------------------------------------
// TToolBar

QBR_IMPLEMENT_COMPONENT(TToolBar);

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 150, 29);
    SetAlign(alTop);
    TControlStyle style = ControlStyle();
    style.Include(csAcceptsControls);
    SetControlStyle(style);
}

TToolBar::~TToolBar() { FButtons.clear(); }

void TToolBar::DeclareProperties(TPropertyBuilder<TToolBar>& p) {
    p.Property("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight).Default(22);
    p.Property("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth).Default(23);
    p.Property("DockSite", &TToolBar::DockSite, &TToolBar::SetDockSite).Default(false);
    p.Property("DragKind", &TToolBar::DragKind, &TToolBar::SetDragKind).Default(dkDrag);
    p.Property("DragMode", &TToolBar::DragMode, &TToolBar::SetDragMode).Default(dmManual);
    p.Property("Flat", &TToolBar::Flat, &TToolBar::SetFlat).Default(false);
    p.Property("Images", &TToolBar::Images, &TToolBar::SetImages);
    p.Property("ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions).Default(false);
    p.Property("OnEndDock", &TToolBar::OnEndDock);
    p.Property("OnGetSiteInfo", &TToolBar::OnGetSiteInfo);
    p.Property("OnStartDock", &TToolBar::OnStartDock);
}

TToolButton* TToolBar::Buttons(int index) const {
    if (index < 0 || index >= ButtonCount())
        throw EInvalidOperation("Tool button index out of range (" + std::to_string(index) + ")");
    return FButtons[static_cast<size_t>(index)];
}

void TToolBar::SetButtonWidth(int value) {
    FButtonWidth = value;
    ArrangeButtons();
}

void TToolBar::SetButtonHeight(int value) {
    FButtonHeight = value;
    ArrangeButtons();
}

void TToolBar::SetImages(TCustomImageList* value) {
    if (!ReplaceLink(FImages, value)) return;
    Invalidate();
}

void TToolBar::SetShowCaptions(bool value) {
    FShowCaptions = value;
    ArrangeButtons();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TToolBar::InsertButton(TToolButton* button) {
    // The button goes where its left edge falls among the others.
    size_t pos = FButtons.size();
    for (size_t i = 0; i < FButtons.size(); ++i) {
        TToolButton* b = FButtons[i];
        if (b->Left() + b->Width() > button->Left()) {
            pos = i;
            break;
        }
    }
    FButtons.insert(FButtons.begin() + static_cast<std::ptrdiff_t>(pos), button);
    ArrangeButtons();
}

void TToolBar::RemoveButton(TToolButton* button) {
    FButtons.erase(std::remove(FButtons.begin(), FButtons.end(), button), FButtons.end());
    ArrangeButtons();
}

void TToolBar::ArrangeButtons() {
    if (FArranging) return;
    FArranging = true;
    int x = 0;
    for (TToolButton* b : FButtons) {
        int w = (b->Style() == tbsSeparator || b->Style() == tbsDivider) ? 8 : FButtonWidth;
        try {
            b->SetBounds(x, 0, w, FButtonHeight);
        } catch (...) {
            FArranging = false;
            throw;
        }
        if (b->Visible()) x += w;
    }
    FArranging = false;
}

void TToolBar::Describe(TControlDescription& d) const {
    TControl::Describe(d);
    if (FDockSite) d.Notes.push_back("dock site");
}

void TToolBar::GetChildren(const std::function<void(TComponent*)>& proc, const TComponent* root) const {
    for (TToolButton* b : FButtons) {
        if (root == nullptr || b->Owner() == root) proc(b);
    }
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (dynamic_cast<TToolButton*>(c) == nullptr && (root == nullptr || c->Owner() == root)) proc(c);
    }
}

void InitiateActions(TWinControl* container) {
    if (container == nullptr) return;
    for (int i = 0; i < container->ControlCount(); ++i) {
        TControl* c = container->Controls(i);
        if (!c->Visible()) continue;
        if (auto* b = dynamic_cast<TButtonControl*>(c)) b->InitiateAction();
        if (auto* t = dynamic_cast<TToolButton*>(c)) t->InitiateAction();
        if (auto* w = dynamic_cast<TWinControl*>(c)) InitiateActions(w);
    }
    if (auto* form = dynamic_cast<TCustomForm*>(container)) {
        if (auto* menu = dynamic_cast<TMenu*>(form->MenuComponent())) {
            for (int i = 0; i < menu->Items()->Count(); ++i) {
                if (menu->Items()->Items(i)->Visible()) menu->Items()->Items(i)->InitiateAction();
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Status bars

QBR_IMPLEMENT_ITEM(TStatusPanel);

TStatusPanel::TStatusPanel(TCollection* collection) : TCollectionItem(collection) {}

void TStatusPanel::DeclareProperties(TPropertyBuilder<TStatusPanel>& p) {
    p.Property("Alignment", &TStatusPanel::Alignment, &TStatusPanel::SetAlignment).Default(taLeftJustify);
    p.Property("Bevel", &TStatusPanel::Bevel, &TStatusPanel::SetBevel).Default(pbLowered);
    p.Property("Style", &TStatusPanel::Style, &TStatusPanel::SetStyle).Default(psText);
    p.Property("Text", &TStatusPanel::Text, &TStatusPanel::SetText);
    p.Property("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth);
}

void TStatusPanel::SetText(const std::string& value) {
    if (value == FText) return;
    FText = value;
    Changed(false);
}
void TStatusPanel::SetWidth(int value) {
    if (value == FWidth) return;
    FWidth = value;
    Changed(true);
}
void TStatusPanel::SetStyle(TStatusPanelStyle value) {
    if (value == FStyle) return;
    FStyle = value;
    Changed(false);
}
void TStatusPanel::SetAlignment(TAlignment value) {
    if (value == FAlignment) return;
    FAlignment = value;
    Changed(false);
}
void TStatusPanel::SetBevel(TStatusPanelBevel value) {
    if (value == FBevel) return;
    FBevel = value;
    Changed(false);
}

std::string TStatusPanel::DisplayName() const { return FText.empty() ? TCollectionItem::DisplayName() : FText; }

QBR_IMPLEMENT_CLASS(TStatusPanels);

TStatusPanels::TStatusPanels(TStatusBar* statusBar) : TCollection(TStatusPanel::ClassInfo, statusBar), FStatusBar(statusBar) {}

void TStatusPanels::Update(TCollectionItem*) {
    if (FStatusBar != nullptr) FStatusBar->PanelsChanged();
}

QBR_IMPLEMENT_COMPONENT(TStatusBar);

TStatusBar::TStatusBar(TComponent* AOwner)
    : TWinControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this)), FCanvas(std::make_unique<TCanvas>()) {
    SetBounds(0, 0, 200, 19);
    SetAlign(alBottom);
    FCanvas->Font()->Assign(Font());
}

void TStatusBar::FontChanged() {
    TWinControl::FontChanged();
    FCanvas->Font()->Assign(Font());
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::DeclareProperties(TPropertyBuilder<TStatusBar>& p) {
    p.Property("AutoHint", &TStatusBar::AutoHint, &TStatusBar::SetAutoHint).Default(false);
    p.Property("Panels", &TStatusBar::Panels, &TStatusBar::SetPanels);
    p.Property("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel).Default(false);
    p.Property("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText);
    p.Property("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip).Default(true);
    p.Property("OnDrawPanel", &TStatusBar::OnDrawPanel);
    p.Property("OnHint", &TStatusBar::OnHint);
}

void TStatusBar::SetSimplePanel(bool value) {
    if (value == FSimplePanel) return;
    FSimplePanel = value;
    Invalidate();
}

void TStatusBar::SetSimpleText(const std::string& value) {
    if (value == FSimpleText) return;
    FSimpleText = value;
    if (FSimplePanel) Invalidate();
}

bool TStatusBar::DoHint() {
    if (!OnHint) return false;
    OnHint(this);
    return true;
}

bool TStatusBar::ExecuteHint(const std::string& hint) {
    if (!FAutoHint) return false;
    if (!DoHint()) {
        if (FSimplePanel || FPanels->Count() == 0)
            SetSimpleText(hint);
        else
            FPanels->Items(0)->SetText(hint);
    }
    return true;
}

namespace {

bool OfferHint(TWinControl* container, const std::string& hint) {
    for (int i = 0; i < container->ControlCount(); ++i) {
        TControl* c = container->Controls(i);
        if (!c->Visible()) continue;
        if (auto* bar = dynamic_cast<TStatusBar*>(c); bar != nullptr && bar->ExecuteHint(hint)) return true;
        if (auto* w = dynamic_cast<TWinControl*>(c); w != nullptr && OfferHint(w, hint)) return true;
    }
    return false;
}

// What the application's idle turns and hints do with its forms.
const bool formActionsInstalled = [] {
    SetUpdateActionsProc([](TCustomForm* form) { InitiateActions(form); });
    SetHintActionProc(
        [](TCustomForm* form, const std::string& hint) { return form->Showing() && OfferHint(form, hint); });
    return true;
}();

}  // namespace

void TStatusBar::PanelsChanged() { Invalidate(); }

TRect TStatusBar::PanelRect(int index) const {
    int left = 0;
    for (int i = 0; i < index; ++i) left += FPanels->Items(i)->Width();
    int right = index == FPanels->Count() - 1 ? std::max(left, ClientWidth()) : left + FPanels->Items(index)->Width();
    return TRect(left, 2, right, Height());
}

void TStatusBar::DrawPanel(TStatusPanel* Panel, const TRect& Rect) {
    if (OnDrawPanel)
        OnDrawPanel(this, Panel, Rect);
    else
        FCanvas->FillRect(Rect);
}

void TStatusBar::WndProc(TMessage& Message) {
    if (Message.Msg == CN_DRAWITEM && Message.LParam != 0) {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
        TCanvas* canvas = dis->hDC != nullptr ? TCanvas::FromHandle(dis->hDC) : FCanvas.get();
        if (canvas == FCanvas.get()) {
            FCanvas->Font()->Assign(Font());
            FCanvas->Brush()->SetColor(clBtnFace);
            FCanvas->Brush()->SetStyle(bsSolid);
        }
        int index = static_cast<int>(dis->itemID);
        if (index >= 0 && index < FPanels->Count())
            DrawPanel(FPanels->Items(index), TRect(dis->rcItem.left, dis->rcItem.top, dis->rcItem.right, dis->rcItem.bottom));
        Message.Result = 1;
        return;
    }
    TWinControl::WndProc(Message);
}

void TStatusBar::PaintBar() {
    FCanvas->ClearOperations();
    FCanvas->Font()->Assign(Font());
    FCanvas->Brush()->SetColor(Color());
    FCanvas->SetClipRect(ClientRect());
    if (FSimplePanel) {
        TRect r(0, 2, ClientWidth(), Height());
        FCanvas->TextRect(r, r.Left + 2, r.Top + 1, FSimpleText);
        return;
    }
    for (int i = 0; i < FPanels->Count(); ++i) {
        TStatusPanel* panel = FPanels->Items(i);
        TRect r = PanelRect(i);
        if (panel->Style() == psOwnerDraw) {
            DRAWITEMSTRUCT dis;
            dis.CtlType = 0;
            dis.itemID = static_cast<UINT>(i);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.hwndItem = HandleAllocated() ? Handle() : nullptr;
            dis.hDC = FCanvas->Handle();
            dis.rcItem = RECT{r.Left, r.Top, r.Right, r.Bottom};
            SendToParent(this, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
            continue;
        }
        int x = r.Left + 2;
        int w = FCanvas->TextWidth(panel->Text());
        if (panel->Alignment() == taCenter) x = r.Left + (r.Width() - w) / 2;
        if (panel->Alignment() == taRightJustify) x = r.Right - 2 - w;
        FCanvas->Brush()->SetColor(Color());
        FCanvas->TextRect(r, x, r.Top + 1, panel->Text());
    }
}

void TStatusBar::DefaultHandler(TMessage& Message) {
    if (Message.Msg == WM_PAINT) {
        PAINTSTRUCT ps;
        if (HandleAllocated()) BeginPaint(Handle(), &ps);
        try {
            PaintBar();
        } catch (...) {
            if (HandleAllocated()) EndPaint(Handle(), &ps);
            throw;
        }
        if (HandleAllocated()) EndPaint(Handle(), &ps);
        return;
    }
    TWinControl::DefaultHandler(Message);
}

void TStatusBar::Describe(TControlDescription& d) const {
    if (FSimplePanel) {
        d.HasValue = true;
        d.Value = FSimpleText;
        d.Notes.push_back("simple text");
        return;
    }
    d.HasItems = true;
    for (int i = 0; i < FPanels->Count(); ++i) {
        const TStatusPanel* p = FPanels->Items(i);
        TControlDescription::TItem item;
        item.Text = p->Text();
        item.Columns.push_back(i == FPanels->Count() - 1 ? "width rest" : "width " + std::to_string(p->Width()));
        if (p->Style() == psOwnerDraw) item.Columns.push_back("owner-drawn");
        d.Items.push_back(item);
    }
}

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
    for (int i = 0; i < FItems->Count(); ++i) {
        TControlDescription::TItem item;
        int image = -1;
        int stateImage = -1;
        FetchDisplay(i, item.Text, item.Columns, image, stateImage);
        item.Selected = IsSelected(i);
        if (FStateImages != nullptr && stateImage >= 0) item.Checked = stateImage == 1 ? 1 : stateImage == 0 ? 0 : 2;
        d.Items.push_back(std::move(item));
    }
    if (FOwnerData) d.Notes.push_back("owner data");
    if (FMultiSelect) d.Notes.push_back("multiple selection");
}

QBR_IMPLEMENT_COMPONENT(TListView);
TListView::TListView(TComponent* AOwner) : TCustomListView(AOwner) {}

// ---------------------------------------------------------------------------------------------
// Page controls

QBR_IMPLEMENT_COMPONENT(TTabSheet);

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
    SetAlign(alClient);
    TControlStyle style = ControlStyle();
    style.Include(csAcceptsControls);
    SetControlStyle(style);
}

TTabSheet::~TTabSheet() {
    if (FPageControl != nullptr) FPageControl->RemovePage(this);
}

void TTabSheet::DeclareProperties(TPropertyBuilder<TTabSheet>& p) {
    p.Property("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex).Default(-1);
    p.Property("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex).Stored(false);
    p.Property("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).Default(true);
}

void TTabSheet::SetPageControl(TPageControl* value) {
    if (value == FPageControl) return;
    SetParent(value);
}

void TTabSheet::SetParent(TWinControl* AParent) {
    if (FPageControl != nullptr && AParent != FPageControl) FPageControl->RemovePage(this);
    TWinControl::SetParent(AParent);
    if (auto* pc = dynamic_cast<TPageControl*>(AParent); pc != nullptr && pc != FPageControl) pc->InsertPage(this);
}

int TTabSheet::PageIndex() const {
    if (FPageControl == nullptr) return -1;
    auto& pages = FPageControl->FPages;
    auto it = std::find(pages.begin(), pages.end(), this);
    return it == pages.end() ? -1 : static_cast<int>(it - pages.begin());
}

void TTabSheet::SetPageIndex(int value) {
    if (FPageControl == nullptr) return;
    auto& pages = FPageControl->FPages;
    int cur = PageIndex();
    value = std::clamp(value, 0, static_cast<int>(pages.size()) - 1);
    if (cur == value) return;
    pages.erase(pages.begin() + cur);
    pages.insert(pages.begin() + value, this);
}

void TTabSheet::SetTabVisible(bool value) { FTabVisible = value; }

void TTabSheet::Describe(TControlDescription& d) const {
    TControl::Describe(d);
    d.HasCaption = true;
    if (FPageControl != nullptr && FPageControl->ActivePage() == this) d.Notes.push_back("active");
    if (!FTabVisible) d.Notes.push_back("tab hidden");
}

QBR_IMPLEMENT_COMPONENT(TPageControl);

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
}

TPageControl::~TPageControl() {
    for (TTabSheet* page : FPages) page->FPageControl = nullptr;
    FPages.clear();
}

void TPageControl::DeclareProperties(TPropertyBuilder<TPageControl>& p) {
    p.Property("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
    p.Property("OnChange", &TPageControl::OnChange);
    p.Property("OnChanging", &TPageControl::OnChanging);
}

TTabSheet* TPageControl::Pages(int index) const {
    if (index < 0 || index >= PageCount())
        throw EInvalidOperation("Page index out of range (" + std::to_string(index) + ")");
    return FPages[static_cast<size_t>(index)];
}

void TPageControl::InsertPage(TTabSheet* page) {
    FPages.push_back(page);
    page->FPageControl = this;
    if (FActivePage == nullptr) SetActivePage(page);
    else page->SetVisible(false);
}

void TPageControl::RemovePage(TTabSheet* page) {
    auto it = std::find(FPages.begin(), FPages.end(), page);
    if (it == FPages.end()) return;
    int index = static_cast<int>(it - FPages.begin());
    FPages.erase(it);
    page->FPageControl = nullptr;
    if (FActivePage == page) {
        FActivePage = nullptr;
        if (!FPages.empty()) SetActivePage(FPages[static_cast<size_t>(std::min(index, PageCount() - 1))]);
    }
}

void TPageControl::SetActivePage(TTabSheet* page) {
    if (page != nullptr && page->FPageControl != this) throw EInvalidOperation("The page is not in " + Name());
    FActivePage = page;
    for (TTabSheet* p : FPages) p->SetVisible(p == page);
}

int TPageControl::ActivePageIndex() const { return FActivePage != nullptr ? FActivePage->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int value) {
    SetActivePage(value >= 0 && value < PageCount() ? FPages[static_cast<size_t>(value)] : nullptr);
}

bool TPageControl::SelectTab(int index) {
    TTabSheet* page = Pages(index);
    if (!page->TabVisible() || !page->Enabled()) return false;
    if (page == FActivePage) return true;
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    if (!allow) return false;
    SetActivePage(page);
    if (OnChange) OnChange(this);
    return true;
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const {
    if (FPages.empty()) return nullptr;
    int n = PageCount();
    int start = current != nullptr ? current->PageIndex() : (goForward ? n - 1 : 0);
    if (start < 0) start = goForward ? n - 1 : 0;
    int i = start;
    for (int k = 0; k < n; ++k) {
        i = goForward ? (i + 1) % n : (i + n - 1) % n;
        TTabSheet* p = FPages[static_cast<size_t>(i)];
        if (!checkTabVisible || p->TabVisible()) return p;
    }
    return nullptr;
}

void TPageControl::SelectNextPage(bool goForward) {
    TTabSheet* next = FindNextPage(FActivePage, goForward, true);
    if (next != nullptr && next != FActivePage) SelectTab(next->PageIndex());
}

void TPageControl::Loaded() {
    TWinControl::Loaded();
    if (FActivePage != nullptr) SetActivePage(FActivePage);
}

void TPageControl::Describe(TControlDescription& d) const {
    d.HasItems = true;
    for (const TTabSheet* p : FPages) {
        if (!p->TabVisible()) continue;
        d.Items.push_back({p->Caption(), p == FActivePage, -1, {}});
    }
}

void TPageControl::GetChildren(const std::function<void(TComponent*)>& proc, const TComponent* root) const {
    for (TTabSheet* p : FPages) {
        if (root == nullptr || p->Owner() == root) proc(p);
    }
}

// ---------------------------------------------------------------------------------------------
// THotKey

QBR_IMPLEMENT_COMPONENT(THotKey);

THotKey::THotKey(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 121, 19);
    SetTabStop(true);
    SetColor(clWindow);
}

void THotKey::DeclareProperties(TPropertyBuilder<THotKey>& p) {
    p.Property("HotKey", &THotKey::HotKey, &THotKey::SetHotKey).Default(0x0041 | scAlt);
    p.Property("InvalidKeys", &THotKey::InvalidKeys, &THotKey::SetInvalidKeys)
        .Default(THKInvalidKeys{hcNone, hcShift});
    p.Property("Modifiers", &THotKey::Modifiers, &THotKey::SetModifiers).Default(THKModifiers{hkAlt});
    p.Property("OnChange", &THotKey::OnChange);
}

void THotKey::SetHotKey(TShortCut value) {
    if (value == FHotKey) return;
    FHotKey = value;
    Invalidate();
}

TShortCut THotKey::Accept(WORD key, TShiftState shift) const {
    if (key == 0 || key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) return 0;
    bool s = shift.Contains(ssShift);
    bool c = shift.Contains(ssCtrl);
    bool a = shift.Contains(ssAlt);
    THKInvalidKey combo = hcNone;
    if (s && c && a)
        combo = hcShiftCtrlAlt;
    else if (s && c)
        combo = hcShiftCtrl;
    else if (s && a)
        combo = hcShiftAlt;
    else if (c && a)
        combo = hcCtrlAlt;
    else if (s)
        combo = hcShift;
    else if (c)
        combo = hcCtrl;
    else if (a)
        combo = hcAlt;
    if (FInvalidKeys.Contains(combo)) {
        if (FModifiers.Bits() == 0 || FModifiers.Bits() == THKModifiers{hkExt}.Bits()) return 0;
        // The control adds the modifiers to what was held; it does not replace them.
        TShiftState combined = shift;
        if (FModifiers.Contains(hkShift)) combined.Include(ssShift);
        if (FModifiers.Contains(hkCtrl)) combined.Include(ssCtrl);
        if (FModifiers.Contains(hkAlt)) combined.Include(ssAlt);
        return ShortCut(key, combined);
    }
    return ShortCut(key, shift);
}

std::string THotKey::GetText() const {
    std::string t = ShortCutToText(FHotKey);
    return t.empty() ? "None" : t;
}

void THotKey::DefaultHandler(TMessage& Message) {
    if ((Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN) && Enabled()) {
        WORD key = LOWORD(Message.WParam);
        TShiftState shift;
        if (GetKeyState(VK_SHIFT) < 0) shift.Include(ssShift);
        if (GetKeyState(VK_CONTROL) < 0) shift.Include(ssCtrl);
        if (GetKeyState(VK_MENU) < 0 || (Message.LParam & 0x20000000) != 0) shift.Include(ssAlt);
        // Backspace alone clears the field, as the control does.
        if (key == VK_BACK && shift.Bits() == 0) {
            if (FHotKey != 0) {
                FHotKey = 0;
                Invalidate();
                if (OnChange) OnChange(this);
            }
            return;
        }
        TShortCut sc = Accept(key, shift);
        if (sc != 0 && sc != FHotKey) {
            FHotKey = sc;
            Invalidate();
            if (OnChange) OnChange(this);
        }
        return;
    }
    if (Message.Msg == WM_CHAR || Message.Msg == WM_SYSCHAR) return;
    TWinControl::DefaultHandler(Message);
}

void THotKey::Describe(TControlDescription& d) const {
    d.HasValue = true;
    d.Value = GetText();
}

// ---------------------------------------------------------------------------------------------
// TAnimate

QBR_IMPLEMENT_COMPONENT(TAnimate);

TAnimate::TAnimate(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 100, 80); }

void TAnimate::DeclareProperties(TPropertyBuilder<TAnimate>& p) {
    p.Property("Active", &TAnimate::Active, &TAnimate::SetActive).Default(false);
    p.Property("Center", &TAnimate::Center, &TAnimate::SetCenter).Default(true);
    p.Property("CommonAVI", &TAnimate::CommonAVI, &TAnimate::SetCommonAVI).Default(aviNone);
    p.Property("FileName", &TAnimate::FileName, &TAnimate::SetFileName);
    p.Property("Repetitions", &TAnimate::Repetitions, &TAnimate::SetRepetitions).Default(0);
    p.Property("Transparent", &TAnimate::Transparent, &TAnimate::SetTransparent).Default(true);
    p.Property("OnStart", &TAnimate::OnStart);
    p.Property("OnStop", &TAnimate::OnStop);
}

void TAnimate::SetCommonAVI(TCommonAVI value) {
    if (value == FCommonAVI) return;
    bool was = FActive;
    if (was) Stop();
    FCommonAVI = value;
    if (value != aviNone) FFileName.clear();
}

void TAnimate::SetFileName(const std::string& value) {
    if (value == FFileName) return;
    if (FActive) Stop();
    FFileName = value;
    if (!value.empty()) FCommonAVI = aviNone;
}

void TAnimate::SetActive(bool value) {
    if (ComponentState().Contains(csLoading)) {
        FActive = value;
        return;
    }
    if (value)
        Play(1, 0, FRepetitions);
    else
        Stop();
}

void TAnimate::Play(int, int, int) {
    if (FCommonAVI == aviNone && FFileName.empty()) throw EInvalidOperation("Cannot open AVI");
    if (FActive) return;
    FActive = true;
    if (OnStart) OnStart(this);
}

void TAnimate::Stop() {
    if (!FActive) return;
    FActive = false;
    if (OnStop) OnStop(this);
}

void TAnimate::Describe(TControlDescription& d) const {
    d.HasValue = true;
    d.Value = FFileName.empty() ? TEnumTraits<TCommonAVI>::Info().Name(FCommonAVI) : FFileName;
    d.Notes.push_back(FActive ? "playing" : "stopped");
}
