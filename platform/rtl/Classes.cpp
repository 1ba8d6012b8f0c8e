#include "rtl/Classes.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

const char* const SListIndexError = "List index out of bounds (%d)";
const char* const SDuplicateString = "String list does not allow duplicates";
const char* const SSortedListError = "Operation not allowed on sorted string list";

std::string Delimited(const TStrings& list, char delimiter, char quote) {
    std::string r;
    for (int i = 0; i < list.Count(); ++i) {
        std::string s = list.Get(i);
        bool needsQuotes = s.empty() || std::any_of(s.begin(), s.end(), [&](char c) {
                               return IsBlank(c) || c == quote || c == delimiter;
                           });
        if (i > 0) r += delimiter;
        r += needsQuotes ? AnsiQuotedStr(s, quote) : s;
    }
    return r;
}

void ReadDelimited(TStrings& list, const std::string& text, char delimiter, char quote) {
    list.BeginUpdate();
    list.Clear();
    const size_t n = text.size();
    size_t p = 0;
    auto skipBlanks = [&] {
        while (p < n && IsBlank(text[p])) ++p;
    };
    skipBlanks();
    while (p < n) {
        std::string s;
        if (text[p] == quote) {
            ++p;
            while (p < n) {
                if (text[p] == quote) {
                    if (p + 1 < n && text[p + 1] == quote) {
                        s += quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                s += text[p++];
            }
        } else {
            size_t start = p;
            while (p < n && !IsBlank(text[p]) && text[p] != delimiter) ++p;
            s = text.substr(start, p - start);
        }
        list.Add(s);
        skipBlanks();
        if (p < n && text[p] == delimiter) {
            // A delimiter at the very end stands for one more, empty item.
            if (p + 1 == n) list.Add("");
            ++p;
            skipBlanks();
        }
    }
    list.EndUpdate();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TStrings

void TStrings::Error(const std::string& fmt, int index) const { throw EStringListError(Format(fmt, index)); }

int TStrings::CompareStrings(const std::string& a, const std::string& b) const { return CompareText(a, b); }

void TStrings::Put(int index, const std::string& s) {
    TObject* obj = GetObject(index);
    Delete(index);
    InsertObject(index, s, obj);
}

TObject* TStrings::GetObject(int) const { return nullptr; }

void TStrings::PutObject(int, TObject*) {}

void TStrings::InsertObject(int index, const std::string& s, TObject* obj) {
    Insert(index, s);
    PutObject(index, obj);
}

int TStrings::Add(const std::string& s) {
    int index = Count();
    Insert(index, s);
    return index;
}

int TStrings::AddObject(const std::string& s, TObject* obj) {
    int index = Add(s);
    PutObject(index, obj);
    return index;
}

int TStrings::IndexOf(const std::string& s) const {
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Get(i), s) == 0) return i;
    return -1;
}

int TStrings::IndexOfObject(const TObject* obj) const {
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == obj) return i;
    return -1;
}

void TStrings::Exchange(int a, int b) {
    std::string sa = Get(a), sb = Get(b);
    TObject* oa = GetObject(a);
    TObject* ob = GetObject(b);
    Put(a, sb);
    PutObject(a, ob);
    Put(b, sa);
    PutObject(b, oa);
}

void TStrings::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    std::string s = Get(curIndex);
    TObject* obj = GetObject(curIndex);
    BeginUpdate();
    Delete(curIndex);
    InsertObject(newIndex, s, obj);
    EndUpdate();
}

void TStrings::AddStrings(const TStrings& other) {
    BeginUpdate();
    // Copy first: other may be this list.
    std::vector<std::pair<std::string, TObject*>> items;
    for (int i = 0; i < other.Count(); ++i) items.emplace_back(other.Get(i), other.GetObject(i));
    for (auto& [s, obj] : items) AddObject(s, obj);
    EndUpdate();
}

void TStrings::Assign(const TStrings& other) {
    if (&other == this) return;
    BeginUpdate();
    Clear();
    AddStrings(other);
    EndUpdate();
}

bool TStrings::Equals(const TStrings& other) const {
    if (Count() != other.Count()) return false;
    for (int i = 0; i < Count(); ++i)
        if (Get(i) != other.Get(i)) return false;
    return true;
}

std::string TStrings::Names(int index) const {
    std::string s = Get(index);
    size_t eq = s.find('=');
    return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

std::string TStrings::ValueFromIndex(int index) const {
    std::string s = Get(index);
    size_t eq = s.find('=');
    return eq == std::string::npos ? std::string() : s.substr(eq + 1);
}

int TStrings::IndexOfName(const std::string& name) const {
    for (int i = 0; i < Count(); ++i) {
        std::string s = Get(i);
        size_t eq = s.find('=');
        if (eq != std::string::npos && CompareStrings(s.substr(0, eq), name) == 0) return i;
    }
    return -1;
}

std::string TStrings::Values(const std::string& name) const {
    int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStrings::SetValue(const std::string& name, const std::string& value) {
    int i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    if (i < 0)
        Add(name + "=" + value);
    else
        Put(i, name + "=" + value);
}

std::string TStrings::CommaText() const { return Delimited(*this, ',', '"'); }
void TStrings::SetCommaText(const std::string& text) { ReadDelimited(*this, text, ',', '"'); }
std::string TStrings::DelimitedText() const { return Delimited(*this, FDelimiter, FQuoteChar); }
void TStrings::SetDelimitedText(const std::string& text) { ReadDelimited(*this, text, FDelimiter, FQuoteChar); }

std::string TStrings::Text() const {
    std::string r;
    for (int i = 0; i < Count(); ++i) {
        r += Get(i);
        r += '\n';
    }
    return r;
}

void TStrings::SetText(const std::string& text) {
    BeginUpdate();
    Clear();
    size_t p = 0;
    const size_t n = text.size();
    while (p < n) {
        size_t start = p;
        while (p < n && text[p] != '\r' && text[p] != '\n') ++p;
        Add(text.substr(start, p - start));
        if (p < n && text[p] == '\r') ++p;
        if (p < n && text[p] == '\n') ++p;
    }
    EndUpdate();
}

void TStrings::LoadFromFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        int code = errno;
        throw EOSError(code, "Cannot open file \"" + fileName + "\". " + SysErrorMessage(code));
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    SetText(ss.str());
}

void TStrings::SaveToFile(const std::string& fileName) const {
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) {
        int code = errno;
        throw EOSError(code, "Cannot create file \"" + fileName + "\". " + SysErrorMessage(code));
    }
    out << Text();
    out.flush();
    if (!out) {
        int code = errno;
        throw EOSError(code, "Cannot write file \"" + fileName + "\". " + SysErrorMessage(code));
    }
}

std::vector<std::string> TStrings::ToVector() const {
    std::vector<std::string> r;
    r.reserve(static_cast<size_t>(Count()));
    for (int i = 0; i < Count(); ++i) r.push_back(Get(i));
    return r;
}

// ---------------------------------------------------------------------------------------------
// TStringList

TStringList::TStringList(std::initializer_list<std::string> items) {
    for (const auto& s : items) Add(s);
}

TStringList::TStringList(const TStringList& other)
    : TStrings(other), FItems(other.FItems), FSorted(other.FSorted), FDuplicates(other.FDuplicates),
      FCaseSensitive(other.FCaseSensitive), FOwnsObjects(false) {}

TStringList& TStringList::operator=(const TStringList& other) {
    if (this != &other) {
        Clear();
        SetDelimiter(other.Delimiter());
        SetQuoteChar(other.QuoteChar());
        FSorted = other.FSorted;
        FDuplicates = other.FDuplicates;
        FCaseSensitive = other.FCaseSensitive;
        FItems = other.FItems;
        FOwnsObjects = false;
    }
    return *this;
}

TStringList::~TStringList() { Clear(); }

int TStringList::CompareStrings(const std::string& a, const std::string& b) const {
    return FCaseSensitive ? CompareStr(a, b) : CompareText(a, b);
}

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) Error(SListIndexError, index);
}

std::string TStringList::Get(int index) const { return At(index); }

const std::string& TStringList::At(int index) const {
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)].FString;
}

void TStringList::Put(int index, const std::string& s) {
    if (FSorted) Error(SSortedListError, 0);
    CheckIndex(index);
    FItems[static_cast<size_t>(index)].FString = s;
}

TObject* TStringList::GetObject(int index) const {
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)].FObject;
}

void TStringList::PutObject(int index, TObject* obj) {
    CheckIndex(index);
    TObject*& slot = FItems[static_cast<size_t>(index)].FObject;
    if (FOwnsObjects && slot != obj) delete slot;
    slot = obj;
}

void TStringList::InsertItem(int index, const std::string& s, TObject* obj) {
    FItems.insert(FItems.begin() + index, TItem{s, obj});
}

void TStringList::Insert(int index, const std::string& s) { InsertObject(index, s, nullptr); }

void TStringList::InsertObject(int index, const std::string& s, TObject* obj) {
    if (FSorted) Error(SSortedListError, 0);
    if (index < 0 || index > Count()) Error(SListIndexError, index);
    InsertItem(index, s, obj);
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    TObject* obj = FItems[static_cast<size_t>(index)].FObject;
    FItems.erase(FItems.begin() + index);
    if (FOwnsObjects) delete obj;
}

void TStringList::Clear() {
    std::vector<TItem> items;
    items.swap(FItems);
    if (FOwnsObjects)
        for (auto& item : items) delete item.FObject;
}

int TStringList::Add(const std::string& s) { return AddObject(s, nullptr); }

int TStringList::AddObject(const std::string& s, TObject* obj) {
    int index = Count();
    if (FSorted && Find(s, index)) {
        if (FDuplicates == dupIgnore) return index;  // obj stays with the caller
        if (FDuplicates == dupError) Error(SDuplicateString, 0);
    }
    InsertItem(index, s, obj);
    return index;
}

bool TStringList::Find(const std::string& s, int& index) const {
    if (!FSorted) {
        index = IndexOf(s);
        if (index >= 0) return true;
        index = Count();
        return false;
    }
    // Lower bound, so that with duplicates the first equal entry is found.
    int lo = 0, hi = Count();
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (CompareStrings(FItems[static_cast<size_t>(mid)].FString, s) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    index = lo;
    return lo < Count() && CompareStrings(FItems[static_cast<size_t>(lo)].FString, s) == 0;
}

int TStringList::IndexOf(const std::string& s) const {
    if (!FSorted) {
        for (size_t i = 0; i < FItems.size(); ++i)
            if (CompareStrings(FItems[i].FString, s) == 0) return static_cast<int>(i);
        return -1;
    }
    int index;
    return Find(s, index) ? index : -1;
}

void TStringList::Exchange(int a, int b) {
    CheckIndex(a);
    CheckIndex(b);
    std::swap(FItems[static_cast<size_t>(a)], FItems[static_cast<size_t>(b)]);
}

void TStringList::Assign(const TStrings& other) {
    if (&other == this) return;
    Clear();
    AddStrings(other);
}

void TStringList::Sort() {
    std::stable_sort(FItems.begin(), FItems.end(),
                     [this](const TItem& a, const TItem& b) { return CompareStrings(a.FString, b.FString) < 0; });
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
    if (FSorted || Count() < 2) return;
    // Sort positions, so that the callback sees the list as it was before the sort.
    std::vector<int> order(static_cast<size_t>(Count()));
    for (int i = 0; i < Count(); ++i) order[static_cast<size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<TItem> sorted;
    sorted.reserve(FItems.size());
    for (int i : order) sorted.push_back(FItems[static_cast<size_t>(i)]);
    FItems.swap(sorted);
}

void TStringList::SetSorted(bool value) {
    if (value && !FSorted) Sort();
    FSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
    if (value == FCaseSensitive) return;
    FCaseSensitive = value;
    if (FSorted) Sort();
}
