#pragma once
// The IDE's open projects as the object model sees them: each project reads its binding from the
// binding file beside it and keeps a provider context of its own with its SCC project open.
#include <memory>
#include <string>
#include <vector>

#include "config/QBRConfig.h"
#include "ide/QBRNotifiers.h"
#include "model/QBRTypes.h"
#include "ota/ToolsAPI.h"
#include "rtl/Classes.h"

class TSccContext;
class TQBRProjectNotifier;

class TQBRProjectImpl : public TInterfaced<IQBRProjectImpl> {
public:
    // Binds at once from the binding file; a provider library that fails to load raises.
    explicit TQBRProjectImpl(const std::string& fileName);
    ~TQBRProjectImpl() override;

    bool IsConnected() override { return FContext != nullptr; }
    std::string FileName() override { return FFileName; }
    TComPtr<IQBRProvider> Provider() override { return FProvider; }
    std::string Name() override { return FName; }
    TComPtr<IQBRProjectExtension> Extension() override;
    void ShowProperties() override;
    void AddFromSourceControl() override;
    void RunSourceControl() override;

    TSccContext* Context() override { return FContext.get(); }
    void Rebind() override;

private:
    void Bind();
    void CloseContext();
    void RequireConnection(int line) const;

    std::string FFileName;
    std::string FFolder;
    std::string FName;
    TComPtr<IQBRProvider> FProvider;
    std::unique_ptr<TSccContext> FContext;
};

class TQBRProjectExtension : public TInterfaced<IQBRProjectExtension> {
public:
    explicit TQBRProjectExtension(const std::string& projectFileName);

    int FileCount() override;
    std::string GetFile(int index) override;
    void AddFile(const std::string& name) override;
    int FolderCount() override;
    std::string GetFolder(int index) override;
    void AddFolder(const std::string& name) override;
    void Clear() override;

private:
    void Load(bool force);

    TQBRProjectIni FBinding;
    TStringList FFiles;
    TStringList FFolders;
    bool FLoaded = false;
};

class TQBRProjectManagerImpl : public TInterfaced<IQBRProjectManagerImpl> {
public:
    TQBRProjectManagerImpl();
    // Detaches the project notifiers that are still attached to IDE projects.
    ~TQBRProjectManagerImpl() override;

    TComPtr<IQBRProject> CurrentProject() override;
    TComPtr<IQBRProject> ProjectByFileName(const std::string& fileName) override;
    void AddProject(IOTAProject* ideProject, bool checkExisting) override;

    // Used by the project notifier: the IDE closed or renamed the project.
    void RemoveProject(IOTAProject* ideProject);
    void RenameProject(const std::string& oldName, const std::string& newName);
    // The registered project, or the IDE's open project registered on the spot; empty when
    // neither knows the name.
    TComPtr<IQBRProject> FindProject(const std::string& fileName);
    // A notifier tells the manager when it leaves its IDE project.
    void NotifierDetached(TQBRProjectNotifier* notifier);

    int ProjectCount() const { return static_cast<int>(FProjects.size()); }

private:
    int IndexOfProject(const std::string& fileName) const;

    std::vector<TComPtr<IQBRProject>> FProjects;
    std::vector<TQBRProjectNotifier*> FNotifiers;  // attached, held by their IDE modules
};

// Watches one IDE project: offers the check-out of its read-only project file before a save,
// and tells the manager when the project is closed or saved under a new name.
class TQBRProjectNotifier : public TQBRNotifier {
public:
    TQBRProjectNotifier(IOTAProject* ideProject, TQBRProjectManagerImpl* manager);

    void BeforeSave() override;
    void Destroyed() override;
    void ModuleRenamed(const std::string& newName) override;

    // Leaves the IDE project (once).
    void Detach();
    const std::string& FileName() const { return FFileName; }

private:
    bool HasUnsavedChanges();

    IOTAProject* FIDEProject;  // valid until Destroyed
    std::string FFileName;
    TQBRProjectManagerImpl* FManager;
    int FNotifierIndex = -1;
};

// The project of a file name as the run's project manager knows it (registering a project the
// IDE has open), or empty when neither the manager nor the IDE knows it: unlike
// ProjectByFileName, a missing project is an answer here, for objects that outlive their project.
TComPtr<IQBRProject> FindKnownProject(const std::string& fileName);
