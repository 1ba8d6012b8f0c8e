// The provider under misuse and bad luck: calls on a spent context, a project closed from a
// call-back, a repository busy right after a commit, a check-in racing a get, links out of
// the folder, over-long folder names, a repository file that vanished or is someone else's.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "LocalSccFixture.h"
#include "LocalSccShared.h"
#include "Repository.h"
#include "Sha1.h"
#include "WorkingCopy.h"

using namespace lsctest;
using qbrtest::ReadFile;
using qbrtest::WriteFile;
namespace fs = std::filesystem;

namespace {

// --- misuse of the context --------------------------------------------------------------------

TEST_F(LocalSccTest, ASpentContextAnswersAnErrorForEveryCall) {
    void* ctx = nullptr;
    char name[SCC_NAME_LEN + 1], label[SCC_AUXLABEL_LEN + 1];
    SccLong caps = 0, col = 0, cl = 0;
    ASSERT_EQ(SccInitialize(&ctx, nullptr, "Quillcore", name, &caps, label, &col, &cl), SCC_OK);
    ASSERT_EQ(SccUninitialize(ctx), SCC_OK);
    EXPECT_EQ(SccUninitialize(ctx), SCC_E_INITIALIZEFAILED);
    char user[SCC_USER_LEN + 1] = "alice";
    char aux[SCC_PRJPATH_LEN + 1] = {};
    EXPECT_EQ(SccOpenProject(ctx, nullptr, user, "$/P", FolderA().c_str(), aux, "", TextOut, SCC_OP_CREATEIFNEW),
              SCC_E_INITIALIZEFAILED);
    EXPECT_EQ(SccCloseProject(ctx), SCC_E_INITIALIZEFAILED);
    SccLong status = 0, left = 0;
    const char* file = "/x";
    EXPECT_EQ(SccQueryInfo(ctx, 1, &file, &status), SCC_E_INITIALIZEFAILED);
    char event[SCC_MAX_PATH + 1];
    EXPECT_EQ(SccGetEvents(ctx, event, &status, &left), SCC_E_INITIALIZEFAILED);
    // A handle that was never given out is refused the same way.
    EXPECT_EQ(SccCloseProject(reinterpret_cast<void*>(0x7777)), SCC_E_INITIALIZEFAILED);
}

// A call-back that tries to pull the project (or the whole context) from under the running call.
struct TReentry {
    void* Ctx = nullptr;
    SCCRTN Close = 12345;
    SCCRTN Uninit = 12345;
} gReentry;

SccLong ClosingTextOut(const char* text, DWORD kind) {
    TextOut(text, kind);
    // Also on the refusal's own message, which must not make it loop.
    if (gReentry.Ctx && (kind == SCC_MSG_DOCANCEL || kind == SCC_MSG_ERROR)) {
        gReentry.Close = SccCloseProject(gReentry.Ctx);
        gReentry.Uninit = SccUninitialize(gReentry.Ctx);
    }
    return SCC_MSG_RTN_OK;
}

TEST_F(LocalSccTest, ClosingOrUninitializingFromACallBackIsRefusedAndTheCallCompletes) {
    ASSERT_EQ(Alice.Open("alice", FolderA(), Repo(), "$/Project1", SCC_OP_CREATEIFNEW, ClosingTextOut), SCC_OK);
    WriteFile(FolderA() + "/A.pas", "a\n");
    ASSERT_EQ(SccSetOption(Alice.Ctx(), SCC_OPT_HASCANCELMODE, SCC_OPT_HCM_YES), SCC_OK);
    gReentry.Ctx = Alice.Ctx();
    EXPECT_EQ(Alice.Add({FolderA() + "/A.pas"}), SCC_OK);
    EXPECT_EQ(gReentry.Close, SCC_E_NONSPECIFICERROR);
    EXPECT_EQ(gReentry.Uninit, SCC_E_NONSPECIFICERROR);
    EXPECT_NE(MessageText(SCC_MSG_ERROR).find("while another call of this provider context is running"),
              std::string::npos);
    // The project is still open and the file added.
    gReentry.Ctx = nullptr;
    EXPECT_EQ(Alice.Status(FolderA() + "/A.pas"), SCC_STATUS_CONTROLLED);
    EXPECT_EQ(SccCloseProject(Alice.Ctx()), SCC_OK);
}

// --- a busy repository after the change was committed ------------------------------------------

// Takes the repository's write lock from another connection when the provider warns (a backup
// was kept, which happens after the change was committed).
struct TLockOnWarning {
    std::string Repo;
    sqlite3* Db = nullptr;
} gLock;

SccLong LockingTextOut(const char* text, DWORD kind) {
    TextOut(text, kind);
    if (kind == SCC_MSG_WARNING && !gLock.Db && sqlite3_open(gLock.Repo.c_str(), &gLock.Db) == SQLITE_OK)
        sqlite3_exec(gLock.Db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    return SCC_MSG_RTN_OK;
}

TEST_F(LocalSccTest, UndoCheckOutMeetingABusyRepositoryAfterItsCommitAnswersSuccess) {
    ASSERT_EQ(Alice.Open("alice", FolderA(), Repo(), "$/Project1", SCC_OP_CREATEIFNEW, LockingTextOut), SCC_OK);
    const std::string unit = FolderA() + "/Unit1.pas";
    WriteFile(unit, "v1\n");
    ASSERT_EQ(Alice.Add({unit}), SCC_OK);
    ASSERT_EQ(Alice.Checkout({unit}), SCC_OK);
    Edit(unit, "local edits\n");
    gLock.Repo = Repo();
    EXPECT_EQ(Alice.Uncheckout({unit}), SCC_OK) << MessageText(SCC_MSG_ERROR);
    ASSERT_NE(gLock.Db, nullptr);
    EXPECT_EQ(ReadFile(unit), "v1\n");
    EXPECT_EQ(ReadFile(unit + ".qbrbak"), "local edits\n");
    // While the lock is held the folder's record is read as written ...
    EXPECT_EQ(Alice.Status(unit), SCC_STATUS_CONTROLLED);
    sqlite3_exec(gLock.Db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(gLock.Db);
    gLock.Db = nullptr;
    // ... and the next call writes it.
    EXPECT_EQ(Alice.Status(unit), SCC_STATUS_CONTROLLED);
    auto repo = TRepository::Open(Repo(), false);
    auto project = repo->FindProject("$/Project1");
    auto file = repo->FindFile(project->Id, "Unit1.pas");
    auto ws = repo->WorkStateOf(FolderA(), file->Id);
    ASSERT_TRUE(ws.has_value());
    EXPECT_EQ(ws->Version, 1);
    EXPECT_EQ(Alice.Checkout({unit}), SCC_OK);
}

// --- a get racing a check-in ------------------------------------------------------------------

struct TRace {
    TSession* Other = nullptr;
    std::string File;
    bool Done = false;
} gRace;

SccLong RacingTextOut(const char* text, DWORD kind) {
    TextOut(text, kind);
    // Between the get's read of the project and its read of the content.
    if (kind == SCC_MSG_DOCANCEL && gRace.Other && !gRace.Done) {
        gRace.Done = true;
        EXPECT_EQ(gRace.Other->Checkout({gRace.File}), SCC_OK);
        Edit(gRace.File, "version 2\n");
        EXPECT_EQ(gRace.Other->Checkin({gRace.File}), SCC_OK);
    }
    return SCC_MSG_RTN_OK;
}

TEST_F(LocalSccTest, AGetRacingACheckInRecordsTheVersionItWrote) {
    ASSERT_EQ(Alice.Open("alice", FolderA(), Repo()), SCC_OK);
    WriteFile(FolderA() + "/Unit1.pas", "version 1\n");
    ASSERT_EQ(Alice.Add({FolderA() + "/Unit1.pas"}), SCC_OK);
    ASSERT_EQ(Bob.Open("bob", FolderB(), Repo(), "$/Project1", SCC_OP_SILENTOPEN, RacingTextOut), SCC_OK);
    ASSERT_EQ(SccSetOption(Bob.Ctx(), SCC_OPT_HASCANCELMODE, SCC_OPT_HCM_YES), SCC_OK);
    gRace = {&Alice, FolderA() + "/Unit1.pas", false};
    const std::string mine = FolderB() + "/Unit1.pas";
    ASSERT_EQ(Bob.Get({mine}), SCC_OK);
    ASSERT_TRUE(gRace.Done);
    EXPECT_EQ(ReadFile(mine), "version 2\n");
    // After one more check-in (no status query between, which would mend the record) the untouched copy is out of date, not modified, and is replaced.
    ASSERT_EQ(Alice.Checkout({gRace.File}), SCC_OK);
    Edit(gRace.File, "version 3\n");
    ASSERT_EQ(Alice.Checkin({gRace.File}), SCC_OK);
    EXPECT_EQ(Bob.Status(mine), SCC_STATUS_CONTROLLED | SCC_STATUS_OUTOFDATE);
    EXPECT_EQ(Bob.Get({mine}), SCC_OK) << MessageText(SCC_MSG_ERROR);
    EXPECT_EQ(ReadFile(mine), "version 3\n");
    EXPECT_FALSE(fs::exists(mine + ".qbrbak"));
}

// --- the working folder -----------------------------------------------------------------------

TEST_F(LocalSccTest, ABackupLeavesTheFileInPlaceUntilTheNewOneReplacesIt) {
    const std::string path = Work() + "/Unit1.pas";
    WriteFile(path, "my text\n");
    std::string backup = BackupLocal(path);
    // Killed here, the user still has the file under its own name.
    EXPECT_EQ(ReadFile(path), "my text\n");
    EXPECT_EQ(ReadFile(backup), "my text\n");
    WriteLocalAtomic(path, "new text\n", true);
    EXPECT_EQ(ReadFile(path), "new text\n");
    EXPECT_EQ(ReadFile(backup), "my text\n");
    EXPECT_EQ(BackupLocal(path), path + ".qbrbak2");
}

TEST_F(LocalSccTest, ClosingRemovesTheTemporaryFilesOfWritersThatDied) {
    SetUpAliceWithFiles();
    pid_t dead = fork();
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    const std::string stale = FolderA() + "/.Unit1.pas.qbrtmp-" + std::to_string(dead) + "-42";
    const std::string live = FolderA() + "/.Unit1.pas.qbrtmp-" + std::to_string(getpid()) + "-42";
    const std::string other = FolderA() + "/.notes.txt";
    for (auto& f : {stale, live, other}) WriteFile(f, "part");
    ASSERT_EQ(SccCloseProject(Alice.Ctx()), SCC_OK);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(other));
}

enum class TLinkAt { File, Folder };

struct TLinkCase {
    const char* Name;
    TLinkAt At;
};

class LocalSccLinks : public LocalSccTest, public ::testing::WithParamInterface<TLinkCase> {
protected:
    void SetUp() override {
        ASSERT_EQ(Alice.Open("alice", FolderA(), Repo()), SCC_OK);
        fs::create_directories(Outside());
        WriteFile(Outside() + "/Secret.pas", "outside\n");
        if (GetParam().At == TLinkAt::File) {
            fs::create_symlink(Outside() + "/Secret.pas", FolderA() + "/Secret.pas");
            Name = FolderA() + "/Secret.pas";
        } else {
            fs::create_directory_symlink(Outside(), FolderA() + "/sub");
            Name = FolderA() + "/sub/Secret.pas";
        }
    }
    std::string Outside() const { return Work() + "/outside"; }
    std::string Name;
};

TEST_P(LocalSccLinks, ANameThroughALinkOutOfTheFolderIsRefusedAndNothingOutsideChanges) {
    auto before = fs::status(Outside() + "/Secret.pas").permissions();
    EXPECT_EQ(Alice.Add({Name}), SCC_E_INVALIDFILEPATH);
    EXPECT_NE(MessageText(SCC_MSG_ERROR).find("symbolic link that leads out of the project folder"),
              std::string::npos);
    EXPECT_EQ(Alice.Status(Name), SCC_STATUS_INVALID);
    EXPECT_EQ(fs::status(Outside() + "/Secret.pas").permissions(), before);
    EXPECT_EQ(ReadFile(Outside() + "/Secret.pas"), "outside\n");
}

TEST_P(LocalSccLinks, AGetNeverWritesThroughALinkOutOfTheFolder) {
    // Bob adds the same name from a plain folder; Alice's folder has the link.
    const std::string rel = Name.substr(FolderA().size());
    ASSERT_EQ(Bob.Open("bob", FolderB(), Repo()), SCC_OK);
    WriteFile(FolderB() + rel, "from the repository\n");
    ASSERT_EQ(Bob.Add({FolderB() + rel}), SCC_OK);
    EXPECT_EQ(Alice.Get({FolderA()}, SCC_GET_ALL | SCC_GET_RECURSIVE), SCC_E_INVALIDFILEPATH);
    EXPECT_EQ(ReadFile(Outside() + "/Secret.pas"), "outside\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, LocalSccLinks,
                         ::testing::Values(TLinkCase{"FileLink", TLinkAt::File}, TLinkCase{"FolderLink", TLinkAt::Folder}),
                         [](const auto& p) { return std::string(p.param.Name); });

TEST_F(LocalSccTest, OnlyLinksThatLeaveTheFolderOrLeadNowhereCount) {
    const std::string folder = Work() + "/proj";
    fs::create_directories(folder + "/src");
    WriteFile(folder + "/src/A.pas", "a\n");
    WriteFile(Work() + "/B.pas", "b\n");
    fs::create_symlink(folder + "/src/A.pas", folder + "/Alias.pas");
    fs::create_directory_symlink(folder + "/src", folder + "/lib");
    fs::create_symlink(Work() + "/B.pas", folder + "/B.pas");
    fs::create_symlink(folder + "/missing.pas", folder + "/Dangling.pas");
    fs::create_directory_symlink(Work(), folder + "/up");
    EXPECT_FALSE(LinkLeadsOut(folder, "src/A.pas"));
    EXPECT_FALSE(LinkLeadsOut(folder, "Alias.pas"));
    EXPECT_FALSE(LinkLeadsOut(folder, "lib/A.pas"));
    EXPECT_FALSE(LinkLeadsOut(folder, "New.pas"));
    EXPECT_TRUE(LinkLeadsOut(folder, "B.pas"));
    EXPECT_TRUE(LinkLeadsOut(folder, "Dangling.pas"));
    EXPECT_TRUE(LinkLeadsOut(folder, "up/proj/src/A.pas"));
}

TEST_F(LocalSccTest, AFolderNameLongerThanTheLimitIsRefusedNotCut) {
    SetUpAliceWithFiles();
    ASSERT_EQ(Bob.Open("bob", FolderB(), Repo()), SCC_OK);
    // Cut to the limit, this name would be Bob's whole folder.
    std::string name = FolderB() + std::string(300, '/');
    EXPECT_EQ(Bob.Get({name}, SCC_GET_ALL | SCC_GET_RECURSIVE), SCC_E_INVALIDFILEPATH);
    EXPECT_FALSE(fs::exists(FolderB() + "/Unit1.pas"));
}

// --- the repository file ----------------------------------------------------------------------

struct TVanishCase {
    const char* Name;
    void (*Harm)(const std::string& repo);
};

class LocalSccVanished : public LocalSccTest, public ::testing::WithParamInterface<TVanishCase> {};

TEST_P(LocalSccVanished, ACheckInIntoARepositoryFileThatIsGoneFails) {
    SetUpAliceWithFiles();
    const std::string unit = FolderA() + "/Unit1.pas";
    ASSERT_EQ(Alice.Checkout({unit}), SCC_OK);
    Edit(unit, "my change\n");
    GetParam().Harm(Repo());
    Messages().clear();
    EXPECT_NE(Alice.Checkin({unit}, "lost?"), SCC_OK);
    EXPECT_NE(MessageText(SCC_MSG_ERROR).find("nothing was stored"), std::string::npos) << MessageText(SCC_MSG_ERROR);
    // The change is still the user's, in a writable file.
    EXPECT_EQ(ReadFile(unit), "my change\n");
    EXPECT_TRUE(IsWritable(unit));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalSccVanished,
    ::testing::Values(TVanishCase{"Deleted", [](const std::string& r) { fs::remove(r); }},
                      TVanishCase{"Truncated", [](const std::string& r) { fs::resize_file(r, 0); }},
                      TVanishCase{"Replaced",
                                  [](const std::string& r) {
                                      fs::copy_file(r, r + ".copy");
                                      fs::rename(r + ".copy", r);
                                  }}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST_F(LocalSccTest, AForeignFileWithAMetaTableIsRefusedUnchanged) {
    const char* schemas[] = {
        "CREATE TABLE meta (key TEXT PRIMARY KEY, value); INSERT INTO meta VALUES ('schema', 1);",
        "CREATE TABLE meta (name TEXT, data BLOB); INSERT INTO meta VALUES ('x', 'y');",
    };
    int n = 0;
    for (const char* sql : schemas) {
        const std::string file = Work() + "/foreign" + std::to_string(n++) + ".db";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        const std::string before = ReadFile(file);
        TSession s;
        Messages().clear();
        EXPECT_EQ(s.Open("alice", FolderA(), file), SCC_E_ACCESSFAILURE) << sql;
        EXPECT_NE(MessageText(SCC_MSG_ERROR).find("is not a Quillbridge repository"), std::string::npos)
            << MessageText(SCC_MSG_ERROR);
        EXPECT_EQ(ReadFile(file), before) << sql;
        EXPECT_FALSE(fs::exists(file + "-wal")) << sql;
    }
}

TEST_F(LocalSccTest, ARepositoryOnANetworkFileSystemUsesTheRollbackJournal) {
    for (long type : {0x6969L, 0xFF534D42L, 0xFE534D42L, 0x517BL}) EXPECT_TRUE(IsNetworkFileSystemType(type)) << type;
    for (long type : {0xEF53L, 0x01021994L, 0x9123683EL, 0x58465342L}) EXPECT_FALSE(IsNetworkFileSystemType(type)) << type;
    const std::string file = Work() + "/net.qbrrepo";
    {
        auto repo = TRepository::Open(file, true, TRepository::TJournal::Rollback);
        EXPECT_TRUE(repo->OnNetworkFileSystem());
        TRepoTransaction t(*repo);
        repo->CreateProject("$/P", "");
        t.Commit();
    }
    EXPECT_FALSE(fs::exists(file + "-wal"));
    // A repository that had the write-ahead log is switched over.
    const std::string other = Work() + "/was-wal.qbrrepo";
    TRepository::Open(other, true, TRepository::TJournal::WriteAhead);
    auto repo = TRepository::Open(other, false, TRepository::TJournal::Rollback);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(repo->Db(), "PRAGMA journal_mode", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "delete");
    sqlite3_finalize(s);
}

}  // namespace

namespace {

// Stored repositories are keyed by these digests: they must never change.
TEST(LocalSccChecksum, IsTheStandardSha1) {
    EXPECT_EQ(Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Sha1Hex(std::string(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

}  // namespace

namespace {

// A pass that fails on one of the threads of a long list (a file too large to read, say) is a
// failure of the call, answered on the caller's thread, not the end of the IDE's process.
TEST(LocalSccSharedPass, AFailureOnAnyThreadReachesTheCallerAfterAllJoined) {
    for (bool waitingFails : {false, true}) {
        SCOPED_TRACE(waitingFails);
        std::atomic<std::size_t> done{0};
        const std::size_t count = 1000;
        auto pass = [&](std::size_t from, std::size_t to) {
            if (to == count) throw std::runtime_error("the last part failed");
            done += to - from;
        };
        auto wait = [&] {
            if (waitingFails) throw std::logic_error("the read failed");
        };
        if (waitingFails) {
            EXPECT_THROW(localscc::RunShared(count, 1, pass, wait), std::logic_error);
        } else {
            EXPECT_THROW(localscc::RunShared(count, 1, pass, wait), std::runtime_error);
        }
        // Every other part ran to its end before the failure came back.
        if (std::thread::hardware_concurrency() > 1) {
            EXPECT_GT(done.load(), 0u);
        }
    }
}

}  // namespace
