#include "web/uFrmBugReport.h"

#include <sys/utsname.h>

#include "config/QBRConfig.h"
#include "config/QBRConfigHelpers.h"
#include "lifecycle/QBRManager.h"
#include "model/QBRTypes.h"

QBR_IMPLEMENT_COMPONENT(TFrmBugReport);

std::string PlatformDescription() {
    struct utsname names {};
    if (uname(&names) != 0) return "";
    return std::string(names.sysname) + " " + names.release + " " + names.machine;
}

namespace {

std::string CurrentProviderName() {
    if (!GlobalProviderManager) return "";
    try {
        if (TComPtr<IQBRProvider> provider = GlobalProviderManager->CurrentProvider()) return provider->Name();
        return "";
    } catch (const std::exception&) {
        // A provider that does not load is a likely subject of the report: name it all the same.
        return TQBRProvidersConfig().GetDefaultProviderName();
    }
}

}  // namespace

TFrmBugReport::TFrmBugReport(TComponent* AOwner) : TFrmWebForm(AOwner, TFrmBugReport::ClassInfo) {
    edVersion = dynamic_cast<TEdit*>(FindComponent("edVersion"));
    edBuild = dynamic_cast<TEdit*>(FindComponent("edBuild"));
    edProvider = dynamic_cast<TEdit*>(FindComponent("edProvider"));
    edPlatform = dynamic_cast<TEdit*>(FindComponent("edPlatform"));
    edBriefDescr = dynamic_cast<TEdit*>(FindComponent("edBriefDescr"));
    memSteps = dynamic_cast<TMemo*>(FindComponent("memSteps"));
    memErrorMsg = dynamic_cast<TMemo*>(FindComponent("memErrorMsg"));

    std::string ide = IdeNameAndVersion;
    if (const auto pos = ide.find('\\'); pos != std::string::npos) ide[pos] = ' ';
    edVersion->SetText("Quillbridge " + ProductVersion + " for " + ide);
    edBuild->SetText(AddInVersion());
    edProvider->SetText(CurrentProviderName());
    edPlatform->SetText(PlatformDescription());
}

TFrmBugReport::~TFrmBugReport() { SaveStateOnce(); }

bool TFrmBugReport::AddFormFields(TFormFields& list) {
    return ReadFields([&] {
        list.emplace_back("QBRVersion", edVersion->GetText());
        list.emplace_back("Build_number", edBuild->GetText());
        list.emplace_back("OSVersion", edPlatform->GetText());
        list.emplace_back("Provider", edProvider->GetText());
        list.emplace_back("Brief_Description", Required(edBriefDescr, "Please write a brief description of the bug"));
        list.emplace_back("Steps", memSteps->GetText());
        list.emplace_back("ErrorMessage", memErrorMsg->GetText());
        AddSenderFields(list);
    });
}
