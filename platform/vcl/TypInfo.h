#pragma once
// Class information and published-property tables.
//
// Every class of the component library carries a static TClassInfo: its name, its parent's info,
// a factory when readers may create it by name, and a table of published properties and methods.
// Property tables are declared in code (DeclareProperties) and enumerate in declaration order with
// the base class first, which is what form resources and the settings framework rely on.
//
//   class TFont : public TPersistent {
//       QBR_CLASS(TFont, TPersistent)
//   public:
//       static void DeclareProperties(TPropertyBuilder<TFont>& p);
//       ...
//   };
//   // in the .cpp:
//   QBR_IMPLEMENT_CLASS(TFont)
//   void TFont::DeclareProperties(TPropertyBuilder<TFont>& p) {
//       p.Property("Color", &TFont::Color, &TFont::SetColor).Default(clWindowText);
//       p.Property("Name", &TFont::Name, &TFont::SetName);
//   }
#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "rtl/Classes.h"
#include "rtl/SysUtils.h"

class TPersistent;
class TClassInfo;
template <class T> class TPropertyBuilder;

enum TTypeKind {
    tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod,
    tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, tkDynArray
};
// Integer, character, enumeration (Boolean included), set, Int64.
bool IsOrdinalKind(TTypeKind kind);
// Short, long and wide strings.
bool IsStringKind(TTypeKind kind);
std::string TypeKindName(TTypeKind kind);  // "tkInteger"

// A property that does not exist, cannot be read or written, or gets a value of the wrong kind.
class EPropertyError : public Exception {
public:
    using Exception::Exception;
};
class EPropertyConvertError : public EPropertyError {
public:
    using EPropertyError::EPropertyError;
};

// ---------------------------------------------------------------------------------------------
// Names of values

// The value names of an enumeration, in ordinal order. Lookups ignore letter case.
class TEnumInfo {
public:
    TEnumInfo(std::string typeName, std::vector<std::string> names);
    const std::string& TypeName() const { return FTypeName; }
    int Count() const { return static_cast<int>(FNames.size()); }
    // The name of an ordinal; "" when out of range.
    std::string Name(int64_t ordinal) const;
    // The ordinal of a name; -1 when unknown.
    int Value(const std::string& name) const;

private:
    std::string FTypeName;
    std::vector<std::string> FNames;
};
const TEnumInfo& BooleanInfo();  // False, True

// Names for some values of an integer type (clBtnFace, crHourGlass). Lookups ignore letter case.
class TIdentMap {
public:
    struct TEntry {
        int64_t Value;
        std::string Name;
    };
    TIdentMap(std::string typeName, std::vector<TEntry> entries);
    const std::string& TypeName() const { return FTypeName; }
    bool IdentToInt(const std::string& name, int64_t& value) const;
    bool IntToIdent(int64_t value, std::string& name) const;
    const std::vector<TEntry>& Entries() const { return FEntries; }

private:
    std::string FTypeName;
    std::vector<TEntry> FEntries;
};

// Specialised by QBR_ENUM_INFO for every enumeration used as a property or set element.
template <class E> struct TEnumTraits;
// Specialised by QBR_INT_IDENTS for integer-like types whose values have names.
template <class T> struct TIdentTraits;

// QBR_ENUM_INFO(TBorderStyle, "bsNone", "bsSingle", ...) at global scope, after the enum.
#define QBR_ENUM_INFO(Type, ...)                                                    \
    template <> struct TEnumTraits<Type> {                                          \
        static const TEnumInfo& Info() {                                            \
            static const TEnumInfo info(#Type, {__VA_ARGS__});                      \
            return info;                                                            \
        }                                                                           \
    }
// QBR_INT_IDENTS(TColor, {{clBlack, "clBlack"}, ...}) at global scope.
#define QBR_INT_IDENTS(Type, ...)                                                   \
    template <> struct TIdentTraits<Type> {                                         \
        static const TIdentMap& Map() {                                             \
            static const TIdentMap map(#Type, std::vector<TIdentMap::TEntry> __VA_ARGS__); \
            return map;                                                             \
        }                                                                           \
    }

template <class E> concept NamedEnum = requires { TEnumTraits<E>::Info(); };
template <class T> concept NamedInt = requires { TIdentTraits<T>::Map(); };

// A set of enumeration values (elements 0..63), the class library's "set of".
template <class E> class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> items) {
        for (E e : items) FBits |= Bit(e);
    }
    static constexpr TSet FromBits(uint64_t bits) {
        TSet s;
        s.FBits = bits;
        return s;
    }
    constexpr uint64_t Bits() const { return FBits; }
    constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr TSet& Include(E e) { FBits |= Bit(e); return *this; }
    constexpr TSet& Exclude(E e) { FBits &= ~Bit(e); return *this; }
    constexpr TSet operator+(TSet o) const { return FromBits(FBits | o.FBits); }
    constexpr TSet operator-(TSet o) const { return FromBits(FBits & ~o.FBits); }
    constexpr TSet operator*(TSet o) const { return FromBits(FBits & o.FBits); }
    constexpr TSet& operator<<(E e) { return Include(e); }
    constexpr TSet& operator>>(E e) { return Exclude(e); }
    constexpr bool operator==(const TSet&) const = default;

private:
    static constexpr uint64_t Bit(E e) { return uint64_t(1) << static_cast<unsigned>(e); }
    uint64_t FBits = 0;
};

// ---------------------------------------------------------------------------------------------
// Property values

// A property value in transit: what getters return and setters accept. Ordinals (integers,
// characters, enumeration ordinals, set bit masks) travel as Ordinal; enumerations and named
// integers may also be set by Ident, sets by a list of Names.
struct TPropValue {
    enum TKind { pvNone, pvOrdinal, pvFloat, pvString, pvIdent, pvSet, pvObject, pvMethod };
    TKind Kind = pvNone;
    int64_t Int = 0;
    double Float = 0;
    std::string Str;                 // string, identifier, or the handler name of a method
    std::vector<std::string> Names;  // set elements
    TObject* Obj = nullptr;
    std::any Handler;                // a method: the std::function of the event's type

    static TPropValue Ordinal(int64_t v);
    static TPropValue FloatValue(double v);
    static TPropValue String(std::string s);
    static TPropValue Ident(std::string name);
    static TPropValue Set(std::vector<std::string> names);
    static TPropValue Object(TObject* obj);
    static TPropValue Method(std::string handlerName, std::any handler);
};

// One published property.
struct TPropInfo {
    std::string Name;
    TTypeKind Kind = tkUnknown;
    std::string TypeName;
    // Either may be empty: a property without a getter or without a setter.
    std::function<TPropValue(const TPersistent*)> Get;
    std::function<void(TPersistent*, const TPropInfo&, const TPropValue&)> Set;
    // String lists (TStrings sub-objects such as Items or Lines): the list itself. Get of such a
    // property returns pvNone and Set is empty; readers and writers go through Strings.
    std::function<TStrings*(TPersistent*)> Strings;
    bool HasDefault = false;
    int64_t Default = 0;                    // ordinals only
    bool Stored = true;                     // false: writers leave it out (derived values)
    const TEnumInfo* EnumType = nullptr;    // enumerations; the element type of sets
    const TIdentMap* Idents = nullptr;      // integer types with named values
    const TClassInfo* ClassType = nullptr;  // tkClass: the declared class, when it has info
    const TClassInfo* Declarer = nullptr;   // the class whose table declares it

    bool IsReadable() const { return static_cast<bool>(Get); }
    bool IsWritable() const { return static_cast<bool>(Set); }
};

// A published method: an event handler a form resource can bind by name.
struct TMethodInfo {
    std::string Name;
    // Binds the method to an instance of the declaring class; the result holds a std::function.
    std::function<std::any(TPersistent*)> Bind;
};

// ---------------------------------------------------------------------------------------------
// Class information

class TClassInfo {
public:
    // Creates an instance for a reader; owner is the component or collection that will own it.
    using TFactory = TPersistent* (*)(TPersistent* owner);
    using TDeclarer = void (*)(TClassInfo& info);

    TClassInfo(const char* name, const TClassInfo* parent, TFactory factory, TDeclarer declarer);
    TClassInfo(const TClassInfo&) = delete;
    TClassInfo& operator=(const TClassInfo&) = delete;

    const std::string& Name() const { return FName; }
    const TClassInfo* Parent() const { return FParent; }
    bool CanCreate() const { return FFactory != nullptr; }
    // Raises EPropertyError when the class has no factory.
    TPersistent* Create(TPersistent* owner) const;

    // This class or one of its ancestors (the name ignores letter case).
    bool InheritsFrom(const TClassInfo* other) const;
    bool InheritsFrom(const std::string& className) const;

    // Properties of this class only, in declaration order.
    const std::vector<TPropInfo>& OwnProperties() const;
    // All properties, base class first. A property redeclared by a descendant keeps the base's
    // position and takes the descendant's entry.
    const std::vector<const TPropInfo*>& Properties() const;
    const TPropInfo* FindProperty(const std::string& name) const;  // letter case ignored
    // Published methods of this class and its ancestors (the nearest wins).
    const TMethodInfo* FindMethod(const std::string& name) const;
    std::vector<const TMethodInfo*> Methods() const;

    // For TPropertyBuilder.
    std::vector<TPropInfo>& MutableOwnProperties() { return FOwn; }
    std::vector<TMethodInfo>& MutableOwnMethods() { return FMethods; }

private:
    void EnsureDeclared() const;
    std::string FName;
    const TClassInfo* FParent;
    TFactory FFactory;
    TDeclarer FDeclarer;
    mutable bool FDeclared = false;
    mutable bool FListed = false;
    mutable std::vector<TPropInfo> FOwn;
    mutable std::vector<TMethodInfo> FMethods;
    mutable std::vector<const TPropInfo*> FAll;
};

// The class registry used by readers. Names ignore letter case.
// Registering the same info twice is harmless; another class of the same name is refused (false).
bool RegisterClass(const TClassInfo& info);
void UnRegisterClass(const TClassInfo& info);
const TClassInfo* GetClass(const std::string& name);  // nullptr when not registered
class EClassNotFound : public Exception {
public:
    using Exception::Exception;
};
const TClassInfo& FindClass(const std::string& name);  // raises EClassNotFound "Class X not found"

// The class information of any object of the library; nullptr for objects without it.
const TClassInfo* ClassInfoOf(const TObject* obj);

// ---------------------------------------------------------------------------------------------
// Property access by table

std::vector<const TPropInfo*> GetPropList(const TPersistent* obj);
const TPropInfo* GetPropInfo(const TPersistent* obj, const std::string& name);  // nullptr if none
// Like GetPropInfo, but raises EPropertyError "Property X does not exist".
const TPropInfo& FindPropInfo(const TPersistent* obj, const std::string& name);

// The generic pair. Raise EPropertyError when the property cannot be read or written, and
// EPropertyConvertError when the value does not fit its kind.
TPropValue GetPropValue(const TPersistent* obj, const TPropInfo& prop);
void SetPropValue(TPersistent* obj, const TPropInfo& prop, const TPropValue& value);

int64_t GetOrdProp(const TPersistent* obj, const TPropInfo& prop);
void SetOrdProp(TPersistent* obj, const TPropInfo& prop, int64_t value);
std::string GetStrProp(const TPersistent* obj, const TPropInfo& prop);
void SetStrProp(TPersistent* obj, const TPropInfo& prop, const std::string& value);
double GetFloatProp(const TPersistent* obj, const TPropInfo& prop);
void SetFloatProp(TPersistent* obj, const TPropInfo& prop, double value);
// Enumerations by value name (Boolean: "False"/"True").
std::string GetEnumProp(const TPersistent* obj, const TPropInfo& prop);
void SetEnumProp(TPersistent* obj, const TPropInfo& prop, const std::string& value);
// Sets as "[akLeft,akTop]" (brackets optional when setting).
std::string GetSetProp(const TPersistent* obj, const TPropInfo& prop, bool brackets = true);
void SetSetProp(TPersistent* obj, const TPropInfo& prop, const std::string& value);
TObject* GetObjectProp(const TPersistent* obj, const TPropInfo& prop);
void SetObjectProp(TPersistent* obj, const TPropInfo& prop, TObject* value);

// By name; raise EPropertyError when the property does not exist.
int64_t GetOrdProp(const TPersistent* obj, const std::string& name);
void SetOrdProp(TPersistent* obj, const std::string& name, int64_t value);
std::string GetStrProp(const TPersistent* obj, const std::string& name);
void SetStrProp(TPersistent* obj, const std::string& name, const std::string& value);
std::string GetEnumProp(const TPersistent* obj, const std::string& name);
void SetEnumProp(TPersistent* obj, const std::string& name, const std::string& value);
std::string GetSetProp(const TPersistent* obj, const std::string& name, bool brackets = true);
void SetSetProp(TPersistent* obj, const std::string& name, const std::string& value);

// An ordinal property whose value equals its declared default (writers leave it out).
bool IsDefaultPropValue(const TPersistent* obj, const TPropInfo& prop);

// ---------------------------------------------------------------------------------------------
// Declaring classes and tables

// In the class body: the class information and its virtual accessor. Leaves access public.
#define QBR_CLASS(T, Base)                                                   \
public:                                                                      \
    using inherited = Base;                                                  \
    static const TClassInfo ClassInfo;                                       \
    const TClassInfo* ClassType() const override { return &T::ClassInfo; }

// In one .cpp: a class readers do not create (abstract or built only in code).
#define QBR_IMPLEMENT_CLASS(T) \
    const TClassInfo T::ClassInfo(#T, &T::inherited::ClassInfo, nullptr, &qbr_typinfo::Declare<T>)
// In one .cpp: a component class readers create by name, T(TComponent* owner); registered.
#define QBR_IMPLEMENT_COMPONENT(T)                                                          \
    const TClassInfo T::ClassInfo(#T, &T::inherited::ClassInfo, &qbr_typinfo::NewComponent<T>, \
                                  &qbr_typinfo::Declare<T>);                               \
    static const bool qbr_registered_##T = RegisterClass(T::ClassInfo)
// In one .cpp: a collection item class, T(TCollection* collection).
#define QBR_IMPLEMENT_ITEM(T)                                                          \
    const TClassInfo T::ClassInfo(#T, &T::inherited::ClassInfo, &qbr_typinfo::NewItem<T>, \
                                  &qbr_typinfo::Declare<T>)

namespace qbr_typinfo {

[[noreturn]] void ConvertError(const TPropInfo& prop, const TPropValue& value);
int64_t EnumOrdinal(const TPropInfo& prop, const TPropValue& value);
uint64_t SetBits(const TPropInfo& prop, const TPropValue& value);
int64_t IntOrdinal(const TPropInfo& prop, const TPropValue& value);

template <class V> struct PropType;

template <class V>
    requires(std::is_integral_v<V> && !std::is_same_v<V, bool> && !std::is_same_v<V, char>)
struct PropType<V> {
    static constexpr TTypeKind Kind = sizeof(V) > 4 ? tkInt64 : tkInteger;
    static void Describe(TPropInfo& p) { p.TypeName = sizeof(V) > 4 ? "Int64" : "Integer"; }
    static TPropValue To(const V& v) { return TPropValue::Ordinal(static_cast<int64_t>(v)); }
    static V From(const TPropInfo& p, const TPropValue& v) { return static_cast<V>(IntOrdinal(p, v)); }
};
template <> struct PropType<bool> {
    static constexpr TTypeKind Kind = tkEnumeration;
    static void Describe(TPropInfo& p) { p.TypeName = "Boolean"; p.EnumType = &BooleanInfo(); }
    static TPropValue To(bool v) { return TPropValue::Ordinal(v ? 1 : 0); }
    static bool From(const TPropInfo& p, const TPropValue& v) { return EnumOrdinal(p, v) != 0; }
};
template <> struct PropType<char> {
    static constexpr TTypeKind Kind = tkChar;
    static void Describe(TPropInfo& p) { p.TypeName = "Char"; }
    static TPropValue To(char v) { return TPropValue::Ordinal(static_cast<unsigned char>(v)); }
    static char From(const TPropInfo& p, const TPropValue& v) {
        if (v.Kind == TPropValue::pvString && v.Str.size() == 1) return v.Str[0];
        if (v.Kind == TPropValue::pvOrdinal && v.Int >= 0 && v.Int <= 255) return static_cast<char>(v.Int);
        ConvertError(p, v);
    }
};
template <class V> requires std::is_floating_point_v<V> struct PropType<V> {
    static constexpr TTypeKind Kind = tkFloat;
    static void Describe(TPropInfo& p) { p.TypeName = "Double"; }
    static TPropValue To(V v) { return TPropValue::FloatValue(v); }
    static V From(const TPropInfo& p, const TPropValue& v) {
        if (v.Kind == TPropValue::pvFloat) return static_cast<V>(v.Float);
        if (v.Kind == TPropValue::pvOrdinal) return static_cast<V>(v.Int);
        ConvertError(p, v);
    }
};
template <> struct PropType<std::string> {
    static constexpr TTypeKind Kind = tkLString;
    static void Describe(TPropInfo& p) { p.TypeName = "string"; }
    static TPropValue To(const std::string& v) { return TPropValue::String(v); }
    static std::string From(const TPropInfo& p, const TPropValue& v) {
        if (v.Kind != TPropValue::pvString) ConvertError(p, v);
        return v.Str;
    }
};
template <class E> requires(std::is_enum_v<E> && NamedEnum<E>) struct PropType<E> {
    static constexpr TTypeKind Kind = tkEnumeration;
    static void Describe(TPropInfo& p) {
        p.EnumType = &TEnumTraits<E>::Info();
        p.TypeName = p.EnumType->TypeName();
    }
    static TPropValue To(E v) { return TPropValue::Ordinal(static_cast<int64_t>(v)); }
    static E From(const TPropInfo& p, const TPropValue& v) { return static_cast<E>(EnumOrdinal(p, v)); }
};
template <class T> requires(NamedInt<T> && !NamedEnum<T>) struct PropType<T> {
    static constexpr TTypeKind Kind = tkInteger;
    static void Describe(TPropInfo& p) {
        p.Idents = &TIdentTraits<T>::Map();
        p.TypeName = p.Idents->TypeName();
    }
    static TPropValue To(T v) { return TPropValue::Ordinal(static_cast<int64_t>(v)); }
    static T From(const TPropInfo& p, const TPropValue& v) { return static_cast<T>(IntOrdinal(p, v)); }
};
template <class E> struct PropType<TSet<E>> {
    static constexpr TTypeKind Kind = tkSet;
    static void Describe(TPropInfo& p) {
        p.EnumType = &TEnumTraits<E>::Info();
        p.TypeName = "set of " + p.EnumType->TypeName();
    }
    static TPropValue To(TSet<E> v) { return TPropValue::Ordinal(static_cast<int64_t>(v.Bits())); }
    static TSet<E> From(const TPropInfo& p, const TPropValue& v) { return TSet<E>::FromBits(SetBits(p, v)); }
};
template <class C> requires std::is_base_of_v<TObject, C> struct PropType<C*> {
    static constexpr TTypeKind Kind = tkClass;
    static void Describe(TPropInfo& p) {
        if constexpr (requires { C::ClassInfo; }) {
            p.ClassType = &C::ClassInfo;
            p.TypeName = C::ClassInfo.Name();
        } else {
            p.TypeName = "TObject";
        }
    }
    static TPropValue To(C* v) { return TPropValue::Object(v); }
    static C* From(const TPropInfo& p, const TPropValue& v) {
        if (v.Kind != TPropValue::pvObject) ConvertError(p, v);
        if (v.Obj == nullptr) return nullptr;
        C* c = dynamic_cast<C*>(v.Obj);
        if (c == nullptr) ConvertError(p, v);
        return c;
    }
};
template <class Sig> struct PropType<std::function<Sig>> {
    static constexpr TTypeKind Kind = tkMethod;
    static void Describe(TPropInfo& p) { p.TypeName = "method"; }
    // An unassigned event reads as a method without a handler.
    static TPropValue To(const std::function<Sig>& v) { return TPropValue::Method("", v ? std::any(v) : std::any()); }
    static std::function<Sig> From(const TPropInfo& p, const TPropValue& v) {
        if (v.Kind != TPropValue::pvMethod) ConvertError(p, v);
        if (!v.Handler.has_value()) return {};
        if (const auto* f = std::any_cast<std::function<Sig>>(&v.Handler)) return *f;
        ConvertError(p, v);
    }
};

template <class M> struct MemberFn;
template <class C, class R, class... A> struct MemberFn<R (C::*)(A...)> {
    using Class = C;
    using Function = std::function<R(A...)>;
};

template <class T> void Declare(TClassInfo& info) {
    if constexpr (requires(TPropertyBuilder<T>& b) { T::DeclareProperties(b); }) {
        TPropertyBuilder<T> builder(info);
        T::DeclareProperties(builder);
    }
}
template <class T> TPersistent* NewComponent(TPersistent* owner);  // defined in vcl/Classes.h
template <class T> TPersistent* NewItem(TPersistent* owner);       // defined in vcl/Classes.h

}  // namespace qbr_typinfo

// Fine-tunes the entry just declared.
class TPropDecl {
public:
    TPropDecl(std::vector<TPropInfo>& list, size_t index) : FList(list), FIndex(index) {}
    // The declared default of an ordinal property (an enumeration value, a set, a number).
    template <class D> TPropDecl& Default(D value) {
        TPropInfo& p = FList[FIndex];
        p.HasDefault = true;
        if constexpr (requires { value.Bits(); })
            p.Default = static_cast<int64_t>(value.Bits());
        else
            p.Default = static_cast<int64_t>(value);
        return *this;
    }
    // Declares the string kind (tkString, tkLString, tkWString) or tkChar/tkWChar.
    TPropDecl& Kind(TTypeKind kind) { FList[FIndex].Kind = kind; return *this; }
    // A value derived from another property (Font.Size from Font.Height) is not written.
    TPropDecl& Stored(bool value) { FList[FIndex].Stored = value; return *this; }

private:
    std::vector<TPropInfo>& FList;
    size_t FIndex;
};

template <class T> class TPropertyBuilder {
public:
    explicit TPropertyBuilder(TClassInfo& info) : FInfo(info) {}

    // A field read and written directly.
    template <class C, class V> TPropDecl Property(const char* name, V C::*field) {
        static_assert(std::is_base_of_v<C, T>);
        using PT = qbr_typinfo::PropType<V>;
        TPropInfo p = Start<V>(name);
        p.Get = [field](const TPersistent* o) { return PT::To(static_cast<const T*>(o)->*field); };
        p.Set = [field](TPersistent* o, const TPropInfo& info, const TPropValue& v) {
            static_cast<T*>(o)->*field = PT::From(info, v);
        };
        return Add(std::move(p));
    }
    // A getter and a setter member function; the setter may be nullptr (read only).
    template <class C, class R, class S> TPropDecl Property(const char* name, R (C::*getter)() const, S setter) {
        static_assert(std::is_base_of_v<C, T>);
        using V = std::remove_cvref_t<R>;
        using PT = qbr_typinfo::PropType<V>;
        TPropInfo p = Start<V>(name);
        p.Get = [getter](const TPersistent* o) { return PT::To((static_cast<const T*>(o)->*getter)()); };
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            p.Set = [setter](TPersistent* o, const TPropInfo& info, const TPropValue& v) {
                (static_cast<T*>(o)->*setter)(PT::From(info, v));
            };
        }
        return Add(std::move(p));
    }
    // A getter that is not const.
    template <class C, class R, class S> TPropDecl Property(const char* name, R (C::*getter)(), S setter) {
        static_assert(std::is_base_of_v<C, T>);
        using V = std::remove_cvref_t<R>;
        using PT = qbr_typinfo::PropType<V>;
        TPropInfo p = Start<V>(name);
        p.Get = [getter](const TPersistent* o) { return PT::To((const_cast<T*>(static_cast<const T*>(o))->*getter)()); };
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            p.Set = [setter](TPersistent* o, const TPropInfo& info, const TPropValue& v) {
                (static_cast<T*>(o)->*setter)(PT::From(info, v));
            };
        }
        return Add(std::move(p));
    }
    // Only a setter (write-only properties are rare; tests of read-only detection use them).
    template <class C, class A> TPropDecl WriteOnly(const char* name, void (C::*setter)(A)) {
        using V = std::remove_cvref_t<A>;
        using PT = qbr_typinfo::PropType<V>;
        TPropInfo p = Start<V>(name);
        p.Set = [setter](TPersistent* o, const TPropInfo& info, const TPropValue& v) {
            (static_cast<T*>(o)->*setter)(PT::From(info, v));
        };
        return Add(std::move(p));
    }
    // A string list sub-object (Items, Lines): read as "Items.Strings = ( ... )".
    template <class C, class L> TPropDecl StringsProperty(const char* name, L* (C::*getter)() const) {
        TPropInfo p;
        p.Name = name;
        p.Kind = tkClass;
        p.TypeName = "TStrings";
        p.Declarer = &FInfo;
        p.Strings = [getter](TPersistent* o) -> TStrings* { return (static_cast<T*>(o)->*getter)(); };
        p.Get = [](const TPersistent*) { return TPropValue{}; };
        return Add(std::move(p));
    }
    // A published method that form resources bind by name (btnOKClick).
    template <class M> void Method(const char* name, M method) {
        using F = typename qbr_typinfo::MemberFn<M>::Function;
        FInfo.MutableOwnMethods().push_back(TMethodInfo{name, [method](TPersistent* o) -> std::any {
            // Cast when called, not when bound: a form may bind while its constructor runs.
            return F([o, method](auto&&... args) {
                return (static_cast<T*>(o)->*method)(std::forward<decltype(args)>(args)...);
            });
        }});
    }

private:
    template <class V> TPropInfo Start(const char* name) {
        TPropInfo p;
        p.Name = name;
        p.Kind = qbr_typinfo::PropType<V>::Kind;
        p.Declarer = &FInfo;
        qbr_typinfo::PropType<V>::Describe(p);
        return p;
    }
    TPropDecl Add(TPropInfo p) {
        auto& list = FInfo.MutableOwnProperties();
        list.push_back(std::move(p));
        return TPropDecl(list, list.size() - 1);
    }
    TClassInfo& FInfo;
};
