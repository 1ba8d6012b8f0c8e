#pragma once
// What the benchmarks of the add-in's services in the reference IDE share: clock and processor
// times, the median of rounds, and a large program of one-line units.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "scc/SCC.h"
#include "scc/SccContext.h"
#include "support/TestSupport.h"

namespace bigbench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The process's processor time in ms: steadier than the clock on a shared machine.
inline double CpuMs() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline std::string UnitName(int i) { return "U" + std::to_string(i); }

// A program whose uses clause names every unit; the units themselves are one line each. Answers
// the program's file name.
inline std::string WriteProject(const std::string& folder, int files) {
    std::string dpr = "program Big;\r\n\r\nuses\r\n";
    for (int i = 0; i < files; ++i) {
        const std::string unit = UnitName(i);
        dpr += "  " + unit + " in '" + unit + ".pas'" + (i + 1 < files ? ",\r\n" : ";\r\n");
        qbrtest::WriteFile(folder + "/" + unit + ".pas", "unit " + unit + ";\r\ninterface\r\nimplementation\r\nend.\r\n");
    }
    dpr += "\r\nbegin\r\nend.\r\n";
    qbrtest::WriteFile(folder + "/Big.dpr", dpr);
    return folder + "/Big.dpr";
}

// The program and its units added to the SCC project "$/Big" of the provider's repository, as the
// add-project command adds them, without keeping them checked out.
inline void AddToRepository(const std::string& library, const std::string& repository, const std::string& folder,
                            const std::string& dpr, const std::vector<std::string>& units) {
    TSccProvider lib(library);
    TSccContext context(&lib, nullptr);
    std::string user;
    if (!context.OpenProject(user, "$/Big", repository, folder, "", true)) throw std::runtime_error("no project");
    context.AddFiles(units, "first", false, nullptr);
    context.AddFiles({dpr}, "first", false, nullptr);
}

}  // namespace bigbench
