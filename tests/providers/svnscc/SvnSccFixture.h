#pragma once
// Users' sessions on the Subversion provider against a real svnserve that the fixture starts on
// the loopback address (and stops at the end).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sccapi/SccApi.h"
#include "support/SccSession.h"
#include "support/SvnServer.h"
#include "support/TestSupport.h"

namespace svntest {

using TMessage = qbrtest::TSccMessage;

// Text output of every session goes to one list; each test case runs in its own process.
std::vector<TMessage>& Messages();
std::string MessageText(DWORD kind = SCC_MSG_ERROR);
SccLong TextOut(const char* text, DWORD kind);
// Called on every "cancelled yet?" question while set.
extern std::function<void()> OnCancelQuestion;

class TSession : public qbrtest::TSccSession {
public:
    SCCRTN Open(const std::string& user, const std::string& folder, const std::string& url,
                const std::string& project = "Project1", SccLong flags = SCC_OP_CREATEIFNEW | SCC_OP_SILENTOPEN);
};

using qbrtest::IsWritable;
// Writes a working file, making it writable first when it exists.
void Edit(const std::string& path, const std::string& text);
// Runs a command line; answers its exit status (the tests' other users may use the svn program).
int Shell(const std::string& command);

class SvnSccTest : public qbrtest::PrefixTest {
protected:
    SvnSccTest();
    ~SvnSccTest() override;
    std::string FolderA() const { return Work() + "/alice"; }
    std::string FolderB() const { return Work() + "/bob"; }
    std::string A(const std::string& name) const { return FolderA() + "/" + name; }
    std::string B(const std::string& name) const { return FolderB() + "/" + name; }
    // Alice's project with Unit1.pas and Unit1.dfm added, and Bob's working copy of it.
    void SetUpTwoUsers();
    std::unique_ptr<qbrtest::TSvnServer> Server;
    TSession Alice;
    TSession Bob;
};

}  // namespace svntest
