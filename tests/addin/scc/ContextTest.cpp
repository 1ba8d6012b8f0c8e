// The provider context: initialization and shutdown, what every operation passes to the
// provider, buffers, the UI preparation, text output and the population callbacks.
#include <functional>

#include "SccTestSupport.h"
#include "rtl/Classes.h"
#include "vcl/Forms.h"
#include "win/Windows.h"

namespace {

using scctest::OnlyCall;
using scctest::ProjectName;
using scctest::SccTest;

// The context's programming errors are reported from its own unit and line.
void ExpectAssertion(const std::function<void()>& run, const std::string& text, int line) {
    try {
        run();
        ADD_FAILURE() << "nothing raised";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Text(), text);
        EXPECT_EQ(e.Unit(), "SccContext");
        EXPECT_EQ(e.Line(), line);
    }
}

// ---------------------------------------------------------------------------------------------
// Initialization and shutdown

TEST_F(SccTest, InitializationReportsWhatTheProviderSays) {
    Ctl().SetProviderName("Alpha Source Control");
    Ctl().SetAuxPathLabel("Alpha Database");
    Ctl().SetCapabilities(SCC_CAP_GETCOMMANDOPTIONS | SCC_CAP_TEXTOUT);
    Ctl().SetCommentLengths(64, 128);
    Ctl().SetVersion(0x00020005);
    auto context = NewContext();

    const TestSccCall init = OnlyCall(Ctl(), "SccInitialize");
    EXPECT_EQ(init.CallerName, "Quillcore");
    EXPECT_EQ(init.Window, Parent());
    EXPECT_NE(context->Handle(), nullptr);
    EXPECT_EQ(context->Provider(), &Provider());
    EXPECT_EQ(context->ParentWindow(), Parent());
    EXPECT_EQ(context->SccName(), "Alpha Source Control");
    EXPECT_EQ(context->AuxPathLabel(), "Alpha Database");
    EXPECT_EQ(context->Caps(), SCC_CAP_GETCOMMANDOPTIONS | SCC_CAP_TEXTOUT);
    EXPECT_EQ(context->CheckoutCommentLen(), 64);
    EXPECT_EQ(context->CommentLen(), 128);
    EXPECT_EQ(context->Version() >> 16, 2);
    EXPECT_EQ(context->Version() & 0xFFFF, 5);
    EXPECT_TRUE(context->HasCommandOptionsCap());
    EXPECT_TRUE(context->HasCap(SCC_CAP_TEXTOUT | SCC_CAP_GETCOMMANDOPTIONS));
    EXPECT_FALSE(context->HasCap(SCC_CAP_TEXTOUT | SCC_CAP_DIFF));
    EXPECT_FALSE(context->ProjectOpen());
    EXPECT_EQ(Ctl().CallSequence(), (std::vector<std::string>{"SccInitialize", "SccGetVersion", "SccSetOption"}));
    const TestSccCall share = OnlyCall(Ctl(), "SccSetOption");
    EXPECT_EQ(share.Option, SCC_OPT_SHARESUBPROJ);
    EXPECT_EQ(share.Value, SCC_OPT_SHARESUBPROJ_YES);
}

TEST_F(SccTest, NamesOfThirtyOneCharactersAreReadWhole) {
    const std::string name(31, 'n'), label(31, 'l');
    Ctl().SetProviderName(name);
    Ctl().SetAuxPathLabel(label);
    Ctl().SetCapabilities(SCC_CAP_REMOVE);
    auto context = NewContext();
    EXPECT_EQ(context->SccName(), name);
    EXPECT_EQ(context->AuxPathLabel(), label);
    EXPECT_FALSE(context->HasCommandOptionsCap());
}

TEST_F(SccTest, SharingSubProjectsIsAcceptedWithZeroAndSeven) {
    const std::pair<SCCRTN, bool> answers[] = {
        {SCC_OK, true}, {SCC_I_SHARESUBPROJOK, true}, {SCC_E_OPNOTSUPPORTED, false}, {SCC_I_FILENOTAFFECTED, false},
        {SCC_E_NONSPECIFICERROR, false}};
    for (const auto& [answer, accepted] : answers) {
        Ctl().SetOptionResult(SCC_OPT_SHARESUBPROJ, answer);
        EXPECT_EQ(NewContext()->CanShareSubProjects(), accepted) << answer;
    }
}

TEST_F(SccTest, AFailingInitializationRaisesAndLeavesNoContext) {
    const std::pair<SCCRTN, const char*> failures[] = {
        {SCC_E_INITIALIZEFAILED, "System could not be initialized"},
        {SCC_E_NOTAUTHORIZED, "Not Authorized"},
        // A context that did not come up is of no use, whatever the code says.
        {SCC_E_NONSPECIFICERROR, "Non-Specific failure"},
    };
    for (const auto& [code, text] : failures) {
        Ctl().NextResult("SccInitialize", code);
        try {
            NewContext();
            ADD_FAILURE() << "created with " << code;
        } catch (const ESccError& e) {
            EXPECT_EQ(e.Message(), text);
        }
    }
    EXPECT_EQ(Ctl().LiveContexts(), 0);
    EXPECT_TRUE(Ctl().CallsOf("SccUninitialize").empty());
}

TEST_F(SccTest, DestructionClosesTheProjectThenUninitializes) {
    OpenedContext().reset();
    EXPECT_EQ(Ctl().CallSequence(), (std::vector<std::string>{"SccCloseProject", "SccUninitialize"}));
    EXPECT_EQ(Ctl().LiveContexts(), 0);
    EXPECT_TRUE(Ctl().Violations().empty());

    NewContext().reset();
    EXPECT_EQ(Ctl().CallsOf("SccCloseProject").size(), 1u) << "no project was open the second time";
}

TEST_F(SccTest, DestructionSwallowsFailuresAndStillUninitializes) {
    auto context = OpenedContext();
    Ctl().NextResult("SccCloseProject", SCC_E_ACCESSFAILURE);
    Ctl().NextResult("SccUninitialize", SCC_E_CONNECTIONFAILURE);
    EXPECT_NO_THROW(context.reset());
    EXPECT_EQ(Ctl().CallSequence(), (std::vector<std::string>{"SccCloseProject", "SccUninitialize"}));
}

// ---------------------------------------------------------------------------------------------
// Projects

TEST_F(SccTest, OpenProjectPassesItsArgumentsAndTakesTheUserBack) {
    Ctl().AddProject(ProjectName, "");
    Ctl().SetDefaultUser("alice");
    for (bool create : {false, true}) {
        auto context = NewContext();
        Ctl().ClearCalls();
        std::string user;
        EXPECT_TRUE(context->OpenProject(user, ProjectName, "aux:demo", Work(), "", create));
        EXPECT_TRUE(context->ProjectOpen());
        EXPECT_EQ(user, "alice");
        const TestSccCall call = OnlyCall(Ctl(), "SccOpenProject");
        EXPECT_EQ(call.Window, Parent());
        EXPECT_EQ(call.ProjectName, ProjectName);
        EXPECT_EQ(call.AuxPath, "aux:demo");
        EXPECT_EQ(call.LocalPath, Work());
        EXPECT_TRUE(call.HasComment) << "an empty comment is an empty text";
        EXPECT_EQ(call.Comment, "");
        EXPECT_TRUE(call.HasTextOut);
        EXPECT_EQ(call.Flags, create ? 0x3 : 0x2);
    }
}

TEST_F(SccTest, OpenProjectPassesNoTextOutputWithoutTheCapability) {
    Ctl().SetCapabilities(SCC_CAP_GETCOMMANDOPTIONS);
    Ctl().AddProject(ProjectName, "");
    auto context = NewContext();
    std::string user = "bob";
    EXPECT_TRUE(context->OpenProject(user, ProjectName, "", Work(), "first", false));
    const TestSccCall call = OnlyCall(Ctl(), "SccOpenProject");
    EXPECT_FALSE(call.HasTextOut);
    EXPECT_EQ(call.User, "bob");
    EXPECT_EQ(call.Comment, "first");
}

TEST_F(SccTest, OpenProjectAnswersFalseForAResultOtherThanZero) {
    Ctl().AddProject(ProjectName, "");
    auto context = NewContext();
    for (SCCRTN code : {SCC_I_PROJECTCREATED, SCC_E_NONSPECIFICERROR}) {
        Ctl().NextResult("SccOpenProject", code);
        std::string user;
        EXPECT_FALSE(context->OpenProject(user, ProjectName, "", Work(), "", false)) << code;
        EXPECT_FALSE(context->ProjectOpen());
    }
}

TEST_F(SccTest, OpeningASecondProjectIsAProgrammingError) {
    auto context = OpenedContext();
    std::string user;
    ExpectAssertion([&] { context->OpenProject(user, ProjectName, "", Work(), "", false); },
                    "Trying to open a project before closing previous project", 352);
    EXPECT_TRUE(Ctl().CallsOf("SccOpenProject").empty());
    EXPECT_TRUE(context->ProjectOpen());
}

TEST_F(SccTest, CloseProjectClearsTheOpenProject) {
    auto context = OpenedContext();
    context->CloseProject();
    EXPECT_FALSE(context->ProjectOpen());
    std::string user;
    EXPECT_TRUE(context->OpenProject(user, ProjectName, "", Work(), "", false)) << "the context can open again";
}

TEST_F(SccTest, ProjectPathCallsPassAndTakeBackTheirOwnArguments) {
    Ctl().AddProject(ProjectName, "aux:demo");
    auto context = NewContext();

    Ctl().QueueProjPathAnswer({false, "carol", "$/New", "/ignored", "aux:new", true});
    std::string user = "carol", project = "$/New", aux = "stale";
    EXPECT_TRUE(context->GetProjPathNew(user, project, Work(), aux));
    TestSccCall call = Ctl().CallsOf("SccGetProjPath").back();
    EXPECT_EQ(call.ProjectName, "$/New");
    EXPECT_EQ(call.LocalPath, Work());
    EXPECT_EQ(call.AuxPath, "") << "an out argument starts empty";
    EXPECT_FALSE(call.AllowChangePath);
    EXPECT_TRUE(call.NewIn);
    EXPECT_EQ(call.Window, Parent());
    EXPECT_EQ(project, "$/New");
    EXPECT_EQ(aux, "aux:new");

    Ctl().QueueProjPathAnswer({false, "dave", ProjectName, "/w/demo", "", false});
    user = "";
    std::string local = "stale";
    project = "stale";
    aux = "stale";
    EXPECT_TRUE(context->GetProjPathBrowse(user, project, aux, local));
    call = Ctl().CallsOf("SccGetProjPath").back();
    EXPECT_EQ(call.ProjectName, "");
    EXPECT_EQ(call.LocalPath, "");
    EXPECT_EQ(call.AuxPath, "");
    EXPECT_TRUE(call.AllowChangePath);
    EXPECT_FALSE(call.NewIn);
    EXPECT_EQ(user, "dave");
    EXPECT_EQ(project, ProjectName);
    EXPECT_EQ(aux, "aux:demo");
    EXPECT_EQ(local, "/w/demo");

    Ctl().QueueProjPathAnswer({false, "", ProjectName, "/not/allowed", "", false});
    user = "erin";
    project = "stale";
    EXPECT_TRUE(context->GetProjPathForFolder(user, project, aux, Work()));
    call = Ctl().CallsOf("SccGetProjPath").back();
    EXPECT_EQ(call.ProjectName, "");
    EXPECT_EQ(call.LocalPath, Work());
    EXPECT_FALSE(call.AllowChangePath);
    EXPECT_FALSE(call.NewIn);
    EXPECT_EQ(user, "erin");
    EXPECT_EQ(project, ProjectName);
    EXPECT_EQ(aux, "aux:demo");

    TestSccProjPathAnswer cancel;
    cancel.Cancel = true;
    Ctl().QueueProjPathAnswer(cancel);
    EXPECT_FALSE(context->GetProjPathForFolder(user, project, aux, Work())) << "a cancelled dialog";
}

TEST_F(SccTest, NamesAsLongAsTheApiAllowsAreReadWhole) {
    const std::string user(31, 'u'), project = "$/" + std::string(298, 'p'), local = "/" + std::string(259, 'l'),
                      aux(300, 'a');
    auto context = NewContext();
    Ctl().QueueProjPathAnswer({false, user, project, local, aux, false});
    std::string u, p, a, l;
    EXPECT_TRUE(context->GetProjPathBrowse(u, p, a, l));
    EXPECT_EQ(u, user);
    EXPECT_EQ(p, project);
    EXPECT_EQ(a, aux);
    EXPECT_EQ(l, local);

    // And they are passed whole too.
    EXPECT_TRUE(context->OpenProject(u, p, a, l, "", true));
    const TestSccCall call = OnlyCall(Ctl(), "SccOpenProject");
    EXPECT_EQ(call.User, user);
    EXPECT_EQ(call.ProjectName, project);
    EXPECT_EQ(call.AuxPath, aux);
    EXPECT_EQ(call.LocalPath, local);
}

TEST_F(SccTest, InputsLongerThanTheApiAllowsAreRefusedBeforeTheCall) {
    const std::string user(32, 'u'), project(301, 'p'), aux(301, 'a'), local(261, 'l');
    struct TCase {
        const char* Name;
        std::function<void(TSccContext&)> Run;
        const char* Message;
    };
    const TCase cases[] = {
        {"open: user", [&](TSccContext& c) { std::string u = user; c.OpenProject(u, ProjectName, "", Work(), "", true); },
         "The user name is longer than 31 characters"},
        {"open: project", [&](TSccContext& c) { std::string u; c.OpenProject(u, project, "", Work(), "", true); },
         "The project name is longer than 300 characters"},
        {"open: aux path", [&](TSccContext& c) { std::string u; c.OpenProject(u, ProjectName, aux, Work(), "", true); },
         "The auxiliary project path is longer than 300 characters"},
        {"open: local path", [&](TSccContext& c) { std::string u; c.OpenProject(u, ProjectName, "", local, "", true); },
         "The local path is longer than 260 characters"},
        {"new: project", [&](TSccContext& c) { std::string u, p = project, a; c.GetProjPathNew(u, p, Work(), a); },
         "The project name is longer than 300 characters"},
        {"new: local path", [&](TSccContext& c) { std::string u, p, a; c.GetProjPathNew(u, p, local, a); },
         "The local path is longer than 260 characters"},
        {"browse: user", [&](TSccContext& c) { std::string u = user, p, a, l; c.GetProjPathBrowse(u, p, a, l); },
         "The user name is longer than 31 characters"},
        {"folder: local path", [&](TSccContext& c) { std::string u, p, a; c.GetProjPathForFolder(u, p, a, local); },
         "The local path is longer than 260 characters"},
    };
    auto context = NewContext();
    Ctl().ClearCalls();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            c.Run(*context);
            ADD_FAILURE() << "nothing raised";
        } catch (const ESccError& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        EXPECT_FALSE(context->ProjectOpen());
    }
    EXPECT_TRUE(Ctl().Calls().empty());
}

TEST(SccSparseTest, BuffersWrittenWithoutTheirZeroAreReadNoFurther) {
    TSccProvider provider(QBR_SCC_SPARSE);
    TSccContext context(&provider, nullptr);
    EXPECT_EQ(context.SccName(), std::string(31, 'N'));
    EXPECT_EQ(context.AuxPathLabel(), std::string(31, 'L'));
    std::string user;
    EXPECT_TRUE(context.OpenProject(user, ProjectName, "", "/work", "", false));
    EXPECT_EQ(user, std::string(31, 'U'));
}

// ---------------------------------------------------------------------------------------------
// What the operations pass

class OperationsTest : public SccTest {
protected:
    void SetUp() override {
        Context = OpenedContext();
        Ctl().QueueOptionsAnswer({false, 42});
        Context->GetCommandOptions(SCC_COMMAND_CHECKIN, Options);
        ASSERT_NE(Options, nullptr);
        Ctl().ClearCalls();
    }

    std::unique_ptr<TSccContext> Context;
    SccCmdOpts Options = nullptr;
};

TEST_F(OperationsTest, EachOperationPassesItsArguments) {
    const std::string a = Work() + "/a.pas", b = Work() + "/b.dfm";
    const std::vector<std::string> one{a}, two{a, b};
    struct TCase {
        const char* Name;
        const char* Entry;
        std::function<void(TSccContext&, SccCmdOpts)> Run;
        std::vector<std::string> Files;
        SccLong Flags;
        std::vector<SccLong> FileFlags;
        const char* Comment;  // null: no comment argument
        bool PassesOptions;
    };
    const TCase cases[] = {
        {"GetFile", "SccGet", [&](TSccContext& c, SccCmdOpts o) { c.GetFile(a, o); }, one, 0, {}, nullptr, true},
        {"GetFiles", "SccGet", [&](TSccContext& c, SccCmdOpts o) { c.GetFiles(two, o); }, two, 0, {}, nullptr, true},
        {"GetFolder", "SccGet", [&](TSccContext& c, SccCmdOpts) { c.GetFolder(Work(), false); }, {Work()}, 0x1, {},
         nullptr, false},
        {"GetFolder recursive", "SccGet", [&](TSccContext& c, SccCmdOpts) { c.GetFolder(Work(), true); }, {Work()}, 0x3,
         {}, nullptr, false},
        {"CheckOutFile", "SccCheckout", [&](TSccContext& c, SccCmdOpts o) { c.CheckOutFile(a, "why", o); }, one, 0, {},
         "why", true},
        {"CheckOutFiles", "SccCheckout", [&](TSccContext& c, SccCmdOpts o) { c.CheckOutFiles(two, "", o); }, two, 0,
         {}, "", true},
        {"UndoCheckOutFile", "SccUncheckout", [&](TSccContext& c, SccCmdOpts o) { c.UndoCheckOutFile(a, o); }, one, 0,
         {}, nullptr, true},
        {"UndoCheckOutFiles", "SccUncheckout", [&](TSccContext& c, SccCmdOpts o) { c.UndoCheckOutFiles(two, o); },
         two, 0, {}, nullptr, true},
        {"CheckInFile", "SccCheckin", [&](TSccContext& c, SccCmdOpts o) { c.CheckInFile(a, "done", false, o); }, one,
         0, {}, "done", true},
        {"CheckInFiles keep", "SccCheckin", [&](TSccContext& c, SccCmdOpts o) { c.CheckInFiles(two, "", true, o); },
         two, 0x1000, {}, "", true},
        {"AddFile", "SccAdd", [&](TSccContext& c, SccCmdOpts o) { c.AddFile(a, "new", false, o); }, one, 0, {0},
         "new", true},
        {"AddFiles keep", "SccAdd", [&](TSccContext& c, SccCmdOpts o) { c.AddFiles(two, "", true, o); }, two, 0,
         {0x1000, 0x1000}, "", true},
        {"RemoveFile", "SccRemove", [&](TSccContext& c, SccCmdOpts o) { c.RemoveFile(a, "gone", o); }, one, 0, {},
         "gone", true},
        {"RemoveFiles", "SccRemove", [&](TSccContext& c, SccCmdOpts o) { c.RemoveFiles(two, "", o); }, two, 0, {}, "",
         true},
        {"RenameFile", "SccRename", [&](TSccContext& c, SccCmdOpts) { c.RenameFile(a, b); }, two, 0, {}, nullptr,
         false},
        {"DiffFile", "SccDiff", [&](TSccContext& c, SccCmdOpts o) { c.DiffFile(a, false, false, o); }, one, 0, {},
         nullptr, true},
        {"DiffFile ignoring both", "SccDiff", [&](TSccContext& c, SccCmdOpts o) { c.DiffFile(a, true, true, o); }, one,
         0x6, {}, nullptr, true},
        {"QuickDiffFile time", "SccDiff", [&](TSccContext& c, SccCmdOpts) { c.QuickDiffFile(a, false, false, 0); },
         one, 0x40, {}, nullptr, false},
        {"QuickDiffFile checksum, case", "SccDiff",
         [&](TSccContext& c, SccCmdOpts) { c.QuickDiffFile(a, true, false, 1); }, one, 0x22, {}, nullptr, false},
        {"QuickDiffFile contents, space", "SccDiff",
         [&](TSccContext& c, SccCmdOpts) { c.QuickDiffFile(a, false, true, 2); }, one, 0x14, {}, nullptr, false},
        {"History", "SccHistory",
         [&](TSccContext& c, SccCmdOpts o) {
             bool reload;
             c.History(a, o, reload);
         },
         one, 0, {}, nullptr, true},
        {"Properties", "SccProperties",
         [&](TSccContext& c, SccCmdOpts) {
             bool reload;
             c.Properties(a, reload);
         },
         one, 0, {}, nullptr, false},
        {"QueryInfoFile", "SccQueryInfo", [&](TSccContext& c, SccCmdOpts) { c.QueryInfoFile(a); }, one, 0, {}, nullptr,
         false},
        {"QueryInfoFiles", "SccQueryInfo",
         [&](TSccContext& c, SccCmdOpts) {
             TIntegerArray statuses;
             c.QueryInfoFiles(two, statuses);
         },
         two, 0, {}, nullptr, false},
        {"RunScc", "SccRunScc", [&](TSccContext& c, SccCmdOpts) { c.RunScc(a); }, one, 0, {}, nullptr, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Ctl().ClearCalls();
        Ctl().NextResult(c.Entry, SCC_OK);
        c.Run(*Context, Options);
        const TestSccCall call = OnlyCall(Ctl(), c.Entry);
        EXPECT_EQ(call.Files, c.Files);
        EXPECT_EQ(call.Flags, c.Flags);
        EXPECT_EQ(call.FileFlags, c.FileFlags);
        EXPECT_EQ(call.HasComment, c.Comment != nullptr);
        if (c.Comment) {
            EXPECT_EQ(call.Comment, c.Comment);
        }
        if (call.Entry != "SccQueryInfo") {
            EXPECT_EQ(call.Window, Parent());
        }
        if (c.PassesOptions) {
            EXPECT_EQ(call.Options, Options) << "the options pointer comes back untouched";
            EXPECT_EQ(call.OptionsValue, 42);
        } else {
            EXPECT_EQ(call.Options, nullptr);
        }
    }
    EXPECT_TRUE(Ctl().Violations().empty()) << Ctl().Violations().front();
}

TEST_F(OperationsTest, OperationsWithoutOptionsPassNone) {
    Ctl().NextResult("SccGet", SCC_OK);
    Context->GetFile(Work() + "/a.pas", nullptr);
    EXPECT_EQ(OnlyCall(Ctl(), "SccGet").Options, nullptr);
}

TEST_F(OperationsTest, RunSccWithoutANamePassesNoFilesAndNoArray) {
    Context->RunScc("");
    const TestSccCall call = OnlyCall(Ctl(), "SccRunScc");
    EXPECT_EQ(call.Count, 0);
    EXPECT_FALSE(call.HasNames);
}

TEST_F(OperationsTest, FileOperationsWorkOnTheRepository) {
    const std::string a = ControlledFile("a.pas"), b = ControlledFile("b.pas");
    EXPECT_EQ(Context->QueryInfoFile(a), SCC_STATUS_CONTROLLED);
    EXPECT_EQ(Context->CheckOutFile(a, "", nullptr), SCC_OK);
    TIntegerArray statuses{7, 7, 7};
    Context->QueryInfoFiles({b, a}, statuses);
    EXPECT_EQ(statuses, (TIntegerArray{SCC_STATUS_CONTROLLED,
                                       SCC_STATUS_CONTROLLED | SCC_STATUS_CHECKEDOUT | SCC_STATUS_OUTBYUSER}));
    qbrtest::WriteFile(a, "changed");
    EXPECT_TRUE(Context->QuickDiffFile(a, false, false, 2));
    EXPECT_FALSE(Context->QuickDiffFile(b, false, false, 2));
    EXPECT_EQ(Context->CheckInFile(a, "", false, nullptr), SCC_OK);
    EXPECT_EQ(Ctl().FindFile(ProjectName, a)->Content, "changed");
}

TEST_F(OperationsTest, ResultsAreHandedBack) {
    const std::string a = Work() + "/a.pas";
    struct TReloadCase {
        SCCRTN Code;
        bool Reload;
    };
    for (const TReloadCase& c : {TReloadCase{SCC_I_RELOADFILE, true}, TReloadCase{SCC_OK, false},
                                 TReloadCase{SCC_I_FILENOTAFFECTED, false}, TReloadCase{SCC_E_NONSPECIFICERROR, false}}) {
        SCOPED_TRACE(c.Code);
        bool reload = !c.Reload;
        Ctl().NextResult("SccHistory", c.Code);
        EXPECT_EQ(Context->History(a, nullptr, reload), c.Code);
        EXPECT_EQ(reload, c.Reload);
        reload = !c.Reload;
        Ctl().NextResult("SccProperties", c.Code);
        EXPECT_EQ(Context->Properties(a, reload), c.Code);
        EXPECT_EQ(reload, c.Reload);
    }
    Ctl().NextResult("SccCheckin", SCC_E_NONSPECIFICERROR);
    EXPECT_EQ(Context->CheckInFile(a, "", false, nullptr), SCC_E_NONSPECIFICERROR) << "-15 comes back, unraised";
    Ctl().NextResult("SccDiff", SCC_I_FILEDIFFERS);
    EXPECT_EQ(Context->DiffFile(a, false, false, nullptr), SCC_I_FILEDIFFERS);
}

TEST_F(OperationsTest, CommandOptionsAndSettings) {
    Ctl().SetAdvancedOptions(SCC_COMMAND_GET, true);
    EXPECT_TRUE(Context->HasAdvancedOptions(SCC_COMMAND_GET));
    EXPECT_FALSE(Context->HasAdvancedOptions(SCC_COMMAND_ADD));
    const TestSccCall query = Ctl().CallsOf("SccGetCommandOptions").front();
    EXPECT_EQ(query.Command, SCC_COMMAND_GET);

    // Editing options the provider made keeps the pointer.
    SccCmdOpts options = Options;
    Ctl().QueueOptionsAnswer({false, 7});
    Context->GetCommandOptions(SCC_COMMAND_CHECKIN, options);
    EXPECT_EQ(options, Options);
    EXPECT_EQ(Ctl().CallsOf("SccGetCommandOptions").back().OptionsValue, 42);

    EXPECT_TRUE(Context->SetOption(SCC_OPT_HASCANCELMODE, SCC_OPT_HCM_YES));
    EXPECT_FALSE(Context->SetOption(SCC_OPT_SHARESUBPROJ, 1)) << "7 is not 0";
    EXPECT_FALSE(Context->SetOption(99, 1));
}

TEST_F(SccTest, AdvancedOptionsAreNotAskedForWithoutTheCapability) {
    Ctl().SetCapabilities(SCC_CAP_TEXTOUT);
    Ctl().SetAdvancedOptions(SCC_COMMAND_GET, true);
    auto context = NewContext();
    EXPECT_FALSE(context->HasAdvancedOptions(SCC_COMMAND_GET));
    EXPECT_TRUE(Ctl().CallsOf("SccGetCommandOptions").empty());
}

TEST_F(OperationsTest, AddFromSccHandsTheProvidersListBack) {
    const std::string a = ControlledFile("a.pas");
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "taken");
        Ctl().ClearCalls();
        Ctl().QueueAddFromSccAnswer({cancel, {a}});
        EXPECT_EQ(Context->AddFromScc(), cancel ? SCC_I_OPERATIONCANCELED : SCC_OK);
        const std::vector<TestSccCall> calls = Ctl().CallsOf("SccAddFromScc");
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1].HasNames, !cancel) << "the list goes back to be released";
    }
    EXPECT_TRUE(Ctl().Violations().empty()) << Ctl().Violations().front();
}

// ---------------------------------------------------------------------------------------------
// The UI preparation

class UiTest : public SccTest {
protected:
    void SetUp() override {
        Main = std::make_unique<TForm>(nullptr);
        Editor = std::make_unique<TForm>(nullptr);
        Main->Show();
        Editor->Show();
        SetActiveWindow(Editor->Handle());
        SccTextOutHook = [this](const std::string&, DWORD) {
            DuringEnabled = IsWindowEnabled(Editor->Handle()) && IsWindowEnabled(Main->Handle());
            DuringActive = GetActiveWindow();
            if (FailInHook) throw Exception("the progress window is gone");
            return false;
        };
    }
    void TearDown() override {
        Editor.reset();
        Main.reset();
    }

    std::unique_ptr<TForm> Main, Editor;
    bool DuringEnabled = true;
    HWND DuringActive = nullptr;
    bool FailInHook = false;
};

TEST_F(UiTest, ProviderDialogsComeUpOverADisabledIde) {
    const std::string a = ControlledFile("a.pas");
    struct TCase {
        const char* Entry;
        std::function<void(TSccContext&)> Run;
        bool Ui;
    };
    const TCase cases[] = {
        {"SccGetProjPath", [](TSccContext& c) { std::string u, p, x, l; c.GetProjPathBrowse(u, p, x, l); }, true},
        {"SccGetProjPath", [&](TSccContext& c) { std::string u, p = "$/X", x; c.GetProjPathNew(u, p, Work(), x); }, true},
        {"SccGetProjPath", [&](TSccContext& c) { std::string u, p, x; c.GetProjPathForFolder(u, p, x, Work()); }, true},
        {"SccHistory", [&](TSccContext& c) { bool r; c.History(a, nullptr, r); }, true},
        {"SccProperties", [&](TSccContext& c) { bool r; c.Properties(a, r); }, true},
        {"SccAddFromScc", [](TSccContext& c) { c.AddFromScc(); }, true},
        {"SccGetCommandOptions", [](TSccContext& c) { SccCmdOpts o = nullptr; c.GetCommandOptions(0, o); }, true},
        {"SccGet", [&](TSccContext& c) { c.GetFile(a, nullptr); }, false},
        {"SccCheckout", [&](TSccContext& c) { c.CheckOutFile(a, "", nullptr); }, false},
    };
    auto context = OpenedContext();
    for (bool fail : {false, true}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Entry) + (fail ? " failing" : ""));
            TestSccStep step;
            step.Messages = {{SCC_MSG_INFO, "working"}};
            step.RunDefault = true;
            Ctl().Queue(c.Entry, step);
            DuringEnabled = true;
            DuringActive = nullptr;
            FailInHook = fail;
            try {
                c.Run(*context);
                EXPECT_FALSE(fail);
            } catch (const Exception& e) {
                EXPECT_TRUE(fail) << e.what();
            }
            EXPECT_EQ(DuringEnabled, !c.Ui);
            if (c.Ui) {
                EXPECT_EQ(DuringActive, Parent());
            }
            EXPECT_TRUE(IsWindowEnabled(Editor->Handle()));
            EXPECT_TRUE(IsWindowEnabled(Main->Handle()));
            EXPECT_EQ(GetActiveWindow(), Editor->Handle()) << "the window active before comes back";
        }
    }
}

TEST_F(UiTest, OpenProjectRunsOverADisabledIde) {
    Ctl().AddProject(ProjectName, "");
    auto context = NewContext();
    TestSccStep step;
    step.Messages = {{SCC_MSG_INFO, "opening"}};
    step.RunDefault = true;
    Ctl().Queue("SccOpenProject", step);
    std::string user;
    EXPECT_TRUE(context->OpenProject(user, ProjectName, "", Work(), "", false));
    EXPECT_FALSE(DuringEnabled);
    EXPECT_EQ(DuringActive, Parent());
    EXPECT_TRUE(IsWindowEnabled(Editor->Handle()));
}

// ---------------------------------------------------------------------------------------------
// Text output

TEST_F(SccTest, TextOutputGoesToTheHooks) {
    struct TSeen {
        std::string Text;
        DWORD Kind;
    };
    std::vector<TSeen> progress;
    std::vector<std::string> log;
    SccTextOutHook = [&](const std::string& text, DWORD kind) {
        progress.push_back({text, kind});
        return text == "stop";
    };
    SccMessageHook = [&](const std::string& text) { log.push_back(text); };
    Ctl().AddProject(ProjectName, "");
    auto context = NewContext();
    TestSccStep step;
    step.RunDefault = true;
    step.Messages = {{SCC_MSG_INFO, "info"},         {SCC_MSG_WARNING, "warning"}, {SCC_MSG_ERROR, "error"},
                     {SCC_MSG_STATUS, "status", true}, {SCC_MSG_DOCANCEL, "", true}, {SCC_MSG_STARTCANCEL, "start"},
                     {SCC_MSG_INFO, "stop"}};
    Ctl().Queue("SccOpenProject", step);
    std::string user;
    EXPECT_FALSE(context->OpenProject(user, ProjectName, "", Work(), "", false)) << "cancelled";

    ASSERT_EQ(progress.size(), 7u);
    EXPECT_EQ(progress[0].Kind, SCC_MSG_INFO);
    EXPECT_EQ(progress[3].Kind, SCC_MSG_STATUS);
    EXPECT_EQ(progress[4].Text, "") << "the cancel query has no text";
    EXPECT_EQ(log, (std::vector<std::string>{"info", "warning", "error", "stop"}));
    const TestSccCall call = OnlyCall(Ctl(), "SccOpenProject");
    std::vector<SccLong> answers;
    for (const TestSccSentMessage& m : call.Sent) answers.push_back(m.Answer);
    EXPECT_EQ(answers, (std::vector<SccLong>{0, 0, 0, 0, 0, 0, -1}));
}

TEST_F(SccTest, WithoutHooksTheProviderIsToldToGoOn) {
    auto context = OpenedContext();
    TestSccStep step;
    step.RunDefault = true;
    step.Messages = {{SCC_MSG_INFO, "info"}, {SCC_MSG_ERROR, "error"}};
    Ctl().Queue("SccRunScc", step);
    EXPECT_EQ(context->RunScc(""), SCC_OK);
    const TestSccCall call = OnlyCall(Ctl(), "SccRunScc");
    ASSERT_EQ(call.Sent.size(), 2u);
    EXPECT_EQ(call.Sent[0].Answer, 0);
    EXPECT_EQ(call.Sent[1].Answer, 0);
}

TEST_F(SccTest, AHookThatRaisesCancelsAndTheErrorArrivesAfterTheCall) {
    auto context = OpenedContext();
    SccMessageHook = [](const std::string&) { throw Exception("the log is full"); };
    TestSccStep step;
    step.RunDefault = true;
    step.Messages = {{SCC_MSG_INFO, "one"}, {SCC_MSG_INFO, "two"}};
    Ctl().Queue("SccRunScc", step);
    try {
        context->RunScc("");
        ADD_FAILURE() << "nothing raised";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "the log is full");
    }
    const TestSccCall call = OnlyCall(Ctl(), "SccRunScc");
    ASSERT_EQ(call.Sent.size(), 1u) << "the provider stopped at the cancel";
    EXPECT_EQ(call.Sent[0].Answer, SCC_MSG_RTN_CANCEL);
    SccMessageHook = nullptr;
    EXPECT_EQ(context->RunScc(""), SCC_OK) << "the next call is clean";
}

// ---------------------------------------------------------------------------------------------
// Population

TEST_F(SccTest, PopulateStringsAddsAndRemovesNames) {
    auto context = OpenedContext();
    for (bool folders : {false, true}) {
        SCOPED_TRACE(folders ? "folders" : "files");
        TStringList list;
        list.Add("/w/a");
        list.Add("/w/b");
        TestSccStep step;
        step.Populate = std::vector<TestSccPopulate>{
            {true, SCC_STATUS_CONTROLLED, "/w/c"}, {false, 0, "/w/a"}, {false, 0, "/w/none"}, {true, 0, "/w/d"}};
        Ctl().Queue("SccPopulateList", step);
        Ctl().ClearCalls();
        context->PopulateStrings(SCC_COMMAND_GET, &list, folders);
        EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"/w/b", "/w/c", "/w/d"}));
        const TestSccCall call = OnlyCall(Ctl(), "SccPopulateList");
        EXPECT_EQ(call.Command, SCC_COMMAND_GET);
        EXPECT_EQ(call.Files, (std::vector<std::string>{"/w/a", "/w/b"}));
        EXPECT_EQ(call.StatusesIn, (std::vector<SccLong>{0, 0}));
        EXPECT_EQ(call.Flags, folders ? SCC_PL_DIR : 0);
        EXPECT_EQ(call.PopulateAnswers, (std::vector<SccLong>{-1, -1, -1, -1}));
    }
}

TEST_F(SccTest, PopulateListReportsEveryCallbackAndStopsWhenAsked) {
    auto context = OpenedContext();
    struct TSeen {
        bool Add;
        std::string Name;
        SccLong Status;
        void* Data;
    };
    std::vector<TSeen> seen;
    int marker = 0;
    TestSccStep step;
    step.Populate = std::vector<TestSccPopulate>{{true, 0x3, "/w/a"}, {false, 0x1, "/w/b"}, {true, 0, "/w/c"}};
    step.Statuses = {0x1, 0x3};
    Ctl().Queue("SccPopulateList", step);
    TIntegerArray statuses{-1, -1};
    context->PopulateList(
        SCC_COMMAND_CHECKIN, {"/w/a", "/w/b"}, statuses,
        [&](bool add, const std::string& name, SccLong status, SccLong& answer, void* data) {
            EXPECT_EQ(answer, -1);
            seen.push_back({add, name, status, data});
            if (name == "/w/b") answer = 0;
        },
        &marker);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].Add);
    EXPECT_EQ(seen[0].Name, "/w/a");
    EXPECT_EQ(seen[0].Status, 0x3);
    EXPECT_EQ(seen[0].Data, &marker);
    EXPECT_FALSE(seen[1].Add);
    EXPECT_EQ(statuses, (TIntegerArray{0x1, 0x3})) << "written in place";
    const TestSccCall call = OnlyCall(Ctl(), "SccPopulateList");
    EXPECT_EQ(call.StatusesIn, (std::vector<SccLong>{-1, -1}));
    EXPECT_EQ(call.Command, SCC_COMMAND_CHECKIN);
    EXPECT_EQ(call.Flags, 0);
}

TEST_F(SccTest, APopulationCallbackThatRaisesStopsTheProviderFirst) {
    auto context = OpenedContext();
    TestSccStep step;
    step.Populate = std::vector<TestSccPopulate>{{true, 0, "/w/a"}, {true, 0, "/w/b"}};
    Ctl().Queue("SccPopulateList", step);
    TIntegerArray statuses{0};
    EXPECT_THROW(context->PopulateList(
                     0, {"/w/a"}, statuses,
                     [](bool, const std::string&, SccLong, SccLong&, void*) { throw Exception("no such item"); },
                     nullptr),
                 Exception);
    EXPECT_EQ(OnlyCall(Ctl(), "SccPopulateList").PopulateAnswers, (std::vector<SccLong>{0}));
}

TEST_F(SccTest, PopulateListWithoutProviderSupportChangesNothing) {
    Ctl().SetCapabilities(SCC_CAP_TEXTOUT);
    auto context = OpenedContext();
    TIntegerArray statuses{5, 6};
    bool called = false;
    const TPopulateEvent onPopulate = [&](bool, const std::string&, SccLong, SccLong&, void*) { called = true; };
    EXPECT_NO_THROW(context->PopulateList(0, {"/w/a", "/w/b"}, statuses, onPopulate, nullptr));
    EXPECT_EQ(statuses, (TIntegerArray{5, 6}));
    EXPECT_FALSE(called);
    TStringList list;
    list.Add("/w/a");
    EXPECT_THROW(context->PopulateStrings(0, &list, false), ESccError) << "only PopulateList tolerates it";
}

TEST_F(SccTest, PopulateListNeedsAnEvent) {
    auto context = OpenedContext();
    TIntegerArray statuses;
    ExpectAssertion([&] { context->PopulateList(0, {}, statuses, nullptr, nullptr); }, "Assertion failure", 513);
    EXPECT_TRUE(Ctl().CallsOf("SccPopulateList").empty());
}

TEST_F(SccTest, PopulateListGivesTheProviderAStatusPerName) {
    auto context = OpenedContext();
    TestSccStep step;
    step.Statuses = {1, 2, 3};
    step.Populate = std::vector<TestSccPopulate>{};
    Ctl().Queue("SccPopulateList", step);
    TIntegerArray statuses;  // the caller forgot to size it
    context->PopulateList(0, {"/w/a", "/w/b", "/w/c"}, statuses,
                          [](bool, const std::string&, SccLong, SccLong&, void*) {}, nullptr);
    EXPECT_EQ(statuses, (TIntegerArray{1, 2, 3}));
}

}  // namespace
