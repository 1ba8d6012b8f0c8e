#include "model/QBRTypes.h"

TComPtr<IQBRMsgLog> GlobalMsgLog;
TComPtr<IQBRProviderManager> GlobalProviderManager;
TComPtr<IQBRProjectManager> GlobalProjectManager;
TComPtr<IQBRItemsManager> GlobalItemsManager;
TComPtr<IQBRModuleManager> GlobalModuleManager;
TComPtr<IQBRMenuManager> GlobalMenuManager;
TComPtr<IQBRLockMenu> GlobalLockMenu;
TComPtr<IQBRProjectCommands> GlobalProjectCommands;
TComPtr<IQBRFilesCommands> GlobalFilesCommands;
TComPtr<IQBRCommands> GlobalCommands;
TComPtr<IQBRWebCommands> GlobalWebCommands;

namespace {
constexpr int ItemListBuckets = 50;
}

TQBRItemList::TQBRItemList() : FIndex(ItemListBuckets) {}

TQBRItemList::~TQBRItemList() = default;

int TQBRItemList::Add(IQBRItem* item) {
    const std::string name = item->FileName();
    const int existing = IndexOfName(name);
    if (existing >= 0) return existing;
    FItems.emplace_back(item);
    const int position = Count() - 1;
    FIndex.PutIndex(name, position + 1);
    return position;
}

void TQBRItemList::AddList(const TQBRItemList& other) {
    for (const TComPtr<IQBRItem>& item : other.FItems) Add(item.Get());
}

void TQBRItemList::Delete(int position) {
    QBR_ASSERT(position >= 0 && position < Count(), "Assertion failure");
    FIndex.Remove(FItems[position]->FileName());
    const int last = Count() - 1;
    if (position != last) {
        FItems[position] = std::move(FItems[last]);
        FIndex.PutIndex(FItems[position]->FileName(), position + 1);
    }
    FItems.pop_back();
}

TComPtr<IQBRItem> TQBRItemList::Items(int position) const {
    QBR_ASSERT(position >= 0 && position < Count(), "Assertion failure");
    return FItems[position];
}

int TQBRItemList::IndexOfName(const std::string& fileName) const {
    return FIndex.FindIndex(fileName) - 1;
}

int TQBRItemList::IndexOf(IQBRItem* item) const { return item ? IndexOfName(item->FileName()) : -1; }

std::vector<std::string> ItemListNames(const TQBRItemList& list) {
    std::vector<std::string> names;
    names.reserve(list.Count());
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.Items(i)->FileName());
    return names;
}

std::vector<SccLong> ItemListStatuses(const TQBRItemList& list) {
    std::vector<SccLong> statuses;
    statuses.reserve(list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        TComPtr<IQBRItemImpl> impl;
        list.Items(i).Supports(impl);
        statuses.push_back(impl ? impl->GetStatus() : 0);
    }
    return statuses;
}
