#include <algorithm>

#include "core/IDE.h"
#include "vcl/Dialogs.h"

namespace {

// The older interfaces of a module's source and form; they only name their file.
class THostOldEditorInterface : public TIEditorInterface {
public:
    explicit THostOldEditorInterface(std::string fileName) : FFileName(std::move(fileName)) {}
    std::string FileName() override { return FFileName; }

private:
    std::string FFileName;
};

class THostOldFormInterface : public TIFormInterface {
public:
    explicit THostOldFormInterface(std::string fileName) : FFileName(std::move(fileName)) {}
    std::string FileName() override { return FFileName; }

private:
    std::string FFileName;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

THostModule::THostModule(THostIDE& ide, THostModuleKind kind, std::string fileName)
    : FIDE(ide), FKind(kind), FFileName(std::move(fileName)) {}

THostModule::~THostModule() {
    MarkClosed();
}

void THostModule::MarkClosed() {
    FOpen = false;
    for (THostEditor* e : FEditors) e->Detach();
    if (FModuleInterface) {
        FModuleInterface->Detach();
        FModuleInterface = nullptr;
    }
    std::vector<TIModuleNotifier*> old;
    old.swap(FOldNotifiers);
    for (TIModuleNotifier* n : old) n->Release();
    FNotifiers.clear();
}

THostEditor* THostModule::Editor(int index) const {
    if (index < 0 || index >= EditorCount()) return nullptr;
    return FEditors[static_cast<size_t>(index)];
}

THostEditor* THostModule::FindEditor(const std::string& fileName) const {
    for (THostEditor* e : FEditors)
        if (SameFileName(e->EditorFileName(), fileName)) return e;
    return nullptr;
}

THostSourceEditor* THostModule::SourceEditor() const { return FSource; }

THostFormEditor* THostModule::FormEditor() const { return FForm; }

bool THostModule::IsModified() const {
    return std::any_of(FEditors.begin(), FEditors.end(), [](THostEditor* e) { return e->IsEditorModified(); });
}

THostEditor* THostModule::CurrentEditor() const {
    if (FCurrent) return FCurrent;
    return FEditors.empty() ? nullptr : FEditors.front();
}

std::vector<THostProject*> THostModule::Owners() const {
    std::vector<THostProject*> owners;
    for (int i = 0; i < FIDE.ModuleCount(); ++i) {
        auto* p = dynamic_cast<THostProject*>(FIDE.Module(i));
        if (p == nullptr || p == this) continue;
        for (THostEditor* e : FEditors)
            if (p->Contains(e->EditorFileName())) {
                owners.push_back(p);
                break;
            }
    }
    return owners;
}

void THostModule::AddEditor(TComPtr<IOTAEditor> intf, THostEditor* editor) {
    FEditorIntfs.push_back(std::move(intf));
    FEditors.push_back(editor);
    if (FSource == nullptr) FSource = dynamic_cast<THostSourceEditor*>(editor);
    if (FForm == nullptr) FForm = dynamic_cast<THostFormEditor*>(editor);
    FIDE.IndexFile(editor->EditorFileName(), this);
}

TComPtr<IOTAEditor> THostModule::GetModuleFileEditorImpl(int index) {
    if (std::find(FFailingEditorIndexes.begin(), FFailingEditorIndexes.end(), index) != FFailingEditorIndexes.end())
        throw EAccessViolation();
    if (index < 0 || index >= EditorCount())
        throw EHostError("List index out of bounds (" + std::to_string(index) + ")");
    return FEditorIntfs[static_cast<size_t>(index)];
}

TComPtr<IOTAProject> THostModule::GetOwnerImpl(int index) {
    auto owners = Owners();
    if (index < 0 || index >= static_cast<int>(owners.size()))
        throw EHostError("List index out of bounds (" + std::to_string(index) + ")");
    return TComPtr<IOTAProject>(static_cast<IOTAProject*>(owners[static_cast<size_t>(index)]));
}

void THostModule::RenameFiles(const std::string& newName) {
    FIDE.UnindexFiles(this);
    const std::string oldMain = FFileName;
    for (THostEditor* e : FEditors) {
        if (SameFileName(e->EditorFileName(), oldMain))
            e->SetEditorFileName(newName);
        else
            e->SetEditorFileName(ChangeFileExt(newName, ExtractFileExt(e->EditorFileName())));
    }
    FFileName = newName;
    FIDE.IndexFiles(this);
}

// ----- notifications

namespace {

template <class List, class Call>
void EachNotifier(const List& list, Call call) {
    auto copy = list;  // a notifier may remove itself, or others, while it is called
    for (size_t i = 0; i < copy.size(); ++i) {
        if (!copy[i]) continue;
        bool still = i < list.size() && list[i] == copy[i];
        if (still) call(copy[i].Get());
    }
}

}  // namespace

void THostModule::NotifyBeforeSave() {
    FIDE.LogEvent("Module(" + FFileName + ").BeforeSave");
    EachNotifier(FNotifiers, [&](IOTAModuleNotifier* n) { FIDE.Guard("BeforeSave", [&] { n->BeforeSave(); }); });
}

void THostModule::NotifyAfterSave() {
    FIDE.LogEvent("Module(" + FFileName + ").AfterSave");
    EachNotifier(FNotifiers, [&](IOTAModuleNotifier* n) { FIDE.Guard("AfterSave", [&] { n->AfterSave(); }); });
}

void THostModule::NotifyModified() {
    FIDE.LogEvent("Module(" + FFileName + ").Modified");
    EachNotifier(FNotifiers, [&](IOTAModuleNotifier* n) { FIDE.Guard("Modified", [&] { n->Modified(); }); });
}

void THostModule::NotifyRenamed(const std::string& newName) {
    FIDE.LogEvent("Module(" + FFileName + ").ModuleRenamed(" + newName + ")");
    EachNotifier(FNotifiers, [&](IOTAModuleNotifier* n) { FIDE.Guard("ModuleRenamed", [&] { n->ModuleRenamed(newName); }); });
}

void THostModule::NotifyDestroyed() {
    FIDE.LogEvent("Module(" + FFileName + ").Destroyed");
    EachNotifier(FNotifiers, [&](IOTAModuleNotifier* n) { FIDE.Guard("Destroyed", [&] { n->Destroyed(); }); });
}

bool THostModule::AskCheckOverwrite() {
    bool ok = true;
    EachNotifier(FNotifiers, [&](IOTAModuleNotifier* n) {
        if (ok) FIDE.Guard("CheckOverwrite", [&] { ok = n->CheckOverwrite(); });
    });
    return ok;
}

void THostModule::NotifyOld(TNotifyCode code) {
    if (FOldNotifiers.empty()) return;
    FIDE.LogEvent("OldModule(" + FFileName + ").Notify(" + NotifyCodeName(code) + ")");
    std::vector<TIModuleNotifier*> copy = FOldNotifiers;
    for (TIModuleNotifier* n : copy) n->AddRef();
    for (TIModuleNotifier* n : copy)
        if (std::find(FOldNotifiers.begin(), FOldNotifiers.end(), n) != FOldNotifiers.end())
            FIDE.Guard("Notify", [&] { n->Notify(code); });
    for (TIModuleNotifier* n : copy) n->Release();
}

int THostModule::AddModuleNotifier(IOTAModuleNotifier* notifier) {
    if (notifier == nullptr) return -1;
    FNotifiers.emplace_back(notifier);
    return static_cast<int>(FNotifiers.size()) - 1;
}

void THostModule::RemoveModuleNotifier(int index) {
    if (index < 0 || index >= static_cast<int>(FNotifiers.size())) return;
    TComPtr<IOTAModuleNotifier> gone = std::move(FNotifiers[static_cast<size_t>(index)]);
    FNotifiers[static_cast<size_t>(index)] = nullptr;
}

bool THostModule::AddOldNotifier(TIModuleNotifier* notifier) {
    if (notifier == nullptr || !FOpen) return false;
    if (std::find(FOldNotifiers.begin(), FOldNotifiers.end(), notifier) != FOldNotifiers.end()) return false;
    notifier->AddRef();
    FOldNotifiers.push_back(notifier);
    return true;
}

bool THostModule::RemoveOldNotifier(TIModuleNotifier* notifier) {
    auto it = std::find(FOldNotifiers.begin(), FOldNotifiers.end(), notifier);
    if (it == FOldNotifiers.end()) return false;
    FOldNotifiers.erase(it);
    notifier->Release();
    return true;
}

THostModuleInterface* THostModule::ModuleInterface() {
    if (FModuleInterface) {
        FModuleInterface->AddRef();
        return FModuleInterface;
    }
    FModuleInterface = new THostModuleInterface(this);  // the caller's reference
    return FModuleInterface;
}

// ---------------------------------------------------------------------------------------------

template <class I>
bool THostModuleObject<I>::Save(bool changeName, bool forceSave) {
    if (!FOpen) return false;
    if (!changeName) return FIDE.SaveModule(this, forceSave);
    // The user names the new file in the IDE's Save As dialog; Cancel saves nothing.
    TSaveDialog dialog(nullptr);
    dialog.SetTitle("Save " + ExtractFileName(FFileName) + " As");
    dialog.SetFileName(FFileName);
    dialog.SetInitialDir(ExtractFileDir(FFileName));
    dialog.SetDefaultExt(ExtractFileExt(FFileName));
    if (!dialog.Execute()) return false;
    FIDE.SaveModuleAs(this, dialog.FileName());
    return true;
}

template <class I>
bool THostModuleObject<I>::CloseModule(bool forceClosed) {
    if (!FOpen) return false;
    return FIDE.CloseModule(this, forceClosed);
}

template class THostModuleObject<IOTAModule>;
template class THostModuleObject<IOTATypeLibModule>;
template class THostModuleObject<IOTAProject>;
template class THostModuleObject<IOTAProjectGroup>;

// ---------------------------------------------------------------------------------------------

THostProject::THostProject(THostIDE& ide, std::string fileName)
    : THostModuleObject(ide, mkProject, std::move(fileName)), FOptions(MakeInterfaced<THostProjectOptions>()) {}

std::string THostProjectOptions::GetOptionValue(const std::string& name) {
    for (const auto& v : FValues)
        if (SameText(v.first, name)) return v.second;
    return "";
}

void THostProjectOptions::SetOptionValue(const std::string& name, const std::string& value) {
    if (name.empty() || name.find_first_of("=\r\n[]") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
        throw EHostError("Not a valid project option: " + name);
    FModified = true;
    for (auto& v : FValues)
        if (SameText(v.first, name)) {
            v.second = value;
            return;
        }
    FValues.emplace_back(name, value);
}

void THostProjectOptions::Load(const std::string& optionsFile) {
    FValues.clear();
    FOther.clear();
    FModified = false;
    if (!FileExists(optionsFile)) return;
    std::string text = ReadTextFile(optionsFile);
    bool inOptions = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t e = text.find('\n', pos);
        std::string raw = text.substr(pos, e == std::string::npos ? std::string::npos : e + 1 - pos);
        std::string line = Trim(raw);
        pos = e == std::string::npos ? text.size() : e + 1;
        if (!line.empty() && line[0] == '[') inOptions = SameText(line, "[Options]");
        if (!inOptions) {
            // the sections other tools keep in the file are written back as they were
            FOther += raw;
            if (raw.back() != '\n') FOther += "\r\n";
            continue;
        }
        size_t eq = line.find('=');
        if (eq != std::string::npos) FValues.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
}

void THostProjectOptions::Save(const std::string& optionsFile) {
    std::string text = FOther + "[Options]\r\n";
    for (const auto& v : FValues) text += v.first + "=" + v.second + "\r\n";
    WriteTextFile(optionsFile, text);
    FModified = false;
}

std::string THostProject::GetModuleFileName(int index) {
    if (index < 0 || index >= GetModuleCount()) throw EHostError("List index out of bounds (" + std::to_string(index) + ")");
    return FUnits[static_cast<size_t>(index)].FileName;
}

THostSourceEditor* THostProject::MainSource() const {
    for (THostEditor* e : FEditors)
        if (auto* s = dynamic_cast<THostSourceEditor*>(e); s && SameText(ExtractFileExt(s->EditorFileName()), ".cpp")) return s;
    return nullptr;
}

void THostProject::ReadUnits() {
    FOptions->Load(OptionsFileName());
    THostSourceEditor* src = SourceEditor();
    THostSourceEditor* main = MainSource();
    const std::string mainText = main ? main->GetText() : "";
    FUnits = ReadProjectUnits(FFileName, src ? src->GetText() : "", main ? &mainText : nullptr);
}

void THostProject::SetUnits(const std::vector<TProjectUnit>& units) {
    THostSourceEditor* src = SourceEditor();
    if (src == nullptr) throw EHostError("The project " + FFileName + " has no text");
    if (UnitListPlace(FFileName, src->GetText()) == ulMainSource) {
        THostSourceEditor* main = MainSource();
        if (main == nullptr) throw EHostError("The project " + FFileName + " has no main source to list its units in");
        main->SetText(WriteMainSourceUnits(FFileName, main->GetText(), units));
        FUnits = units;
        main->MarkModified();
        return;
    }
    src->SetText(WriteProjectUnits(FFileName, src->GetText(), units));
    FUnits = units;
    src->MarkModified();
}

bool THostProject::Contains(const std::string& fileName) const {
    for (const auto& u : FUnits) {
        if (SameFileName(u.FileName, fileName)) return true;
        // a unit's form and a C++ module's header belong to the project with it
        const std::string ext = UpperCase(ExtractFileExt(fileName));
        if ((ext == ".DFM" || ext == ".H") && SameFileName(ChangeFileExt(u.FileName, ""), ChangeFileExt(fileName, "")))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------

THostProjectGroup::THostProjectGroup(THostIDE& ide, std::string fileName)
    : THostModuleObject(ide, mkProjectGroup, std::move(fileName)) {}

void THostProjectGroup::ReadProjects() {
    THostSourceEditor* src = SourceEditor();
    FProjects = ReadGroupProjects(FFileName, src ? src->GetText() : "");
}

void THostProjectGroup::Rewrite() {
    if (THostSourceEditor* src = SourceEditor()) src->SetText(WriteGroupProjects(FFileName, src->GetText(), FProjects));
}

void THostProjectGroup::AddProjectFile(const std::string& fileName) {
    for (const auto& p : FProjects)
        if (SameFileName(p, fileName)) return;
    FProjects.push_back(fileName);
    Rewrite();
}

void THostProjectGroup::RemoveProjectFile(const std::string& fileName) {
    auto it = std::find_if(FProjects.begin(), FProjects.end(), [&](const std::string& p) { return SameFileName(p, fileName); });
    if (it == FProjects.end()) return;
    FProjects.erase(it);
    if (SameFileName(FActive, fileName)) FActive = FProjects.empty() ? "" : FProjects.back();
    Rewrite();
}

TComPtr<IOTAProject> THostProjectGroup::GetActiveProject() {
    if (FActiveProjectFails) throw EAccessViolation();
    THostProject* p = FIDE.FindProject(FActive);
    return p ? TComPtr<IOTAProject>(static_cast<IOTAProject*>(p)) : nullptr;
}

int THostProjectGroup::GetProjectCount() {
    int n = 0;
    for (const auto& f : FProjects)
        if (FIDE.FindProject(f)) ++n;
    return n;
}

TComPtr<IOTAProject> THostProjectGroup::GetProject(int index) {
    int n = 0;
    for (const auto& f : FProjects)
        if (THostProject* p = FIDE.FindProject(f)) {
            if (n == index) return TComPtr<IOTAProject>(static_cast<IOTAProject*>(p));
            ++n;
        }
    throw EHostError("List index out of bounds (" + std::to_string(index) + ")");
}

void THostProjectGroup::SetActiveProject(IOTAProject* project) {
    if (project == nullptr) return;
    FActive = project->GetFileName();
    FIDE.NotifyFile(ofnActiveProjectChanged, FActive);
}

// ---------------------------------------------------------------------------------------------

THostModuleInterface::~THostModuleInterface() {
    if (FModule && FModule->FModuleInterface == this) FModule->FModuleInterface = nullptr;
}

TIEditorInterface* THostModuleInterface::GetEditorInterface() {
    if (FModule == nullptr) return nullptr;
    THostSourceEditor* src = FModule->SourceEditor();
    return src ? new THostOldEditorInterface(src->EditorFileName()) : nullptr;
}

TIFormInterface* THostModuleInterface::GetFormInterface() {
    if (FModule == nullptr) return nullptr;
    THostFormEditor* form = FModule->FormEditor();
    return form ? new THostOldFormInterface(form->EditorFileName()) : nullptr;
}

bool THostModuleInterface::AddNotifier(TIModuleNotifier* notifier) {
    return FModule != nullptr && FModule->AddOldNotifier(notifier);
}

bool THostModuleInterface::RemoveNotifier(TIModuleNotifier* notifier) {
    return FModule != nullptr && FModule->RemoveOldNotifier(notifier);
}
