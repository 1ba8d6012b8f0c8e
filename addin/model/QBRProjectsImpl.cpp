#include "model/QBRProjectsImpl.h"

#include <algorithm>

#include "ide/IDEHelpers.h"
#include "lifecycle/KDLSysUtils.h"
#include "model/QBRItemsManagerImpl.h"
#include "rtl/SysUtils.h"
#include "scc/SccContext.h"
#include "vcl/Forms.h"

namespace {

constexpr const char* UnitName = "QBRProjectsImpl";
constexpr int NotFoundLine = 143;
constexpr int RemoveMissingLine = 182;
constexpr int RenameMissingLine = 221;
constexpr int NotConnectedLine = 90;

// Inside a catch block of an IDE callback: the IDE's exception report.
void ReportException() {
    if (Application != nullptr) Application->HandleException(nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// A project

TQBRProjectImpl::TQBRProjectImpl(const std::string& fileName)
    : FFileName(fileName), FFolder(ExtractFileDir(fileName)), FName(ExtractBaseName(fileName)) {
    Bind();
}

TQBRProjectImpl::~TQBRProjectImpl() { CloseContext(); }

void TQBRProjectImpl::CloseContext() {
    if (!FContext) return;
    // Items keep a plain pointer to the context: they let go of it before it is freed.
    if (TQBRItemsManagerImpl* items = ItemsManagerImpl()) items->ContextClosed(FContext.get());
    FContext.reset();
}

void TQBRProjectImpl::Bind() {
    CloseContext();
    FProvider = nullptr;
    TQBRProjectIni ini(FFileName);
    if (!ini.IsBound() || !GlobalProviderManager) return;
    TComPtr<IQBRProvider> provider = GlobalProviderManager->ProviderByName(ini.GetProvider());
    if (!provider) return;
    TComPtr<IQBRProviderImpl> impl;
    if (!provider.Supports(impl)) return;
    FContext = impl->OpenProjectContext(FFolder, ini.GetProjectName(), ini.GetAuxPath());
    if (FContext) FProvider = provider;
}

void TQBRProjectImpl::Rebind() {
    Bind();
    TComPtr<IQBRItemsManagerImpl> items;
    if (GlobalItemsManager && GlobalItemsManager.Supports(items)) items->RefreshProjectItems(this);
}

TComPtr<IQBRProjectExtension> TQBRProjectImpl::Extension() {
    if (FFileName.empty()) return nullptr;
    return MakeInterfaced<TQBRProjectExtension>(FFileName);
}

void TQBRProjectImpl::RequireConnection(int line) const {
    Assert(FContext != nullptr, UnitName, line);
}

void TQBRProjectImpl::ShowProperties() {
    RequireConnection(NotConnectedLine);
    auto cursor = NewCursorRecall(crHourGlass);
    bool reload = false;
    FContext->Properties(FFolder, reload);
}

void TQBRProjectImpl::AddFromSourceControl() {
    RequireConnection(NotConnectedLine);
    auto cursor = NewCursorRecall(crHourGlass);
    FContext->AddFromScc();
}

void TQBRProjectImpl::RunSourceControl() {
    RequireConnection(NotConnectedLine);
    auto cursor = NewCursorRecall(crHourGlass);
    FContext->RunScc(FFileName);
}

// ---------------------------------------------------------------------------------------------
// Extra files and folders

TQBRProjectExtension::TQBRProjectExtension(const std::string& projectFileName) : FBinding(projectFileName) {}

void TQBRProjectExtension::Load(bool force) {
    if (force != FLoaded) return;
    FFiles.Clear();
    FFolders.Clear();
    FBinding.ReadFiles(FFiles);
    FBinding.ReadDirs(FFolders);
    FLoaded = true;
}

int TQBRProjectExtension::FileCount() {
    Load(false);
    return FFiles.Count();
}

std::string TQBRProjectExtension::GetFile(int index) {
    Load(false);
    return FFiles[index];
}

void TQBRProjectExtension::AddFile(const std::string& name) {
    FBinding.AddFile(name);
    Load(true);
}

int TQBRProjectExtension::FolderCount() {
    Load(false);
    return FFolders.Count();
}

std::string TQBRProjectExtension::GetFolder(int index) {
    Load(false);
    return FFolders[index];
}

void TQBRProjectExtension::AddFolder(const std::string& name) {
    FBinding.AddDir(name);
    Load(true);
}

void TQBRProjectExtension::Clear() { FBinding.ClearDirsAndFiles(); }

// ---------------------------------------------------------------------------------------------
// The manager

TQBRProjectManagerImpl::TQBRProjectManagerImpl() = default;

TQBRProjectManagerImpl::~TQBRProjectManagerImpl() {
    // The IDE keeps its projects open after the add-in has gone: their notifiers must not call
    // back into a manager that no longer exists.
    while (!FNotifiers.empty()) FNotifiers.back()->Detach();
}

int TQBRProjectManagerImpl::IndexOfProject(const std::string& fileName) const {
    for (size_t i = 0; i < FProjects.size(); ++i)
        if (SameText(FProjects[i]->FileName(), fileName)) return static_cast<int>(i);
    return -1;
}

TComPtr<IQBRProject> TQBRProjectManagerImpl::CurrentProject() {
    const std::string name = TIDEHelper::GetCurrentProjectFileName();
    if (name.empty()) return nullptr;
    return ProjectByFileName(name);
}

TComPtr<IQBRProject> TQBRProjectManagerImpl::FindProject(const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    const int index = IndexOfProject(fileName);
    if (index >= 0) return FProjects[index];
    TComPtr<IOTAProject> ideProject = TIDEHelper::FindFileProject(fileName);
    if (!ideProject) return nullptr;
    AddProject(ideProject.Get(), false);
    const int added = IndexOfProject(fileName);
    return added >= 0 ? FProjects[added] : FProjects.back();
}

TComPtr<IQBRProject> TQBRProjectManagerImpl::ProjectByFileName(const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    TComPtr<IQBRProject> project = FindProject(fileName);
    Assert(project != nullptr, fileName + " not found", UnitName, NotFoundLine);
    return project;
}

void TQBRProjectManagerImpl::AddProject(IOTAProject* ideProject, bool checkExisting) {
    const std::string fileName = ideProject->GetFileName();
    if (checkExisting && IndexOfProject(fileName) >= 0) return;
    TComPtr<IQBRProject> project = MakeInterfaced<TQBRProjectImpl>(fileName);
    FProjects.push_back(project);
    FNotifiers.push_back(MakeInterfaced<TQBRProjectNotifier>(ideProject, this).Get());
    if (project->IsConnected() && GlobalConfig != nullptr && GlobalConfig->Options()->SyncOnOpen() &&
        GlobalFilesCommands) {
        GlobalFilesCommands->SetProject(project.Get());
        GlobalFilesCommands->GetFilesOnOpen();
    }
}

void TQBRProjectManagerImpl::RemoveProject(IOTAProject* ideProject) {
    const std::string fileName = ideProject->GetFileName();
    const int index = IndexOfProject(fileName);
    Assert(index >= 0, "Could not find project " + fileName, UnitName, RemoveMissingLine);
    TComPtr<IQBRProject> project = FProjects[index];
    if (project->IsConnected() && GlobalConfig != nullptr && GlobalConfig->Options()->SyncOnClose() &&
        GlobalFilesCommands) {
        GlobalFilesCommands->SetProject(project.Get());
        GlobalFilesCommands->CheckInFilesOnClose();
    }
    FProjects.erase(FProjects.begin() + IndexOfProject(fileName));
    TComPtr<IQBRModuleManagerImpl> modules;
    if (GlobalModuleManager && GlobalModuleManager.Supports(modules)) modules->Clear();
}

void TQBRProjectManagerImpl::RenameProject(const std::string& oldName, const std::string& newName) {
    const int index = IndexOfProject(oldName);
    Assert(index >= 0, UnitName, RenameMissingLine);
    // The new object first: when binding it fails, the old registration stays as it was.
    TComPtr<IQBRProject> renamed = MakeInterfaced<TQBRProjectImpl>(newName);
    FProjects.erase(FProjects.begin() + index);
    FProjects.push_back(renamed);
    TComPtr<IQBRModuleManagerImpl> modules;
    if (GlobalModuleManager && GlobalModuleManager.Supports(modules)) modules->Clear();
}

void TQBRProjectManagerImpl::NotifierDetached(TQBRProjectNotifier* notifier) {
    FNotifiers.erase(std::remove(FNotifiers.begin(), FNotifiers.end(), notifier), FNotifiers.end());
}

// ---------------------------------------------------------------------------------------------
// The project notifier

TQBRProjectNotifier::TQBRProjectNotifier(IOTAProject* ideProject, TQBRProjectManagerImpl* manager)
    : FIDEProject(ideProject), FFileName(ideProject->GetFileName()), FManager(manager) {
    FNotifierIndex = FIDEProject->AddNotifier(this);
}

void TQBRProjectNotifier::Detach() {
    if (FManager == nullptr) return;
    TComPtr<IOTAModuleNotifier> self(this);  // the module's and the registry's may be the last
    TQBRProjectManagerImpl* manager = std::exchange(FManager, nullptr);
    manager->NotifierDetached(this);
    Unregister();
    // The module's reference may be the last one: nothing of this object is used afterwards.
    IOTAProject* project = std::exchange(FIDEProject, nullptr);
    project->RemoveNotifier(std::exchange(FNotifierIndex, -1));
}

bool TQBRProjectNotifier::HasUnsavedChanges() {
    TComPtr<IOTAProjectOptions> options = FIDEProject->GetProjectOptions();
    if (options && options->GetModified()) return true;
    const int count = FIDEProject->GetModuleFileCount();
    for (int i = 0; i < count; ++i) {
        TComPtr<IOTAEditor> editor = TIDEHelper::GetModuleFileEditor(FIDEProject, i);
        if (!editor) continue;
        if (editor->GetModified()) return true;
        TComPtr<IOTAEditBuffer> buffer;
        if (editor.Supports(buffer) && buffer->IsModified()) return true;
    }
    return false;
}

void TQBRProjectNotifier::BeforeSave() {
    try {
        if (FManager == nullptr || !IsFileReadOnly(FFileName) || !HasUnsavedChanges() || !GlobalModuleManager) return;
        TComPtr<IQBRItem> item = GlobalModuleManager->ItemForFile(FFileName);
        if (!item) return;
        const int statusClass = item->StatusClass();
        if (statusClass != 0 && statusClass != 1) return;
        const std::string text = item->FileName() + "\rThe file is under source control and has read-only attributes." +
                                 "\rWould you like to check it out?";
        if (ShowMessageBox(text, MB_YESNO | MB_ICONQUESTION, 0) != IDYES || !GlobalFilesCommands) return;
        GlobalFilesCommands->SetProject(FManager->ProjectByFileName(FFileName).Get());
        GlobalFilesCommands->SetItem(item.Get());
        GlobalFilesCommands->ExecuteCommand(SCC_COMMAND_CHECKOUT, true, true);
    } catch (...) {
        ReportException();
    }
}

void TQBRProjectNotifier::Destroyed() {
    TComPtr<IOTAModuleNotifier> self(this);  // Detach may drop the module's reference
    try {
        if (FManager == nullptr) return;
        TQBRProjectManagerImpl* manager = FManager;
        IOTAProject* project = FIDEProject;
        Detach();
        // The add-in is shutting down, not the IDE closing the project: nothing is checked in.
        if (GlobalNotifiersManager != nullptr && GlobalNotifiersManager->Closing()) return;
        manager->RemoveProject(project);
    } catch (...) {
        ReportException();
    }
}

void TQBRProjectNotifier::ModuleRenamed(const std::string& newName) {
    try {
        if (FManager == nullptr || newName == FFileName || FIDEProject->GetFileName() != newName) return;
        FManager->RenameProject(FFileName, newName);
        FFileName = newName;
    } catch (...) {
        ReportException();
    }
}

TComPtr<IQBRProject> FindKnownProject(const std::string& fileName) {
    if (!GlobalProjectManager || fileName.empty()) return nullptr;
    if (auto* manager = dynamic_cast<TQBRProjectManagerImpl*>(GlobalProjectManager.Get()))
        return manager->FindProject(fileName);
    return GlobalProjectManager->ProjectByFileName(fileName);
}
