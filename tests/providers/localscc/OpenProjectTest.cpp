// Initializing, opening and closing projects, and the input they refuse.
#include <dlfcn.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>

#include "LocalSccFixture.h"

using namespace lsctest;
using qbrtest::WriteFile;

namespace {

TEST(LocalSccInitialize, ReportsNameCapabilitiesAndComments) {
    void* ctx = nullptr;
    char name[SCC_NAME_LEN + 1], label[SCC_AUXLABEL_LEN + 1];
    SccLong caps = 0, col = 0, cl = 0;
    ASSERT_EQ(SccInitialize(&ctx, nullptr, "Quillcore", name, &caps, label, &col, &cl), SCC_OK);
    EXPECT_STREQ(name, "Quillbridge Local Repository");
    EXPECT_STREQ(label, "Repository");
    for (SccLong cap : {SCC_CAP_TEXTOUT, SCC_CAP_QUERYINFO, SCC_CAP_POPULATELIST, SCC_CAP_GETPROJPATH,
                        SCC_CAP_GETCOMMANDOPTIONS, SCC_CAP_RENAME, SCC_CAP_ADDFROMSCC,
                        SCC_CAP_GETEVENTS})
        EXPECT_TRUE(caps & cap) << std::hex << cap;
    // Its Get needs no dialog and is offered.
    EXPECT_FALSE(caps & SCC_CAP_GET_NOUI);
    EXPECT_GT(col, 0);
    EXPECT_GT(cl, 0);
    EXPECT_EQ(SccGetVersion() >> 16, 1);
    EXPECT_EQ(SccUninitialize(ctx), SCC_OK);
}

TEST(LocalSccLibrary, ExportsTheEntryPointsByTheirPlainNames) {
    std::string self = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    void* lib = dlopen((self + "/liblocalscc.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char* name : SccEntryPointNames) EXPECT_NE(dlsym(lib, name), nullptr) << name;
    // The engine stays inside.
    EXPECT_EQ(dlsym(lib, "_ZN11TRepository4OpenERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEb"), nullptr);
    dlclose(lib);
}

class LocalSccOpen : public LocalSccTest {};

TEST_F(LocalSccOpen, CreatesRepositoryAndProjectThenReopens) {
    ASSERT_EQ(Alice.Open("alice", FolderA(), Repo()), SCC_OK);
    EXPECT_TRUE(std::filesystem::exists(Repo()));
    EXPECT_EQ(SccCloseProject(Alice.Ctx()), SCC_OK);
    EXPECT_EQ(SccCloseProject(Alice.Ctx()), SCC_E_PROJNOTOPEN);
    EXPECT_EQ(Alice.Open("alice", FolderA(), Repo(), "$/Project1", SCC_OP_SILENTOPEN), SCC_OK);
    // The same project in a different spelling.
    EXPECT_EQ(Bob.Open("bob", FolderB(), Repo(), "project1", SCC_OP_SILENTOPEN), SCC_OK);
}

TEST_F(LocalSccOpen, AnotherProjectInTheSameContextStartsFresh) {
    ASSERT_EQ(Alice.Open("alice", FolderA(), Repo()), SCC_OK);
    std::string f = FolderA() + "/Unit1.pas";
    WriteFile(f, "u\n");
    ASSERT_EQ(Alice.Add({f}), SCC_OK);
    EXPECT_EQ(Alice.Status(f), SCC_STATUS_CONTROLLED);
    ASSERT_EQ(SccCloseProject(Alice.Ctx()), SCC_OK);
    ASSERT_EQ(Alice.Open("alice", FolderA(), Repo(), "$/Project2"), SCC_OK);
    EXPECT_EQ(Alice.Status(f), SCC_STATUS_NOTCONTROLLED);
}

TEST_F(LocalSccOpen, DefaultsTheUserAndTheRepositoryFile) {
    ASSERT_EQ(Alice.Open("", FolderA(), ""), SCC_OK);
    EXPECT_FALSE(Alice.User().empty());
    EXPECT_EQ(Alice.Aux(), Prefix() + "/localscc/Quillbridge.qbrrepo");
    EXPECT_TRUE(std::filesystem::exists(Alice.Aux()));
}

TEST_F(LocalSccOpen, SecondOpenInOneContextIsRefused) {
    ASSERT_EQ(Alice.Open("alice", FolderA(), Repo()), SCC_OK);
    EXPECT_EQ(Alice.Open("alice", FolderA(), Repo(), "$/Other"), SCC_E_PROJECTALREADYOPEN);
}

TEST_F(LocalSccOpen, OperationsWithoutAnOpenProjectAnswerNotOpen) {
    std::string f = FolderA() + "/x.pas";
    EXPECT_EQ(Alice.Get({f}), SCC_E_PROJNOTOPEN);
    EXPECT_EQ(Alice.Checkin({f}), SCC_E_PROJNOTOPEN);
    EXPECT_EQ(Alice.Diff(f), SCC_E_PROJNOTOPEN);
    SccLong st = 0;
    const char* n = f.c_str();
    EXPECT_EQ(SccQueryInfo(Alice.Ctx(), 1, &n, &st), SCC_E_PROJNOTOPEN);
    EXPECT_EQ(SccQueryInfo(nullptr, 1, &n, &st), SCC_E_INITIALIZEFAILED);
}

struct TBadOpen {
    const char* Label;
    std::string User;
    std::string Project;
    std::string Folder;  // "" = alice's folder
    std::string Repo;    // "" = the test's repository
    SccLong Flags;
    SCCRTN Expected;
};
void PrintTo(const TBadOpen& c, std::ostream* os) { *os << c.Label; }

class LocalSccBadOpen : public LocalSccTest, public ::testing::WithParamInterface<TBadOpen> {};

TEST_P(LocalSccBadOpen, IsRefusedWithItsCode) {
    const TBadOpen& c = GetParam();
    // An existing repository with $/Project1 in it.
    {
        TSession s;
        ASSERT_EQ(s.Open("setup", Work() + "/setup", Repo()), SCC_OK);
    }
    void* ctx = Alice.Ctx();
    char user[SCC_USER_LEN + 1] = {};
    // Over-long user names cannot come through the session helper, which cuts to the buffer.
    std::string longUser(40, 'u');
    const bool tooLong = c.User == "<long>";
    std::string repo = c.Repo.empty() ? Repo() : c.Repo;
    std::string folder = c.Folder.empty() ? FolderA() : c.Folder;
    char aux[SCC_PRJPATH_LEN + 1] = {};
    std::strncpy(aux, repo.c_str(), SCC_PRJPATH_LEN);
    std::string auxLong;
    char* auxArg = aux;
    if (c.Repo == "<long>") {
        auxLong = "/" + std::string(SCC_PRJPATH_LEN + 5, 'r');
        auxArg = auxLong.data();
    }
    std::strncpy(user, c.User.c_str(), SCC_USER_LEN);
    SCCRTN r = SccOpenProject(ctx, nullptr, tooLong ? longUser.data() : user, c.Project.c_str(), folder.c_str(),
                              auxArg, "", TextOut, c.Flags);
    EXPECT_EQ(r, c.Expected) << c.Label;
    EXPECT_FALSE(MessageText(SCC_MSG_ERROR).empty()) << c.Label;
    // Nothing is open afterwards.
    EXPECT_EQ(SccCloseProject(ctx), SCC_E_PROJNOTOPEN);
}

const SccLong kSilent = SCC_OP_SILENTOPEN;
const SccLong kCreate = SCC_OP_SILENTOPEN | SCC_OP_CREATEIFNEW;

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalSccBadOpen,
    ::testing::Values(
        TBadOpen{"unknown project", "alice", "$/Nope", "", "", kSilent, SCC_E_UNKNOWNPROJECT},
        TBadOpen{"missing repository", "alice", "$/Project1", "", "/nonexistent/dir/x.qbrrepo", kSilent,
                 SCC_E_UNKNOWNPROJECT},
        TBadOpen{"over-long user", "<long>", "$/Project1", "", "", kSilent, SCC_E_INVALIDUSER},
        TBadOpen{"empty project", "alice", "", "", "", kCreate, SCC_E_PROJSYNTAXERR},
        TBadOpen{"dot-dot project", "alice", "$/a/../b", "", "", kCreate, SCC_E_PROJSYNTAXERR},
        TBadOpen{"over-long project", "alice", "$/" + std::string(300, 'p'), "", "", kCreate, SCC_E_PROJSYNTAXERR},
        TBadOpen{"relative folder", "alice", "$/Project1", "work/alice", "", kSilent, SCC_E_INVALIDFILEPATH},
        TBadOpen{"over-long folder", "alice", "$/Project1", "/" + std::string(300, 'f'), "", kSilent,
                 SCC_E_INVALIDFILEPATH},
        TBadOpen{"relative repository", "alice", "$/Project1", "", "repos/x.qbrrepo", kCreate, SCC_E_INVALIDFILEPATH},
        TBadOpen{"over-long repository", "alice", "$/Project1", "", "<long>", kCreate, SCC_E_INVALIDFILEPATH}),
    [](const auto& p) {
        std::string s = p.param.Label;
        for (auto& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST_F(LocalSccOpen, AnEmptyRepositoryFileBecomesOneOnlyWhenCreating) {
    std::string file = Work() + "/truncated.qbrrepo";
    WriteFile(file, "");
    TSession s;
    EXPECT_EQ(s.Open("alice", FolderA(), file, "$/Project1", kSilent), SCC_E_ACCESSFAILURE);
    EXPECT_NE(MessageText(SCC_MSG_ERROR).find("is empty"), std::string::npos) << MessageText(SCC_MSG_ERROR);
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    TSession c;
    EXPECT_EQ(c.Open("alice", FolderA(), file, "$/Project1", kCreate), SCC_OK);
}

TEST_F(LocalSccOpen, DamagedOrForeignRepositoryFileIsAnAccessFailure) {
    struct {
        const char* Label;
        std::string Content;
    } cases[] = {
        {"garbage", std::string(8192, 'x')},
        {"foreign database", ""},
    };
    for (auto& c : cases) {
        std::string file = Work() + "/" + c.Label + ".qbrrepo";
        std::string before = c.Content;
        if (c.Content.empty()) {
            // A sound SQLite database of some other program.
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
            sqlite3_exec(db, "CREATE TABLE other(x); INSERT INTO other VALUES (1);", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            before = qbrtest::ReadFile(file);
        } else {
            WriteFile(file, c.Content);
        }
        Messages().clear();
        TSession s;
        EXPECT_EQ(s.Open("alice", FolderA(), file, "$/Project1", kCreate), SCC_E_ACCESSFAILURE) << c.Label;
        EXPECT_NE(MessageText(SCC_MSG_ERROR).find(file), std::string::npos) << MessageText(SCC_MSG_ERROR);
        // The file is left as it was found, not even switched to another journal mode.
        EXPECT_TRUE(qbrtest::ReadFile(file) == before) << c.Label;
        EXPECT_FALSE(std::filesystem::exists(file + "-wal")) << c.Label;
    }
}

}  // namespace
