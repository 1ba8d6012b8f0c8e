#pragma once
// The Open Tools interfaces of the IDE: what an add-in may ask of the IDE and what it implements
// for the IDE to call. The IDE (host/) implements the services and objects; the add-in implements
// notifiers, wizards and keyboard bindings. Virtual functions are declared in slot order.
//
// Identifiers that add-ins have always compiled against keep their published values; the others
// are this IDE's own.
#include <string>

#include "com/Interface.h"
#include "vcl/Graphics.h"

class TComponent;
class TCustomForm;
class TMainMenu;
class TCustomActionList;
class TToolBar;
class TCustomImageList;
class TBitmap;
class TMenuItem;
using TShortCut = unsigned short;

class IOTAModule;
class IOTAEditor;
class IOTAEditBuffer;
class IOTAProject;

// ---------------------------------------------------------------------------------------------
// Notifiers (implemented by add-ins)

class IOTANotifier : public IInterface {
public:
    using Parent = TInterfaceParent<IOTANotifier, IInterface>;
    static constexpr TGUID IID{"{F17A7BCC-E07D-11D1-AB0B-00C04FB16FB3}"};
    virtual void AfterSave() = 0;
    virtual void BeforeSave() = 0;
    virtual void Destroyed() = 0;
    virtual void Modified() = 0;

protected:
    ~IOTANotifier() = default;
};

// A notifier attached to one module (IOTAModule::AddNotifier).
class IOTAModuleNotifier : public IOTANotifier {
public:
    using Parent = TInterfaceParent<IOTAModuleNotifier, IOTANotifier>;
    static constexpr TGUID IID{"{F17A7BCE-E07D-11D1-AB0B-00C04FB16FB3}"};
    // Asked before the module overwrites a file on disk; false refuses the save.
    virtual bool CheckOverwrite() = 0;
    // The module was saved under, or renamed to, newName.
    virtual void ModuleRenamed(const std::string& newName) = 0;

protected:
    ~IOTAModuleNotifier() = default;
};

// File notification codes of IOTAIDENotifier::FileNotification.
enum TOTAFileNotification {
    ofnFileOpening = 0,
    ofnFileOpened = 1,
    ofnFileClosing = 2,
    ofnDefaultDesktopLoad = 3,
    ofnDefaultDesktopSave = 4,
    ofnProjectDesktopLoad = 5,
    ofnProjectDesktopSave = 6,
    ofnPackageInstalled = 7,
    ofnPackageUninstalled = 8,
    ofnActiveProjectChanged = 9,
};

// An IDE-wide notifier (IOTAServices::AddNotifier).
class IOTAIDENotifier : public IOTANotifier {
public:
    using Parent = TInterfaceParent<IOTAIDENotifier, IOTANotifier>;
    static constexpr TGUID IID{"{F17A7BCF-E07D-11D1-AB0B-00C04FB16FB3}"};
    // fileName is the full name of the file; setting cancel refuses the operation.
    virtual void FileNotification(TOTAFileNotification code, const std::string& fileName, bool& cancel) = 0;
    virtual void BeforeCompile(IOTAProject* project, bool& cancel) = 0;
    virtual void AfterCompile(bool succeeded) = 0;

protected:
    ~IOTAIDENotifier() = default;
};

// Wizard states.
enum TWizardStateFlag { wsEnabled = 1, wsChecked = 2 };
using TWizardState = int;

class IOTAWizard : public IOTANotifier {
public:
    using Parent = TInterfaceParent<IOTAWizard, IOTANotifier>;
    static constexpr TGUID IID{"{B75C0CE0-EEA6-11D1-9504-00608CCBF153}"};
    virtual std::string GetIDString() = 0;
    virtual std::string GetName() = 0;
    virtual TWizardState GetState() = 0;
    virtual void Execute() = 0;

protected:
    ~IOTAWizard() = default;
};

// Key bindings (IOTAKeyboardServices::AddKeyboardBinding).
enum TBindingType { btComplete = 0, btPartial = 1 };

// Flags of a key binding.
constexpr int kfImplicitShift = 1;
constexpr int kfImplicitModifier = 2;
constexpr int kfImplicitKeypad = 4;

// What a keyboard binding receives to add its bindings to.
class IOTAKeyBindingServices : public IInterface {
public:
    static constexpr TGUID IID{"{0A1F4BC1-6A3E-4D52-9C39-6D1B7E0C2A01}"};
    // Binds the short-cuts to the menu item named menuItemName (run when a short-cut is typed).
    // No key handler and no context: the IDE runs the menu item itself.
    virtual bool AddKeyBinding(const TShortCut* keys, int keyCount, int flags, const std::string& keyboardName,
                               const std::string& menuItemName) = 0;

protected:
    ~IOTAKeyBindingServices() = default;
};

class IOTAKeyboardBinding : public IOTANotifier {
public:
    using Parent = TInterfaceParent<IOTAKeyboardBinding, IOTANotifier>;
    static constexpr TGUID IID{"{0A1F4BC2-6A3E-4D52-9C39-6D1B7E0C2A01}"};
    virtual TBindingType GetBindingType() = 0;
    virtual std::string GetDisplayName() = 0;
    virtual std::string GetName() = 0;
    virtual void BindKeyboard(IOTAKeyBindingServices* bindingServices) = 0;

protected:
    ~IOTAKeyboardBinding() = default;
};

// ---------------------------------------------------------------------------------------------
// Editors

class IOTAEditor : public IInterface {
public:
    using Parent = TInterfaceParent<IOTAEditor, IInterface>;
    static constexpr TGUID IID{"{0A1F4BD1-6A3E-4D52-9C39-6D1B7E0C2A01}"};
    virtual std::string GetFileName() = 0;
    virtual IOTAModule* GetModule() = 0;  // not an added reference; valid while the editor lives
    virtual bool GetModified() = 0;
    // Brings the editor to the front (opens a view for a source editor that has none).
    virtual void Show() = 0;
    virtual void MarkModified() = 0;

protected:
    ~IOTAEditor() = default;
};

// Block kinds of a source editor's selection.
enum TOTABlockType { btNonBlock = 0, btInclusive = 1, btLine = 2, btColumn = 3 };

struct TOTACharPos {
    int CharIndex = 0;
    int Line = 0;
    bool operator==(const TOTACharPos&) const = default;
};

class IOTASourceEditor : public IOTAEditor {
public:
    using Parent = TInterfaceParent<IOTASourceEditor, IOTAEditor>;
    static constexpr TGUID IID{"{0A1F4BD2-6A3E-4D52-9C39-6D1B7E0C2A01}"};
    virtual int GetEditViewCount() = 0;
    virtual TOTACharPos GetBlockStart() = 0;
    virtual void SetBlockStart(TOTACharPos pos) = 0;
    virtual TOTACharPos GetBlockAfter() = 0;
    virtual void SetBlockAfter(TOTACharPos pos) = 0;
    virtual TOTABlockType GetBlockType() = 0;
    virtual void SetBlockType(TOTABlockType kind) = 0;
    virtual bool GetBlockVisible() = 0;
    virtual void SetBlockVisible(bool visible) = 0;
    virtual std::string GetText() = 0;

protected:
    ~IOTASourceEditor() = default;
};

class IOTAEditBuffer : public IOTASourceEditor {
public:
    using Parent = TInterfaceParent<IOTAEditBuffer, IOTASourceEditor>;
    static constexpr TGUID IID{"{0A1F4BD3-6A3E-4D52-9C39-6D1B7E0C2A01}"};
    virtual bool IsReadOnly() = 0;
    virtual void SetIsReadOnly(bool readOnly) = 0;
    virtual bool IsModified() = 0;

protected:
    ~IOTAEditBuffer() = default;
};

// A component of a form being designed, as the IDE hands it out.
class IOTAComponent : public IInterface {
public:
    static constexpr TGUID IID{"{0A1F4BD4-6A3E-4D52-9C39-6D1B7E0C2A01}"};
    virtual std::string GetComponentType() = 0;
    virtual std::string GetName() = 0;
    virtual void Select(bool addToSelection) = 0;

protected:
    ~IOTAComponent() = default;
};

// The native object behind an IOTAComponent.
class INTAComponent : public IInterface {
public:
    static constexpr TGUID IID{"{0A1F4BD5-6A3E-4D52-9C39-6D1B7E0C2A01}"};
    virtual TComponent* GetComponent() = 0;

protected:
    ~INTAComponent() = default;
};

// The designer of a form: answers whether a component of another form may be linked to.
class IDesigner : public IInterface {
public:
    static constexpr TGUID IID{"{0A1F4BD6-6A3E-4D52-9C39-6D1B7E0C2A01}"};
    virtual TCustomForm* GetForm() = 0;  // the form being designed (for data modules, its host form)
    virtual bool IsComponentLinkable(TComponent* component) = 0;

protected:
    ~IDesigner() = default;
};

class IOTAFormEditor : public IOTAEditor {
public:
    using Parent = TInterfaceParent<IOTAFormEditor, IOTAEditor>;
    static constexpr TGUID IID{"{0A1F4BD7-6A3E-4D52-9C39-6D1B7E0C2A01}"};
    virtual TComPtr<IOTAComponent> GetRootComponent() = 0;
    virtual TComPtr<IOTAComponent> FindComponent(const std::string& name) = 0;
    virtual int GetSelCount() = 0;
    virtual TComPtr<IOTAComponent> GetSelComponent(int index) = 0;

protected:
    ~IOTAFormEditor() = default;
};

// The native side of a form editor.
class INTAFormEditor : public IInterface {
public:
    static constexpr TGUID IID{"{0A1F4BD8-6A3E-4D52-9C39-6D1B7E0C2A01}"};
    virtual TComPtr<IDesigner> GetFormDesigner() = 0;

protected:
    ~INTAFormEditor() = default;
};

// ---------------------------------------------------------------------------------------------
// Modules and projects

class IOTAModule : public IInterface {
public:
    using Parent = TInterfaceParent<IOTAModule, IInterface>;
    static constexpr TGUID IID{"{0A1F4BE1-6A3E-4D52-9C39-6D1B7E0C2A01}"};
    virtual std::string GetFileName() = 0;
    virtual int GetModuleFileCount() = 0;
    // The editor of the module's file at index (0 .. count - 1).
    virtual TComPtr<IOTAEditor> GetModuleFileEditor(int index) = 0;
    virtual int GetOwnerCount() = 0;
    virtual TComPtr<IOTAProject> GetOwner(int index) = 0;
    virtual TComPtr<IOTAEditor> GetCurrentEditor() = 0;
    // Returns the index under which the notifier is registered.
    virtual int AddNotifier(IOTAModuleNotifier* notifier) = 0;
    virtual void RemoveNotifier(int index) = 0;
    virtual bool Save(bool changeName, bool forceSave) = 0;
    // forceClosed closes without asking to save.
    virtual bool CloseModule(bool forceClosed) = 0;

protected:
    ~IOTAModule() = default;
};

// The options of a project (compiler, linker, folders), kept beside the project file.
class IOTAProjectOptions : public IInterface {
public:
    static constexpr TGUID IID{"{0A1F4BE5-6A3E-4D52-9C39-6D1B7E0C2A01}"};
    virtual std::string GetOptionValue(const std::string& name) = 0;
    virtual void SetOptionValue(const std::string& name, const std::string& value) = 0;
    // Changed since the project was opened or last saved.
    virtual bool GetModified() = 0;

protected:
    ~IOTAProjectOptions() = default;
};

class IOTAProject : public IOTAModule {
public:
    using Parent = TInterfaceParent<IOTAProject, IOTAModule>;
    static constexpr TGUID IID{"{0A1F4BE2-6A3E-4D52-9C39-6D1B7E0C2A01}"};
    virtual int GetModuleCount() = 0;
    // The full file name of the project's module at index.
    virtual std::string GetModuleFileName(int index) = 0;
    virtual TComPtr<IOTAProjectOptions> GetProjectOptions() = 0;

protected:
    ~IOTAProject() = default;
};

class IOTAProjectGroup : public IOTAModule {
public:
    using Parent = TInterfaceParent<IOTAProjectGroup, IOTAModule>;
    static constexpr TGUID IID{"{0A1F4BE3-6A3E-4D52-9C39-6D1B7E0C2A01}"};
    virtual TComPtr<IOTAProject> GetActiveProject() = 0;
    virtual int GetProjectCount() = 0;
    virtual TComPtr<IOTAProject> GetProject(int index) = 0;
    virtual void SetActiveProject(IOTAProject* project) = 0;

protected:
    ~IOTAProjectGroup() = default;
};

// A type library; tested for by type only.
class IOTATypeLibModule : public IOTAModule {
public:
    using Parent = TInterfaceParent<IOTATypeLibModule, IOTAModule>;
    static constexpr TGUID IID{"{0A1F4BE4-6A3E-4D52-9C39-6D1B7E0C2A01}"};

protected:
    ~IOTATypeLibModule() = default;
};

// ---------------------------------------------------------------------------------------------
// Services (reached through BorlandIDEServices)

class IOTAServices : public IInterface {
public:
    static constexpr TGUID IID{"{0A1F4BF1-6A3E-4D52-9C39-6D1B7E0C2A01}"};
    virtual int AddNotifier(IOTAIDENotifier* notifier) = 0;
    virtual void RemoveNotifier(int index) = 0;
    // The IDE's settings key under HKEY_CURRENT_USER, e.g. "Software\Borland\Delphi\6.0".
    virtual std::string GetBaseRegistryKey() = 0;
    // The IDE's main window.
    virtual void* GetParentHandle() = 0;

protected:
    ~IOTAServices() = default;
};

class IOTAWizardServices : public IInterface {
public:
    static constexpr TGUID IID{"{B75C0CE3-EEA6-11D1-9504-00608CCBF153}"};
    // Returns the index under which the wizard is registered; the IDE keeps a reference.
    virtual int AddWizard(IOTAWizard* wizard) = 0;
    // Releases the IDE's reference.
    virtual void RemoveWizard(int index) = 0;

protected:
    ~IOTAWizardServices() = default;
};

class IOTAModuleServices : public IInterface {
public:
    static constexpr TGUID IID{"{0A1F4BF2-6A3E-4D52-9C39-6D1B7E0C2A01}"};
    virtual TComPtr<IOTAModule> CurrentModule() = 0;
    virtual TComPtr<IOTAModule> FindModule(const std::string& fileName) = 0;
    virtual int GetModuleCount() = 0;
    virtual TComPtr<IOTAModule> GetModule(int index) = 0;

protected:
    ~IOTAModuleServices() = default;
};

class IOTAActionServices : public IInterface {
public:
    static constexpr TGUID IID{"{0A1F4BF3-6A3E-4D52-9C39-6D1B7E0C2A01}"};
    virtual bool OpenFile(const std::string& fileName) = 0;
    virtual bool OpenProject(const std::string& projectName, bool newProjectGroup) = 0;
    virtual bool CloseFile(const std::string& fileName) = 0;
    // Raises when the file cannot be reloaded.
    virtual bool ReloadFile(const std::string& fileName) = 0;
    virtual bool SaveFile(const std::string& fileName) = 0;

protected:
    ~IOTAActionServices() = default;
};

class IOTAEditorServices : public IInterface {
public:
    static constexpr TGUID IID{"{0A1F4BF4-6A3E-4D52-9C39-6D1B7E0C2A01}"};
    virtual TComPtr<IOTAEditBuffer> TopBuffer() = 0;

protected:
    ~IOTAEditorServices() = default;
};

// A message group of the message view.
class IOTAMessageGroup : public IInterface {
public:
    static constexpr TGUID IID{"{0A1F4BF5-6A3E-4D52-9C39-6D1B7E0C2A01}"};
    virtual std::string GetName() = 0;

protected:
    ~IOTAMessageGroup() = default;
};

class IOTAMessageServices : public IInterface {
public:
    static constexpr TGUID IID{"{0A1F4BF6-6A3E-4D52-9C39-6D1B7E0C2A01}"};
    virtual TComPtr<IOTAMessageGroup> GetGroup(const std::string& groupName) = 0;
    virtual TComPtr<IOTAMessageGroup> AddMessageGroup(const std::string& groupName) = 0;
    virtual void AddTitleMessage(const std::string& text, IOTAMessageGroup* group) = 0;
    virtual void ShowMessageView(IOTAMessageGroup* group) = 0;

protected:
    ~IOTAMessageServices() = default;
};

// The native objects of the IDE.
class INTAServices : public IInterface {
public:
    static constexpr TGUID IID{"{0A1F4BF7-6A3E-4D52-9C39-6D1B7E0C2A01}"};
    virtual TMainMenu* GetMainMenu() = 0;
    virtual TCustomActionList* GetActionList() = 0;
    virtual TCustomImageList* GetImageList() = 0;
    virtual TToolBar* GetToolBar(const std::string& toolBarName) = 0;
    // Adds a bitmap to the IDE's image list; maskColor is transparent. Returns the image index.
    virtual int AddMasked(TBitmap* image, TColor maskColor) = 0;

protected:
    ~INTAServices() = default;
};

class IOTAKeyboardServices : public IInterface {
public:
    static constexpr TGUID IID{"{0A1F4BF8-6A3E-4D52-9C39-6D1B7E0C2A01}"};
    virtual int AddKeyboardBinding(IOTAKeyboardBinding* binding) = 0;
    virtual void RemoveKeyboardBinding(int index) = 0;

protected:
    ~IOTAKeyboardServices() = default;
};

// The IDE's service object. The IDE sets it before it calls an add-in's entry point.
extern IInterface* BorlandIDEServices;

// Looks a service up on BorlandIDEServices; empty when there is none or the IDE does not offer it.
template <class I>
TComPtr<I> IDEService() {
    TComPtr<I> out;
    if (BorlandIDEServices) Supports(BorlandIDEServices, out);
    return out;
}

// The base of notifier objects: implements the four notifier operations of every listed
// interface as doing nothing; descendants override the ones they need.
//   class TMyWizard : public TNotifierObject<IOTAWizard, IOTAIDENotifier> { ... };
template <class... Ifaces>
class TNotifierObject : public TInterfaced<Ifaces...> {
public:
    void AfterSave() override {}
    void BeforeSave() override {}
    void Destroyed() override {}
    void Modified() override {}
};

// The entry point every add-in library exports, called once by the IDE after it has set
// BorlandIDEServices and ToolServices:
//     extern "C" bool QBRENTRY(int, int, void (**terminate)(), int);
// The add-in stores its terminate routine in *terminate; the IDE calls that routine at shutdown,
// before it unloads the library. False means the add-in did not start; the IDE unloads it again.
using TQbrEntryProc = bool (*)(int, int, void (**terminate)(), int);
constexpr const char* QbrEntryName = "QBRENTRY";
