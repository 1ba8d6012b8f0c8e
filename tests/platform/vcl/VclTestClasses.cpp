#include "VclTestClasses.h"

#include <algorithm>
#include <filesystem>

QBR_IMPLEMENT_COMPONENT(TTControl);
QBR_IMPLEMENT_COMPONENT(TTWinControl);
QBR_IMPLEMENT_COMPONENT(TTGeneric);
QBR_IMPLEMENT_COMPONENT(TTButton);
QBR_IMPLEMENT_COMPONENT(TTSpeedButton);
QBR_IMPLEMENT_COMPONENT(TTMemo);
QBR_IMPLEMENT_ITEM(TTColumn);
QBR_IMPLEMENT_COMPONENT(TTListView);
QBR_IMPLEMENT_COMPONENT(TTForm);
QBR_IMPLEMENT_COMPONENT(TTFrame);
QBR_IMPLEMENT_COMPONENT(TTForm1);
QBR_IMPLEMENT_COMPONENT(TTForm2);
QBR_IMPLEMENT_COMPONENT(TTActionList);
QBR_IMPLEMENT_COMPONENT(TTAction);
QBR_IMPLEMENT_COMPONENT(TTDataModule);
QBR_IMPLEMENT_COMPONENT(TTWatcher);
QBR_IMPLEMENT_COMPONENT(TTNonVisual);

TTControl::TTControl(TComponent* owner) : TComponent(owner), FFont(std::make_unique<TFont>()) {}

TTControl::~TTControl() { SetParent(nullptr); }

void TTControl::DeclareProperties(TPropertyBuilder<TTControl>& p) {
    p.Property("Left", &TTControl::Left, &TTControl::SetLeft);
    p.Property("Top", &TTControl::FTop);
    p.Property("Width", &TTControl::FWidth);
    p.Property("Height", &TTControl::FHeight);
    p.Property("Anchors", &TTControl::FAnchors).Default(TTAnchors{akLeft, akTop});
    p.Property("Caption", &TTControl::Caption, &TTControl::SetCaption);
    p.Property("Color", &TTControl::FColor).Default(clBtnFace);
    p.Property("Enabled", &TTControl::FEnabled).Default(true);
    p.Property("Font", &TTControl::Font, &TTControl::SetFont);
    p.Property("PopupMenu", &TTControl::FPopupMenu);
    p.Property("TabOrder", &TTControl::FTabOrder).Default(-1);
    p.Property("Visible", &TTControl::FVisible).Default(true);
    p.Property("OnClick", &TTControl::FOnClick);
}

void TTControl::SetParent(TTWinControl* value) {
    if (value == FParent) return;
    if (FParent != nullptr) {
        auto& list = FParent->FControls;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    FParent = value;
    if (value != nullptr) value->FControls.push_back(this);
}

TComponent* TTControl::GetParentComponent() const { return FParent; }

void TTControl::SetParentComponent(TComponent* value) {
    auto* w = dynamic_cast<TTWinControl*>(value);
    if (value != nullptr && w == nullptr) throw EComponentError(value->Name() + " cannot contain controls");
    SetParent(w);
}

void TTControl::Loaded() {
    TComponent::Loaded();
    ++FLoadedCalls;
}

bool TTControl::ReadExtraProperty(const std::string& path, const TDfmValue& value, TComponent* root) {
    if (FKeepExtra) {
        FExtra[path] = value;
        return true;
    }
    return TComponent::ReadExtraProperty(path, value, root);
}

void TTControl::WriteExtraProperties(std::vector<TDfmProperty>& props) const {
    for (const auto& [name, value] : FExtra) props.push_back(TDfmProperty{name, value, 0});
}

TTWinControl::~TTWinControl() {
    // Controls owned elsewhere lose their parent; they are not freed here.
    while (!FControls.empty()) FControls.back()->SetParent(nullptr);
}

void TTWinControl::GetChildren(const std::function<void(TComponent*)>& proc, const TComponent* root) const {
    TComponent::GetChildren(proc, root);
    for (TTControl* c : FControls)
        if (c->Owner() == root) proc(c);
}

TTButton::TTButton(TComponent* owner) : TTControl(owner), FGlyph(std::make_unique<TBitmap>()) {}

void TTButton::DeclareProperties(TPropertyBuilder<TTButton>& p) {
    p.Property("Cancel", &TTButton::FCancel).Default(false);
    p.Property("Default", &TTButton::FDefault).Default(false);
    p.Property("Glyph", &TTButton::Glyph, &TTButton::SetGlyph);
    p.Property("ModalResult", &TTButton::FModalResult).Default(0);
}

void TTMemo::DeclareProperties(TPropertyBuilder<TTMemo>& p) { p.StringsProperty("Lines", &TTMemo::Lines); }

void TTColumn::DeclareProperties(TPropertyBuilder<TTColumn>& p) {
    p.Property("Caption", &TTColumn::FCaption);
    p.Property("Width", &TTColumn::FWidth).Default(50);
}

TTListView::TTListView(TComponent* owner)
    : TTControl(owner), FColumns(std::make_unique<TCollection>(TTColumn::ClassInfo, this)) {
    FKeepExtra = true;
}

void TTListView::DeclareProperties(TPropertyBuilder<TTListView>& p) {
    p.Property("Columns", &TTListView::Columns, nullptr);
    p.Property("SmallImages", &TTListView::FSmallImages);
}

TTForm::~TTForm() {
    // Owned components go while this form's members still exist (Notification reads them).
    BeforeDestruction();
}

void TTForm::DeclareProperties(TPropertyBuilder<TTForm>& p) {
    p.Property("ActiveControl", &TTForm::FActiveControl);
    p.Property("BorderStyle", &TTForm::FBorderStyle).Default(bsSizeable);
    p.Property("OnCreate", &TTForm::FOnCreate);
    p.Method("FormCreate", &TTForm::FormCreate);
    p.Method("Button1Click", &TTForm::Button1Click);
    p.Method("Edit1Change", &TTForm::Edit1Change);
}

namespace {
std::string NameOf(TObject* sender) {
    auto* c = dynamic_cast<TComponent*>(sender);
    return c != nullptr ? c->Name() : "?";
}
}  // namespace

void TTForm::FormCreate(TObject* sender) { FCalls.push_back("FormCreate(" + NameOf(sender) + ")"); }
void TTForm::Button1Click(TObject* sender) { FCalls.push_back("Button1Click(" + NameOf(sender) + ")"); }
void TTForm::Edit1Change(TObject* sender) { FCalls.push_back("Edit1Change(" + NameOf(sender) + ")"); }

void TTForm::Notification(TComponent* component, TOperation operation) {
    TTWinControl::Notification(component, operation);
    if (operation == opRemove && component == FActiveControl) FActiveControl = nullptr;
}

void TTForm2::DeclareProperties(TPropertyBuilder<TTForm2>& p) { p.Method("Button2Click", &TTForm2::Button2Click); }

void TTForm2::Button2Click(TObject* sender) { FCalls.push_back("Button2Click(" + NameOf(sender) + ")"); }

void TTActionList::DeclareProperties(TPropertyBuilder<TTActionList>& p) {
    p.Property("Images", &TTActionList::FImages);
    p.Property("Left", &TTActionList::FLeft);
    p.Property("Top", &TTActionList::FTop);
}

void TTActionList::GetChildren(const std::function<void(TComponent*)>& proc, const TComponent* root) const {
    for (TTAction* a : FActions)
        if (a->Owner() == root) proc(a);
}

TTAction::~TTAction() { SetParentComponent(nullptr); }

void TTAction::DeclareProperties(TPropertyBuilder<TTAction>& p) {
    p.Property("Caption", &TTAction::FCaption);
    p.Property("Hint", &TTAction::FHint);
    p.Property("ImageIndex", &TTAction::FImageIndex).Default(-1);
    p.Property("ShortCut", &TTAction::FShortCut).Default(0);
    p.Property("OnExecute", &TTAction::FOnExecute);
}

void TTAction::SetParentComponent(TComponent* value) {
    if (FList != nullptr) {
        auto& list = FList->FActions;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    FList = dynamic_cast<TTActionList*>(value);
    if (FList != nullptr) FList->FActions.push_back(this);
}

void TTDataModule::DeclareProperties(TPropertyBuilder<TTDataModule>& p) {
    p.Property("OldCreateOrder", &TTDataModule::FOldCreateOrder);
    p.Property("Left", &TTDataModule::FLeft);
    p.Property("Top", &TTDataModule::FTop);
    p.Property("Height", &TTDataModule::FHeight);
    p.Property("Width", &TTDataModule::FWidth);
    p.Method("actRefreshExecute", &TTDataModule::actRefreshExecute);
}

void TTDataModule::actRefreshExecute(TObject*) { ++FRefreshes; }

TTWatcher::~TTWatcher() {
    BeforeDestruction();
}

void TTWatcher::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    FLog.push_back((operation == opInsert ? "insert " : "remove ") + component->Name());
}

const TClassInfo* TestClassFor(const std::string& className) {
    static const std::map<std::string, const TClassInfo*> map = {
        {"TForm1", &TTForm1::ClassInfo},       {"TForm2", &TTForm2::ClassInfo},
        {"TButton", &TTButton::ClassInfo},     {"TSpeedButton", &TTSpeedButton::ClassInfo},
        {"TMemo", &TTMemo::ClassInfo},         {"TListView", &TTListView::ClassInfo},
        {"TDataModule1", &TTDataModule::ClassInfo}, {"TActionList", &TTActionList::ClassInfo},
        {"TAction", &TTAction::ClassInfo},     {"TLabel", &TTGeneric::ClassInfo},
        {"TEdit", &TTGeneric::ClassInfo},      {"TPanel", &TTGeneric::ClassInfo},
        {"TCheckBox", &TTGeneric::ClassInfo},  {"TBevel", &TTGeneric::ClassInfo},
        {"TImageList", &TTNonVisual::ClassInfo}};
    auto it = map.find(className);
    return it != map.end() ? it->second : GetClass(className);
}

std::string DelphiDemoDir() {
    return (std::filesystem::path(__FILE__).parent_path() / "../../../examples/DelphiDemo").lexically_normal().string();
}
