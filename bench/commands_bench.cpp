// The file commands on a large project, in the reference IDE with the add-in's services running:
//   the status of a whole list of N files: one provider call (counted on the scripted provider)
//   check in of C changed files through the add-in (build, dialog answered, execute) against the
//   local repository's own SccCheckin of the same files, in alternating rounds.
// Usage: bench-commands_bench [files=10000] [changed=1000] [runs=5] [project=changed]
// (project: the files of the check-in project, of which the first changed ones are changed)
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BigProjectBench.h"
#include "addin/commands/CommandsTestSupport.h"
#include "commands/QBRFileListBuilderFactory.h"
#include "scc/SCC.h"
#include "scc/SccContext.h"

namespace {

using namespace bigbench;

class TBench : public modeltest::ModelTest {
public:
    TBench() : ModelTest(qbrtest::TIdeTestOptions{.Sample = ""}) {}
    void TestBody() override {}

    void Bind(const std::string& folder, const std::string& provider, const std::string& project,
              const std::string& aux) {
        qbrtest::WriteFile(folder + "/Qbr.SCC", "[Big.dpr]\nSCC_Provider=" + provider +
                                                    "\nSCC_Project_Name=" + project + "\nSCC_Aux_Path=" + aux + "\n");
    }

    // The status of every file asked in one provider call, and how long the build takes.
    void StatusOfAWholeList(int files, int runs) {
        const std::string folder = Work() + "/status";
        const std::string dpr = WriteProject(folder, files);
        Providers.Install("Alpha", true);
        TestSccControl& alpha = Providers.Control("Alpha");
        alpha.AddProject("$/Big", "aux");
        Bind(folder, "Alpha", "$/Big", "aux");
        StartAddIn();
        Driver.OpenProject(dpr);
        TComPtr<IQBRProject> project = GlobalProjectManager->ProjectByFileName(dpr);
        std::vector<double> times;
        size_t calls = 0;
        for (int r = 0; r < runs; ++r) {
            alpha.ClearCalls();
            GlobalItemsManager.As<IQBRItemsManagerImpl>()->RefreshAll();
            auto start = Clock::now();
            TComPtr<IQBRListBuilder> builder = TQBRFileListBuilderFactory::CreateAllFilesBuilder();
            builder->SetProject(project.Get());
            builder.As<IQBRCommandListBuilder>()->SetCommand(SCC_COMMAND_ADD);
            TQBRItemList list;
            builder->BuildList(list);
            times.push_back(Ms(Clock::now() - start));
            calls = std::max(calls, alpha.CallsOf("SccQueryInfo").size());
        }
        std::printf("status of a list of %d files: %zu SccQueryInfo call(s), build %.1f ms (median of %d)\n", files + 1,
                    calls, Median(times), runs);
        project = nullptr;
        ShutdownIde();
        StopAddIn();
    }

    // Check in of changed files through the add-in against the provider's own SccCheckin.
    void CheckIn(int files, int changed, int runs) {
        const std::string folder = Work() + "/checkin";
        const std::string dpr = WriteProject(folder, files);
        const std::string repository = InstallLocalScc();
        const std::string providerName = "Quillbridge Local Repository";
        const std::string library = TQBRProvidersConfig().GetProviderDllPath(providerName);
        std::vector<std::string> names;
        for (int i = 0; i < files; ++i) names.push_back(folder + "/" + UnitName(i) + ".pas");
        std::vector<std::string> changedNames(names.begin(), names.begin() + changed);
        AddToRepository(library, repository, folder, dpr, names);
        Bind(folder, providerName, "$/Big", repository);
        StartAddIn();
        Driver.OpenProject(dpr);
        TComPtr<IQBRProject> project = GlobalProjectManager->ProjectByFileName(dpr);
        TSccContext& context = *project.As<IQBRProjectImpl>()->Context();
        commandstest::TScriptedDialogs dialogs;
        dialogs.Answer(commandstest::AcceptAll("bench"));
        ProgressWindowFactory = nullptr;

        std::vector<double> addin, provider, addinCpu, providerCpu;
        for (int r = 0; r < runs; ++r) {
            // Odd rounds let the provider go first, so that neither side always meets warm caches.
            for (int step = 0; step < 2; ++step) {
                const int pass = (step + r) % 2;
                context.CheckOutFiles(changedNames, "", nullptr);
                for (const std::string& name : changedNames)
                    qbrtest::WriteFile(name, "unit changed" + std::to_string(r) + std::to_string(pass) + ";\r\n");
                GlobalItemsManager.As<IQBRItemsManagerImpl>()->RefreshAll();
                auto start = Clock::now();
                const double cpu = CpuMs();
                if (pass == 0) {
                    GlobalFilesCommands->SetCheckMode(2);
                    GlobalFilesCommands->ExecuteCommand(SCC_COMMAND_CHECKIN, false, true);
                    addin.push_back(Ms(Clock::now() - start));
                    addinCpu.push_back(CpuMs() - cpu);
                } else {
                    context.CheckInFiles(changedNames, "bench", false, nullptr);
                    provider.push_back(Ms(Clock::now() - start));
                    providerCpu.push_back(CpuMs() - cpu);
                }
            }
        }
        const double a = Median(addin), p = Median(provider);
        std::printf(
            "check in of %d changed files of %d: add-in %.1f ms, provider's SccCheckin %.1f ms, ratio %.2f "
            "(median of %d)\n",
            changed, files, a, p, a / p, runs);
        const double ac = Median(addinCpu), pc = Median(providerCpu);
        std::printf("  processor time: add-in %.1f ms, provider's SccCheckin %.1f ms, ratio %.2f\n", ac, pc, ac / pc);
        project = nullptr;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int changed = argc > 2 ? std::atoi(argv[2]) : 1000;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    const int project = argc > 4 ? std::atoi(argv[4]) : changed;
    try {
        {
            TBench bench;
            bench.StatusOfAWholeList(files, runs);
        }
        {
            TBench bench;
            bench.CheckIn(std::max(project, changed), changed, runs);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
