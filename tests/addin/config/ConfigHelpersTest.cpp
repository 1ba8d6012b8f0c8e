// The settings framework: product strings, key names, property sections and key switches.
#include <gtest/gtest.h>

#include <functional>

#include "ConfigTestSupport.h"
#include "config/QBRConfigHelpers.h"
#include "ota/ToolsAPI.h"

using namespace configtest;

// ---------------------------------------------------------------------------------------------
// Sections used only here

enum TTestMode { tmFirst, tmSecond, tmThird };
QBR_ENUM_INFO(TTestMode, "tmFirst", "tmSecond", "tmThird");

// One property of every kind the framework stores.
class TQBRSampleConfig : public TPersistentConfig {
    QBR_CLASS(TQBRSampleConfig, TPersistentConfig)
public:
    TQBRSampleConfig() { Initialize(); }
    ~TQBRSampleConfig() override { Finalize(); }
    static void DeclareProperties(TPropertyBuilder<TQBRSampleConfig>& p) {
        using T = TQBRSampleConfig;
        p.Property("Count", &T::Count);
        p.Property("Enabled", &T::Enabled).Default(true);
        p.Property("Title", &T::Title);
        p.Property("Letter", &T::Letter).Default('x');
        p.Property("Mode", &T::Mode).Default(tmSecond);
        p.Property("Limit", &T::Limit).Default(7);
        p.Property("Note", &T::Note);
        p.Property("Shown", &T::Shown);
    }
    void SetDefaults() override {
        ++SetDefaultsCalls;
        Title = "Untitled";
    }
    void Loaded() override { TitleWhenLoaded = Title; }
    void BeforeSave() override { ++BeforeSaveCalls; }

    int Count = 0;
    bool Enabled = false;
    std::string Title;
    char Letter = 0;
    TTestMode Mode = tmFirst;
    int Limit = 0;
    std::string Note;
    bool Shown = false;

    int SetDefaultsCalls = 0;
    int BeforeSaveCalls = 0;
    std::string TitleWhenLoaded;
};
QBR_IMPLEMENT_CLASS(TQBRSampleConfig);

// A property with a getter but no setter.
class TQBRBrokenConfig : public TPersistentConfig {
    QBR_CLASS(TQBRBrokenConfig, TPersistentConfig)
public:
    TQBRBrokenConfig() { Initialize(); }
    ~TQBRBrokenConfig() override { Finalize(); }
    static void DeclareProperties(TPropertyBuilder<TQBRBrokenConfig>& p) {
        p.Property("Size", &TQBRBrokenConfig::Size, nullptr);
    }
    int Size() const { return 3; }
};
QBR_IMPLEMENT_CLASS(TQBRBrokenConfig);

// A property with a setter but no getter, after one that loads.
class TQBRWriteOnlyConfig : public TPersistentConfig {
    QBR_CLASS(TQBRWriteOnlyConfig, TPersistentConfig)
public:
    TQBRWriteOnlyConfig() { Initialize(); }
    ~TQBRWriteOnlyConfig() override { Finalize(); }
    static void DeclareProperties(TPropertyBuilder<TQBRWriteOnlyConfig>& p) {
        p.Property("Count", &TQBRWriteOnlyConfig::Count);
        p.WriteOnly("Secret", &TQBRWriteOnlyConfig::SetSecret);
    }
    void SetSecret(int) {}
    int Count = 0;
};
QBR_IMPLEMENT_CLASS(TQBRWriteOnlyConfig);

// A floating-point property is not a kind the framework stores.
class TQBRFloatConfig : public TPersistentConfig {
    QBR_CLASS(TQBRFloatConfig, TPersistentConfig)
public:
    TQBRFloatConfig() { Initialize(); }
    ~TQBRFloatConfig() override { Finalize(); }
    static void DeclareProperties(TPropertyBuilder<TQBRFloatConfig>& p) {
        p.Property("Ratio", &TQBRFloatConfig::Ratio);
        p.Property("Count", &TQBRFloatConfig::Count);
    }
    double Ratio = 0;
    int Count = 0;
};
QBR_IMPLEMENT_CLASS(TQBRFloatConfig);

const std::string SampleKey = "Software\\Brenwick\\Quillbridge\\1.0\\Delphi\\6.0\\Sample";

// ---------------------------------------------------------------------------------------------
// Product strings and key names

struct ProductCase {
    const char* baseKey;
    const char* nameAndVersion;
    const char* tag;
    int major;
};

TEST(ProductStrings, ComeFromTheIdeBaseKey) {
    const ProductCase cases[] = {
        {"Software\\Borland\\Delphi\\6.0", "Delphi\\6.0", "D6", 6},
        {"Software\\Borland\\C++Builder\\6.0", "C++Builder\\6.0", "C6", 6},
        {"Software\\Borland\\Delphi\\5.0", "Delphi\\5.0", "D5", 5},
        {"Delphi\\7.0", "Delphi\\7.0", "D7", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baseKey);
        InitProductStrings(c.baseKey);
        EXPECT_EQ(IdeNameAndVersion, c.nameAndVersion);
        EXPECT_EQ(IdeTag, c.tag);
        EXPECT_EQ(IdeMajorVersion, c.major);
        EXPECT_EQ(ProductName, "Quillbridge");
        EXPECT_EQ(ProductVersion, "1.0");
        EXPECT_EQ(ProductVersionKey, "Software\\Brenwick\\Quillbridge\\1.0");
        EXPECT_EQ(ProductIdeKey, std::string("Software\\Brenwick\\Quillbridge\\1.0\\") + c.nameAndVersion);
        EXPECT_EQ(ProductToolBarName, "QuillbridgeToolBar");
    }
    ClearProductStrings();
    EXPECT_EQ(ProductIdeKey, "");
    EXPECT_EQ(IdeTag, "");
    EXPECT_EQ(IdeMajorVersion, 0);
}

TEST(ProductStrings, AShortOrEmptyBaseKeyDoesNotCrash) {
    for (const char* key : {"", "X", "\\6"}) {
        SCOPED_TRACE(key);
        InitProductStrings(key);
        EXPECT_EQ(IdeMajorVersion, 0);
        EXPECT_EQ(ProductVersionKey, "Software\\Brenwick\\Quillbridge\\1.0");
    }
    ClearProductStrings();
}

// The IDE's services, as far as the product strings need them.
class TFakeServices : public TInterfaced<IOTAServices> {
public:
    explicit TFakeServices(std::string baseKey) : FBaseKey(std::move(baseKey)) {}
    int AddNotifier(IOTAIDENotifier*) override { return -1; }
    void RemoveNotifier(int) override {}
    std::string GetBaseRegistryKey() override { return FBaseKey; }
    void* GetParentHandle() override { return nullptr; }

private:
    std::string FBaseKey;
};

TEST(ProductStrings, ComeFromTheRunningIde) {
    TComPtr<IOTAServices> services = MakeInterfaced<TFakeServices>("Software\\Borland\\C++Builder\\6.0");
    BorlandIDEServices = services.Get();
    InitProductStrings();
    BorlandIDEServices = nullptr;
    EXPECT_EQ(IdeTag, "C6");
    EXPECT_EQ(ProductIdeKey, "Software\\Brenwick\\Quillbridge\\1.0\\C++Builder\\6.0");
    // Without an IDE the base key counts as empty.
    InitProductStrings();
    EXPECT_EQ(IdeTag, "");
    EXPECT_EQ(IdeNameAndVersion, "");
    ClearProductStrings();
}

TEST(KeyNames, FollowTheClassName) {
    const std::pair<const char*, const char*> cases[] = {
        {"TQBRIdeConfig", "Ide"},
        {"TQBROptions", "Options"},
        {"TQBRAssocConfig", "Assoc"},
        {"TQBRMyConfigSet", "MySet"},
        {"TQBRMyCONFIGSet", "MySet"},
        {"TWindowConfig", "TWindow"},
        {"TqbrOptions", "TqbrOptions"},  // the prefix is matched with its case
        {"TMyTQBRThing", "TMyTQBRThing"},  // and only at the start
    };
    for (const auto& [cls, key] : cases) EXPECT_EQ(ConfigKeyOfClassName(cls), key) << cls;
}

// ---------------------------------------------------------------------------------------------
// TPersistentConfig

class PersistentConfigTest : public ConfigTest {};

TEST_F(PersistentConfigTest, FreshProfileLoadsDefaultsAndWritesNothing) {
    {
        TQBRSampleConfig cfg;
        EXPECT_EQ(cfg.GetKeyName(), SampleKey);
        EXPECT_EQ(cfg.Count, 0);
        EXPECT_TRUE(cfg.Enabled);
        EXPECT_EQ(cfg.Title, "Untitled");
        EXPECT_EQ(cfg.TitleWhenLoaded, "Untitled");  // Loaded runs after the properties
        EXPECT_EQ(cfg.Letter, 'x');
        EXPECT_EQ(cfg.Mode, tmSecond);
        EXPECT_EQ(cfg.Limit, 7);
        EXPECT_EQ(cfg.Note, "");
        EXPECT_EQ(cfg.SetDefaultsCalls, 1);
    }
    EXPECT_TRUE(ValueNames(HKEY_CURRENT_USER, SampleKey).empty());
}

TEST_F(PersistentConfigTest, StoredValuesOverrideDefaults) {
    PutInteger(HKEY_CURRENT_USER, SampleKey, "Count", 12);
    PutInteger(HKEY_CURRENT_USER, SampleKey, "Enabled", 0);
    PutString(HKEY_CURRENT_USER, SampleKey, "Title", "Mine");
    PutInteger(HKEY_CURRENT_USER, SampleKey, "Letter", 'q');
    PutInteger(HKEY_CURRENT_USER, SampleKey, "Mode", tmThird);
    TQBRSampleConfig cfg;
    EXPECT_EQ(cfg.Count, 12);
    EXPECT_FALSE(cfg.Enabled);
    EXPECT_EQ(cfg.Title, "Mine");
    EXPECT_EQ(cfg.Letter, 'q');
    EXPECT_EQ(cfg.Mode, tmThird);
}

TEST_F(PersistentConfigTest, ABooleanStoredAsAnyNonZeroNumberIsTrue) {
    struct {
        int Stored;
        bool Value;
    } const cases[] = {{1, true}, {2, true}, {-1, true}, {0, false}};
    for (const auto& c : cases) {
        // Both defaults are beaten: Enabled defaults to true, Shown to false.
        PutInteger(HKEY_CURRENT_USER, SampleKey, "Enabled", c.Stored);
        PutInteger(HKEY_CURRENT_USER, SampleKey, "Shown", c.Stored);
        {
            TQBRSampleConfig cfg;
            EXPECT_EQ(cfg.Enabled, c.Value) << c.Stored;
            EXPECT_EQ(cfg.Shown, c.Value) << c.Stored;
        }
        TRegConfig reg;
        reg.OpenKey(SampleKey, HKEY_CURRENT_USER, KEY_READ);
        EXPECT_EQ(reg.ReadBoolDef("Shown", !c.Value), c.Value) << c.Stored;
        EXPECT_EQ(reg.ReadIntegerDef("Shown", 99), c.Stored) << "an unchanged value is not written back";
    }
}

TEST_F(PersistentConfigTest, DestructionWritesOnlyChangedValues) {
    {
        TQBRSampleConfig cfg;
        cfg.Count = 5;
        cfg.Title = "Changed";
        cfg.Enabled = false;
        cfg.Limit = 8;
        cfg.Limit = 7;  // changed back before saving
    }
    EXPECT_EQ(GetInteger(HKEY_CURRENT_USER, SampleKey, "Count"), 5);
    EXPECT_EQ(GetInteger(HKEY_CURRENT_USER, SampleKey, "Enabled"), 0);
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, SampleKey, "Title"), "Changed");
    EXPECT_EQ(ValueNames(HKEY_CURRENT_USER, SampleKey).size(), 3u);
    TQBRSampleConfig again;
    EXPECT_EQ(again.Count, 5);
    EXPECT_FALSE(again.Enabled);
    EXPECT_EQ(again.Title, "Changed");
}

TEST_F(PersistentConfigTest, SavingTwiceWritesOnlyTheFirstTime) {
    TQBRSampleConfig cfg;
    cfg.Count = 5;
    cfg.SaveProperties();
    EXPECT_EQ(GetInteger(HKEY_CURRENT_USER, SampleKey, "Count"), 5);
    // Another instance changes the value meanwhile; a second save must not overwrite it.
    PutInteger(HKEY_CURRENT_USER, SampleKey, "Count", 99);
    cfg.SaveProperties();
    EXPECT_EQ(GetInteger(HKEY_CURRENT_USER, SampleKey, "Count"), 99);
    EXPECT_EQ(cfg.BeforeSaveCalls, 2);
}

TEST_F(PersistentConfigTest, TwoInstancesDoNotOverwriteEachOthersUnchangedValues) {
    auto first = std::make_unique<TQBRSampleConfig>();
    auto second = std::make_unique<TQBRSampleConfig>();
    first->Count = 1;
    second->Title = "Second";
    first.reset();
    second.reset();
    TQBRSampleConfig cfg;
    EXPECT_EQ(cfg.Count, 1);
    EXPECT_EQ(cfg.Title, "Second");
}

TEST_F(PersistentConfigTest, AValueOfTheWrongTypeIsIsolated) {
    PutString(HKEY_CURRENT_USER, SampleKey, "Count", "twelve");
    PutString(HKEY_CURRENT_USER, SampleKey, "Enabled", "yes");
    PutInteger(HKEY_CURRENT_USER, SampleKey, "Note", 4);
    PutString(HKEY_CURRENT_USER, SampleKey, "Title", "Kept");
    PutInteger(HKEY_CURRENT_USER, SampleKey, "Limit", 30);
    {
        TQBRSampleConfig cfg;
        EXPECT_EQ(cfg.Count, 0);
        EXPECT_FALSE(cfg.Enabled);  // what the fresh object held, not the declared default
        EXPECT_EQ(cfg.Note, "");
        EXPECT_EQ(cfg.Title, "Kept");  // the properties after the bad ones still load
        EXPECT_EQ(cfg.Limit, 30);
    }
    // Unchanged, so the bad values are left as they were.
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, SampleKey, "Count"), "twelve");
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, SampleKey, "Enabled"), "yes");
    EXPECT_EQ(GetInteger(HKEY_CURRENT_USER, SampleKey, "Note"), 4);
}

TEST_F(PersistentConfigTest, AnOutOfRangeEnumerationIsIsolated) {
    PutInteger(HKEY_CURRENT_USER, SampleKey, "Mode", 40);
    PutInteger(HKEY_CURRENT_USER, SampleKey, "Limit", 3);
    TQBRSampleConfig cfg;
    EXPECT_EQ(cfg.Mode, tmFirst);
    EXPECT_EQ(cfg.Limit, 3);
}

TEST_F(PersistentConfigTest, LoadPropertiesReadsAgain) {
    TQBRSampleConfig cfg;
    PutInteger(HKEY_CURRENT_USER, SampleKey, "Count", 4);
    cfg.LoadProperties();
    EXPECT_EQ(cfg.Count, 4);
    cfg.SaveProperties();  // what was just read counts as unchanged
    EXPECT_EQ(ValueNames(HKEY_CURRENT_USER, SampleKey).size(), 1u);
}

TEST_F(PersistentConfigTest, AValueThatTurnsBadBeforeAReloadIsNotWrittenOver) {
    PutInteger(HKEY_CURRENT_USER, SampleKey, "Count", 12);
    PutString(HKEY_CURRENT_USER, SampleKey, "Title", "Mine");
    {
        TQBRSampleConfig cfg;
        PutString(HKEY_CURRENT_USER, SampleKey, "Count", "twelve");
        PutInteger(HKEY_CURRENT_USER, SampleKey, "Title", 4);
        cfg.LoadProperties();
        EXPECT_EQ(cfg.Count, 12);  // what was loaded before
        EXPECT_EQ(cfg.Title, "Mine");
        cfg.SaveProperties();
    }
    // Unchanged since they were loaded, so neither is written over.
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, SampleKey, "Count"), "twelve");
    EXPECT_EQ(GetInteger(HKEY_CURRENT_USER, SampleKey, "Title"), 4);
}

TEST_F(PersistentConfigTest, APropertyWithoutGetterOrSetterFailsTheConstruction) {
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[] { TQBRBrokenConfig cfg; }, "TQBRBrokenConfig.Size is read only"},
        {[] { TQBRWriteOnlyConfig cfg; }, "TQBRWriteOnlyConfig.Secret is read only"},
    };
    for (const auto& [construct, text] : cases) {
        try {
            construct();
            ADD_FAILURE() << "constructed: " << text;
        } catch (const EAssertionFailed& e) {
            EXPECT_EQ(e.Text(), text);
            EXPECT_EQ(e.Unit(), "QBRConfigHelpers");
        }
    }
}

TEST_F(PersistentConfigTest, AnUnsupportedKindIsSkipped) {
    PutInteger(HKEY_CURRENT_USER, ProductIdeKey + "\\Float", "Count", 2);
    {
        TQBRFloatConfig cfg;
        EXPECT_EQ(cfg.Count, 2);
        cfg.Ratio = 1.5;
        cfg.Count = 3;
    }
    EXPECT_EQ(GetInteger(HKEY_CURRENT_USER, ProductIdeKey + "\\Float", "Count"), 3);
    EXPECT_EQ(ValueNames(HKEY_CURRENT_USER, ProductIdeKey + "\\Float").size(), 1u);
}

TEST_F(PersistentConfigTest, ReadIntegerDefReadsValuesThatAreNotProperties) {
    PutInteger(HKEY_CURRENT_USER, SampleKey, "Extra", 17);
    PutString(HKEY_CURRENT_USER, SampleKey, "Text", "17");
    TQBRSampleConfig cfg;
    EXPECT_EQ(cfg.ReadIntegerDef("Extra", 1), 17);
    EXPECT_EQ(cfg.ReadIntegerDef("Missing", 1), 1);
    EXPECT_EQ(cfg.ReadIntegerDef("Text", 1), 1);  // another type counts as absent
}

TEST_F(PersistentConfigTest, WithoutWriteAccessDefaultsApplyAndSavingIsSilent) {
    PutInteger(HKEY_CURRENT_USER, "Other", "X", 1);  // the hive exists before it turns read-only
    qbrtest::WriteFile(Prefix() + "/registry/HKCU.readonly", "");
    {
        TQBRSampleConfig cfg;
        EXPECT_TRUE(cfg.Enabled);
        EXPECT_EQ(cfg.Title, "Untitled");
        cfg.Count = 9;
        EXPECT_NO_THROW(cfg.SaveProperties());
    }
    std::remove((Prefix() + "/registry/HKCU.readonly").c_str());
    EXPECT_TRUE(ValueNames(HKEY_CURRENT_USER, SampleKey).empty());
}

// ---------------------------------------------------------------------------------------------
// TRegConfig and TTempConfig

class RegConfigTest : public ConfigTest {};

TEST_F(RegConfigTest, OpenKeyWithOrWithoutLeadingBackslashOpensTheSameKey) {
    TRegConfig a;
    TRegConfig b;
    a.OpenKey("Software\\Test\\Key", HKEY_CURRENT_USER, QBR_KEY_READ_WRITE);
    b.OpenKey("\\Software\\Test\\Key", HKEY_CURRENT_USER, QBR_KEY_READ_WRITE);
    EXPECT_EQ(a.Registry()->CurrentPath(), b.Registry()->CurrentPath());
    a.Registry()->WriteString("Name", "value");
    EXPECT_EQ(b.ReadStringDef("Name", ""), "value");
}

TEST_F(RegConfigTest, OpenProductKeyIsBelowTheIdeKey) {
    TRegConfig cfg;
    cfg.OpenProductKey("Tips", HKEY_CURRENT_USER, QBR_KEY_READ_WRITE);
    EXPECT_EQ(cfg.Registry()->CurrentPath(), ProductIdeKey + "\\Tips");
}

TEST_F(RegConfigTest, ReadsFallBackToDefaults) {
    PutInteger(HKEY_CURRENT_USER, "Software\\Test", "Int", 42);
    PutInteger(HKEY_CURRENT_USER, "Software\\Test", "Bool", 0);
    PutString(HKEY_CURRENT_USER, "Software\\Test", "Str", "text");
    TRegConfig cfg;
    cfg.OpenKey("Software\\Test", HKEY_CURRENT_USER, KEY_READ);
    EXPECT_EQ(cfg.ReadIntegerDef("Int", 1), 42);
    EXPECT_FALSE(cfg.ReadBoolDef("Bool", true));
    EXPECT_EQ(cfg.ReadStringDef("Str", "def"), "text");
    EXPECT_EQ(cfg.ReadIntegerDef("None", 1), 1);
    EXPECT_TRUE(cfg.ReadBoolDef("None", true));
    EXPECT_EQ(cfg.ReadStringDef("None", "def"), "def");
    // A value of another type counts as absent.
    EXPECT_EQ(cfg.ReadIntegerDef("Str", 1), 1);
    EXPECT_TRUE(cfg.ReadBoolDef("Str", true));
    EXPECT_EQ(cfg.ReadStringDef("Int", "def"), "def");
}

TEST_F(RegConfigTest, NestedTemporaryKeysRestoreKeyRootAndAccess) {
    PutString(HKEY_LOCAL_MACHINE, "Software\\Machine", "Where", "machine");
    PutString(HKEY_CURRENT_USER, "Software\\Inner", "Where", "inner");
    PutString(HKEY_CURRENT_USER, "Software\\Own", "Where", "own");
    TRegConfig cfg;
    cfg.OpenKey("Software\\Own", HKEY_CURRENT_USER, QBR_KEY_READ_WRITE);
    {
        auto outer = cfg.OpenTempKey("Software\\Machine", HKEY_LOCAL_MACHINE, KEY_READ);
        EXPECT_EQ(cfg.ReadStringDef("Where", ""), "machine");
        {
            auto inner = cfg.OpenTempKey("\\Software\\Inner", HKEY_CURRENT_USER, KEY_READ);
            EXPECT_EQ(cfg.ReadStringDef("Where", ""), "inner");
        }
        EXPECT_EQ(cfg.Registry()->RootKey(), HKEY_LOCAL_MACHINE);
        EXPECT_EQ(cfg.Registry()->Access(), KEY_READ);
        EXPECT_EQ(cfg.ReadStringDef("Where", ""), "machine");
    }
    EXPECT_EQ(cfg.Registry()->RootKey(), HKEY_CURRENT_USER);
    EXPECT_EQ(cfg.Registry()->Access(), QBR_KEY_READ_WRITE);
    EXPECT_EQ(cfg.Registry()->CurrentPath(), "Software\\Own");
    EXPECT_EQ(cfg.ReadStringDef("Where", ""), "own");
    // Back with write access, too.
    EXPECT_NO_THROW(cfg.Registry()->WriteString("Where", "written"));
}

TEST_F(RegConfigTest, AFailedOpenKeepsTheCurrentKey) {
    PutString(HKEY_LOCAL_MACHINE, "Software\\Own", "Where", "own");
    MakeMachineReadOnly(Prefix());
    TRegConfig cfg;
    cfg.OpenKey("Software\\Own", HKEY_LOCAL_MACHINE, KEY_READ);
    cfg.OpenKey("Software\\Missing", HKEY_LOCAL_MACHINE, KEY_READ);  // cannot be created
    EXPECT_EQ(cfg.Registry()->CurrentPath(), "Software\\Own");
    EXPECT_THROW(cfg.Registry()->WriteString("Where", "x"), ERegistryException);
}

TEST_F(RegConfigTest, ATemporaryKeyBeforeAnyKeyReturnsToNone) {
    TRegConfig cfg;
    {
        auto temp = cfg.OpenTempKey("Software\\Temp", HKEY_CURRENT_USER, QBR_KEY_READ_WRITE);
        cfg.Registry()->WriteString("Name", "x");
    }
    EXPECT_EQ(cfg.Registry()->CurrentPath(), "");
    EXPECT_EQ(cfg.ReadStringDef("Name", "none"), "none");
}
