// The smallest add-in the IDE can load: its entry registers one wizard and hands the IDE a
// terminate routine that removes it again and says so in the message view. "-QbrOff" on the
// IDE's command line keeps it from starting.
#include "ota/ToolsAPI.h"
#include "win/CommandLine.h"

namespace {

class TTrivialWizard : public TNotifierObject<IOTAWizard> {
public:
    std::string GetIDString() override { return "Quillbridge.Trivial"; }
    std::string GetName() override { return "Trivial"; }
    TWizardState GetState() override { return wsEnabled; }
    void Execute() override {}
};

int gWizardIndex = -1;

void Terminate() {
    if (auto wizards = IDEService<IOTAWizardServices>()) wizards->RemoveWizard(gWizardIndex);
    gWizardIndex = -1;
    if (auto messages = IDEService<IOTAMessageServices>())
        messages->AddTitleMessage("Trivial add-in terminated", messages->AddMessageGroup("Trivial").Get());
}

}  // namespace

extern "C" bool QBRENTRY(int, int, void (**terminate)(), int) {
    if (FindCmdLineSwitch("QbrOff")) return false;
    auto wizards = IDEService<IOTAWizardServices>();
    if (!wizards) return false;
    gWizardIndex = wizards->AddWizard(MakeInterfaced<TTrivialWizard>().Get());
    *terminate = &Terminate;
    return true;
}
