#include "support/SvnServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace qbrtest {

namespace {

int FreeLoopbackPort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) throw std::runtime_error("no socket for a free port");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(s);
        throw std::runtime_error("cannot find a free loopback port");
    }
    int port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

bool Accepts(int port) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

int Run(const std::vector<std::string>& args) {
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= p.size()) {
        std::size_t end = p.find(':', start);
        if (end == std::string::npos) end = p.size();
        if (::access((p.substr(start, end - start) + "/" + name).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

bool HaveSubversionServer() { return OnPath("svnserve") && OnPath("svnadmin"); }

TSvnServer::TSvnServer(std::map<std::string, std::string> users) {
    char tmpl[] = "/tmp/qbr-svnserve-XXXXXX";
    if (!::mkdtemp(tmpl)) throw std::runtime_error("cannot make the server's folder");
    FRoot = tmpl;
    FRepo = FRoot + "/repo";
    if (Run({"svnadmin", "create", FRepo}) != 0) throw std::runtime_error("svnadmin create failed");
    WriteFile(FRepo + "/conf/svnserve.conf",
              "[general]\nanon-access = none\nauth-access = write\npassword-db = passwd\nrealm = Quillbridge tests\n");
    std::string passwd = "[users]\n";
    for (auto& [name, password] : users) passwd += name + " = " + password + "\n";
    WriteFile(FRepo + "/conf/passwd", passwd);
    // Another test may take the free port before svnserve binds it: then try another.
    for (int attempt = 1;; ++attempt) {
        FPort = FreeLoopbackPort();
        try {
            Start();
            return;
        } catch (const std::runtime_error&) {
            if (attempt == 5) {
                std::error_code ec;
                fs::remove_all(FRoot, ec);
                throw;
            }
        }
    }
}

TSvnServer::~TSvnServer() {
    Stop();
    std::error_code ec;
    fs::remove_all(FRoot, ec);
}

std::string TSvnServer::Url() const { return "svn://127.0.0.1:" + std::to_string(FPort) + "/repo"; }

void TSvnServer::Start() {
    if (FPid > 0) return;
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Only on the loopback address, in the foreground so the test owns the process.
        const std::string port = std::to_string(FPort);
        ::execlp("svnserve", "svnserve", "-d", "--foreground", "--threads", "--listen-host", "127.0.0.1", "--listen-port",
                 port.c_str(), "-r", FRoot.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    FPid = pid;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Accepts(FPort)) {
        int status = 0;
        if (::waitpid(FPid, &status, WNOHANG) == FPid) {
            FPid = -1;
            throw std::runtime_error("svnserve exited at start (port " + std::to_string(FPort) + ")");
        }
        if (std::chrono::steady_clock::now() > until) {
            Stop();
            throw std::runtime_error("svnserve did not start listening");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void TSvnServer::Stop() {
    if (FPid <= 0) return;
    ::kill(FPid, SIGKILL);
    int status = 0;
    ::waitpid(FPid, &status, 0);
    FPid = -1;
}

}  // namespace qbrtest
