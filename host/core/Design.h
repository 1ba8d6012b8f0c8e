#pragma once
// The form designer's objects: a form (or data module) read from its text .dfm into live
// components. Classes the class library knows are created as themselves; a class it does not
// know becomes a TDesignComponent that keeps its properties as data. The root gets a class of
// its own (TForm1, descending from TForm, or from TForm1 for an inherited TForm2), so that class
// tests between forms behave as in the program being designed.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Forms.h"
#include "vcl/FormResource.h"

// The classes of designed roots and unknown components, one per class name for the whole IDE.
class TDesignClassRegistry {
public:
    // The class of a designed root named className whose ancestor is parent (a known class or
    // another designed root). A name has one class for each ancestor it is given.
    const TClassInfo* RootClass(const std::string& className, const TClassInfo* parent);

private:
    std::map<std::pair<std::string, const TClassInfo*>, std::unique_ptr<TClassInfo>> FClasses;
    std::vector<std::unique_ptr<std::string>> FNames;
};

// A component of a class the library does not know. Its properties are kept as they were read;
// every property given by an identifier is published as a reference, whose value is the component
// of that name ("Table1" on the same root, "DataModule1.Table1" on another open root) at the time
// it is read, so closing the other root never leaves a stale pointer behind.
class TDesignComponent : public TComponent {
    // Declared by hand: the class a component reports is the one it was designed as.
public:
    using inherited = TComponent;
    static const TClassInfo ClassInfo;
    explicit TDesignComponent(TComponent* AOwner);
    ~TDesignComponent() override;
    const TClassInfo* ClassType() const override { return FClass ? FClass.get() : &ClassInfo; }
    bool ReadExtraProperty(const std::string& path, const TDfmValue& value, TComponent* root) override;
    void WriteExtraProperties(std::vector<TDfmProperty>& props) const override;

    const std::string& DesignClassName() const { return FClassName; }
    const std::vector<TDfmProperty>& Data() const { return FData; }
    // Gives the component its class and reference properties once its properties are read.
    void SetDesignClass(const std::string& className);
    // The component an identifier-valued property names, or nullptr.
    TComponent* Reference(const std::string& propName) const;
    void SetData(const std::string& propName, const TDfmValue& value);

    // How references to other roots are found: "Root.Component" -> component. Set by the IDE.
    static std::function<TComponent*(const std::string&)> GlobalLookup;

private:
    std::string FClassName;
    std::string FClassNameStore;
    std::vector<TDfmProperty> FData;
    std::unique_ptr<TClassInfo> FClass;
};

// A root form being designed.
class TDesignForm : public TForm {
    // Declared by hand: the class a component reports is the one it was designed as.
public:
    using inherited = TForm;
    static const TClassInfo ClassInfo;
    TDesignForm(TComponent* AOwner, const TClassInfo* designClass);
    ~TDesignForm() override;
    const TClassInfo* ClassType() const override { return FDesignClass ? FDesignClass : &ClassInfo; }
    bool ReadExtraProperty(const std::string& path, const TDfmValue& value, TComponent* root) override;

private:
    const TClassInfo* FDesignClass;
};

// A root data module being designed.
class TDesignDataModule : public TDataModule {
    // Declared by hand: the class a component reports is the one it was designed as.
public:
    using inherited = TDataModule;
    static const TClassInfo ClassInfo;
    TDesignDataModule(TComponent* AOwner, const TClassInfo* designClass);
    ~TDesignDataModule() override;
    const TClassInfo* ClassType() const override { return FDesignClass ? FDesignClass : &ClassInfo; }
    bool ReadExtraProperty(const std::string& path, const TDfmValue& value, TComponent* root) override;

private:
    const TClassInfo* FDesignClass;
};

// How a form text is turned into components.
struct TDesignLoadContext {
    TDesignClassRegistry* Classes = nullptr;
    // The ancestor class name of a root class (from its unit's declaration); "" when unknown.
    std::function<std::string(const std::string& className)> AncestorOf;
    // The text tree of an ancestor root class, for inherited forms; nullptr when not found.
    std::function<const TDfmObject*(const std::string& className)> AncestorTree;
    std::function<TComponent*(const std::string& name)> FindGlobalComponent;
};

// Builds the root of tree (with the trees of its ancestors first). Faults of single properties and
// unknown handlers are left out (a designer has no code behind it); the messages are returned in
// warnings. Raises EReadError when the tree cannot be turned into components at all.
TComponent* LoadDesignRoot(const TDfmObject& tree, const TDesignLoadContext& context,
                           std::vector<std::string>* warnings = nullptr);

// A class a unit declares with its ancestor: "TForm2 = class(TForm1)" in Pascal,
// "class PACKAGE TForm2 : public TForm1" in C++. Comments and strings are not read.
struct TClassDeclaration {
    std::string ClassName;
    std::string Ancestor;
};
std::vector<TClassDeclaration> DeclaredClasses(const std::string& unitText);

// The ancestor class of className as a unit's type section declares it; "" when the text has no
// such declaration.
std::string DeclaredAncestor(const std::string& unitText, const std::string& className);
