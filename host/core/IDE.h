#pragma once
// The reference IDE's core: open modules (units, C++ modules, projects, project groups, type
// libraries) with their file editors, the form designer, the Open Tools services on one service
// object, the older tool services, the notifications add-ins listen to, and the loading of add-ins
// from the "Experts" key. The windows live in host/ui and attach through THostUI.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Design.h"
#include "core/ProjectFiles.h"
#include "ota/ToolIntf.h"
#include "ota/ToolsAPI.h"
#include "ui/EditWindow.h"
#include "win/Library.h"
#include "win/Windows.h"

class THostIDE;
class THostModule;
class THostProject;
class THostProjectGroup;
class THostSourceEditor;
class THostFormEditor;
class THostModuleInterface;

// A failure of an IDE operation the user asked for (open, save, reload, close).
class EHostError : public Exception {
public:
    using Exception::Exception;
};

enum THostIDEKind { ikDelphi, ikCBuilder };

enum THostModuleKind { mkUnit, mkCppModule, mkTextFile, mkProject, mkProjectGroup, mkTypeLibrary };

// ---------------------------------------------------------------------------------------------
// Editors

// What every file editor of a module shares.
class THostEditor {
public:
    THostEditor(THostModule* module, std::string fileName) : FModule(module), FFileName(std::move(fileName)) {}
    virtual ~THostEditor() = default;
    THostEditor(const THostEditor&) = delete;
    THostEditor& operator=(const THostEditor&) = delete;

    // nullptr once the module is closed (an add-in may keep the editor longer).
    THostModule* Module() const { return FModule; }
    const std::string& EditorFileName() const { return FFileName; }
    void SetEditorFileName(const std::string& value) { FFileName = value; }
    virtual IOTAEditor* EditorIntf() = 0;
    virtual bool IsEditorModified() const = 0;
    virtual void SetEditorModified(bool value) = 0;
    // Reads the file again; raises and changes nothing when it cannot be read or parsed.
    virtual void LoadFromDisk() = 0;
    virtual void SaveToDisk(const std::string& fileName) = 0;
    void Detach() { FModule = nullptr; }

protected:
    void BringToFront();

private:
    THostModule* FModule;
    std::string FFileName;
};

// A text file's editor and its edit buffer. Positions of the block are 1-based lines and
// 0-based character indexes, as the Open Tools interfaces count them.
class THostSourceEditor : public TInterfaced<IOTAEditBuffer>, public THostEditor, public TEditorDocument {
public:
    THostSourceEditor(THostModule* module, std::string fileName);

    // IOTAEditor
    std::string GetFileName() override { return EditorFileName(); }
    IOTAModule* GetModule() override;
    bool GetModified() override { return FModified; }
    void Show() override { BringToFront(); }
    void MarkModified() override;
    // IOTASourceEditor
    int GetEditViewCount() override { return FViewCount; }
    TOTACharPos GetBlockStart() override { return FBlockStart; }
    void SetBlockStart(TOTACharPos pos) override { FBlockStart = pos; }
    TOTACharPos GetBlockAfter() override { return FBlockAfter; }
    void SetBlockAfter(TOTACharPos pos) override { FBlockAfter = pos; }
    TOTABlockType GetBlockType() override { return FBlockType; }
    void SetBlockType(TOTABlockType kind) override { FBlockType = kind; }
    bool GetBlockVisible() override { return FBlockVisible; }
    void SetBlockVisible(bool visible) override { FBlockVisible = visible; }
    std::string GetText() override { return FText; }
    // IOTAEditBuffer
    bool IsReadOnly() override { return FReadOnly; }
    void SetIsReadOnly(bool readOnly) override;
    bool IsModified() override { return FModified; }

    // TEditorDocument (what the editor windows show and change)
    std::string FileName() const override { return EditorFileName(); }
    bool IsReadOnly() const override { return FReadOnly; }
    bool IsModified() const override { return FModified; }
    std::string Text() const override { return FText; }
    int CursorLine() const override;
    int CursorColumn() const override;
    void SetCursorPos(int line, int column) override;
    void InsertText(const std::string& text) override;
    void DeleteText(int count) override;
    void DeleteLine() override;
    std::string ClipboardText() const override;

    // THostEditor
    IOTAEditor* EditorIntf() override { return this; }
    bool IsEditorModified() const override { return FModified; }
    void SetEditorModified(bool value) override { FModified = value; }
    void LoadFromDisk() override;
    void SaveToDisk(const std::string& fileName) override;

    // Replaces the whole text (a generated unit, a rewritten project file); marks it modified.
    void SetText(const std::string& text);
    // Edit views: windows that show the buffer.
    void AddView() { ++FViewCount; }
    void RemoveView() {
        if (FViewCount > 0) --FViewCount;
    }
    // The line end style of the text ("\r\n" when the file has one).
    std::string LineEnd() const;

private:
    void Changed();
    void TextChanged();  // tells the IDE, which knows the classes each text declares
    std::string FText;
    int FUtf16 = 0;  // the file's encoding: 0 UTF-8 or code page, 1 UTF-16LE, 2 UTF-16BE
    size_t FCursor = 0;
    bool FModified = false;
    bool FReadOnly = false;
    int FViewCount = 0;
    TOTACharPos FBlockStart;
    TOTACharPos FBlockAfter;
    TOTABlockType FBlockType = btNonBlock;
    bool FBlockVisible = false;
};

class THostFormEditor;

// A component of a designed form as the IDE hands it out.
class THostComponent : public TInterfaced<IOTAComponent, INTAComponent> {
public:
    THostComponent(THostFormEditor* editor, TComponent* component) : FEditor(editor), FComponent(component) {}
    std::string GetComponentType() override;
    std::string GetName() override;
    void Select(bool addToSelection) override;
    TComponent* GetComponent() override;

private:
    friend class THostFormEditor;
    THostFormEditor* FEditor;  // cleared when the editor goes
    TComponent* FComponent;    // only used while the editor's root holds it
};

// The designer of a form editor.
class THostDesigner : public TInterfaced<IDesigner> {
public:
    explicit THostDesigner(THostFormEditor* editor) : FEditor(editor) {}
    TCustomForm* GetForm() override;
    bool IsComponentLinkable(TComponent* component) override;

private:
    friend class THostFormEditor;
    THostFormEditor* FEditor;
};

// A form file's editor: the text tree of the .dfm and the live components made from it.
class THostFormEditor : public TInterfaced<IOTAFormEditor, INTAFormEditor>, public THostEditor {
public:
    THostFormEditor(THostModule* module, std::string fileName);
    ~THostFormEditor() override;

    // IOTAEditor
    std::string GetFileName() override { return EditorFileName(); }
    IOTAModule* GetModule() override;
    bool GetModified() override { return FModified; }
    void Show() override { BringToFront(); }
    void MarkModified() override;
    // IOTAFormEditor
    TComPtr<IOTAComponent> GetRootComponent() override;
    TComPtr<IOTAComponent> FindComponent(const std::string& name) override;
    int GetSelCount() override { return static_cast<int>(FSelection.size()); }
    TComPtr<IOTAComponent> GetSelComponent(int index) override;
    // INTAFormEditor
    TComPtr<IDesigner> GetFormDesigner() override;

    // THostEditor
    IOTAEditor* EditorIntf() override { return static_cast<IOTAFormEditor*>(this); }
    bool IsEditorModified() const override { return FModified; }
    void SetEditorModified(bool value) override { FModified = value; }
    void LoadFromDisk() override;
    void SaveToDisk(const std::string& fileName) override;

    // The form's root (a TCustomForm, or a TDataModule); nullptr before the first load.
    TComponent* Root() const { return FRoot.get(); }
    // The form the designer shows: the root itself, or the frame around a data module.
    TCustomForm* DesignForm() const;
    const TDfmObject& Tree() const { return FTree; }
    const std::vector<std::string>& LoadWarnings() const { return FWarnings; }
    TComponent* FindDesignComponent(const std::string& name) const;
    // Selection by component names ("" is the root).
    void Select(const std::string& name, bool addToSelection);
    std::vector<std::string> SelectedNames() const { return FSelection; }
    // The designer's edits: a property of a component ("" for the root) given in the form
    // text's notation ("'Caption'", "12", "clRed"); the form position.
    void SetComponentProperty(const std::string& componentName, const std::string& property, const std::string& value);
    void MoveForm(int left, int top);
    int FormLeft() const;
    int FormTop() const;
    // The text of a class's declaration, read by the designer to find an ancestor.
    void RebuildRoot();
    // Whether the text names components of the root of that name ("Root.Component").
    bool NamesRoot(const std::string& rootName) const { return FNamedRoots.count(UpperCase(rootName)) != 0; }
    bool NamesRoots() const { return !FNamedRoots.empty(); }
    const std::string& IndexedClass() const { return FIndexedClass; }

private:
    friend class THostComponent;
    friend class THostIDE;
    void Build(const TDfmObject& tree);
    TComPtr<IOTAComponent> Wrap(TComponent* component);
    void ForgetWrappers();
    TDfmObject FTree;
    std::unique_ptr<TDfmDocument> FDocument;  // the file as read; nullptr for a new form
    std::unique_ptr<TComponent> FRoot;
    std::unique_ptr<TForm> FFrame;  // around a data module
    std::vector<std::string> FSelection;
    std::vector<std::string> FWarnings;
    std::set<std::string> FNamedRoots;  // upper case
    std::string FIndexedClass;          // the class the IDE knows this form by
    std::vector<TComPtr<THostComponent>> FWrappers;  // one per component handed out
    THostDesigner* FDesigner = nullptr;
    TComPtr<IDesigner> FDesignerRef;
    bool FModified = false;
};

// ---------------------------------------------------------------------------------------------
// Modules

// What every module shares: its file editors, owners, notifiers, saving and closing.
class THostModule {
public:
    THostModule(THostIDE& ide, THostModuleKind kind, std::string fileName);
    virtual ~THostModule();
    THostModule(const THostModule&) = delete;
    THostModule& operator=(const THostModule&) = delete;

    THostIDE& IDE() const { return FIDE; }
    THostModuleKind Kind() const { return FKind; }
    const std::string& ModuleFileName() const { return FFileName; }
    virtual IOTAModule* ModuleIntf() = 0;
    bool IsOpen() const { return FOpen; }

    // File editors in their order (source, header, form).
    int EditorCount() const { return static_cast<int>(FEditors.size()); }
    THostEditor* Editor(int index) const;
    THostEditor* FindEditor(const std::string& fileName) const;
    THostSourceEditor* SourceEditor() const;  // the first
    THostFormEditor* FormEditor() const;
    virtual bool IsModified() const;
    // The editor shown last of this module.
    THostEditor* CurrentEditor() const;
    void SetCurrentEditor(THostEditor* editor) { FCurrent = editor; }
    // The open projects that list this module's file.
    std::vector<THostProject*> Owners() const;

    // The notifications of this module, to every notifier attached now (new and older ones).
    void NotifyBeforeSave();
    void NotifyAfterSave();
    void NotifyModified();
    void NotifyRenamed(const std::string& newName);
    void NotifyDestroyed();
    bool AskCheckOverwrite();
    void NotifyOld(TNotifyCode code);

    int AddModuleNotifier(IOTAModuleNotifier* notifier);
    void RemoveModuleNotifier(int index);
    bool AddOldNotifier(TIModuleNotifier* notifier);
    bool RemoveOldNotifier(TIModuleNotifier* notifier);
    THostModuleInterface* ModuleInterface();  // a new reference

    // The IDE at times raises an access violation when asked for a module's file editor at an
    // index (a secondary file it has not loaded); from now on it does so for this index.
    void FailEditorIndex(int index) { FFailingEditorIndexes.push_back(index); }

    // IOTAModule operations shared by all kinds.
    TComPtr<IOTAEditor> GetModuleFileEditorImpl(int index);
    TComPtr<IOTAProject> GetOwnerImpl(int index);

    // The files this module reads and writes.
    void AddEditor(TComPtr<IOTAEditor> intf, THostEditor* editor);
    // Renames every file editor after a save as: the module's main file to newName, the others
    // by extension.
    void RenameFiles(const std::string& newName);
    void MarkClosed();

protected:
    friend class THostIDE;
    friend class THostModuleInterface;
    THostIDE& FIDE;
    THostModuleKind FKind;
    std::string FFileName;
    bool FOpen = true;
    std::vector<TComPtr<IOTAEditor>> FEditorIntfs;
    std::vector<THostEditor*> FEditors;
    THostEditor* FCurrent = nullptr;
    THostSourceEditor* FSource = nullptr;  // the first of each kind
    THostFormEditor* FForm = nullptr;
    std::vector<int> FFailingEditorIndexes;
    std::vector<TComPtr<IOTAModuleNotifier>> FNotifiers;  // index = registration; empty slots
    std::vector<TIModuleNotifier*> FOldNotifiers;         // each holds a reference
    THostModuleInterface* FModuleInterface = nullptr;     // weak; cleared by either side
};

// The IOTAModule operations of a module object of interface I.
template <class I>
class THostModuleObject : public TInterfaced<I>, public THostModule {
public:
    THostModuleObject(THostIDE& ide, THostModuleKind kind, std::string fileName)
        : THostModule(ide, kind, std::move(fileName)) {}
    IOTAModule* ModuleIntf() override { return this; }
    std::string GetFileName() override { return FFileName; }
    int GetModuleFileCount() override { return EditorCount(); }
    TComPtr<IOTAEditor> GetModuleFileEditor(int index) override { return GetModuleFileEditorImpl(index); }
    int GetOwnerCount() override { return static_cast<int>(Owners().size()); }
    TComPtr<IOTAProject> GetOwner(int index) override { return GetOwnerImpl(index); }
    TComPtr<IOTAEditor> GetCurrentEditor() override {
        THostEditor* e = CurrentEditor();
        return e ? TComPtr<IOTAEditor>(e->EditorIntf()) : nullptr;
    }
    int AddNotifier(IOTAModuleNotifier* notifier) override { return AddModuleNotifier(notifier); }
    void RemoveNotifier(int index) override { RemoveModuleNotifier(index); }
    bool Save(bool changeName, bool forceSave) override;
    bool CloseModule(bool forceClosed) override;
};

using THostUnitModule = THostModuleObject<IOTAModule>;

class THostTypeLibModule : public THostModuleObject<IOTATypeLibModule> {
public:
    using THostModuleObject::THostModuleObject;
};

// A project's options, kept in the "<project>.dof" file beside it ([Options] name=value).
class THostProjectOptions : public TInterfaced<IOTAProjectOptions> {
public:
    std::string GetOptionValue(const std::string& name) override;
    void SetOptionValue(const std::string& name, const std::string& value) override;
    bool GetModified() override { return FModified; }

    void Load(const std::string& optionsFile);
    void Save(const std::string& optionsFile);

private:
    std::vector<std::pair<std::string, std::string>> FValues;
    std::string FOther;  // the file's other sections
    bool FModified = false;
};

class THostProject : public THostModuleObject<IOTAProject> {
public:
    THostProject(THostIDE& ide, std::string fileName);
    int GetModuleCount() override { return static_cast<int>(FUnits.size()); }
    std::string GetModuleFileName(int index) override;
    TComPtr<IOTAProjectOptions> GetProjectOptions() override { return TComPtr<IOTAProjectOptions>(FOptions.Get()); }
    THostProjectOptions* Options() const { return FOptions.Get(); }
    std::string OptionsFileName() const { return ExistingFileName(ChangeFileExt(FFileName, ".dof")); }
    bool IsModified() const override { return THostModule::IsModified() || FOptions->GetModified(); }

    const std::vector<TProjectUnit>& Units() const { return FUnits; }
    // Reads the unit list from the project file's buffer; raises EProjectFileError.
    void ReadUnits();
    // Rewrites the buffer's unit list (the project becomes modified).
    void SetUnits(const std::vector<TProjectUnit>& units);
    bool Contains(const std::string& fileName) const;
    // The main .cpp of a C++Builder project; nullptr for other projects.
    THostSourceEditor* MainSource() const;

private:
    std::vector<TProjectUnit> FUnits;
    TComPtr<THostProjectOptions> FOptions;
};

class THostProjectGroup : public THostModuleObject<IOTAProjectGroup> {
public:
    THostProjectGroup(THostIDE& ide, std::string fileName);
    TComPtr<IOTAProject> GetActiveProject() override;
    int GetProjectCount() override;
    TComPtr<IOTAProject> GetProject(int index) override;
    void SetActiveProject(IOTAProject* project) override;

    std::vector<std::string> ProjectFiles() const { return FProjects; }
    void AddProjectFile(const std::string& fileName);
    void RemoveProjectFile(const std::string& fileName);
    const std::string& ActiveProjectFile() const { return FActive; }
    void SetActiveProjectFile(const std::string& fileName) { FActive = fileName; }
    void ReadProjects();
    // The IDE's active-project query of a group at times fails with an access violation; while
    // set, GetActiveProject does.
    void SetActiveProjectFails(bool value) { FActiveProjectFails = value; }

private:
    void Rewrite();
    std::vector<std::string> FProjects;
    std::string FActive;
    bool FActiveProjectFails = false;
};

// The older interface of a module (tool services).
class THostModuleInterface : public TIModuleInterface {
public:
    explicit THostModuleInterface(THostModule* module) : FModule(module) {}
    TIEditorInterface* GetEditorInterface() override;
    TIFormInterface* GetFormInterface() override;
    bool AddNotifier(TIModuleNotifier* notifier) override;
    bool RemoveNotifier(TIModuleNotifier* notifier) override;
    THostModule* Module() const { return FModule; }
    void Detach() { FModule = nullptr; }

protected:
    ~THostModuleInterface() override;

private:
    THostModule* FModule;
};

// ---------------------------------------------------------------------------------------------
// What the windows do for the core; host/ui implements it. Without one the core still works:
// editors then have no windows and typing goes to the buffer directly.

class THostUI {
public:
    virtual ~THostUI() = default;
    // Shows the source editor in an editor window (creating one when needed), activates that
    // window and answers the edit control's window.
    virtual HWND ShowSourceEditor(THostSourceEditor* editor) = 0;
    // Brings a form editor's form to the front.
    virtual void ShowFormEditor(THostFormEditor* editor) = 0;
    // Shows the type-library editor window of the module.
    virtual void ShowTypeLibrary(THostModule* module) = 0;
    // The module is being closed: its editors leave the windows.
    virtual void ModuleClosing(THostModule* module) = 0;
    // The buffer changed outside the windows (reload, read-only flag, rewrite).
    virtual void BufferChanged(THostSourceEditor* editor) = 0;
    // The projects or the messages changed.
    virtual void ProjectsChanged() = 0;
    virtual void MessageAdded(const std::string& group, const std::string& text) = 0;
    virtual void ShowMessageView(const std::string& group) = 0;
    // The native objects of the main window.
    virtual TMainMenu* MainMenu() = 0;
    virtual TCustomActionList* ActionList() = 0;
    virtual TCustomImageList* ImageList() = 0;
    virtual TToolBar* ToolBar(const std::string& name) = 0;
    virtual HWND MainWindow() = 0;
};

// ---------------------------------------------------------------------------------------------
// The IDE

struct THostMessage {
    std::string Group;
    std::string Text;
};

struct THostKeyBinding {
    int BindingIndex = -1;
    TShortCut Key = 0;
    std::string KeyboardName;
    std::string MenuItemName;
};

// A library loaded from the Experts key.
struct THostAddIn {
    std::string Name;  // the value name
    std::string Path;
    HMODULE Handle = nullptr;
    void (*Terminate)() = nullptr;
};

// Every notification the IDE sends, in the order sent, for tests and the command line.
struct THostEvent {
    std::string Text;  // e.g. "FileNotification(ofnFileOpened, /p/Unit1.pas)"
};


class THostToolServices;

class THostIDE {
public:
    explicit THostIDE(THostIDEKind kind = ikDelphi);
    ~THostIDE();
    THostIDE(const THostIDE&) = delete;
    THostIDE& operator=(const THostIDE&) = delete;

    THostIDEKind IDEKind() const { return FKind; }
    // "Software\Borland\Delphi\6.0" or "Software\Borland\C++Builder\6.0".
    std::string BaseRegistryKey() const;
    void AttachUI(THostUI* ui) { FUI = ui; }
    THostUI* UI() const { return FUI; }
    // The one running IDE (the last constructed), for objects without a back pointer.
    static THostIDE* Instance();

    // ----- add-ins
    // Sets BorlandIDEServices and ToolServices, then loads every library of the Experts key and
    // calls its entry. Failures are recorded in LoadErrors and shown in the message view.
    void LoadAddIns();
    // Calls the add-ins' terminate routines (the last loaded first), drops whatever they left
    // registered and unloads them.
    void UnloadAddIns();
    const std::vector<THostAddIn>& AddIns() const { return FAddIns; }
    const std::vector<std::string>& LoadErrors() const { return FLoadErrors; }
    // Closes every module (without asking), then unloads the add-ins.
    void Shutdown();

    // ----- files and projects (raise EHostError with a readable reason)
    THostModule* OpenFile(const std::string& fileName);
    THostProject* OpenProject(const std::string& fileName, bool newProjectGroup = false);
    THostProjectGroup* OpenProjectGroup(const std::string& fileName);
    // Asks to save a modified module unless forced; false when the user cancelled or a notifier
    // refused.
    bool CloseModule(THostModule* module, bool force);
    void CloseAll();
    // Saves the module's modified files (all with forceSave); false when refused or cancelled.
    bool SaveModule(THostModule* module, bool forceSave = false);
    void SaveModuleAs(THostModule* module, const std::string& newFileName);
    // Reads the module's files again; raises and keeps the module as it was when that fails.
    void ReloadModule(THostModule* module);
    THostModule* NewUnit(THostProject* project, bool withForm = true);
    void AddToProject(THostProject* project, const std::string& fileName);
    void RemoveFromProject(THostProject* project, const std::string& fileName);

    // ----- queries
    int ModuleCount() const { return static_cast<int>(FModules.size()); }
    THostModule* Module(int index) const;
    // The module that has a file editor of that name (or is that file); nullptr.
    THostModule* FindModule(const std::string& fileName) const;
    THostModule* CurrentModule() const { return FCurrent; }
    THostProjectGroup* ProjectGroup() const;
    THostProject* ActiveProject() const;
    THostSourceEditor* TopBuffer() const { return FTopBuffer; }
    THostProject* FindProject(const std::string& fileName) const;

    // ----- editors
    // Brings the editor to the front; a source editor gets a window (and its edit control).
    HWND ShowEditor(THostEditor* editor);
    // Takes the buffer out of the windows without closing its module (a type library's unit).
    void CloseEditorView(THostSourceEditor* editor);
    // The edit control showing the buffer, nullptr without windows.
    HWND EditControlOf(THostSourceEditor* editor) const;
    void BufferChanged(THostSourceEditor* editor);
    // A key typed into the top buffer without windows: Shift and Ctrl from the keyboard state.
    // Answers false when the buffer refused it (read-only).
    bool TypeKey(UINT vk);
    int RefusedKeys() const { return FRefusedKeys; }
    void CountRefusedKey() { ++FRefusedKeys; }
    // The menu item bound to the short-cut, clicked; false when none is bound.
    bool RunShortCut(TShortCut shortCut);
    std::string Clipboard;

    // ----- the designer
    void FormChanged(THostFormEditor* editor);
    bool ControlsLocked() const { return FControlsLocked; }
    void SetControlsLocked(bool value) { FControlsLocked = value; }
    // A component by "Root.Component" among the open forms; nullptr.
    TComponent* FindGlobalComponent(const std::string& name) const;
    TDesignClassRegistry& DesignClasses() { return FDesignClasses; }
    // The form editor whose root has that class; nullptr. Of several, the one nearest to the
    // file from (see Nearness: two projects of a group may both have a TForm1). skip is never
    // answered.
    THostFormEditor* FindFormEditorOfClass(const std::string& className, const std::string& from = "",
                                           const THostFormEditor* skip = nullptr) const;
    // The ancestor class of a form class, from the open unit that declares it (the nearest to
    // from, as above). Each text is read for its declarations once per change.
    std::string AncestorOf(const std::string& className, const std::string& from = "");
    // How near a module is to the file from: 0 it is that file's module, 1 a project lists both
    // or they share a folder, 2 otherwise.
    int Nearness(const THostModule* module, const std::string& from) const;
    // For THostSourceEditor: its text changed.
    void SourceChanged(THostSourceEditor* editor) { FStaleSources.insert(editor); }
    // For THostFormEditor: the class its tree declares, or whether it names other roots, changed.
    void FormIndexChanged(THostFormEditor* editor, const std::string& oldClass);
    // For THostModule: the names of its files, so that FindModule needs no search.
    void IndexFile(const std::string& fileName, THostModule* module);
    void IndexFiles(THostModule* module);
    void UnindexFiles(THostModule* module);
    // Builds again the other open forms whose texts name components of root (references that
    // could not be resolved while root was not open).
    void ResolveReferencesTo(THostFormEditor* editor);
    // Builds again the other open forms that refer to the form, as if it were closed already, so
    // that none keeps a pointer into it when it goes.
    void ReleaseReferencesTo(THostFormEditor* editor);
    // Whether another open form depends on root (inherits from it or refers to its components).
    std::string DependentOf(TComponent* root) const;

    // ----- messages
    const std::vector<THostMessage>& Messages() const { return FMessages; }
    std::vector<std::string> MessageGroups() const { return FGroups; }
    void AddMessageGroup(const std::string& name);
    void AddTitleMessage(const std::string& text, const std::string& group);

    // ----- notifications and registrations
    const std::vector<THostEvent>& Events() const { return FEvents; }
    void ClearEvents() { FEvents.clear(); }
    void LogEvent(const std::string& text);
    // Returns false when a notifier cancelled.
    bool NotifyFile(TOTAFileNotification code, const std::string& fileName);
    void NotifyOldFile(TFileNotification code, const std::string& fileName);
    int AddIDENotifier(IOTAIDENotifier* notifier);
    void RemoveIDENotifier(int index);
    int AddWizard(IOTAWizard* wizard);
    void RemoveWizard(int index);
    int WizardCount() const;  // registered now
    std::vector<TComPtr<IOTAWizard>> Wizards() const;
    int AddKeyboardBinding(IOTAKeyboardBinding* binding);
    void RemoveKeyboardBinding(int index);
    const std::vector<THostKeyBinding>& KeyBindings() const { return FKeyBindings; }
    bool AddOldNotifier(TIAddInNotifier* notifier);
    bool RemoveOldNotifier(TIAddInNotifier* notifier);
    int IDENotifierCount() const;
    int OldNotifierCount() const { return static_cast<int>(FOldNotifiers.size()); }

    // Runs an add-in callback: an exception it lets out is recorded in the exception report.
    void Guard(const std::string& what, const std::function<void()>& call);

    IInterface* Services() const;
    TIToolServices* ToolServicesObject() const;

    // For THostModule: the module came to the front / was renamed.
    void SetCurrent(THostModule* module, THostEditor* editor);

private:
    friend class THostModule;
    friend class THostSourceEditor;
    THostModule* Register(TComPtr<IOTAModule> intf, THostModule* module);
    THostModule* CreateModule(const std::string& fileName);
    THostProjectGroup* DefaultGroup(const std::string& folder);
    void Unregister(THostModule* module);
    std::string UniqueUnitName(const std::string& folder) const;

    THostIDEKind FKind;
    THostUI* FUI = nullptr;
    std::vector<TComPtr<IOTAModule>> FModuleIntfs;
    std::vector<THostModule*> FModules;
    THostModule* FCurrent = nullptr;
    THostSourceEditor* FTopBuffer = nullptr;
    std::vector<TComPtr<IOTAIDENotifier>> FIDENotifiers;
    std::vector<TComPtr<IOTAWizard>> FWizards;
    std::vector<TComPtr<IOTAKeyboardBinding>> FBindings;
    std::vector<THostKeyBinding> FKeyBindings;
    std::vector<TIAddInNotifier*> FOldNotifiers;
    std::vector<THostAddIn> FAddIns;
    std::vector<std::string> FLoadErrors;
    std::vector<THostMessage> FMessages;
    std::vector<std::string> FGroups;
    std::vector<THostEvent> FEvents;
    TDesignClassRegistry FDesignClasses;
    TComPtr<IInterface> FServices;
    std::unique_ptr<TIToolServices> FToolServices;
    bool FControlsLocked = false;
    int FRefusedKeys = 0;
    TComponent* FClosingRoot = nullptr;  // not found by name while it is being closed
    // The classes the open texts declare: upper-case class name -> where, with the ancestor.
    struct TDeclaredIn {
        THostSourceEditor* Editor;
        std::string Ancestor;
    };
    void RefreshDeclarations();
    void ForgetDeclarations(THostSourceEditor* editor);
    std::unordered_map<std::string, std::vector<TDeclaredIn>> FDeclarations;
    std::unordered_map<THostSourceEditor*, std::vector<std::string>> FDeclaredBy;
    std::unordered_set<THostSourceEditor*> FStaleSources;
    std::unordered_map<std::string, std::vector<THostModule*>> FFiles;          // upper-case file name
    std::unordered_map<std::string, std::vector<THostFormEditor*>> FFormClasses;  // upper-case class name
    std::unordered_set<THostFormEditor*> FReferringForms;  // forms whose texts name other roots
    std::map<THostSourceEditor*, HWND> FEditControls;
    std::vector<HWND> FPlainFrames;  // stand-in editor windows without a UI
};

// The text of a file; raises EHostError "Cannot open file X" when it cannot be read.
std::string ReadTextFile(const std::string& fileName);
// Writes atomically; raises EHostError "Cannot create file X" when the file is read-only or the
// folder cannot be written.
void WriteTextFile(const std::string& fileName, const std::string& text);
// The name of a file notification code, for event logs ("ofnFileOpened").
std::string FileNotificationName(TOTAFileNotification code);
std::string OldFileNotificationName(TFileNotification code);
std::string NotifyCodeName(TNotifyCode code);
