#pragma once
// String lists (TStrings and TStringList) and the base object of the class library.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "rtl/SysUtils.h"

// The common base of the class library's objects; a string list can own objects of it.
class TObject {
public:
    virtual ~TObject() = default;
};

class EStringListError : public Exception {
public:
    using Exception::Exception;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

// An ordered list of strings with an object pointer beside each. The abstract part is the storage;
// everything else (comma text, text, name=value pairs) is built on it.
class TStrings {
public:
    virtual ~TStrings() = default;

    virtual int Count() const = 0;
    virtual std::string Get(int index) const = 0;
    virtual void Put(int index, const std::string& s);
    virtual TObject* GetObject(int index) const;
    virtual void PutObject(int index, TObject* obj);
    virtual void Insert(int index, const std::string& s) = 0;
    virtual void InsertObject(int index, const std::string& s, TObject* obj);
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    // Returns the index the string went to.
    virtual int Add(const std::string& s);
    virtual int AddObject(const std::string& s, TObject* obj);
    // First index of s (letter case as the list compares), -1 when absent.
    virtual int IndexOf(const std::string& s) const;
    virtual void Exchange(int a, int b);
    void Move(int curIndex, int newIndex);
    void AddStrings(const TStrings& other);
    virtual void Assign(const TStrings& other);
    bool Equals(const TStrings& other) const;  // same strings, same order, exact case
    int IndexOfObject(const TObject* obj) const;
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}

    std::string operator[](int index) const { return Get(index); }
    std::string Strings(int index) const { return Get(index); }
    TObject* Objects(int index) const { return GetObject(index); }

    // name=value pairs; names compare as the list compares strings (letter case ignored by default).
    std::string Names(int index) const;          // before the first "="; "" without one
    std::string ValueFromIndex(int index) const;  // after the first "="
    std::string Values(const std::string& name) const;  // "" when absent
    // Sets the value of name; an empty value deletes the pair, an absent name appends it.
    void SetValue(const std::string& name, const std::string& value);
    int IndexOfName(const std::string& name) const;

    // Items separated by delimiter; an item is quoted (QuoteChar, inner quotes doubled) when it is
    // empty or contains a blank or control character, the quote, the delimiter (comma text: also
    // ","). Reading: blanks and control characters separate items like the delimiter, a quoted
    // item may contain anything.
    std::string CommaText() const;
    void SetCommaText(const std::string& text);
    std::string DelimitedText() const;
    void SetDelimitedText(const std::string& text);
    char Delimiter() const { return FDelimiter; }
    void SetDelimiter(char c) { FDelimiter = c; }
    char QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(char c) { FQuoteChar = c; }

    // The lines, each followed by "\n". Setting splits at CR, LF and CRLF; a final line break
    // adds no empty line.
    std::string Text() const;
    void SetText(const std::string& text);

    void LoadFromFile(const std::string& fileName);  // raises EOSError when it cannot be read
    void SaveToFile(const std::string& fileName) const;

    std::vector<std::string> ToVector() const;

protected:
    // Case-insensitive unless the list says otherwise (TStringList::CaseSensitive).
    virtual int CompareStrings(const std::string& a, const std::string& b) const;
    [[noreturn]] void Error(const std::string& fmt, int index) const;

private:
    char FDelimiter = ',';
    char FQuoteChar = '"';
};

// The string list: sorted or not, with a duplicates policy, case-insensitive by default.
class TStringList : public TStrings {
public:
    TStringList() = default;
    explicit TStringList(bool ownsObjects) : FOwnsObjects(ownsObjects) {}
    TStringList(std::initializer_list<std::string> items);
    // Copies share the objects and never own them.
    TStringList(const TStringList& other);
    TStringList& operator=(const TStringList& other);
    ~TStringList() override;

    int Count() const override { return static_cast<int>(FItems.size()); }
    std::string Get(int index) const override;
    const std::string& At(int index) const;  // no copy
    void Put(int index, const std::string& s) override;  // raises on a sorted list
    TObject* GetObject(int index) const override;
    void PutObject(int index, TObject* obj) override;
    void Insert(int index, const std::string& s) override;  // raises on a sorted list
    void InsertObject(int index, const std::string& s, TObject* obj) override;
    void Delete(int index) override;
    void Clear() override;
    // Sorted lists insert in order and apply Duplicates; dupIgnore returns the existing index and
    // leaves obj with the caller.
    int Add(const std::string& s) override;
    int AddObject(const std::string& s, TObject* obj) override;
    int IndexOf(const std::string& s) const override;
    void Exchange(int a, int b) override;
    // Takes the strings and object pointers of other; an owning list then owns those objects, so
    // assign into one only from a list that does not own them.
    void Assign(const TStrings& other) override;

    // Binary search of a sorted list (linear otherwise): true when found; index is the position
    // of the match, or where s would be inserted.
    bool Find(const std::string& s, int& index) const;
    // Room reserved ahead of additions.
    int Capacity() const { return static_cast<int>(FItems.capacity()); }
    void SetCapacity(int value) { FItems.reserve(value > 0 ? static_cast<size_t>(value) : 0); }
    void Sort();
    void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);

    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates value) { FDuplicates = value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value);
    // An owning list deletes its objects when their entries go (Delete, Clear, destruction).
    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool value) { FOwnsObjects = value; }

protected:
    int CompareStrings(const std::string& a, const std::string& b) const override;

private:
    struct TItem {
        std::string FString;
        TObject* FObject = nullptr;
    };
    void CheckIndex(int index) const;
    void InsertItem(int index, const std::string& s, TObject* obj);
    std::vector<TItem> FItems;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FCaseSensitive = false;
    bool FOwnsObjects = false;
};
