#include "LocalSccFixture.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

namespace lsctest {

std::vector<TMessage>& Messages() {
    static std::vector<TMessage> m;
    return m;
}
int CancelAtQuery = 0;
int DoCancelCount = 0;

SccLong TextOut(const char* text, DWORD kind) {
    Messages().push_back({text ? text : "", kind});
    if (kind == SCC_MSG_DOCANCEL) {
        ++DoCancelCount;
        if (CancelAtQuery && DoCancelCount >= CancelAtQuery) return SCC_MSG_RTN_CANCEL;
    }
    return SCC_MSG_RTN_OK;
}

std::string MessageText(DWORD kind) {
    std::string out;
    for (auto& m : Messages())
        if (m.Kind == kind) out += m.Text + "\n";
    return out;
}

std::vector<const char*> Ptrs(const std::vector<std::string>& names) {
    std::vector<const char*> p;
    for (auto& n : names) p.push_back(n.c_str());
    return p;
}

bool IsWritable(const std::string& path) {
    struct stat sb {};
    return ::stat(path.c_str(), &sb) == 0 && (sb.st_mode & S_IWUSR);
}

void MakeWritable(const std::string& path) {
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

void Edit(const std::string& path, const std::string& text) {
    if (std::filesystem::exists(path)) MakeWritable(path);
    qbrtest::WriteFile(path, text);
}

TSession::TSession() {
    char name[SCC_NAME_LEN + 1], label[SCC_AUXLABEL_LEN + 1];
    SccLong caps = 0, col = 0, cl = 0;
    EXPECT_EQ(SccInitialize(&FCtx, nullptr, "Quillcore", name, &caps, label, &col, &cl), SCC_OK);
}

TSession::~TSession() {
    if (FCtx) SccUninitialize(FCtx);
}

SCCRTN TSession::Open(const std::string& user, const std::string& folder, const std::string& repo,
                      const std::string& project, SccLong flags, SccTextOutProc textOut) {
    char u[SCC_USER_LEN + 1] = {};
    std::strncpy(u, user.c_str(), SCC_USER_LEN);
    char aux[SCC_PRJPATH_LEN + 1] = {};
    std::strncpy(aux, repo.c_str(), SCC_PRJPATH_LEN);
    std::filesystem::create_directories(folder);
    SCCRTN r = SccOpenProject(FCtx, nullptr, u, project.c_str(), folder.c_str(), aux, "", textOut, flags);
    FUser = u;
    FAux = aux;
    return r;
}

SCCRTN TSession::Get(const std::vector<std::string>& names, SccLong flags, SccCmdOpts options) {
    auto p = Ptrs(names);
    return SccGet(FCtx, nullptr, SccLong(p.size()), p.data(), flags, options);
}
SCCRTN TSession::Checkout(const std::vector<std::string>& names, const std::string& comment, SccCmdOpts options) {
    auto p = Ptrs(names);
    return SccCheckout(FCtx, nullptr, SccLong(p.size()), p.data(), comment.c_str(), 0, options);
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

LocalSccTest::LocalSccTest() {
    Messages().clear();
    CancelAtQuery = 0;
    DoCancelCount = 0;
}

void LocalSccTest::SetUpAliceWithFiles() {
    ASSERT_EQ(Alice.Open("alice", FolderA(), Repo()), SCC_OK);
    qbrtest::WriteFile(FolderA() + "/Unit1.pas", "unit Unit1;\ninterface\nimplementation\nend.\n");
    qbrtest::WriteFile(FolderA() + "/Unit1.dfm", "object Form1: TForm1\nend\n");
    ASSERT_EQ(Alice.Add({FolderA() + "/Unit1.pas", FolderA() + "/Unit1.dfm"}, "first"), SCC_OK);
}

}  // namespace lsctest
