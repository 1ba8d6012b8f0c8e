#include "support/IdeFixture.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include <pwd.h>
#include <unistd.h>

#include "Setup.h"
#include "vcl/Forms.h"
#include "win/CommandLine.h"
#include "win/Keyboard.h"
#include "win/Prefix.h"
#include "win/Registry.h"

namespace fs = std::filesystem;

namespace qbrtest {

std::string ExamplesFolder() { return QBR_EXAMPLES_DIR; }

TRealScc DefaultRealScc() {
    const char* choice = std::getenv("QBR_TEST_SCC");
    return choice && std::string(choice) == "svn" ? TRealScc::Subversion : TRealScc::Local;
}

std::vector<std::string> ExceptionReports() {
    std::vector<std::string> out;
    for (const auto& e : Application->Exceptions()) out.push_back(e.ClassName + ": " + e.Message);
    return out;
}

long EventIndex(const THostIDE& ide, const std::string& text) {
    const auto& events = ide.Events();
    auto it = std::find_if(events.begin(), events.end(), [&](const THostEvent& e) { return e.Text == text; });
    return it == events.end() ? -1 : static_cast<long>(it - events.begin());
}

namespace {

std::string SampleCopy(const std::string& work, const std::string& sample) {
    if (sample.empty()) return "";
    const fs::path source = fs::path(ExamplesFolder()) / sample;
    if (!fs::is_directory(source)) throw std::invalid_argument("no sample project " + source.string());
    const std::string target = work + "/" + sample;
    fs::copy(source, target, fs::copy_options::recursive);
    return target;
}

// The password of every user on the tests' Subversion servers: the one setting serves them all.
constexpr const char* kSvnPassword = "quillbridge-test";

std::string LoginUser() {
    if (struct passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name) return pw->pw_name;
    return "user";
}

std::string BesideTestBinary(const std::string& name) {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) throw std::runtime_error("cannot find the running test binary");
    return (exe.parent_path() / name).string();
}

}  // namespace

IdeTest::IdeTest(TIdeTestOptions options)
    : Ide(options.Kind), Driver(Ide, options.Sample.empty() ? Work() : Work() + "/" + options.Sample) {
    Person.OnUnverified = [](const std::string& text) { ADD_FAILURE() << text; };
    FSampleFolder = SampleCopy(Work(), options.Sample);
    FScc = options.Scc;
    if (!options.FirstStart) {
        TSetupOptions quiet;
        quiet.QuietStart = true;
        RunSetup(quiet);
    }
    // What a test's earlier neighbours in the process left must not leak into this one.
    Application->ClearExceptions();
    ResetKeyboard();
    // The add-in finds the IDE through these before any add-in is loaded by the IDE itself.
    BorlandIDEServices = Ide.Services();
    ToolServices = Ide.ToolServicesObject();
    if (options.Windows) AttachWindows();
}

IdeTest::~IdeTest() {
    // Closing the modules still needs the windows; the windows go before the IDE's own objects.
    ShutdownIde();
    FUI.reset();
    ResetKeyboard();
    SetCommandLineArgs({});
    if (FSvnServer) unsetenv("QBR_SVN_PASSWORD");
    if (!FOldFolder.empty()) {
        std::error_code ec;
        fs::current_path(FOldFolder, ec);
    }
}

void IdeTest::ShutdownIde() {
    try {
        Ide.Shutdown();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the IDE's shutdown failed: " << e.what();
    }
}

THostWindows& IdeTest::AttachWindows() {
    if (!FUI) FUI = std::make_unique<THostWindows>(Ide);
    return *FUI;
}

THostWindows& IdeTest::UI() const {
    if (!FUI) throw std::logic_error("the test's IDE has no windows (AttachWindows)");
    return *FUI;
}

std::string IdeTest::InstallLocalScc(bool makeDefault) {
    TSetupOptions options;
    options.LocalSccPath = BesideTestBinary("liblocalscc.so");
    options.MakeDefault = makeDefault;
    RunSetup(options);
    const std::string repository = EnvironmentPrefix() + "/localscc/Quillbridge.qbrrepo";
    fs::create_directories(fs::path(repository).parent_path());
    return repository;
}

std::string IdeTest::InstallSvnScc(bool makeDefault) {
    if (!FSvnServer) {
        if (!HaveSubversionServer()) throw std::runtime_error("svnserve is missing: run scripts/setup");
        FSvnServer = std::make_unique<TSvnServer>(std::map<std::string, std::string>{
            {LoginUser(), kSvnPassword}, {"alice", kSvnPassword}, {"bob", kSvnPassword}});
    }
    setenv("QBR_SVN_PASSWORD", kSvnPassword, 1);
    TSetupOptions options;
    options.SvnSccPath = BesideTestBinary("libsvnscc.so");
    options.MakeDefault = false;
    RunSetup(options);
    if (makeDefault) {
        TRegistry reg(KEY_READ | KEY_WRITE);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(SccProviderRootKey, true)) throw std::runtime_error("cannot write the default provider");
        reg.WriteString("ProviderRegKey", SvnSccKeyPath);
    }
    return FSvnServer->Url();
}

std::string IdeTest::InstallScc(bool makeDefault) {
    return FScc == TRealScc::Subversion ? InstallSvnScc(makeDefault) : InstallLocalScc(makeDefault);
}

TSvnServer& IdeTest::SvnServer() const {
    if (!FSvnServer) throw std::logic_error("the test started no Subversion server (InstallSvnScc)");
    return *FSvnServer;
}

void IdeTest::EnterWork() {
    if (FOldFolder.empty()) {
        // An earlier test in the process may have left the current folder removed.
        std::error_code ec;
        const fs::path current = fs::current_path(ec);
        FOldFolder = ec ? "/" : current.string();
    }
    fs::current_path(Work());
}

}  // namespace qbrtest
