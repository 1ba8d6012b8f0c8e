#include "model/KDLContnrs.h"

#include <cstdint>

#include "rtl/SysUtils.h"

namespace {
constexpr const char* UnitName = "KDLContnrs";
}

void KDLAssert(bool cond, int line) { Assert(cond, UnitName, line); }

void KDLCheckSlot(int slot, int count) { Assert(slot >= 0 && slot < count, UnitName, __LINE__); }

// ---------------------------------------------------------------------------------------------
// TKDLObjHashTable

TKDLObjHashTable::TKDLObjHashTable(int bucketCount) : FBucketCount(bucketCount) {
    // h mod 0 has no answer.
    Assert(bucketCount > 0, UnitName, __LINE__);
    FBuckets.resize(static_cast<size_t>(bucketCount));
}

TKDLObjHashTable::~TKDLObjHashTable() {
    if (!FOwnsObjects) return;
    for (const auto& bucket : FBuckets) {
        if (!bucket) continue;
        for (int i = 0; i < bucket->Count(); ++i) delete bucket->Objects(i);
    }
}

int TKDLObjHashTable::BucketOf(const std::string& key) const {
    std::uint32_t h = 0;
    for (const char c : key) {
        const auto code = static_cast<unsigned char>(c);
        h = h * 23u + (code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code);
    }
    return static_cast<int>(h % static_cast<std::uint32_t>(FBucketCount));
}

void TKDLObjHashTable::FreeValue(TObject* obj) const {
    if (FOwnsObjects) delete obj;
}

int TKDLObjHashTable::Locate(const std::string& key, int& position) const {
    const int bucket = BucketOf(key);
    const TStringList* list = FBuckets[bucket].get();
    int index = -1;
    position = list && list->Find(key, index) ? index : -1;
    return bucket;
}

void TKDLObjHashTable::Put(const std::string& key, TObject* obj) {
    int position;
    const int bucket = Locate(key, position);
    auto& list = FBuckets[bucket];
    if (position >= 0) {
        TObject* old = list->Objects(position);
        list->PutObject(position, obj);
        // Putting the same object again must not free what is now stored.
        if (old != obj) FreeValue(old);
        return;
    }
    if (!list) {
        list = std::make_unique<TStringList>();
        list->SetSorted(true);
        list->SetCapacity(FBucketCount / 4);
    }
    ++FCount;
    list->AddObject(key, obj);
}

TObject* TKDLObjHashTable::Find(const std::string& key) const {
    int position;
    const int bucket = Locate(key, position);
    return position >= 0 ? FBuckets[bucket]->Objects(position) : nullptr;
}

bool TKDLObjHashTable::Contains(const std::string& key) const {
    int position;
    Locate(key, position);
    return position >= 0;
}

void TKDLObjHashTable::Remove(const std::string& key) {
    int position;
    const int bucket = Locate(key, position);
    RemoveAt(bucket, position);
}

TObject* TKDLObjHashTable::RemoveAt(int bucket, int position) {
    if (position == -1) return nullptr;
    KDLCheckSlot(bucket, FBucketCount);
    TStringList* list = FBuckets[bucket].get();
    KDLCheckSlot(position, list ? list->Count() : 0);
    TObject* obj = list->Objects(position);
    // The entry goes first, so a value's destructor never sees itself still in the table.
    list->Delete(position);
    --FCount;
    KDLAssert(FCount >= 0, KDLNegativeCountLine);
    if (!FOwnsObjects) return obj;
    delete obj;
    return nullptr;
}

void TKDLObjHashTable::PutIndex(const std::string& key, int value) {
    // An owning table would free the number as if it were an object.
    Assert(!FOwnsObjects, UnitName, __LINE__);
    Put(key, reinterpret_cast<TObject*>(static_cast<std::intptr_t>(value)));
}

int TKDLObjHashTable::FindIndex(const std::string& key) const {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(Find(key)));
}
