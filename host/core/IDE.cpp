#include "core/IDE.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "vcl/ActnList.h"
#include "vcl/ComCtrls.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"
#include "win/Keyboard.h"
#include "win/Presenter.h"
#include "win/Registry.h"

// Defined in Services.cpp.
TComPtr<IInterface> NewHostServices(THostIDE& ide);
std::unique_ptr<TIToolServices> NewHostToolServices(THostIDE& ide);

namespace {

THostIDE* gInstance = nullptr;

std::string RegexEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Files

std::string ReadTextFile(const std::string& fileName) {
    if (!FileExists(fileName)) throw EHostError("File not found: " + fileName);
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw EHostError("Cannot open file " + fileName);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteTextFile(const std::string& fileName, const std::string& text) {
    if (FileExists(fileName) && (FileGetAttr(fileName) & faReadOnly) != 0)
        throw EHostError("Cannot create file " + fileName + ". Access is denied");
    const std::string temp = ExtractFilePath(fileName) + "." + ExtractFileName(fileName) + ".saving";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw EHostError("Cannot create file " + fileName);
        out << text;
        out.close();
        if (!out) {
            DeleteFile(temp);
            throw EHostError("Cannot write file " + fileName);
        }
    }
    if (std::rename(temp.c_str(), fileName.c_str()) != 0) {
        DeleteFile(temp);
        throw EHostError("Cannot create file " + fileName);
    }
}

std::string FileNotificationName(TOTAFileNotification code) {
    static const char* names[] = {"ofnFileOpening",        "ofnFileOpened",        "ofnFileClosing",
                                  "ofnDefaultDesktopLoad", "ofnDefaultDesktopSave", "ofnProjectDesktopLoad",
                                  "ofnProjectDesktopSave", "ofnPackageInstalled",   "ofnPackageUninstalled",
                                  "ofnActiveProjectChanged"};
    int i = static_cast<int>(code);
    return i >= 0 && i < 10 ? names[i] : std::to_string(i);
}

std::string OldFileNotificationName(TFileNotification code) {
    static const char* names[] = {"fnFileOpening",       "fnFileOpened",         "fnFileClosing",
                                  "fnProjectOpening",    "fnProjectOpened",      "fnProjectClosing",
                                  "fnAddedToProject",    "fnRemovedFromProject", "fnDefaultDesktopLoad",
                                  "fnDefaultDesktopSave", "fnProjectDesktopLoad", "fnProjectDesktopSave",
                                  "fnPackageInstalled",  "fnPackageUninstalled"};
    int i = static_cast<int>(code);
    return i >= 0 && i < 14 ? names[i] : std::to_string(i);
}

std::string NotifyCodeName(TNotifyCode code) {
    static const char* names[] = {"ncModuleDeleted", "ncModuleRenamed", "ncEditorModified", "ncFormModified",
                                  "ncEditorSelected", "ncFormSelected", "ncBeforeSave", "ncAfterSave",
                                  "ncFormSaving", "ncProjResModified"};
    int i = static_cast<int>(code);
    return i >= 0 && i < 10 ? names[i] : std::to_string(i);
}

// ---------------------------------------------------------------------------------------------

THostIDE::THostIDE(THostIDEKind kind) : FKind(kind) {
    FServices = NewHostServices(*this);
    FToolServices = NewHostToolServices(*this);
    gInstance = this;
    TDesignComponent::GlobalLookup = [this](const std::string& name) { return FindGlobalComponent(name); };
}

THostIDE::~THostIDE() {
    try {
        Shutdown();
    } catch (...) {
    }
    FModuleIntfs.clear();
    FModules.clear();
    for (HWND frame : FPlainFrames)
        if (IsWindow(frame)) DestroyWindow(frame);
    if (BorlandIDEServices == FServices.Get()) BorlandIDEServices = nullptr;
    if (ToolServices == FToolServices.get()) ToolServices = nullptr;
    TDesignComponent::GlobalLookup = nullptr;
    FToolServices.reset();
    FServices = nullptr;
    if (gInstance == this) gInstance = nullptr;
}

THostIDE* THostIDE::Instance() { return gInstance; }

std::string THostIDE::BaseRegistryKey() const {
    return FKind == ikCBuilder ? "Software\\Borland\\C++Builder\\6.0" : "Software\\Borland\\Delphi\\6.0";
}

IInterface* THostIDE::Services() const { return FServices.Get(); }

TIToolServices* THostIDE::ToolServicesObject() const { return FToolServices.get(); }

void THostIDE::LogEvent(const std::string& text) { FEvents.push_back({text}); }

void THostIDE::Guard(const std::string& what, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        LogEvent("Exception in " + what + ": " + e.what());
        if (Application) Application->HandleException(nullptr);
    } catch (...) {
        LogEvent("Exception in " + what);
        if (Application) Application->HandleException(nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// Add-ins

void THostIDE::LoadAddIns() {
    BorlandIDEServices = FServices.Get();
    ToolServices = ToolServicesObject();
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly("\\" + BaseRegistryKey() + "\\Experts")) return;
    TStringList names;
    reg.GetValueNames(names);
    for (int i = 0; i < names.Count(); ++i) {
        THostAddIn addIn;
        addIn.Name = names[i];
        std::string fail;
        try {
            addIn.Path = reg.ReadString(addIn.Name);
        } catch (const Exception& e) {
            fail = e.Message();
        }
        // A relative name would be searched for along the loader's paths: only a full path
        // says which library is meant.
        if (fail.empty() && (addIn.Path.empty() || addIn.Path[0] != '/'))
            fail = "the library must be given by its full path";
        if (fail.empty()) {
            addIn.Handle = LoadLibrary(addIn.Path);
            if (addIn.Handle == nullptr) fail = LibraryErrorText();
        }
        TQbrEntryProc entry = nullptr;
        if (fail.empty()) {
            entry = GetProcAddressAs<TQbrEntryProc>(addIn.Handle, QbrEntryName);
            if (entry == nullptr) fail = std::string("it has no entry point ") + QbrEntryName;
        }
        if (fail.empty()) {
            bool started = false;
            void (*terminate)() = nullptr;
            LogEvent("QBRENTRY(" + addIn.Name + ")");
            try {
                started = entry(0, 0, &terminate, 0);
            } catch (const std::exception& e) {
                fail = e.what();
                if (Application) Application->HandleException(nullptr);
            } catch (...) {
                fail = "its entry point raised an exception";
            }
            addIn.Terminate = terminate;
            if (fail.empty() && !started) fail = "its entry point reported a failure";
            if (!fail.empty() && terminate) Guard("terminate of " + addIn.Name, terminate);
        }
        if (!fail.empty()) {
            if (addIn.Handle) FreeLibrary(addIn.Handle);
            std::string text = "Cannot load add-in " + addIn.Name + " (" + addIn.Path + "): " + fail;
            FLoadErrors.push_back(text);
            AddTitleMessage(text, "Add-ins");
            continue;
        }
        FAddIns.push_back(addIn);
    }
}

void THostIDE::UnloadAddIns() {
    std::vector<THostAddIn> addIns;
    addIns.swap(FAddIns);
    for (auto it = addIns.rbegin(); it != addIns.rend(); ++it)
        if (it->Terminate) {
            LogEvent("Terminate(" + it->Name + ")");
            Guard("terminate of " + it->Name, it->Terminate);
        }
    // Nothing may call into a library once it is gone: drop what the add-ins left registered.
    FWizards.clear();
    FIDENotifiers.clear();
    FBindings.clear();
    FKeyBindings.clear();
    std::vector<TIAddInNotifier*> old;
    old.swap(FOldNotifiers);
    for (TIAddInNotifier* n : old) n->Release();
    for (THostModule* m : FModules) {
        m->FNotifiers.clear();
        std::vector<TIModuleNotifier*> mo;
        mo.swap(m->FOldNotifiers);
        for (TIModuleNotifier* n : mo) n->Release();
    }
    for (auto it = addIns.rbegin(); it != addIns.rend(); ++it)
        if (it->Handle) FreeLibrary(it->Handle);
    if (BorlandIDEServices == FServices.Get()) BorlandIDEServices = nullptr;
    if (ToolServices == ToolServicesObject()) ToolServices = nullptr;
}

void THostIDE::Shutdown() {
    CloseAll();
    UnloadAddIns();
}

// ---------------------------------------------------------------------------------------------
// Notifications and registrations

bool THostIDE::NotifyFile(TOTAFileNotification code, const std::string& fileName) {
    LogEvent("FileNotification(" + FileNotificationName(code) + ", " + fileName + ")");
    bool cancel = false;
    auto copy = FIDENotifiers;
    for (size_t i = 0; i < copy.size(); ++i) {
        if (!copy[i] || i >= FIDENotifiers.size() || !(FIDENotifiers[i] == copy[i])) continue;
        Guard("FileNotification", [&] { copy[i]->FileNotification(code, fileName, cancel); });
    }
    return !cancel;
}

void THostIDE::NotifyOldFile(TFileNotification code, const std::string& fileName) {
    LogEvent("OldFileNotification(" + OldFileNotificationName(code) + ", " + fileName + ")");
    std::vector<TIAddInNotifier*> copy = FOldNotifiers;
    for (TIAddInNotifier* n : copy) n->AddRef();
    for (TIAddInNotifier* n : copy) {
        if (std::find(FOldNotifiers.begin(), FOldNotifiers.end(), n) == FOldNotifiers.end()) continue;
        bool cancel = false;
        Guard("FileNotification", [&] { n->FileNotification(code, fileName, cancel); });
    }
    for (TIAddInNotifier* n : copy) n->Release();
}

int THostIDE::AddIDENotifier(IOTAIDENotifier* notifier) {
    if (notifier == nullptr) return -1;
    FIDENotifiers.emplace_back(notifier);
    return static_cast<int>(FIDENotifiers.size()) - 1;
}

void THostIDE::RemoveIDENotifier(int index) {
    if (index < 0 || index >= static_cast<int>(FIDENotifiers.size())) return;
    TComPtr<IOTAIDENotifier> gone = std::move(FIDENotifiers[static_cast<size_t>(index)]);
    FIDENotifiers[static_cast<size_t>(index)] = nullptr;
}

int THostIDE::IDENotifierCount() const {
    return static_cast<int>(std::count_if(FIDENotifiers.begin(), FIDENotifiers.end(), [](const auto& n) { return bool(n); }));
}

int THostIDE::AddWizard(IOTAWizard* wizard) {
    if (wizard == nullptr) return -1;
    FWizards.emplace_back(wizard);
    LogEvent("AddWizard(" + wizard->GetIDString() + ")");
    return static_cast<int>(FWizards.size()) - 1;
}

void THostIDE::RemoveWizard(int index) {
    if (index < 0 || index >= static_cast<int>(FWizards.size()) || !FWizards[static_cast<size_t>(index)]) return;
    TComPtr<IOTAWizard> gone = std::move(FWizards[static_cast<size_t>(index)]);
    FWizards[static_cast<size_t>(index)] = nullptr;
    LogEvent("RemoveWizard(" + std::to_string(index) + ")");
    // The IDE's reference goes last, after the slot is empty, so the wizard may free itself.
    gone = nullptr;
}

int THostIDE::WizardCount() const {
    return static_cast<int>(std::count_if(FWizards.begin(), FWizards.end(), [](const auto& w) { return bool(w); }));
}

std::vector<TComPtr<IOTAWizard>> THostIDE::Wizards() const {
    std::vector<TComPtr<IOTAWizard>> out;
    for (const auto& w : FWizards)
        if (w) out.push_back(w);
    return out;
}

bool THostIDE::AddOldNotifier(TIAddInNotifier* notifier) {
    if (notifier == nullptr) return false;
    if (std::find(FOldNotifiers.begin(), FOldNotifiers.end(), notifier) != FOldNotifiers.end()) return false;
    notifier->AddRef();
    FOldNotifiers.push_back(notifier);
    return true;
}

bool THostIDE::RemoveOldNotifier(TIAddInNotifier* notifier) {
    auto it = std::find(FOldNotifiers.begin(), FOldNotifiers.end(), notifier);
    if (it == FOldNotifiers.end()) return false;
    FOldNotifiers.erase(it);
    notifier->Release();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Modules

THostModule* THostIDE::Module(int index) const {
    if (index < 0 || index >= ModuleCount()) return nullptr;
    return FModules[static_cast<size_t>(index)];
}

THostModule* THostIDE::FindModule(const std::string& fileName) const {
    auto it = FFiles.find(UpperCase(fileName));
    if (it == FFiles.end()) return nullptr;
    for (THostModule* m : it->second)
        if (m->IsOpen() && SameFileName(m->ModuleFileName(), fileName)) return m;
    for (THostModule* m : it->second)
        if (m->IsOpen() && m->FindEditor(fileName)) return m;
    return nullptr;
}

void THostIDE::IndexFile(const std::string& fileName, THostModule* module) {
    auto& list = FFiles[UpperCase(fileName)];
    if (std::find(list.begin(), list.end(), module) == list.end()) list.push_back(module);
}

void THostIDE::IndexFiles(THostModule* module) {
    IndexFile(module->ModuleFileName(), module);
    for (THostEditor* e : module->FEditors) IndexFile(e->EditorFileName(), module);
}

void THostIDE::UnindexFiles(THostModule* module) {
    auto drop = [&](const std::string& fileName) {
        auto it = FFiles.find(UpperCase(fileName));
        if (it == FFiles.end()) return;
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), module), list.end());
        if (list.empty()) FFiles.erase(it);
    };
    drop(module->ModuleFileName());
    for (THostEditor* e : module->FEditors) drop(e->EditorFileName());
}

void THostIDE::FormIndexChanged(THostFormEditor* editor, const std::string& oldClass) {
    if (!oldClass.empty() && oldClass != editor->IndexedClass()) {
        auto it = FFormClasses.find(oldClass);
        if (it != FFormClasses.end()) {
            auto& list = it->second;
            list.erase(std::remove(list.begin(), list.end(), editor), list.end());
            if (list.empty()) FFormClasses.erase(it);
        }
    }
    auto& list = FFormClasses[editor->IndexedClass()];
    if (std::find(list.begin(), list.end(), editor) == list.end()) list.push_back(editor);
    if (editor->NamesRoots())
        FReferringForms.insert(editor);
    else
        FReferringForms.erase(editor);
}

THostProject* THostIDE::FindProject(const std::string& fileName) const {
    if (fileName.empty()) return nullptr;
    for (THostModule* m : FModules)
        if (auto* p = dynamic_cast<THostProject*>(m); p && SameFileName(p->ModuleFileName(), fileName)) return p;
    return nullptr;
}

THostProjectGroup* THostIDE::ProjectGroup() const {
    for (THostModule* m : FModules)
        if (auto* g = dynamic_cast<THostProjectGroup*>(m)) return g;
    return nullptr;
}

THostProject* THostIDE::ActiveProject() const {
    if (THostProjectGroup* g = ProjectGroup())
        if (THostProject* p = FindProject(g->ActiveProjectFile())) return p;
    for (THostModule* m : FModules)
        if (auto* p = dynamic_cast<THostProject*>(m)) return p;
    return nullptr;
}

THostModule* THostIDE::Register(TComPtr<IOTAModule> intf, THostModule* module) {
    FModuleIntfs.push_back(std::move(intf));
    FModules.push_back(module);
    IndexFiles(module);
    return module;
}

void THostIDE::Unregister(THostModule* module) {
    auto it = std::find(FModules.begin(), FModules.end(), module);
    if (it == FModules.end()) return;
    size_t i = static_cast<size_t>(it - FModules.begin());
    TComPtr<IOTAModule> keep = FModuleIntfs[i];  // the module lives until this call returns
    FModules.erase(it);
    FModuleIntfs.erase(FModuleIntfs.begin() + static_cast<std::ptrdiff_t>(i));
    if (FCurrent == module) FCurrent = FModules.empty() ? nullptr : FModules.back();
    if (FTopBuffer && FTopBuffer->Module() == module) FTopBuffer = nullptr;
    if (FTopBuffer == nullptr)
        for (auto r = FModules.rbegin(); r != FModules.rend(); ++r)
            if (THostSourceEditor* s = (*r)->SourceEditor(); s && s->GetEditViewCount() > 0) {
                FTopBuffer = s;
                break;
            }
    for (THostEditor* e : module->FEditors)
        if (auto* s = dynamic_cast<THostSourceEditor*>(e)) {
            FEditControls.erase(s);
            ForgetDeclarations(s);
            FStaleSources.erase(s);
        }
    UnindexFiles(module);
    if (THostFormEditor* fe = module->FormEditor()) {
        FReferringForms.erase(fe);
        auto cls = FFormClasses.find(fe->IndexedClass());
        if (cls != FFormClasses.end()) {
            cls->second.erase(std::remove(cls->second.begin(), cls->second.end(), fe), cls->second.end());
            if (cls->second.empty()) FFormClasses.erase(cls);
        }
    }
    module->MarkClosed();
}

namespace {

template <class T>
std::pair<TComPtr<IOTAModule>, T*> Make(THostIDE& ide, THostModuleKind kind, const std::string& fileName) {
    auto obj = MakeInterfaced<T>(ide, kind, fileName);
    T* raw = obj.Get();
    return {TComPtr<IOTAModule>(raw->ModuleIntf()), raw};
}

template <class T>
std::pair<TComPtr<IOTAModule>, T*> MakeNamed(THostIDE& ide, const std::string& fileName) {
    auto obj = MakeInterfaced<T>(ide, fileName);
    T* raw = obj.Get();
    return {TComPtr<IOTAModule>(raw->ModuleIntf()), raw};
}

void AddSource(THostModule* m, const std::string& fileName) {
    auto e = MakeInterfaced<THostSourceEditor>(m, fileName);
    m->AddEditor(TComPtr<IOTAEditor>(static_cast<IOTAEditor*>(e.Get())), e.Get());
}

void AddForm(THostModule* m, const std::string& fileName) {
    auto e = MakeInterfaced<THostFormEditor>(m, fileName);
    m->AddEditor(TComPtr<IOTAEditor>(static_cast<IOTAEditor*>(static_cast<IOTAFormEditor*>(e.Get()))), e.Get());
}

std::string Ext(const std::string& fileName) { return UpperCase(ExtractFileExt(fileName)); }

// The file of the same name with another extension, as the folder spells it: project files
// written on Windows pair MAIN.PAS with Main.dfm.
std::string Beside(const std::string& fileName, const char* ext) { return ExistingFileName(ChangeFileExt(fileName, ext)); }

std::string TypeLibUnitText(const std::string& tlbFile, bool cpp) {
    const std::string name = UnitNameOf(tlbFile);
    if (cpp)
        return "// This file is generated from the type library " + ExtractFileName(tlbFile) +
               ". Changes are lost when the library is saved.\r\n#include \"" + name + "_TLB.h\"\r\n";
    return "unit " + name + "_TLB;\r\n\r\n// This unit is generated from the type library " + ExtractFileName(tlbFile) +
           ".\r\n// Changes are lost when the library is saved.\r\n\r\ninterface\r\n\r\nconst\r\n  LIBID_" + name +
           ": TGUID = '{00000000-0000-0000-0000-000000000000}';\r\n\r\nimplementation\r\n\r\nend.\r\n";
}

}  // namespace

THostModule* THostIDE::CreateModule(const std::string& fileName) {
    const std::string ext = Ext(fileName);
    std::pair<TComPtr<IOTAModule>, THostModule*> made;
    if (IsProjectFileName(fileName)) {
        auto p = MakeNamed<THostProject>(*this, fileName);
        AddSource(p.second, fileName);
        if (ext == ".BPR" || ext == ".BPK")
            if (FileExists(Beside(fileName, ".cpp"))) AddSource(p.second, Beside(fileName, ".cpp"));
        made = {p.first, p.second};
    } else if (IsProjectGroupFileName(fileName)) {
        auto g = MakeNamed<THostProjectGroup>(*this, fileName);
        AddSource(g.second, fileName);
        made = {g.first, g.second};
    } else if (ext == ".TLB") {
        auto t = Make<THostTypeLibModule>(*this, mkTypeLibrary, fileName);
        const bool cpp = FKind == ikCBuilder;
        AddSource(t.second, ChangeFileExt(fileName, "") + (cpp ? "_TLB.cpp" : "_TLB.pas"));
        made = {t.first, t.second};
    } else if (ext == ".PAS") {
        auto u = Make<THostUnitModule>(*this, mkUnit, fileName);
        AddSource(u.second, fileName);
        if (FileExists(Beside(fileName, ".dfm"))) AddForm(u.second, Beside(fileName, ".dfm"));
        made = {u.first, u.second};
    } else if (ext == ".CPP") {
        auto u = Make<THostUnitModule>(*this, mkCppModule, fileName);
        AddSource(u.second, fileName);
        if (FileExists(Beside(fileName, ".h"))) AddSource(u.second, Beside(fileName, ".h"));
        if (FileExists(Beside(fileName, ".dfm"))) AddForm(u.second, Beside(fileName, ".dfm"));
        made = {u.first, u.second};
    } else {
        auto u = Make<THostUnitModule>(*this, mkTextFile, fileName);
        AddSource(u.second, fileName);
        made = {u.first, u.second};
    }
    return Register(made.first, made.second);
}

int THostIDE::Nearness(const THostModule* module, const std::string& from) const {
    if (module == nullptr || from.empty()) return 2;
    if (SameFileName(module->ModuleFileName(), from)) return 0;
    if (SameFileName(ExtractFilePath(module->ModuleFileName()), ExtractFilePath(from))) return 1;
    for (THostProject* p : module->Owners())
        if (p->Contains(from)) return 1;
    return 2;
}

void THostIDE::ForgetDeclarations(THostSourceEditor* editor) {
    auto it = FDeclaredBy.find(editor);
    if (it == FDeclaredBy.end()) return;
    for (const auto& key : it->second) {
        auto d = FDeclarations.find(key);
        if (d == FDeclarations.end()) continue;
        auto& list = d->second;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const TDeclaredIn& x) { return x.Editor == editor; }), list.end());
        if (list.empty()) FDeclarations.erase(d);
    }
    FDeclaredBy.erase(it);
}

void THostIDE::RefreshDeclarations() {
    std::unordered_set<THostSourceEditor*> stale;
    stale.swap(FStaleSources);
    for (THostSourceEditor* e : stale) {
        ForgetDeclarations(e);
        if (e->Module() == nullptr || !e->Module()->IsOpen()) continue;
        std::vector<std::string>& keys = FDeclaredBy[e];
        for (const auto& d : DeclaredClasses(e->GetText())) {
            std::string key = UpperCase(d.ClassName);
            FDeclarations[key].push_back({e, d.Ancestor});
            keys.push_back(std::move(key));
        }
    }
}

std::string THostIDE::AncestorOf(const std::string& className, const std::string& from) {
    RefreshDeclarations();
    auto it = FDeclarations.find(UpperCase(className));
    if (it == FDeclarations.end()) return "";
    const TDeclaredIn* best = nullptr;
    int bestRank = 3;
    for (const auto& d : it->second) {
        int rank = it->second.size() == 1 ? 0 : Nearness(d.Editor->Module(), from);
        if (rank < bestRank) {
            best = &d;
            bestRank = rank;
        }
    }
    return best ? best->Ancestor : "";
}

THostFormEditor* THostIDE::FindFormEditorOfClass(const std::string& className, const std::string& from,
                                                 const THostFormEditor* skip) const {
    THostFormEditor* best = nullptr;
    int bestRank = 3;
    auto it = FFormClasses.find(UpperCase(className));
    if (it == FFormClasses.end()) return nullptr;
    for (THostFormEditor* fe : it->second) {
        THostModule* m = fe->Module();
        if (m == nullptr || !m->IsOpen() || fe == skip || !SameText(fe->Tree().ClassName, className)) continue;
        int rank = from.empty() || it->second.size() == 1 ? 2 : Nearness(m, from);
        if (rank < bestRank) {
            best = fe;
            bestRank = rank;
        }
    }
    return best;
}

TComponent* THostIDE::FindGlobalComponent(const std::string& name) const {
    size_t dot = name.find('.');
    std::string rootName = name.substr(0, dot);
    for (THostModule* m : FModules) {
        THostFormEditor* fe = m->FormEditor();
        if (fe == nullptr || fe->Root() == nullptr || fe->Root() == FClosingRoot || !SameText(fe->Root()->Name(), rootName))
            continue;
        if (dot == std::string::npos) return fe->Root();
        return fe->Root()->FindComponent(name.substr(dot + 1));
    }
    return nullptr;
}

namespace {

bool RefersTo(TComponent* c, TComponent* root) {
    for (const TPropInfo* p : GetPropList(c)) {
        if (p->Kind != tkClass || !p->IsReadable()) continue;
        TObject* v = nullptr;
        try {
            v = GetObjectProp(c, *p);
        } catch (const Exception&) {
            continue;
        }
        for (auto* x = dynamic_cast<TComponent*>(v); x != nullptr; x = x->Owner())
            if (x == root) return true;
    }
    for (int i = 0; i < c->ComponentCount(); ++i)
        if (RefersTo(c->Components(i), root)) return true;
    return false;
}

}  // namespace

std::string THostIDE::DependentOf(TComponent* root) const {
    if (root == nullptr) return "";
    for (THostModule* m : FModules) {
        THostFormEditor* fe = m->FormEditor();
        if (fe == nullptr || fe->Root() == nullptr || fe->Root() == root) continue;
        TComponent* c = fe->Root();
        if (c->InheritsFrom(root->ClassType()) || RefersTo(c, root))
            return c->Name() + " (" + m->ModuleFileName() + ")";
    }
    return "";
}

void THostIDE::ReleaseReferencesTo(THostFormEditor* editor) {
    if (editor == nullptr || editor->Root() == nullptr) return;
    FClosingRoot = editor->Root();
    try {
        ResolveReferencesTo(editor);
    } catch (...) {
        FClosingRoot = nullptr;
        throw;
    }
    FClosingRoot = nullptr;
}

void THostIDE::ResolveReferencesTo(THostFormEditor* editor) {
    if (editor == nullptr || editor->Root() == nullptr) return;
    // most forms name no other form: then nothing needs reading again
    if (FReferringForms.empty() || (FReferringForms.size() == 1 && FReferringForms.count(editor))) return;
    for (THostModule* m : FModules) {
        THostFormEditor* fe = m->FormEditor();
        if (fe == nullptr || fe == editor || !fe->NamesRoot(editor->Root()->Name())) continue;
        try {
            fe->RebuildRoot();
        } catch (const Exception& e) {
            AddTitleMessage("Cannot read " + fe->EditorFileName() + " again: " + e.Message(), "Designer");
        }
    }
}

namespace {

// The unit that declares className: among the units of the projects that list fileName, then
// the files of its folder, then the units of the other open projects.
std::string FindUnitDeclaring(const THostIDE& ide, const std::string& className, const std::string& fileName) {
    if (!IsValidIdent(className)) return "";
    const std::string folder = ExtractFileDir(fileName);
    std::vector<std::string> own, others;
    for (int i = 0; i < ide.ModuleCount(); ++i)
        if (auto* p = dynamic_cast<THostProject*>(ide.Module(i)))
            for (const auto& u : p->Units()) (p->Contains(fileName) ? own : others).push_back(u.FileName);
    std::vector<std::string> candidates = own;
    for (const auto& n : ListDirectory(folder, "*.pas")) candidates.push_back(IncludeTrailingPathDelimiter(folder) + n);
    for (const auto& n : ListDirectory(folder, "*.h")) candidates.push_back(IncludeTrailingPathDelimiter(folder) + n);
    candidates.insert(candidates.end(), others.begin(), others.end());
    for (const auto& f : candidates) {
        if (SameFileName(f, fileName) || !FileExists(f)) continue;
        std::string text;
        try {
            text = ReadTextFile(f);
        } catch (const Exception&) {
            continue;
        }
        for (const auto& d : DeclaredClasses(text))
            if (SameText(d.ClassName, className)) return UpperCase(ExtractFileExt(f)) == ".H" ? Beside(f, ".cpp") : f;
    }
    return "";
}

}  // namespace

THostModule* THostIDE::OpenFile(const std::string& name) {
    if (name.empty()) throw EHostError("No file name given");
    std::string fileName = ExistingFileName(ExpandFileName(name));
    if (IsProjectFileName(fileName)) return OpenProject(fileName);
    if (IsProjectGroupFileName(fileName)) return OpenProjectGroup(fileName);
    const std::string ext = Ext(fileName);
    std::string moduleFile = fileName;
    if (ext == ".DFM") {
        if (FileExists(Beside(fileName, ".pas")))
            moduleFile = Beside(fileName, ".pas");
        else if (FileExists(Beside(fileName, ".cpp")))
            moduleFile = Beside(fileName, ".cpp");
    } else if (ext == ".H" && FileExists(Beside(fileName, ".cpp"))) {
        moduleFile = Beside(fileName, ".cpp");
    }
    if (THostModule* open = FindModule(fileName)) {
        THostEditor* e = open->FindEditor(fileName);
        ShowEditor(e ? e : open->CurrentEditor());
        return open;
    }
    if (!FileExists(moduleFile)) throw EHostError("File not found: " + moduleFile);

    // An inherited form needs its ancestor's form open first, as the designer builds on it.
    const std::string dfm = Beside(moduleFile, ".dfm");
    if ((ext == ".PAS" || ext == ".CPP" || ext == ".DFM") && FileExists(dfm)) {
        try {
            TDfmObject tree = ParseDfmFile(dfm);
            if (tree.Kind == okInherited) {
                std::string unitText = ReadTextFile(ext == ".CPP" || Ext(moduleFile) == ".CPP"
                                                        ? (FileExists(Beside(moduleFile, ".h")) ? Beside(moduleFile, ".h") : moduleFile)
                                                        : moduleFile);
                std::string ancestor = DeclaredAncestor(unitText, tree.ClassName);
                // an ancestor of that name open in another project is not this unit's ancestor
                THostFormEditor* open = ancestor.empty() ? nullptr : FindFormEditorOfClass(ancestor, moduleFile);
                if (!ancestor.empty() && (open == nullptr || Nearness(open->Module(), moduleFile) > 1)) {
                    std::string unit = FindUnitDeclaring(*this, ancestor, moduleFile);
                    if (!unit.empty() && !SameFileName(unit, moduleFile) && FindModule(unit) == nullptr) OpenFile(unit);
                }
            }
        } catch (const EReadError&) {
            // reported below when the form itself is read
        }
    }

    if (!NotifyFile(ofnFileOpening, moduleFile)) return nullptr;
    NotifyOldFile(fnFileOpening, moduleFile);
    THostModule* module = CreateModule(moduleFile);
    try {
        for (THostEditor* e : module->FEditors) {
            if (module->Kind() == mkTypeLibrary && !FileExists(e->EditorFileName())) {
                static_cast<THostSourceEditor*>(e)->SetText(TypeLibUnitText(moduleFile, FKind == ikCBuilder));
                continue;
            }
            e->LoadFromDisk();
        }
        if (auto* p = dynamic_cast<THostProject*>(module)) p->ReadUnits();
        if (auto* g = dynamic_cast<THostProjectGroup*>(module)) g->ReadProjects();
    } catch (const EReadError& e) {
        Unregister(module);
        throw EHostError("Error reading form " + dfm + ": " + e.Message());
    } catch (const Exception&) {
        Unregister(module);
        throw;
    }
    if (THostFormEditor* fe = module->FormEditor()) ResolveReferencesTo(fe);
    NotifyOldFile(fnFileOpened, moduleFile);
    NotifyFile(ofnFileOpened, moduleFile);
    if (FUI && module->Kind() == mkTypeLibrary) FUI->ShowTypeLibrary(module);
    THostEditor* show = module->FindEditor(fileName);
    ShowEditor(show ? show : module->CurrentEditor());
    return module;
}

THostProjectGroup* THostIDE::DefaultGroup(const std::string& folder) {
    if (THostProjectGroup* g = ProjectGroup()) return g;
    const std::string fileName = IncludeTrailingPathDelimiter(folder) + "ProjectGroup1.bpg";
    auto g = MakeNamed<THostProjectGroup>(*this, fileName);
    AddSource(g.second, fileName);
    Register(g.first, g.second);
    g.second->SourceEditor()->SetText(WriteGroupProjects(fileName, {}));
    g.second->SourceEditor()->SetEditorModified(false);
    return g.second;
}

THostProject* THostIDE::OpenProject(const std::string& name, bool newProjectGroup) {
    std::string fileName = ExistingFileName(ExpandFileName(name));
    if (!IsProjectFileName(fileName)) throw EHostError(fileName + " is not a project file");
    if (THostProject* open = FindProject(fileName)) {
        if (THostProjectGroup* g = ProjectGroup()) g->SetActiveProjectFile(fileName);
        return open;
    }
    if (!FileExists(fileName)) throw EHostError("File not found: " + fileName);
    if (newProjectGroup && ProjectGroup() != nullptr) {
        CloseAll();
        if (ProjectGroup() != nullptr) return nullptr;  // the user kept the old group
    }
    if (!NotifyFile(ofnFileOpening, fileName)) return nullptr;
    NotifyOldFile(fnProjectOpening, fileName);
    const bool hadGroup = ProjectGroup() != nullptr;
    THostProjectGroup* group = DefaultGroup(ExtractFileDir(fileName));
    THostProject* project = static_cast<THostProject*>(CreateModule(fileName));
    try {
        for (THostEditor* e : project->FEditors) e->LoadFromDisk();
        project->ReadUnits();
    } catch (const Exception& e) {
        Unregister(project);
        // the group made for this project goes with it
        if (!hadGroup) Unregister(group);
        throw EHostError("Cannot open project " + fileName + ": " + e.Message());
    }
    const bool wasModified = group->IsModified();
    group->AddProjectFile(fileName);
    if (!wasModified && SameFileName(group->ModuleFileName(), IncludeTrailingPathDelimiter(ExtractFileDir(fileName)) + "ProjectGroup1.bpg") &&
        !FileExists(group->ModuleFileName()))
        group->SourceEditor()->SetEditorModified(false);
    group->SetActiveProjectFile(fileName);
    FCurrent = project;
    NotifyOldFile(fnProjectOpened, fileName);
    NotifyFile(ofnFileOpened, fileName);
    NotifyFile(ofnActiveProjectChanged, fileName);
    if (FUI) FUI->ProjectsChanged();
    return project;
}

THostProjectGroup* THostIDE::OpenProjectGroup(const std::string& name) {
    std::string fileName = ExistingFileName(ExpandFileName(name));
    if (!FileExists(fileName)) throw EHostError("File not found: " + fileName);
    if (THostProjectGroup* g = ProjectGroup()) {
        if (SameFileName(g->ModuleFileName(), fileName)) return g;
        CloseAll();
        if (ProjectGroup() != nullptr) return nullptr;
    }
    if (!NotifyFile(ofnFileOpening, fileName)) return nullptr;
    NotifyOldFile(fnFileOpening, fileName);
    auto* group = static_cast<THostProjectGroup*>(CreateModule(fileName));
    try {
        group->SourceEditor()->LoadFromDisk();
        group->ReadProjects();
    } catch (const Exception& e) {
        Unregister(group);
        throw EHostError("Cannot open project group " + fileName + ": " + e.Message());
    }
    NotifyOldFile(fnFileOpened, fileName);
    NotifyFile(ofnFileOpened, fileName);
    std::vector<std::string> projects = group->ProjectFiles();
    for (const auto& p : projects) {
        try {
            OpenProject(p);
        } catch (const Exception& e) {
            AddTitleMessage("Cannot open project " + p + ": " + e.Message(), "Projects");
        }
    }
    if (!projects.empty() && FindProject(projects.front())) {
        group->SetActiveProjectFile(projects.front());
        NotifyFile(ofnActiveProjectChanged, projects.front());
    }
    group->SourceEditor()->SetEditorModified(false);
    if (FUI) FUI->ProjectsChanged();
    return group;
}

bool THostIDE::CloseModule(THostModule* module, bool force) {
    if (module == nullptr || !module->IsOpen()) return false;
    TComPtr<IOTAModule> keep(module->ModuleIntf());  // closing its projects may close a group
    if (auto* g = dynamic_cast<THostProjectGroup*>(module)) {
        for (const auto& p : g->ProjectFiles())
            if (THostProject* project = FindProject(p))
                if (!CloseModule(project, force)) return false;
        if (!module->IsOpen()) return true;
    }
    if (auto* p = dynamic_cast<THostProject*>(module)) {
        // The project's files close with it, unless another open project lists them too.
        std::vector<THostModule*> owned;
        for (THostModule* m : FModules) {
            if (m == module || dynamic_cast<THostProject*>(m) || dynamic_cast<THostProjectGroup*>(m)) continue;
            auto owners = m->Owners();
            if (owners.size() == 1 && owners[0] == p) owned.push_back(m);
        }
        for (THostModule* m : owned)
            if (!CloseModule(m, force)) return false;
    }
    if (!force && module->IsModified()) {
        int answer = Application->MessageBox("Save changes to " + module->ModuleFileName() + "?", "Confirm",
                                             MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return false;
        if (answer == IDYES && !SaveModule(module)) return false;
    }
    const std::string fileName = module->ModuleFileName();
    if (!NotifyFile(ofnFileClosing, fileName)) return false;
    const bool project = dynamic_cast<THostProject*>(module) != nullptr;
    NotifyOldFile(project ? fnProjectClosing : fnFileClosing, fileName);
    if (FUI) FUI->ModuleClosing(module);
    ReleaseReferencesTo(module->FormEditor());
    module->NotifyDestroyed();
    module->NotifyOld(ncModuleDeleted);
    THostProjectGroup* group = ProjectGroup();
    Unregister(module);
    if (project && group) {
        const bool wasModified = group->IsModified();
        group->RemoveProjectFile(fileName);
        if (!wasModified) group->SourceEditor()->SetEditorModified(false);
        // The group the IDE made for a lone project goes with it.
        if (group->ProjectFiles().empty() && !FileExists(group->ModuleFileName())) Unregister(group);
        else if (THostProject* active = FindProject(group->ActiveProjectFile())) NotifyFile(ofnActiveProjectChanged, active->ModuleFileName());
    }
    if (FUI) FUI->ProjectsChanged();
    return true;
}

void THostIDE::CloseAll() {
    while (!FModules.empty()) {
        THostModule* m = ProjectGroup();
        if (m == nullptr) m = FModules.back();
        if (!CloseModule(m, true)) break;
    }
}

bool THostIDE::SaveModule(THostModule* module, bool forceSave) {
    if (module == nullptr || !module->IsOpen()) throw EHostError("The module is not open");
    std::vector<THostEditor*> files;
    for (THostEditor* e : module->FEditors)
        if (forceSave || e->IsEditorModified() || !FileExists(e->EditorFileName())) files.push_back(e);
    auto* project = dynamic_cast<THostProject*>(module);
    const bool options = project && project->Options()->GetModified();
    if (files.empty() && !options) return true;
    const bool overwrites = std::any_of(files.begin(), files.end(), [](THostEditor* e) { return FileExists(e->EditorFileName()); });
    if (overwrites && !module->AskCheckOverwrite()) {
        LogEvent("Save refused: " + module->ModuleFileName());
        return false;
    }
    module->NotifyBeforeSave();
    module->NotifyOld(ncBeforeSave);
    for (THostEditor* e : files) {
        if (dynamic_cast<THostFormEditor*>(e)) module->NotifyOld(ncFormSaving);
        e->SaveToDisk(e->EditorFileName());
        if (auto* s = dynamic_cast<THostSourceEditor*>(e)) BufferChanged(s);
    }
    if (options) project->Options()->Save(project->OptionsFileName());
    module->NotifyAfterSave();
    module->NotifyOld(ncAfterSave);
    return true;
}

void THostIDE::SaveModuleAs(THostModule* module, const std::string& name) {
    if (module == nullptr || !module->IsOpen()) throw EHostError("The module is not open");
    const std::string newName = ExpandFileName(name);
    const std::string oldName = module->ModuleFileName();
    if (SameFileName(newName, oldName) && newName == oldName) {
        SaveModule(module, true);
        return;
    }
    if (THostModule* other = FindModule(newName); other && other != module)
        throw EHostError("A module named " + newName + " is already open");
    if (!UpperCase(ExtractFileExt(newName)).empty() && Ext(newName) != Ext(oldName))
        throw EHostError("The new name " + newName + " must keep the extension " + ExtractFileExt(oldName));
    if (FileExists(newName) && !module->AskCheckOverwrite()) {
        LogEvent("Save refused: " + oldName);
        return;
    }
    module->NotifyBeforeSave();
    module->NotifyOld(ncBeforeSave);
    // Write everything under the new names before the module takes them.
    const std::string newUnit = UnitNameOf(newName);
    const std::string oldUnit = UnitNameOf(oldName);
    for (THostEditor* e : module->FEditors) {
        std::string target = SameFileName(e->EditorFileName(), oldName)
                                 ? newName
                                 : ChangeFileExt(newName, ExtractFileExt(e->EditorFileName()));
        if (auto* s = dynamic_cast<THostSourceEditor*>(e); s && module->Kind() == mkUnit && SameFileName(e->EditorFileName(), oldName)) {
            // the unit's heading names the file
            std::regex heading("^(\\s*unit\\s+)" + RegexEscape(oldUnit) + "(\\s*;)", std::regex::icase);
            std::string text = std::regex_replace(s->GetText(), heading, "$1" + newUnit + "$2",
                                                  std::regex_constants::format_first_only);
            if (text != s->GetText()) s->SetText(text);
        }
        if (dynamic_cast<THostFormEditor*>(e)) module->NotifyOld(ncFormSaving);
        e->SaveToDisk(target);
    }
    if (auto* project = dynamic_cast<THostProject*>(module)) project->Options()->Save(ChangeFileExt(newName, ".dof"));
    // The projects that list the module follow the new name.
    std::vector<THostProject*> owners = module->Owners();
    module->RenameFiles(newName);
    for (THostProject* p : owners) {
        auto units = p->Units();
        for (auto& u : units)
            if (SameFileName(u.FileName, oldName)) {
                u.FileName = newName;
                u.UnitName = newUnit;
            }
        p->SetUnits(units);
    }
    if (dynamic_cast<THostProject*>(module))
        if (THostProjectGroup* g = ProjectGroup()) {
            auto projects = g->ProjectFiles();
            for (auto& p : projects)
                if (SameFileName(p, oldName)) p = newName;
            bool active = SameFileName(g->ActiveProjectFile(), oldName);
            g->RemoveProjectFile(oldName);
            g->AddProjectFile(newName);
            if (active) g->SetActiveProjectFile(newName);
        }
    for (THostEditor* e : module->FEditors)
        if (auto* s = dynamic_cast<THostSourceEditor*>(e)) BufferChanged(s);
    module->NotifyRenamed(newName);
    module->NotifyOld(ncModuleRenamed);
    module->NotifyAfterSave();
    module->NotifyOld(ncAfterSave);
    if (FUI) FUI->ProjectsChanged();
}

void THostIDE::ReloadModule(THostModule* module) {
    if (module == nullptr || !module->IsOpen()) throw EHostError("The module is not open");
    if (module->Kind() == mkTypeLibrary)
        throw EHostError("The type library " + module->ModuleFileName() + " cannot be reloaded; close it and open it again");
    if (THostFormEditor* fe = module->FormEditor()) {
        std::string dependent = DependentOf(fe->Root());
        if (!dependent.empty())
            throw EHostError("Cannot reload " + fe->EditorFileName() + ": the open form " + dependent +
                             " depends on it. Close it first");
    }
    // Everything is read before anything changes, so a failure keeps the module as it was.
    std::vector<std::string> texts;
    std::vector<TDfmObject> trees;
    for (THostEditor* e : module->FEditors) {
        if (dynamic_cast<THostFormEditor*>(e)) {
            try {
                trees.push_back(ParseDfmFile(e->EditorFileName()));
            } catch (const EReadError& err) {
                throw EHostError("Error reading form " + e->EditorFileName() + ": " + err.Message());
            }
        } else {
            texts.push_back(ReadTextFile(e->EditorFileName()));
        }
    }
    for (THostEditor* e : module->FEditors) {
        try {
            e->LoadFromDisk();
        } catch (const EReadError& err) {
            throw EHostError("Error reading form " + e->EditorFileName() + ": " + err.Message());
        }
        if (auto* s = dynamic_cast<THostSourceEditor*>(e)) BufferChanged(s);
    }
    if (auto* p = dynamic_cast<THostProject*>(module)) p->ReadUnits();
    if (auto* g = dynamic_cast<THostProjectGroup*>(module)) g->ReadProjects();
    LogEvent("Reloaded(" + module->ModuleFileName() + ")");
    if (FUI) FUI->ProjectsChanged();
}

std::string THostIDE::UniqueUnitName(const std::string& folder) const {
    for (int n = 1;; ++n) {
        std::string base = IncludeTrailingPathDelimiter(folder) + "Unit" + std::to_string(n);
        bool taken = FileExists(base + ".pas") || FileExists(base + ".cpp") || FileExists(base + ".dfm") ||
                     FindModule(base + ".pas") || FindModule(base + ".cpp");
        if (!taken) return base;
    }
}

THostModule* THostIDE::NewUnit(THostProject* project, bool withForm) {
    if (project == nullptr) throw EHostError("No project to add a unit to");
    const bool cpp = project->Kind() == mkProject && (Ext(project->ModuleFileName()) == ".BPR" || Ext(project->ModuleFileName()) == ".BPK");
    const std::string base = UniqueUnitName(ExtractFileDir(project->ModuleFileName()));
    const std::string unit = UnitNameOf(base);
    const std::string number = unit.substr(4);
    const std::string formName = "Form" + number;
    const std::string fileName = base + (cpp ? ".cpp" : ".pas");
    if (!NotifyFile(ofnFileOpening, fileName)) return nullptr;
    NotifyOldFile(fnFileOpening, fileName);
    auto made = Make<THostUnitModule>(*this, cpp ? mkCppModule : mkUnit, fileName);
    THostModule* module = made.second;
    Register(made.first, module);
    AddSource(module, fileName);
    if (cpp) AddSource(module, base + ".h");
    if (withForm) AddForm(module, base + ".dfm");
    std::string text;
    if (cpp) {
        text = "//---------------------------------------------------------------------------\r\n#include <vcl.h>\r\n#pragma hdrstop\r\n\r\n#include \"" +
               unit + ".h\"\r\n#pragma package(smart_init)\r\n#pragma resource \"*.dfm\"\r\nT" + formName + " *" + formName +
               ";\r\n//---------------------------------------------------------------------------\r\n__fastcall T" + formName + "::T" +
               formName + "(TComponent* Owner)\r\n  : TForm(Owner)\r\n{\r\n}\r\n";
        static_cast<THostSourceEditor*>(module->Editor(1))
            ->SetText("#ifndef " + unit + "H\r\n#define " + unit + "H\r\n#include <Classes.hpp>\r\n#include <Forms.hpp>\r\nclass T" +
                      formName + " : public TForm\r\n{\r\n__published:\r\npublic:\r\n  __fastcall T" + formName +
                      "(TComponent* Owner);\r\n};\r\nextern PACKAGE T" + formName + " *" + formName + ";\r\n#endif\r\n");
    } else if (withForm) {
        text = "unit " + unit + ";\r\n\r\ninterface\r\n\r\nuses\r\n  Windows, Messages, SysUtils, Classes, Graphics, Controls, Forms, Dialogs;\r\n\r\ntype\r\n  T" +
               formName + " = class(TForm)\r\n  private\r\n    { Private declarations }\r\n  public\r\n    { Public declarations }\r\n  end;\r\n\r\nvar\r\n  " +
               formName + ": T" + formName + ";\r\n\r\nimplementation\r\n\r\n{$R *.dfm}\r\n\r\nend.\r\n";
    } else {
        text = "unit " + unit + ";\r\n\r\ninterface\r\n\r\nimplementation\r\n\r\nend.\r\n";
    }
    module->SourceEditor()->SetText(text);
    if (withForm) {
        THostFormEditor* fe = module->FormEditor();
        TDfmObject tree = ParseDfm("object " + formName + ": T" + formName + "\r\n  Left = 192\r\n  Top = 114\r\n  Width = 696\r\n  Height = 480\r\n  Caption = '" +
                                   formName + "'\r\n  Color = clBtnFace\r\n  PixelsPerInch = 96\r\n  TextHeight = 13\r\nend\r\n");
        fe->FTree = tree;
        fe->RebuildRoot();
        fe->SetEditorModified(true);
    }
    NotifyOldFile(fnFileOpened, fileName);
    NotifyFile(ofnFileOpened, fileName);
    AddToProject(project, fileName);
    ShowEditor(module->SourceEditor());
    return module;
}

void THostIDE::AddToProject(THostProject* project, const std::string& name) {
    if (project == nullptr || !project->IsOpen()) throw EHostError("No project to add to");
    std::string fileName = ExistingFileName(ExpandFileName(name));
    const std::string ext = Ext(fileName);
    if (ext == ".DFM" || ext == ".H") fileName = Beside(fileName, FileExists(Beside(fileName, ".cpp")) || ext == ".H" ? ".cpp" : ".pas");
    if (project->Contains(fileName)) throw EHostError(fileName + " is already in the project " + project->ModuleFileName());
    THostModule* module = FindModule(fileName);
    if (module == nullptr) module = OpenFile(fileName);
    if (module == nullptr) throw EHostError("Cannot open " + fileName);
    TProjectUnit u;
    u.FileName = module->ModuleFileName();
    u.UnitName = UnitNameOf(u.FileName);
    if (THostFormEditor* fe = module->FormEditor(); fe && fe->Root()) {
        u.FormName = fe->Root()->Name();
        if (dynamic_cast<TDataModule*>(fe->Root())) u.FormType = "TDataModule";
    }
    auto units = project->Units();
    units.push_back(u);
    project->SetUnits(units);
    if (FUI) FUI->ProjectsChanged();
    NotifyOldFile(fnAddedToProject, u.FileName);
}

void THostIDE::RemoveFromProject(THostProject* project, const std::string& name) {
    if (project == nullptr || !project->IsOpen()) throw EHostError("No project to remove from");
    std::string fileName = ExpandFileName(name);
    auto units = project->Units();
    auto it = std::find_if(units.begin(), units.end(), [&](const TProjectUnit& u) {
        return SameFileName(u.FileName, fileName) || SameFileName(ChangeFileExt(u.FileName, ""), ChangeFileExt(fileName, ""));
    });
    if (it == units.end()) throw EHostError(fileName + " is not in the project " + project->ModuleFileName());
    const std::string unitFile = it->FileName;
    units.erase(it);
    project->SetUnits(units);
    if (FUI) FUI->ProjectsChanged();
    NotifyOldFile(fnRemovedFromProject, unitFile);
    if (THostModule* m = FindModule(unitFile); m && m->Owners().empty()) CloseModule(m, false);
}

// ---------------------------------------------------------------------------------------------
// Editors and keys

void THostIDE::SetCurrent(THostModule* module, THostEditor* editor) {
    FCurrent = module;
    if (module) module->SetCurrentEditor(editor);
    // A source editor brought to the front is the one keys go to.
    if (auto* s = dynamic_cast<THostSourceEditor*>(editor)) FTopBuffer = s;
}

namespace {

LRESULT CALLBACK_Plain(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

}  // namespace

HWND THostIDE::ShowEditor(THostEditor* editor) {
    if (editor == nullptr) return nullptr;
    THostModule* module = editor->Module();
    if (module == nullptr || !module->IsOpen()) throw EHostError("The file " + editor->EditorFileName() + " is not open");
    SetCurrent(module, editor);
    HWND control = nullptr;
    if (auto* s = dynamic_cast<THostSourceEditor*>(editor)) {
        FTopBuffer = s;
        if (FUI) {
            control = FUI->ShowSourceEditor(s);
            if (control) FEditControls[s] = control;
        } else {
            // Without windows of the UI a plain edit control stands in, so that a key still
            // passes through a window procedure that others can subclass.
            auto it = FEditControls.find(s);
            if (it == FEditControls.end() || !IsWindow(it->second)) {
                HWND frame = CreateWindowEx(0, "TEditWindow", s->EditorFileName(), 0, 0, 0, 600, 400, nullptr, 0, TWindowProc(CALLBACK_Plain));
                control = CreateWindowEx(0, "TEditControl", "", WS_CHILD | WS_VISIBLE, 0, 0, 600, 380, frame, 1,
                                         TWindowProc([this, s](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                             // The key is offered as the reflected key-down first,
                                             // as the editor window's control gets it, so a
                                             // subclass may consume it or send it again.
                                             if (m == WM_KEYDOWN) {
                                                 SendMessage(h, CN_KEYDOWN, w, l);
                                                 return 0;
                                             }
                                             if (m == CN_KEYDOWN) {
                                                 if (FTopBuffer != s) FTopBuffer = s;
                                                 TypeKey(static_cast<UINT>(w));
                                                 return 1;
                                             }
                                             if (m == WM_CHAR) return 0;  // characters are taken at the key-down
                                             return DefWindowProc(h, m, w, l);
                                         }));
                FEditControls[s] = control;
                s->AddView();
                FPlainFrames.push_back(frame);
            } else {
                control = it->second;
            }
            SetActiveWindow(GetParent(control));
            SetFocus(control);
        }
        if (s->GetEditViewCount() == 0) s->AddView();
        module->NotifyOld(ncEditorSelected);
    } else if (auto* f = dynamic_cast<THostFormEditor*>(editor)) {
        if (FUI) FUI->ShowFormEditor(f);
        module->NotifyOld(ncFormSelected);
    }
    return control;
}

void THostIDE::CloseEditorView(THostSourceEditor* editor) {
    if (editor == nullptr || editor->Module() == nullptr) return;
    if (FUI) FUI->ModuleClosing(editor->Module());
    auto it = FEditControls.find(editor);
    if (it != FEditControls.end()) {
        if (!FUI && IsWindow(GetParent(it->second))) DestroyWindow(GetParent(it->second));
        FEditControls.erase(it);
    }
    while (editor->GetEditViewCount() > 0) editor->RemoveView();
    if (FTopBuffer == editor) FTopBuffer = nullptr;
}

HWND THostIDE::EditControlOf(THostSourceEditor* editor) const {
    auto it = FEditControls.find(editor);
    return it == FEditControls.end() ? nullptr : it->second;
}

void THostIDE::BufferChanged(THostSourceEditor* editor) {
    if (FUI) FUI->BufferChanged(editor);
}

namespace {

// The character a key gives on the US layout; 0 for keys without one.
char CharOfKey(UINT vk, bool shift) {
    if (vk >= 'A' && vk <= 'Z') return static_cast<char>(shift ? vk : vk + 32);
    if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<char>(vk);
    if (vk == VK_SPACE) return ' ';
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<char>('0' + (vk - VK_NUMPAD0));
    switch (vk) {
        case VK_MULTIPLY: return '*';
        case VK_ADD: return '+';
        case VK_SUBTRACT: return '-';
        case VK_DECIMAL: return '.';
        case VK_DIVIDE: return '/';
        case 0xBA: return shift ? ':' : ';';
        case 0xBB: return shift ? '+' : '=';
        case 0xBC: return shift ? '<' : ',';
        case 0xBD: return shift ? '_' : '-';
        case 0xBE: return shift ? '>' : '.';
        case 0xBF: return shift ? '?' : '/';
        case 0xC0: return shift ? '~' : '`';
        case 0xDB: return shift ? '{' : '[';
        case 0xDC: return shift ? '|' : '\\';
        case 0xDD: return shift ? '}' : ']';
        case 0xDE: return shift ? '"' : '\'';
        default: return 0;
    }
}

}  // namespace

bool THostIDE::RunShortCut(TShortCut shortCut) {
    for (const auto& b : FKeyBindings) {
        if (b.Key != shortCut) continue;
        LogEvent("ShortCut(" + ShortCutToText(shortCut) + ", " + b.MenuItemName + ")");
        TMainMenu* menu = FUI ? FUI->MainMenu() : nullptr;
        TMenuItem* item = menu ? menu->Items()->FindByName(b.MenuItemName) : nullptr;
        if (item == nullptr) {
            AddTitleMessage("The short-cut " + ShortCutToText(shortCut) + " names the menu item " + b.MenuItemName +
                                ", which does not exist",
                            "Keyboard");
            return true;
        }
        // As for a menu short-cut, the item's action is brought up to date before it runs, so a
        // disabled command stays off and an enabled one runs, whatever the last idle update saw.
        Guard("menu item " + b.MenuItemName, [&] {
            item->InitiateAction();
            item->Click();
        });
        return true;
    }
    return false;
}

bool THostIDE::TypeKey(UINT vk) {
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    TShiftState state;
    if (shift) state.Include(ssShift);
    if (ctrl) state.Include(ssCtrl);
    if (alt) state.Include(ssAlt);
    if ((ctrl || alt || (vk >= VK_F1 && vk <= VK_F12)) && RunShortCut(ShortCut(static_cast<WORD>(vk), state))) return true;
    THostSourceEditor* buffer = FTopBuffer;
    if (buffer == nullptr) return false;
    std::function<void()> edit;
    if (ctrl) {
        if (vk == 'V') edit = [&] { buffer->InsertText(Clipboard); };
        if (vk == 'Y') edit = [&] { buffer->DeleteLine(); };
        if (vk == 'X') edit = [&] { buffer->DeleteText(0); };
    } else if (vk == VK_BACK) {
        edit = [&] { buffer->DeleteText(-1); };
    } else if (vk == VK_DELETE) {
        edit = [&] { buffer->DeleteText(1); };
    } else if (vk == VK_RETURN) {
        edit = [&] { buffer->InsertText("\n"); };
    } else if (vk == VK_TAB) {
        edit = [&] { buffer->InsertText("\t"); };
    } else if (vk == VK_INSERT && shift) {
        edit = [&] { buffer->InsertText(Clipboard); };
    } else if (char c = CharOfKey(vk, shift)) {
        edit = [&, c] { buffer->InsertText(std::string(1, c)); };
    } else {
        switch (vk) {
            case VK_LEFT:
                buffer->SetCursorPos(buffer->CursorLine(), buffer->CursorColumn() - 1);
                break;
            case VK_RIGHT:
                buffer->SetCursorPos(buffer->CursorLine(), buffer->CursorColumn() + 1);
                break;
            case VK_UP:
                buffer->SetCursorPos(buffer->CursorLine() - 1, buffer->CursorColumn());
                break;
            case VK_DOWN:
                buffer->SetCursorPos(buffer->CursorLine() + 1, buffer->CursorColumn());
                break;
            case VK_HOME:
                buffer->SetCursorPos(buffer->CursorLine(), 1);
                break;
            case VK_END:
                buffer->SetCursorPos(buffer->CursorLine(), 1 << 30);
                break;
            default:
                break;
        }
        return true;
    }
    if (!edit) return true;
    if (buffer->IsReadOnly()) {
        ++FRefusedKeys;
        LogEvent("KeyRefused(" + buffer->EditorFileName() + ")");
        return false;
    }
    edit();
    return true;
}

// ---------------------------------------------------------------------------------------------

void THostIDE::FormChanged(THostFormEditor* editor) {
    THostModule* module = editor ? editor->Module() : nullptr;
    if (module == nullptr) return;
    module->NotifyOld(ncFormModified);
    module->NotifyModified();
}

void THostIDE::AddMessageGroup(const std::string& name) {
    if (std::find(FGroups.begin(), FGroups.end(), name) == FGroups.end()) FGroups.push_back(name);
}

void THostIDE::AddTitleMessage(const std::string& text, const std::string& group) {
    AddMessageGroup(group);
    FMessages.push_back({group, text});
    if (FUI) FUI->MessageAdded(group, text);
}
