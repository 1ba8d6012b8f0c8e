// Loading form trees into live components through their property tables, and checking what a
// tree needs that the registered classes do not know.
#include <algorithm>
#include <string>
#include <vector>

#include "vcl/FormResource.h"

namespace {

std::vector<std::string> SplitDots(const std::string& s) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t dot = s.find('.', start);
        parts.push_back(s.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts;
}

std::string JoinDots(const std::vector<std::string>& parts, size_t from) {
    std::string r;
    for (size_t i = from; i < parts.size(); ++i) r += (i > from ? "." : "") + parts[i];
    return r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Loading

void TDfmLoader::Report(TDfmLoadError::TKind kind, const std::string& objName, const std::string& prop,
                        const std::string& detail, int line, const std::string& className) {
    TDfmLoadError e;
    e.Kind = kind;
    e.Line = line;
    e.ObjectName = objName;
    e.PropertyName = prop;
    e.ClassName = className;
    if (prop.empty())
        e.Message = detail;
    else
        e.Message = "Error reading " + objName + "." + prop + ": " + detail;
    if (OnError) {
        OnError(e);
        return;
    }
    throw EReadError(e.Message + " on line " + std::to_string(line), line);
}

TComponent* TDfmLoader::Load(const TDfmObject& tree, TComponent* owner) {
    const TClassInfo* cls = ClassByName(tree.ClassName);
    if (cls == nullptr || !cls->InheritsFrom(&TComponent::ClassInfo) || !cls->CanCreate()) {
        Report(TDfmLoadError::leUnknownClass, tree.Name, "", "Class " + tree.ClassName + " not found", tree.Line,
               tree.ClassName);
        return nullptr;
    }
    TComponent* root = CreateComponent(*cls, owner);
    try {
        LoadInto(root, tree);
    } catch (...) {
        delete root;
        throw;
    }
    return root;
}

void TDfmLoader::LoadInto(TComponent* root, const TDfmObject& tree) {
    FFixups.clear();
    FLoaded.clear();
    FRoot = root;
    try {
        root->BeginLoading();
        FLoaded.push_back(root);
        if (root->Name().empty() && !tree.Name.empty()) {
            // Another root of the same name under the same owner gets a numbered name.
            std::string name = tree.Name;
            for (int n = 1; root->Owner() != nullptr && root->Owner()->FindComponent(name) != nullptr; ++n)
                name = tree.Name + "_" + std::to_string(n);
            try {
                root->SetName(name);
            } catch (const Exception& e) {
                Report(TDfmLoadError::leBadName, tree.Name, "", e.Message(), tree.Line);
            }
        }
        ReadObject(root, tree, root);
        for (const TFixup& f : FFixups) {
            TComponent* target = FindReference(f.Reference, f.LookupRoot);
            if (target == nullptr && f.LookupRoot != root) target = FindReference(f.Reference, root);
            if (target == nullptr) {
                // A reference into another module that is not loaded (yet) is no fault of this
                // text: only a handler that asked for every report hears of it.
                bool other = f.Reference.find('.') != std::string::npos &&
                             !SameText(SplitDots(f.Reference)[0], root->Name());
                if (!other || OnError)
                    Report(TDfmLoadError::leUnknownReference, f.ObjectName, f.Prop->Name,
                           "Component " + f.Reference + " not found", f.Line);
                continue;
            }
            try {
                SetPropValue(f.Target, *f.Prop, TPropValue::Object(target));
            } catch (const Exception& e) {
                Report(TDfmLoadError::leBadValue, f.ObjectName, f.Prop->Name, e.Message(), f.Line);
            }
        }
    } catch (...) {
        for (TComponent* c : FLoaded) c->EndLoading();
        FLoaded.clear();
        FFixups.clear();
        throw;
    }
    std::vector<TComponent*> loaded;
    loaded.swap(FLoaded);
    FFixups.clear();
    for (TComponent* c : loaded) c->Loaded();
}

void TDfmLoader::ReadObject(TComponent* instance, const TDfmObject& node, TComponent* root) {
    std::string name = node.Name.empty() ? instance->Name() : node.Name;
    for (const auto& p : node.Properties) ReadProperty(instance, name, p, root);
    ReadChildren(instance, node, root);
}

void TDfmLoader::ReadChildren(TComponent* parent, const TDfmObject& node, TComponent* root) {
    for (const auto& child : node.Children) {
        TComponent* c = nullptr;
        TComponent* lookupRoot = root;
        if (child.Kind == okInherited) {
            c = root->FindComponent(child.Name);
            if (c == nullptr) {
                Report(TDfmLoadError::leNoAncestor, child.Name, "", "Ancestor for '" + child.Name + "' not found",
                       child.Line, child.ClassName);
                continue;
            }
            if (std::find(FLoaded.begin(), FLoaded.end(), c) == FLoaded.end()) {
                c->BeginLoading();
                FLoaded.push_back(c);
            }
        } else {
            const TClassInfo* cls = ClassByName(child.ClassName);
            if (cls == nullptr || !cls->InheritsFrom(&TComponent::ClassInfo) || !cls->CanCreate()) {
                Report(TDfmLoadError::leUnknownClass, child.Name, "", "Class " + child.ClassName + " not found",
                       child.Line, child.ClassName);
                continue;
            }
            try {
                c = CreateComponent(*cls, root);
            } catch (const Exception& e) {
                Report(TDfmLoadError::leUnknownClass, child.Name, "", e.Message(), child.Line, child.ClassName);
                continue;
            }
            c->BeginLoading();
            FLoaded.push_back(c);
            try {
                c->SetName(child.Name);
            } catch (const Exception& e) {
                Report(TDfmLoadError::leBadName, child.Name, "", e.Message(), child.Line);
            }
            if (child.Kind == okInline) {
                // A frame brings its own layout; the text then changes it like an inherited form.
                TDfmLoader inner;
                inner.OnError = OnError;
                inner.OnFindMethod = OnFindMethod;
                inner.OnFindGlobalComponent = OnFindGlobalComponent;
                inner.OnFindClass = OnFindClass;
                InitInheritedComponent(c, nullptr, &inner);
                c->BeginLoading();
                lookupRoot = c;
            }
        }
        try {
            c->SetParentComponent(parent);
        } catch (const Exception& e) {
            Report(TDfmLoadError::leBadValue, child.Name, "Parent", e.Message(), child.Line);
        }
        ReadObject(c, child, lookupRoot);
    }
}

void TDfmLoader::ReadProperty(TPersistent* obj, const std::string& objName, const TDfmProperty& prop, TComponent* root) {
    std::vector<std::string> parts = SplitDots(prop.Name);
    TPersistent* cur = obj;
    std::string curName = objName;
    for (size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        const TPropInfo* info = cur->ClassType()->FindProperty(parts[i]);
        std::string rest = JoinDots(parts, i);
        if (info != nullptr && info->Strings && (last || (i + 2 == parts.size() && SameText(parts[i + 1], "Strings")))) {
            if (prop.Value.Kind != TDfmValue::dvList) {
                Report(TDfmLoadError::leBadValue, objName, prop.Name, "A list of strings expected", prop.Line);
                return;
            }
            TStrings* list = info->Strings(cur);
            if (list == nullptr) return;
            std::vector<std::string> lines;
            for (const auto& item : prop.Value.Items) {
                if (item.Kind != TDfmValue::dvString && item.Kind != TDfmValue::dvIdent) {
                    Report(TDfmLoadError::leBadValue, objName, prop.Name, "A list of strings expected", item.Line);
                    return;
                }
                lines.push_back(item.Str);
            }
            list->BeginUpdate();
            list->Clear();
            for (const auto& l : lines) list->Add(l);
            list->EndUpdate();
            return;
        }
        if (info != nullptr && last) {
            SetValue(cur, objName, *info, prop.Name, prop.Value, root, prop.Line);
            return;
        }
        TPersistent* sub = nullptr;
        if (info != nullptr && info->Kind == tkClass && info->Get) {
            try {
                sub = dynamic_cast<TPersistent*>(info->Get(cur).Obj);
            } catch (const Exception&) {
                sub = nullptr;
            }
            if (dynamic_cast<TComponent*>(sub) != nullptr) sub = nullptr;  // a reference, not a part
        }
        if (sub == nullptr) {
            bool taken = false;
            try {
                taken = cur->ReadExtraProperty(rest, prop.Value, root);
            } catch (const Exception& e) {
                Report(TDfmLoadError::leBadValue, objName, prop.Name, e.Message(), prop.Line);
                return;
            }
            if (!taken)
                Report(TDfmLoadError::leUnknownProperty, objName, prop.Name, "Property " + prop.Name + " does not exist",
                       prop.Line);
            return;
        }
        cur = sub;
        curName += "." + parts[i];
    }
}

void TDfmLoader::SetValue(TPersistent* obj, const std::string& objName, const TPropInfo& info, const std::string& path,
                          const TDfmValue& value, TComponent* root, int line) {
    try {
        if (info.Kind == tkClass) {
            if (value.Kind == TDfmValue::dvCollection) {
                auto* coll = info.Get ? dynamic_cast<TCollection*>(info.Get(obj).Obj) : nullptr;
                if (coll == nullptr) {
                    Report(TDfmLoadError::leBadValue, objName, path, "Property " + info.Name + " is not a collection", line);
                    return;
                }
                ReadCollection(coll, objName, path, value, root);
                return;
            }
            if (value.Kind == TDfmValue::dvIdent) {
                if (!info.Set) {
                    Report(TDfmLoadError::leBadValue, objName, path, "Property " + info.Name + " is read only", line);
                    return;
                }
                if (SameText(value.Str, "nil"))
                    SetPropValue(obj, info, TPropValue::Object(nullptr));
                else
                    FFixups.push_back(TFixup{obj, &info, value.Str, objName, line, root});
                return;
            }
            Report(TDfmLoadError::leBadValue, objName, path, "Invalid property value", line);
            return;
        }
        if (info.Kind == tkMethod) {
            if (value.Kind != TDfmValue::dvIdent) {
                Report(TDfmLoadError::leBadValue, objName, path, "Invalid property value", line);
                return;
            }
            if (!info.Set) {
                Report(TDfmLoadError::leBadValue, objName, path, "Property " + info.Name + " is read only", line);
                return;
            }
            std::any handler;
            TComponent* methods = FRoot != nullptr ? FRoot : root;
            if (OnFindMethod) {
                handler = OnFindMethod(value.Str, methods, info);
            } else if (const TMethodInfo* m = methods->ClassType()->FindMethod(value.Str)) {
                handler = m->Bind(methods);
            }
            if (!handler.has_value()) {
                Report(TDfmLoadError::leMissingHandler, objName, path,
                       "The " + objName + "." + info.Name + " method " + value.Str + " does not exist", line);
                return;
            }
            SetPropValue(obj, info, TPropValue::Method(value.Str, std::move(handler)));
            if (auto* c = dynamic_cast<TComponent*>(obj)) c->SetMethodName(info.Name, value.Str);
            return;
        }
        TPropValue v;
        switch (value.Kind) {
        case TDfmValue::dvInteger: v = TPropValue::Ordinal(value.Int); break;
        case TDfmValue::dvFloat: v = TPropValue::FloatValue(value.Float); break;
        case TDfmValue::dvString: v = TPropValue::String(value.Str); break;
        case TDfmValue::dvIdent: v = TPropValue::Ident(value.Str); break;
        case TDfmValue::dvSet: v = TPropValue::Set(value.Names); break;
        default:
            Report(TDfmLoadError::leBadValue, objName, path, "Invalid property value", line);
            return;
        }
        if (!info.Set) {
            Report(TDfmLoadError::leBadValue, objName, path, "Property " + info.Name + " is read only", line);
            return;
        }
        SetPropValue(obj, info, v);
    } catch (const EReadError&) {
        throw;
    } catch (const Exception& e) {
        Report(TDfmLoadError::leBadValue, objName, path, e.Message(), line);
    } catch (const std::exception& e) {
        Report(TDfmLoadError::leBadValue, objName, path, e.what(), line);
    }
}

void TDfmLoader::ReadCollection(TCollection* collection, const std::string& objName, const std::string& path,
                                const TDfmValue& value, TComponent* root) {
    // A collection set twice loses its first items: references still waiting for them must go.
    FFixups.erase(std::remove_if(FFixups.begin(), FFixups.end(),
                                 [&](const TFixup& f) {
                                     for (int i = 0; i < collection->Count(); ++i)
                                         if (f.Target == collection->Items(i)) return true;
                                     return false;
                                 }),
                  FFixups.end());
    collection->BeginUpdate();
    try {
        collection->Clear();
        for (size_t i = 0; i < value.CollectionItems.size(); ++i) {
            const TDfmItem& item = value.CollectionItems[i];
            TCollectionItem* ci = collection->Add();
            std::string itemName = objName + "." + path + "[" + std::to_string(i) + "]";
            for (const auto& p : item.Properties) ReadProperty(ci, itemName, p, root);
        }
    } catch (...) {
        collection->EndUpdate();
        throw;
    }
    collection->EndUpdate();
}

const TClassInfo* TDfmLoader::ClassByName(const std::string& name) const {
    return OnFindClass ? OnFindClass(name) : GetClass(name);
}

TComponent* TDfmLoader::FindReference(const std::string& name, TComponent* root) const {
    std::vector<std::string> parts = SplitDots(name);
    TComponent* c = nullptr;
    size_t i = 1;
    if (SameText(parts[0], root->Name()) && !root->Name().empty()) {
        c = root;
    } else if (TComponent* own = root->FindComponent(parts[0])) {
        c = own;
    } else if (OnFindGlobalComponent) {
        c = OnFindGlobalComponent(parts[0]);
    }
    for (; c != nullptr && i < parts.size(); ++i) c = c->FindComponent(parts[i]);
    return c;
}

std::vector<TDfmLoadError> CheckDfm(const TDfmObject& tree,
                                    const std::function<const TClassInfo*(const std::string&)>& findClass) {
    std::vector<TDfmLoadError> errors;
    auto find = [&](const std::string& name) { return findClass ? findClass(name) : GetClass(name); };
    const TClassInfo* rootClass = find(tree.ClassName);
    tree.ForEach([&](const TDfmObject& obj) {
        const TClassInfo* cls = find(obj.ClassName);
        if (cls == nullptr) {
            TDfmLoadError e;
            e.Kind = TDfmLoadError::leUnknownClass;
            e.Message = "Class " + obj.ClassName + " not found";
            e.Line = obj.Line;
            e.ObjectName = obj.Name;
            e.ClassName = obj.ClassName;
            errors.push_back(e);
            return;
        }
        for (const auto& p : obj.Properties) {
            std::string first = SplitDots(p.Name)[0];
            const TPropInfo* info = cls->FindProperty(first);
            TDfmLoadError e;
            e.Line = p.Line;
            e.ObjectName = obj.Name;
            e.PropertyName = p.Name;
            if (info == nullptr) {
                e.Kind = TDfmLoadError::leUnknownProperty;
                e.Message = "Error reading " + obj.Name + "." + p.Name + ": Property " + p.Name + " does not exist";
                errors.push_back(e);
            } else if (info->Kind == tkMethod && p.Value.Kind == TDfmValue::dvIdent && rootClass != nullptr &&
                       rootClass->FindMethod(p.Value.Str) == nullptr) {
                e.Kind = TDfmLoadError::leMissingHandler;
                e.Message = "Error reading " + obj.Name + "." + p.Name + ": The " + obj.Name + "." + info->Name +
                            " method " + p.Value.Str + " does not exist";
                errors.push_back(e);
            }
        }
    });
    return errors;
}
