// The unscripted behaviour: a check-out style provider over the in-memory repository, with real
// local files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "SccHarness.h"

using namespace scctest;
using qbrtest::ReadFile;
using qbrtest::WriteFile;

namespace {

constexpr SccLong kIn = SCC_STATUS_CONTROLLED;
constexpr SccLong kMine = SCC_STATUS_CONTROLLED | SCC_STATUS_CHECKEDOUT | SCC_STATUS_OUTBYUSER;

class TestSccRepositoryTest : public TestSccTest {
protected:
    void SetUp() override {
        FControl.AddControlledFile("P", File("a.pas"), "repo a");
        FSession = std::make_unique<SccSession>(FLib);
        ASSERT_EQ(SCC_OK, FSession->Open("P", Work()));
        ASSERT_EQ("tester", FSession->User);
    }
    SccSession& S() { return *FSession; }
    std::unique_ptr<SccSession> FSession;
};

}  // namespace

TEST_F(TestSccRepositoryTest, CheckOutEditCheckInStoresTheVersionAndLeavesItReadOnly) {
    ASSERT_TRUE(IsReadOnly(File("a.pas")));
    EXPECT_EQ(kIn, S().Status(File("a.pas")));

    ASSERT_EQ(SCC_OK, S().Checkout({File("a.pas")}));
    EXPECT_FALSE(IsReadOnly(File("a.pas")));
    EXPECT_EQ(kMine, S().Status(File("a.pas")));

    WriteFile(File("a.pas"), "edited");
    ASSERT_EQ(SCC_OK, S().Checkin({File("a.pas")}));
    EXPECT_TRUE(IsReadOnly(File("a.pas")));
    EXPECT_EQ(kIn, S().Status(File("a.pas")));
    auto stored = FControl.FindFile("P", File("a.pas"));
    ASSERT_TRUE(stored);
    EXPECT_EQ("edited", stored->Content);
    EXPECT_EQ(2, stored->Version);
}

TEST_F(TestSccRepositoryTest, CheckInKeepingTheCheckOutStaysWritable) {
    ASSERT_EQ(SCC_OK, S().Checkout({File("a.pas")}));
    ASSERT_EQ(SCC_OK, S().Checkin({File("a.pas")}, SCC_KEEP_CHECKEDOUT));
    EXPECT_FALSE(IsReadOnly(File("a.pas")));
    EXPECT_EQ(kMine, S().Status(File("a.pas")));
}

TEST_F(TestSccRepositoryTest, UndoCheckOutRestoresTheRepositoryVersion) {
    ASSERT_EQ(SCC_OK, S().Checkout({File("a.pas")}));
    WriteFile(File("a.pas"), "local edits");
    ASSERT_EQ(SCC_OK, S().Uncheckout({File("a.pas")}));
    EXPECT_EQ("repo a", ReadFile(File("a.pas")));
    EXPECT_TRUE(IsReadOnly(File("a.pas")));
    EXPECT_EQ(kIn, S().Status(File("a.pas")));
}

TEST_F(TestSccRepositoryTest, CheckOutFetchesAMissingOrStaleCopyButKeepsLocalEdits) {
    std::remove(File("a.pas").c_str());
    ASSERT_EQ(SCC_OK, S().Checkout({File("a.pas")}));
    EXPECT_EQ("repo a", ReadFile(File("a.pas")));

    FControl.AddControlledFile("P", File("stale.pas"), "repo stale");
    ::chmod(File("stale.pas").c_str(), 0644);
    WriteFile(File("stale.pas"), "older version");
    ::chmod(File("stale.pas").c_str(), 0444);
    ASSERT_EQ(SCC_OK, S().Checkout({File("stale.pas")}));
    EXPECT_EQ("repo stale", ReadFile(File("stale.pas")));

    // A writable local copy holds edits of the user's own: they are not overwritten.
    FControl.AddControlledFile("P", File("b.pas"), "repo b");
    ::chmod(File("b.pas").c_str(), 0644);
    WriteFile(File("b.pas"), "edited without check-out");
    ASSERT_EQ(SCC_OK, S().Checkout({File("b.pas")}));
    EXPECT_EQ("edited without check-out", ReadFile(File("b.pas")));
}

TEST_F(TestSccRepositoryTest, GetWritesTheRepositoryVersionReadOnly) {
    std::remove(File("a.pas").c_str());
    ASSERT_EQ(SCC_OK, S().Get({File("a.pas")}));
    EXPECT_EQ("repo a", ReadFile(File("a.pas")));
    EXPECT_TRUE(IsReadOnly(File("a.pas")));
}

TEST_F(TestSccRepositoryTest, GetOfAFolderTakesItsFilesAndSubfoldersOnlyWhenRecursive) {
    FControl.AddControlledFile("P", File("sub/b.pas"), "repo b");
    std::remove(File("a.pas").c_str());
    std::remove(File("sub/b.pas").c_str());
    ASSERT_EQ(SCC_OK, S().Get({Work()}, SCC_GET_ALL));
    EXPECT_TRUE(qbrtest::ReadFile(File("a.pas")) == "repo a");
    EXPECT_FALSE(std::filesystem::exists(File("sub/b.pas")));
    ASSERT_EQ(SCC_OK, S().Get({Work()}, SCC_GET_ALL | SCC_GET_RECURSIVE));
    EXPECT_EQ("repo b", ReadFile(File("sub/b.pas")));
}

TEST_F(TestSccRepositoryTest, GetLeavesTheUsersCheckedOutFileAlone) {
    ASSERT_EQ(SCC_OK, S().Checkout({File("a.pas")}));
    WriteFile(File("a.pas"), "work in progress");
    ASSERT_EQ(SCC_OK, S().Get({File("a.pas")}));
    EXPECT_EQ("work in progress", ReadFile(File("a.pas")));
}

TEST_F(TestSccRepositoryTest, AddControlsTheFileAndRemoveReleasesIt) {
    WriteFile(File("new.pas"), "fresh");
    EXPECT_EQ(SCC_STATUS_NOTCONTROLLED, S().Status(File("new.pas")));
    ASSERT_EQ(SCC_OK, S().Add({File("new.pas")}));
    EXPECT_TRUE(IsReadOnly(File("new.pas")));
    EXPECT_EQ(kIn, S().Status(File("new.pas")));
    EXPECT_EQ("fresh", FControl.FindFile("P", File("new.pas"))->Content);

    ASSERT_EQ(SCC_OK, S().Remove({File("new.pas")}));
    EXPECT_EQ(SCC_STATUS_NOTCONTROLLED, S().Status(File("new.pas")));
    EXPECT_EQ("fresh", ReadFile(File("new.pas")));  // left on disk
}

TEST_F(TestSccRepositoryTest, AddKeepingTheCheckOutStaysWritable) {
    WriteFile(File("new.pas"), "fresh");
    ASSERT_EQ(SCC_OK, S().Add({File("new.pas")}, SCC_KEEP_CHECKEDOUT));
    EXPECT_FALSE(IsReadOnly(File("new.pas")));
    EXPECT_EQ(kMine, S().Status(File("new.pas")));
}

TEST_F(TestSccRepositoryTest, StatusesReflectTheRepositoryState) {
    struct Case {
        const char* Name;
        TestSccFile File;
        SccLong Expected;
    };
    auto file = [](std::vector<std::string> users, bool exclusive, bool deleted, SccLong extra) {
        TestSccFile f;
        f.CheckedOutBy = std::move(users);
        f.Exclusive = exclusive;
        f.Deleted = deleted;
        f.ExtraStatus = extra;
        return f;
    };
    const Case cases[] = {
        {"in.pas", file({}, false, false, 0), kIn},
        {"other.pas", file({"bob"}, false, false, 0), kIn | SCC_STATUS_OUTOTHER},
        {"both.pas", file({"tester", "bob"}, false, false, 0),
         kMine | SCC_STATUS_OUTOTHER | SCC_STATUS_OUTMULTIPLE},
        {"excl.pas", file({"bob"}, true, false, 0), kIn | SCC_STATUS_OUTOTHER | SCC_STATUS_OUTEXCLUSIVE},
        {"deleted.pas", file({}, false, true, 0), kIn | SCC_STATUS_DELETED},
        {"old.pas", file({}, false, false, SCC_STATUS_OUTOFDATE), kIn | SCC_STATUS_OUTOFDATE},
    };
    std::vector<std::string> names;
    for (const Case& c : cases) {
        FControl.PutFile("P", File(c.Name), c.File);
        names.push_back(File(c.Name));
    }
    names.push_back(File("untracked.pas"));
    auto ptrs = SccSession::Names(names);
    std::vector<SccLong> statuses(names.size(), -99);
    ASSERT_EQ(SCC_OK, FLib.QueryInfo(S().Context, SccSession::Count(names), ptrs.data(), statuses.data()));
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].Expected, statuses[i]) << cases[i].Name;
    EXPECT_EQ(SCC_STATUS_NOTCONTROLLED, statuses.back());

    FControl.SetReportedStatus(File("in.pas"), SCC_STATUS_INVALID);
    EXPECT_EQ(SCC_STATUS_INVALID, S().Status(File("in.pas")));
    FControl.ClearReportedStatus(File("in.pas"));
    EXPECT_EQ(kIn, S().Status(File("in.pas")));
}

TEST_F(TestSccRepositoryTest, FailingFilesAnswerTheirErrorWhileTheOthersSucceed) {
    TestSccFile excl;
    excl.CheckedOutBy = {"bob"};
    excl.Exclusive = true;
    FControl.PutFile("P", File("x.pas"), excl);
    FControl.AddControlledFile("P", File("c.pas"), "c");
    EXPECT_EQ(SCC_E_FILEOUTEXCLUSIVE, S().Checkout({File("a.pas"), File("x.pas"), File("c.pas")}));
    EXPECT_EQ((std::vector<SCCRTN>{SCC_OK, SCC_E_FILEOUTEXCLUSIVE, SCC_OK}),
              FControl.CallsOf("SccCheckout").back().FileResults);
    EXPECT_FALSE(IsReadOnly(File("c.pas")));
}

TEST_F(TestSccRepositoryTest, ErrorsOfSingleOperations) {
    struct Case {
        const char* What;
        std::function<SCCRTN()> Call;
        SCCRTN Expected;
    };
    WriteFile(File("loose.pas"), "x");
    std::string gone = File("gone.pas");  // controlled, missing locally
    FControl.PutFile("P", gone, TestSccFile{});
    const char* goneName[] = {gone.c_str()};
    const Case cases[] = {
        {"check out an uncontrolled file", [&] { return S().Checkout({File("loose.pas")}); },
         SCC_E_FILENOTCONTROLLED},
        {"check in a file not checked out", [&] { return S().Checkin({File("a.pas")}); }, SCC_E_NOTCHECKEDOUT},
        {"undo a check-out that is not there", [&] { return S().Uncheckout({File("a.pas")}); },
         SCC_E_NOTCHECKEDOUT},
        {"add a controlled file", [&] { return S().Add({File("a.pas")}); }, SCC_E_FILEALREADYEXISTS},
        {"add a missing file", [&] { return S().Add({File("none.pas")}); }, SCC_E_FILENOTEXIST},
        {"remove an uncontrolled file", [&] { return S().Remove({File("loose.pas")}); }, SCC_E_FILENOTCONTROLLED},
        {"diff a missing file", [&] { return FLib.Diff(S().Context, nullptr, gone.c_str(), 0, nullptr); },
         SCC_E_FILENOTEXIST},
        {"history of a missing file", [&] { return FLib.History(S().Context, nullptr, 1, goneName, 0, nullptr); },
         SCC_OK},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Expected, c.Call()) << c.What;
    ASSERT_EQ(SCC_OK, S().Checkout({gone}));
    std::remove(gone.c_str());
    EXPECT_EQ(SCC_E_FILENOTEXIST, S().Checkin({gone})) << "check in a missing file";
}

TEST_F(TestSccRepositoryTest, FileOperationsNeedAnOpenProject) {
    ASSERT_EQ(SCC_OK, S().Close());
    EXPECT_EQ(SCC_E_PROJNOTOPEN, S().Checkout({File("a.pas")}));
    EXPECT_EQ(SCC_E_PROJNOTOPEN, S().Close());
    // A scripted answer stands for the call, open project or not.
    FControl.NextResult("SccCheckout", SCC_E_ACCESSFAILURE);
    EXPECT_EQ(SCC_E_ACCESSFAILURE, S().Checkout({File("a.pas")}));
}

TEST_F(TestSccRepositoryTest, OpeningAnUnknownProjectNeedsCreateIfNew) {
    SccSession other(FLib);
    EXPECT_EQ(SCC_E_UNKNOWNPROJECT, other.Open("Q", Work()));
    EXPECT_FALSE(FControl.HasProject("Q"));
    EXPECT_EQ(SCC_OK, other.Open("Q", Work(), SCC_OP_SILENTOPEN | SCC_OP_CREATEIFNEW));
    EXPECT_TRUE(FControl.HasProject("Q"));
    EXPECT_EQ("Alpha:Q", other.AuxPath);
}

TEST_F(TestSccRepositoryTest, QuickDiffComparesTheLocalFile) {
    struct Case {
        const char* Local;
        SccLong Flags;
        SCCRTN Expected;
    };
    const Case cases[] = {
        {"repo a", SCC_DIFF_QD_CONTENTS, SCC_OK},
        {"repo b", SCC_DIFF_QD_CHECKSUM, SCC_I_FILEDIFFERS},
        {"REPO A", SCC_DIFF_QD_CHECKSUM, SCC_I_FILEDIFFERS},
        {"REPO A", SCC_DIFF_QD_CHECKSUM | SCC_DIFF_IGNORECASE, SCC_OK},
        {"repo  a\n", SCC_DIFF_QD_TIME | SCC_DIFF_IGNORESPACE, SCC_OK},
        {"repo b", 0, SCC_OK},  // no quick flag: the differences are "shown"
    };
    ::chmod(File("a.pas").c_str(), 0644);
    for (const Case& c : cases) {
        WriteFile(File("a.pas"), c.Local);
        EXPECT_EQ(c.Expected, FLib.Diff(S().Context, nullptr, File("a.pas").c_str(), c.Flags, nullptr))
            << c.Local << " flags " << c.Flags;
    }
}

TEST_F(TestSccRepositoryTest, RenameMovesTheEntryWithoutTouchingTheDisk) {
    ASSERT_EQ(SCC_OK, S().Checkout({File("a.pas")}));
    ASSERT_EQ(SCC_OK, FLib.Rename(S().Context, nullptr, File("a.pas").c_str(), File("b.pas").c_str()));
    EXPECT_EQ(SCC_STATUS_NOTCONTROLLED, S().Status(File("a.pas")));
    EXPECT_EQ(kMine, S().Status(File("b.pas")));
    EXPECT_TRUE(std::filesystem::exists(File("a.pas")));
    EXPECT_FALSE(std::filesystem::exists(File("b.pas")));
}

// --- Population

TEST_F(TestSccRepositoryTest, PopulatingAFolderAddsTheFilesHeldThere) {
    FControl.AddControlledFile("P", File("Project1.dpr"), "program");
    FControl.AddControlledFile("P", File("sub/c.pas"), "deeper");
    struct Seen {
        std::vector<std::pair<bool, std::string>> Calls;
    } seen;
    auto cb = [](void* data, BOOL add, SccLong, const char* name) -> BOOL {
        static_cast<Seen*>(data)->Calls.emplace_back(add != 0, name);
        return TRUE;
    };
    const char* folder[] = {Work().c_str()};
    SccLong status[] = {0};
    ASSERT_EQ(SCC_OK, FLib.PopulateList(S().Context, SCC_COMMAND_GET, 1, folder, cb, &seen, status, SCC_PL_DIR));
    using V = std::vector<std::pair<bool, std::string>>;
    EXPECT_EQ((V{{true, File("Project1.dpr")}, {true, File("a.pas")}}), seen.Calls);
}

TEST_F(TestSccRepositoryTest, ScriptedPopulationStopsWhenTheCallerSaysSoAndFillsStatuses) {
    TestSccStep step;
    step.Populate = std::vector<TestSccPopulate>{{false, kIn, File("a.pas")}, {true, kIn, File("b.pas")},
                                                 {true, kIn, File("c.pas")}};
    FControl.Queue("SccPopulateList", step);
    int calls = 0;
    auto cb = [](void* data, BOOL, SccLong, const char*) -> BOOL { return ++*static_cast<int*>(data) < 2; };
    std::string a = File("a.pas"), loose = File("loose.pas");
    const char* names[] = {a.c_str(), loose.c_str()};
    SccLong status[] = {-7, -7};
    ASSERT_EQ(SCC_OK, FLib.PopulateList(S().Context, SCC_COMMAND_CHECKOUT, 2, names, cb, &calls, status, 0));
    EXPECT_EQ(2, calls);
    EXPECT_EQ(kIn, status[0]);
    EXPECT_EQ(SCC_STATUS_NOTCONTROLLED, status[1]);
    auto rec = FControl.CallsOf("SccPopulateList").back();
    EXPECT_EQ((std::vector<SccLong>{-7, -7}), rec.StatusesIn);
    EXPECT_EQ((std::vector<SccLong>{TRUE, FALSE}), rec.PopulateAnswers);
    EXPECT_EQ(SCC_COMMAND_CHECKOUT, rec.Command);
}

TEST_F(TestSccRepositoryTest, PopulationWithoutTheCapabilityIsNotSupported) {
    FControl.SetCapabilities(FControl.Capabilities() & ~SCC_CAP_POPULATELIST);
    std::string a = File("a.pas");
    const char* names[] = {a.c_str()};
    SccLong status[] = {-7};
    auto cb = [](void*, BOOL, SccLong, const char*) -> BOOL { return TRUE; };
    EXPECT_EQ(SCC_E_OPNOTSUPPORTED, FLib.PopulateList(S().Context, 0, 1, names, cb, nullptr, status, 0));
    EXPECT_EQ(-7, status[0]);
}

// --- Dialogs

TEST_F(TestSccRepositoryTest, CommandOptionsAreMadeEditedAndRecognisedLater) {
    FControl.SetAdvancedOptions(SCC_COMMAND_CHECKIN, true);
    EXPECT_EQ(SCC_I_ADV_SUPPORT, FLib.GetCommandOptions(S().Context, nullptr, SCC_COMMAND_CHECKIN, nullptr));
    EXPECT_EQ(SCC_OK, FLib.GetCommandOptions(S().Context, nullptr, SCC_COMMAND_GET, nullptr));

    SccCmdOpts options = nullptr;
    FControl.QueueOptionsAnswer({true, 0});
    EXPECT_EQ(SCC_I_OPERATIONCANCELED, FLib.GetCommandOptions(S().Context, nullptr, SCC_COMMAND_CHECKIN, &options));
    EXPECT_EQ(nullptr, options);
    FControl.QueueOptionsAnswer({false, 41});
    ASSERT_EQ(SCC_OK, FLib.GetCommandOptions(S().Context, nullptr, SCC_COMMAND_CHECKIN, &options));
    ASSERT_NE(nullptr, options);
    SccCmdOpts first = options;
    FControl.QueueOptionsAnswer({false, 42});
    ASSERT_EQ(SCC_OK, FLib.GetCommandOptions(S().Context, nullptr, SCC_COMMAND_CHECKIN, &options));
    EXPECT_EQ(first, options);

    ASSERT_EQ(SCC_OK, S().Checkout({File("a.pas")}));
    std::string a = File("a.pas");
    const char* names[] = {a.c_str()};
    ASSERT_EQ(SCC_OK, FLib.Checkin(S().Context, nullptr, 1, names, "", 0, options));
    auto checkin = FControl.CallsOf("SccCheckin").back();
    EXPECT_EQ(options, checkin.Options);
    EXPECT_TRUE(checkin.OptionsKnown);
    EXPECT_EQ(42, checkin.OptionsValue);
    EXPECT_TRUE(FControl.Violations().empty());
}

TEST_F(TestSccRepositoryTest, ProjectPathDialogAnswers) {
    char user[SCC_USER_LEN + 1] = "ann";
    char project[SCC_PRJPATH_LEN + 1] = "";
    char local[SCC_MAX_PATH + 1] = "/keep";
    char aux[SCC_PRJPATH_LEN + 1] = "";
    BOOL isNew = FALSE;
    auto ask = [&](BOOL allowChange) {
        return FLib.GetProjPath(S().Context, nullptr, user, project, local, aux, allowChange, &isNew);
    };

    FControl.QueueProjPathAnswer({true, "", "", "", "", false});
    EXPECT_EQ(SCC_I_OPERATIONCANCELED, ask(TRUE));

    FControl.QueueProjPathAnswer({false, "bob", "P", "/elsewhere", "", false});
    EXPECT_EQ(SCC_OK, ask(FALSE));
    EXPECT_STREQ("bob", user);
    EXPECT_STREQ("P", project);
    EXPECT_STREQ("/keep", local);  // the caller did not allow the path to change
    EXPECT_STREQ("Alpha:P", aux);
    EXPECT_FALSE(isNew);

    // Unscripted with creating allowed: the proposed project is created.
    std::strcpy(project, "Fresh");
    isNew = TRUE;
    EXPECT_EQ(SCC_OK, ask(FALSE));
    EXPECT_TRUE(isNew);
    EXPECT_TRUE(FControl.HasProject("Fresh"));
    EXPECT_STREQ("Alpha:Fresh", aux);
    auto last = FControl.CallsOf("SccGetProjPath").back();
    EXPECT_EQ("Fresh", last.ProjectName);
    EXPECT_TRUE(last.NewIn);
}

TEST_F(TestSccRepositoryTest, AddFromSourceControlBringsFilesInAndTakesTheListBack) {
    FControl.PutFile("P", File("far.pas"), [] {
        TestSccFile f;
        f.Content = "far";
        return f;
    }());
    FControl.QueueAddFromSccAnswer({false, {File("far.pas"), File("unknown.pas")}});
    SccLong count = 0;
    const char** list = nullptr;
    ASSERT_EQ(SCC_OK, FLib.AddFromScc(S().Context, nullptr, &count, &list));
    ASSERT_EQ(1, count);
    EXPECT_EQ(File("far.pas"), list[0]);
    EXPECT_EQ("far", ReadFile(File("far.pas")));
    EXPECT_TRUE(IsReadOnly(File("far.pas")));
    ASSERT_EQ(SCC_OK, FLib.AddFromScc(S().Context, nullptr, nullptr, &list));
    EXPECT_TRUE(FControl.Violations().empty());

    // Releasing after a cancelled dialog hands back nothing, which is fine.
    FControl.QueueAddFromSccAnswer({true, {}});
    list = nullptr;
    EXPECT_EQ(SCC_I_OPERATIONCANCELED, FLib.AddFromScc(S().Context, nullptr, &count, &list));
    ASSERT_EQ(SCC_OK, FLib.AddFromScc(S().Context, nullptr, nullptr, &list));
    EXPECT_TRUE(FControl.Violations().empty());

    // A list never handed back is a breach found at uninitialization.
    FControl.QueueAddFromSccAnswer({false, {File("far.pas")}});
    ASSERT_EQ(SCC_OK, FLib.AddFromScc(S().Context, nullptr, &count, &list));
    FSession.reset();
    EXPECT_EQ(std::vector<std::string>{"SccUninitialize: the SccAddFromScc list was never released"},
              FControl.Violations());
}
