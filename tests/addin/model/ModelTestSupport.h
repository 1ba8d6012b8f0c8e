#pragma once
// The object model in the reference IDE: the IDE fixture, the add-in's settings and its central
// manager (which creates the provider, project, items and module managers), and a sample project
// bound to a scripted provider.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/QBRConfig.h"
#include "config/QBRConfigHelpers.h"
#include "lifecycle/QBRManager.h"
#include "model/QBRItemsManagerImpl.h"
#include "model/QBRModuleManagerImpl.h"
#include "model/QBRProjectsImpl.h"
#include "model/QBRProvidersImpl.h"
#include "model/QBRTypes.h"
#include "support/IdeFixture.h"

namespace modeltest {

constexpr const char* DemoProject = "$/Demo";
constexpr const char* DemoAux = "aux-of-demo";

class ModelTest : public qbrtest::IdeTest {
protected:
    explicit ModelTest(qbrtest::TIdeTestOptions options = {}) : IdeTest(std::move(options)) {
        InitProductStrings(IDEServiceOf<IOTAServices>()->GetBaseRegistryKey());
    }
    ~ModelTest() override {
        // The IDE closes its projects while the add-in still runs, as at a real shutdown.
        ShutdownIde();
        StopAddIn();
        ClearProductStrings();
    }

    // The add-in's services, as the central manager creates them at start-up.
    void StartAddIn() { FManager = std::make_unique<TQBRManager>(); }
    void StopAddIn() { FManager.reset(); }

    // Installs the scripted provider Alpha (the default one) with the SCC project of the demo,
    // and writes the demo project's binding to it.
    TestSccControl& BindDemoToAlpha(const std::string& section = "Project1.dpr") {
        Providers.Install("Alpha", true);
        TestSccControl& alpha = Providers.Control("Alpha");
        alpha.AddProject(DemoProject, DemoAux);
        WriteBinding(section, "Alpha", DemoProject, DemoAux);
        return alpha;
    }
    void WriteBinding(const std::string& section, const std::string& provider, const std::string& project,
                      const std::string& aux) {
        std::string text;
        try {
            text = qbrtest::ReadFile(Demo("Qbr.SCC"));
        } catch (const std::exception&) {
        }
        text += "[" + section + "]\nSCC_Provider=" + provider + "\nSCC_Project_Name=" + project +
                "\nSCC_Aux_Path=" + aux + "\n";
        qbrtest::WriteFile(Demo("Qbr.SCC"), text);
    }

    // Opens the demo project in the IDE and registers it as the IDE notifier will.
    TComPtr<IQBRProject> OpenDemo(const std::string& name = "Project1.dpr") {
        Driver.OpenProject(Demo(name));
        return GlobalProjectManager->ProjectByFileName(Demo(name));
    }

    TQBRProjectManagerImpl& Projects() const {
        return *dynamic_cast<TQBRProjectManagerImpl*>(GlobalProjectManager.Get());
    }
    TQBRItemsManagerImpl& Items() const { return *ItemsManagerImpl(); }
    TQBRModuleManagerImpl& Modules() const {
        return *dynamic_cast<TQBRModuleManagerImpl*>(GlobalModuleManager.Get());
    }

    static SccLong StatusOf(IQBRItem* item) {
        TComPtr<IQBRItemImpl> impl;
        Supports(item, impl);
        return impl->GetStatus();
    }

private:
    std::unique_ptr<TQBRManager> FManager;
};

}  // namespace modeltest
