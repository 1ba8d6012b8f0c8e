#include "SvnSccFixture.h"


#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace svntest {

std::vector<TMessage>& Messages() {
    static std::vector<TMessage> m;
    return m;
}
std::function<void()> OnCancelQuestion;

SccLong TextOut(const char* text, DWORD kind) {
    if (kind == SCC_MSG_DOCANCEL) {
        if (OnCancelQuestion) OnCancelQuestion();
        return SCC_MSG_RTN_OK;
    }
    Messages().push_back({text ? text : "", kind});
    return SCC_MSG_RTN_OK;
}

std::string MessageText(DWORD kind) { return qbrtest::SccMessageText(Messages(), kind); }

void Edit(const std::string& path, const std::string& text) {
    if (std::filesystem::exists(path))
        std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    qbrtest::WriteFile(path, text);
}

int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

SCCRTN TSession::Open(const std::string& user, const std::string& folder, const std::string& url,
                      const std::string& project, SccLong flags) {
    char u[SCC_USER_LEN + 1] = {};
    std::strncpy(u, user.c_str(), SCC_USER_LEN);
    char aux[SCC_PRJPATH_LEN + 1] = {};
    std::strncpy(aux, url.c_str(), SCC_PRJPATH_LEN);
    // The password of the session: the setting the provider reads (each user's is name + "-pw").
    setenv("QBR_SVN_PASSWORD", (user + "-pw").c_str(), 1);
    SCCRTN r = SccOpenProject(Ctx(), nullptr, u, project.c_str(), folder.c_str(), aux, "new project", TextOut, flags);
    unsetenv("QBR_SVN_PASSWORD");
    return r;
}

SvnSccTest::SvnSccTest() {
    Messages().clear();
    OnCancelQuestion = nullptr;
    if (!qbrtest::HaveSubversionServer()) throw std::runtime_error("svnserve is missing: run scripts/setup");
    Server = std::make_unique<qbrtest::TSvnServer>();
}

SvnSccTest::~SvnSccTest() { OnCancelQuestion = nullptr; }

void SvnSccTest::SetUpTwoUsers() {
    ASSERT_EQ(Alice.Open("alice", FolderA(), Server->Url()), SCC_OK) << MessageText();
    qbrtest::WriteFile(A("Unit1.pas"), "unit Unit1;\ninterface\nimplementation\nend.\n");
    qbrtest::WriteFile(A("Unit1.dfm"), "object Form1: TForm1\nend\n");
    ASSERT_EQ(Alice.Add({A("Unit1.pas"), A("Unit1.dfm")}, "first"), SCC_OK) << MessageText();
    ASSERT_EQ(Bob.Open("bob", FolderB(), Server->Url()), SCC_OK) << MessageText();
}

}  // namespace svntest
