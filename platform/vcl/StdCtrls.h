#pragma once
// The standard controls: labels, buttons, check boxes, edits, memos, combo boxes and list boxes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/ActnList.h"
#include "vcl/Classes.h"
#include "vcl/Controls.h"
#include "vcl/Graphics.h"

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
QBR_ENUM_INFO(TAlignment, "taLeftJustify", "taRightJustify", "taCenter");
enum TTextLayout { tlTop, tlCenter, tlBottom };
QBR_ENUM_INFO(TTextLayout, "tlTop", "tlCenter", "tlBottom");

// A list of strings that belongs to a control: each change reaches the control. Items may
// carry an object (not owned) and a selection mark.
class TControlStrings : public TStrings {
public:
    explicit TControlStrings(std::function<void()> changed) : FChanged(std::move(changed)) {}
    int Count() const override { return static_cast<int>(FItems.size()); }
    std::string Get(int index) const override;
    void Put(int index, const std::string& s) override;
    TObject* GetObject(int index) const override;
    void PutObject(int index, TObject* obj) override;
    void Insert(int index, const std::string& s) override;
    void InsertObject(int index, const std::string& s, TObject* obj) override;
    int Add(const std::string& s) override;
    int AddObject(const std::string& s, TObject* obj) override;
    void Delete(int index) override;
    void Clear() override;
    void Exchange(int a, int b) override;
    void BeginUpdate() override { ++FUpdateCount; }
    void EndUpdate() override;
    // Sorted lists insert in order (letter case ignored) and sort at once when switched on.
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    bool Selected(int index) const;
    void SetSelected(int index, bool value);
    // Told of an entry inserted (delta 1) or deleted (delta -1) at index, before the change is
    // reported, so that a control's chosen entry follows its entry as the list control's does.
    void SetOnShift(std::function<void(int index, int delta)> shifted) { FShifted = std::move(shifted); }

private:
    struct TItem {
        std::string Text;
        TObject* Object = nullptr;
        bool Selected = false;
    };
    void CheckIndex(int index) const;
    void Changed();
    std::vector<TItem> FItems;
    std::function<void()> FChanged;
    std::function<void(int index, int delta)> FShifted;
    bool FSorted = false;
    int FUpdateCount = 0;
};

// ---------------------------------------------------------------------------------------------

class TCustomLabel : public TGraphicControl {
    QBR_CLASS(TCustomLabel, TGraphicControl)
public:
    explicit TCustomLabel(TComponent* AOwner);
    static void DeclareProperties(TPropertyBuilder<TCustomLabel>& p);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout value);
    // The control its accelerator focuses.
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* value);
    void WndProc(TMessage& Message) override;
    void Describe(TControlDescription& d) const override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;
    void TextChanged() override;
    void FontChanged() override;
    void AdjustBounds();

private:
    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = true;
    bool FWordWrap = false;
    bool FTransparent = false;
    bool FShowAccelChar = true;
    TTextLayout FLayout = tlTop;
    TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
    QBR_CLASS(TLabel, TCustomLabel)
public:
    explicit TLabel(TComponent* AOwner);
};

// ---------------------------------------------------------------------------------------------

// Buttons and check boxes: an action, and a click through it.
class TButtonControl : public TWinControl {
    QBR_CLASS(TButtonControl, TWinControl)
public:
    explicit TButtonControl(TComponent* AOwner);
    ~TButtonControl() override;
    static void DeclareProperties(TPropertyBuilder<TButtonControl>& p);
    TBasicAction* Action() const;
    void SetAction(TBasicAction* value);
    // OnClick, or else the action's Execute.
    void Click() override;
    void InitiateAction();
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value) { FWordWrap = value; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // A new link learns what else of the action the control shows (a tick).
    virtual void InitActionLink(TControlActionLink&) {}
    std::unique_ptr<TControlActionLink> FActionLink;

private:
    bool FWordWrap = false;
};

// Enter presses the form's default button, Escape its cancel button; a click sets the form's
// modal result to the button's.
class TButton : public TButtonControl {
    QBR_CLASS(TButton, TButtonControl)
public:
    explicit TButton(TComponent* AOwner);
    static void DeclareProperties(TPropertyBuilder<TButton>& p);
    bool Default() const { return FDefault; }
    void SetDefault(bool value) { FDefault = value; }
    bool Cancel() const { return FCancel; }
    void SetCancel(bool value) { FCancel = value; }
    // The form's modal result on a click (the form unit names the values); 0 none.
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int value) { FModalResult = value; }
    void Click() override;
    void WndProc(TMessage& Message) override;
    void Describe(TControlDescription& d) const override;

protected:
    void DefaultHandler(TMessage& Message) override;

private:
    bool FDefault = false;
    bool FCancel = false;
    int FModalResult = 0;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
QBR_ENUM_INFO(TCheckBoxState, "cbUnchecked", "cbChecked", "cbGrayed");
enum TLeftRight { taLeftOf, taRightOf };

// A change of the tick (by the person or by code) runs OnClick.
class TCheckBox : public TButtonControl {
    QBR_CLASS(TCheckBox, TButtonControl)
public:
    explicit TCheckBox(TComponent* AOwner);
    static void DeclareProperties(TPropertyBuilder<TCheckBox>& p);
    bool Checked() const { return FState == cbChecked; }
    void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState value);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool value) { FAllowGrayed = value; }
    // What a click by the person does: the next state in turn.
    void Toggle();
    void Describe(TControlDescription& d) const override;

protected:
    void DefaultHandler(TMessage& Message) override;
    void InitActionLink(TControlActionLink& link) override;

private:
    TCheckBoxState FState = cbUnchecked;
    bool FAllowGrayed = false;
};

// ---------------------------------------------------------------------------------------------

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
QBR_ENUM_INFO(TEditCharCase, "ecNormal", "ecUpperCase", "ecLowerCase");
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
QBR_ENUM_INFO(TScrollStyle, "ssNone", "ssHorizontal", "ssVertical", "ssBoth");

// An edit field. Typing (WM_CHAR) inserts at the caret; a read-only field or one at its
// maximum length refuses; every change of the text runs OnChange.
class TCustomEdit : public TWinControl {
    QBR_CLASS(TCustomEdit, TWinControl)
public:
    explicit TCustomEdit(TComponent* AOwner);
    static void DeclareProperties(TPropertyBuilder<TCustomEdit>& p);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    // 0: no limit. Limits what is typed, not what code sets.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int value) { FMaxLength = value < 0 ? 0 : value; }
    char PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(char value) { FPasswordChar = value; }
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase value);
    bool Modified() const { return FModified; }
    void SetModified(bool value) { FModified = value; }
    int SelStart() const { return FSelStart; }
    void SetSelStart(int value);
    int SelLength() const { return FSelLength; }
    void SetSelLength(int value);
    std::string SelText() const;
    void SetSelText(const std::string& value);
    void SelectAll();
    void Clear() { SetText(""); }
    void Describe(TControlDescription& d) const override;

    TNotifyEvent OnChange;

protected:
    void TextChanged() override;
    void DefaultHandler(TMessage& Message) override;
    virtual void Change();
    // Typing one character (Backspace included); false when refused.
    virtual bool TypeChar(char c);

    int FSelStart = 0;
    int FSelLength = 0;

private:
    bool FReadOnly = false;
    int FMaxLength = 0;
    char FPasswordChar = 0;
    TEditCharCase FCharCase = ecNormal;
    bool FModified = false;
    bool FInChange = false;
};

class TEdit : public TCustomEdit {
    QBR_CLASS(TEdit, TCustomEdit)
public:
    explicit TEdit(TComponent* AOwner);
};

// A memo's lines are its text split at line breaks.
class TCustomMemo : public TCustomEdit {
    QBR_CLASS(TCustomMemo, TCustomEdit)
public:
    explicit TCustomMemo(TComponent* AOwner);
    ~TCustomMemo() override;
    static void DeclareProperties(TPropertyBuilder<TCustomMemo>& p);
    TStrings* Lines() const { return FLines.get(); }
    void SetLines(TStrings* value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle value) { FScrollBars = value; }
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value) { FWordWrap = value; }
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool value) { FWantReturns = value; }
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool value) { FWantTabs = value; }
    void Describe(TControlDescription& d) const override;

protected:
    void TextChanged() override;
    bool TypeChar(char c) override;
    // Answers WM_GETDLGCODE with the keys WantReturns and WantTabs keep from the form.
    void DefaultHandler(TMessage& Message) override;

private:
    void LinesChanged();
    std::unique_ptr<TControlStrings> FLines;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    bool FWantReturns = true;
    bool FWantTabs = false;
    bool FSyncing = false;
};

class TMemo : public TCustomMemo {
    QBR_CLASS(TMemo, TCustomMemo)
public:
    explicit TMemo(TComponent* AOwner);
};

// ---------------------------------------------------------------------------------------------

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
QBR_ENUM_INFO(TComboBoxStyle, "csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable");

// The item chosen is ItemIndex (-1 none). A drop-down list's text is its chosen item; other
// styles may hold any text. A choice by the person (SelectItem, keys) runs OnChange and
// OnSelect; setting ItemIndex in code runs neither.
class TCustomComboBox : public TWinControl {
    QBR_CLASS(TCustomComboBox, TWinControl)
public:
    explicit TCustomComboBox(TComponent* AOwner);
    ~TCustomComboBox() override;
    static void DeclareProperties(TPropertyBuilder<TCustomComboBox>& p);
    TControlStrings* Items() const { return FItems.get(); }
    void SetItems(TStrings* value);
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int value);
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle value);
    bool Sorted() const { return FItems->Sorted(); }
    void SetSorted(bool value);
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int value) { FDropDownCount = value; }
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int value) { FMaxLength = value; }
    std::string GetText() const override;
    void SetText(const std::string& value) override;
    // The person picks an item from the list (-1 for none).
    void SelectItem(int index);
    // The person drops the list down (OnDropDown).
    void DropDown();
    void Clear();
    void Describe(TControlDescription& d) const override;

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;

protected:
    void DefaultHandler(TMessage& Message) override;
    void Loaded() override;

private:
    void ItemsChanged();
    std::unique_ptr<TControlStrings> FItems;
    int FItemIndex = -1;
    TComboBoxStyle FStyle = csDropDown;
    int FDropDownCount = 8;
    int FMaxLength = 0;
    int FLoadedIndex = -1;
};

class TComboBox : public TCustomComboBox {
    QBR_CLASS(TComboBox, TCustomComboBox)
public:
    explicit TComboBox(TComponent* AOwner);
};

// ---------------------------------------------------------------------------------------------

// The selection: ItemIndex is the focused item; with MultiSelect every item carries its own
// mark. A click or key by the person runs OnClick.
class TCustomListBox : public TWinControl {
    QBR_CLASS(TCustomListBox, TWinControl)
public:
    explicit TCustomListBox(TComponent* AOwner);
    ~TCustomListBox() override;
    static void DeclareProperties(TPropertyBuilder<TCustomListBox>& p);
    TControlStrings* Items() const { return FItems.get(); }
    void SetItems(TStrings* value);
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int value);
    bool Sorted() const { return FItems->Sorted(); }
    void SetSorted(bool value);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool value);
    bool ExtendedSelect() const { return FExtendedSelect; }
    void SetExtendedSelect(bool value) { FExtendedSelect = value; }
    bool Selected(int index) const;
    void SetSelected(int index, bool value);
    int SelCount() const;
    void ClearSelection();
    void SelectAll();
    int TopIndex() const { return FTopIndex; }
    void SetTopIndex(int value);
    int ItemHeight() const;
    int ItemAtPos(const TPoint& pos, bool existing) const;
    TRect ItemRect(int index) const;
    void Clear();
    void Describe(TControlDescription& d) const override;

protected:
    void DefaultHandler(TMessage& Message) override;
    void Loaded() override;

private:
    void ItemsChanged();
    void PickItem(int index, TShiftState shift);
    std::unique_ptr<TControlStrings> FItems;
    int FItemIndex = -1;
    bool FMultiSelect = false;
    bool FExtendedSelect = true;
    int FTopIndex = 0;
    int FAnchor = -1;
    int FLoadedIndex = -1;
};

class TListBox : public TCustomListBox {
    QBR_CLASS(TListBox, TCustomListBox)
public:
    explicit TListBox(TComponent* AOwner);
};

// A frame with a caption around other controls.
class TCustomGroupBox : public TCustomControl {
    QBR_CLASS(TCustomGroupBox, TCustomControl)
public:
    explicit TCustomGroupBox(TComponent* AOwner);
};

class TGroupBox : public TCustomGroupBox {
    QBR_CLASS(TGroupBox, TCustomGroupBox)
public:
    explicit TGroupBox(TComponent* AOwner);
};
