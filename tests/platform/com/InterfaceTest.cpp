#include <gtest/gtest.h>

#include "com/Interface.h"
#include "rtl/SysUtils.h"

namespace {

// A malformed literal must not compile. The check is phrased as a concept so that the failure is
// observed here instead of stopping the build.
template <std::size_t N>
struct TLiteral {
    char s[N];
    constexpr TLiteral(const char (&t)[N]) {  // NOLINT(google-explicit-constructor)
        for (std::size_t i = 0; i < N; ++i) s[i] = t[i];
    }
};
template <TGUID G>
struct THolder {};
template <TLiteral L>
concept GuidLiteral = requires { typename THolder<TGUID(L.s)>; };

static_assert(GuidLiteral<"{C39322F1-F2B3-4957-9D37-EB4D32E12EF4}">);
static_assert(!GuidLiteral<"{C39322F1-F2B3-4957-9D37-EB4D32E12EFZ}">);
static_assert(!GuidLiteral<"C39322F1-F2B3-4957-9D37-EB4D32E12EF4">);
static_assert(!GuidLiteral<"{C39322F1-F2B3-4957-9D37-EB4D32E12EF}">);
static_assert(!GuidLiteral<"{C39322F1F2B3-4957-9D37-EB4D32E12EF4-}">);

class IGreeter : public IInterface {
public:
    static constexpr TGUID IID{"{8B7A1D45-0C2E-4F11-9A3B-5D6E7F809A1B}"};
    virtual std::string Greet() = 0;

protected:
    ~IGreeter() = default;
};

class ICounter : public IInterface {
public:
    static constexpr TGUID IID{"{8b7a1d45-0c2e-4f11-9a3b-5d6e7f809a1c}"};
    virtual int Next() = 0;

protected:
    ~ICounter() = default;
};

class INeverOffered : public IInterface {
public:
    static constexpr TGUID IID{"{00000001-0002-0003-0405-060708090A0B}"};

protected:
    ~INeverOffered() = default;
};

class ILoudCounter : public ICounter {
public:
    static constexpr TGUID IID{"{8B7A1D45-0C2E-4F11-9A3B-5D6E7F809A1D}"};
    using Parent = TInterfaceParent<ILoudCounter, ICounter>;
    virtual int Shout() = 0;

protected:
    ~ILoudCounter() = default;
};

class ILouderCounter : public ILoudCounter {
public:
    static constexpr TGUID IID{"{8B7A1D45-0C2E-4F11-9A3B-5D6E7F809A1E}"};
    using Parent = TInterfaceParent<ILouderCounter, ILoudCounter>;

protected:
    ~ILouderCounter() = default;
};

// Names its most derived interface only; queries for the parents still succeed.
class TLouder : public TInterfaced<ILouderCounter> {
public:
    int Next() override { return 1; }
    int Shout() override { return 2; }
};

// Reports its own death through a flag so the tests can see when the count reached 0.
class TGreeter : public TInterfaced<IGreeter, ICounter> {
public:
    explicit TGreeter(bool* died) : FDied(died) {}
    ~TGreeter() override { *FDied = true; }
    std::string Greet() override { return "hello"; }
    int Next() override { return ++FN; }

private:
    bool* FDied;
    int FN = 0;
};

class TLoudGreeter : public TInterfacedWith<TGreeter, INeverOffered> {
public:
    using TInterfacedWith::TInterfacedWith;
};

TEST(GUIDTest, LiteralParsesAtCompileTime) {
    constexpr TGUID g{"{C39322F1-F2B3-4957-9D37-EB4D32E12EF4}"};
    static_assert(g.D1 == 0xC39322F1u && g.D2 == 0xF2B3 && g.D3 == 0x4957);
    static_assert(g.D4[0] == 0x9D && g.D4[1] == 0x37 && g.D4[7] == 0xF4);
    // Digits of either case name the same identifier.
    static_assert(TGUID{"{c39322f1-f2b3-4957-9d37-eb4d32e12ef4}"} == g);
    static_assert(IGreeter::IID != ICounter::IID);
    EXPECT_EQ(GUIDToString(g), "{C39322F1-F2B3-4957-9D37-EB4D32E12EF4}");
}

TEST(GUIDTest, StringRoundTripAndMalformedText) {
    EXPECT_EQ(StringToGUID("{8b7a1d45-0c2e-4f11-9a3b-5d6e7f809a1c}"), ICounter::IID);
    EXPECT_EQ(StringToGUID(GUIDToString(IGreeter::IID)), IGreeter::IID);
    const char* bad[] = {
        "",
        "C39322F1-F2B3-4957-9D37-EB4D32E12EF4",     // no braces
        "{C39322F1-F2B3-4957-9D37-EB4D32E12EF}",    // one digit short
        "{C39322F1-F2B3-4957-9D37-EB4D32E12EF4F}",  // one digit too many
        "{C39322F1F2B3-4957-9D37-EB4D32E12EF4-}",   // dash misplaced
        "{C39322G1-F2B3-4957-9D37-EB4D32E12EF4}",   // not hex
        "(C39322F1-F2B3-4957-9D37-EB4D32E12EF4)",
    };
    for (const char* text : bad) {
        EXPECT_THROW(StringToGUID(text), EConvertError) << text;
    }
}

TEST(InterfaceTest, QueryInterfaceAnswersOnlyOfferedInterfaces) {
    bool died = false;
    TComPtr<IGreeter> greeter(new TGreeter(&died));

    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(greeter->QueryInterface(INeverOffered::IID, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(greeter->QueryInterface(ICounter::IID, nullptr), E_POINTER);

    ASSERT_EQ(greeter->QueryInterface(ICounter::IID, &p), S_OK);
    auto* counter = static_cast<ICounter*>(p);
    EXPECT_EQ(counter->Next(), 1);
    // The out pointer carried a reference of its own.
    EXPECT_EQ(counter->_Release(), 1);

    EXPECT_TRUE(Supports(greeter, IInterface::IID));
    EXPECT_FALSE(Supports(greeter, INeverOffered::IID));
    EXPECT_FALSE(Supports(static_cast<IGreeter*>(nullptr), ICounter::IID));
    EXPECT_FALSE(died);
}

TEST(InterfaceTest, InterfacesOfOneObjectShareOneCountAndIdentity) {
    bool died = false;
    auto obj = MakeInterfaced<TGreeter>(&died);
    TComPtr<IGreeter> greeter = obj;
    TComPtr<ICounter> counter;
    ASSERT_TRUE(greeter.Supports(counter));
    EXPECT_EQ(obj->RefCount(), 3);

    // IInterface asked through either interface is the same pointer: COM's identity rule.
    auto a = greeter.As<IInterface>();
    auto b = counter.As<IInterface>();
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    a.Reset();
    b.Reset();

    // Round trip back from the second interface reaches the first.
    TComPtr<IGreeter> again;
    ASSERT_TRUE(Supports(counter, again));
    EXPECT_EQ(again->Greet(), "hello");
    again.Reset();

    obj.Reset();
    greeter.Reset();
    EXPECT_FALSE(died);
    counter.Reset();  // the last reference, held through the other interface
    EXPECT_TRUE(died);
}

TEST(InterfaceTest, SmartPointerCopyMoveAssignAndReset) {
    bool died = false;
    auto obj = MakeInterfaced<TGreeter>(&died);
    TGreeter* raw = obj.Get();
    EXPECT_EQ(raw->RefCount(), 1);

    {
        TComPtr<TGreeter> copy(obj);
        EXPECT_EQ(raw->RefCount(), 2);
        TComPtr<TGreeter> moved(std::move(copy));
        EXPECT_FALSE(copy);
        EXPECT_EQ(raw->RefCount(), 2);
        TComPtr<TGreeter> assigned;
        assigned = moved;
        EXPECT_EQ(raw->RefCount(), 3);
        assigned = assigned;  // self-assignment keeps the count
        EXPECT_EQ(raw->RefCount(), 3);
        assigned = std::move(moved);
        EXPECT_EQ(raw->RefCount(), 2);
        TComPtr<IGreeter> up = std::move(assigned);  // converting move takes the reference over
        EXPECT_EQ(raw->RefCount(), 2);
    }
    EXPECT_EQ(raw->RefCount(), 1);

    // Detach and Attach hand one reference around without touching the count.
    TGreeter* detached = obj.Detach();
    EXPECT_EQ(detached->RefCount(), 1);
    TComPtr<TGreeter> back;
    back.Attach(detached);
    EXPECT_EQ(detached->RefCount(), 1);

    // Replacing the pointee releases the old one.
    bool otherDied = false;
    back = new TGreeter(&otherDied);
    EXPECT_TRUE(died);
    back = nullptr;
    EXPECT_TRUE(otherDied);
}

TEST(InterfaceTest, FailedSupportsLeavesTargetEmptyAndCountUnchanged) {
    bool died = false;
    auto obj = MakeInterfaced<TGreeter>(&died);
    TComPtr<INeverOffered> out;
    EXPECT_FALSE(Supports(obj, out));
    EXPECT_FALSE(out);
    EXPECT_EQ(obj->RefCount(), 1);
    // A test-only Supports must not leak the reference it obtained.
    EXPECT_TRUE(Supports(obj, ICounter::IID));
    EXPECT_EQ(obj->RefCount(), 1);
}

TEST(InterfaceTest, DerivedClassAddsInterfaces) {
    bool died = false;
    TComPtr<INeverOffered> extra;
    {
        auto loud = MakeInterfaced<TLoudGreeter>(&died);
        ASSERT_TRUE(loud.Supports(extra));
        TComPtr<IGreeter> greeter;
        ASSERT_TRUE(Supports(extra, greeter));  // the base's interfaces are still there
        EXPECT_EQ(loud->RefCount(), 3);
    }
    EXPECT_FALSE(died);
    extra.Reset();
    EXPECT_TRUE(died);
}

TEST(InterfaceTest, ParentsOfAListedInterfaceAnswerToo) {
    auto obj = MakeInterfaced<TLouder>();
    TComPtr<ICounter> counter;
    ASSERT_TRUE(Supports(obj, counter));
    EXPECT_EQ(counter->Next(), 1);
    TComPtr<ILoudCounter> loud;
    ASSERT_TRUE(Supports(counter, loud));
    EXPECT_EQ(loud->Shout(), 2);
    EXPECT_FALSE(Supports(obj, IGreeter::IID));
    EXPECT_EQ(obj->RefCount(), 3);
}

// An object whose destructor takes and drops a reference to itself must still die exactly once.
class TSelfReferencing : public TInterfaced<IGreeter> {
public:
    explicit TSelfReferencing(int* deaths) : FDeaths(deaths) {}
    ~TSelfReferencing() override {
        TComPtr<IGreeter> self(this);
        ++*FDeaths;
    }
    std::string Greet() override { return ""; }

private:
    int* FDeaths;
};

TEST(InterfaceTest, ReferenceTakenInDestructorDoesNotFreeTwice) {
    int deaths = 0;
    MakeInterfaced<TSelfReferencing>(&deaths).Reset();
    EXPECT_EQ(deaths, 1);
}

// Registers itself somewhere that takes (and here drops) a reference, from its constructor, and
// builds a second object of the same kind while doing so.
class TRegistering : public TInterfaced<IGreeter> {
public:
    TRegistering(bool* died, int depth) : FDied(died) {
        TComPtr<IGreeter> self(this);
        self.Reset();
        if (depth > 0) FInner = MakeInterfaced<TRegistering>(&FInnerDied, depth - 1);
    }
    ~TRegistering() override { *FDied = true; }
    std::string Greet() override { return "registered"; }
    TComPtr<TRegistering> FInner;
    bool FInnerDied = false;

private:
    bool* FDied;
};

TEST(InterfaceTest, ReferenceTakenInConstructorDoesNotFreeTheNewObject) {
    bool died = false;
    auto obj = MakeInterfaced<TRegistering>(&died, 1);
    ASSERT_FALSE(died);
    EXPECT_EQ(obj->RefCount(), 1);
    EXPECT_EQ(obj->FInner->RefCount(), 1);
    EXPECT_EQ(obj->Greet(), "registered");
    obj.Reset();
    EXPECT_TRUE(died);
}

}  // namespace
