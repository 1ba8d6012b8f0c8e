#include "vcl/TypInfo.h"

#include <gtest/gtest.h>

#include "VclTestClasses.h"

namespace {

// A settings-like class: plain fields of every kind the settings framework stores.
enum TTMode { mdOff, mdAsk, mdAlways };
}  // namespace
QBR_ENUM_INFO(TTMode, "mdOff", "mdAsk", "mdAlways");

// An integer type with named values, as cursors are.
enum TTCursor : int16_t { crDefault = 0, crHourGlass = -11 };
QBR_INT_IDENTS(TTCursor, {{crDefault, "crDefault"}, {crHourGlass, "crHourGlass"}});

namespace {

class TTSettings : public TPersistent {
    QBR_CLASS(TTSettings, TPersistent)
public:
    static void DeclareProperties(TPropertyBuilder<TTSettings>& p);
    int FCount = 0;
    char FSeparator = ';';
    TTMode FMode = mdOff;
    bool FEnabled = false;
    TTAnchors FSides;
    std::string FShortName, FLongName, FWideName;
    double FRatio = 0;
    TTCursor FCursor = crDefault;
    int Computed() const { return FCount * 2; }
    int Counted() { return ++FCount; }  // a getter that is not const
    void SetSecret(int v) { FCount = v; }
};
QBR_IMPLEMENT_CLASS(TTSettings);

void TTSettings::DeclareProperties(TPropertyBuilder<TTSettings>& p) {
    p.Property("Count", &TTSettings::FCount).Default(5);
    p.Property("Separator", &TTSettings::FSeparator);
    p.Property("Mode", &TTSettings::FMode).Default(mdAsk);
    p.Property("Enabled", &TTSettings::FEnabled).Default(true);
    p.Property("Sides", &TTSettings::FSides).Default(TTAnchors{akLeft, akRight});
    p.Property("ShortName", &TTSettings::FShortName).Kind(tkString);
    p.Property("LongName", &TTSettings::FLongName);
    p.Property("WideName", &TTSettings::FWideName).Kind(tkWString);
    p.Property("Ratio", &TTSettings::FRatio);
    p.Property("Computed", &TTSettings::Computed, nullptr);
    p.Property("Cursor", &TTSettings::FCursor).Default(crDefault);
    p.Property("Counted", &TTSettings::Counted, nullptr);
    p.WriteOnly("Secret", &TTSettings::SetSecret);
}

// A descendant that redeclares a property of its base.
class TTMoreSettings : public TTSettings {
    QBR_CLASS(TTMoreSettings, TTSettings)
public:
    static void DeclareProperties(TPropertyBuilder<TTMoreSettings>& p);
    int FExtra = 0;
};
QBR_IMPLEMENT_CLASS(TTMoreSettings);

void TTMoreSettings::DeclareProperties(TPropertyBuilder<TTMoreSettings>& p) {
    p.Property("Extra", &TTMoreSettings::FExtra);
    p.Property("Mode", &TTMoreSettings::FMode).Default(mdAlways);
}

std::vector<std::string> Names(const TClassInfo& info) {
    std::vector<std::string> names;
    for (const TPropInfo* p : info.Properties()) names.push_back(p->Name);
    return names;
}

TEST(ClassInfo, NamesAndInheritance) {
    TTButton button(nullptr);
    EXPECT_EQ(button.ClassName(), "TTButton");
    EXPECT_TRUE(button.ClassNameIs("ttbutton"));
    EXPECT_TRUE(button.InheritsFrom(&TTControl::ClassInfo));
    EXPECT_TRUE(button.InheritsFrom(&TComponent::ClassInfo));
    EXPECT_TRUE(button.InheritsFrom(&TPersistent::ClassInfo));
    EXPECT_TRUE(button.InheritsFrom(&TTButton::ClassInfo));
    EXPECT_TRUE(button.InheritsFrom("tcomponent"));
    EXPECT_FALSE(button.InheritsFrom(&TTWinControl::ClassInfo));  // a sibling branch
    EXPECT_FALSE(button.InheritsFrom("TTButtonX"));
    EXPECT_FALSE(TTControl::ClassInfo.InheritsFrom(&TTButton::ClassInfo));
    // Through a base pointer the actual class answers.
    TPersistent* p = &button;
    EXPECT_EQ(p->ClassType(), &TTButton::ClassInfo);
    EXPECT_EQ(ClassInfoOf(p), &TTButton::ClassInfo);
    TObject plain;
    EXPECT_EQ(ClassInfoOf(&plain), nullptr);
}

TEST(ClassInfo, RegistryFindsRegisteredClassesByName) {
    EXPECT_EQ(GetClass("TTButton"), &TTButton::ClassInfo);
    EXPECT_EQ(GetClass("ttBUTTON"), &TTButton::ClassInfo);
    EXPECT_EQ(GetClass("TTSettings"), nullptr);  // not a component: not registered
    EXPECT_EQ(&FindClass("TTForm2"), &TTForm2::ClassInfo);
    try {
        FindClass("TNoSuchThing");
        FAIL() << "no exception";
    } catch (const EClassNotFound& e) {
        EXPECT_STREQ(e.what(), "Class TNoSuchThing not found");
    }
    // Another class under a taken name is refused; the same one again is fine.
    EXPECT_TRUE(RegisterClass(TTButton::ClassInfo));
    static const TClassInfo impostor("TTButton", &TComponent::ClassInfo, nullptr, nullptr);
    EXPECT_FALSE(RegisterClass(impostor));
    EXPECT_EQ(GetClass("TTButton"), &TTButton::ClassInfo);
    UnRegisterClass(impostor);  // not the registered one: no effect
    EXPECT_EQ(GetClass("TTButton"), &TTButton::ClassInfo);
}

TEST(ClassInfo, CreatesRegisteredComponentsWithTheirOwner) {
    TComponent owner(nullptr);
    TComponent* c = CreateComponent(FindClass("TTButton"), &owner);
    EXPECT_EQ(c->ClassType(), &TTButton::ClassInfo);
    EXPECT_EQ(c->Owner(), &owner);
    EXPECT_THROW(CreateComponent(TPersistent::ClassInfo, &owner), EComponentError);
    EXPECT_THROW(CreateComponent(TTSettings::ClassInfo, &owner), EComponentError);
}

TEST(PropertyTable, ListsBaseClassPropertiesFirstInDeclarationOrder) {
    EXPECT_EQ(Names(TTButton::ClassInfo),
              (std::vector<std::string>{"Name", "Tag", "Left", "Top", "Width", "Height", "Anchors", "Caption", "Color",
                                        "Enabled", "Font", "PopupMenu", "TabOrder", "Visible", "OnClick", "Cancel",
                                        "Default", "Glyph", "ModalResult"}));
    // A redeclared property keeps its base position and takes the descendant's entry.
    EXPECT_EQ(Names(TTMoreSettings::ClassInfo),
              (std::vector<std::string>{"Count", "Separator", "Mode", "Enabled", "Sides", "ShortName", "LongName",
                                        "WideName", "Ratio", "Computed", "Cursor", "Counted", "Secret", "Extra"}));
    EXPECT_EQ(TTMoreSettings::ClassInfo.FindProperty("mode")->Default, mdAlways);
    EXPECT_EQ(TTSettings::ClassInfo.FindProperty("Mode")->Default, mdAsk);
    EXPECT_EQ(TTMoreSettings::ClassInfo.FindProperty("Mode")->Declarer, &TTMoreSettings::ClassInfo);
    EXPECT_EQ(TTMoreSettings::ClassInfo.FindProperty("Count")->Declarer, &TTSettings::ClassInfo);
    EXPECT_EQ(TTSettings::ClassInfo.FindProperty("Extra"), nullptr);
}

TEST(PropertyTable, DescribesKindsTypesAndDefaults) {
    struct Case {
        const char* name;
        TTypeKind kind;
        const char* typeName;
        bool hasDefault;
        int64_t def;
    };
    const Case cases[] = {
        {"Count", tkInteger, "Integer", true, 5},
        {"Separator", tkChar, "Char", false, 0},
        {"Mode", tkEnumeration, "TTMode", true, mdAsk},
        {"Enabled", tkEnumeration, "Boolean", true, 1},
        {"Sides", tkSet, "set of TTAnchorKind", true, (1 << akLeft) | (1 << akRight)},
        {"ShortName", tkString, "string", false, 0},
        {"LongName", tkLString, "string", false, 0},
        {"WideName", tkWString, "string", false, 0},
        {"Ratio", tkFloat, "Double", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPropInfo* p = TTSettings::ClassInfo.FindProperty(c.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Kind, c.kind) << TypeKindName(p->Kind);
        EXPECT_EQ(p->TypeName, c.typeName);
        EXPECT_EQ(p->HasDefault, c.hasDefault);
        EXPECT_EQ(p->Default, c.def);
        EXPECT_TRUE(p->IsReadable() && p->IsWritable());
    }
    const TPropInfo* color = TTButton::ClassInfo.FindProperty("Color");
    EXPECT_EQ(color->Kind, tkInteger);
    EXPECT_EQ(color->TypeName, "TColor");
    ASSERT_NE(color->Idents, nullptr);
    EXPECT_EQ(TTButton::ClassInfo.FindProperty("Font")->ClassType, &TFont::ClassInfo);
    EXPECT_EQ(TTButton::ClassInfo.FindProperty("OnClick")->Kind, tkMethod);
    EXPECT_EQ(TTMemo::ClassInfo.FindProperty("Lines")->TypeName, "TStrings");
}

TEST(PropertyTable, ReportsMissingGettersAndSetters) {
    const TPropInfo* computed = TTSettings::ClassInfo.FindProperty("Computed");
    EXPECT_TRUE(computed->IsReadable());
    EXPECT_FALSE(computed->IsWritable());
    const TPropInfo* secret = TTSettings::ClassInfo.FindProperty("Secret");
    EXPECT_FALSE(secret->IsReadable());
    EXPECT_TRUE(secret->IsWritable());
    EXPECT_FALSE(TTListView::ClassInfo.FindProperty("Columns")->IsWritable());

    TTSettings s;
    s.FCount = 4;
    EXPECT_EQ(GetOrdProp(&s, "Computed"), 8);
    try {
        SetOrdProp(&s, "Computed", 1);
        FAIL() << "no exception";
    } catch (const EPropertyError& e) {
        EXPECT_STREQ(e.what(), "Property Computed is read only");
    }
    EXPECT_THROW(GetOrdProp(&s, "Secret"), EPropertyError);
    SetOrdProp(&s, "Secret", 9);
    EXPECT_EQ(s.FCount, 9);
    try {
        GetOrdProp(&s, "Missing");
        FAIL() << "no exception";
    } catch (const EPropertyError& e) {
        EXPECT_STREQ(e.what(), "Property Missing does not exist");
    }
}

TEST(PropertyAccess, ConvertsValuesByKind) {
    struct Case {
        const char* prop;
        TPropValue value;
        int64_t expected;  // the ordinal read back
    };
    const Case cases[] = {
        {"Count", TPropValue::Ordinal(-42), -42},
        {"Separator", TPropValue::String(","), ','},
        {"Separator", TPropValue::Ordinal(9), 9},
        {"Mode", TPropValue::Ident("mdAlways"), mdAlways},
        {"Mode", TPropValue::Ident("MDOFF"), mdOff},
        {"Mode", TPropValue::Ordinal(1), mdAsk},
        {"Enabled", TPropValue::Ident("True"), 1},
        {"Enabled", TPropValue::Ident("false"), 0},
        {"Sides", TPropValue::Set({"akTop", "akBottom"}), (1 << akTop) | (1 << akBottom)},
        {"Sides", TPropValue::Set({}), 0},
        {"Sides", TPropValue::Ordinal(5), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prop);
        TTSettings s;
        SetPropValue(&s, FindPropInfo(&s, c.prop), c.value);
        EXPECT_EQ(GetOrdProp(&s, c.prop), c.expected);
    }
    TTButton b(nullptr);
    SetPropValue(&b, FindPropInfo(&b, "Color"), TPropValue::Ident("clRed"));
    EXPECT_EQ(b.FColor, clRed);
    SetPropValue(&b, FindPropInfo(&b, "Color"), TPropValue::Ident("clBtnFace"));
    EXPECT_EQ(b.FColor, clBtnFace);
}

TEST(PropertyAccess, RefusesValuesThatDoNotFit) {
    struct Case {
        const char* prop;
        TPropValue value;
    };
    const Case cases[] = {
        {"Count", TPropValue::String("12")},
        {"Count", TPropValue::Ident("mdAsk")},
        {"Separator", TPropValue::String("ab")},
        {"Separator", TPropValue::Ordinal(300)},
        {"Mode", TPropValue::Ident("mdSometimes")},
        {"Mode", TPropValue::Ordinal(3)},
        {"Mode", TPropValue::Ordinal(-1)},
        {"Enabled", TPropValue::Ident("Yes")},
        {"Sides", TPropValue::Set({"akLeft", "akMiddle"})},
        {"Sides", TPropValue::Ordinal(16)},
        {"LongName", TPropValue::Ordinal(1)},
        {"Ratio", TPropValue::String("1.5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prop);
        TTSettings s;
        s.FCount = 77;
        s.FMode = mdAlways;
        EXPECT_THROW(SetPropValue(&s, FindPropInfo(&s, c.prop), c.value), EPropertyConvertError);
        EXPECT_EQ(s.FCount, 77);
        EXPECT_EQ(s.FMode, mdAlways);
    }
    TTButton b(nullptr);
    EXPECT_THROW(SetPropValue(&b, FindPropInfo(&b, "Color"), TPropValue::Ident("clPlaid")), EPropertyConvertError);
    // A reference to an object of the wrong class.
    TTSettings other;
    EXPECT_THROW(SetObjectProp(&b, FindPropInfo(&b, "Font"), &other), EPropertyConvertError);
}

TEST(PropertyAccess, NamedIntegersAndNonConstGetters) {
    TTSettings s;
    const TPropInfo& cursor = FindPropInfo(&s, "Cursor");
    EXPECT_EQ(cursor.Kind, tkInteger);
    EXPECT_EQ(cursor.TypeName, "TTCursor");
    SetPropValue(&s, cursor, TPropValue::Ident("crHourGlass"));
    EXPECT_EQ(s.FCursor, crHourGlass);
    SetOrdProp(&s, cursor, -2);  // any number, named or not
    EXPECT_EQ(GetOrdProp(&s, cursor), -2);
    EXPECT_THROW(SetPropValue(&s, cursor, TPropValue::Ident("crArrow")), EPropertyConvertError);
    s.FCount = 1;
    EXPECT_EQ(GetOrdProp(&s, "Counted"), 2);
}

TEST(PropertyAccess, NamedHelpersForEnumerationsSetsAndStrings) {
    TTSettings s;
    SetEnumProp(&s, "Mode", "mdAlways");
    EXPECT_EQ(GetEnumProp(&s, "Mode"), "mdAlways");
    SetEnumProp(&s, "Enabled", "True");
    EXPECT_EQ(GetEnumProp(&s, "Enabled"), "True");
    SetSetProp(&s, "Sides", "[akRight, akLeft]");
    EXPECT_EQ(GetSetProp(&s, "Sides"), "[akLeft,akRight]");
    EXPECT_EQ(GetSetProp(&s, "Sides", false), "akLeft,akRight");
    SetSetProp(&s, "Sides", "akBottom");
    EXPECT_EQ(s.FSides, TTAnchors{akBottom});
    SetSetProp(&s, "Sides", "[]");
    EXPECT_TRUE(s.FSides.Empty());
    EXPECT_THROW(SetSetProp(&s, "Sides", "[akLeft,,akTop]"), EPropertyConvertError);
    EXPECT_THROW(SetSetProp(&s, "Sides", "[akLeft"), EPropertyConvertError);
    SetStrProp(&s, "WideName", "Grüße");
    EXPECT_EQ(GetStrProp(&s, "widename"), "Grüße");
    EXPECT_THROW(GetEnumProp(&s, "Count"), EPropertyError);
    SetFloatProp(&s, FindPropInfo(&s, "Ratio"), 0.25);
    EXPECT_DOUBLE_EQ(GetFloatProp(&s, FindPropInfo(&s, "Ratio")), 0.25);
}

TEST(PropertyAccess, DefaultValuesAreRecognised) {
    TTSettings s;  // fields start away from the declared defaults
    EXPECT_FALSE(IsDefaultPropValue(&s, FindPropInfo(&s, "Count")));
    s.FCount = 5;
    s.FEnabled = true;
    EXPECT_TRUE(IsDefaultPropValue(&s, FindPropInfo(&s, "Count")));
    EXPECT_TRUE(IsDefaultPropValue(&s, FindPropInfo(&s, "Enabled")));
    EXPECT_FALSE(IsDefaultPropValue(&s, FindPropInfo(&s, "Separator")));  // no declared default
    EXPECT_FALSE(IsDefaultPropValue(&s, FindPropInfo(&s, "LongName")));   // strings carry none
}

TEST(PublishedMethods, BindToAnInstanceAndSetEvents) {
    TTForm form(nullptr);
    TTButton* button = new TTButton(&form);
    button->SetName("Button1");
    const TMethodInfo* m = form.ClassType()->FindMethod("button1click");
    ASSERT_NE(m, nullptr);
    SetPropValue(button, FindPropInfo(button, "OnClick"), TPropValue::Method(m->Name, m->Bind(&form)));
    ASSERT_TRUE(button->FOnClick);
    button->FOnClick(button);
    EXPECT_EQ(form.FCalls, std::vector<std::string>{"Button1Click(Button1)"});
    // An empty method clears the event; a handler of another type is refused.
    SetPropValue(button, FindPropInfo(button, "OnClick"), TPropValue::Method("", std::any()));
    EXPECT_FALSE(button->FOnClick);
    std::function<void(int)> wrong = [](int) {};
    EXPECT_THROW(SetPropValue(button, FindPropInfo(button, "OnClick"), TPropValue::Method("x", wrong)),
                 EPropertyConvertError);
    // Methods of ancestors are found, the nearest first.
    TTForm2 form2(nullptr);
    EXPECT_NE(form2.ClassType()->FindMethod("FormCreate"), nullptr);
    EXPECT_NE(form2.ClassType()->FindMethod("Button2Click"), nullptr);
    EXPECT_EQ(form.ClassType()->FindMethod("Button2Click"), nullptr);
}

TEST(Sets, BehaveAsSetsOfTheirElements) {
    TTAnchors a{akLeft, akTop};
    EXPECT_TRUE(a.Contains(akTop));
    EXPECT_FALSE(a.Contains(akRight));
    a << akRight >> akLeft;
    EXPECT_EQ(a, (TTAnchors{akTop, akRight}));
    EXPECT_EQ(a + TTAnchors{akBottom}, (TTAnchors{akTop, akRight, akBottom}));
    EXPECT_EQ(a - TTAnchors{akTop}, TTAnchors{akRight});
    EXPECT_EQ(a * (TTAnchors{akTop, akLeft}), TTAnchors{akTop});
    EXPECT_EQ(a.Bits(), (1u << akTop) | (1u << akRight));
}

}  // namespace
