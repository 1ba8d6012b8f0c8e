#include "vcl/StdCtrls.h"

#include <algorithm>

#include "vcl/Forms.h"
#include "win/Keyboard.h"
#include "win/VirtualKeys.h"

// ---------------------------------------------------------------------------------------------
// TControlStrings

std::string TControlStrings::Get(int index) const {
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)].Text;
}

void TControlStrings::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) Error("List index out of bounds (%d)", index);
}

void TControlStrings::Changed() {
    if (FUpdateCount == 0 && FChanged) FChanged();
}

void TControlStrings::EndUpdate() {
    if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TControlStrings::Put(int index, const std::string& s) {
    CheckIndex(index);
    FItems[static_cast<size_t>(index)].Text = s;
    Changed();
}

TObject* TControlStrings::GetObject(int index) const {
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)].Object;
}

void TControlStrings::PutObject(int index, TObject* obj) {
    CheckIndex(index);
    FItems[static_cast<size_t>(index)].Object = obj;
}

void TControlStrings::Insert(int index, const std::string& s) { InsertObject(index, s, nullptr); }

void TControlStrings::InsertObject(int index, const std::string& s, TObject* obj) {
    if (index < 0 || index > Count()) Error("List index out of bounds (%d)", index);
    FItems.insert(FItems.begin() + index, TItem{s, obj, false});
    if (FShifted) FShifted(index, 1);
    Changed();
}

int TControlStrings::Add(const std::string& s) { return AddObject(s, nullptr); }

int TControlStrings::AddObject(const std::string& s, TObject* obj) {
    int index = Count();
    if (FSorted) {
        // After equal entries, as a sorted list control adds them.
        auto it = std::upper_bound(FItems.begin(), FItems.end(), s, [](const std::string& v, const TItem& item) {
            return CompareText(v, item.Text) < 0;
        });
        index = static_cast<int>(it - FItems.begin());
    }
    InsertObject(index, s, obj);
    return index;
}

void TControlStrings::Delete(int index) {
    CheckIndex(index);
    FItems.erase(FItems.begin() + index);
    if (FShifted) FShifted(index, -1);
    Changed();
}

void TControlStrings::Clear() {
    if (FItems.empty()) return;
    FItems.clear();
    Changed();
}

void TControlStrings::Exchange(int a, int b) {
    CheckIndex(a);
    CheckIndex(b);
    std::swap(FItems[static_cast<size_t>(a)], FItems[static_cast<size_t>(b)]);
    Changed();
}

void TControlStrings::SetSorted(bool value) {
    if (value == FSorted) return;
    FSorted = value;
    if (value) {
        std::stable_sort(FItems.begin(), FItems.end(),
                         [](const TItem& a, const TItem& b) { return CompareText(a.Text, b.Text) < 0; });
        Changed();
    }
}

bool TControlStrings::Selected(int index) const {
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)].Selected;
}

void TControlStrings::SetSelected(int index, bool value) {
    CheckIndex(index);
    FItems[static_cast<size_t>(index)].Selected = value;
}

namespace {

std::vector<std::string> StringsToVector(const TStrings& s) {
    std::vector<std::string> v;
    for (int i = 0; i < s.Count(); ++i) v.push_back(s.Get(i));
    return v;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TCustomLabel

QBR_IMPLEMENT_CLASS(TCustomLabel);

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 65, 17);
}

void TCustomLabel::DeclareProperties(TPropertyBuilder<TCustomLabel>& p) {
    p.Property("Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment).Default(taLeftJustify);
    p.Property("AutoSize", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize).Default(true);
    p.Property("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl);
    p.Property("Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout).Default(tlTop);
    p.Property("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar).Default(true);
    p.Property("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent).Default(false);
    p.Property("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap).Default(false);
}

void TCustomLabel::SetAlignment(TAlignment value) {
    FAlignment = value;
    Invalidate();
}

void TCustomLabel::SetAutoSize(bool value) {
    FAutoSize = value;
    AdjustBounds();
}

void TCustomLabel::SetWordWrap(bool value) {
    FWordWrap = value;
    AdjustBounds();
}

void TCustomLabel::SetTransparent(bool value) {
    FTransparent = value;
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool value) {
    FShowAccelChar = value;
    AdjustBounds();
}

void TCustomLabel::SetLayout(TTextLayout value) {
    FLayout = value;
    Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* value) {
    if (!ReplaceLink(FFocusControl, value)) return;
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::TextChanged() { AdjustBounds(); }
void TCustomLabel::FontChanged() {
    TGraphicControl::FontChanged();
    AdjustBounds();
}

void TCustomLabel::AdjustBounds() {
    if (!FAutoSize || ComponentState().Contains(csLoading)) return;
    TCanvas c;
    c.Font()->Assign(Font());
    std::string text = FShowAccelChar ? StripHotkey(Caption()) : Caption();
    if (text.empty()) text = " ";
    TRect r(0, 0, FWordWrap ? Width() : 0, 0);
    UINT format = DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0) | DT_NOPREFIX;
    DrawText(c, text, r, format);
    SetBounds(Left(), Top(), FWordWrap ? Width() : r.Width(), r.Height());
}

void TCustomLabel::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    if (!FTransparent) {
        c->Brush()->SetColor(Color());
        c->FillRect(r);
    }
    UINT format = (FWordWrap ? DT_WORDBREAK : 0) | (FShowAccelChar ? 0 : DT_NOPREFIX);
    if (FAlignment == taCenter) format |= DT_CENTER;
    if (FAlignment == taRightJustify) format |= DT_RIGHT;
    DrawText(*c, Caption(), r, format);
}

void TCustomLabel::WndProc(TMessage& Message) {
    if (Message.Msg == CM_DIALOGCHAR) {
        char key = static_cast<char>(std::toupper(static_cast<unsigned char>(Message.WParam & 0xFF)));
        if (FShowAccelChar && FFocusControl != nullptr && Enabled() && GetHotkey(Caption()) == key &&
            FFocusControl->CanFocus()) {
            FFocusControl->SetFocus();
            Message.Result = 1;
            return;
        }
    }
    TGraphicControl::WndProc(Message);
}

void TCustomLabel::Describe(TControlDescription& d) const {
    d.Caption = Caption();
    d.HasCaption = true;
}

QBR_IMPLEMENT_COMPONENT(TLabel);
TLabel::TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}

// ---------------------------------------------------------------------------------------------
// TButtonControl

QBR_IMPLEMENT_CLASS(TButtonControl);

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) { SetTabStop(true); }

TButtonControl::~TButtonControl() = default;

void TButtonControl::DeclareProperties(TPropertyBuilder<TButtonControl>& p) {
    p.Property("Action", &TButtonControl::Action, &TButtonControl::SetAction);
}

TBasicAction* TButtonControl::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

void TButtonControl::SetAction(TBasicAction* value) {
    if (value == nullptr) {
        FActionLink.reset();
        return;
    }
    if (!FActionLink) {
        FActionLink = std::make_unique<TControlActionLink>(this);
        InitActionLink(*FActionLink);
    }
    FActionLink->SetAction(value);
    OnClick = nullptr;
    FActionLink->Assign();
}

void TButtonControl::Click() {
    if (OnClick)
        OnClick(this);
    else if (FActionLink && FActionLink->Action() != nullptr)
        FActionLink->Execute(this);
}

void TButtonControl::InitiateAction() {
    if (FActionLink && FActionLink->Action() != nullptr) FActionLink->Update();
}

void TButtonControl::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
}

// ---------------------------------------------------------------------------------------------
// TButton

QBR_IMPLEMENT_COMPONENT(TButton);

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 75, 25); }

void TButton::DeclareProperties(TPropertyBuilder<TButton>& p) {
    p.Property("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
    p.Property("Default", &TButton::Default, &TButton::SetDefault).Default(false);
    p.Property("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(0);
}

void TButton::Click() {
    if (!Enabled()) return;
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
    TButtonControl::Click();
}

void TButton::WndProc(TMessage& Message) {
    if (Message.Msg == CM_DIALOGKEY) {
        WORD key = LOWORD(Message.WParam);
        bool plain = KeyDataToShiftState(Message.LParam).Bits() == 0;
        if (plain && ((key == VK_RETURN && (FDefault || Focused())) || (key == VK_ESCAPE && FCancel)) && Showing() &&
            Enabled()) {
            Click();
            Message.Result = 1;
            return;
        }
        Message.Result = 0;
        return;
    }
    TButtonControl::WndProc(Message);
}

void TButton::DefaultHandler(TMessage& Message) {
    // A focused button is pressed with the space bar.
    if (Message.Msg == WM_KEYUP && LOWORD(Message.WParam) == VK_SPACE) {
        Click();
        return;
    }
    TButtonControl::DefaultHandler(Message);
}

void TButton::Describe(TControlDescription& d) const {
    TControl::Describe(d);
    d.HasCaption = true;
    if (FDefault) d.Notes.push_back("default");
    if (FCancel) d.Notes.push_back("cancel");
}

// ---------------------------------------------------------------------------------------------
// TCheckBox

QBR_IMPLEMENT_COMPONENT(TCheckBox);

TCheckBox::TCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
    SetBounds(0, 0, 97, 17);
    // The tick changes first and the change is the click.
    TControlStyle style = ControlStyle();
    style.Exclude(csClickEvents);
    SetControlStyle(style);
}

void TCheckBox::DeclareProperties(TPropertyBuilder<TCheckBox>& p) {
    p.Property("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed).Default(false);
    p.Property("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked).Default(false).Stored(false);
    p.Property("State", &TCheckBox::State, &TCheckBox::SetState).Default(cbUnchecked);
}

void TCheckBox::SetState(TCheckBoxState value) {
    if (value == FState) return;
    FState = value;
    Invalidate();
    if (!ComponentState().Contains(csLoading)) Click();
}

void TCheckBox::InitActionLink(TControlActionLink& link) {
    link.CheckedOf = [this] { return Checked(); };
    // The action's tick shows without counting as a click.
    link.OnChecked = [this](bool v) {
        FState = v ? cbChecked : cbUnchecked;
        Invalidate();
    };
}

void TCheckBox::Toggle() {
    switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
    }
}

void TCheckBox::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
    case WM_LBUTTONUP: {
        TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
        if (Enabled() && ClientRect().Contains(p)) Toggle();
        return;
    }
    case WM_KEYUP:
        if (LOWORD(Message.WParam) == VK_SPACE && Enabled()) Toggle();
        return;
    default:
        TButtonControl::DefaultHandler(Message);
    }
}

void TCheckBox::Describe(TControlDescription& d) const {
    TControl::Describe(d);
    d.HasCaption = true;
    d.Checked = FState == cbChecked ? 1 : FState == cbGrayed ? 2 : 0;
}

// ---------------------------------------------------------------------------------------------
// TCustomEdit

QBR_IMPLEMENT_CLASS(TCustomEdit);

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
    SetColor(clWindow);
    TControlStyle style = ControlStyle();
    style.Exclude(csClickEvents);
    SetControlStyle(style);
}

void TCustomEdit::DeclareProperties(TPropertyBuilder<TCustomEdit>& p) {
    p.Property("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase).Default(ecNormal);
    p.Property("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
    p.Property("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar).Default(0);
    p.Property("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
    p.Property("Text", &TControl::Text, &TControl::SetText);
    p.Property("OnChange", &TCustomEdit::OnChange);
}

void TCustomEdit::SetCharCase(TEditCharCase value) {
    FCharCase = value;
    if (value == ecUpperCase) SetText(UpperCase(Text()));
    if (value == ecLowerCase) SetText(LowerCase(Text()));
}

void TCustomEdit::SetSelStart(int value) {
    int len = static_cast<int>(Text().size());
    FSelStart = std::clamp(value, 0, len);
    FSelLength = 0;
}

void TCustomEdit::SetSelLength(int value) {
    int len = static_cast<int>(Text().size());
    FSelLength = std::clamp(value, 0, len - FSelStart);
}

std::string TCustomEdit::SelText() const {
    std::string t = Text();
    if (FSelStart >= static_cast<int>(t.size())) return "";
    return t.substr(static_cast<size_t>(FSelStart), static_cast<size_t>(FSelLength));
}

void TCustomEdit::SetSelText(const std::string& value) {
    std::string t = Text();
    int start = std::min(FSelStart, static_cast<int>(t.size()));
    t.replace(static_cast<size_t>(start), static_cast<size_t>(FSelLength), value);
    int caret = start + static_cast<int>(value.size());
    SetText(t);
    FSelStart = caret;
    FSelLength = 0;
}

void TCustomEdit::SelectAll() {
    FSelStart = 0;
    FSelLength = static_cast<int>(Text().size());
}

void TCustomEdit::TextChanged() {}

void TCustomEdit::Change() {
    if (FInChange) return;
    FInChange = true;
    FModified = true;
    try {
        if (OnChange) OnChange(this);
    } catch (...) {
        FInChange = false;
        throw;
    }
    FInChange = false;
}

bool TCustomEdit::TypeChar(char c) {
    if (FReadOnly) return false;
    if (c == '\b') {
        if (FSelLength == 0) {
            if (FSelStart == 0) return false;
            --FSelStart;
            FSelLength = 1;
        }
        SetSelText("");
        return true;
    }
    if (static_cast<unsigned char>(c) < 32 && c != '\t' && c != '\r' && c != '\n') return false;
    if (FMaxLength > 0 && static_cast<int>(Text().size()) - FSelLength >= FMaxLength) return false;
    if (FCharCase == ecUpperCase) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (FCharCase == ecLowerCase) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    SetSelText(std::string(1, c));
    return true;
}

void TCustomEdit::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
    case WM_CHAR:
        TypeChar(static_cast<char>(Message.WParam & 0xFF));
        return;
    case CM_TEXTCHANGED:
        // A window's text changes without TextChanged; keep derived state in step either way.
        TextChanged();
        Change();
        return;
    case WM_GETDLGCODE:
        Message.Result = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        return;
    default:
        TWinControl::DefaultHandler(Message);
    }
}

void TCustomEdit::Describe(TControlDescription& d) const {
    d.HasValue = true;
    d.Value = FPasswordChar != 0 ? std::string(Text().size(), FPasswordChar) : Text();
    if (FReadOnly) d.Notes.push_back("read-only");
    if (FMaxLength > 0) d.Notes.push_back("at most " + std::to_string(FMaxLength));
}

QBR_IMPLEMENT_COMPONENT(TEdit);
TEdit::TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

// ---------------------------------------------------------------------------------------------
// TCustomMemo

QBR_IMPLEMENT_CLASS(TCustomMemo);

TCustomMemo::TCustomMemo(TComponent* AOwner)
    : TCustomEdit(AOwner), FLines(std::make_unique<TControlStrings>([this] { LinesChanged(); })) {
    SetBounds(0, 0, 185, 89);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::DeclareProperties(TPropertyBuilder<TCustomMemo>& p) {
    p.StringsProperty("Lines", &TCustomMemo::Lines);
    p.Property("ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars).Default(ssNone);
    p.Property("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns).Default(true);
    p.Property("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs).Default(false);
    p.Property("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap).Default(true);
}

void TCustomMemo::SetLines(TStrings* value) {
    if (value != nullptr) FLines->Assign(*value);
}

void TCustomMemo::LinesChanged() {
    if (FSyncing) return;
    FSyncing = true;
    // The text of a memo separates its lines with CR LF, without one after the last.
    std::string text;
    for (int i = 0; i < FLines->Count(); ++i) {
        if (i > 0) text += "\r\n";
        text += FLines->Get(i);
    }
    try {
        SetText(text);
    } catch (...) {
        FSyncing = false;
        throw;
    }
    FSyncing = false;
}

void TCustomMemo::TextChanged() {
    if (FSyncing) return;
    FSyncing = true;
    FLines->BeginUpdate();
    FLines->Clear();
    std::string t = Text();
    if (!t.empty()) {
        size_t start = 0;
        for (;;) {
            size_t nl = t.find_first_of("\r\n", start);
            if (nl == std::string::npos) {
                FLines->Add(t.substr(start));
                break;
            }
            FLines->Add(t.substr(start, nl - start));
            start = nl + ((t[nl] == '\r' && nl + 1 < t.size() && t[nl + 1] == '\n') ? 2 : 1);
            if (start >= t.size()) break;
        }
    }
    FLines->EndUpdate();
    FSyncing = false;
}

void TCustomMemo::DefaultHandler(TMessage& Message) {
    TCustomEdit::DefaultHandler(Message);
    if (Message.Msg != WM_GETDLGCODE) return;
    // With WantReturns the memo keeps Enter and Escape from the form's default and cancel buttons.
    if (FWantReturns) Message.Result |= DLGC_WANTALLKEYS;
    if (FWantTabs) Message.Result |= DLGC_WANTTAB;
}

bool TCustomMemo::TypeChar(char c) {
    if (c == '\r') {
        if (!FWantReturns || ReadOnly()) return false;
        if (MaxLength() > 0 && static_cast<int>(Text().size()) - FSelLength + 2 > MaxLength()) return false;
        SetSelText("\r\n");
        return true;
    }
    if (c == '\t' && !FWantTabs) return false;
    return TCustomEdit::TypeChar(c);
}

void TCustomMemo::Describe(TControlDescription& d) const {
    TCustomEdit::Describe(d);
    d.HasValue = false;
    d.HasItems = true;
    for (const std::string& line : StringsToVector(*FLines)) d.Items.push_back({line, false, -1, {}});
}

QBR_IMPLEMENT_COMPONENT(TMemo);
TMemo::TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}

// ---------------------------------------------------------------------------------------------
// TCustomComboBox

namespace {
// Where a chosen entry is after an entry was inserted or deleted at index: it moves with its
// entry, and is gone (-1) with it.
int ShiftedIndex(int chosen, int index, int delta) {
    if (chosen < 0) return chosen;
    if (delta < 0 && chosen == index) return -1;
    return chosen >= index ? chosen + delta : chosen;
}
}  // namespace

QBR_IMPLEMENT_CLASS(TCustomComboBox);

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TControlStrings>([this] { ItemsChanged(); })) {
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
    SetColor(clWindow);
    FItems->SetOnShift([this](int index, int delta) { FItemIndex = ShiftedIndex(FItemIndex, index, delta); });
}

TCustomComboBox::~TCustomComboBox() = default;

void TCustomComboBox::DeclareProperties(TPropertyBuilder<TCustomComboBox>& p) {
    p.Property("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount).Default(8);
    p.Property("MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength).Default(0);
    p.Property("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted).Default(false);
    p.Property("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle).Default(csDropDown);
    p.StringsProperty("Items", &TCustomComboBox::Items);
    p.Property("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex).Default(-1);
    p.Property("Text", &TCustomComboBox::GetText, &TCustomComboBox::SetText);
    p.Property("OnChange", &TCustomComboBox::OnChange);
    p.Property("OnDropDown", &TCustomComboBox::OnDropDown);
    p.Property("OnSelect", &TCustomComboBox::OnSelect);
}

void TCustomComboBox::SetItems(TStrings* value) {
    if (value != nullptr) FItems->Assign(*value);
}

void TCustomComboBox::ItemsChanged() {
    if (FItemIndex >= FItems->Count()) FItemIndex = -1;
    Invalidate();
}

void TCustomComboBox::SetItemIndex(int value) {
    if (ComponentState().Contains(csLoading)) {
        FLoadedIndex = value;
        return;
    }
    if (value < -1 || value >= FItems->Count()) value = -1;
    FItemIndex = value;
    if (FStyle != csDropDownList) TControl::SetText(value >= 0 ? FItems->Get(value) : std::string());
    Invalidate();
}

void TCustomComboBox::SetStyle(TComboBoxStyle value) {
    FStyle = value;
    if (value == csDropDownList && FItemIndex < 0) FText.clear();
}

void TCustomComboBox::SetSorted(bool value) {
    std::string chosen = FItemIndex >= 0 ? FItems->Get(FItemIndex) : std::string();
    FItems->SetSorted(value);
    if (FItemIndex >= 0) FItemIndex = FItems->IndexOf(chosen);
}

std::string TCustomComboBox::GetText() const {
    if (FStyle == csDropDownList) return FItemIndex >= 0 ? FItems->Get(FItemIndex) : std::string();
    return FText;
}

void TCustomComboBox::SetText(const std::string& value) {
    if (FStyle == csDropDownList) {
        // Only an item's text can be shown.
        int i = FItems->IndexOf(value);
        if (i >= 0) SetItemIndex(i);
        return;
    }
    FItemIndex = FItems->IndexOf(value);
    TControl::SetText(value);
}

void TCustomComboBox::SelectItem(int index) {
    if (index < -1 || index >= FItems->Count())
        throw EInvalidOperation("No item " + std::to_string(index) + " in " + Name());
    SetItemIndex(index);
    if (OnChange) OnChange(this);
    if (OnSelect) OnSelect(this);
}

void TCustomComboBox::DropDown() {
    if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::Clear() {
    FItems->Clear();
    FItemIndex = -1;
    FText.clear();
}

void TCustomComboBox::DefaultHandler(TMessage& Message) {
    if (Message.Msg == WM_KEYDOWN && Enabled()) {
        WORD key = LOWORD(Message.WParam);
        int n = FItems->Count();
        int next = FItemIndex;
        if (key == VK_DOWN) next = std::min(FItemIndex + 1, n - 1);
        if (key == VK_UP) next = std::max(FItemIndex - 1, n > 0 ? 0 : -1);
        if (key == VK_HOME && n > 0) next = 0;
        if (key == VK_END) next = n - 1;
        if (next != FItemIndex && next >= 0) SelectItem(next);
        return;
    }
    if (Message.Msg == WM_CHAR && FStyle != csDropDownList && Enabled()) {
        char c = static_cast<char>(Message.WParam & 0xFF);
        std::string t = FText;
        if (c == '\b') {
            if (!t.empty()) t.pop_back();
        } else if (static_cast<unsigned char>(c) >= 32) {
            if (FMaxLength > 0 && static_cast<int>(t.size()) >= FMaxLength) return;
            t += c;
        } else {
            return;
        }
        SetText(t);
        if (OnChange) OnChange(this);
        return;
    }
    TWinControl::DefaultHandler(Message);
}

void TCustomComboBox::Loaded() {
    TWinControl::Loaded();
    if (FLoadedIndex != -1) SetItemIndex(FLoadedIndex);
    FLoadedIndex = -1;
}

void TCustomComboBox::Describe(TControlDescription& d) const {
    d.HasValue = true;
    d.Value = GetText();
    d.HasItems = true;
    for (int i = 0; i < FItems->Count(); ++i) d.Items.push_back({FItems->Get(i), i == FItemIndex, -1, {}});
    if (FStyle == csDropDownList) d.Notes.push_back("drop-down list");
}

QBR_IMPLEMENT_COMPONENT(TComboBox);
TComboBox::TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}

// ---------------------------------------------------------------------------------------------
// TCustomListBox

QBR_IMPLEMENT_CLASS(TCustomListBox);

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TControlStrings>([this] { ItemsChanged(); })) {
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetColor(clWindow);
    FItems->SetOnShift([this](int index, int delta) {
        FItemIndex = ShiftedIndex(FItemIndex, index, delta);
        FAnchor = ShiftedIndex(FAnchor, index, delta);
    });
    TControlStyle style = ControlStyle();
    style.Exclude(csClickEvents);
    SetControlStyle(style);
}

TCustomListBox::~TCustomListBox() = default;

void TCustomListBox::DeclareProperties(TPropertyBuilder<TCustomListBox>& p) {
    p.Property("ExtendedSelect", &TCustomListBox::ExtendedSelect, &TCustomListBox::SetExtendedSelect).Default(true);
    p.StringsProperty("Items", &TCustomListBox::Items);
    p.Property("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect).Default(false);
    p.Property("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted).Default(false);
    p.Property("ItemIndex", &TCustomListBox::ItemIndex, &TCustomListBox::SetItemIndex).Default(-1).Stored(false);
}

void TCustomListBox::SetItems(TStrings* value) {
    if (value != nullptr) FItems->Assign(*value);
}

void TCustomListBox::ItemsChanged() {
    if (FItemIndex >= FItems->Count()) FItemIndex = -1;
    if (FTopIndex >= FItems->Count()) FTopIndex = std::max(0, FItems->Count() - 1);
    Invalidate();
}

void TCustomListBox::SetItemIndex(int value) {
    if (ComponentState().Contains(csLoading)) {
        FLoadedIndex = value;
        return;
    }
    if (value < -1 || value >= FItems->Count()) value = -1;
    if (!FMultiSelect) {
        for (int i = 0; i < FItems->Count(); ++i) FItems->SetSelected(i, i == value);
    }
    FItemIndex = value;
    Invalidate();
}

void TCustomListBox::SetSorted(bool value) {
    std::string chosen = FItemIndex >= 0 ? FItems->Get(FItemIndex) : std::string();
    FItems->SetSorted(value);
    if (FItemIndex >= 0) FItemIndex = FItems->IndexOf(chosen);
}

void TCustomListBox::SetMultiSelect(bool value) {
    FMultiSelect = value;
    if (!value) SetItemIndex(FItemIndex);
}

bool TCustomListBox::Selected(int index) const { return FItems->Selected(index); }

void TCustomListBox::SetSelected(int index, bool value) {
    if (!FMultiSelect) {
        SetItemIndex(value ? index : (index == FItemIndex ? -1 : FItemIndex));
        return;
    }
    FItems->SetSelected(index, value);
    Invalidate();
}

int TCustomListBox::SelCount() const {
    if (!FMultiSelect) return -1;
    int n = 0;
    for (int i = 0; i < FItems->Count(); ++i) n += FItems->Selected(i) ? 1 : 0;
    return n;
}

void TCustomListBox::ClearSelection() {
    for (int i = 0; i < FItems->Count(); ++i) FItems->SetSelected(i, false);
    if (!FMultiSelect) FItemIndex = -1;
    Invalidate();
}

void TCustomListBox::SelectAll() {
    if (!FMultiSelect) return;
    for (int i = 0; i < FItems->Count(); ++i) FItems->SetSelected(i, true);
    Invalidate();
}

void TCustomListBox::SetTopIndex(int value) {
    FTopIndex = std::clamp(value, 0, std::max(0, FItems->Count() - 1));
    Invalidate();
}

int TCustomListBox::ItemHeight() const {
    TCanvas c;
    c.Font()->Assign(Font());
    return c.TextHeight("Wg");
}

int TCustomListBox::ItemAtPos(const TPoint& pos, bool existing) const {
    if (pos.X < 0 || pos.X >= Width() || pos.Y < 0) return -1;
    int index = FTopIndex + pos.Y / ItemHeight();
    if (index < FItems->Count()) return index;
    return existing ? -1 : FItems->Count();
}

TRect TCustomListBox::ItemRect(int index) const {
    int h = ItemHeight();
    return TRect(0, (index - FTopIndex) * h, Width(), (index - FTopIndex + 1) * h);
}

void TCustomListBox::Clear() {
    FItems->Clear();
    FItemIndex = -1;
}

void TCustomListBox::PickItem(int index, TShiftState shift) {
    if (index < 0 || index >= FItems->Count()) return;
    if (!FMultiSelect) {
        SetItemIndex(index);
    } else if (FExtendedSelect && shift.Contains(ssShift) && FAnchor >= 0) {
        int a = std::min(FAnchor, index);
        int b = std::max(FAnchor, index);
        if (!shift.Contains(ssCtrl)) {
            for (int i = 0; i < FItems->Count(); ++i) FItems->SetSelected(i, false);
        }
        for (int i = a; i <= b; ++i) FItems->SetSelected(i, true);
        FItemIndex = index;
    } else if (!FExtendedSelect || shift.Contains(ssCtrl)) {
        FItems->SetSelected(index, !FItems->Selected(index));
        FItemIndex = index;
        FAnchor = index;
    } else {
        for (int i = 0; i < FItems->Count(); ++i) FItems->SetSelected(i, i == index);
        FItemIndex = index;
        FAnchor = index;
    }
    if (FItemIndex < FTopIndex) FTopIndex = FItemIndex;
    Invalidate();
    if (OnClick) OnClick(this);
}

void TCustomListBox::DefaultHandler(TMessage& Message) {
    if (!Enabled()) {
        TWinControl::DefaultHandler(Message);
        return;
    }
    switch (Message.Msg) {
    case WM_LBUTTONDOWN: {
        int index = ItemAtPos(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)), true);
        if (HandleAllocated()) ::SetFocus(Handle());
        PickItem(index, MouseKeysToShiftState(Message.WParam));
        return;
    }
    case WM_KEYDOWN: {
        WORD key = LOWORD(Message.WParam);
        int n = FItems->Count();
        int next = -1;
        if (key == VK_DOWN) next = std::min(FItemIndex + 1, n - 1);
        if (key == VK_UP) next = std::max(FItemIndex - 1, 0);
        if (key == VK_HOME) next = 0;
        if (key == VK_END) next = n - 1;
        if (next >= 0 && n > 0) {
            TShiftState shift = KeyDataToShiftState(Message.LParam);
            if (FMultiSelect && !shift.Contains(ssShift)) {
                for (int i = 0; i < n; ++i) FItems->SetSelected(i, i == next);
                FItemIndex = next;
                FAnchor = next;
                Invalidate();
                if (OnClick) OnClick(this);
            } else {
                PickItem(next, shift);
            }
        }
        return;
    }
    default:
        TWinControl::DefaultHandler(Message);
    }
}

void TCustomListBox::Loaded() {
    TWinControl::Loaded();
    if (FLoadedIndex != -1) SetItemIndex(FLoadedIndex);
    FLoadedIndex = -1;
}

void TCustomListBox::Describe(TControlDescription& d) const {
    d.HasItems = true;
    for (int i = 0; i < FItems->Count(); ++i) {
        bool sel = FMultiSelect ? FItems->Selected(i) : i == FItemIndex;
        d.Items.push_back({FItems->Get(i), sel, -1, {}});
    }
    if (FMultiSelect) d.Notes.push_back("multiple selection");
}

QBR_IMPLEMENT_COMPONENT(TListBox);
TListBox::TListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}

// ---------------------------------------------------------------------------------------------
// TCustomGroupBox

QBR_IMPLEMENT_CLASS(TCustomGroupBox);

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 185, 105);
    TControlStyle style = ControlStyle();
    style.Include(csAcceptsControls);
    SetControlStyle(style);
}

QBR_IMPLEMENT_COMPONENT(TGroupBox);
TGroupBox::TGroupBox(TComponent* AOwner) : TCustomGroupBox(AOwner) {}
