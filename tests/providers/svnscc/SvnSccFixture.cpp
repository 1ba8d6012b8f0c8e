#include "SvnSccFixture.h"

#include <sys/stat.h>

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

std::string MessageText(DWORD kind) {
    std::string out;
    for (auto& m : Messages())
        if (m.Kind == kind) out += m.Text + "\n";
    return out;
}

bool IsWritable(const std::string& path) {
    struct stat sb {};
    return ::stat(path.c_str(), &sb) == 0 && (sb.st_mode & S_IWUSR);
}

void Edit(const std::string& path, const std::string& text) {
    if (std::filesystem::exists(path))
        std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    qbrtest::WriteFile(path, text);
}

int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

namespace {
std::vector<const char*> Ptrs(const std::vector<std::string>& names) {
    std::vector<const char*> p;
    for (auto& n : names) p.push_back(n.c_str());
    return p;
}
}  // namespace

TSession::TSession() {
    char name[SCC_NAME_LEN + 1], label[SCC_AUXLABEL_LEN + 1];
    SccLong caps = 0, col = 0, cl = 0;
    EXPECT_EQ(SccInitialize(&FCtx, nullptr, "Quillcore", name, &caps, label, &col, &cl), SCC_OK);
    EXPECT_STREQ(name, "Quillbridge Subversion");
}

TSession::~TSession() {
    if (FCtx) SccUninitialize(FCtx);
}

SCCRTN TSession::Open(const std::string& user, const std::string& folder, const std::string& url,
                      const std::string& project, SccLong flags) {
    char u[SCC_USER_LEN + 1] = {};
    std::strncpy(u, user.c_str(), SCC_USER_LEN);
    char aux[SCC_PRJPATH_LEN + 1] = {};
    std::strncpy(aux, url.c_str(), SCC_PRJPATH_LEN);
    // The password of the session: the setting the provider reads (each user's is name + "-pw").
    setenv("QBR_SVN_PASSWORD", (user + "-pw").c_str(), 1);
    SCCRTN r = SccOpenProject(FCtx, nullptr, u, project.c_str(), folder.c_str(), aux, "new project", TextOut, flags);
    unsetenv("QBR_SVN_PASSWORD");
    return r;
}

SCCRTN TSession::Get(const std::vector<std::string>& names, SccLong flags) {
    auto p = Ptrs(names);
    return SccGet(FCtx, nullptr, SccLong(p.size()), p.data(), flags, nullptr);
}
SCCRTN TSession::Checkout(const std::vector<std::string>& names, const std::string& comment) {
    auto p = Ptrs(names);
    return SccCheckout(FCtx, nullptr, SccLong(p.size()), p.data(), comment.c_str(), 0, nullptr);
}
SCCRTN TSession::Checkin(const std::vector<std::string>& names, const std::string& comment, SccLong flags) {
    auto p = Ptrs(names);
    return SccCheckin(FCtx, nullptr, SccLong(p.size()), p.data(), comment.c_str(), flags, nullptr);
}
SCCRTN TSession::Uncheckout(const std::vector<std::string>& names) {
    auto p = Ptrs(names);
    return SccUncheckout(FCtx, nullptr, SccLong(p.size()), p.data(), 0, nullptr);
}
SCCRTN TSession::Add(const std::vector<std::string>& names, const std::string& comment, SccLong flags) {
    auto p = Ptrs(names);
    std::vector<SccLong> f(p.size(), flags);
    return SccAdd(FCtx, nullptr, SccLong(p.size()), p.data(), comment.c_str(), f.data(), nullptr);
}
SCCRTN TSession::Remove(const std::vector<std::string>& names, const std::string& comment) {
    auto p = Ptrs(names);
    return SccRemove(FCtx, nullptr, SccLong(p.size()), p.data(), comment.c_str(), 0, nullptr);
}
SCCRTN TSession::Diff(const std::string& name, SccLong flags) {
    return SccDiff(FCtx, nullptr, name.c_str(), flags, nullptr);
}
SccLong TSession::Status(const std::string& name) { return Statuses({name})[0]; }
std::vector<SccLong> TSession::Statuses(const std::vector<std::string>& names) {
    auto p = Ptrs(names);
    std::vector<SccLong> st(p.size(), 12345);
    EXPECT_EQ(SccQueryInfo(FCtx, SccLong(p.size()), p.data(), st.data()), SCC_OK);
    return st;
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
