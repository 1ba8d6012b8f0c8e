#include "ide/QBRIDENotifier.h"

#include "ide/IDEHelpers.h"
#include "ide/QBRModuleNotifier.h"
#include "lifecycle/KDLSysUtils.h"
#include "model/uQBRFormNotifier.h"
#include "ota/ToolIntf.h"

void TQBRIDENotifier::Register() {
    TComPtr<IOTAServices> services = TIDE::OTAServices();
    if (services && FNotifierIndex == -1) FNotifierIndex = services->AddNotifier(this);
}

void TQBRIDENotifier::Unregister() {
    if (FNotifierIndex == -1) return;
    const int index = std::exchange(FNotifierIndex, -1);
    TComPtr<IOTAServices> services = TIDE::OTAServices();
    if (services) services->RemoveNotifier(index);
}

void TQBRIDENotifier::FileNotification(TOTAFileNotification code, const std::string& fileName, bool&) {
    if (code != ofnFileOpened || fileName.empty()) return;
    try {
        FileOpened(fileName);
    } catch (...) {
        HandleCurrentException();
    }
}

void TQBRIDENotifier::FileOpened(const std::string& fileName) {
    TComPtr<IOTAModule> module = TIDEHelper::FindFileModule(fileName);
    if (!module) return;
    TComPtr<IOTAProject> project;
    module.Supports(project);
    if (project) {
        TComPtr<IQBRProjectManagerImpl> projects;
        if (GlobalProjectManager && GlobalProjectManager.Supports(projects)) projects->AddProject(project.Get(), true);
    }
    TComPtr<IOTAFormEditor> form = TIDEHelper::GetFormEditor(module.Get());
    if (form && ToolServices != nullptr) {
        TIModuleInterface* moduleInterface = ToolServices->GetModuleInterface(module->GetFileName());
        if (moduleInterface != nullptr) {
            try {
                InstallFormNotifier(moduleInterface, form->GetFileName());
            } catch (...) {
                moduleInterface->Release();
                throw;
            }
            moduleInterface->Release();
        }
    }
    if (!project) MakeInterfaced<TQBRModuleNotifier>(module.Get());
}
