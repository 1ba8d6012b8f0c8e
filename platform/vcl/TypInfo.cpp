#include "vcl/TypInfo.h"

#include <algorithm>
#include <map>

#include "vcl/Classes.h"

namespace {

std::string DescribeValue(const TPropValue& v) {
    switch (v.Kind) {
    case TPropValue::pvNone: return "no value";
    case TPropValue::pvOrdinal: return "the number " + std::to_string(v.Int);
    case TPropValue::pvFloat: return "a floating-point number";
    case TPropValue::pvString: return "the string '" + v.Str + "'";
    case TPropValue::pvIdent: return "the identifier " + v.Str;
    case TPropValue::pvSet: return "a set";
    case TPropValue::pvObject: return "an object";
    case TPropValue::pvMethod: return v.Str.empty() ? "a method" : "the method " + v.Str;
    }
    return "a value";
}

std::map<std::string, const TClassInfo*>& Registry() {
    static std::map<std::string, const TClassInfo*> registry;
    return registry;
}

}  // namespace

bool IsOrdinalKind(TTypeKind kind) {
    return kind == tkInteger || kind == tkChar || kind == tkEnumeration || kind == tkSet || kind == tkWChar ||
           kind == tkInt64;
}

bool IsStringKind(TTypeKind kind) { return kind == tkString || kind == tkLString || kind == tkWString; }

std::string TypeKindName(TTypeKind kind) {
    static const char* const names[] = {"tkUnknown", "tkInteger", "tkChar",    "tkEnumeration", "tkFloat",
                                        "tkString",  "tkSet",     "tkClass",   "tkMethod",      "tkWChar",
                                        "tkLString", "tkWString", "tkVariant", "tkArray",       "tkRecord",
                                        "tkInterface", "tkInt64", "tkDynArray"};
    int i = static_cast<int>(kind);
    return i >= 0 && i <= static_cast<int>(tkDynArray) ? names[i] : "tkUnknown";
}

// ---------------------------------------------------------------------------------------------

TEnumInfo::TEnumInfo(std::string typeName, std::vector<std::string> names)
    : FTypeName(std::move(typeName)), FNames(std::move(names)) {}

std::string TEnumInfo::Name(int64_t ordinal) const {
    if (ordinal < 0 || ordinal >= Count()) return "";
    return FNames[static_cast<size_t>(ordinal)];
}

int TEnumInfo::Value(const std::string& name) const {
    for (size_t i = 0; i < FNames.size(); ++i)
        if (SameText(FNames[i], name)) return static_cast<int>(i);
    return -1;
}

const TEnumInfo& BooleanInfo() {
    static const TEnumInfo info("Boolean", {"False", "True"});
    return info;
}

TIdentMap::TIdentMap(std::string typeName, std::vector<TEntry> entries)
    : FTypeName(std::move(typeName)), FEntries(std::move(entries)) {}

bool TIdentMap::IdentToInt(const std::string& name, int64_t& value) const {
    for (const auto& e : FEntries)
        if (SameText(e.Name, name)) {
            value = e.Value;
            return true;
        }
    return false;
}

bool TIdentMap::IntToIdent(int64_t value, std::string& name) const {
    for (const auto& e : FEntries)
        if (e.Value == value) {
            name = e.Name;
            return true;
        }
    return false;
}

// ---------------------------------------------------------------------------------------------

TPropValue TPropValue::Ordinal(int64_t v) {
    TPropValue r;
    r.Kind = pvOrdinal;
    r.Int = v;
    return r;
}
TPropValue TPropValue::FloatValue(double v) {
    TPropValue r;
    r.Kind = pvFloat;
    r.Float = v;
    return r;
}
TPropValue TPropValue::String(std::string s) {
    TPropValue r;
    r.Kind = pvString;
    r.Str = std::move(s);
    return r;
}
TPropValue TPropValue::Ident(std::string name) {
    TPropValue r;
    r.Kind = pvIdent;
    r.Str = std::move(name);
    return r;
}
TPropValue TPropValue::Set(std::vector<std::string> names) {
    TPropValue r;
    r.Kind = pvSet;
    r.Names = std::move(names);
    return r;
}
TPropValue TPropValue::Object(TObject* obj) {
    TPropValue r;
    r.Kind = pvObject;
    r.Obj = obj;
    return r;
}
TPropValue TPropValue::Method(std::string handlerName, std::any handler) {
    TPropValue r;
    r.Kind = pvMethod;
    r.Str = std::move(handlerName);
    r.Handler = std::move(handler);
    return r;
}

// ---------------------------------------------------------------------------------------------

namespace qbr_typinfo {

void ConvertError(const TPropInfo& prop, const TPropValue& value) {
    throw EPropertyConvertError("Invalid property value: " + prop.Name + " (" + prop.TypeName + ") cannot take " +
                                DescribeValue(value));
}

int64_t EnumOrdinal(const TPropInfo& prop, const TPropValue& value) {
    const TEnumInfo* e = prop.EnumType;
    if (value.Kind == TPropValue::pvIdent && e != nullptr) {
        int v = e->Value(value.Str);
        if (v >= 0) return v;
    } else if (value.Kind == TPropValue::pvOrdinal) {
        if (e == nullptr || (value.Int >= 0 && value.Int < e->Count())) return value.Int;
    }
    ConvertError(prop, value);
}

uint64_t SetBits(const TPropInfo& prop, const TPropValue& value) {
    const TEnumInfo* e = prop.EnumType;
    if (value.Kind == TPropValue::pvOrdinal) {
        uint64_t bits = static_cast<uint64_t>(value.Int);
        int count = e != nullptr ? e->Count() : 64;
        if (count < 64 && (bits >> count) != 0) ConvertError(prop, value);
        return bits;
    }
    if (value.Kind == TPropValue::pvSet && e != nullptr) {
        uint64_t bits = 0;
        for (const auto& name : value.Names) {
            int v = e->Value(name);
            if (v < 0 || v >= 64)
                throw EPropertyConvertError("Invalid property value: " + name + " is not an element of " +
                                            prop.TypeName + " (" + prop.Name + ")");
            bits |= uint64_t(1) << v;
        }
        return bits;
    }
    ConvertError(prop, value);
}

int64_t IntOrdinal(const TPropInfo& prop, const TPropValue& value) {
    if (value.Kind == TPropValue::pvOrdinal) return value.Int;
    if (value.Kind == TPropValue::pvIdent && prop.Idents != nullptr) {
        int64_t v = 0;
        if (prop.Idents->IdentToInt(value.Str, v)) return v;
    }
    ConvertError(prop, value);
}

}  // namespace qbr_typinfo

// ---------------------------------------------------------------------------------------------

TClassInfo::TClassInfo(const char* name, const TClassInfo* parent, TFactory factory, TDeclarer declarer)
    : FName(name), FParent(parent), FFactory(factory), FDeclarer(declarer) {}

TPersistent* TClassInfo::Create(TPersistent* owner) const {
    if (FFactory == nullptr) throw EPropertyError("Class " + FName + " cannot be created by name");
    return FFactory(owner);
}

bool TClassInfo::InheritsFrom(const TClassInfo* other) const {
    for (const TClassInfo* c = this; c != nullptr; c = c->FParent)
        if (c == other) return true;
    return false;
}

bool TClassInfo::InheritsFrom(const std::string& className) const {
    for (const TClassInfo* c = this; c != nullptr; c = c->FParent)
        if (SameText(c->FName, className)) return true;
    return false;
}

void TClassInfo::EnsureDeclared() const {
    if (FDeclared) return;
    FDeclared = true;
    if (FDeclarer != nullptr) FDeclarer(const_cast<TClassInfo&>(*this));
}

const std::vector<TPropInfo>& TClassInfo::OwnProperties() const {
    EnsureDeclared();
    return FOwn;
}

const std::vector<const TPropInfo*>& TClassInfo::Properties() const {
    if (FListed) return FAll;
    EnsureDeclared();
    std::vector<const TPropInfo*> all;
    if (FParent != nullptr) all = FParent->Properties();
    for (const TPropInfo& p : FOwn) {
        auto same = std::find_if(all.begin(), all.end(), [&](const TPropInfo* q) { return SameText(q->Name, p.Name); });
        if (same != all.end())
            *same = &p;
        else
            all.push_back(&p);
    }
    FAll = std::move(all);
    FListed = true;
    return FAll;
}

const TPropInfo* TClassInfo::FindProperty(const std::string& name) const {
    for (const TPropInfo* p : Properties())
        if (SameText(p->Name, name)) return p;
    return nullptr;
}

const TMethodInfo* TClassInfo::FindMethod(const std::string& name) const {
    for (const TClassInfo* c = this; c != nullptr; c = c->FParent) {
        c->EnsureDeclared();
        for (const TMethodInfo& m : c->FMethods)
            if (SameText(m.Name, name)) return &m;
    }
    return nullptr;
}

std::vector<const TMethodInfo*> TClassInfo::Methods() const {
    std::vector<const TMethodInfo*> result;
    for (const TClassInfo* c = this; c != nullptr; c = c->FParent) {
        c->EnsureDeclared();
        for (const TMethodInfo& m : c->FMethods)
            if (std::none_of(result.begin(), result.end(), [&](const TMethodInfo* r) { return SameText(r->Name, m.Name); }))
                result.push_back(&m);
    }
    return result;
}

bool RegisterClass(const TClassInfo& info) {
    auto [it, inserted] = Registry().emplace(LowerCase(info.Name()), &info);
    return inserted || it->second == &info;
}

void UnRegisterClass(const TClassInfo& info) {
    auto it = Registry().find(LowerCase(info.Name()));
    if (it != Registry().end() && it->second == &info) Registry().erase(it);
}

const TClassInfo* GetClass(const std::string& name) {
    auto it = Registry().find(LowerCase(name));
    return it == Registry().end() ? nullptr : it->second;
}

const TClassInfo& FindClass(const std::string& name) {
    const TClassInfo* c = GetClass(name);
    if (c == nullptr) throw EClassNotFound("Class " + name + " not found");
    return *c;
}

const TClassInfo* ClassInfoOf(const TObject* obj) {
    auto* p = dynamic_cast<const TPersistent*>(obj);
    return p != nullptr ? p->ClassType() : nullptr;
}

// ---------------------------------------------------------------------------------------------

std::vector<const TPropInfo*> GetPropList(const TPersistent* obj) { return obj->ClassType()->Properties(); }

const TPropInfo* GetPropInfo(const TPersistent* obj, const std::string& name) {
    return obj->ClassType()->FindProperty(name);
}

const TPropInfo& FindPropInfo(const TPersistent* obj, const std::string& name) {
    const TPropInfo* p = GetPropInfo(obj, name);
    if (p == nullptr) throw EPropertyError("Property " + name + " does not exist");
    return *p;
}

TPropValue GetPropValue(const TPersistent* obj, const TPropInfo& prop) {
    if (!prop.Get) throw EPropertyError("Property " + prop.Name + " cannot be read");
    return prop.Get(obj);
}

void SetPropValue(TPersistent* obj, const TPropInfo& prop, const TPropValue& value) {
    if (!prop.Set) throw EPropertyError("Property " + prop.Name + " is read only");
    prop.Set(obj, prop, value);
}

int64_t GetOrdProp(const TPersistent* obj, const TPropInfo& prop) {
    TPropValue v = GetPropValue(obj, prop);
    if (v.Kind != TPropValue::pvOrdinal) throw EPropertyError("Property " + prop.Name + " is not ordinal");
    return v.Int;
}

void SetOrdProp(TPersistent* obj, const TPropInfo& prop, int64_t value) {
    SetPropValue(obj, prop, TPropValue::Ordinal(value));
}

std::string GetStrProp(const TPersistent* obj, const TPropInfo& prop) {
    TPropValue v = GetPropValue(obj, prop);
    if (v.Kind != TPropValue::pvString) throw EPropertyError("Property " + prop.Name + " is not a string");
    return v.Str;
}

void SetStrProp(TPersistent* obj, const TPropInfo& prop, const std::string& value) {
    SetPropValue(obj, prop, TPropValue::String(value));
}

double GetFloatProp(const TPersistent* obj, const TPropInfo& prop) {
    TPropValue v = GetPropValue(obj, prop);
    if (v.Kind == TPropValue::pvFloat) return v.Float;
    if (v.Kind == TPropValue::pvOrdinal) return static_cast<double>(v.Int);
    throw EPropertyError("Property " + prop.Name + " is not a number");
}

void SetFloatProp(TPersistent* obj, const TPropInfo& prop, double value) {
    SetPropValue(obj, prop, TPropValue::FloatValue(value));
}

std::string GetEnumProp(const TPersistent* obj, const TPropInfo& prop) {
    int64_t v = GetOrdProp(obj, prop);
    if (prop.Kind != tkEnumeration || prop.EnumType == nullptr)
        throw EPropertyError("Property " + prop.Name + " is not an enumeration");
    return prop.EnumType->Name(v);
}

void SetEnumProp(TPersistent* obj, const TPropInfo& prop, const std::string& value) {
    SetPropValue(obj, prop, TPropValue::Ident(value));
}

std::string GetSetProp(const TPersistent* obj, const TPropInfo& prop, bool brackets) {
    uint64_t bits = static_cast<uint64_t>(GetOrdProp(obj, prop));
    if (prop.Kind != tkSet || prop.EnumType == nullptr) throw EPropertyError("Property " + prop.Name + " is not a set");
    std::string r;
    for (int i = 0; i < 64 && i < prop.EnumType->Count(); ++i)
        if (bits & (uint64_t(1) << i)) {
            if (!r.empty()) r += ",";
            r += prop.EnumType->Name(i);
        }
    return brackets ? "[" + r + "]" : r;
}

void SetSetProp(TPersistent* obj, const TPropInfo& prop, const std::string& value) {
    std::string s = Trim(value);
    if (!s.empty() && s.front() == '[') {
        if (s.back() != ']') throw EPropertyConvertError("Invalid property value: " + value);
        s = s.substr(1, s.size() - 2);
    }
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= s.size()) {
        size_t comma = s.find(',', start);
        std::string name = Trim(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!name.empty()) names.push_back(name);
        else if (comma != std::string::npos) throw EPropertyConvertError("Invalid property value: " + value);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    SetPropValue(obj, prop, TPropValue::Set(std::move(names)));
}

TObject* GetObjectProp(const TPersistent* obj, const TPropInfo& prop) {
    TPropValue v = GetPropValue(obj, prop);
    if (v.Kind != TPropValue::pvObject) throw EPropertyError("Property " + prop.Name + " is not an object");
    return v.Obj;
}

void SetObjectProp(TPersistent* obj, const TPropInfo& prop, TObject* value) {
    SetPropValue(obj, prop, TPropValue::Object(value));
}

int64_t GetOrdProp(const TPersistent* obj, const std::string& name) { return GetOrdProp(obj, FindPropInfo(obj, name)); }
void SetOrdProp(TPersistent* obj, const std::string& name, int64_t value) {
    SetOrdProp(obj, FindPropInfo(obj, name), value);
}
std::string GetStrProp(const TPersistent* obj, const std::string& name) { return GetStrProp(obj, FindPropInfo(obj, name)); }
void SetStrProp(TPersistent* obj, const std::string& name, const std::string& value) {
    SetStrProp(obj, FindPropInfo(obj, name), value);
}
std::string GetEnumProp(const TPersistent* obj, const std::string& name) {
    return GetEnumProp(obj, FindPropInfo(obj, name));
}
void SetEnumProp(TPersistent* obj, const std::string& name, const std::string& value) {
    SetEnumProp(obj, FindPropInfo(obj, name), value);
}
std::string GetSetProp(const TPersistent* obj, const std::string& name, bool brackets) {
    return GetSetProp(obj, FindPropInfo(obj, name), brackets);
}
void SetSetProp(TPersistent* obj, const std::string& name, const std::string& value) {
    SetSetProp(obj, FindPropInfo(obj, name), value);
}

bool IsDefaultPropValue(const TPersistent* obj, const TPropInfo& prop) {
    if (!IsOrdinalKind(prop.Kind) || !prop.Get) return false;
    TPropValue v = prop.Get(obj);
    if (prop.HasDefault) return v.Kind == TPropValue::pvOrdinal && v.Int == prop.Default;
    return false;
}
