#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/IDE.h"
#include "rtl/Unicode.h"

void THostEditor::BringToFront() {
    if (FModule == nullptr) throw EHostError("The file " + FFileName + " is no longer open");
    FModule->IDE().ShowEditor(this);
}

// ---------------------------------------------------------------------------------------------
// Source editors

THostSourceEditor::THostSourceEditor(THostModule* module, std::string fileName) : THostEditor(module, std::move(fileName)) {}

IOTAModule* THostSourceEditor::GetModule() { return Module() ? Module()->ModuleIntf() : nullptr; }

void THostSourceEditor::MarkModified() {
    FModified = true;
    if (Module()) Module()->NotifyModified();
}

void THostSourceEditor::SetIsReadOnly(bool readOnly) {
    if (FReadOnly == readOnly) return;
    FReadOnly = readOnly;
    if (Module()) Module()->IDE().BufferChanged(this);
}

namespace {

std::string SwapBytes(std::string_view bytes) {
    std::string out(bytes);
    for (size_t i = 0; i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
    return out;
}

}  // namespace

void THostSourceEditor::LoadFromDisk() {
    std::string text = ReadTextFile(EditorFileName());
    // A text saved as UTF-16 (with its byte-order mark) is edited as UTF-8 and saved as it came.
    FUtf16 = 0;
    if (text.size() >= 2 && text.compare(0, 2, "\xFF\xFE") == 0) {
        FUtf16 = 1;
        text = Utf16LEToUtf8(std::string_view(text).substr(2));
    } else if (text.size() >= 2 && text.compare(0, 2, "\xFE\xFF") == 0) {
        FUtf16 = 2;
        text = Utf16LEToUtf8(SwapBytes(std::string_view(text).substr(2)));
    }
    FText = std::move(text);
    TextChanged();
    FCursor = std::min(FCursor, FText.size());
    FModified = false;
    FReadOnly = (FileGetAttr(EditorFileName()) & faReadOnly) != 0;
}

void THostSourceEditor::SaveToDisk(const std::string& fileName) {
    if (FUtf16 != 0) {
        std::string bytes = Utf8ToUtf16LELossy(FText);
        WriteTextFile(fileName, FUtf16 == 1 ? "\xFF\xFE" + bytes : "\xFE\xFF" + SwapBytes(bytes));
    } else {
        WriteTextFile(fileName, FText);
    }
    FModified = false;
    FReadOnly = (FileGetAttr(fileName) & faReadOnly) != 0;
}

void THostSourceEditor::SetText(const std::string& text) {
    FText = text;
    TextChanged();
    FCursor = std::min(FCursor, FText.size());
    FModified = true;
    if (Module()) Module()->IDE().BufferChanged(this);
}

std::string THostSourceEditor::LineEnd() const { return FText.find("\r\n") != std::string::npos ? "\r\n" : "\n"; }

int THostSourceEditor::CursorLine() const {
    return 1 + static_cast<int>(std::count(FText.begin(), FText.begin() + static_cast<std::ptrdiff_t>(FCursor), '\n'));
}

int THostSourceEditor::CursorColumn() const {
    size_t start = FCursor == 0 ? 0 : FText.rfind('\n', FCursor - 1);
    start = start == std::string::npos ? 0 : start + 1;
    if (FCursor == 0) start = 0;
    return 1 + static_cast<int>(FCursor - start);
}

void THostSourceEditor::SetCursorPos(int line, int column) {
    size_t pos = 0;
    for (int l = 1; l < line; ++l) {
        size_t e = FText.find('\n', pos);
        if (e == std::string::npos) {
            pos = FText.size();
            break;
        }
        pos = e + 1;
    }
    size_t lineEnd = FText.find('\n', pos);
    if (lineEnd == std::string::npos) lineEnd = FText.size();
    if (lineEnd > pos && FText[lineEnd - 1] == '\r') --lineEnd;
    FCursor = std::min(pos + static_cast<size_t>(std::max(column, 1) - 1), lineEnd);
}

void THostSourceEditor::TextChanged() {
    if (Module()) Module()->IDE().SourceChanged(this);
}

void THostSourceEditor::Changed() {
    TextChanged();
    FModified = true;
    if (Module()) {
        Module()->NotifyOld(ncEditorModified);
        Module()->NotifyModified();
    }
}

void THostSourceEditor::InsertText(const std::string& text) {
    if (FReadOnly) throw EHostError("The file " + EditorFileName() + " is read-only");
    std::string t = text;
    // The buffer keeps the file's own line ends.
    if (LineEnd() == "\r\n") {
        std::string out;
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] == '\n' && (i == 0 || t[i - 1] != '\r')) out += '\r';
            out += t[i];
        }
        t = out;
    }
    FText.insert(FCursor, t);
    FCursor += t.size();
    Changed();
}

void THostSourceEditor::DeleteText(int count) {
    if (FReadOnly) throw EHostError("The file " + EditorFileName() + " is read-only");
    auto step = [&](bool back) {
        if (back) {
            if (FCursor == 0) return false;
            size_t n = (FCursor >= 2 && FText.compare(FCursor - 2, 2, "\r\n") == 0) ? 2 : 1;
            FText.erase(FCursor - n, n);
            FCursor -= n;
        } else {
            if (FCursor >= FText.size()) return false;
            size_t n = FText.compare(FCursor, 2, "\r\n") == 0 ? 2 : 1;
            FText.erase(FCursor, n);
        }
        return true;
    };
    bool changed = false;
    for (int i = 0; i < std::abs(count); ++i) changed = step(count < 0) || changed;
    if (changed) Changed();
}

std::string THostSourceEditor::ClipboardText() const { return Module() ? Module()->IDE().Clipboard : std::string(); }

void THostSourceEditor::DeleteLine() {
    if (FReadOnly) throw EHostError("The file " + EditorFileName() + " is read-only");
    size_t start = FCursor == 0 ? std::string::npos : FText.rfind('\n', FCursor - 1);
    start = start == std::string::npos ? 0 : start + 1;
    size_t end = FText.find('\n', FCursor);
    end = end == std::string::npos ? FText.size() : end + 1;
    if (end == start) return;
    FText.erase(start, end - start);
    FCursor = start;
    Changed();
}

// ---------------------------------------------------------------------------------------------
// Components and designer

std::string THostComponent::GetComponentType() {
    return FEditor && FComponent ? FComponent->ClassName() : "";
}

std::string THostComponent::GetName() { return FEditor && FComponent ? FComponent->Name() : ""; }

void THostComponent::Select(bool addToSelection) {
    if (FEditor == nullptr || FComponent == nullptr) return;
    FEditor->Select(FComponent == FEditor->Root() ? "" : FComponent->Name(), addToSelection);
}

TComponent* THostComponent::GetComponent() { return FEditor ? FComponent : nullptr; }

TCustomForm* THostDesigner::GetForm() { return FEditor ? FEditor->DesignForm() : nullptr; }

bool THostDesigner::IsComponentLinkable(TComponent* component) {
    // A component of another open form, or that form itself, may be linked to; one of this form
    // may not (it is reached by name already), nor anything the IDE does not know.
    if (FEditor == nullptr || component == nullptr) return false;
    TComponent* root = component;
    while (root->Owner() != nullptr) root = root->Owner();
    if (root == FEditor->Root()) return false;
    THostModule* mine = FEditor->Module();
    if (mine == nullptr) return false;
    THostIDE& ide = mine->IDE();
    for (int i = 0; i < ide.ModuleCount(); ++i) {
        THostFormEditor* fe = ide.Module(i)->FormEditor();
        if (fe != nullptr && fe != FEditor && fe->Root() == root) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Form editors

THostFormEditor::THostFormEditor(THostModule* module, std::string fileName) : THostEditor(module, std::move(fileName)) {
    auto designer = MakeInterfaced<THostDesigner>(this);
    FDesigner = designer.Get();
    FDesignerRef = designer;
}

THostFormEditor::~THostFormEditor() {
    ForgetWrappers();
    if (FDesigner) FDesigner->FEditor = nullptr;
}

IOTAModule* THostFormEditor::GetModule() { return Module() ? Module()->ModuleIntf() : nullptr; }

void THostFormEditor::MarkModified() {
    FModified = true;
    if (Module()) Module()->IDE().FormChanged(this);
}

void THostFormEditor::ForgetWrappers() {
    for (const auto& w : FWrappers) {
        w->FEditor = nullptr;
        w->FComponent = nullptr;
    }
    FWrappers.clear();
}

TComPtr<IOTAComponent> THostFormEditor::Wrap(TComponent* component) {
    if (component == nullptr) return nullptr;
    for (const auto& w : FWrappers)
        if (w->FComponent == component) return TComPtr<IOTAComponent>(w.Get());
    auto w = MakeInterfaced<THostComponent>(this, component);
    FWrappers.push_back(w);
    return TComPtr<IOTAComponent>(w.Get());
}

TComPtr<IOTAComponent> THostFormEditor::GetRootComponent() { return Wrap(FRoot.get()); }

TComPtr<IOTAComponent> THostFormEditor::FindComponent(const std::string& name) { return Wrap(FindDesignComponent(name)); }

TComponent* THostFormEditor::FindDesignComponent(const std::string& name) const {
    if (!FRoot) return nullptr;
    if (name.empty() || SameText(name, FRoot->Name())) return FRoot.get();
    return FRoot->FindComponent(name);
}

TComPtr<IOTAComponent> THostFormEditor::GetSelComponent(int index) {
    if (index < 0 || index >= GetSelCount()) return nullptr;
    return Wrap(FindDesignComponent(FSelection[static_cast<size_t>(index)]));
}

TComPtr<IDesigner> THostFormEditor::GetFormDesigner() { return FDesignerRef; }

TCustomForm* THostFormEditor::DesignForm() const {
    if (FFrame) return FFrame.get();
    return dynamic_cast<TCustomForm*>(FRoot.get());
}

void THostFormEditor::Build(const TDfmObject& tree) {
    THostModule* module = Module();
    if (module == nullptr) throw EHostError("The form " + EditorFileName() + " is no longer open");
    THostIDE& ide = module->IDE();
    TDesignLoadContext context;
    context.Classes = &ide.DesignClasses();
    const std::string from = module->ModuleFileName();
    context.AncestorOf = [&ide, from](const std::string& className) { return ide.AncestorOf(className, from); };
    context.AncestorTree = [&ide, from, this](const std::string& className) -> const TDfmObject* {
        THostFormEditor* fe = ide.FindFormEditorOfClass(className, from, this);
        return fe ? &fe->Tree() : nullptr;
    };
    context.FindGlobalComponent = [&ide](const std::string& name) { return ide.FindGlobalComponent(name); };
    std::vector<std::string> warnings;
    std::unique_ptr<TComponent> root(LoadDesignRoot(tree, context, &warnings));
    ForgetWrappers();
    FFrame.reset();
    FRoot = std::move(root);
    FWarnings = std::move(warnings);
    // The roots the text names ("DataModule1.Table1"), so that opening one finds this form at once.
    FNamedRoots.clear();
    tree.ForEach([&](const TDfmObject& node) {
        for (const auto& p : node.Properties)
            if (p.Value.Kind == TDfmValue::dvIdent)
                if (size_t dot = p.Value.Str.find('.'); dot != std::string::npos) FNamedRoots.insert(UpperCase(p.Value.Str.substr(0, dot)));
    });
    const std::string oldClass = FIndexedClass;
    FIndexedClass = UpperCase(tree.ClassName);
    ide.FormIndexChanged(this, oldClass);
    if (dynamic_cast<TCustomForm*>(FRoot.get()) == nullptr) {
        // A data module is designed in a frame that stands where the module's text puts it.
        FFrame = std::make_unique<TForm>(nullptr);
        const TDfmProperty* l = tree.FindProperty("Left");
        const TDfmProperty* t = tree.FindProperty("Top");
        FFrame->SetBounds(l ? static_cast<int>(l->Value.Int) : 0, t ? static_cast<int>(t->Value.Int) : 0, 215, 150);
    }
    std::vector<std::string> kept;
    for (const auto& n : FSelection)
        if (FindDesignComponent(n) != nullptr) kept.push_back(n);
    FSelection = kept;
}

void THostFormEditor::LoadFromDisk() {
    // Parse first: a text that cannot be read leaves the designer as it was.
    std::ifstream in(EditorFileName(), std::ios::binary);
    if (!in) throw EReadError("Cannot open form file " + EditorFileName(), 0);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    TDfmDocument document;
    try {
        document = ReadDfmDocument(bytes.str());
    } catch (const EReadError& e) {
        throw EReadError(EditorFileName() + ": " + e.Message(), e.Line());
    }
    Build(document.Tree);
    FTree = document.Tree;
    FDocument = std::make_unique<TDfmDocument>(std::move(document));
    FModified = false;
}

void THostFormEditor::RebuildRoot() { Build(FTree); }

void THostFormEditor::SaveToDisk(const std::string& fileName) {
    // A form read from a file is written in that file's format, and what did not change as it was.
    std::string bytes = FDocument ? WriteDfmDocument(*FDocument, FTree) : WriteDfm(FTree);
    WriteTextFile(fileName, bytes);
    if (FDocument) {
        *FDocument = ReadDfmDocument(std::move(bytes));
        FTree = FDocument->Tree;
    }
    FModified = false;
}

void THostFormEditor::Select(const std::string& name, bool addToSelection) {
    if (FindDesignComponent(name) == nullptr) throw EHostError("The form " + FTree.Name + " has no component " + name);
    std::string key = name.empty() || (FRoot && SameText(name, FRoot->Name())) ? "" : FindDesignComponent(name)->Name();
    if (!addToSelection) FSelection.clear();
    if (std::find(FSelection.begin(), FSelection.end(), key) == FSelection.end()) FSelection.push_back(key);
}

namespace {

TDfmObject* FindNode(TDfmObject& node, const std::string& name) {
    if (SameText(node.Name, name)) return &node;
    for (auto& c : node.Children)
        if (TDfmObject* f = FindNode(c, name)) return f;
    return nullptr;
}

void SetNodeProperty(TDfmObject& node, const std::string& property, const TDfmValue& value) {
    for (auto& p : node.Properties)
        if (SameText(p.Name, property)) {
            p.Value = value;
            return;
        }
    TDfmProperty p;
    p.Name = property;
    p.Value = value;
    node.Properties.push_back(p);
}

// The value of "Name = <text>" in form notation.
TDfmValue ParseValue(const std::string& property, const std::string& text) {
    TDfmObject o = ParseDfm("object X: TX\n  " + property + " = " + text + "\nend\n");
    if (o.Properties.empty()) throw EHostError("Not a value: " + text);
    return o.Properties[0].Value;
}

}  // namespace

void THostFormEditor::SetComponentProperty(const std::string& componentName, const std::string& property,
                                           const std::string& value) {
    TDfmValue v = ParseValue(property, value);
    std::string nodeName = componentName.empty() ? FTree.Name : componentName;
    TDfmObject* node = FindNode(FTree, nodeName);
    if (node == nullptr) {
        // A component inherited from the ancestor gets an "inherited" entry of its own.
        TComponent* c = FindDesignComponent(componentName);
        if (c == nullptr) throw EHostError("The form " + FTree.Name + " has no component " + componentName);
        TDfmObject child;
        child.Kind = okInherited;
        child.Name = c->Name();
        child.ClassName = c->ClassName();
        FTree.Children.push_back(child);
        node = &FTree.Children.back();
    }
    TDfmObject before = FTree;
    SetNodeProperty(*node, property, v);
    try {
        Build(FTree);
    } catch (...) {
        FTree = before;
        throw;
    }
    MarkModified();
}

int THostFormEditor::FormLeft() const {
    const TDfmProperty* p = FTree.FindProperty("Left");
    return p ? static_cast<int>(p->Value.Int) : 0;
}

int THostFormEditor::FormTop() const {
    const TDfmProperty* p = FTree.FindProperty("Top");
    return p ? static_cast<int>(p->Value.Int) : 0;
}

void THostFormEditor::MoveForm(int left, int top) {
    SetNodeProperty(FTree, "Left", TDfmValue::Integer(left));
    SetNodeProperty(FTree, "Top", TDfmValue::Integer(top));
    if (TCustomForm* f = DesignForm()) {
        f->SetLeft(left);
        f->SetTop(top);
    }
    if (FRoot && !FFrame) {
        // the root is the form itself
    } else if (FRoot) {
        if (const TPropInfo* l = GetPropInfo(FRoot.get(), "Left")) SetOrdProp(FRoot.get(), *l, left);
        if (const TPropInfo* t = GetPropInfo(FRoot.get(), "Top")) SetOrdProp(FRoot.get(), *t, top);
    }
    MarkModified();
}
