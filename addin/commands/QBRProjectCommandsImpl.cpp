#include "commands/QBRProjectCommandsImpl.h"

#include <functional>

#include "commands/QBRCommandHooks.h"
#include "lifecycle/KDLSysUtils.h"
#include "settings_ui/uFrmProjectProperties.h"
#include "win/Presenter.h"

namespace {

TComPtr<IQBRProvider> CurrentProvider() {
    return GlobalProviderManager ? GlobalProviderManager->CurrentProvider() : nullptr;
}

// Runs the provider's binding step for the project's file and binds the project again. A
// binding written but not taking (the repository project cannot be opened) is told to the user:
// the project is not under source control, whatever the provider answered.
bool BindThrough(IQBRProject* project, const std::function<bool(IQBRProvider&, const std::string&)>& bind) {
    if (project == nullptr) return false;
    TComPtr<IQBRProvider> provider = CurrentProvider();
    if (!provider) return false;
    if (!bind(*provider, project->FileName())) return false;
    TComPtr<IQBRProjectImpl> impl;
    if (Supports(project, impl)) impl->Rebind();
    if (project->IsConnected()) return true;
    PostRefresh();
    ShowMessageBox(project->Name() + " could not be connected to source control.", MB_OK | MB_ICONERROR, 0);
    return false;
}

}  // namespace

bool TQBRProjectCommandsImpl::AddProject(IQBRProject* project) {
    if (!BindThrough(project, [](IQBRProvider& p, const std::string& file) { return p.CreateProject(file); }))
        return false;
    if (GlobalFilesCommands) {
        GlobalFilesCommands->SetProject(project);
        GlobalFilesCommands->ExecuteCommand(SCC_COMMAND_ADD, false, true);
    }
    PostRefresh();
    return true;
}

bool TQBRProjectCommandsImpl::ConnectProject(IQBRProject* project) {
    if (!BindThrough(project, [](IQBRProvider& p, const std::string& file) { return p.ConnectProject(file); }))
        return false;
    PostRefresh();
    return true;
}

void TQBRProjectCommandsImpl::ShareFiles(IQBRProject* project) {
    if (project != nullptr) project->AddFromSourceControl();
}

void TQBRProjectCommandsImpl::OpenProjectFromSourceControl(std::string& folder) {
    folder.clear();
    if (TComPtr<IQBRProvider> provider = CurrentProvider()) provider->OpenProjectFromSourceControl(folder);
}

void TQBRProjectCommandsImpl::ShowProjectProperties(IQBRProject* project) {
    if (project == nullptr) return;
    std::unique_ptr<TFrmProjectProperties> form;
    {
        TComPtr<IInterface> cursor = NewCursorRecall(crHourGlass);
        form = TFrmProjectProperties::New();
        form->SetProject(project);
    }
    form->ShowModal();
}

void TQBRProjectCommandsImpl::RunSourceControl(IQBRProject* project) {
    if (project != nullptr && project->IsConnected()) {
        project->RunSourceControl();
        return;
    }
    if (TComPtr<IQBRProvider> provider = CurrentProvider()) provider->RunSourceControl();
}
