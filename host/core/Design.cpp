#include "core/Design.h"

#include <cctype>
#include <deque>

QBR_IMPLEMENT_COMPONENT(TDesignComponent);
QBR_IMPLEMENT_CLASS(TDesignForm);
QBR_IMPLEMENT_CLASS(TDesignDataModule);

std::function<TComponent*(const std::string&)> TDesignComponent::GlobalLookup;

const TClassInfo* TDesignClassRegistry::RootClass(const std::string& className, const TClassInfo* parent) {
    // Two projects of a group may each have a TForm1, on different ancestors: one class each.
    auto key = std::make_pair(UpperCase(className), parent);
    auto it = FClasses.find(key);
    if (it != FClasses.end()) return it->second.get();
    auto info = std::make_unique<TClassInfo>(className.c_str(), parent, nullptr, nullptr);
    const TClassInfo* result = info.get();
    FClasses.emplace(key, std::move(info));
    return result;
}

// ---------------------------------------------------------------------------------------------

TDesignComponent::TDesignComponent(TComponent* AOwner) : TComponent(AOwner) {}

TDesignComponent::~TDesignComponent() { BeforeDestruction(); }

bool TDesignComponent::ReadExtraProperty(const std::string& path, const TDfmValue& value, TComponent*) {
    SetData(path, value);
    return true;
}

void TDesignComponent::WriteExtraProperties(std::vector<TDfmProperty>& props) const {
    for (const auto& p : FData) props.push_back(p);
}

void TDesignComponent::SetData(const std::string& propName, const TDfmValue& value) {
    for (auto& p : FData)
        if (SameText(p.Name, propName)) {
            p.Value = value;
            return;
        }
    TDfmProperty p;
    p.Name = propName;
    p.Value = value;
    FData.push_back(p);
}

void TDesignComponent::SetDesignClass(const std::string& className) {
    if (FClass) return;
    FClassName = className;
    auto info = std::make_unique<TClassInfo>(className.c_str(), &TComponent::ClassInfo, nullptr, nullptr);
    for (const auto& p : FData) {
        if (p.Value.Kind != TDfmValue::dvIdent || p.Name.find('.') != std::string::npos) continue;
        TPropInfo prop;
        prop.Name = p.Name;
        prop.Kind = tkClass;
        prop.TypeName = "TComponent";
        prop.ClassType = &TComponent::ClassInfo;
        prop.Declarer = info.get();
        const std::string name = p.Name;
        prop.Get = [name](const TPersistent* obj) {
            auto* d = dynamic_cast<const TDesignComponent*>(obj);
            return TPropValue::Object(d ? d->Reference(name) : nullptr);
        };
        info->MutableOwnProperties().push_back(std::move(prop));
    }
    FClass = std::move(info);
}

TComponent* TDesignComponent::Reference(const std::string& propName) const {
    const TDfmProperty* prop = nullptr;
    for (const auto& p : FData)
        if (SameText(p.Name, propName)) prop = &p;
    if (prop == nullptr || prop->Value.Kind != TDfmValue::dvIdent) return nullptr;
    const std::string& ref = prop->Value.Str;
    TComponent* root = Owner();
    size_t dot = ref.find('.');
    if (dot == std::string::npos) {
        if (root == nullptr) return nullptr;
        if (SameText(root->Name(), ref)) return root;
        return root->FindComponent(ref);
    }
    if (root != nullptr && SameText(ref.substr(0, dot), root->Name())) return root->FindComponent(ref.substr(dot + 1));
    return GlobalLookup ? GlobalLookup(ref) : nullptr;
}

// ---------------------------------------------------------------------------------------------

TDesignForm::TDesignForm(TComponent* AOwner, const TClassInfo* designClass) : TForm(AOwner), FDesignClass(designClass) {}

TDesignForm::~TDesignForm() { BeforeDestruction(); }

// Properties only the compiled program reads (PixelsPerInch, OldCreateOrder) mean nothing here.
bool TDesignForm::ReadExtraProperty(const std::string& path, const TDfmValue& value, TComponent* root) {
    if (TForm::ReadExtraProperty(path, value, root)) return true;
    return path.find('.') == std::string::npos;
}

TDesignDataModule::TDesignDataModule(TComponent* AOwner, const TClassInfo* designClass)
    : TDataModule(AOwner), FDesignClass(designClass) {}

TDesignDataModule::~TDesignDataModule() { BeforeDestruction(); }

bool TDesignDataModule::ReadExtraProperty(const std::string& path, const TDfmValue& value, TComponent* root) {
    if (TDataModule::ReadExtraProperty(path, value, root)) return true;
    return path.find('.') == std::string::npos;
}

// ---------------------------------------------------------------------------------------------

namespace {

const TClassInfo* KnownComponentClass(const std::string& name) {
    const TClassInfo* cls = GetClass(name);
    if (cls == nullptr || !cls->CanCreate() || !cls->InheritsFrom(&TComponent::ClassInfo)) return nullptr;
    if (cls == &TDesignComponent::ClassInfo) return nullptr;
    return cls;
}

void AssignDesignClasses(TComponent* root, const TDfmObject& tree, std::vector<std::string>* warnings) {
    std::vector<std::string> told;
    tree.ForEach([&](const TDfmObject& node) {
        if (&node == &tree || node.Name.empty() || KnownComponentClass(node.ClassName) != nullptr) return;
        if (auto* d = dynamic_cast<TDesignComponent*>(root->FindComponent(node.Name))) d->SetDesignClass(node.ClassName);
        if (warnings && node.Kind != okInherited && std::find(told.begin(), told.end(), UpperCase(node.ClassName)) == told.end()) {
            told.push_back(UpperCase(node.ClassName));
            warnings->push_back("Class " + node.ClassName + " is not known to the IDE: " + node.Name + " is kept as data");
        }
    });
}

}  // namespace

TComponent* LoadDesignRoot(const TDfmObject& tree, const TDesignLoadContext& context, std::vector<std::string>* warnings) {
    if (context.Classes == nullptr) throw EReadError("No class registry for the designer", 0);
    // The chain of texts, the first ancestor first.
    std::deque<const TDfmObject*> chain{&tree};
    std::vector<std::string> seen{UpperCase(tree.ClassName)};
    std::string baseAncestor;
    for (const TDfmObject* t = &tree;;) {
        std::string ancestor = context.AncestorOf ? context.AncestorOf(t->ClassName) : "";
        const TDfmObject* at = nullptr;
        if (!ancestor.empty() && KnownComponentClass(ancestor) == nullptr && context.AncestorTree)
            at = context.AncestorTree(ancestor);
        if (at == nullptr || std::find(seen.begin(), seen.end(), UpperCase(at->ClassName)) != seen.end()) {
            baseAncestor = ancestor;
            if (t->Kind == okInherited && at == nullptr && warnings)
                warnings->push_back("The ancestor of " + t->ClassName + " is not open; inherited components are missing");
            break;
        }
        seen.push_back(UpperCase(at->ClassName));
        chain.push_front(at);
        t = at;
    }
    const TClassInfo* known = KnownComponentClass(baseAncestor);
    bool dataModule = known != nullptr ? known->InheritsFrom(&TDataModule::ClassInfo)
                                       : SameText(baseAncestor, "TDataModule");
    if (known == nullptr || (!known->InheritsFrom(&TCustomForm::ClassInfo) && !dataModule))
        known = dataModule ? &TDataModule::ClassInfo : &TForm::ClassInfo;
    const TClassInfo* cls = known;
    for (const TDfmObject* t : chain) cls = context.Classes->RootClass(t->ClassName, cls);
    TComponent* root = dataModule ? static_cast<TComponent*>(new TDesignDataModule(nullptr, cls))
                                  : static_cast<TComponent*>(new TDesignForm(nullptr, cls));
    root->SetDesigning(true);
    try {
        for (const TDfmObject* t : chain) {
            TDfmLoader loader;
            loader.OnFindClass = [](const std::string& name) -> const TClassInfo* {
                const TClassInfo* c = KnownComponentClass(name);
                return c ? c : &TDesignComponent::ClassInfo;
            };
            loader.OnFindMethod = [](const std::string&, TComponent*, const TPropInfo&) { return std::any(); };
            loader.OnFindGlobalComponent = context.FindGlobalComponent;
            loader.OnError = [&](const TDfmLoadError& e) {
                if (warnings && e.Kind != TDfmLoadError::leMissingHandler) warnings->push_back(e.Message);
            };
            loader.LoadInto(root, *t);
            AssignDesignClasses(root, *t, warnings);
        }
        if (!tree.Name.empty() && !SameText(root->Name(), tree.Name)) root->SetName(tree.Name);
        // A control inside a container the IDE does not know has no window to sit in: it is
        // placed on the form itself, so that the form can be shown (and focus it).
        if (auto* form = dynamic_cast<TWinControl*>(root))
            for (int i = 0; i < root->ComponentCount(); ++i)
                if (auto* c = dynamic_cast<TControl*>(root->Components(i)); c && c->Parent() == nullptr) {
                    c->SetParent(form);
                    if (warnings)
                        warnings->push_back(c->Name() + " sits in a container of a class the IDE does not know; it is shown on the form");
                }
    } catch (const EReadError&) {
        delete root;
        throw;
    } catch (const Exception& e) {
        delete root;
        throw EReadError("Error reading " + tree.Name + ": " + e.Message(), tree.Line);
    }
    return root;
}

namespace {

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The words and marks of a Pascal or C++ text, without comments and strings.
std::vector<std::string> Tokens(const std::string& t) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < t.size()) {
        char c = t[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '{') {
            size_t e = t.find('}', i);
            i = e == std::string::npos ? t.size() : e + 1;
        } else if (t.compare(i, 2, "(*") == 0) {
            size_t e = t.find("*)", i + 2);
            i = e == std::string::npos ? t.size() : e + 2;
        } else if (t.compare(i, 2, "/*") == 0) {
            size_t e = t.find("*/", i + 2);
            i = e == std::string::npos ? t.size() : e + 2;
        } else if (t.compare(i, 2, "//") == 0) {
            size_t e = t.find('\n', i);
            i = e == std::string::npos ? t.size() : e + 1;
        } else if (c == '\'' || c == '"') {
            size_t e = i + 1;
            while (e < t.size() && t[e] != c && t[e] != '\n') e += (c == '"' && t[e] == '\\') ? 2 : 1;
            i = e + 1;
        } else if (IsIdentStart(c)) {
            size_t b = i;
            while (i < t.size() && IsIdentPart(t[i])) ++i;
            out.push_back(t.substr(b, i - b));
        } else {
            out.emplace_back(1, c);
            ++i;
        }
    }
    return out;
}

}  // namespace

std::vector<TClassDeclaration> DeclaredClasses(const std::string& unitText) {
    std::vector<TClassDeclaration> out;
    const std::vector<std::string> tk = Tokens(unitText);
    auto at = [&](size_t i) -> const std::string& {
        static const std::string none;
        return i < tk.size() ? tk[i] : none;
    };
    for (size_t i = 0; i < tk.size(); ++i) {
        // Pascal: TForm2 = class(TForm1)
        if (at(i + 1) == "=" && SameText(at(i + 2), "class") && at(i + 3) == "(" && IsValidIdent(at(i)) &&
            IsValidIdent(at(i + 4)))
            out.push_back({tk[i], tk[i + 4]});
        // C++: class [PACKAGE] TForm2 : public TForm1
        if (at(i) == "class") {
            size_t n = at(i + 1) == "PACKAGE" ? i + 2 : i + 1;
            if (IsValidIdent(at(n)) && at(n + 1) == ":" && at(n + 2) == "public" && IsValidIdent(at(n + 3)))
                out.push_back({tk[n], tk[n + 3]});
        }
    }
    return out;
}

std::string DeclaredAncestor(const std::string& unitText, const std::string& className) {
    for (const auto& d : DeclaredClasses(unitText))
        if (SameText(d.ClassName, className)) return d.Ancestor;
    return "";
}
