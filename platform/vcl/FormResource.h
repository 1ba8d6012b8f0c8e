#pragma once
// Form resources: the text form format ("object Form1: TForm1 ... end"), parsed into a tree that
// can be inspected without creating anything, loaded into live components through their property
// tables, and written back to text. Forms compiled into a binary register their text by class
// name (qbr_embed_resources in CMake generates the registration).
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vcl/Classes.h"

struct TDfmItem;

// One value of the text: 12, -3, $FF, 1.5, 'text'#13#10'more', bsDialog, Form1.Button1,
// [akLeft, akTop], ( ... ), { hex }, < item ... end >.
struct TDfmValue {
    enum TKind { dvInteger, dvFloat, dvString, dvIdent, dvSet, dvList, dvBinary, dvCollection };
    TKind Kind = dvInteger;
    int64_t Int = 0;
    double Float = 0;
    char FloatSuffix = 0;            // 's' single, 'c' currency, 'd' date, 0 none
    std::string Str;                 // string (UTF-8), identifier, or the bytes of binary data
    std::vector<std::string> Names;  // set elements
    std::vector<TDfmValue> Items;    // list elements
    std::vector<TDfmItem> CollectionItems;
    int Line = 0;

    static TDfmValue Integer(int64_t v);
    static TDfmValue String(std::string s);
    static TDfmValue Ident(std::string s);
    static TDfmValue Set(std::vector<std::string> names);
    bool operator==(const TDfmValue& other) const;  // ignores Line
};

// Where a part of a tree stands in the file it was read from (ReadDfmDocument): byte offsets into
// TDfmDocument::Source, NoDfmSource for parts made since.
constexpr size_t NoDfmSource = static_cast<size_t>(-1);

struct TDfmProperty {
    std::string Name;  // may be dotted: Font.Name, Items.Strings
    TDfmValue Value;
    int Line = 0;
    size_t SourceBegin = NoDfmSource;  // a text's parts meet: blank lines before one are its own
    size_t SourceEnd = NoDfmSource;    // after its line break
    bool operator==(const TDfmProperty& other) const { return Name == other.Name && Value == other.Value; }
};

// An item of a collection; "item [n]" carries an order.
struct TDfmItem {
    std::vector<TDfmProperty> Properties;
    bool HasOrder = false;
    int64_t Order = 0;
    int Line = 0;
    bool operator==(const TDfmItem& other) const;
};

enum TDfmObjectKind { okObject, okInherited, okInline };

struct TDfmObject {
    TDfmObjectKind Kind = okObject;
    std::string Name;       // may be empty ("object TFoo")
    std::string ClassName;
    bool HasIndex = false;  // "inherited Button1: TButton [2]"
    int Index = 0;
    std::vector<TDfmProperty> Properties;
    std::vector<TDfmObject> Children;
    int Line = 0;
    size_t SourceBegin = NoDfmSource;  // the header
    size_t HeaderEnd = NoDfmSource;
    size_t EndBegin = NoDfmSource;     // the "end" line (text only)
    size_t SourceEnd = NoDfmSource;

    const TDfmProperty* FindProperty(const std::string& name) const;  // letter case ignored
    const TDfmObject* FindChild(const std::string& name) const;       // searches the whole subtree
    // Every object of the subtree, this one first, depth first.
    void ForEach(const std::function<void(const TDfmObject&)>& proc) const;
    bool operator==(const TDfmObject& other) const;  // ignores lines
};

// Parses a whole form file. Raises EReadError with the line of the first fault. Text is UTF-8
// (with or without a byte-order mark) or, when it is not valid UTF-8, the Windows Western code
// page. Binary form files (a "TPF0" stream, with or without a resource header) are read into the
// same tree; their faults give line 0 and the byte offset in the message.
TDfmObject ParseDfm(const std::string& text);
TDfmObject ParseDfmFile(const std::string& fileName);  // EReadError also when it cannot be read

// Writes the tree as the IDE writes text forms: two blanks per level, long strings split.
std::string WriteDfm(const TDfmObject& root);

// ---------------------------------------------------------------------------------------------
// A form file kept as it was read

enum TDfmFormat { dfText, dfBinary };
// The text's encoding: ASCII only, the Western code page, UTF-8 with or without a byte-order mark.
enum TDfmEncoding { deAscii, deAnsi, deUtf8, deUtf8Bom };

// How new text is written into a form file: its line end, and which characters stand in quotes
// as they are (in an ASCII text every other character is a #code).
struct TDfmTextStyle {
    std::string LineEnd = "\n";
    TDfmEncoding Encoding = deAscii;
};

struct TDfmDocument {
    TDfmObject Tree;  // as read, every part with its place in Source
    TDfmFormat Format = dfText;
    TDfmTextStyle Style;
    std::string Bytes;   // the file as read
    std::string Source;  // text: decoded to UTF-8 (without a byte-order mark); binary: the stream
    std::string Header;  // binary: the resource header before the stream, "" without one
};

// Reads a form file's bytes as ParseDfm does, keeping how they were written. Raises EReadError.
TDfmDocument ReadDfmDocument(std::string bytes);
// The file for tree, in the document's format and encoding: a tree equal to the one read gives
// the bytes read; otherwise every part whose values did not change keeps its bytes, and only the
// changed parts are written anew (text: in the file's line ends and encoding). Raises EFilerError
// when a binary stream cannot hold a value (a name longer than 255 bytes).
std::string WriteDfmDocument(const TDfmDocument& document, const TDfmObject& tree);

// Pieces of the text writer: an object's header line, a property with its line end.
std::string DfmHeaderText(const TDfmObject& obj, int level, const TDfmTextStyle& style);
std::string DfmPropertyText(const TDfmProperty& prop, int level, const TDfmTextStyle& style);
void WriteDfmFile(const std::string& fileName, const TDfmObject& root);  // raises EFilerError

// Writes a single value the way it appears after "Name = " (for messages and tests).
std::string DfmValueText(const TDfmValue& value);

// ---------------------------------------------------------------------------------------------
// Loading into components

struct TDfmLoadError {
    enum TKind { leUnknownClass, leUnknownProperty, leBadValue, leUnknownReference, leMissingHandler,
                 leNoAncestor, leBadName };
    TKind Kind;
    std::string Message;  // "Error reading Button1.Widht: Property Widht does not exist"
    int Line = 0;
    std::string ObjectName;  // the object the text was setting, as "Button1" or "Form1"
    std::string ClassName;   // leUnknownClass: the class that is not registered
    std::string PropertyName;
};

class TDfmLoader {
public:
    // Reports a fault; the default raises EReadError with the message and the line. A handler that
    // returns lets loading go on: an unknown class skips that object and its children, anything
    // else skips that one property.
    std::function<void(const TDfmLoadError&)> OnError;
    // Finds the handler an event property is bound to: returns a std::function of the event's type,
    // or an empty std::any when there is none. The default binds the root's published methods.
    std::function<std::any(const std::string& handlerName, TComponent* root, const TPropInfo& event)> OnFindMethod;
    // Finds a component outside the root for references like "DataModule1.Table1" (the first
    // part names the component). Optional.
    std::function<TComponent*(const std::string& name)> OnFindGlobalComponent;
    // Finds the class to create for a class name; the default is the class registry (GetClass).
    // A host that opens forms of a project maps their classes to ancestors it knows.
    std::function<const TClassInfo*(const std::string& className)> OnFindClass;

    // Creates the root from its registered class (owned by owner) and loads the tree into it.
    // On a raised error nothing is left behind; nullptr when the class is unknown and OnError
    // returned.
    TComponent* Load(const TDfmObject& tree, TComponent* owner);
    // Loads the tree into an existing root (an object created in code reading its own layout).
    void LoadInto(TComponent* root, const TDfmObject& tree);

private:
    struct TFixup {
        TPersistent* Target;
        const TPropInfo* Prop;
        std::string Reference;
        std::string ObjectName;
        int Line;
        TComponent* LookupRoot;  // an inline frame's section looks in the frame first
    };
    void ReadObject(TComponent* instance, const TDfmObject& node, TComponent* root);
    void ReadChildren(TComponent* parent, const TDfmObject& node, TComponent* root);
    void ReadProperty(TPersistent* obj, const std::string& objName, const TDfmProperty& prop, TComponent* root);
    void SetValue(TPersistent* obj, const std::string& objName, const TPropInfo& info, const std::string& path,
                  const TDfmValue& value, TComponent* root, int line);
    void ReadCollection(TCollection* collection, const std::string& objName, const std::string& path,
                        const TDfmValue& value, TComponent* root);
    TComponent* FindReference(const std::string& name, TComponent* root) const;
    const TClassInfo* ClassByName(const std::string& name) const;
    void Report(TDfmLoadError::TKind kind, const std::string& objName, const std::string& prop,
                const std::string& detail, int line, const std::string& className = "");
    std::vector<TFixup> FFixups;
    std::vector<TComponent*> FLoaded;
    TComponent* FRoot = nullptr;  // the root of the text: handlers are its methods
};

// Every component class, property path and handler name a tree uses that the registered classes
// do not know, as load errors (nothing is created): how the host lists what a .dfm needs.
// findClass defaults to the class registry.
std::vector<TDfmLoadError> CheckDfm(const TDfmObject& tree,
                                    const std::function<const TClassInfo*(const std::string&)>& findClass = nullptr);

// ---------------------------------------------------------------------------------------------
// Writing live components

// The tree of a root and the components it nests: published properties whose value differs from
// the declared default (ordinals without a default are always written), sub-objects as dotted
// names, references by name, string lists, collections, and the events whose handler names the
// component knows (TComponent::MethodName: bound by a form text or set in code).
//
// With the tree of the root's ancestor (the full tree of an ancestor instance, as this function
// writes it), the result is an inherited text: the root and the components the ancestor has are
// "inherited" and carry only what differs from it (a value back at its default is written), the
// unchanged ones are left out, new components are "object".
TDfmObject ComponentToDfm(const TComponent* root, const TDfmObject* ancestor = nullptr);

// ---------------------------------------------------------------------------------------------
// Resources compiled into a binary

// Registers the form text of a class. The class name is read from the text's header when empty.
// A second text for the same class replaces the first.
void RegisterFormResource(const std::string& className, std::string text);
void RegisterFormResource(std::string text);
// The text of a class, nullptr when none is registered.
const std::string* FindFormResource(const std::string& className);
std::vector<std::string> FormResourceClasses();

// Loads into instance the registered texts of its class and of its ancestors up to, not including,
// rootAncestor (the ancestors' first, as inherited forms need). Returns false when no text was
// found. Raises EReadError as TDfmLoader does when loader is nullptr.
bool InitInheritedComponent(TComponent* instance, const TClassInfo* rootAncestor, TDfmLoader* loader = nullptr);
