// The local repository provider against git on the same tree, measured side by side:
//   add the whole tree               vs  git add -A && git commit (into a new .git)
//   query info for a clean project   vs  git status --porcelain
//   check in changed files           vs  git add -A && git commit
// Usage: bench-localscc_bench [files=10000] [changed=1000] [runs=5]
#include <dlfcn.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "sccapi/SccApi.h"

extern char** environ;

namespace fs = std::filesystem;
using bench::Clock;
using bench::Die;
using bench::ExeDir;
using bench::Median;
using bench::Ms;

namespace {

using bench::Run;

std::vector<std::string> Git(std::vector<std::string> args) {
    std::vector<std::string> a = {"git", "-c", "user.name=bench", "-c", "user.email=bench@example.com",
                                  "-c", "commit.gpgsign=false"};
    a.insert(a.end(), args.begin(), args.end());
    return a;
}


}  // namespace

int main(int argc, char** argv) {
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int changed = std::min(files, argc > 2 ? std::atoi(argv[2]) : 1000);
    const int runs = std::max(1, argc > 3 ? std::atoi(argv[3]) : 5);

    bench::TSccLibrary scc(ExeDir() + "/liblocalscc.so");

    std::string base = (fs::temp_directory_path() / ("qbr-bench-" + std::to_string(getpid()))).string();
    std::string tree = base + "/tree";
    fs::create_directories(tree);
    std::printf("Making %d files in %s ...\n", files, tree.c_str());
    std::vector<std::string> names;
    std::string body;
    for (int i = 0; i < 40; ++i) body += "  procedure Step" + std::to_string(i) + "; // some ordinary source text\n";
    for (int i = 0; i < files; ++i) {
        std::string dir = tree + "/dir" + std::to_string(i / 100);
        if (i % 100 == 0) fs::create_directories(dir);
        names.push_back(dir + "/Unit" + std::to_string(i) + ".pas");
        std::ofstream(names.back()) << "unit Unit" << i << ";\ninterface\n" << body << "implementation\nend.\n";
    }

    // Adding the whole tree, several rounds: git into a new .git, localscc into a new repository
    // file. The last round's repositories serve the measurements after it.
    char provider[SCC_NAME_LEN + 1], label[SCC_AUXLABEL_LEN + 1];
    SccLong caps, col, cl;
    std::vector<const char*> ptrs;
    for (auto& n : names) ptrs.push_back(n.c_str());
    std::vector<SccLong> flags(ptrs.size(), 0);
    std::string repo;
    void* ctx = nullptr;
    std::vector<double> gitAdd, sccAdd;
    for (int r = 0; r < runs; ++r) {
        std::error_code ec;
        fs::remove_all(tree + "/.git", ec);
        if (Run(Git({"init", "-q"}), tree) != 0) Die("git init failed");
        auto a = Clock::now();
        if (Run(Git({"add", "-A"}), tree) != 0 || Run(Git({"commit", "-q", "-m", "initial"}), tree) != 0)
            Die("git commit failed");
        gitAdd.push_back(Ms(Clock::now() - a));

        if (ctx) scc.Uninitialize(ctx);
        ctx = nullptr;
        if (scc.Initialize(&ctx, nullptr, "bench", provider, &caps, label, &col, &cl) != SCC_OK) Die("SccInitialize");
        char user[SCC_USER_LEN + 1] = "bench";
        char aux[SCC_PRJPATH_LEN + 1] = {};
        repo = base + "/bench" + std::to_string(r) + ".qbrrepo";
        std::strncpy(aux, repo.c_str(), SCC_PRJPATH_LEN);
        if (scc.OpenProject(ctx, nullptr, user, "$/Bench", tree.c_str(), aux, "", nullptr,
                            SCC_OP_CREATEIFNEW | SCC_OP_SILENTOPEN) != SCC_OK)
            Die("SccOpenProject");
        a = Clock::now();
        if (scc.Add(ctx, nullptr, SccLong(ptrs.size()), ptrs.data(), "initial", flags.data(), nullptr) != SCC_OK)
            Die("SccAdd");
        sccAdd.push_back(Ms(Clock::now() - a));
    }

    // The first query of a newly opened project reads the project's tables.
    std::vector<double> sccCold;
    for (int r = 0; r < runs; ++r) {
        void* fresh = nullptr;
        if (scc.Initialize(&fresh, nullptr, "bench", provider, &caps, label, &col, &cl) != SCC_OK) Die("init");
        char u2[SCC_USER_LEN + 1] = "bench";
        char aux2[SCC_PRJPATH_LEN + 1] = {};
        std::strncpy(aux2, repo.c_str(), SCC_PRJPATH_LEN);
        auto a = Clock::now();
        if (scc.OpenProject(fresh, nullptr, u2, "$/Bench", tree.c_str(), aux2, "", nullptr, SCC_OP_SILENTOPEN) !=
            SCC_OK)
            Die("SccOpenProject");
        std::vector<SccLong> st(ptrs.size());
        if (scc.QueryInfo(fresh, SccLong(ptrs.size()), ptrs.data(), st.data()) != SCC_OK) Die("SccQueryInfo");
        sccCold.push_back(Ms(Clock::now() - a));
        scc.Uninitialize(fresh);
    }

    // Query / status of the clean tree; one warm-up each.
    std::vector<SccLong> status(ptrs.size());
    Run(Git({"status", "--porcelain"}), tree);
    scc.QueryInfo(ctx, SccLong(ptrs.size()), ptrs.data(), status.data());
    usleep(100000);
    scc.QueryInfo(ctx, SccLong(ptrs.size()), ptrs.data(), status.data());
    std::vector<double> gitStatus, sccQuery;
    for (int r = 0; r < runs; ++r) {
        auto a = Clock::now();
        Run(Git({"status", "--porcelain"}), tree);
        gitStatus.push_back(Ms(Clock::now() - a));
        a = Clock::now();
        if (scc.QueryInfo(ctx, SccLong(ptrs.size()), ptrs.data(), status.data()) != SCC_OK) Die("SccQueryInfo");
        sccQuery.push_back(Ms(Clock::now() - a));
    }
    for (auto s : status)
        if (s != SCC_STATUS_CONTROLLED) Die("a clean file does not show as clean");

    // Check in: the same change for both, several rounds.
    std::vector<const char*> some(ptrs.begin(), ptrs.begin() + changed);
    std::vector<double> gitCommit, sccCheckin;
    for (int r = 0; r < runs; ++r) {
        if (scc.Checkout(ctx, nullptr, SccLong(some.size()), some.data(), "", 0, nullptr) != SCC_OK)
            Die("SccCheckout");
        for (auto* n : some) std::ofstream(n, std::ios::app) << "// change " << r << "\n";
        auto a = Clock::now();
        if (Run(Git({"add", "-A"}), tree) != 0 || Run(Git({"commit", "-q", "-m", "change"}), tree) != 0)
            Die("git commit failed");
        gitCommit.push_back(Ms(Clock::now() - a));
        a = Clock::now();
        if (scc.Checkin(ctx, nullptr, SccLong(some.size()), some.data(), "change", 0, nullptr) != SCC_OK)
            Die("SccCheckin");
        sccCheckin.push_back(Ms(Clock::now() - a));
    }
    scc.Uninitialize(ctx);

    std::string head = "median of " + std::to_string(runs) + " runs, ms";
    std::printf("\n%-46s %12s %12s\n", head.c_str(), "git", "localscc");
    std::printf("%-46s %12.1f %12.1f\n", ("add " + std::to_string(files) + " files").c_str(), Median(gitAdd),
                Median(sccAdd));
    std::printf("%-46s %12.1f %12.1f\n", ("query info, " + std::to_string(files) + " clean files").c_str(),
                Median(gitStatus), Median(sccQuery));
    std::printf("%-46s %12.1f %12.1f\n", "  (localscc: open + first query of a new context)", Median(gitStatus),
                Median(sccCold));
    std::printf("%-46s %12.1f %12.1f\n", ("check in " + std::to_string(changed) + " changed files").c_str(),
                Median(gitCommit), Median(sccCheckin));
    std::printf("add: localscc / git = %.2f\n", Median(sccAdd) / Median(gitAdd));
    std::printf("(git: status --porcelain; add -A && commit, as child processes)\n");

    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    if (!std::getenv("QBR_BENCH_KEEP")) fs::remove_all(base, ec);
    else std::printf("kept %s\n", base.c_str());
    return 0;
}
