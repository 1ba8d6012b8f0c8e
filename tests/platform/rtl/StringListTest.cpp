#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "rtl/Classes.h"

namespace {

std::vector<std::string> Items(const TStrings& list) { return list.ToVector(); }

// Counts its deletions, to see who owns it.
class TTracked : public TObject {
public:
    explicit TTracked(int& deaths) : FDeaths(deaths) {}
    ~TTracked() override { ++FDeaths; }

private:
    int& FDeaths;
};

// The least a list must provide; everything else comes from TStrings.
class TBareStrings : public TStrings {
public:
    int Count() const override { return static_cast<int>(FLines.size()); }
    std::string Get(int index) const override { return FLines.at(static_cast<size_t>(index)); }
    void Insert(int index, const std::string& s) override {
        FLines.insert(FLines.begin() + index, s);
        FObjects.insert(FObjects.begin() + index, nullptr);
    }
    void Delete(int index) override {
        FLines.erase(FLines.begin() + index);
        FObjects.erase(FObjects.begin() + index);
    }
    void Clear() override {
        FLines.clear();
        FObjects.clear();
    }
    TObject* GetObject(int index) const override { return FObjects.at(static_cast<size_t>(index)); }
    void PutObject(int index, TObject* obj) override { FObjects.at(static_cast<size_t>(index)) = obj; }

private:
    std::vector<std::string> FLines;
    std::vector<TObject*> FObjects;
};

}  // namespace

TEST(StringsBase, OperationsWorkOnAnyStorage) {
    TObject a, b;
    TBareStrings list;
    list.SetCommaText("one,\"two words\",three");
    list.PutObject(0, &a);
    list.PutObject(2, &b);
    list.Put(0, "ONE");  // keeps the object
    EXPECT_EQ(list.Objects(0), &a);
    list.Exchange(0, 2);
    EXPECT_EQ(list.CommaText(), "three,\"two words\",ONE");
    EXPECT_EQ(list.Objects(0), &b);
    EXPECT_EQ(list.Objects(2), &a);
    list.Move(2, 0);
    EXPECT_EQ(list.CommaText(), "ONE,three,\"two words\"");
    EXPECT_EQ(list.Objects(0), &a);
    EXPECT_EQ(list.IndexOf("TWO WORDS"), 2);
    list.SetValue("key", "v");
    EXPECT_EQ(list.Values("KEY"), "v");
    TStringList copy;
    copy.Assign(list);
    EXPECT_TRUE(copy.Equals(list));
    EXPECT_EQ(copy.Objects(0), &a);
}

TEST(CommaText, Write) {
    struct Case {
        std::vector<std::string> items;
        std::string text;
    };
    const Case cases[] = {
        {{"*.dfm"}, "*.dfm"},
        {{"*.dfm", "*.ddp"}, "*.dfm,*.ddp"},
        {{"a b", "c"}, "\"a b\",c"},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"a,b"}, "\"a,b\""},
        {{""}, "\"\""},
        {{"a", "", "b"}, "a,\"\",b"},
        {{"tab\there"}, "\"tab\there\""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        TStringList list;
        for (const auto& s : c.items) list.Add(s);
        EXPECT_EQ(list.CommaText(), c.text);
    }
}

TEST(CommaText, Read) {
    struct Case {
        std::string text;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"*.dfm,*.ddp", {"*.dfm", "*.ddp"}},
        // Unquoted blanks separate items like commas.
        {"a b,c", {"a", "b", "c"}},
        {"  a ,  b  ", {"a", "b"}},
        {"\"a b\",c", {"a b", "c"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"a,,b", {"a", "", "b"}},
        {"a, ,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {",a", {"", "a"}},
        {"\"\"", {""}},
        {"", {}},
        {"   ", {}},
        {"\"a,b\" c", {"a,b", "c"}},
        {"\"unterminated b", {"unterminated b"}},
        {"x\"y\"", {"x\"y\""}},
    };
    for (const auto& c : cases) {
        TStringList list;
        list.Add("old");
        list.SetCommaText(c.text);
        EXPECT_EQ(Items(list), c.items) << "[" << c.text << "]";
    }
}

TEST(CommaText, RoundTrips) {
    const std::vector<std::vector<std::string>> cases = {
        {"*.dfm", "*.ddp"}, {"with blank", "", "\"quoted\"", "a,b", "x"}, {""}, {"", ""}, {"end,"},
    };
    for (const auto& items : cases) {
        TStringList a, b;
        for (const auto& s : items) a.Add(s);
        b.SetCommaText(a.CommaText());
        EXPECT_EQ(Items(b), items) << a.CommaText();
    }
}

TEST(DelimitedText, UsesDelimiterAndQuoteChar) {
    TStringList list;
    list.SetDelimiter(';');
    list.SetQuoteChar('\'');
    list.SetDelimitedText("a;'b;c' d;'it''s'");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b;c", "d", "it's"}));
    EXPECT_EQ(list.DelimitedText(), "a;'b;c';d;'it''s'");
    // Comma text keeps its own characters whatever the list's delimiter.
    EXPECT_EQ(list.CommaText(), "a,b;c,d,it's");
}

TEST(Text, SplitsOnEveryLineBreakKind) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\nb", {"a", "b"}},       {"a\r\nb\r\n", {"a", "b"}}, {"a\rb", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}}, {"\n", {""}},               {"", {}},
        {"a\n\r\nb", {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        TStringList list;
        list.SetText(c.text);
        EXPECT_EQ(Items(list), c.lines);
    }
    TStringList list{"x", "", "y"};
    EXPECT_EQ(list.Text(), "x\n\ny\n");
}

TEST(Text, FileRoundTrip) {
    qbrtest::TempDir dir;
    TStringList list{"first", "second line", ""};
    list.SaveToFile(dir.File("list.txt"));
    TStringList read;
    read.LoadFromFile(dir.File("list.txt"));
    EXPECT_TRUE(read.Equals(list));
    EXPECT_THROW(read.LoadFromFile(dir.File("missing.txt")), EOSError);
}

TEST(StringList, IndexErrors) {
    TStringList list{"a", "b"};
    for (int bad : {-1, 2}) {
        try {
            list.Get(bad);
            ADD_FAILURE() << bad;
        } catch (const EStringListError& e) {
            EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(bad) + ")");
        }
        EXPECT_THROW(list.Delete(bad), EStringListError);
        EXPECT_THROW(list.PutObject(bad, nullptr), EStringListError);
    }
    EXPECT_THROW(list.Insert(3, "x"), EStringListError);
    list.Insert(2, "c");  // at the end is fine
    EXPECT_EQ(list.CommaText(), "a,b,c");
}

TEST(StringList, UnsortedKeepsOrderAndFindsIgnoringCase) {
    TStringList list;
    list.Add("Zeta");
    list.Add("alpha");
    list.Insert(1, "Mid");
    list.Add("ALPHA");  // duplicates are a sorted list's business only
    EXPECT_EQ(list.CommaText(), "Zeta,Mid,alpha,ALPHA");
    EXPECT_EQ(list.IndexOf("Alpha"), 2);
    EXPECT_EQ(list.IndexOf("none"), -1);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("ALPHA"), 3);
    EXPECT_EQ(list.IndexOf("Alpha"), -1);
}

TEST(StringList, SortedInsertsInOrderIgnoringCase) {
    TStringList list;
    list.SetSorted(true);
    for (const char* s : {"delta", "Bravo", "alpha", "Charlie"}) list.Add(s);
    EXPECT_EQ(list.CommaText(), "alpha,Bravo,Charlie,delta");
    int index = -1;
    EXPECT_TRUE(list.Find("CHARLIE", index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(list.Find("beta", index));
    EXPECT_EQ(index, 1);  // where it would go
    EXPECT_FALSE(list.Find("zulu", index));
    EXPECT_EQ(index, 4);
    EXPECT_EQ(list.IndexOf("ALPHA"), 0);
    EXPECT_THROW(list.Insert(0, "x"), EStringListError);
    EXPECT_THROW(list.Put(0, "x"), EStringListError);
}

TEST(StringList, DuplicatesPolicyOfSortedList) {
    TStringList list;
    list.SetSorted(true);
    list.Add("b");
    EXPECT_EQ(list.Add("B"), 0);  // dupIgnore: the existing entry's index, nothing added
    EXPECT_EQ(list.Count(), 1);

    list.SetDuplicates(dupError);
    try {
        list.Add("b");
        FAIL() << "no exception";
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message(), "String list does not allow duplicates");
    }
    EXPECT_EQ(list.Count(), 1);

    list.SetDuplicates(dupAccept);
    list.Add("a");
    list.Add("B");
    list.Add("c");
    EXPECT_EQ(list.CommaText(), "a,B,b,c");
    int index;
    EXPECT_TRUE(list.Find("b", index));
    EXPECT_EQ(index, 1);  // the first of equal entries
}

TEST(StringList, CaseSensitiveSortedList) {
    TStringList list;
    list.SetCaseSensitive(true);
    list.SetSorted(true);
    list.Add("b");
    list.Add("B");
    list.Add("a");
    EXPECT_EQ(list.CommaText(), "B,a,b");
    EXPECT_EQ(list.IndexOf("A"), -1);
    // Switching back re-sorts, so that binary search stays right.
    list.SetCaseSensitive(false);
    EXPECT_EQ(list.IndexOf("A"), 0);
    EXPECT_NE(list.IndexOf("b"), -1);
}

TEST(StringList, SortingLaterAndCustomSort) {
    TStringList list{"c", "A", "b"};
    list.Sort();
    EXPECT_EQ(list.CommaText(), "A,b,c");
    list.CustomSort([](const TStringList& l, int a, int b) { return CompareText(l[b], l[a]); });
    EXPECT_EQ(list.CommaText(), "c,b,A");
    list.SetSorted(true);
    EXPECT_EQ(list.CommaText(), "A,b,c");
}

TEST(StringList, ObjectsTravelWithTheirStrings) {
    TObject a, b;
    TStringList list;
    list.SetSorted(true);
    list.AddObject("zz", &a);
    list.AddObject("aa", &b);
    EXPECT_EQ(list.Objects(0), &b);
    EXPECT_EQ(list.Objects(1), &a);
    EXPECT_EQ(list.IndexOfObject(&a), 1);
    list.Delete(0);
    EXPECT_EQ(list.Objects(0), &a);
}

TEST(StringList, OwnsObjectsDeletesWhenEntriesGo) {
    int deaths = 0;
    {
        TStringList list(true);
        list.AddObject("a", new TTracked(deaths));
        list.AddObject("b", new TTracked(deaths));
        list.AddObject("c", new TTracked(deaths));
        list.Delete(0);
        EXPECT_EQ(deaths, 1);
        list.PutObject(0, new TTracked(deaths));  // replaces b's object
        EXPECT_EQ(deaths, 2);
        TStringList copy(list);  // copies share, never own
        EXPECT_FALSE(copy.OwnsObjects());
    }
    EXPECT_EQ(deaths, 4);

    deaths = 0;
    {
        TStringList notOwning;
        TTracked kept(deaths);
        notOwning.AddObject("x", &kept);
        notOwning.Clear();
        EXPECT_EQ(deaths, 0);
    }
}

TEST(StringList, NamesAndValues) {
    TStringList list{"SCC_Provider=Team Coherence", "Flag", "Path=a=b"};
    EXPECT_EQ(list.Names(0), "SCC_Provider");
    EXPECT_EQ(list.Names(1), "");
    EXPECT_EQ(list.Values("scc_provider"), "Team Coherence");
    EXPECT_EQ(list.Values("Path"), "a=b");
    EXPECT_EQ(list.ValueFromIndex(2), "a=b");
    EXPECT_EQ(list.Values("Flag"), "");
    EXPECT_EQ(list.IndexOfName("PATH"), 2);

    list.SetValue("path", "c");
    EXPECT_EQ(list[2], "path=c");
    list.SetValue("New", "1");
    EXPECT_EQ(list[3], "New=1");
    list.SetValue("SCC_Provider", "");  // an empty value removes the pair
    EXPECT_EQ(list.IndexOfName("SCC_Provider"), -1);
    EXPECT_EQ(list.Count(), 3);
}

TEST(StringList, AssignMoveExchange) {
    TStringList source{"b", "a", "c"};
    TStringList sorted;
    sorted.SetSorted(true);
    sorted.Assign(source);  // a sorted target keeps its order
    EXPECT_EQ(sorted.CommaText(), "a,b,c");
    source.AddStrings(source);
    EXPECT_EQ(source.CommaText(), "b,a,c,b,a,c");

    TStringList list{"0", "1", "2", "3"};
    list.Move(0, 3);
    EXPECT_EQ(list.CommaText(), "1,2,3,0");
    list.Exchange(0, 3);
    EXPECT_EQ(list.CommaText(), "0,2,3,1");
    TStringList copy = list;
    EXPECT_TRUE(copy.Equals(list));
    copy.Put(0, "x");
    EXPECT_FALSE(copy.Equals(list));
}
