#pragma once
// What the benchmarks of the add-in's services share: the clocks, the median, and a project of
// many one-line units bound to a provider, in the reference IDE with the add-in's services.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "addin/model/ModelTestSupport.h"
#include "scc/SCC.h"
#include "scc/SccContext.h"

namespace benchsupport {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The process's processor time in ms: steadier than the clock on a shared machine.
inline double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline std::string UnitName(int i) { return "U" + std::to_string(i); }

class TBenchIde : public modeltest::ModelTest {
public:
    TBenchIde() : ModelTest(qbrtest::TIdeTestOptions{.Sample = ""}) {}
    void TestBody() override {}

    // A program whose uses clause names every unit; the units themselves are one line each.
    std::string WriteProject(const std::string& folder, int files) {
        std::string dpr = "program Big;\r\n\r\nuses\r\n";
        for (int i = 0; i < files; ++i) {
            const std::string unit = UnitName(i);
            dpr += "  " + unit + " in '" + unit + ".pas'" + (i + 1 < files ? ",\r\n" : ";\r\n");
            qbrtest::WriteFile(folder + "/" + unit + ".pas",
                               "unit " + unit + ";\r\ninterface\r\nimplementation\r\nend.\r\n");
        }
        dpr += "\r\nbegin\r\nend.\r\n";
        qbrtest::WriteFile(folder + "/Big.dpr", dpr);
        return folder + "/Big.dpr";
    }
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
