// The hash table and the two slot lists.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "com/Interface.h"
#include "model/KDLContnrs.h"
#include "rtl/SysUtils.h"

namespace {

// Counts the live values, so a test sees which ones an owning table freed.
class TCounted : public TObject {
public:
    explicit TCounted(int& alive) : FAlive(alive) { ++FAlive; }
    ~TCounted() override { --FAlive; }

private:
    int& FAlive;
};

// ---------------------------------------------------------------------------------------------
// Hash table

TEST(HashTableTest, KeysAreFoundWhateverTheirLetterCase) {
    TKDLObjHashTable table(50);
    TObject unit;
    table.Put("C:/A/Unit1.pas", &unit);
    EXPECT_EQ(table.Find("c:/a/UNIT1.PAS"), &unit);
    EXPECT_TRUE(table.Contains("C:/A/UNIT1.pas"));
    EXPECT_EQ(table.Find("C:/A/Unit1.pa"), nullptr);
    EXPECT_FALSE(table.Contains("C:/A/Unit2.pas"));

    // Put again in another case: the one entry gets the new value.
    TObject other;
    table.Put("c:/a/unit1.PAS", &other);
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(table.Find("C:/A/Unit1.pas"), &other);
}

TEST(HashTableTest, RemoveAndRemoveAtTakeOneEntry) {
    TKDLObjHashTable table(7);
    TObject a, b;
    table.Put("a.pas", &a);
    table.Put("b.pas", &b);
    table.Remove("A.PAS");
    table.Remove("missing.pas");
    EXPECT_EQ(table.Count(), 1);
    EXPECT_FALSE(table.Contains("a.pas"));

    int position;
    const int bucket = table.Locate("B.pas", position);
    ASSERT_GE(position, 0);
    EXPECT_EQ(table.RemoveAt(bucket, position), &b);
    EXPECT_EQ(table.Count(), 0);
    EXPECT_FALSE(table.Contains("b.pas"));

    table.Locate("b.pas", position);
    EXPECT_EQ(position, -1);
    EXPECT_EQ(table.RemoveAt(bucket, -1), nullptr);
    EXPECT_EQ(table.Count(), 0);
}

TEST(HashTableTest, AnOwningTableFreesReplacedRemovedAndRemainingValues) {
    int alive = 0;
    {
        TKDLObjHashTable table(50);
        table.SetOwnsObjects(true);
        table.Put("one", new TCounted(alive));
        table.Put("ONE", new TCounted(alive));
        EXPECT_EQ(alive, 1);  // the first value is gone

        // The same value put again stays alive.
        auto* same = new TCounted(alive);
        table.Put("two", same);
        table.Put("two", same);
        EXPECT_EQ(alive, 2);
        EXPECT_EQ(table.Find("two"), same);

        int position;
        const int bucket = table.Locate("two", position);
        EXPECT_EQ(table.RemoveAt(bucket, position), nullptr);  // freed, not handed out
        EXPECT_EQ(alive, 1);
        table.Put("three", new TCounted(alive));
        table.Remove("three");
        EXPECT_EQ(alive, 1);
        table.Put("four", new TCounted(alive));
    }
    EXPECT_EQ(alive, 0);
}

TEST(HashTableTest, ATableThatDoesNotOwnFreesNothing) {
    int alive = 0;
    TCounted a(alive), b(alive);
    {
        TKDLObjHashTable table(50);
        table.Put("a", &a);
        table.Put("a", &b);
        table.Put("b", &a);
    }
    EXPECT_EQ(alive, 2);
}

TEST(HashTableTest, NumbersAreStoredAndZeroMeansAbsent) {
    TKDLObjHashTable table(100);
    table.PutIndex("/p/Unit1.pas", 1);
    table.PutIndex("/p/Unit2.pas", 7);
    table.PutIndex("/P/UNIT2.PAS", 3);
    EXPECT_EQ(table.FindIndex("/p/unit1.pas"), 1);
    EXPECT_EQ(table.FindIndex("/p/unit2.pas"), 3);
    EXPECT_EQ(table.FindIndex("/p/unit3.pas"), 0);
    EXPECT_EQ(table.Count(), 2);
}

TEST(HashTableTest, ThousandsOfKeysInFiftyBucketsStayCorrect) {
    TKDLObjHashTable table(50);
    constexpr int N = 5000;
    for (int i = 0; i < N; ++i) table.PutIndex("/src/Folder" + std::to_string(i % 17) + "/Unit" + std::to_string(i) + ".pas", i + 1);
    EXPECT_EQ(table.Count(), N);
    // Every other key goes; the rest are found under any letter case.
    for (int i = 0; i < N; i += 2) table.Remove("/SRC/FOLDER" + std::to_string(i % 17) + "/UNIT" + std::to_string(i) + ".PAS");
    EXPECT_EQ(table.Count(), N / 2);
    for (int i = 0; i < N; ++i) {
        const std::string key = "/src/folder" + std::to_string(i % 17) + "/unit" + std::to_string(i) + ".pas";
        ASSERT_EQ(table.FindIndex(key), i % 2 ? i + 1 : 0) << key;
    }
}

// ---------------------------------------------------------------------------------------------
// Slot lists

TEST(ObjectListTest, HolesAreReusedLowestFirstAfterwardsItAppends) {
    std::vector<TObject> objects(10);
    TKDLObjectList<> list;
    list.SetCapacity(4);
    for (int i = 0; i < 7; ++i) ASSERT_EQ(list.Add(&objects[i]), i);
    EXPECT_EQ(list.Delete(5), &objects[5]);
    EXPECT_EQ(list.Delete(2), &objects[2]);
    EXPECT_EQ(list.Count(), 7);
    EXPECT_EQ(list.Items(2), nullptr);
    EXPECT_EQ(list.Items(6), &objects[6]);

    EXPECT_EQ(list.Add(&objects[7]), 2);
    EXPECT_EQ(list.Add(&objects[8]), 5);
    EXPECT_EQ(list.Add(&objects[9]), 7);
    EXPECT_EQ(list.Items(5), &objects[8]);
}

TEST(ObjectListTest, DeletingAHoleAgainCountsNoSecondHole) {
    std::vector<TObject> objects(5);
    TKDLObjectList<> list;
    for (int i = 0; i < 3; ++i) list.Add(&objects[i]);
    list.Delete(1);
    EXPECT_EQ(list.Delete(1), nullptr);
    // One hole: the first addition fills it, the next two append.
    EXPECT_EQ(list.Add(&objects[3]), 1);
    EXPECT_EQ(list.Add(&objects[4]), 3);
    EXPECT_EQ(list.Add(&objects[0]), 4);
}

// An interface whose references can be counted from outside.
class IProbe : public IInterface {
public:
    static constexpr TGUID IID{"{5B0F3E0A-1C2D-4E5F-8A9B-0C1D2E3F4A5B}"};
    virtual int Id() = 0;

protected:
    ~IProbe() = default;
};

class TProbe : public TInterfaced<IProbe> {
public:
    TProbe(int id, std::vector<int>& freed) : FId(id), FFreed(freed) {}
    ~TProbe() override { FFreed.push_back(FId); }
    int Id() override { return FId; }

private:
    int FId;
    std::vector<int>& FFreed;
};

class InterfaceListTest : public ::testing::Test {
protected:
    TComPtr<TProbe> Probe(int id) { return MakeInterfaced<TProbe>(id, Freed); }
    std::vector<int> Freed;
};

TEST_F(InterfaceListTest, TheListHoldsOneReferenceUntilTheSlotIsDeleted) {
    TKDLInterfaceList<IProbe> list;
    TComPtr<TProbe> probe = Probe(1);
    const int slot = list.Add(probe);
    EXPECT_EQ(probe->RefCount(), 2);

    TComPtr<IProbe> seen;
    list.Items(slot, seen);
    EXPECT_EQ(seen->Id(), 1);
    seen.Reset();
    EXPECT_EQ(probe->RefCount(), 2);

    TComPtr<IProbe> out;
    list.Delete(slot, out);
    EXPECT_EQ(out->Id(), 1);
    EXPECT_EQ(probe->RefCount(), 2);  // the list's reference went to out
    out.Reset();
    EXPECT_EQ(probe->RefCount(), 1);

    list.Delete(slot, out);  // a hole stays a hole
    EXPECT_FALSE(out);
    list.Items(slot, out);
    EXPECT_FALSE(out);
}

TEST_F(InterfaceListTest, HolesAreReusedLikeTheObjectList) {
    TKDLInterfaceList<IProbe> list;
    for (int i = 0; i < 7; ++i) list.Add(Probe(i));
    TComPtr<IProbe> out;
    list.Delete(5, out);
    list.Delete(2, out);
    list.Delete(2, out);
    EXPECT_EQ(Freed, (std::vector<int>{5, 2}));
    EXPECT_EQ(list.Add(Probe(7)), 2);
    EXPECT_EQ(list.Add(Probe(8)), 5);
    EXPECT_EQ(list.Add(Probe(9)), 7);
}

TEST_F(InterfaceListTest, ClearAndDestructionReleaseFromTheLastSlotToTheFirst) {
    {
        TKDLInterfaceList<IProbe> list;
        for (int i = 0; i < 4; ++i) list.Add(Probe(i));
        TComPtr<IProbe> out;
        list.Delete(1, out);
        out.Reset();
        list.Clear();
        EXPECT_EQ(Freed, (std::vector<int>{1, 3, 2, 0}));
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.Add(Probe(10)), 0);
        list.Add(Probe(11));
        Freed.clear();
    }
    EXPECT_EQ(Freed, (std::vector<int>{11, 10}));
}

// ---------------------------------------------------------------------------------------------
// Programming errors

struct AssertionCase {
    const char* name;
    std::function<void()> action;
    int line;  // 0: a line of its own
};

TEST(ContainerAssertionTest, ProgrammingErrorsAreAssertionFailuresOfTheUnit) {
    TObject object;
    const AssertionCase cases[] = {
        {"empty object added", [] { TKDLObjectList<>().Add(nullptr); }, 227},
        {"empty interface added", [] { TKDLInterfaceList<>().Add(nullptr); }, 296},
        {"object slot past the end",
         [&] {
             TKDLObjectList<> list;
             list.Add(&object);
             list.Items(1);
         },
         0},
        {"negative object slot", [] { TKDLObjectList<>().Delete(-1); }, 0},
        {"interface slot past the end",
         [] {
             TKDLInterfaceList<> list;
             TComPtr<IInterface> out;
             list.Delete(0, out);
         },
         0},
        {"interface item past the end",
         [] {
             TComPtr<IInterface> out;
             TKDLInterfaceList<>().Items(3, out);
         },
         0},
        {"no buckets", [] { TKDLObjHashTable table(0); }, 0},
        {"entry past the end of its bucket",
         [&] {
             TKDLObjHashTable table(5);
             table.Put("a", &object);
             int position;
             const int bucket = table.Locate("a", position);
             table.RemoveAt(bucket, position + 1);
         },
         0},
        {"bucket out of range", [] { TKDLObjHashTable(5).RemoveAt(5, 0); }, 0},
        {"number in an owning table",
         [] {
             TKDLObjHashTable table(5);
             table.SetOwnsObjects(true);
             table.PutIndex("a", 1);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.action();
            ADD_FAILURE() << "no assertion";
        } catch (const EAssertionFailed& e) {
            EXPECT_EQ(e.Text(), "Assertion failure");
            EXPECT_EQ(e.Unit(), "KDLContnrs");
            if (c.line != 0) {
                EXPECT_EQ(e.Line(), c.line);
            }
        }
    }
}

}  // namespace
