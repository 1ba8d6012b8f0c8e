#pragma once
// A real Subversion server for tests: a repository made with svnadmin in a folder of its own and
// svnserve serving it on a free port of the loopback address, with users in its password file.
// Stopped (and its folder removed) at destruction; Stop and Start in between keep the port.
#include <sys/types.h>

#include <map>
#include <string>

namespace qbrtest {

class TSvnServer {
public:
    // users: name -> password; the repository allows them to write and nobody else to read.
    explicit TSvnServer(std::map<std::string, std::string> users = {{"alice", "alice-pw"}, {"bob", "bob-pw"}});
    ~TSvnServer();
    TSvnServer(const TSvnServer&) = delete;
    TSvnServer& operator=(const TSvnServer&) = delete;

    // svn://127.0.0.1:<port>/repo
    std::string Url() const;
    const std::string& RepositoryFolder() const { return FRepo; }
    int Port() const { return FPort; }
    bool Running() const { return FPid > 0; }
    // Starts the server again after Stop, on the same port; waits until it accepts connections.
    void Start();
    // Kills the server at once, as a crash or a pulled cable would.
    void Stop();

private:
    std::string FRoot;
    std::string FRepo;
    int FPort = 0;
    pid_t FPid = -1;
};

// True when svnserve and svnadmin are on the PATH (scripts/setup installs them).
bool HaveSubversionServer();

}  // namespace qbrtest
