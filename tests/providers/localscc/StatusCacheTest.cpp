// What the provider keeps between status calls (the checksums of files read in this session,
// the project's tables of the last query) never hides a change made since.
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "LocalScc.h"
#include "LocalSccFixture.h"

using namespace lsctest;
using qbrtest::WriteFile;

namespace {

// Pins a file's modification time an hour ahead: the folder's record can then never vouch for
// it (its change is always "a moment ago"), so only what the session kept in memory stands
// between a query and reading the file.
void PinModificationTime(const std::string& path) {
    struct stat sb {};
    ASSERT_EQ(::stat(path.c_str(), &sb), 0);
    const decltype(sb.st_mtim) times[2] = {sb.st_atim, {sb.st_mtim.tv_sec + 3600, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

struct TChangeCase {
    const char* Label;
    bool PauseFirst;   // the checksum was kept (the last change lay well before the query)
    bool ChangeText;   // same size either way
    bool Modified;
};
void PrintTo(const TChangeCase& c, std::ostream* os) { *os << c.Label; }

class LocalSccKeptChecksumBase : public LocalSccTest {
protected:
    void SetUp() override {
        ASSERT_EQ(Alice.Open("alice", FolderA(), Repo()), SCC_OK);
        WriteFile(File(), "unit A;\n");
        ASSERT_EQ(Alice.Add({File()}), SCC_OK);
        ASSERT_EQ(Alice.Checkout({File()}), SCC_OK);
    }
    std::string File() const { return FolderA() + "/Unit1.pas"; }
};

class LocalSccKeptChecksum : public LocalSccKeptChecksumBase, public ::testing::WithParamInterface<TChangeCase> {};

TEST_P(LocalSccKeptChecksum, AChangeAfterAQueryIsSeenByTheNext) {
    const TChangeCase& c = GetParam();
    PinModificationTime(File());
    Pause();
    // Queried twice: the second answers from what the first read.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Alice.Status(File()) & SCC_STATUS_MODIFIED, 0) << i;
    if (c.PauseFirst) Pause();
    WriteFile(File(), c.ChangeText ? "unit B;\n" : "unit A;\n");
    // The same size and the same modification time as the copy queried.
    PinModificationTime(File());
    EXPECT_EQ((Alice.Status(File()) & SCC_STATUS_MODIFIED) != 0, c.Modified);
    EXPECT_EQ(Alice.Diff(File(), SCC_DIFF_QD_CHECKSUM), c.Modified ? SCC_I_FILEDIFFERS : SCC_OK);
    // And queried again, the answer holds.
    EXPECT_EQ((Alice.Status(File()) & SCC_STATUS_MODIFIED) != 0, c.Modified);
}

INSTANTIATE_TEST_SUITE_P(Cases, LocalSccKeptChecksum,
                         ::testing::Values(TChangeCase{"changed_at_once", false, true, true},
                                           TChangeCase{"changed_later", true, true, true},
                                           TChangeCase{"rewritten_same_text", true, false, false}),
                         [](const auto& p) { return std::string(p.param.Label); });

// A check-in right after the status query of its list stores what the file holds then.
TEST_F(LocalSccKeptChecksumBase, ACheckInAfterAQueryStoresTheFileAsItIsThen) {
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        WriteFile(File(), "unit A;\n");
        PinModificationTime(File());
        Pause();
        Alice.Statuses({File()});
        if (changed) {
            WriteFile(File(), "unit B;\n");
            PinModificationTime(File());
        }
        ASSERT_EQ(Alice.Checkin({File()}, "", SCC_KEEP_CHECKEDOUT), SCC_OK);
        EXPECT_EQ(Alice.Diff(File(), SCC_DIFF_QD_CONTENTS), SCC_OK);
        EXPECT_EQ(Alice.Status(File()) & SCC_STATUS_MODIFIED, 0);
    }
}

// A change of the folder's own is answered from memory within the session; the next session
// (another context on the same folder) finds it on its own.
TEST_F(LocalSccKeptChecksumBase, ALocalChangeIsSeenByTheNextSession) {
    WriteFile(File(), "unit B;\n");
    Pause();
    for (int i = 0; i < 2; ++i) EXPECT_NE(Alice.Status(File()) & SCC_STATUS_MODIFIED, 0) << i;
    TSession next;
    ASSERT_EQ(next.Open("alice", FolderA(), Repo()), SCC_OK);
    EXPECT_NE(next.Status(File()) & SCC_STATUS_MODIFIED, 0);
    WriteFile(File(), "unit A;\n");
    EXPECT_EQ(next.Status(File()) & SCC_STATUS_MODIFIED, 0);
    EXPECT_EQ(Alice.Status(File()) & SCC_STATUS_MODIFIED, 0);
}

// A quick comparison after a status query, when the repository changed in between.
class LocalSccDiffAfterQuery : public LocalSccTest {
protected:
    void SetUp() override {
        SetUpAliceWithFiles();
        ASSERT_EQ(Bob.Open("bob", FolderB(), Repo()), SCC_OK);
        ASSERT_EQ(Bob.Get({FolderB()}, SCC_GET_ALL), SCC_OK);
        // The status query that the comparisons of a long list follow.
        Alice.Statuses({Pas(), Dfm()});
        ASSERT_EQ(Alice.Diff(Pas(), SCC_DIFF_QD_CHECKSUM), SCC_OK);
    }
    std::string Pas() const { return FolderA() + "/Unit1.pas"; }
    std::string Dfm() const { return FolderA() + "/Unit1.dfm"; }
    std::string BobPas() const { return FolderB() + "/Unit1.pas"; }
};

TEST_F(LocalSccDiffAfterQuery, AVersionCheckedInByAnotherUserDiffers) {
    ASSERT_EQ(Bob.Checkout({BobPas()}), SCC_OK);
    WriteFile(BobPas(), "unit Unit1; // Bob's\n");
    ASSERT_EQ(Bob.Checkin({BobPas()}), SCC_OK);
    EXPECT_EQ(Alice.Diff(Pas(), SCC_DIFF_QD_CHECKSUM), SCC_I_FILEDIFFERS);
    EXPECT_EQ(Alice.Diff(Dfm(), SCC_DIFF_QD_CHECKSUM), SCC_OK);
}

TEST_F(LocalSccDiffAfterQuery, AFileRemovedByAnotherUserIsNoLongerControlled) {
    ASSERT_EQ(Bob.Remove({BobPas()}), SCC_OK);
    EXPECT_EQ(Alice.Diff(Pas(), SCC_DIFF_QD_CHECKSUM), SCC_E_FILENOTCONTROLLED);
}

TEST_F(LocalSccDiffAfterQuery, OwnCheckInIsTheNewBase) {
    ASSERT_EQ(Alice.Checkout({Pas()}), SCC_OK);
    WriteFile(Pas(), "unit Unit1; // Alice's\n");
    EXPECT_EQ(Alice.Diff(Pas(), SCC_DIFF_QD_CHECKSUM), SCC_I_FILEDIFFERS);
    ASSERT_EQ(Alice.Checkin({Pas()}), SCC_OK);
    EXPECT_EQ(Alice.Diff(Pas(), SCC_DIFF_QD_CHECKSUM), SCC_OK);
}

}  // namespace

namespace {

// The folder's stored record of a file, taken long after its last change, against a rewrite of
// the same size whose modification time is put back as it was (a restore that keeps times, say):
// only the change time, which no program can set, tells the two apart.
TEST_F(LocalSccKeptChecksumBase, ARewriteWithItsOldTimesIsSeenByTheNextSession) {
    struct stat sb {};
    ASSERT_EQ(::stat(File().c_str(), &sb), 0);
    const decltype(sb.st_mtim) hourAgo{sb.st_mtim.tv_sec - 3600, 123456789};
    const decltype(sb.st_mtim) times[2] = {hourAgo, hourAgo};
    ASSERT_EQ(::utimensat(AT_FDCWD, File().c_str(), times, 0), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    {
        TSession first;
        ASSERT_EQ(first.Open("alice", FolderA(), Repo()), SCC_OK);
        EXPECT_EQ(first.Status(File()) & SCC_STATUS_MODIFIED, 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    WriteFile(File(), "unit B;\n");
    ASSERT_EQ(::utimensat(AT_FDCWD, File().c_str(), times, 0), 0);
    TSession next;
    ASSERT_EQ(next.Open("alice", FolderA(), Repo()), SCC_OK);
    // A comparison by time alone, asked before anything read the file, does not trust the times.
    EXPECT_EQ(next.Diff(File(), SCC_DIFF_QD_TIME), SCC_I_FILEDIFFERS);
    EXPECT_NE(next.Status(File()) & SCC_STATUS_MODIFIED, 0);
    EXPECT_EQ(next.Diff(File(), SCC_DIFF_QD_CHECKSUM), SCC_I_FILEDIFFERS);
}

}  // namespace

namespace {

// When the folder's record of a file may vouch for it: only when taken well after the file's
// last change. A stamp on a whole millisecond may come from a file system that keeps coarser
// ones (whole seconds, two on FAT): the change it stands for may lie up to that much later, and
// a second write of the same size within it would carry the very same stamps.
TEST(LocalSccStatRecord, IsTrustedOnlyWellAfterTheLatestTheFileCanHaveChanged) {
    constexpr std::int64_t kMs = 1'000'000, kSecond = 1'000 * kMs, kAt = 1'700'000'000 * kSecond;
    struct TCase {
        const char* Label;
        std::int64_t MTimeNs, CTimeNs, RecordedNs;
        bool Settled;
    };
    const TCase cases[] = {
        {"fine_long_before", kAt + 123'456, kAt + 123'456, kAt + 60 * kMs, true},
        {"fine_a_moment_before", kAt + 123'456, kAt + 123'456, kAt + 10 * kMs, false},
        {"change_time_a_moment_before", kAt - kSecond + 7, kAt + 123'456, kAt + 10 * kMs, false},
        {"whole_seconds_half_a_second_before", kAt, kAt, kAt + 500 * kMs, false},
        {"whole_seconds_within_two_seconds", kAt, kAt, kAt + 2 * kSecond, false},
        {"whole_seconds_long_before", kAt, kAt, kAt + 3 * kSecond, true},
        {"whole_millisecond_change_time", kAt - 10 * kSecond + 5, kAt + 4 * kMs, kAt + 100 * kMs, false},
    };
    for (const TCase& c : cases) {
        TLocalStat st;
        st.Exists = true;
        st.MTimeNs = c.MTimeNs;
        st.CTimeNs = c.CTimeNs;
        EXPECT_EQ(ChangeSettled(st, c.RecordedNs), c.Settled) << c.Label;
    }
}

}  // namespace
