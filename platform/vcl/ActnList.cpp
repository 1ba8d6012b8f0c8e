#include "vcl/ActnList.h"

#include <algorithm>

#include "vcl/ImgList.h"

namespace {

// Captions are the same when they read the same without accelerators.
bool SameCaption(const std::string& a, const std::string& b) { return SameText(StripHotkey(a), StripHotkey(b)); }

TCustomAction* AsCustom(TBasicAction* action) { return dynamic_cast<TCustomAction*>(action); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Links

TBasicActionLink::~TBasicActionLink() {
    if (FAction != nullptr) FAction->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction* value) {
    if (value == FAction) return;
    if (FAction != nullptr) FAction->UnRegisterChanges(this);
    FAction = value;
    if (value != nullptr) value->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent) {
    if (FAction == nullptr) return false;
    TBasicAction* action = FAction;
    action->SetActionComponent(AComponent);
    bool result = false;
    try {
        result = action->Execute();
    } catch (...) {
        if (FAction == action) action->SetActionComponent(nullptr);
        throw;
    }
    if (FAction == action) action->SetActionComponent(nullptr);
    return result;
}

bool TBasicActionLink::Update() { return FAction != nullptr && FAction->Update(); }

void TBasicActionLink::ActionFreed() { FAction = nullptr; }

TControlActionLink::TControlActionLink(TControl* client) : TBasicActionLink(client) {}

void TControlActionLink::SetCaption(const std::string& value) {
    auto* a = AsCustom(FAction);
    if (a != nullptr && SameCaption(Control()->Caption(), a->Caption())) Control()->SetCaption(value);
}
void TControlActionLink::SetEnabled(bool value) {
    auto* a = AsCustom(FAction);
    if (a != nullptr && Control()->Enabled() == a->Enabled()) Control()->SetEnabled(value);
}
void TControlActionLink::SetHint(const std::string& value) {
    auto* a = AsCustom(FAction);
    if (a != nullptr && Control()->Hint() == a->Hint()) Control()->SetHint(value);
}
void TControlActionLink::SetHelpContext(int value) {
    auto* a = AsCustom(FAction);
    if (a != nullptr && Control()->HelpContext() == a->HelpContext()) Control()->SetHelpContext(value);
}
void TControlActionLink::SetVisible(bool value) {
    auto* a = AsCustom(FAction);
    if (a != nullptr && Control()->Visible() == a->Visible()) Control()->SetVisible(value);
}
void TControlActionLink::SetChecked(bool value) {
    auto* a = AsCustom(FAction);
    if (a != nullptr && OnChecked && CheckedOf && CheckedOf() == a->Checked()) OnChecked(value);
}
void TControlActionLink::SetImageIndex(int value) {
    auto* a = AsCustom(FAction);
    if (a != nullptr && OnImageIndex && ImageIndexOf && ImageIndexOf() == a->ImageIndex()) OnImageIndex(value);
}

void TControlActionLink::Assign() {
    auto* a = AsCustom(FAction);
    if (a == nullptr) return;
    TControl* c = Control();
    c->SetCaption(a->Caption());
    c->SetEnabled(a->Enabled());
    c->SetHint(a->Hint());
    c->SetHelpContext(a->HelpContext());
    c->SetVisible(a->Visible());
    if (OnChecked) OnChecked(a->Checked());
    if (OnImageIndex) OnImageIndex(a->ImageIndex());
}

TMenuActionLink::TMenuActionLink(TMenuItem* client) : TBasicActionLink(client) {}

void TMenuActionLink::SetCaption(const std::string& value) {
    auto* a = AsCustom(FAction);
    if (a != nullptr && SameCaption(Item()->Caption(), a->Caption())) Item()->SetCaption(value);
}
void TMenuActionLink::SetChecked(bool value) {
    auto* a = AsCustom(FAction);
    if (a != nullptr && Item()->Checked() == a->Checked()) Item()->SetChecked(value);
}
void TMenuActionLink::SetEnabled(bool value) {
    auto* a = AsCustom(FAction);
    if (a != nullptr && Item()->Enabled() == a->Enabled()) Item()->SetEnabled(value);
}
void TMenuActionLink::SetHelpContext(int value) {
    auto* a = AsCustom(FAction);
    if (a != nullptr && Item()->HelpContext() == a->HelpContext()) Item()->SetHelpContext(value);
}
void TMenuActionLink::SetHint(const std::string& value) {
    auto* a = AsCustom(FAction);
    if (a != nullptr && Item()->Hint() == a->Hint()) Item()->SetHint(value);
}
void TMenuActionLink::SetImageIndex(int value) {
    auto* a = AsCustom(FAction);
    if (a != nullptr && Item()->ImageIndex() == a->ImageIndex()) Item()->SetImageIndex(value);
}
void TMenuActionLink::SetShortCut(TShortCut value) {
    auto* a = AsCustom(FAction);
    if (a != nullptr && Item()->ShortCut() == a->ShortCut()) Item()->SetShortCut(value);
}
void TMenuActionLink::SetVisible(bool value) {
    auto* a = AsCustom(FAction);
    if (a != nullptr && Item()->Visible() == a->Visible()) Item()->SetVisible(value);
}

void TMenuActionLink::Assign() {
    auto* a = AsCustom(FAction);
    if (a == nullptr) return;
    TMenuItem* i = Item();
    i->SetCaption(a->Caption());
    i->SetChecked(a->Checked());
    i->SetEnabled(a->Enabled());
    i->SetHelpContext(a->HelpContext());
    i->SetHint(a->Hint());
    i->SetImageIndex(a->ImageIndex());
    i->SetShortCut(a->ShortCut());
    i->SetVisible(a->Visible());
}

// ---------------------------------------------------------------------------------------------
// TBasicAction

QBR_IMPLEMENT_CLASS(TBasicAction);

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction() {
    std::vector<TBasicActionLink*> clients;
    clients.swap(FClients);
    for (TBasicActionLink* link : clients) link->ActionFreed();
}

void TBasicAction::DeclareProperties(TPropertyBuilder<TBasicAction>& p) {
    p.Property("OnExecute", &TBasicAction::OnExecute);
    p.Property("OnUpdate", &TBasicAction::OnUpdate);
}

bool TBasicAction::Execute() {
    if (!OnExecute) return false;
    OnExecute(this);
    return true;
}

bool TBasicAction::Update() {
    if (!OnUpdate) return false;
    OnUpdate(this);
    return true;
}

void TBasicAction::RegisterChanges(TBasicActionLink* link) {
    if (std::find(FClients.begin(), FClients.end(), link) == FClients.end()) FClients.push_back(link);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* link) {
    FClients.erase(std::remove(FClients.begin(), FClients.end(), link), FClients.end());
}

void TBasicAction::Change() {
    for (TBasicActionLink* link : std::vector<TBasicActionLink*>(FClients)) link->Change();
}

// ---------------------------------------------------------------------------------------------
// TContainedAction

QBR_IMPLEMENT_CLASS(TContainedAction);

TContainedAction::TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}

TContainedAction::~TContainedAction() { SetActionList(nullptr); }

void TContainedAction::DeclareProperties(TPropertyBuilder<TContainedAction>& p) {
    p.Property("Category", &TContainedAction::Category, &TContainedAction::SetCategory);
}

void TContainedAction::SetActionList(TCustomActionList* value) {
    if (value == FActionList) return;
    if (FActionList != nullptr) FActionList->RemoveAction(this);
    if (value != nullptr) value->AddAction(this);
}

void TContainedAction::SetCategory(const std::string& value) {
    if (value == FCategory) return;
    FCategory = value;
    if (FActionList != nullptr) FActionList->Changed();
}

int TContainedAction::Index() const { return FActionList != nullptr ? FActionList->IndexOf(this) : -1; }

void TContainedAction::SetIndex(int value) {
    if (FActionList == nullptr) return;
    auto& list = FActionList->FActions;
    int cur = Index();
    if (value < 0) value = 0;
    if (value >= static_cast<int>(list.size())) value = static_cast<int>(list.size()) - 1;
    if (value == cur) return;
    list.erase(list.begin() + cur);
    list.insert(list.begin() + value, this);
    FActionList->Changed();
}

bool TContainedAction::Execute() {
    if (FActionList != nullptr && FActionList->ExecuteAction(this)) return true;
    return TBasicAction::Execute();
}

bool TContainedAction::Update() {
    if (FActionList != nullptr && FActionList->UpdateAction(this)) return true;
    return TBasicAction::Update();
}

TComponent* TContainedAction::GetParentComponent() const { return FActionList; }

void TContainedAction::SetParentComponent(TComponent* value) {
    if (value == nullptr) {
        SetActionList(nullptr);
        return;
    }
    auto* list = dynamic_cast<TCustomActionList*>(value);
    if (list == nullptr) throw EComponentError("An action cannot be placed in a " + value->ClassName());
    SetActionList(list);
}

// ---------------------------------------------------------------------------------------------
// TCustomAction

QBR_IMPLEMENT_CLASS(TCustomAction);

TCustomAction::TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}

void TCustomAction::DeclareProperties(TPropertyBuilder<TCustomAction>& p) {
    p.Property("AutoCheck", &TCustomAction::AutoCheck, &TCustomAction::SetAutoCheck).Default(false);
    p.Property("Caption", &TCustomAction::Caption, &TCustomAction::SetCaption);
    p.Property("Checked", &TCustomAction::Checked, &TCustomAction::SetChecked).Default(false);
    p.Property("Enabled", &TCustomAction::Enabled, &TCustomAction::SetEnabled).Default(true);
    p.Property("GroupIndex", &TCustomAction::GroupIndex, &TCustomAction::SetGroupIndex).Default(0);
    p.Property("HelpContext", &TCustomAction::HelpContext, &TCustomAction::SetHelpContext).Default(0);
    p.Property("Hint", &TCustomAction::Hint, &TCustomAction::SetHint);
    p.Property("ImageIndex", &TCustomAction::ImageIndex, &TCustomAction::SetImageIndex).Default(-1);
    p.Property("ShortCut", &TCustomAction::ShortCut, &TCustomAction::SetShortCut).Default(0);
    p.Property("Visible", &TCustomAction::Visible, &TCustomAction::SetVisible).Default(true);
}

// Links compare the client with the old value, so the clients hear of a change first.
void TCustomAction::SetCaption(const std::string& value) {
    if (value == FCaption) return;
    for (TBasicActionLink* l : std::vector<TBasicActionLink*>(FClients)) l->SetCaption(value);
    FCaption = value;
    Change();
}

void TCustomAction::SetChecked(bool value) {
    if (value == FChecked) return;
    for (TBasicActionLink* l : std::vector<TBasicActionLink*>(FClients)) l->SetChecked(value);
    FChecked = value;
    if (value && FGroupIndex > 0 && ActionList() != nullptr) {
        for (int i = 0; i < ActionList()->ActionCount(); ++i) {
            auto* other = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
            if (other != nullptr && other != this && other->FGroupIndex == FGroupIndex) other->SetChecked(false);
        }
    }
    Change();
}

void TCustomAction::SetEnabled(bool value) {
    if (value == FEnabled) return;
    for (TBasicActionLink* l : std::vector<TBasicActionLink*>(FClients)) l->SetEnabled(value);
    FEnabled = value;
    Change();
}

void TCustomAction::SetVisible(bool value) {
    if (value == FVisible) return;
    for (TBasicActionLink* l : std::vector<TBasicActionLink*>(FClients)) l->SetVisible(value);
    FVisible = value;
    Change();
}

void TCustomAction::SetHint(const std::string& value) {
    if (value == FHint) return;
    for (TBasicActionLink* l : std::vector<TBasicActionLink*>(FClients)) l->SetHint(value);
    FHint = value;
    Change();
}

void TCustomAction::SetHelpContext(int value) {
    if (value == FHelpContext) return;
    for (TBasicActionLink* l : std::vector<TBasicActionLink*>(FClients)) l->SetHelpContext(value);
    FHelpContext = value;
    Change();
}

void TCustomAction::SetImageIndex(int value) {
    if (value == FImageIndex) return;
    for (TBasicActionLink* l : std::vector<TBasicActionLink*>(FClients)) l->SetImageIndex(value);
    FImageIndex = value;
    Change();
}

void TCustomAction::SetShortCut(TShortCut value) {
    if (value == FShortCut) return;
    for (TBasicActionLink* l : std::vector<TBasicActionLink*>(FClients)) l->SetShortCut(value);
    FShortCut = value;
    Change();
}

void TCustomAction::SetGroupIndex(int value) {
    if (value == FGroupIndex) return;
    FGroupIndex = value;
    if (FChecked && value > 0 && ActionList() != nullptr) {
        for (int i = 0; i < ActionList()->ActionCount(); ++i) {
            auto* other = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
            if (other != nullptr && other != this && other->FGroupIndex == value) other->SetChecked(false);
        }
    }
}

bool TCustomAction::Execute() {
    if (ActionList() != nullptr && ActionList()->State() != asNormal) return false;
    Update();
    if (!FEnabled) return false;
    if (FAutoCheck) SetChecked(!FChecked);
    return TContainedAction::Execute();
}

QBR_IMPLEMENT_COMPONENT(TAction);
TAction::TAction(TComponent* AOwner) : TCustomAction(AOwner) {}

QBR_IMPLEMENT_COMPONENT(TCommandAction);
TCommandAction::TCommandAction(TComponent* AOwner) : TAction(AOwner) {}

// ---------------------------------------------------------------------------------------------
// TCustomActionList

QBR_IMPLEMENT_CLASS(TCustomActionList);

TCustomActionList::TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomActionList::~TCustomActionList() {
    Destroying();
    for (TContainedAction* a : FActions) a->FActionList = nullptr;
    FActions.clear();
}

void TCustomActionList::DeclareProperties(TPropertyBuilder<TCustomActionList>& p) {
    p.Property("Images", &TCustomActionList::Images, &TCustomActionList::SetImages);
    p.Property("State", &TCustomActionList::State, &TCustomActionList::SetState).Default(asNormal);
    p.Property("OnChange", &TCustomActionList::OnChange);
    p.Property("OnExecute", &TCustomActionList::OnExecute);
    p.Property("OnUpdate", &TCustomActionList::OnUpdate);
}

TContainedAction* TCustomActionList::Actions(int index) const {
    if (index < 0 || index >= ActionCount())
        throw EComponentError("List index out of bounds (" + std::to_string(index) + ")");
    return FActions[static_cast<size_t>(index)];
}

int TCustomActionList::IndexOf(const TContainedAction* action) const {
    auto it = std::find(FActions.begin(), FActions.end(), action);
    return it == FActions.end() ? -1 : static_cast<int>(it - FActions.begin());
}

TContainedAction* TCustomActionList::FindAction(const std::string& name) const {
    for (TContainedAction* a : FActions) {
        if (SameText(a->Name(), name)) return a;
    }
    return nullptr;
}

void TCustomActionList::SetImages(TCustomImageList* value) {
    if (!ReplaceLink(FImages, value)) return;
}

void TCustomActionList::SetState(TActionListState value) {
    if (value == FState) return;
    FState = value;
    if (value == asSuspendedEnabled) {
        for (TContainedAction* a : FActions) {
            if (auto* c = dynamic_cast<TCustomAction*>(a)) c->SetEnabled(true);
        }
    }
}

bool TCustomActionList::ExecuteAction(TBasicAction* action) {
    bool handled = false;
    if (OnExecute) OnExecute(action, handled);
    return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* action) {
    if (FState != asNormal) return true;
    bool handled = false;
    if (OnUpdate) OnUpdate(action, handled);
    return handled;
}

void TCustomActionList::UpdateActions() {
    for (TContainedAction* a : std::vector<TContainedAction*>(FActions)) a->Update();
}

void TCustomActionList::GetChildren(const std::function<void(TComponent*)>& proc, const TComponent* root) const {
    for (TContainedAction* a : FActions) {
        if (root == nullptr || a->Owner() == root) proc(a);
    }
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FImages) FImages = nullptr;
}

void TCustomActionList::AddAction(TContainedAction* action) {
    FActions.push_back(action);
    action->FActionList = this;
    Changed();
}

void TCustomActionList::RemoveAction(TContainedAction* action) {
    FActions.erase(std::remove(FActions.begin(), FActions.end(), action), FActions.end());
    action->FActionList = nullptr;
    Changed();
}

void TCustomActionList::Changed() {
    if (OnChange && !ComponentState().Contains(csDestroying)) OnChange(this);
}

QBR_IMPLEMENT_COMPONENT(TActionList);
TActionList::TActionList(TComponent* AOwner) : TCustomActionList(AOwner) {}
