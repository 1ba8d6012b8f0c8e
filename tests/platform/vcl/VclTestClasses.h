#pragma once
// Small component classes for the tests of the component core: a control tree with parents, a
// form with published handlers, a list view with a collection, a data module with actions.
// Names start with "TT" so that they never meet the library's own registered classes.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rtl/Classes.h"
#include "vcl/Classes.h"
#include "vcl/FormResource.h"
#include "vcl/Graphics.h"

enum TTAnchorKind { akLeft, akTop, akRight, akBottom };
QBR_ENUM_INFO(TTAnchorKind, "akLeft", "akTop", "akRight", "akBottom");
using TTAnchors = TSet<TTAnchorKind>;

enum TTBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
QBR_ENUM_INFO(TTBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog");

class TTWinControl;

class TTControl : public TComponent {
    QBR_CLASS(TTControl, TComponent)
public:
    explicit TTControl(TComponent* owner);
    ~TTControl() override;
    static void DeclareProperties(TPropertyBuilder<TTControl>& p);

    TTWinControl* Parent() const { return FParent; }
    void SetParent(TTWinControl* value);
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* value) override;

    int Left() const { return FLeft; }
    void SetLeft(int v) { FLeft = v; }
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& v) { FCaption = v; }
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* v) { FFont->Assign(v); }
    void Loaded() override;

    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    TTAnchors FAnchors{akLeft, akTop};
    bool FVisible = true;
    bool FEnabled = true;
    int FTabOrder = -1;
    TColor FColor = clBtnFace;
    TComponent* FPopupMenu = nullptr;
    TNotifyEvent FOnClick;
    int FLoadedCalls = 0;
    // Properties the table does not have, kept as data.
    std::map<std::string, TDfmValue> FExtra;
    bool ReadExtraProperty(const std::string& path, const TDfmValue& value, TComponent* root) override;
    void WriteExtraProperties(std::vector<TDfmProperty>& props) const override;
    bool FKeepExtra = false;  // set by the generic control

private:
    TTWinControl* FParent = nullptr;
    int FLeft = 0;
    std::string FCaption;
    std::unique_ptr<TFont> FFont;
};

class TTWinControl : public TTControl {
    QBR_CLASS(TTWinControl, TTControl)
public:
    using TTControl::TTControl;
    ~TTWinControl() override;
    std::vector<TTControl*> FControls;
    void GetChildren(const std::function<void(TComponent*)>& proc, const TComponent* root) const override;
};

// Any control of a form text: keeps the properties it does not know.
class TTGeneric : public TTWinControl {
    QBR_CLASS(TTGeneric, TTWinControl)
public:
    explicit TTGeneric(TComponent* owner) : TTWinControl(owner) { FKeepExtra = true; }
};

class TTButton : public TTControl {
    QBR_CLASS(TTButton, TTControl)
public:
    explicit TTButton(TComponent* owner);
    static void DeclareProperties(TPropertyBuilder<TTButton>& p);
    TBitmap* Glyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap* v) { FGlyph->Assign(v); }
    bool FDefault = false;
    bool FCancel = false;
    int FModalResult = 0;

private:
    std::unique_ptr<TBitmap> FGlyph;
};

class TTSpeedButton : public TTButton {
    QBR_CLASS(TTSpeedButton, TTButton)
public:
    explicit TTSpeedButton(TComponent* owner) : TTButton(owner) { FKeepExtra = true; }
};

class TTMemo : public TTControl {
    QBR_CLASS(TTMemo, TTControl)
public:
    explicit TTMemo(TComponent* owner) : TTControl(owner) { FKeepExtra = true; }
    static void DeclareProperties(TPropertyBuilder<TTMemo>& p);
    TStringList* Lines() const { return FLines.get(); }

private:
    std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
};

class TTColumn : public TCollectionItem {
    QBR_CLASS(TTColumn, TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;
    static void DeclareProperties(TPropertyBuilder<TTColumn>& p);
    std::string FCaption;
    int FWidth = 50;
};

class TTListView : public TTControl {
    QBR_CLASS(TTListView, TTControl)
public:
    explicit TTListView(TComponent* owner);
    static void DeclareProperties(TPropertyBuilder<TTListView>& p);
    TCollection* Columns() const { return FColumns.get(); }
    TTColumn* Column(int i) const { return static_cast<TTColumn*>(FColumns->Items(i)); }
    TComponent* FSmallImages = nullptr;

private:
    std::unique_ptr<TCollection> FColumns;
};

// A form: the root of a text, with handlers the text binds by name.
class TTForm : public TTWinControl {
    QBR_CLASS(TTForm, TTWinControl)
public:
    // Keeps the properties it does not know (PixelsPerInch, TextHeight ...).
    explicit TTForm(TComponent* owner) : TTWinControl(owner) { FKeepExtra = true; }
    ~TTForm() override;
    static void DeclareProperties(TPropertyBuilder<TTForm>& p);
    TTBorderStyle FBorderStyle = bsSizeable;
    TTControl* FActiveControl = nullptr;
    TNotifyEvent FOnCreate;
    std::vector<std::string> FCalls;  // handler calls, "Button1Click(Button1)"
    void FormCreate(TObject* sender);
    void Button1Click(TObject* sender);
    void Edit1Change(TObject* sender);
    void Notification(TComponent* component, TOperation operation) override;
};

// A frame: its own text gives it its controls; forms embed it inline.
class TTFrame : public TTWinControl {
    QBR_CLASS(TTFrame, TTWinControl)
public:
    using TTWinControl::TTWinControl;
};

class TTForm1 : public TTForm {
    QBR_CLASS(TTForm1, TTForm)
public:
    using TTForm::TTForm;
};

class TTForm2 : public TTForm1 {
    QBR_CLASS(TTForm2, TTForm1)
public:
    using TTForm1::TTForm1;
    static void DeclareProperties(TPropertyBuilder<TTForm2>& p);
    void Button2Click(TObject* sender);
};

class TTAction;
class TTActionList : public TComponent {
    QBR_CLASS(TTActionList, TComponent)
public:
    using TComponent::TComponent;
    static void DeclareProperties(TPropertyBuilder<TTActionList>& p);
    std::vector<TTAction*> FActions;
    TComponent* FImages = nullptr;
    int FLeft = 0, FTop = 0;
    void GetChildren(const std::function<void(TComponent*)>& proc, const TComponent* root) const override;
};

class TTAction : public TComponent {
    QBR_CLASS(TTAction, TComponent)
public:
    using TComponent::TComponent;
    ~TTAction() override;
    static void DeclareProperties(TPropertyBuilder<TTAction>& p);
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override { return FList; }
    void SetParentComponent(TComponent* value) override;
    TTActionList* FList = nullptr;
    std::string FCaption, FHint;
    int FImageIndex = -1;
    int FShortCut = 0;
    TNotifyEvent FOnExecute;
};

class TTDataModule : public TComponent {
    QBR_CLASS(TTDataModule, TComponent)
public:
    using TComponent::TComponent;
    static void DeclareProperties(TPropertyBuilder<TTDataModule>& p);
    bool FOldCreateOrder = true;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    void actRefreshExecute(TObject* sender);
    int FRefreshes = 0;
};

// Any non-visual component of a form text: keeps the properties it does not know.
class TTNonVisual : public TComponent {
    QBR_CLASS(TTNonVisual, TComponent)
public:
    using TComponent::TComponent;
    std::map<std::string, TDfmValue> FExtra;
    bool ReadExtraProperty(const std::string& path, const TDfmValue& value, TComponent*) override {
        FExtra[path] = value;
        return true;
    }
    void WriteExtraProperties(std::vector<TDfmProperty>& props) const override {
        for (const auto& [name, value] : FExtra) props.push_back(TDfmProperty{name, value, 0});
    }
};

// A component that records the notifications it receives.
class TTWatcher : public TComponent {
    QBR_CLASS(TTWatcher, TComponent)
public:
    using TComponent::TComponent;
    ~TTWatcher() override;
    std::vector<std::string> FLog;  // "insert X" / "remove X"
    void Notification(TComponent* component, TOperation operation) override;
};

// Maps the class names of the sample project's texts to these classes.
const TClassInfo* TestClassFor(const std::string& className);

// The folder of the sample Delphi project.
std::string DelphiDemoDir();
