#pragma once
// The one fixture for tests that need the reference IDE: a fresh prefix with a copy of a sample
// project in the work folder, the IDE and its driver, its windows where the test wants them, the
// scripted person in front of them, and the providers at hand. Links qbr-host (target
// qbr-test-ide); the add-in's own code never sees it.
#include <memory>
#include <string>
#include <vector>

#include "core/Driver.h"
#include "core/IDE.h"
#include "support/ProviderFixture.h"
#include "support/SvnServer.h"
#include "ui/HostWindows.h"
#include "vcl/Presenter.h"

namespace qbrtest {

// The samples of examples/ in the source tree.
std::string ExamplesFolder();

// The real provider a test works against.
enum class TRealScc { Local, Subversion };
// Local, unless the environment variable QBR_TEST_SCC is "svn": one switch moves every test that
// does not choose for itself onto the Subversion provider.
TRealScc DefaultRealScc();

// How the IDE of a test starts.
struct TIdeTestOptions {
    std::string Sample = "DelphiDemo";  // the folder of examples/ copied into Work(); "" for none
    THostIDEKind Kind = ikDelphi;
    bool Windows = false;  // the IDE's windows attached from the start (else AttachWindows)
    TRealScc Scc = DefaultRealScc();  // what InstallScc installs
    // The add-in meets its first start: the mailing-list tip and the automatic update check
    // (else the tip counts as shown and the check as made today, as qbr-setup --quiet-start
    // leaves them).
    bool FirstStart = false;
};

// The exception reports of Application as "Class: message", in order.
std::vector<std::string> ExceptionReports();
// Where text stands in the IDE's event log; -1 when it is not there.
long EventIndex(const THostIDE& ide, const std::string& text);

class IdeTest : public PrefixTest {
protected:
    explicit IdeTest(TIdeTestOptions options = {});
    ~IdeTest() override;

    // The copy of the sample in the work folder ("" without one), and a file of it by name.
    const std::string& SampleFolder() const { return FSampleFolder; }
    std::string Demo(const std::string& name) const { return FSampleFolder + "/" + name; }

    // The IDE's windows, attached to the IDE; UI() raises when they are not.
    THostWindows& AttachWindows();
    THostWindows& UI() const;
    bool HasWindows() const { return FUI != nullptr; }

    // A service of the IDE as an add-in reaches it.
    template <class I>
    TComPtr<I> IDEServiceOf() const {
        TComPtr<I> out;
        Supports(Ide.Services(), out);
        return out;
    }
    long EventIndex(const std::string& text) const { return qbrtest::EventIndex(Ide, text); }

    // Registers the real local repository provider (liblocalscc.so beside the test binary) as
    // qbr-setup does, by default as the default provider; answers the path of its repository,
    // which lies in the prefix.
    std::string InstallLocalScc(bool makeDefault = true);
    // Starts a Subversion server for the test (svnserve on the loopback address; the login user,
    // alice and bob may write, all with the one password the provider finds in its setting)
    // and registers libsvnscc.so as qbr-setup does, by default also as the default provider, which
    // qbr-setup itself never makes it. Answers the server's URL, the provider's aux path.
    std::string InstallSvnScc(bool makeDefault = true);
    // The provider the options chose (TIdeTestOptions::Scc): the aux path a project opens with.
    std::string InstallScc(bool makeDefault = true);
    TRealScc RealScc() const { return FScc; }
    // The server of InstallSvnScc; raises when none was started.
    TSvnServer& SvnServer() const;

    // Closes every module and unloads the add-ins, as the destructor does. A derived fixture whose
    // members the IDE's listeners still use calls it in its own destructor.
    void ShutdownIde();

    // Makes the work folder the current one until the test ends.
    void EnterWork();

    // The person in front of the IDE: anything unexpected, or an expectation never met, fails
    // the test.
    TScriptedPresenter Person;
    TestSccProviders Providers;
    THostIDE Ide;
    TIDEDriver Driver;

private:
    std::string FSampleFolder;
    std::unique_ptr<THostWindows> FUI;
    std::string FOldFolder;
    TRealScc FScc;
    std::unique_ptr<TSvnServer> FSvnServer;
};

}  // namespace qbrtest
