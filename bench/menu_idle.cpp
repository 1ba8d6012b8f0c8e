// The menu's idle pass: with the status of the current file cached, bringing every action of the
// menu up to date must not call the provider and must read the IDE's current module at most
// twice. Runs the object model on the scripted provider in the reference IDE with its windows.
// Usage: bench-menu_idle [passes=10000]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "IdeTestSupport.h"
#include "ModelTestSupport.h"
#include "ide/QBRMenuManagerImpl.h"

namespace {

using Clock = std::chrono::steady_clock;

class TMenuIdleBench : public modeltest::ModelTest {
public:
    TMenuIdleBench() : ModelTest({.Windows = true}) {}
    void TestBody() override {}

    int Run(int passes) {
        TestSccControl& alpha = BindDemoToAlpha();
        for (const char* unit : {"Unit1.pas", "Unit2.pas", "DataMod.pas"})
            alpha.AddControlledFile(modeltest::DemoProject, Demo(unit), "unit");
        StartAddIn();
        OpenDemo();
        Driver.OpenFile(Demo("Unit1.pas"));
        auto* menu = dynamic_cast<TQBRMenuManagerImpl*>(GlobalMenuManager.Get());
        if (menu == nullptr) {
            std::fprintf(stderr, "bench: the add-in made no menu\n");
            return 1;
        }
        auto spy = MakeInterfaced<idetest::TSpyServices>(Ide.Services());
        IInterface* ide = BorlandIDEServices;
        BorlandIDEServices = static_cast<IOTAModuleServices*>(spy.Get());

        std::vector<TCustomAction*> actions;
        TCustomActionList* list = UI().Windows().MainForm()->ActionList();
        for (int i = 0; i < list->ActionCount(); ++i)
            if (auto* a = dynamic_cast<TCustomAction*>(list->Actions(i)); a && a->Category() == "Quillbridge")
                actions.push_back(a);
        auto pass = [&] {
            // The IDE's idle turn (its tool bar buttons), then every other action of the menu in
            // the same turn, then the next message.
            Application->Idle();
            for (TCustomAction* a : actions) a->Update();
            Application->ProcessMessages();
        };
        pass();  // warms the status cache
        alpha.ClearCalls();
        spy->CurrentModuleCalls = 0;
        pass();
        const size_t providerCalls = alpha.Calls().size();
        const int reads = spy->CurrentModuleCalls;

        const auto start = Clock::now();
        for (int i = 0; i < passes; ++i) pass();
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / passes;
        const size_t providerCallsAll = alpha.Calls().size();
        BorlandIDEServices = ide;
        StopAddIn();

        std::printf("menu idle pass over %zu actions, warm status cache:\n", actions.size());
        std::printf("  provider calls in one pass:           %zu (target 0)\n", providerCalls);
        std::printf("  reads of the current module per pass: %d (target at most 2)\n", reads);
        std::printf("  provider calls in %d more passes:  %zu\n", passes, providerCallsAll);
        std::printf("  time per pass:                        %.2f us\n", us);
        return providerCalls == 0 && reads <= 2 && providerCallsAll == 0 ? 0 : 2;
    }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int passes = argc > 1 ? std::atoi(argv[1]) : 10000;
    int rc = 0;
    {
        TMenuIdleBench bench;
        rc = bench.Run(passes > 0 ? passes : 1);
    }
    return rc;
}
