// The synchronisation list of a clean project bound to the local repository, built through the
// add-in (every status asked, every file compared), against `git status --porcelain` on the same
// tree committed to git, in alternating rounds.
// Usage: bench-commands_sync [files=10000] [runs=5]
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "CommandsBenchSupport.h"
#include "commands/QBRFileListBuilderFactory.h"
#include "scc/SccContext.h"

using namespace benchsupport;

namespace {

int Shell(const std::string& folder, const std::string& command) {
    return std::system(("cd '" + folder + "' && " + command).c_str());
}

class TBench : public TBenchIde {
public:
    void Synchronize(int files, int runs) {
        const std::string folder = Work() + "/sync";
        const std::string dpr = WriteProject(folder, files);
        std::vector<std::string> names{dpr};
        for (int i = 0; i < files; ++i) names.push_back(folder + "/" + UnitName(i) + ".pas");
        BindToLocalRepository(folder, names);
        const std::string git = "git -c user.name=bench -c user.email=bench@example.com";
        if (Shell(folder, git + " init -q && " + git + " add -A && " + git + " commit -qm first") != 0)
            throw std::runtime_error("git failed");
        StartAddIn();
        Driver.OpenProject(dpr);
        TComPtr<IQBRProject> project = GlobalProjectManager->ProjectByFileName(dpr);
        if (!project || !project->IsConnected()) throw std::runtime_error("the project is not bound");

        TSccContext& context = *project.As<IQBRProjectImpl>()->Context();
        std::vector<double> addin, gitStatus, query;
        size_t listed = 0;
        for (int r = 0; r < runs; ++r) {
            for (int step = 0; step < 2; ++step) {
                const int pass = (step + r) % 2;
                GlobalItemsManager.As<IQBRItemsManagerImpl>()->RefreshAll();
                auto start = Clock::now();
                if (pass == 0) {
                    TComPtr<IQBRListBuilder> builder = TQBRFileListBuilderFactory::CreateSynchronizeBuilder();
                    builder->SetProject(project.Get());
                    TQBRItemList list;
                    builder->BuildList(list);
                    addin.push_back(Ms(Clock::now() - start));
                    listed = static_cast<size_t>(list.Count());
                } else {
                    if (Shell(folder, "git status --porcelain > /dev/null") != 0) throw std::runtime_error("git status");
                    gitStatus.push_back(Ms(Clock::now() - start));
                }
            }
        }
        for (int r = 0; r < runs; ++r) {
            auto start = Clock::now();
            TIntegerArray statuses;
            context.QueryInfoFiles(names, statuses);
            query.push_back(Ms(Clock::now() - start));
        }
        const double a = Median(addin), g = Median(gitStatus);
        std::printf("synchronize list of a clean project of %d files (%zu listed): add-in %.1f ms, git status %.1f ms, "
                    "ratio %.2f (median of %d)\n",
                    files + 1, listed, a, g, a / g, runs);
        std::printf("  of which could be the provider's one SccQueryInfo of every file: %.1f ms\n", Median(query));
        project = nullptr;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    try {
        TBench bench;
        bench.Synchronize(files, runs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
