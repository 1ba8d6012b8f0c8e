#pragma once
// A user session on the provider: one context, one open project, the messages it printed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sccapi/SccApi.h"
#include "win/Presenter.h"
#include "support/SccSession.h"
#include "support/TestSupport.h"

namespace lsctest {

using TMessage = qbrtest::TSccMessage;

// Text output goes to one list per process; the tests run one case per process.
std::vector<TMessage>& Messages();
// Answer of the callback to SCC_MSG_DOCANCEL number n (1-based); default: go on.
extern int CancelAtQuery;
extern int DoCancelCount;
SccLong TextOut(const char* text, DWORD kind);
// All message texts of one kind joined by newlines.
std::string MessageText(DWORD kind = SCC_MSG_INFO);

class TSession : public qbrtest::TSccSession {
public:
    SCCRTN Open(const std::string& user, const std::string& folder, const std::string& repo,
                const std::string& project = "$/Project1", SccLong flags = SCC_OP_CREATEIFNEW | SCC_OP_SILENTOPEN,
                SccTextOutProc textOut = TextOut);
    std::string User() const { return FUser; }
    std::string Aux() const { return FAux; }

private:
    std::string FUser;
    std::string FAux;
};

inline std::vector<const char*> Ptrs(const std::vector<std::string>& names) { return qbrtest::SccNamePtrs(names); }
using qbrtest::IsWritable;
void MakeWritable(const std::string& path);
// Writes a working file, making it writable first when it exists.
void Edit(const std::string& path, const std::string& text);

class LocalSccTest : public qbrtest::PrefixTest {
protected:
    LocalSccTest();
    std::string Repo() const { return Prefix() + "/repos/main.qbrrepo"; }
    std::string FolderA() const { return Work() + "/alice"; }
    std::string FolderB() const { return Work() + "/bob"; }
    // Alice's session with Unit1.pas and Unit1.dfm added.
    void SetUpAliceWithFiles();
    TSession Alice;
    TSession Bob;
};

}  // namespace lsctest
