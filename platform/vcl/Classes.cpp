#include "vcl/Classes.h"

#include <algorithm>
#include <cctype>

const TClassInfo TPersistent::ClassInfo("TPersistent", nullptr, nullptr, nullptr);
QBR_IMPLEMENT_CLASS(TComponent);
QBR_IMPLEMENT_CLASS(TCollectionItem);
QBR_IMPLEMENT_CLASS(TCollection);

namespace {

}  // namespace

// ---------------------------------------------------------------------------------------------

bool TPersistent::ClassNameIs(const std::string& name) const { return SameText(ClassName(), name); }

void TPersistent::Assign(const TPersistent* source) {
    if (source != nullptr) {
        source->AssignTo(this);
        return;
    }
    throw EConvertError("Cannot assign a nil to a " + ClassName());
}

void TPersistent::AssignTo(TPersistent* dest) const {
    throw EConvertError("Cannot assign a " + ClassName() + " to a " + dest->ClassName());
}

bool TPersistent::ReadExtraProperty(const std::string&, const TDfmValue&, TComponent*) { return false; }

void TPersistent::WriteExtraProperties(std::vector<TDfmProperty>&) const {}

void AssignProperties(TPersistent* dest, const TPersistent* source) {
    for (const TPropInfo* sp : source->ClassType()->Properties()) {
        const TPropInfo* dp = dest->ClassType()->FindProperty(sp->Name);
        if (dp == nullptr || dp->Kind != sp->Kind) continue;
        if (dp->Strings && sp->Strings) {
            dp->Strings(dest)->Assign(*sp->Strings(const_cast<TPersistent*>(source)));
            continue;
        }
        if (!sp->Get) continue;
        if (sp->Kind == tkClass) {
            // Sub-objects (fonts, collections) are copied into; references are set.
            TPropValue v = sp->Get(source);
            auto* src = dynamic_cast<TPersistent*>(v.Obj);
            auto* dst = dp->Get ? dynamic_cast<TPersistent*>(dp->Get(dest).Obj) : nullptr;
            if (dp->Set && (src == nullptr || dynamic_cast<TComponent*>(src) != nullptr))
                dp->Set(dest, *dp, v);
            else if (dst != nullptr && src != nullptr)
                dst->Assign(src);
            continue;
        }
        if (dp->Set) dp->Set(dest, *dp, sp->Get(source));
    }
}

// ---------------------------------------------------------------------------------------------

bool IsValidIdent(const std::string& name) {
    if (name.empty()) return false;
    auto first = static_cast<unsigned char>(name[0]);
    if (!(std::isalpha(first) || first == '_')) return false;
    return std::all_of(name.begin(), name.end(), [](char ch) {
        auto c = static_cast<unsigned char>(ch);
        return std::isalnum(c) || c == '_';
    });
}

TComponent* CreateComponent(const TClassInfo& info, TComponent* owner) {
    if (!info.InheritsFrom(&TComponent::ClassInfo))
        throw EComponentError("Class " + info.Name() + " is not a component class");
    if (!info.CanCreate()) throw EComponentError("Class " + info.Name() + " cannot be created by name");
    return static_cast<TComponent*>(info.Create(owner));
}

void TComponent::DeclareProperties(TPropertyBuilder<TComponent>& p) {
    p.Property("Name", &TComponent::Name, &TComponent::SetName);
    p.Property("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
}

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner != nullptr) AOwner->InsertComponent(this);
}

TComponent::~TComponent() { BeforeDestruction(); }

void TComponent::BeforeDestruction() {
    Destroying();
    // Tell every linked component, and drop our entry from their lists.
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        auto& theirs = other->FFreeNotifies;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        other->Notification(this, opRemove);
    }
    DestroyComponents();
    if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

void TComponent::SetMethodName(const std::string& event, const std::string& handler) {
    for (auto it = FMethodNames.begin(); it != FMethodNames.end(); ++it)
        if (SameText(it->first, event)) {
            if (handler.empty())
                FMethodNames.erase(it);
            else
                it->second = handler;
            return;
        }
    if (!handler.empty()) FMethodNames.emplace_back(event, handler);
}

std::string TComponent::MethodName(const std::string& event) const {
    for (const auto& [e, h] : FMethodNames)
        if (SameText(e, event)) return h;
    return "";
}

void TComponent::Destroying() {
    if (FComponentState.Contains(csDestroying)) return;
    FComponentState.Include(csDestroying);
    for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        Remove(c);
        delete c;
    }
}

void TComponent::SetName(const std::string& value) {
    if (value == FName) return;
    if (!value.empty() && !IsValidIdent(value))
        throw EComponentError("'" + value + "' is not a valid component name");
    if (FOwner != nullptr)
        FOwner->ValidateRename(this, FName, value);
    else
        ValidateRename(nullptr, FName, value);
    FName = value;
}

void TComponent::ValidateRename(TComponent* component, const std::string& curName, const std::string& newName) const {
    if (component == nullptr || newName.empty() || SameText(curName, newName) || component->FOwner != this) return;
    if (FindComponent(newName) != nullptr) throw EComponentError("A component named " + newName + " already exists");
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw EComponentError("List index out of bounds (" + std::to_string(index) + ")");
    return FComponents[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const {
    if (FOwner == nullptr) return -1;
    auto& list = FOwner->FComponents;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, name)) return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
    if (component == nullptr || component->FOwner == this) return;
    for (const TComponent* o = this; o != nullptr; o = o->FOwner)
        if (o == component) throw EComponentError("A component cannot own itself or its owner");
    if (!component->FName.empty() && FindComponent(component->FName) != nullptr)
        throw EComponentError("A component named " + component->FName + " already exists");
    if (component->FOwner != nullptr) component->FOwner->RemoveComponent(component);
    Insert(component);
    if (FComponentState.Contains(csDesigning)) component->SetDesigning(true);
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    if (component == nullptr || component->FOwner != this) return;
    Notification(component, opRemove);
    Remove(component);
}

void TComponent::Insert(TComponent* component) {
    FComponents.push_back(component);
    component->FOwner = this;
}

void TComponent::Remove(TComponent* component) {
    FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), component), FComponents.end());
    component->FOwner = nullptr;
}

void TComponent::FreeNotification(TComponent* component) {
    if (component == nullptr || component == this) return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end())
        FFreeNotifies.push_back(component);
    auto& theirs = component->FFreeNotifies;
    if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
    FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    if (component == nullptr) return;
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), component), FFreeNotifies.end());
    auto& theirs = component->FFreeNotifies;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
    if (FFreeNotifies.empty()) FComponentState.Exclude(csFreeNotification);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove && AComponent != nullptr) RemoveFreeNotification(AComponent);
    // Backwards, and re-checked each step: a handler may free components.
    for (size_t i = FComponents.size(); i-- > 0;) {
        if (i >= FComponents.size()) continue;
        TComponent* c = FComponents[i];
        if (c != AComponent) c->Notification(AComponent, Operation);
    }
}

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::GetChildren(const std::function<void(TComponent*)>& proc, const TComponent* root) const {
    if (root != this) return;
    for (TComponent* c : FComponents)
        if (!c->HasParent()) proc(c);
}

void TComponent::SetDesigning(bool value, bool setChildren) {
    if (value)
        FComponentState.Include(csDesigning);
    else
        FComponentState.Exclude(csDesigning);
    if (setChildren)
        for (TComponent* c : FComponents) c->SetDesigning(value, true);
}

void TComponent::BeginLoading() {
    FComponentState.Include(csLoading);
    FComponentState.Include(csReading);
}

void TComponent::Loaded() { EndLoading(); }

void TComponent::EndLoading() {
    FComponentState.Exclude(csLoading);
    FComponentState.Exclude(csReading);
}

// ---------------------------------------------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection* collection) { SetCollection(collection); }

TCollectionItem::~TCollectionItem() {
    if (FCollection != nullptr) FCollection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* value) {
    if (value == FCollection) return;
    if (FCollection != nullptr) FCollection->RemoveItem(this);
    if (value != nullptr) value->InsertItem(this);
}

int TCollectionItem::Index() const {
    if (FCollection == nullptr) return -1;
    auto& items = FCollection->FItems;
    auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::SetIndex(int value) {
    int cur = Index();
    if (cur < 0 || value == cur) return;
    auto& items = FCollection->FItems;
    value = std::clamp(value, 0, static_cast<int>(items.size()) - 1);
    items.erase(items.begin() + cur);
    items.insert(items.begin() + value, this);
    Changed(true);
}

std::string TCollectionItem::DisplayName() const { return ClassName(); }

void TCollectionItem::Changed(bool allItems) {
    if (FCollection != nullptr && FCollection->FUpdateCount == 0) FCollection->Update(allItems ? nullptr : this);
}

TCollection::TCollection(const TClassInfo& itemClass, TPersistent* owner) : FItemClass(&itemClass), FOwner(owner) {
    QBR_ASSERT(itemClass.InheritsFrom(&TCollectionItem::ClassInfo), itemClass.Name() + " is not a collection item class");
}

TCollection::~TCollection() {
    FUpdateCount = 1;  // no change events while going
    Clear();
}

TCollectionItem* TCollection::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EComponentError("List index out of bounds (" + std::to_string(index) + ")");
    return FItems[static_cast<size_t>(index)];
}

TCollectionItem* TCollection::Add() {
    auto* item = dynamic_cast<TCollectionItem*>(FItemClass->Create(this));
    QBR_ASSERT(item != nullptr && item->FCollection == this, FItemClass->Name() + " did not join its collection");
    return item;
}

TCollectionItem* TCollection::Insert(int index) {
    BeginUpdate();
    TCollectionItem* item = nullptr;
    try {
        item = Add();
        item->SetIndex(index);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    return item;
}

void TCollection::Delete(int index) { delete Items(index); }

void TCollection::Clear() {
    if (FItems.empty()) return;
    BeginUpdate();
    while (!FItems.empty()) delete FItems.back();
    EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int id) const {
    for (TCollectionItem* item : FItems)
        if (item->FID == id) return item;
    return nullptr;
}

void TCollection::Assign(const TPersistent* source) {
    auto* other = dynamic_cast<const TCollection*>(source);
    if (other == nullptr) {
        TPersistent::Assign(source);
        return;
    }
    BeginUpdate();
    try {
        Clear();
        for (TCollectionItem* src : other->FItems) AssignProperties(Add(), src);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TCollection::EndUpdate() {
    if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TCollection::Update(TCollectionItem*) {
    if (OnChange) OnChange(this);
}

void TCollection::Changed() {
    if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* item) {
    FItems.push_back(item);
    item->FCollection = this;
    item->FID = FNextID++;
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* item) {
    FItems.erase(std::remove(FItems.begin(), FItems.end(), item), FItems.end());
    item->FCollection = nullptr;
    Changed();
}
