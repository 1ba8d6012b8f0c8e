// Check-out on the first keystroke, in the reference IDE with its windows and the add-in's editor
// hook, against the local repository in a project of N files: from the key reaching the editor to
// the key replayed into the now writable buffer (the question answered yes), against the
// provider's own single-file SccCheckout plus one SccQueryInfo, in alternating rounds on fresh
// units.
// Usage: bench-commands_edithook [files=10000] [runs=7]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "BigProjectBench.h"
#include "addin/commands/CommandsTestSupport.h"
#include "ide/QBREditHookComp.h"
#include "scc/SCC.h"
#include "scc/SccContext.h"

namespace {

using namespace bigbench;

class TBench : public modeltest::ModelTest {
public:
    TBench() : ModelTest(qbrtest::TIdeTestOptions{.Sample = ""}) {}
    void TestBody() override {}

    int Run(int files, int runs) {
        const std::string folder = Work() + "/big";
        const std::string dpr = WriteProject(folder, files);
        const std::string repository = InstallLocalScc();
        const std::string providerName = "Quillbridge Local Repository";
        std::vector<std::string> names;
        for (int i = 0; i < files; ++i) names.push_back(folder + "/" + UnitName(i) + ".pas");
        AddToRepository(TQBRProvidersConfig().GetProviderDllPath(providerName), repository, folder, dpr, names);
        qbrtest::WriteFile(folder + "/Qbr.SCC", "[Big.dpr]\nSCC_Provider=" + providerName +
                                                    "\nSCC_Project_Name=$/Big\nSCC_Aux_Path=" + repository + "\n");
        AttachWindows();
        StartAddIn();
        GlobalConfig->Options()->SetAutoCheckoutCommentDialog(false);
        Driver.OpenProject(dpr);
        TComPtr<IQBRProject> project = GlobalProjectManager->ProjectByFileName(dpr);
        TSccContext& context = *project.As<IQBRProjectImpl>()->Context();
        commandstest::TScriptedDialogs dialogs;
        ProgressWindowFactory = nullptr;
        GlobalItemsManager.As<IQBRItemsManagerImpl>()->RefreshAll();

        std::vector<double> addin, provider, addinCpu, providerCpu;
        int unit = 0, failures = 0;
        for (int r = 0; r < runs; ++r) {
            for (int step = 0; step < 2; ++step) {
                const int pass = (step + r) % 2;
                const std::string name = names[static_cast<size_t>(unit++)];
                if (pass == 0) {
                    Driver.OpenFile(name);
                    Driver.RunMessageLoop();
                    GlobalEditHookManager->HookEditWindow(UI().Windows().TopEditWindow());
                    Person.ExpectMessageBox("*Would you like to check it out?", IDYES);
                    const auto start = Clock::now();
                    const double cpu = CpuMs();
                    Driver.Type("a");
                    addin.push_back(Ms(Clock::now() - start));
                    addinCpu.push_back(CpuMs() - cpu);
                    Person.Verify();
                    if (Driver.Text().front() != 'a') ++failures;
                } else {
                    const auto start = Clock::now();
                    const double cpu = CpuMs();
                    context.CheckOutFile(name, "", nullptr);
                    context.QueryInfoFile(name);
                    provider.push_back(Ms(Clock::now() - start));
                    providerCpu.push_back(CpuMs() - cpu);
                }
            }
        }
        const double a = Median(addin), p = Median(provider);
        std::printf("check-out on the first keystroke in a project of %d files: add-in %.2f ms, provider's "
                    "SccCheckout + SccQueryInfo %.2f ms, ratio %.2f (median of %d)\n",
                    files, a, p, a / p, runs);
        const double ac = Median(addinCpu), pc = Median(providerCpu);
        std::printf("  processor time: add-in %.2f ms, provider %.2f ms, ratio %.2f\n", ac, pc, ac / pc);
        if (failures > 0) std::printf("  %d key(s) not replayed\n", failures);
        project = nullptr;
        return failures > 0 ? 2 : 0;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    try {
        TBench bench;
        return bench.Run(files, runs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench: %s\n", e.what());
        return 1;
    }
}
