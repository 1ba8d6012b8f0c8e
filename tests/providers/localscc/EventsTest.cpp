// The event queue: what other users and processes change in the open project reaches
// SccGetEvents one file at a time, with its status; the context's own changes do not.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "LocalSccFixture.h"

using namespace lsctest;
using qbrtest::WriteFile;

namespace {

struct TEventSeen {
    std::string Name;
    SccLong Status;
    bool operator==(const TEventSeen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TEventSeen& e) {
    return os << "{" << e.Name << ", 0x" << std::hex << e.Status << std::dec << "}";
}

class LocalSccEvents : public LocalSccTest {
protected:
    void SetUp() override {
        SetUpAliceWithFiles();
        ASSERT_EQ(Bob.Open("bob", FolderB(), Repo()), SCC_OK);
        ASSERT_EQ(Bob.Get({FolderB()}, SCC_GET_ALL), SCC_OK);
        // What the set-up itself caused is handed out and forgotten.
        Drain(Alice);
    }
    // Every event queued now, checking that the remaining count goes down to 0. A call like
    // any other first, since SccGetEvents alone looks only once per interval.
    static std::vector<TEventSeen> Drain(TSession& s, bool gather = true) {
        if (gather) {
            EXPECT_EQ(SccQueryInfo(s.Ctx(), 0, nullptr, nullptr), SCC_OK);
        }
        std::vector<TEventSeen> out;
        for (int guard = 0; guard < 100; ++guard) {
            char name[SCC_MAX_PATH + 1] = "junk";
            SccLong status = 12345, remaining = 12345;
            EXPECT_EQ(SccGetEvents(s.Ctx(), name, &status, &remaining), SCC_OK);
            if (name[0] == '\0') {
                EXPECT_EQ(status, 0);
                EXPECT_EQ(remaining, 0);
                break;
            }
            out.push_back({name, status});
            if (remaining == 0) break;
        }
        return out;
    }
    std::string A(const std::string& rel) const { return FolderA() + "/" + rel; }
    std::string B(const std::string& rel) const { return FolderB() + "/" + rel; }
};

constexpr SccLong kCtl = SCC_STATUS_CONTROLLED;
constexpr SccLong kOther = SCC_STATUS_CONTROLLED | SCC_STATUS_OUTOTHER | SCC_STATUS_OUTEXCLUSIVE;

// Where Bob's actions take place.
struct TPlace {
    std::string FolderB, Work;
    std::string B(const std::string& rel) const { return FolderB + "/" + rel; }
};

struct TEventCase {
    const char* Label;
    std::function<void(const TPlace&, TSession& bob)> Act;
    // Relative names in Alice's folder and the status she should see.
    std::vector<std::pair<std::string, SccLong>> Expected;
};

void PrintTo(const TEventCase& c, std::ostream* os) { *os << c.Label; }

class LocalSccEventCases : public LocalSccEvents, public ::testing::WithParamInterface<TEventCase> {};

TEST_P(LocalSccEventCases, ReachTheOtherUserWithTheCurrentStatus) {
    GetParam().Act(TPlace{FolderB(), Work()}, Bob);
    std::vector<TEventSeen> expected;
    for (auto& [rel, st] : GetParam().Expected) expected.push_back({A(rel), st});
    EXPECT_EQ(Drain(Alice), expected);
    // Handed out once only.
    EXPECT_TRUE(Drain(Alice).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalSccEventCases,
    ::testing::Values(
        TEventCase{"check_out",
                   [](const TPlace& at, TSession& bob) { ASSERT_EQ(bob.Checkout({at.B("Unit1.pas")}), SCC_OK); },
                   {{"Unit1.pas", kOther}}},
        TEventCase{"check_in",
                   [](const TPlace& at, TSession& bob) {
                       ASSERT_EQ(bob.Checkout({at.B("Unit1.pas")}), SCC_OK);
                       Edit(at.B("Unit1.pas"), "unit Unit1; { changed }\n");
                       ASSERT_EQ(bob.Checkin({at.B("Unit1.pas")}), SCC_OK);
                   },
                   // One event for the file, however many changes came together.
                   {{"Unit1.pas", kCtl | SCC_STATUS_OUTOFDATE}}},
        TEventCase{"undo_check_out",
                   [](const TPlace& at, TSession& bob) {
                       ASSERT_EQ(bob.Checkout({at.B("Unit1.dfm")}), SCC_OK);
                       ASSERT_EQ(bob.Uncheckout({at.B("Unit1.dfm")}), SCC_OK);
                   },
                   {{"Unit1.dfm", kCtl}}},
        TEventCase{"add",
                   [](const TPlace& at, TSession& bob) {
                       WriteFile(at.B("Unit2.pas"), "unit Unit2;\n");
                       ASSERT_EQ(bob.Add({at.B("Unit2.pas")}), SCC_OK);
                   },
                   {{"Unit2.pas", kCtl | SCC_STATUS_OUTOFDATE}}},
        TEventCase{"remove",
                   [](const TPlace& at, TSession& bob) { ASSERT_EQ(bob.Remove({at.B("Unit1.dfm")}), SCC_OK); },
                   {{"Unit1.dfm", kCtl | SCC_STATUS_DELETED}}},
        TEventCase{"rename",
                   [](const TPlace& at, TSession& bob) {
                       std::filesystem::rename(at.B("Unit1.pas"), at.B("Main.pas"));
                       ASSERT_EQ(SccRename(bob.Ctx(), nullptr, at.B("Unit1.pas").c_str(), at.B("Main.pas").c_str()),
                                 SCC_OK);
                   },
                   // Alice's Unit1.pas is now a file the repository does not know.
                   {{"Unit1.pas", SCC_STATUS_NOTCONTROLLED}, {"Main.pas", kCtl | SCC_STATUS_OUTOFDATE}}},
        TEventCase{"move",
                   [](const TPlace& at, TSession& bob) {
                       std::filesystem::create_directories(at.B("forms"));
                       std::filesystem::rename(at.B("Unit1.dfm"), at.B("forms/Unit1.dfm"));
                       ASSERT_EQ(SccRename(bob.Ctx(), nullptr, at.B("Unit1.dfm").c_str(),
                                           at.B("forms/Unit1.dfm").c_str()),
                                 SCC_OK);
                   },
                   {{"Unit1.dfm", SCC_STATUS_NOTCONTROLLED}, {"forms/Unit1.dfm", kCtl | SCC_STATUS_OUTOFDATE}}},
        TEventCase{"refused_check_out",
                   [](const TPlace& at, TSession& bob) {
                       std::string outside = at.Work + "/elsewhere/Unit1.pas";
                       ASSERT_EQ(bob.Checkout({outside}), SCC_E_INVALIDFILEPATH);
                   },
                   {}},
        TEventCase{"cancelled_check_in",
                   [](const TPlace& at, TSession& bob) {
                       ASSERT_EQ(bob.Checkout({at.B("Unit1.pas")}), SCC_OK);
                       // Seen by Alice already; what is rolled back must not reach her.
                       ASSERT_EQ(SccSetOption(bob.Ctx(), SCC_OPT_HASCANCELMODE, SCC_OPT_HCM_YES), SCC_OK);
                       Edit(at.B("Unit1.pas"), "changed\n");
                       CancelAtQuery = 1;
                       ASSERT_EQ(bob.Checkin({at.B("Unit1.pas")}), SCC_I_OPERATIONCANCELED);
                       CancelAtQuery = 0;
                   },
                   {{"Unit1.pas", kOther}}}),
    [](const auto& p) { return std::string(p.param.Label); });

TEST_F(LocalSccEvents, OwnChangesAreNoEventsButAnotherContextOfTheSameUserIs) {
    ASSERT_EQ(Alice.Checkout({A("Unit1.pas")}), SCC_OK);
    Edit(A("Unit1.pas"), "mine\n");
    ASSERT_EQ(Alice.Checkin({A("Unit1.pas")}, "", SCC_KEEP_CHECKEDOUT), SCC_OK);
    WriteFile(A("Unit3.pas"), "unit Unit3;\n");
    ASSERT_EQ(Alice.Add({A("Unit3.pas")}), SCC_OK);
    EXPECT_TRUE(Drain(Alice).empty());
    // The same user in the same folder through another context (another IDE) is someone else.
    TSession again;
    ASSERT_EQ(again.Open("alice", FolderA(), Repo()), SCC_OK);
    ASSERT_EQ(again.Checkout({A("Unit1.dfm")}), SCC_OK);
    const SccLong mine = kCtl | SCC_STATUS_CHECKEDOUT | SCC_STATUS_OUTBYUSER | SCC_STATUS_OUTEXCLUSIVE;
    EXPECT_EQ(Drain(Alice), (std::vector<TEventSeen>{{A("Unit1.dfm"), mine}}));
    // Bob hears of both of Alice's contexts.
    auto bob = Drain(Bob);
    ASSERT_EQ(bob.size(), 3u);
    EXPECT_EQ(bob[0].Name, B("Unit1.pas"));
    EXPECT_EQ(bob[1], (TEventSeen{B("Unit3.pas"), kCtl | SCC_STATUS_OUTOFDATE}));
    EXPECT_EQ(bob[2], (TEventSeen{B("Unit1.dfm"), kOther}));
}

TEST_F(LocalSccEvents, OwnRowsRolledBackDoNotHideTheNextWritersRows) {
    // Alice's cancelled check-in wrote a history row and rolled it back; Bob's next row takes
    // its number, and Alice commits again before she looks.
    ASSERT_EQ(Alice.Checkout({A("Unit1.pas")}), SCC_OK);
    Edit(A("Unit1.pas"), "one\n");
    ASSERT_EQ(SccSetOption(Alice.Ctx(), SCC_OPT_HASCANCELMODE, SCC_OPT_HCM_YES), SCC_OK);
    CancelAtQuery = 2;
    ASSERT_EQ(Alice.Checkin({A("Unit1.pas"), A("Unit1.dfm")}), SCC_I_OPERATIONCANCELED);
    CancelAtQuery = 0;
    ASSERT_EQ(Bob.Checkout({B("Unit1.dfm")}), SCC_OK);
    ASSERT_EQ(Alice.Uncheckout({A("Unit1.pas")}), SCC_OK);
    EXPECT_EQ(Drain(Alice), (std::vector<TEventSeen>{{A("Unit1.dfm"), kOther}}));
}

TEST_F(LocalSccEvents, SccGetEventsLooksByItselfWhenNothingElseIsCalled) {
    TSession carol;
    ASSERT_EQ(carol.Open("carol", Work() + "/carol", Repo()), SCC_OK);
    ASSERT_EQ(Bob.Checkout({B("Unit1.pas")}), SCC_OK);
    // Carol has no copy yet.
    EXPECT_EQ(Drain(carol, false),
              (std::vector<TEventSeen>{{Work() + "/carol/Unit1.pas", kOther | SCC_STATUS_OUTOFDATE}}));
}

TEST_F(LocalSccEvents, AnyOtherCallGathersAndAQueuedFileKeepsItsLatestStatus) {
    ASSERT_EQ(Bob.Checkout({B("Unit1.pas")}), SCC_OK);
    // Any call of Alice's gathers, also while SccGetEvents itself would wait for its interval.
    EXPECT_EQ(Alice.Status(A("Unit1.dfm")), kCtl);
    ASSERT_EQ(Bob.Uncheckout({B("Unit1.pas")}), SCC_OK);
    EXPECT_EQ(Alice.Status(A("Unit1.dfm")), kCtl);
    // Alice's own check-out after that shows in the status handed out.
    ASSERT_EQ(Alice.Checkout({A("Unit1.pas")}), SCC_OK);
    const SccLong mine = kCtl | SCC_STATUS_CHECKEDOUT | SCC_STATUS_OUTBYUSER | SCC_STATUS_OUTEXCLUSIVE;
    EXPECT_EQ(Drain(Alice), (std::vector<TEventSeen>{{A("Unit1.pas"), mine}}));
}

TEST_F(LocalSccEvents, ChangesOfAnotherProcessArrive) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        TSession carol;
        std::string folder = Work() + "/carol";
        if (carol.Open("carol", folder, Repo()) != SCC_OK) _exit(90);
        _exit(carol.Checkout({folder + "/Unit1.pas"}) == SCC_OK ? 0 : 91);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Drain(Alice), (std::vector<TEventSeen>{{A("Unit1.pas"), kOther}}));
}

TEST_F(LocalSccEvents, OtherProjectsAreNotWatchedAndAClosedProjectHasNoEvents) {
    TSession other;
    ASSERT_EQ(other.Open("carol", Work() + "/p2", Repo(), "$/Project2"), SCC_OK);
    WriteFile(Work() + "/p2/Unit1.pas", "other project\n");
    ASSERT_EQ(other.Add({Work() + "/p2/Unit1.pas"}), SCC_OK);
    EXPECT_TRUE(Drain(Alice).empty());
    ASSERT_EQ(Bob.Checkout({B("Unit1.pas")}), SCC_OK);
    ASSERT_EQ(Alice.Status(A("Unit1.pas")), kOther);  // gathered now
    ASSERT_EQ(SccCloseProject(Alice.Ctx()), SCC_OK);
    EXPECT_TRUE(Drain(Alice, false).empty());
    // Reopened, it starts from what is there now.
    ASSERT_EQ(Alice.Open("alice", FolderA(), Repo()), SCC_OK);
    EXPECT_TRUE(Drain(Alice).empty());
}

TEST_F(LocalSccEvents, TheQueueSwitchedOffGathersNothingAndLosesNothing) {
    ASSERT_EQ(SccSetOption(Alice.Ctx(), SCC_OPT_EVENTQUEUE, SCC_OPT_EQ_DISABLE), SCC_OK);
    ASSERT_EQ(Bob.Checkout({B("Unit1.pas")}), SCC_OK);
    EXPECT_EQ(Alice.Status(A("Unit1.pas")), kOther);
    EXPECT_TRUE(Drain(Alice).empty());
    ASSERT_EQ(SccSetOption(Alice.Ctx(), SCC_OPT_EVENTQUEUE, SCC_OPT_EQ_ENABLE), SCC_OK);
    EXPECT_EQ(Drain(Alice), (std::vector<TEventSeen>{{A("Unit1.pas"), kOther}}));
}

TEST_F(LocalSccEvents, BadArguments) {
    char name[SCC_MAX_PATH + 1];
    SccLong status = 0, remaining = 0;
    EXPECT_EQ(SccGetEvents(nullptr, name, &status, &remaining), SCC_E_INITIALIZEFAILED);
    EXPECT_EQ(SccGetEvents(Alice.Ctx(), nullptr, &status, &remaining), SCC_E_NONSPECIFICERROR);
    EXPECT_EQ(SccGetEvents(Alice.Ctx(), name, nullptr, &remaining), SCC_E_NONSPECIFICERROR);
    EXPECT_EQ(SccGetEvents(Alice.Ctx(), name, &status, nullptr), SCC_E_NONSPECIFICERROR);
}

TEST_F(LocalSccEvents, ANameTooLongForTheCallersBufferIsLeftOut) {
    // Bob's folder name is as long as Alice's, so a name that fits his limit fits hers too;
    // a third user with a short folder adds a file whose name only fits there.
    std::string shortFolder = Work() + "/c";
    TSession carol;
    ASSERT_EQ(carol.Open("carol", shortFolder, Repo()), SCC_OK);
    std::string deep = std::string(SCC_MAX_PATH - shortFolder.size() - 1, 'x');
    ASSERT_LE(deep.size(), 255u) << "the work folder is too long for this test";
    WriteFile(shortFolder + "/" + deep, "x\n");
    ASSERT_EQ(carol.Add({shortFolder + "/" + deep}), SCC_OK);
    ASSERT_EQ(Bob.Checkout({B("Unit1.pas")}), SCC_OK);
    ASSERT_GT(A(deep).size(), std::size_t(SCC_MAX_PATH));
    EXPECT_EQ(Drain(Alice), (std::vector<TEventSeen>{{A("Unit1.pas"), kOther}}));
}

}  // namespace
