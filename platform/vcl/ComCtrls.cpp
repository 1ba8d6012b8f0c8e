#include "vcl/ComCtrls.h"

#include <algorithm>

#include "vcl/CommCtrlNotify.h"
#include "vcl/Forms.h"
#include "win/Keyboard.h"
#include "win/VirtualKeys.h"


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
