#pragma once
// The object model's containers: a hash table from names to objects, and two slot lists whose
// slot numbers stay valid because a deleted entry leaves a hole that a later addition fills.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "com/Interface.h"
#include "rtl/Classes.h"

// The lines the containers' assertion reports carry (text "Assertion failure", unit KDLContnrs).
constexpr int KDLNegativeCountLine = 181;
constexpr int KDLEmptyObjectLine = 227;
constexpr int KDLEmptyInterfaceLine = 296;

// Raises the unit's "Assertion failure" with line when cond is false.
void KDLAssert(bool cond, int line);
// A slot outside 0..count-1 is a programming error.
void KDLCheckSlot(int slot, int count);

// ---------------------------------------------------------------------------------------------
// Hash table

// Keys compare without regard to ASCII letter case and keep the case they were first put with.
// Each bucket is a sorted string list, created on first use.
class TKDLObjHashTable {
public:
    explicit TKDLObjHashTable(int bucketCount);
    // Frees every value when the table owns them.
    ~TKDLObjHashTable();
    TKDLObjHashTable(const TKDLObjHashTable&) = delete;
    TKDLObjHashTable& operator=(const TKDLObjHashTable&) = delete;

    // Inserts, or replaces the value of an existing key (an owning table frees the old value).
    void Put(const std::string& key, TObject* obj);
    // nullptr when absent.
    TObject* Find(const std::string& key) const;
    bool Contains(const std::string& key) const;
    void Remove(const std::string& key);
    // Answers the bucket of key and sets position to its place there, -1 when absent.
    int Locate(const std::string& key, int& position) const;
    // Removes the entry that Locate found; position -1 does nothing. Answers the value, or
    // nullptr when the table owns it (it is freed then).
    TObject* RemoveAt(int bucket, int position);

    // Numbers as values (positions or slots + 1), for tables that do not own their values.
    void PutIndex(const std::string& key, int value);
    // 0 when absent.
    int FindIndex(const std::string& key) const;

    int Count() const { return FCount; }
    int BucketCount() const { return FBucketCount; }
    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool value) { FOwnsObjects = value; }

private:
    int BucketOf(const std::string& key) const;
    void FreeValue(TObject* obj) const;
    std::vector<std::unique_ptr<TStringList>> FBuckets;
    int FBucketCount;
    int FCount = 0;
    bool FOwnsObjects = false;
};

// ---------------------------------------------------------------------------------------------
// Slot lists

// The bookkeeping of both slot lists. FFreeCount is the number of holes; every slot at or below
// FLastFree is occupied. An empty TSlot marks a hole.
template <class TSlot>
class TKDLSlots {
public:
    TKDLSlots() = default;
    TKDLSlots(const TKDLSlots&) = delete;
    TKDLSlots& operator=(const TKDLSlots&) = delete;

    // Slots, holes included.
    int Count() const { return static_cast<int>(FList.size()); }
    void SetCapacity(int n) { FList.reserve(n > 0 ? static_cast<size_t>(n) : 0); }

protected:
    ~TKDLSlots() = default;

    int Store(TSlot value) {
        if (FFreeCount > 0) {
            for (int slot = FLastFree + 1; slot < Count(); ++slot) {
                if (FList[slot]) continue;
                --FFreeCount;
                FList[slot] = std::move(value);
                FLastFree = slot;
                return slot;
            }
            // Not reached while the holes are counted right; appending keeps the list sound.
            FFreeCount = 0;
        }
        FList.push_back(std::move(value));
        return Count() - 1;
    }

    // Empties the slot and hands its content over. A hole stays a hole and is not counted again,
    // so the free count always equals the number of holes.
    TSlot Take(int slot) {
        KDLCheckSlot(slot, Count());
        TSlot taken = std::exchange(FList[slot], TSlot{});
        if (!taken) return taken;
        ++FFreeCount;
        if (FLastFree >= slot) FLastFree = slot - 1;
        return taken;
    }

    const TSlot& At(int slot) const {
        KDLCheckSlot(slot, Count());
        return FList[slot];
    }

    // Forgets every slot; the caller has emptied them.
    void Reset() {
        FList.clear();
        FFreeCount = 0;
        FLastFree = -1;
    }

private:
    std::vector<TSlot> FList;
    int FFreeCount = 0;
    int FLastFree = -1;
};

// Non-owning references.
template <class T = TObject>
class TKDLObjectList : public TKDLSlots<T*> {
public:
    int Add(T* obj) {
        KDLAssert(obj != nullptr, KDLEmptyObjectLine);
        return this->Store(obj);
    }
    // The object that was there; nullptr for a hole.
    T* Delete(int slot) { return this->Take(slot); }
    // nullptr for a hole.
    T* Items(int slot) const { return this->At(slot); }
};

// Owning references: each occupied slot holds one reference on its interface.
template <class I = IInterface>
class TKDLInterfaceList : public TKDLSlots<TComPtr<I>> {
public:
    ~TKDLInterfaceList() { Clear(); }

    int Add(const TComPtr<I>& intf) {
        KDLAssert(static_cast<bool>(intf), KDLEmptyInterfaceLine);
        return this->Store(intf);
    }
    // intf receives the list's reference (empty for a hole).
    void Delete(int slot, TComPtr<I>& intf) { intf = this->Take(slot); }
    // Releases every reference, from the last slot to the first, and leaves no slot behind.
    void Clear() {
        for (int slot = this->Count() - 1; slot >= 0; --slot) this->Take(slot).Reset();
        this->Reset();
    }
    // intf is empty for a hole.
    void Items(int slot, TComPtr<I>& intf) const { intf = this->At(slot); }
};
