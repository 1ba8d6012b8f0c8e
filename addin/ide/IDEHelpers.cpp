#include "ide/IDEHelpers.h"

#include "lifecycle/KDLSysUtils.h"
#include "rtl/SysUtils.h"
#include "vcl/Forms.h"
#include "win/Windows.h"

namespace {

const char* const TypeLibEditFormClass = "TTypeLibEditForm";

// Holds back the painting of every window while it lives, so a reload does not flicker; another
// holder's lock is left alone.
class TDesktopUpdateLock {
public:
    TDesktopUpdateLock() : FLocked(LockWindowUpdate(GetDesktopWindow()) != FALSE) {}
    ~TDesktopUpdateLock() {
        if (FLocked) LockWindowUpdate(nullptr);
    }
    TDesktopUpdateLock(const TDesktopUpdateLock&) = delete;
    TDesktopUpdateLock& operator=(const TDesktopUpdateLock&) = delete;

private:
    bool FLocked;
};

// The file name of a module or an editor; empty for none.
template <class I>
std::string FileNameOf(const TComPtr<I>& intf) {
    return intf ? intf->GetFileName() : "";
}

// The first file editor of the module that offers I.
template <class I>
TComPtr<I> FirstEditorAs(IOTAModule* module) {
    QBR_ASSERT(module != nullptr, "No module given");
    TComPtr<I> out;
    for (int i = 0; i < module->GetModuleFileCount(); ++i)
        if (TComPtr<IOTAEditor> e = TIDEHelper::GetModuleFileEditor(module, i); e && e.Supports(out)) return out;
    return nullptr;
}

// The first open module that offers I, in the IDE's order.
template <class I>
TComPtr<I> FirstModuleAs() {
    TComPtr<IOTAModuleServices> services = TIDE::ModuleServices();
    if (!services) return nullptr;
    TComPtr<I> out;
    for (int i = 0; i < services->GetModuleCount(); ++i)
        if (services->GetModule(i).Supports(out)) return out;
    return nullptr;
}

bool IsSourceEditorWithoutViews(const TComPtr<IOTAEditor>& editor) {
    TComPtr<IOTASourceEditor> source;
    return editor.Supports(source) && source->GetEditViewCount() == 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TComPtr<IOTAActionServices> TIDE::ActionServices() { return IDEService<IOTAActionServices>(); }
TComPtr<IOTAEditorServices> TIDE::EditorServices() { return IDEService<IOTAEditorServices>(); }
TComPtr<IOTAModuleServices> TIDE::ModuleServices() { return IDEService<IOTAModuleServices>(); }
TComPtr<IOTAMessageServices> TIDE::MessageServices() { return IDEService<IOTAMessageServices>(); }
TComPtr<INTAServices> TIDE::NTAServices() { return IDEService<INTAServices>(); }
TComPtr<IOTAKeyboardServices> TIDE::KeyboardServices() { return IDEService<IOTAKeyboardServices>(); }
TComPtr<IOTAServices> TIDE::OTAServices() { return IDEService<IOTAServices>(); }

// ---------------------------------------------------------------------------------------------

std::string TIDEHelper::GetCurrentFileName() { return FileNameOf(GetCurrentEditor()); }

std::string TIDEHelper::GetCurrentModuleFileName() {
    TComPtr<IOTAModuleServices> services = TIDE::ModuleServices();
    return services ? FileNameOf(services->CurrentModule()) : "";
}

TComPtr<IOTAEditor> TIDEHelper::GetCurrentEditor() {
    TComPtr<IOTAModuleServices> services = TIDE::ModuleServices();
    if (!services) return nullptr;
    TComPtr<IOTAModule> module = services->CurrentModule();
    return module ? module->GetCurrentEditor() : nullptr;
}

std::string TIDEHelper::GetTopBufferFileName() {
    TComPtr<IOTAEditorServices> services = TIDE::EditorServices();
    if (!services) return "";
    TComPtr<IOTAEditBuffer> buffer = services->TopBuffer();
    return buffer ? buffer->GetFileName() : "";
}

TComPtr<IOTAProjectGroup> TIDEHelper::GetProjectGroup() { return FirstModuleAs<IOTAProjectGroup>(); }

TComPtr<IOTAProject> TIDEHelper::GetCurrentProject() {
    if (TComPtr<IOTAProjectGroup> group = GetProjectGroup()) {
        try {
            return group->GetActiveProject();
        } catch (const Exception&) {
            // the IDE's group at times cannot name its active project; the open projects can
        }
    }
    return FirstModuleAs<IOTAProject>();
}

std::string TIDEHelper::GetCurrentProjectFileName() { return FileNameOf(GetCurrentProject()); }

TComPtr<IOTAModule> TIDEHelper::FindFileModule(const std::string& fileName) {
    TComPtr<IOTAModuleServices> services = TIDE::ModuleServices();
    if (!services) return nullptr;
    TComPtr<IOTAModule> found = services->FindModule(fileName);
    if (!found) return nullptr;
    if (SameFileName(found->GetFileName(), fileName)) return found;
    // The IDE answered the module that holds the file; only a module of exactly that name counts.
    for (int i = services->GetModuleCount() - 1; i >= 0; --i) {
        TComPtr<IOTAModule> module = services->GetModule(i);
        if (module && module->GetFileName() == fileName) return module;
    }
    return nullptr;
}

TComPtr<IOTAProject> TIDEHelper::FindFileProject(const std::string& fileName) {
    TComPtr<IOTAModule> module = FindFileModule(fileName);
    return module ? module.As<IOTAProject>() : nullptr;
}

TComPtr<IOTAEditor> TIDEHelper::FindModuleFileEditor(IOTAModule* module, const std::string& fileName) {
    if (module == nullptr || fileName.empty()) return nullptr;
    for (int i = 0; i < module->GetModuleFileCount(); ++i) {
        TComPtr<IOTAEditor> editor = GetModuleFileEditor(module, i);
        if (editor && SameFileName(editor->GetFileName(), fileName)) return editor;
    }
    return nullptr;
}

TComPtr<IOTAEditor> TIDEHelper::FindFileEditor(const std::string& fileName) {
    if (TComPtr<IOTAModule> module = FindFileModule(fileName)) return FindModuleFileEditor(module.Get(), fileName);
    // A C++Builder header is a file of the module named after its source.
    if (!SameText(ExtractFileExt(fileName), CppSourceExt))
        if (TComPtr<IOTAModule> module = FindFileModule(ChangeFileExt(fileName, CppSourceExt)))
            if (TComPtr<IOTAEditor> editor = FindModuleFileEditor(module.Get(), fileName)) return editor;
    TComPtr<IOTAModuleServices> services = TIDE::ModuleServices();
    if (!services) return nullptr;
    for (int i = 0; i < services->GetModuleCount(); ++i)
        if (TComPtr<IOTAEditor> editor = FindModuleFileEditor(services->GetModule(i).Get(), fileName)) return editor;
    return nullptr;
}

TComPtr<IOTAEditor> TIDEHelper::GetModuleFileEditor(IOTAModule* module, int index) {
    if (module == nullptr) return nullptr;
    try {
        return module->GetModuleFileEditor(index);
    } catch (const EAccessViolation&) {
        // The IDE fails so for a secondary file it has not loaded; the next index holds it.
        try {
            return module->GetModuleFileEditor(index + 1);
        } catch (const std::exception&) {
            return nullptr;
        }
    }
}

TComPtr<IOTAFormEditor> TIDEHelper::GetFormEditor(IOTAModule* module) { return FirstEditorAs<IOTAFormEditor>(module); }

TComPtr<IOTASourceEditor> TIDEHelper::GetSourceEditor(IOTAModule* module) {
    return FirstEditorAs<IOTASourceEditor>(module);
}

int TIDEHelper::GetModuleOwnerCount(IOTAModule* module) { return module ? module->GetOwnerCount() : 0; }

TComPtr<IOTAModule> TIDEHelper::GetModuleOwner(IOTAModule* module, int index) {
    return module ? TComPtr<IOTAModule>(module->GetOwner(index)) : nullptr;
}

TCustomForm* TIDEHelper::FindTypeLibEditForm() { return Screen ? Screen->FindForm(TypeLibEditFormClass) : nullptr; }

void TIDEHelper::ShowFileEditor(const std::string& fileName, bool onlyIfViewed) {
    TComPtr<IOTAEditor> editor = FindFileEditor(fileName);
    if (!editor) return;
    if (onlyIfViewed && IsSourceEditorWithoutViews(editor)) return;
    editor->Show();
}

void TIDEHelper::ShowFileWithModule(const std::string& fileName, bool onlyIfViewed) {
    TComPtr<IOTAEditor> editor = FindFileEditor(fileName);
    if (!editor) return;
    if (onlyIfViewed && IsSourceEditorWithoutViews(editor)) return;
    // The main file first, so that the secondary file ends up in front of it.
    if (IOTAModule* module = editor->GetModule()) {
        const std::string mainFile = module->GetFileName();
        if (!mainFile.empty() && mainFile != fileName) ShowFileEditor(mainFile, false);
    }
    editor->Show();
}

bool TIDEHelper::SaveToDisk(const std::string& fileName) {
    TComPtr<IOTAActionServices> actions = TIDE::ActionServices();
    return actions && actions->SaveFile(fileName);
}

void TIDEHelper::ReloadFromDisk(const std::string& fileName) {
    TComPtr<IOTAModule> module = FindFileModule(fileName);
    // A C++Builder header has no module of its own: its source's module, which shows it, is
    // reloaded. (A form file's reload is the form reloader's.)
    const std::string ext = ExtractFileExt(fileName);
    if (!module && (SameText(ext, ".h") || SameText(ext, ".hpp")))
        if (TComPtr<IOTAEditor> editor = FindFileEditor(fileName)) module = editor->GetModule();
    if (!module) return;
    try {
        TDesktopUpdateLock frozen;
        if (module.As<IOTATypeLibModule>()) {
            ReloadTypeLibModule(module.Get());
        } else if (TComPtr<IOTAActionServices> actions = TIDE::ActionServices()) {
            actions->ReloadFile(fileName);
        }
    } catch (const Exception&) {
        if (FileExists(fileName)) {
            // The buffer must not stay writable over a file that is read-only now, or the other
            // way round: the user would type into a file he cannot save, or be refused.
            SetBufferReadOnly(fileName, IsFileReadOnly(fileName));
            throw;
        }
        if (TComPtr<IOTAActionServices> actions = TIDE::ActionServices()) actions->CloseFile(fileName);
    }
}

void TIDEHelper::ReloadTypeLibModule(IOTAModule* typeLibModule) {
    if (typeLibModule == nullptr) return;
    TComPtr<IOTAModule> keep(typeLibModule);  // closing drops the IDE's reference
    std::string sourceFile;
    bool sourceViewed = false;
    if (TComPtr<IOTASourceEditor> source = GetSourceEditor(typeLibModule)) {
        sourceFile = source->GetFileName();
        sourceViewed = source->GetEditViewCount() > 0;
    }
    TCustomForm* form = FindTypeLibEditForm();
    const bool formVisible = form != nullptr && form->Visible();
    const std::string libraryFile = typeLibModule->GetFileName();
    // Without the file actions the library could not be opened again: better not closed at all.
    TComPtr<IOTAActionServices> actions = TIDE::ActionServices();
    if (!actions) return;
    typeLibModule->CloseModule(true);
    actions->OpenFile(libraryFile);
    if (sourceFile.empty()) return;
    actions->OpenFile(sourceFile);
    // Opening shows the library and its unit; what was not on the screen before goes again.
    if (!formVisible && !sourceViewed) actions->CloseFile(sourceFile);
}

void TIDEHelper::SetBufferReadOnly(const std::string& fileName, bool readOnly) {
    TComPtr<IOTAEditBuffer> buffer;
    if (FindFileEditor(fileName).Supports(buffer)) buffer->SetIsReadOnly(readOnly);
}
