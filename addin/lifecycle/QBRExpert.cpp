#include "lifecycle/QBRExpert.h"

#include "ide/QBRGlobalComponents.h"
#include "lifecycle/QBRManager.h"
#include "rtl/SysUtils.h"
#include "vcl/Forms.h"

int WizardIndex = -1;

namespace {
constexpr int DoubleRegistrationLine = 68;
}

TQBRExpert::TQBRExpert() : FManager(std::make_unique<TQBRManager>()) {}

TQBRExpert::~TQBRExpert() = default;

std::string TQBRExpert::GetIDString() { return "Brenwick.Quillcore"; }
std::string TQBRExpert::GetName() { return "Quillcore"; }
TWizardState TQBRExpert::GetState() { return 0; }
void TQBRExpert::Execute() {}

void TQBRExpert::FileNotification(TOTAFileNotification, const std::string&, bool&) {}
void TQBRExpert::BeforeCompile(IOTAProject*, bool&) {}
void TQBRExpert::AfterCompile(bool) {}

void RegisterExpert() {
    Assert(WizardIndex == -1, "QBRExpert", DoubleRegistrationLine);
    TComPtr<IOTAWizardServices> services = IDEService<IOTAWizardServices>();
    if (!services) throw Exception("The IDE offers no wizard services");
    TComPtr<TQBRExpert> expert = MakeInterfaced<TQBRExpert>();
    WizardIndex = services->AddWizard(expert.Get());
    // From here on the IDE's reference is the only one.
}

void DoneExpert() {
    if (WizardIndex != -1) {
        const int index = WizardIndex;
        WizardIndex = -1;
        try {
            if (TComPtr<IOTAWizardServices> services = IDEService<IOTAWizardServices>())
                services->RemoveWizard(index);
        } catch (...) {
            if (Application != nullptr) Application->HandleException(nullptr);
        }
    }
    try {
        FreeGlobalComps();
    } catch (...) {
        if (Application != nullptr) Application->HandleException(nullptr);
    }
}
