#include "ui/HostWindows.h"

#include "vcl/Dialogs.h"

namespace {

THostSourceEditor* SourceOf(TEditorDocument* doc) { return dynamic_cast<THostSourceEditor*>(doc); }

}  // namespace

THostWindows::THostWindows(THostIDE& ide)
    : FIDE(ide), FWindows(std::make_unique<TIdeWindows>(ide.IDEKind() == ikCBuilder ? idkCBuilder : idkDelphi)) {
    Wire();
    FIDE.AttachUI(this);
    ProjectsChanged();
}

THostWindows::~THostWindows() {
    if (FIDE.UI() == this) FIDE.AttachUI(nullptr);
}

void THostWindows::Wire() {
    TIdeWindows& w = *FWindows;
    w.OnDocumentActivated = [this](TEditorDocument* doc) {
        THostSourceEditor* editor = SourceOf(doc);
        THostModule* module = editor ? editor->Module() : nullptr;
        if (module && (FIDE.CurrentModule() != module || FIDE.TopBuffer() != editor)) {
            FIDE.SetCurrent(module, editor);
            module->NotifyOld(ncEditorSelected);
        }
    };
    w.OnEditorShortCut = [this](WORD key, TShiftState shift) { return FIDE.RunShortCut(ShortCut(key, shift)); };
    w.OnClosePage = [this](TEditorDocument* doc) {
        if (THostModule* m = ModuleOfDocument(doc)) FIDE.CloseModule(m, false);
    };
    w.OnToggleReadOnly = [](TEditorDocument* doc) {
        if (THostSourceEditor* e = SourceOf(doc)) e->SetIsReadOnly(!e->IsReadOnly());
    };
    TAppBuilder* main = w.MainForm();
    main->OnOpenFile = [this](const std::string& file) { FIDE.OpenFile(file); };
    main->OnOpenProject = [this](const std::string& file) { FIDE.OpenProject(file); };
    main->OnCommand = [this](const std::string& name) { Command(name); };
    main->OnLockControls = [this](bool locked) { FIDE.SetControlsLocked(locked); };
    TProjectManagerForm* pm = w.ProjectManager();
    pm->OnCommand = [this](const std::string& command, const std::string& file) {
        if (file.empty()) return;
        if (command == "Open") {
            FIDE.OpenFile(file);
        } else if (command == "Remove") {
            if (THostProject* p = FIDE.ActiveProject()) FIDE.RemoveFromProject(p, file);
        } else if (command == "Save") {
            if (THostModule* m = FIDE.FindModule(file)) FIDE.SaveModule(m);
        } else if (command == "Add") {
            Command("ProjectAddCommand");
        }
    };
}

THostModule* THostWindows::ModuleOfDocument(TEditorDocument* doc) const {
    THostSourceEditor* e = SourceOf(doc);
    return e ? e->Module() : nullptr;
}

THostModule* THostWindows::TopModule() const { return ModuleOfDocument(FWindows->TopDocument()); }

void THostWindows::Command(const std::string& name) {
    THostModule* current = FIDE.CurrentModule();
    if (name == "FileSaveCommand") {
        if (current) FIDE.SaveModule(current);
    } else if (name == "FileSaveAllCommand") {
        for (int i = 0; i < FIDE.ModuleCount(); ++i)
            if (FIDE.Module(i)->IsModified()) FIDE.SaveModule(FIDE.Module(i));
    } else if (name == "FileSaveAsCommand") {
        if (!current) return;
        TSaveDialog dialog(FWindows->MainForm());
        dialog.SetTitle("Save " + ExtractFileName(current->ModuleFileName()) + " As");
        dialog.SetFileName(current->ModuleFileName());
        dialog.SetOptions({ofOverwritePrompt, ofHideReadOnly, ofEnableSizing});
        if (dialog.Execute()) FIDE.SaveModuleAs(current, dialog.FileName());
    } else if (name == "FileCloseCommand") {
        if (current) FIDE.CloseModule(current, false);
    } else if (name == "FileCloseAllCommand") {
        FIDE.CloseAll();
    } else if (name == "FileNewUnitCommand") {
        FIDE.NewUnit(FIDE.ActiveProject());
    } else if (name == "ProjectAddCommand") {
        THostProject* project = FIDE.ActiveProject();
        if (!project) return;
        TOpenDialog dialog(FWindows->MainForm());
        dialog.SetTitle("Add to project");
        dialog.SetOptions({ofHideReadOnly, ofFileMustExist, ofEnableSizing});
        if (dialog.Execute()) FIDE.AddToProject(project, dialog.FileName());
    } else if (name == "ProjectRemoveCommand") {
        THostProject* project = FIDE.ActiveProject();
        if (!project) return;
        std::string file = FWindows->ProjectManager()->SelectedFile();
        if (file.empty() && current) file = current->ModuleFileName();
        if (!file.empty() && !SameText(file, project->ModuleFileName())) FIDE.RemoveFromProject(project, file);
    }
}

HWND THostWindows::ShowSourceEditor(THostSourceEditor* editor) {
    const bool first = FWindows->EditWindowOf(editor) == nullptr;
    TEditWindow* w = FWindows->ShowDocument(editor, true);
    if (first) editor->AddView();
    return w->EditControl()->Handle();
}

void THostWindows::ShowFormEditor(THostFormEditor* editor) {
    if (TCustomForm* form = editor->DesignForm()) {
        form->Show();
        form->BringToFront();
    }
}

void THostWindows::ShowTypeLibrary(THostModule* module) { FWindows->OpenTypeLibrary(module->ModuleFileName()); }

void THostWindows::ModuleClosing(THostModule* module) {
    for (int i = 0; i < module->EditorCount(); ++i) {
        if (auto* e = dynamic_cast<THostSourceEditor*>(module->Editor(i))) {
            if (FWindows->EditWindowOf(e)) e->RemoveView();
            FWindows->CloseDocument(e);
        }
    }
    if (module->Kind() == mkTypeLibrary) FWindows->CloseTypeLibrary(module->ModuleFileName());
}

void THostWindows::BufferChanged(THostSourceEditor* editor) { FWindows->DocumentChanged(editor); }

void THostWindows::ProjectsChanged() {
    std::vector<TProjectManagerEntry> entries;
    std::string group, active;
    if (THostProjectGroup* g = FIDE.ProjectGroup()) {
        group = g->ModuleFileName();
        for (const std::string& file : g->ProjectFiles()) {
            TProjectManagerEntry entry{file, {}};
            if (THostProject* p = FIDE.FindProject(file))
                for (const TProjectUnit& u : p->Units()) entry.Files.push_back(u.FileName);
            entries.push_back(entry);
        }
    }
    if (THostProject* p = FIDE.ActiveProject()) active = p->ModuleFileName();
    FWindows->ProjectManager()->SetProjects(group, entries, active);
}

void THostWindows::MessageAdded(const std::string& group, const std::string& text) {
    FWindows->MessageView()->AddTitleMessage(text, group);
}

void THostWindows::ShowMessageView(const std::string& group) {
    FWindows->MessageView()->AddGroup(group);
    FWindows->MessageView()->ShowGroup(group);
    FWindows->MessageView()->Show();
}

TMainMenu* THostWindows::MainMenu() { return FWindows->MainForm()->MainMenu(); }
TCustomActionList* THostWindows::ActionList() { return FWindows->MainForm()->ActionList(); }
TCustomImageList* THostWindows::ImageList() { return FWindows->MainForm()->ImageList(); }
TToolBar* THostWindows::ToolBar(const std::string& name) { return FWindows->MainForm()->ToolBar(name); }
HWND THostWindows::MainWindow() { return FWindows->MainForm()->Handle(); }

HWND THostWindows::EditControlOf(const THostSourceEditor* editor) const {
    TEditWindow* w = FWindows->EditWindowOf(editor);
    return w ? w->EditControl()->Handle() : nullptr;
}
