#pragma once
// The IDE's older tool services: the add-in notifier that reports files added to and removed
// from a project, and the module interface whose notifier reports form changes and selections.
// These are reference-counted classes rather than interfaces: AddRef and Release, and the object
// frees itself when the last reference goes.
#include <string>

// Reference counting of the older interfaces. A new object holds one reference.
class TInterface {
public:
    TInterface() = default;
    TInterface(const TInterface&) = delete;
    TInterface& operator=(const TInterface&) = delete;
    virtual int AddRef();
    virtual int Release();
    int RefCount() const { return FRefCount; }

protected:
    virtual ~TInterface() = default;

private:
    int FRefCount = 1;
};

// File notification codes of TIAddInNotifier::FileNotification.
enum TFileNotification {
    fnFileOpening = 0,
    fnFileOpened = 1,
    fnFileClosing = 2,
    fnProjectOpening = 3,
    fnProjectOpened = 4,
    fnProjectClosing = 5,
    fnAddedToProject = 6,
    fnRemovedFromProject = 7,
    fnDefaultDesktopLoad = 8,
    fnDefaultDesktopSave = 9,
    fnProjectDesktopLoad = 10,
    fnProjectDesktopSave = 11,
    fnPackageInstalled = 12,
    fnPackageUninstalled = 13,
};

// Event notification codes of TIAddInNotifier::EventNotification.
enum TEventNotification { enBeforeCompile = 0, enAfterCompile = 1 };

// The base of add-in notifiers: both operations do nothing.
class TIAddInNotifier : public TInterface {
public:
    virtual void FileNotification(TFileNotification code, const std::string& fileName, bool& cancel);
    virtual void EventNotification(TEventNotification code, bool& cancel);
};

// Notification codes of TIModuleNotifier::Notify, in their numeric order.
enum TNotifyCode {
    ncModuleDeleted = 0,
    ncModuleRenamed = 1,
    ncEditorModified = 2,
    ncFormModified = 3,
    ncEditorSelected = 4,
    ncFormSelected = 5,
    ncBeforeSave = 6,
    ncAfterSave = 7,
    ncFormSaving = 8,
    ncProjResModified = 9,
};

class TIComponentInterface;

// The base of module notifiers: both operations do nothing.
class TIModuleNotifier : public TInterface {
public:
    virtual void Notify(TNotifyCode code);
    virtual void ComponentRenamed(void* componentHandle, const std::string& oldName, const std::string& newName);
};

// The source editor of a module, as the older services see it.
class TIEditorInterface : public TInterface {
public:
    virtual std::string FileName() = 0;
};

// The form of a module, as the older services see it.
class TIFormInterface : public TInterface {
public:
    virtual std::string FileName() = 0;
};

class TIModuleInterface : public TInterface {
public:
    // Each returns a new reference that the caller releases, or null when there is none.
    virtual TIEditorInterface* GetEditorInterface() = 0;
    virtual TIFormInterface* GetFormInterface() = 0;
    virtual bool AddNotifier(TIModuleNotifier* notifier) = 0;
    virtual bool RemoveNotifier(TIModuleNotifier* notifier) = 0;
};

class TIToolServices {
public:
    virtual ~TIToolServices() = default;
    virtual bool AddNotifier(TIAddInNotifier* notifier) = 0;
    virtual bool RemoveNotifier(TIAddInNotifier* notifier) = 0;
    // The module interface of an open file (a new reference), or null.
    virtual TIModuleInterface* GetModuleInterface(const std::string& fileName) = 0;
};

// The IDE's older service object. The IDE sets it before it calls an add-in's entry point.
extern TIToolServices* ToolServices;
