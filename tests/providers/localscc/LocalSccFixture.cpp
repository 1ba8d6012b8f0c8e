#include "LocalSccFixture.h"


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

std::string MessageText(DWORD kind) { return qbrtest::SccMessageText(Messages(), kind); }

void MakeWritable(const std::string& path) {
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

void Edit(const std::string& path, const std::string& text) {
    if (std::filesystem::exists(path)) MakeWritable(path);
    qbrtest::WriteFile(path, text);
}

SCCRTN TSession::Open(const std::string& user, const std::string& folder, const std::string& repo,
                      const std::string& project, SccLong flags, SccTextOutProc textOut) {
    char u[SCC_USER_LEN + 1] = {};
    std::strncpy(u, user.c_str(), SCC_USER_LEN);
    char aux[SCC_PRJPATH_LEN + 1] = {};
    std::strncpy(aux, repo.c_str(), SCC_PRJPATH_LEN);
    std::filesystem::create_directories(folder);
    SCCRTN r = SccOpenProject(Ctx(), nullptr, u, project.c_str(), folder.c_str(), aux, "", textOut, flags);
    FUser = u;
    FAux = aux;
    return r;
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
