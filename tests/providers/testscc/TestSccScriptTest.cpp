// Loading the scripted provider by path, what it reports, scripted results, text output, the
// call record, and several instances side by side.
#include <gtest/gtest.h>

#include <memory>

#include "SccHarness.h"
#include "win/Registry.h"

using namespace scctest;

TEST_F(TestSccTest, InitializeReportsWhatWasScriptedCutToTheBuffers) {
    FControl.SetProviderName(std::string(40, 'n'));
    FControl.SetAuxPathLabel("Vault path");
    FControl.SetCapabilities(SCC_CAP_TEXTOUT | SCC_CAP_GET_NOUI);
    FControl.SetCommentLengths(60, 200);
    FControl.SetVersion((2 << 16) | 7);

    SccSession s(FLib);
    ASSERT_EQ(SCC_OK, s.InitResult);
    ASSERT_NE(nullptr, s.Context);
    EXPECT_EQ(std::string(SCC_NAME_LEN, 'n'), s.SccName);
    EXPECT_EQ("Vault path", s.AuxLabel);
    EXPECT_EQ(SCC_CAP_TEXTOUT | SCC_CAP_GET_NOUI, s.Caps);
    EXPECT_EQ(60, s.CheckoutCommentLen);
    EXPECT_EQ(200, s.CommentLen);
    EXPECT_EQ((2 << 16) | 7, FLib.GetVersion());

    auto init = FControl.CallsOf("SccInitialize");
    ASSERT_EQ(1u, init.size());
    EXPECT_EQ("Quillcore", init[0].CallerName);
    EXPECT_EQ(1, init[0].ContextId);
    EXPECT_EQ(1, FControl.LiveContexts());
}

TEST_F(TestSccTest, FailedInitializeAllocatesNoContext) {
    FControl.NextResult("SccInitialize", SCC_E_INITIALIZEFAILED);
    SccSession s(FLib);
    EXPECT_EQ(SCC_E_INITIALIZEFAILED, s.InitResult);
    EXPECT_EQ(nullptr, s.Context);
    EXPECT_EQ(0, FControl.LiveContexts());
}

TEST_F(TestSccTest, ScriptedResultsAreAnsweredOnceEachInOrder) {
    // Any code, including out-of-range ones, reaches the caller unchanged; the script is used up
    // one call at a time and the file is left alone by a scripted call.
    FControl.AddControlledFile("P", File("a.pas"), "v1");
    SccSession s(FLib);
    ASSERT_EQ(SCC_OK, s.Open("P", Work()));
    FControl.NextResult("SccCheckout", -45);
    FControl.NextResult("SccCheckout", SCC_I_RELOADFILE);
    EXPECT_EQ(-45, s.Checkout({File("a.pas")}));
    EXPECT_EQ(SCC_I_RELOADFILE, s.Checkout({File("a.pas")}));
    EXPECT_TRUE(IsReadOnly(File("a.pas")));
    EXPECT_EQ(SCC_OK, s.Checkout({File("a.pas")}));
    EXPECT_FALSE(IsReadOnly(File("a.pas")));
}

TEST_F(TestSccTest, ScriptedResultWithDefaultWorkDoesBoth) {
    FControl.AddControlledFile("P", File("a.pas"), "v1");
    SccSession s(FLib);
    ASSERT_EQ(SCC_OK, s.Open("P", Work()));
    TestSccStep step;
    step.Result = SCC_I_FILENOTAFFECTED;
    step.RunDefault = true;
    FControl.Queue("SccCheckout", step);
    EXPECT_EQ(SCC_I_FILENOTAFFECTED, s.Checkout({File("a.pas")}));
    EXPECT_FALSE(IsReadOnly(File("a.pas")));
}

TEST_F(TestSccTest, QueueRejectsAnUnknownEntryName) {
    EXPECT_THROW(FControl.NextResult("SccCheckOut", 0), std::invalid_argument);
}

TEST_F(TestSccTest, RecordKeepsTheArgumentsAsPassed) {
    FControl.AddControlledFile("P", File("a.pas"), "a");
    FControl.AddControlledFile("P", File("b.pas"), "b");
    SccSession s(FLib);
    ASSERT_EQ(SCC_OK, s.Open("P", Work(), SCC_OP_SILENTOPEN, "ann"));
    FControl.ClearCalls();

    std::vector<std::string> files = {File("b.pas"), File("a.pas")};
    auto names = SccSession::Names(files);
    HWND window = reinterpret_cast<HWND>(0x1234);
    ASSERT_EQ(SCC_OK, FLib.Checkout(s.Context, window, 2, names.data(), "why", 0, nullptr));
    ASSERT_EQ(SCC_OK, FLib.Checkin(s.Context, window, 2, names.data(), "", SCC_KEEP_CHECKEDOUT, nullptr));
    ASSERT_EQ(SCC_OK, FLib.Uncheckout(s.Context, window, 1, names.data(), 0, nullptr));

    EXPECT_EQ((std::vector<std::string>{"SccCheckout", "SccCheckin", "SccUncheckout"}), FControl.CallSequence());
    auto calls = FControl.Calls();
    EXPECT_EQ((std::vector<std::string>{File("b.pas"), File("a.pas")}), calls[0].Files);
    EXPECT_EQ(window, calls[0].Window);
    EXPECT_TRUE(calls[0].HasComment);
    EXPECT_EQ("why", calls[0].Comment);
    EXPECT_EQ("ann", calls[0].User);
    EXPECT_EQ(SCC_KEEP_CHECKEDOUT, calls[1].Flags);
    EXPECT_TRUE(calls[1].HasComment);
    EXPECT_EQ("", calls[1].Comment);
    EXPECT_EQ((std::vector<SCCRTN>{SCC_OK, SCC_OK}), calls[1].FileResults);
    EXPECT_EQ(1, calls[2].Count);
    EXPECT_TRUE(FControl.Violations().empty());
}

TEST_F(TestSccTest, AddRecordsPerFileFlagsAndRunSccAnEmptyList) {
    qbrtest::WriteFile(File("a.pas"), "a");
    qbrtest::WriteFile(File("b.dfm"), "b");
    SccSession s(FLib);
    ASSERT_EQ(SCC_OK, s.Open("P", Work(), SCC_OP_SILENTOPEN | SCC_OP_CREATEIFNEW));
    std::vector<std::string> files = {File("a.pas"), File("b.dfm")};
    auto names = SccSession::Names(files);
    SccLong flags[] = {SCC_KEEP_CHECKEDOUT, SCC_FILETYPE_BINARY};
    ASSERT_EQ(SCC_OK, FLib.Add(s.Context, nullptr, 2, names.data(), "new", flags, nullptr));
    ASSERT_EQ(SCC_OK, FLib.RunScc(s.Context, nullptr, 0, nullptr));

    auto add = FControl.CallsOf("SccAdd");
    ASSERT_EQ(1u, add.size());
    EXPECT_EQ((std::vector<SccLong>{SCC_KEEP_CHECKEDOUT, SCC_FILETYPE_BINARY}), add[0].FileFlags);
    auto run = FControl.CallsOf("SccRunScc");
    ASSERT_EQ(1u, run.size());
    EXPECT_EQ(0, run[0].Count);
    EXPECT_FALSE(run[0].HasNames);
}

// --- Text output

class TestSccTextOutTest : public TestSccTest {
protected:
    void SetUp() override {
        for (const char* n : {"a.pas", "b.pas", "c.pas"}) FControl.AddControlledFile("P", File(n), n);
        FSession = std::make_unique<SccSession>(FLib);
        ASSERT_EQ(SCC_OK, FSession->Open("P", Work()));
    }
    std::vector<std::string> All() const { return {File("a.pas"), File("b.pas"), File("c.pas")}; }

    static TestSccStep CancellableStep() {
        TestSccStep step;
        step.Messages = {{SCC_MSG_STARTCANCEL, "", false}, {SCC_MSG_INFO, "getting", false}};
        step.PerFileMessages = {{SCC_MSG_STATUS, "file", false}, {SCC_MSG_DOCANCEL, "ignored", false}};
        step.FinalMessages = {{SCC_MSG_STOPCANCEL, "", false}};
        return step;
    }
    std::unique_ptr<SccSession> FSession;
};

TEST_F(TestSccTextOutTest, StatusAndCancelQueriesNeedCancelMode) {
    FControl.Queue("SccGet", CancellableStep());
    ASSERT_EQ(SCC_OK, FSession->Get(All()));
    using M = std::vector<std::pair<DWORD, std::string>>;
    EXPECT_EQ((M{{SCC_MSG_STARTCANCEL, ""}, {SCC_MSG_INFO, "getting"}, {SCC_MSG_STOPCANCEL, ""}}),
              TextOutLog::Messages());

    TextOutLog::Messages().clear();
    ASSERT_EQ(SCC_OK, FLib.SetOption(FSession->Context, SCC_OPT_HASCANCELMODE, SCC_OPT_HCM_YES));
    FControl.Queue("SccGet", CancellableStep());
    ASSERT_EQ(SCC_OK, FSession->Get(All()));
    ASSERT_EQ(9u, TextOutLog::Messages().size());
    EXPECT_EQ((std::pair<DWORD, std::string>{SCC_MSG_DOCANCEL, "<null>"}), TextOutLog::Messages()[3]);
    auto get = FControl.CallsOf("SccGet").back();
    EXPECT_EQ(9u, get.Sent.size());
}

TEST_F(TestSccTextOutTest, CancelStopsTheRemainingFilesButEndsTheCancellablePhase) {
    ASSERT_EQ(SCC_OK, FLib.SetOption(FSession->Context, SCC_OPT_HASCANCELMODE, SCC_OPT_HCM_YES));
    int queries = 0;
    TextOutLog::Answer() = [&](DWORD kind) {
        return kind == SCC_MSG_DOCANCEL && ++queries == 2 ? SCC_MSG_RTN_CANCEL : SCC_MSG_RTN_OK;
    };
    FControl.Queue("SccCheckout", CancellableStep());

    EXPECT_EQ(SCC_I_OPERATIONCANCELED, FSession->Checkout(All()));
    EXPECT_FALSE(IsReadOnly(File("a.pas")));
    EXPECT_TRUE(IsReadOnly(File("b.pas")));
    EXPECT_TRUE(IsReadOnly(File("c.pas")));
    EXPECT_EQ(SCC_MSG_STOPCANCEL, TextOutLog::Messages().back().first);
    auto call = FControl.CallsOf("SccCheckout").back();
    EXPECT_EQ(1u, call.FileResults.size());
    EXPECT_EQ(SCC_MSG_RTN_CANCEL, call.Sent[call.Sent.size() - 2].Answer);
}

TEST_F(TestSccTextOutTest, RefusedCancelModeStaysOff) {
    FControl.SetOptionResult(SCC_OPT_HASCANCELMODE, SCC_E_OPNOTSUPPORTED);
    EXPECT_EQ(SCC_E_OPNOTSUPPORTED, FLib.SetOption(FSession->Context, SCC_OPT_HASCANCELMODE, SCC_OPT_HCM_YES));
    TestSccStep step;
    step.Messages = {{SCC_MSG_DOCANCEL, "", false}, {SCC_MSG_DOCANCEL, "", true}};
    FControl.Queue("SccGet", step);
    ASSERT_EQ(SCC_OK, FSession->Get(All()));
    EXPECT_EQ(1u, TextOutLog::Messages().size());  // only the forced one
}

TEST_F(TestSccTextOutTest, OptionAnswersByDefaultAndScripted) {
    struct Case {
        SccLong Option;
        SCCRTN Expected;
    };
    for (Case c : {Case{SCC_OPT_EVENTQUEUE, SCC_OK}, Case{SCC_OPT_HASCANCELMODE, SCC_OK},
                   Case{SCC_OPT_SCCCHECKOUTONLY, SCC_OK}, Case{SCC_OPT_SHARESUBPROJ, SCC_I_SHARESUBPROJOK},
                   Case{2, SCC_E_OPNOTSUPPORTED}})
        EXPECT_EQ(c.Expected, FLib.SetOption(FSession->Context, c.Option, 1)) << "option " << c.Option;
    FControl.SetOptionResult(SCC_OPT_SHARESUBPROJ, SCC_OK);
    EXPECT_EQ(SCC_OK, FLib.SetOption(FSession->Context, SCC_OPT_SHARESUBPROJ, 1));
    EXPECT_EQ(1, FControl.CallsOf("SccSetOption").back().Value);
}

// --- Instances

TEST_F(TestSccTest, TwoInstalledProvidersKeepIndependentState) {
    FProviders.Install("Beta");
    SccLibrary beta(FProviders.LibraryPath("Beta"));
    TestSccControl& betaControl = beta.Control();
    EXPECT_EQ("Alpha", FControl.InstanceName());
    EXPECT_EQ("Beta", betaControl.InstanceName());
    EXPECT_EQ(&betaControl, &FProviders.Control("Beta"));
    EXPECT_EQ(nullptr, beta.ControlFor("Alpha"));

    FControl.AddProject("Shared", "alpha-aux");
    betaControl.SetProviderName("Beta SCC");
    SccSession a(FLib);
    SccSession b(beta);
    EXPECT_EQ("Test SCC", a.SccName);
    EXPECT_EQ("Beta SCC", b.SccName);
    EXPECT_EQ(SCC_OK, a.Open("Shared", Work()));
    EXPECT_EQ(SCC_E_UNKNOWNPROJECT, b.Open("Shared", Work()));
    EXPECT_EQ(2u, FControl.Calls().size());
    EXPECT_EQ(2u, betaControl.Calls().size());
}

TEST_F(TestSccTest, ContextsOfOneInstanceShareTheRepository) {
    FControl.AddControlledFile("P", File("a.pas"), "v1");
    SccSession one(FLib);
    SccSession two(FLib);
    ASSERT_EQ(SCC_OK, one.Open("P", Work(), SCC_OP_SILENTOPEN, "ann"));
    ASSERT_EQ(SCC_OK, two.Open("P", Work(), SCC_OP_SILENTOPEN, "bob"));
    ASSERT_EQ(SCC_OK, one.Checkout({File("a.pas")}));
    EXPECT_EQ(SCC_STATUS_CONTROLLED | SCC_STATUS_OUTOTHER, two.Status(File("a.pas")));
    EXPECT_EQ(SCC_STATUS_CONTROLLED | SCC_STATUS_CHECKEDOUT | SCC_STATUS_OUTBYUSER, one.Status(File("a.pas")));
    auto queries = FControl.CallsOf("SccQueryInfo");
    ASSERT_EQ(2u, queries.size());
    EXPECT_EQ(2, queries[0].ContextId);
    EXPECT_EQ("bob", queries[0].User);
    EXPECT_EQ(1, queries[1].ContextId);
}

TEST_F(TestSccTest, InstallRegistersTheProviderForTheAddIn) {
    FProviders.Install("Beta", true);
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKeyReadOnly(std::string("\\") + qbrtest::SccInstalledProvidersKey));
    EXPECT_EQ(qbrtest::TestSccProviders::ProviderKey("Alpha"), reg.ReadString("Alpha"));
    EXPECT_EQ(qbrtest::TestSccProviders::ProviderKey("Beta"), reg.ReadString("Beta"));
    ASSERT_TRUE(reg.OpenKeyReadOnly(std::string("\\") + qbrtest::SccProviderRootKey));
    EXPECT_EQ(qbrtest::TestSccProviders::ProviderKey("Beta"), reg.ReadString("ProviderRegKey"));
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\" + qbrtest::TestSccProviders::ProviderKey("Beta")));
    EXPECT_EQ("Beta", reg.ReadString("SCCServerName"));
    EXPECT_EQ(FProviders.LibraryPath("Beta"), reg.ReadString("SCCServerPath"));
    EXPECT_THROW(FProviders.Install("a/b"), std::invalid_argument);
}

TEST_F(TestSccTest, ReinstallingALoadedProviderLeavesTheRunningCopyIntact) {
    FControl.AddProject("P", "aux");
    FProviders.Install("Alpha");
    SccSession s(FLib);
    EXPECT_EQ(SCC_OK, s.Open("P", Work()));
    EXPECT_TRUE(FControl.HasProject("P"));
}

// --- Breaches of the calling rules

TEST_F(TestSccTest, BreachesOfTheCallingRulesAreRecorded) {
    SccSession s(FLib);
    int bogus = 0;
    EXPECT_EQ(SCC_E_UNKNOWNERROR, FLib.CloseProject(&bogus));
    ASSERT_EQ(SCC_OK, s.Open("P", Work(), SCC_OP_CREATEIFNEW));
    EXPECT_EQ(SCC_E_PROJECTALREADYOPEN, s.Open("P", Work()));
    int foreign = 0;
    const char* names[] = {"x"};
    FLib.Get(s.Context, nullptr, 1, names, SCC_GET_RECURSIVE, &foreign);

    auto v = FControl.Violations();
    ASSERT_EQ(4u, v.size());
    EXPECT_EQ("SccCloseProject: unknown context", v[0]);
    EXPECT_EQ("SccOpenProject: a project is already open in this context", v[1]);
    EXPECT_EQ("SccGet: options not made by this provider", v[2]);
    EXPECT_EQ("SccGet: recursive get without the folder flag", v[3]);
    EXPECT_EQ(0, FControl.CallsOf("SccCloseProject")[0].ContextId);
}

TEST_F(TestSccTest, UninitializingWithAnOpenProjectIsABreach) {
    void* ctx = nullptr;
    char name[SCC_NAME_LEN + 1], label[SCC_AUXLABEL_LEN + 1];
    SccLong caps, a, b;
    ASSERT_EQ(SCC_OK, FLib.Initialize(&ctx, nullptr, "x", name, &caps, label, &a, &b));
    char user[SCC_USER_LEN + 1] = "";
    char aux[SCC_PRJPATH_LEN + 1] = "";
    ASSERT_EQ(SCC_OK, FLib.OpenProject(ctx, nullptr, user, "P", Work().c_str(), aux, "", nullptr,
                                       SCC_OP_CREATEIFNEW));
    EXPECT_EQ("tester", std::string(user));
    EXPECT_EQ("Alpha:P", std::string(aux));
    ASSERT_EQ(SCC_OK, FLib.Uninitialize(ctx));
    EXPECT_EQ(std::vector<std::string>{"SccUninitialize: uninitialized with a project open"}, FControl.Violations());
    EXPECT_EQ(0, FControl.LiveContexts());
}
