#pragma once
// A project of many one-line units bound to a provider, in the reference IDE with the add-in's
// services, for the benchmarks of the commands (the clocks and the project's files are
// BigProjectBench.h's).
#include <stdexcept>
#include <string>
#include <vector>

#include "BigProjectBench.h"
#include "addin/model/ModelTestSupport.h"
#include "scc/SCC.h"
#include "scc/SccContext.h"

namespace benchsupport {

using bigbench::Clock;
using bigbench::CpuMs;
using bigbench::Median;
using bigbench::Ms;
using bigbench::UnitName;

class TBenchIde : public modeltest::ModelTest {
public:
    TBenchIde() : ModelTest(qbrtest::TIdeTestOptions{.Sample = ""}) {}
    void TestBody() override {}

    // A program whose uses clause names every unit; the units themselves are one line each.
    std::string WriteProject(const std::string& folder, int files) { return bigbench::WriteProject(folder, files); }
    void Bind(const std::string& folder, const std::string& provider, const std::string& project,
              const std::string& aux) {
        qbrtest::WriteFile(folder + "/Qbr.SCC", "[Big.dpr]\nSCC_Provider=" + provider +
                                                    "\nSCC_Project_Name=" + project + "\nSCC_Aux_Path=" + aux + "\n");
    }
    // A new project "$/Big" of the local repository with the files added, as the add-project
    // command makes it, and the folder bound to it.
    void BindToLocalRepository(const std::string& folder, const std::vector<std::string>& names) {
        const std::string repository = InstallLocalScc();
        const std::string providerName = "Quillbridge Local Repository";
        {
            TSccProvider lib(TQBRProvidersConfig().GetProviderDllPath(providerName));
            TSccContext context(&lib, nullptr);
            std::string user;
            if (!context.OpenProject(user, "$/Big", repository, folder, "", true))
                throw std::runtime_error("no project");
            context.AddFiles(names, "first", false, nullptr);
        }
        Bind(folder, providerName, "$/Big", repository);
    }
};

}  // namespace benchsupport
