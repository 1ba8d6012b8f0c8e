// Coming back to the IDE from another application with the status refresh on activation on and
// ten editor windows open, each on a unit of its own: every status is read again, at most once
// per open file and in one provider call in all. Runs the add-in's services in the reference IDE
// with its windows, on the scripted provider, and counts its call record.
// Usage: bench-ide_activate [windows=10] [rounds=200]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "BigProjectBench.h"
#include "addin/model/ModelTestSupport.h"
#include "config/QBRConfig.h"
#include "ide/QBREditHookComp.h"

namespace {

using Clock = std::chrono::steady_clock;

class TActivateBench : public modeltest::ModelTest {
public:
    TActivateBench() : ModelTest(qbrtest::TIdeTestOptions{.Sample = "", .Windows = true}) {}
    void TestBody() override {}

    int Run(int windows, int rounds) {
        const std::string folder = Work() + "/activate";
        const std::string dpr = bigbench::WriteProject(folder, windows);
        Providers.Install("Alpha", true);
        TestSccControl& alpha = Providers.Control("Alpha");
        alpha.AddProject("$/Big", "aux");
        std::vector<std::string> units;
        for (int i = 0; i < windows; ++i) {
            units.push_back(folder + "/" + bigbench::UnitName(i) + ".pas");
            alpha.AddControlledFile("$/Big", units.back(), qbrtest::ReadFile(units.back()));
        }
        qbrtest::WriteFile(folder + "/Qbr.SCC",
                           "[Big.dpr]\nSCC_Provider=Alpha\nSCC_Project_Name=$/Big\nSCC_Aux_Path=aux\n");
        StartAddIn();
        GlobalConfig->Options()->SetRefreshStatusOnActivate(true);
        Driver.OpenProject(dpr);
        // One editor window per unit, each hooked as the IDE hook does when it is activated.
        for (size_t i = 0; i < units.size(); ++i) {
            TEditWindow* window = i == 0 && UI().Windows().EditWindowCount() > 0 ? UI().Windows().TopEditWindow()
                                                                                  : UI().Windows().NewEditWindow();
            Driver.OpenFile(units[i]);
            Driver.RunMessageLoop();
            GlobalEditHookManager->HookEditWindow(window);
        }
        Driver.RunMessageLoop();
        if (UI().Windows().EditWindowCount() != windows) {
            std::fprintf(stderr, "bench: %d editor windows, not %d\n", UI().Windows().EditWindowCount(), windows);
            StopAddIn();
            return 1;
        }
        auto comeBack = [&] {
            SimulateOtherApplicationActive();
            SimulateApplicationActive();
            Driver.RunMessageLoop();
            // The IDE's next idle turn brings the menu's actions up to date.
            Application->Idle();
            Driver.RunMessageLoop();
        };
        comeBack();
        alpha.ClearCalls();
        comeBack();
        const std::vector<TestSccCall> calls = alpha.Calls();
        std::map<std::string, int> asked;
        size_t queries = 0;
        for (const TestSccCall& c : calls) {
            if (c.Entry != "SccQueryInfo") continue;
            ++queries;
            for (const std::string& f : c.Files) ++asked[f];
        }
        int most = 0;
        for (const auto& [file, n] : asked) most = std::max(most, n);

        const auto start = Clock::now();
        for (int i = 0; i < rounds; ++i) comeBack();
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / rounds;
        StopAddIn();

        std::printf("coming back to the IDE with %d editor windows open:\n", windows);
        std::printf("  provider calls:               %zu (target 1)\n", calls.size());
        std::printf("  of which SccQueryInfo:        %zu\n", queries);
        std::printf("  files asked:                  %zu\n", asked.size());
        std::printf("  most queries of one file:     %d (target at most 1)\n", most);
        std::printf("  time per return to the IDE:   %.1f us (mean of %d rounds)\n", us, rounds);
        return calls.size() == 1 && most <= 1 ? 0 : 2;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int windows = argc > 1 ? std::atoi(argv[1]) : 10;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 200;
    int rc = 0;
    try {
        TActivateBench bench;
        rc = bench.Run(windows > 0 ? windows : 1, rounds > 0 ? rounds : 1);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench: %s\n", e.what());
        return 1;
    }
    return rc;
}
