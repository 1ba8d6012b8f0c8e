// The Subversion provider against the svn program on the same server, side by side:
//   check out 100 files in one call       vs  svn lock of the same files in one command
//   query info of every file, with locks  vs  svn status -u on a working copy of the same tree
//   check in 1,000 changed files          vs  svn commit of the same files
// Each side has its own working copy of one project; svnserve runs on the loopback address.
// Usage: bench-svnscc_bench [files=10000] [checkouts=100] [changed=1000] [runs=3]
#include <dlfcn.h>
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
#include "support/SvnServer.h"

namespace fs = std::filesystem;
using bench::Clock;
using bench::Die;
using bench::ExeDir;
using bench::Median;
using bench::Ms;

namespace {

// Runs the svn program as user bench (nothing saved) with its output discarded.
std::string SvnConfig;
int Svn(std::vector<std::string> args, const std::string& dir, const std::string& user = "bench") {
    std::vector<std::string> argv = {"svn", "--non-interactive", "--no-auth-cache", "--config-dir", SvnConfig,
                                     "--username", user, "--password", user + "-pw"};
    argv.insert(argv.end(), args.begin(), args.end());
    return bench::Run(argv, dir);
}


SccLong Quiet(const char*, DWORD) { return SCC_MSG_RTN_OK; }

}  // namespace

int main(int argc, char** argv) {
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int checkouts = std::min(files, argc > 2 ? std::atoi(argv[2]) : 100);
    const int changed = std::min(files, argc > 3 ? std::atoi(argv[3]) : 1000);
    const int runs = std::max(1, argc > 4 ? std::atoi(argv[4]) : 3);

    bench::TSccLibrary scc(ExeDir() + "/libsvnscc.so");

    const std::string base = (fs::temp_directory_path() / ("qbr-svnbench-" + std::to_string(getpid()))).string();
    const std::string mine = base + "/provider", theirs = base + "/svn";
    SvnConfig = base + "/svn-config";
    fs::create_directories(mine);
    fs::create_directories(SvnConfig);
    setenv("QBR_PREFIX", (base + "/prefix").c_str(), 1);
    qbrtest::TSvnServer server({{"bench", "bench-pw"}, {"other", "other-pw"}});
    const std::string url = server.Url() + "/Bench";

    std::printf("Adding %d files through the provider in %s ...\n", files, mine.c_str());
    void* ctx = nullptr;
    char provider[SCC_NAME_LEN + 1], label[SCC_AUXLABEL_LEN + 1];
    SccLong caps, col, cl;
    if (scc.Initialize(&ctx, nullptr, "bench", provider, &caps, label, &col, &cl) != SCC_OK) Die("SccInitialize");
    char user[SCC_USER_LEN + 1] = "bench";
    char aux[SCC_PRJPATH_LEN + 1] = {};
    std::strncpy(aux, server.Url().c_str(), SCC_PRJPATH_LEN);
    setenv("QBR_SVN_PASSWORD", "bench-pw", 1);
    if (scc.OpenProject(ctx, nullptr, user, "Bench", mine.c_str(), aux, "", Quiet,
                        SCC_OP_CREATEIFNEW | SCC_OP_SILENTOPEN) != SCC_OK)
        Die("SccOpenProject");
    std::vector<std::string> rel;
    std::string body;
    for (int i = 0; i < 40; ++i) body += "  procedure Step" + std::to_string(i) + "; // some ordinary source text\n";
    for (int i = 0; i < files; ++i) {
        std::string dir = "dir" + std::to_string(i / 100);
        if (i % 100 == 0) fs::create_directories(mine + "/" + dir);
        rel.push_back(dir + "/Unit" + std::to_string(i) + ".pas");
        std::ofstream(mine + "/" + rel.back()) << "unit Unit" << i << ";\ninterface\n" << body << "implementation\nend.\n";
    }
    std::vector<std::string> full;
    for (auto& r : rel) full.push_back(mine + "/" + r);
    std::vector<const char*> ptrs;
    for (auto& n : full) ptrs.push_back(n.c_str());
    std::vector<SccLong> flags(ptrs.size(), 0);
    auto t0 = Clock::now();
    if (scc.Add(ctx, nullptr, SccLong(ptrs.size()), ptrs.data(), "initial", flags.data(), nullptr) != SCC_OK)
        Die("SccAdd");
    std::printf("(SccAdd of %d files took %.0f ms)\n", files, Ms(Clock::now() - t0));
    if (Svn({"checkout", "-q", url, theirs}, base) != 0) Die("svn checkout failed");
    // Another user holds every tenth file, so the status has locks to report.
    std::vector<std::string> lockArgs = {"lock", "-q"};
    for (int i = 0; i < files; i += 10) lockArgs.push_back(url + "/" + rel[std::size_t(i)]);
    if (Svn(lockArgs, base, "other") != 0) Die("svn lock by the other user failed");

    // Check out: files the other user does not hold, the same names on both sides.
    std::vector<std::string> outRel;
    for (int i = 0; int(outRel.size()) < checkouts && i < files; ++i)
        if (i % 10 != 0) outRel.push_back(rel[std::size_t(i)]);
    std::vector<const char*> outPtrs;
    std::vector<std::string> outFull;
    for (auto& r : outRel) outFull.push_back(mine + "/" + r);
    for (auto& n : outFull) outPtrs.push_back(n.c_str());
    std::vector<double> svnLock, sccCheckout;
    for (int r = 0; r < runs; ++r) {
        auto a = Clock::now();
        if (scc.Checkout(ctx, nullptr, SccLong(outPtrs.size()), outPtrs.data(), "", 0, nullptr) != SCC_OK)
            Die("SccCheckout");
        sccCheckout.push_back(Ms(Clock::now() - a));
        if (scc.Uncheckout(ctx, nullptr, SccLong(outPtrs.size()), outPtrs.data(), 0, nullptr) != SCC_OK)
            Die("SccUncheckout");
        std::vector<std::string> args = {"lock", "-q"};
        args.insert(args.end(), outRel.begin(), outRel.end());
        a = Clock::now();
        if (Svn(args, theirs) != 0) Die("svn lock failed");
        svnLock.push_back(Ms(Clock::now() - a));
        args[0] = "unlock";
        if (Svn(args, theirs) != 0) Die("svn unlock failed");
    }

    // Query info of the whole project with the server's locks; one warm-up each.
    std::vector<SccLong> status(ptrs.size());
    Svn({"status", "-u", "-q"}, theirs);
    scc.QueryInfo(ctx, SccLong(ptrs.size()), ptrs.data(), status.data());
    std::vector<double> svnStatus, sccQuery;
    for (int r = 0; r < runs; ++r) {
        auto a = Clock::now();
        Svn({"status", "-u"}, theirs);
        svnStatus.push_back(Ms(Clock::now() - a));
        a = Clock::now();
        if (scc.QueryInfo(ctx, SccLong(ptrs.size()), ptrs.data(), status.data()) != SCC_OK) Die("SccQueryInfo");
        sccQuery.push_back(Ms(Clock::now() - a));
    }
    for (std::size_t i = 0; i < status.size(); ++i) {
        SccLong expected = i % 10 == 0 ? (SCC_STATUS_CONTROLLED | SCC_STATUS_OUTOTHER | SCC_STATUS_OUTEXCLUSIVE)
                                       : SCC_STATUS_CONTROLLED;
        if (status[i] != expected) Die("wrong status for " + rel[i] + ": " + std::to_string(status[i]));
    }

    // Check in: changed files that nobody else holds, locked first on both sides.
    std::vector<std::string> inRel;
    for (int i = 0; int(inRel.size()) < changed && i < files; ++i)
        if (i % 10 != 0) inRel.push_back(rel[std::size_t(i)]);
    std::vector<std::string> inFull;
    for (auto& r : inRel) inFull.push_back(mine + "/" + r);
    std::vector<const char*> inPtrs;
    for (auto& n : inFull) inPtrs.push_back(n.c_str());
    std::vector<double> svnCommit, sccCheckin;
    for (int r = 0; r < runs; ++r) {
        if (scc.Checkout(ctx, nullptr, SccLong(inPtrs.size()), inPtrs.data(), "", 0, nullptr) != SCC_OK)
            Die("SccCheckout");
        for (auto& n : inFull) std::ofstream(n, std::ios::app) << "// provider change " << r << "\n";
        auto a = Clock::now();
        if (scc.Checkin(ctx, nullptr, SccLong(inPtrs.size()), inPtrs.data(), "change", 0, nullptr) != SCC_OK)
            Die("SccCheckin");
        sccCheckin.push_back(Ms(Clock::now() - a));

        std::vector<std::string> args = {"update", "-q"};
        if (Svn(args, theirs) != 0) Die("svn update failed");
        args = {"lock", "-q"};
        args.insert(args.end(), inRel.begin(), inRel.end());
        if (Svn(args, theirs) != 0) Die("svn lock failed");
        for (auto& n : inRel) std::ofstream(theirs + "/" + n, std::ios::app) << "// svn change " << r << "\n";
        args = {"commit", "-q", "-m", "change"};
        args.insert(args.end(), inRel.begin(), inRel.end());
        a = Clock::now();
        if (Svn(args, theirs) != 0) Die("svn commit failed");
        svnCommit.push_back(Ms(Clock::now() - a));
    }
    scc.Uninitialize(ctx);

    std::string head = "median of " + std::to_string(runs) + " runs, ms";
    std::printf("\n%-52s %12s %12s %8s\n", head.c_str(), "svn", "svnscc", "ratio");
    auto row = [](const std::string& what, double svn, double ours) {
        std::printf("%-52s %12.1f %12.1f %7.2fx\n", what.c_str(), svn, ours, ours / svn);
    };
    row("check out " + std::to_string(checkouts) + " files (svn lock)", Median(svnLock), Median(sccCheckout));
    row("query info, " + std::to_string(files) + " files, " + std::to_string(files / 10) +
            " locked by another user (svn status -u)",
        Median(svnStatus), Median(sccQuery));
    row("check in " + std::to_string(changed) + " changed files (svn commit)", Median(svnCommit),
        Median(sccCheckin));
    std::printf("(svn: the command-line client as a child process, on its own working copy)\n");

    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    if (!std::getenv("QBR_BENCH_KEEP")) fs::remove_all(base, ec);
    return 0;
}
