#pragma once
// The persistent root, components (names, owners, free notification) and collections.
#include <functional>
#include <string>
#include <vector>

#include "rtl/Classes.h"
#include "rtl/SysUtils.h"
#include "vcl/TypInfo.h"

class TComponent;
class TCollection;
struct TDfmValue;
struct TDfmProperty;

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Bad component names, duplicate names, invalid owners.
class EComponentError : public Exception {
public:
    using Exception::Exception;
};
// Failures of form resources. Line is the 1-based line of the text, 0 when unknown.
class EFilerError : public Exception {
public:
    using Exception::Exception;
};
class EReadError : public EFilerError {
public:
    EReadError(const std::string& msg, int line) : EFilerError(msg), FLine(line) {}
    int Line() const { return FLine; }

private:
    int FLine;
};

// The root of every class with class information and published properties.
class TPersistent : public TObject {
public:
    static const TClassInfo ClassInfo;
    TPersistent() = default;
    TPersistent(const TPersistent&) = delete;
    TPersistent& operator=(const TPersistent&) = delete;
    ~TPersistent() override = default;

    virtual const TClassInfo* ClassType() const { return &ClassInfo; }
    const std::string& ClassName() const { return ClassType()->Name(); }
    bool ClassNameIs(const std::string& name) const;  // letter case ignored
    // Is of the class or descends from it.
    bool InheritsFrom(const TClassInfo* info) const { return ClassType()->InheritsFrom(info); }
    bool InheritsFrom(const std::string& className) const { return ClassType()->InheritsFrom(className); }

    // Copies source into this object. The base asks source->AssignTo and raises EConvertError
    // "Cannot assign a TX to a TY" when neither side knows how.
    virtual void Assign(const TPersistent* source);

    // Form resources call this for a property path the table does not have ("Items.Strings",
    // "Bitmap.Data"); return true when the value was taken. The root component of the resource
    // is passed for reference lookups.
    virtual bool ReadExtraProperty(const std::string& path, const TDfmValue& value, TComponent* root);
    // Writers call this to add properties that are not in the table.
    virtual void WriteExtraProperties(std::vector<TDfmProperty>& props) const;

protected:
    virtual void AssignTo(TPersistent* dest) const;
};

enum TOperation { opInsert, opRemove };
QBR_ENUM_INFO(TOperation, "opInsert", "opRemove");

enum TComponentStateFlag {
    csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor, csUpdating,
    csFixups, csFreeNotification, csInline, csDesignInstance
};
QBR_ENUM_INFO(TComponentStateFlag, "csLoading", "csReading", "csWriting", "csDestroying",
              "csDesigning", "csAncestor", "csUpdating", "csFixups", "csFreeNotification",
              "csInline", "csDesignInstance");
using TComponentState = TSet<TComponentStateFlag>;

// A named object with an owner. The owner frees its components (last inserted first); a component
// freed on its own leaves its owner's list. Free notification tells linked components that one of
// them is going away.
class TComponent : public TPersistent {
    QBR_CLASS(TComponent, TPersistent)
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    static void DeclareProperties(TPropertyBuilder<TComponent>& p);  // Name, Tag

    const std::string& Name() const { return FName; }
    // Raises EComponentError "'X' is not a valid component name" for a name that is not an
    // identifier and "A component named X already exists" when the owner has one (letter case
    // ignored). An empty name is allowed.
    virtual void SetName(const std::string& value);
    int Tag() const { return FTag; }
    void SetTag(int value) { FTag = value; }

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const;  // raises EComponentError out of range
    int ComponentIndex() const;                // position in the owner's list, -1 without owner
    TComponent* FindComponent(const std::string& name) const;  // letter case ignored; nullptr
    // Takes ownership (leaving the previous owner); raises EComponentError for a duplicate name.
    void InsertComponent(TComponent* component);
    // Gives ownership up; the component is not freed.
    void RemoveComponent(TComponent* component);
    // Frees every owned component, the last inserted first.
    void DestroyComponents();
    // Marks this component and its owned components as being destroyed.
    void Destroying();
    // Everything the base destructor does, done while the object is still whole: marks it as
    // being destroyed, tells the free-notification links, frees the owned components and leaves
    // the owner (which hears of it). A descendant whose Notification reads its own members, or
    // whose owner or links look at it as what it is, calls this first in its destructor.
    void BeforeDestruction();

    // The handler names that form texts bound to this component's events ("OnClick" ->
    // "Button1Click"), so that writers can name them again.
    void SetMethodName(const std::string& event, const std::string& handler);
    std::string MethodName(const std::string& event) const;  // "" when none

    // Links the two components: when either is freed the other gets Notification(opRemove).
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);
    // Points a linked-component field at value, moving the free notification from the old
    // component to the new one. False when the field already held value.
    template <class T>
    bool ReplaceLink(T*& field, T* value) {
        if (value == field) return false;
        if (field != nullptr) field->RemoveFreeNotification(this);
        field = value;
        if (value != nullptr) value->FreeNotification(this);
        return true;
    }

    TComponentState ComponentState() const { return FComponentState; }
    void SetDesigning(bool value, bool setChildren = true);
    // Readers: set csLoading and csReading while properties are set, then call Loaded.
    void BeginLoading();
    virtual void Loaded();  // clears csLoading and csReading (EndLoading)
    void EndLoading();      // only clears the flags: a load that failed half way

    // Called on the owner when a component is inserted or removed, on every owned component in
    // turn (so siblings learn of each other), and on free-notification links with opRemove.
    virtual void Notification(TComponent* AComponent, TOperation Operation);

    // The nesting of form resources, which need not be the ownership: a control's parent. The
    // base has none. Readers call SetParentComponent with the object the text nests this one in
    // (the root for top-level objects); writers nest by GetParentComponent and GetChildren.
    virtual bool HasParent() const { return false; }
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual void SetParentComponent(TComponent* value);
    // The components written inside this one, in order. The base: for the root, the owned
    // components without a parent.
    virtual void GetChildren(const std::function<void(TComponent*)>& proc, const TComponent* root) const;

protected:
    void ValidateRename(TComponent* component, const std::string& curName, const std::string& newName) const;

private:
    void Insert(TComponent* component);
    void Remove(TComponent* component);
    std::string FName;
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    std::vector<std::pair<std::string, std::string>> FMethodNames;
    int FTag = 0;
    TComponentState FComponentState;
};

// Valid component names: a letter or "_" first, then letters, digits and "_".
bool IsValidIdent(const std::string& name);

// Creates a component of a class readers may create; raises EComponentError when the class has
// no factory or is no component.
TComponent* CreateComponent(const TClassInfo& info, TComponent* owner);

// One item of a collection; freed with its collection, or on its own (then it leaves it).
class TCollectionItem : public TPersistent {
    QBR_CLASS(TCollectionItem, TPersistent)
public:
    explicit TCollectionItem(TCollection* collection);
    ~TCollectionItem() override;
    TCollection* Collection() const { return FCollection; }
    void SetCollection(TCollection* value);
    int Index() const;
    void SetIndex(int value);
    int ID() const { return FID; }
    virtual std::string DisplayName() const;  // class name by default

protected:
    void Changed(bool allItems);

private:
    friend class TCollection;
    TCollection* FCollection = nullptr;
    int FID = 0;
};

// An owned, ordered list of items of one class, read from form resources as "< item ... end >".
class TCollection : public TPersistent {
    QBR_CLASS(TCollection, TPersistent)
public:
    // itemClass must be a collection item class implemented with QBR_IMPLEMENT_ITEM.
    explicit TCollection(const TClassInfo& itemClass, TPersistent* owner = nullptr);
    ~TCollection() override;
    const TClassInfo& ItemClass() const { return *FItemClass; }
    TPersistent* Owner() const { return FOwner; }
    int Count() const { return static_cast<int>(FItems.size()); }
    TCollectionItem* Items(int index) const;  // raises EComponentError out of range
    TCollectionItem* Add();
    TCollectionItem* Insert(int index);
    void Delete(int index);
    void Clear();
    TCollectionItem* FindItemID(int id) const;
    // Copies the items of another collection property by property.
    void Assign(const TPersistent* source) override;
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    // Called after a change of an item (nullptr: of the whole collection) outside updates.
    TNotifyEvent OnChange;

protected:
    virtual void Update(TCollectionItem* item);
    void Changed();

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* item);
    void RemoveItem(TCollectionItem* item);
    const TClassInfo* FItemClass;
    TPersistent* FOwner;
    std::vector<TCollectionItem*> FItems;
    int FNextID = 0;
    int FUpdateCount = 0;
};

// Copies every published, readable and writable property of source into dest (same class or an
// ancestor's properties); sub-objects are copied with Assign.
void AssignProperties(TPersistent* dest, const TPersistent* source);

template <class T> TPersistent* qbr_typinfo::NewComponent(TPersistent* owner) {
    TComponent* o = nullptr;
    if (owner != nullptr) {
        o = dynamic_cast<TComponent*>(owner);
        if (o == nullptr) throw EComponentError("The owner of a " + T::ClassInfo.Name() + " must be a component");
    }
    return new T(o);
}
template <class T> TPersistent* qbr_typinfo::NewItem(TPersistent* owner) {
    auto* c = dynamic_cast<TCollection*>(owner);
    if (c == nullptr) throw EComponentError("A " + T::ClassInfo.Name() + " must belong to a collection");
    return new T(c);
}
