// Every entry point the context calls, made to fail with every result there is: the right error
// or result comes back, nothing crashes, and the context (with its open project) goes on working.
#include <functional>

#include "SccTestSupport.h"
#include "rtl/Classes.h"

namespace {

using scctest::ProjectName;
using scctest::SccTest;

enum class TAnswer {
    Code,     // the operation answers the checked result
    Boolean,  // true only for its success code, which no failure below is
    Nothing,
};

struct TFaultCase {
    const char* Name;
    const char* Entry;
    std::function<SCCRTN(TSccContext&, const std::string& file)> Run;
    bool Raises;  // goes through the result check
    SCCRTN Tolerated;
    TAnswer Answer;
};

SCCRTN AsCode(bool b) { return b ? 1 : 0; }

const TFaultCase FaultCases[] = {
    {"CloseProject", "SccCloseProject", [](TSccContext& c, const std::string&) { c.CloseProject(); return 0; }, true, 0,
     TAnswer::Nothing},
    {"GetProjPathNew", "SccGetProjPath",
     [](TSccContext& c, const std::string&) {
         std::string u, p = "$/New", a;
         return AsCode(c.GetProjPathNew(u, p, "/w", a));
     },
     false, 0, TAnswer::Boolean},
    {"GetProjPathBrowse", "SccGetProjPath",
     [](TSccContext& c, const std::string&) {
         std::string u, p, a, l;
         return AsCode(c.GetProjPathBrowse(u, p, a, l));
     },
     false, 0, TAnswer::Boolean},
    {"GetProjPathForFolder", "SccGetProjPath",
     [](TSccContext& c, const std::string&) {
         std::string u, p, a;
         return AsCode(c.GetProjPathForFolder(u, p, a, "/w"));
     },
     false, 0, TAnswer::Boolean},
    {"GetFile", "SccGet", [](TSccContext& c, const std::string& f) { return c.GetFile(f, nullptr); }, true, 0,
     TAnswer::Code},
    {"GetFolder", "SccGet", [](TSccContext& c, const std::string&) { return AsCode(c.GetFolder("/w", true)); }, true, 0,
     TAnswer::Boolean},
    {"GetFiles", "SccGet", [](TSccContext& c, const std::string& f) { return c.GetFiles({f, f}, nullptr); }, true, 0,
     TAnswer::Code},
    {"CheckOutFile", "SccCheckout", [](TSccContext& c, const std::string& f) { return c.CheckOutFile(f, "", nullptr); },
     true, 0, TAnswer::Code},
    {"CheckOutFiles", "SccCheckout",
     [](TSccContext& c, const std::string& f) { return c.CheckOutFiles({f}, "", nullptr); }, true, 0, TAnswer::Code},
    {"UndoCheckOutFile", "SccUncheckout",
     [](TSccContext& c, const std::string& f) { return c.UndoCheckOutFile(f, nullptr); }, true, 0, TAnswer::Code},
    {"UndoCheckOutFiles", "SccUncheckout",
     [](TSccContext& c, const std::string& f) { return c.UndoCheckOutFiles({f}, nullptr); }, true, 0, TAnswer::Code},
    {"CheckInFile", "SccCheckin",
     [](TSccContext& c, const std::string& f) { return c.CheckInFile(f, "", true, nullptr); }, true, 0, TAnswer::Code},
    {"CheckInFiles", "SccCheckin",
     [](TSccContext& c, const std::string& f) { return c.CheckInFiles({f}, "", false, nullptr); }, true, 0,
     TAnswer::Code},
    {"AddFile", "SccAdd", [](TSccContext& c, const std::string& f) { return c.AddFile(f, "", true, nullptr); }, true, 0,
     TAnswer::Code},
    {"AddFiles", "SccAdd", [](TSccContext& c, const std::string& f) { return c.AddFiles({f}, "", false, nullptr); },
     true, 0, TAnswer::Code},
    {"RemoveFile", "SccRemove", [](TSccContext& c, const std::string& f) { return c.RemoveFile(f, "", nullptr); }, true,
     0, TAnswer::Code},
    {"RemoveFiles", "SccRemove", [](TSccContext& c, const std::string& f) { return c.RemoveFiles({f}, "", nullptr); },
     true, 0, TAnswer::Code},
    {"RenameFile", "SccRename", [](TSccContext& c, const std::string& f) { return c.RenameFile(f, f + ".new"); }, true,
     0, TAnswer::Code},
    {"DiffFile", "SccDiff", [](TSccContext& c, const std::string& f) { return c.DiffFile(f, true, false, nullptr); },
     true, 0, TAnswer::Code},
    {"QuickDiffFile", "SccDiff",
     [](TSccContext& c, const std::string& f) { return AsCode(c.QuickDiffFile(f, false, false, 1)); }, true, 0,
     TAnswer::Boolean},
    {"History", "SccHistory",
     [](TSccContext& c, const std::string& f) {
         bool reload = true;
         const SCCRTN r = c.History(f, nullptr, reload);
         EXPECT_FALSE(reload);
         return r;
     },
     true, 0, TAnswer::Code},
    {"Properties", "SccProperties",
     [](TSccContext& c, const std::string& f) {
         bool reload = true;
         const SCCRTN r = c.Properties(f, reload);
         EXPECT_FALSE(reload);
         return r;
     },
     true, 0, TAnswer::Code},
    {"QueryInfoFile", "SccQueryInfo", [](TSccContext& c, const std::string& f) { c.QueryInfoFile(f); return 0; }, true,
     0, TAnswer::Nothing},
    {"QueryInfoFiles", "SccQueryInfo",
     [](TSccContext& c, const std::string& f) {
         TIntegerArray statuses;
         c.QueryInfoFiles({f, f}, statuses);
         EXPECT_EQ(statuses.size(), 2u);
         return 0;
     },
     true, 0, TAnswer::Nothing},
    {"RunScc", "SccRunScc", [](TSccContext& c, const std::string& f) { return c.RunScc(f); }, true, 0, TAnswer::Code},
    {"AddFromScc", "SccAddFromScc", [](TSccContext& c, const std::string&) { return c.AddFromScc(); }, true, 0,
     TAnswer::Code},
    {"GetCommandOptions", "SccGetCommandOptions",
     [](TSccContext& c, const std::string&) {
         SccCmdOpts options = nullptr;
         c.GetCommandOptions(SCC_COMMAND_GET, options);
         return 0;
     },
     true, 0, TAnswer::Nothing},
    {"HasAdvancedOptions", "SccGetCommandOptions",
     [](TSccContext& c, const std::string&) { return AsCode(c.HasAdvancedOptions(SCC_COMMAND_GET)); }, false, 0,
     TAnswer::Boolean},
    {"SetOption", "SccSetOption",
     [](TSccContext& c, const std::string&) { return AsCode(c.SetOption(SCC_OPT_HASCANCELMODE, 1)); }, false, 0,
     TAnswer::Boolean},
    {"PopulateStrings", "SccPopulateList",
     [](TSccContext& c, const std::string& f) {
         TStringList list;
         list.Add(f);
         c.PopulateStrings(SCC_COMMAND_GET, &list, false);
         return 0;
     },
     true, 0, TAnswer::Nothing},
    {"PopulateList", "SccPopulateList",
     [](TSccContext& c, const std::string& f) {
         TIntegerArray statuses{SCC_STATUS_CONTROLLED};
         c.PopulateList(SCC_COMMAND_GET, {f}, statuses, [](bool, const std::string&, SccLong, SccLong&, void*) {},
                        nullptr);
         return 0;
     },
     true, SCC_E_OPNOTSUPPORTED, TAnswer::Nothing},
};

// Every error code, the unknown one below them and an informational one.
std::vector<SCCRTN> FailureCodes() {
    std::vector<SCCRTN> codes;
    for (SCCRTN code = -1; code >= -29; --code) codes.push_back(code);
    codes.push_back(-40);
    codes.push_back(SCC_I_FILENOTAFFECTED);
    return codes;
}

class FaultMatrixTest : public SccTest, public ::testing::WithParamInterface<TFaultCase> {};

TEST_P(FaultMatrixTest, FailuresComeBackAsTheyShouldAndTheContextGoesOn) {
    const TFaultCase& c = GetParam();
    auto context = OpenedContext();
    const std::string file = ControlledFile("a.pas");
    for (SCCRTN code : FailureCodes()) {
        SCOPED_TRACE(code);
        // An informational result comes with the work done.
        TestSccStep step;
        step.Result = code;
        step.RunDefault = code > 0;
        Ctl().Queue(c.Entry, step);
        const bool raises = c.Raises && code < 0 && code != SCC_E_NONSPECIFICERROR && code != c.Tolerated;
        try {
            const SCCRTN answer = c.Run(*context, file);
            EXPECT_FALSE(raises) << "nothing raised";
            if (c.Answer == TAnswer::Code) {
                EXPECT_EQ(answer, code);
            } else if (c.Answer == TAnswer::Boolean) {
                EXPECT_EQ(answer, 0) << "answered true";
            }
        } catch (const ESccError& e) {
            EXPECT_TRUE(raises) << e.what();
            EXPECT_EQ(e.Message(), SccResultText(code));
        }
        // Only a close that succeeded closed the project; -15 and failures leave it open.
        const bool closed = std::string(c.Entry) == "SccCloseProject" && code >= 0;
        EXPECT_EQ(context->ProjectOpen(), !closed);
        if (closed) {
            std::string user;
            ASSERT_TRUE(context->OpenProject(user, ProjectName, "", Work(), "", false));
        }
        EXPECT_NO_THROW(context->QueryInfoFile(file)) << "the next call works";
    }
    EXPECT_EQ(context->RunScc(file), SCC_OK);
    context.reset();
    EXPECT_TRUE(Ctl().Violations().empty()) << Ctl().Violations().front();
    EXPECT_EQ(Ctl().LiveContexts(), 0);
}

INSTANTIATE_TEST_SUITE_P(Operations, FaultMatrixTest, ::testing::ValuesIn(FaultCases),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST_F(SccTest, OpenProjectFailuresLeaveTheProjectClosed) {
    Ctl().AddProject(ProjectName, "");
    auto context = NewContext();
    for (SCCRTN code : FailureCodes()) {
        SCOPED_TRACE(code);
        Ctl().NextResult("SccOpenProject", code);
        std::string user = "me";
        try {
            EXPECT_FALSE(context->OpenProject(user, ProjectName, "", Work(), "", false));
            EXPECT_FALSE(code < 0 && code != SCC_E_NONSPECIFICERROR) << "nothing raised";
        } catch (const ESccError& e) {
            EXPECT_EQ(e.Message(), SccResultText(code));
        }
        EXPECT_FALSE(context->ProjectOpen());
    }
    std::string user;
    EXPECT_TRUE(context->OpenProject(user, ProjectName, "", Work(), "", false));
    EXPECT_TRUE(Ctl().Violations().empty()) << Ctl().Violations().front();
}

TEST_F(SccTest, InitializeAndUninitializeFailures) {
    for (SCCRTN code : FailureCodes()) {
        SCOPED_TRACE(code);
        Ctl().NextResult("SccInitialize", code);
        try {
            auto context = NewContext();
            EXPECT_GT(code, 0) << "nothing raised";
            EXPECT_NE(context->Handle(), nullptr);
        } catch (const ESccError& e) {
            EXPECT_LT(code, 0);
            EXPECT_EQ(e.Message(), SccResultText(code));
        }
        auto context = NewContext();
        Ctl().NextResult("SccUninitialize", code);
        EXPECT_NO_THROW(context.reset());
    }
    EXPECT_TRUE(Ctl().Violations().empty()) << Ctl().Violations().front();
}

// ---------------------------------------------------------------------------------------------
// Libraries that lack entry points

TEST(MissingEntryPointsTest, AContextOnALibraryWithoutAnyCannotBeCreated) {
    TSccProvider provider(QBR_SCC_BARE);
    try {
        TSccContext context(&provider, nullptr);
        ADD_FAILURE() << "created";
    } catch (const ESccError& e) {
        EXPECT_EQ(e.Message(), "Operation not supported");
    }
}

TEST(MissingEntryPointsTest, EveryMissingOneAnswersOperationNotSupported) {
    TSccProvider provider(QBR_SCC_SPARSE);
    auto context = std::make_unique<TSccContext>(&provider, nullptr);
    EXPECT_EQ(context->Version(), 0) << "no SccGetVersion";
    EXPECT_FALSE(context->CanShareSubProjects()) << "no SccSetOption";
    std::string user;
    ASSERT_TRUE(context->OpenProject(user, ProjectName, "", "/w", "", false));
    for (const TFaultCase& c : FaultCases) {
        SCOPED_TRACE(c.Name);
        const bool raises = c.Raises && c.Tolerated != SCC_E_OPNOTSUPPORTED;
        try {
            const SCCRTN answer = c.Run(*context, "/w/a.pas");
            EXPECT_FALSE(raises) << "nothing raised";
            if (c.Answer == TAnswer::Boolean) {
                EXPECT_EQ(answer, 0);
            }
        } catch (const ESccError& e) {
            EXPECT_TRUE(raises);
            EXPECT_EQ(e.Message(), "Operation not supported");
        }
        EXPECT_TRUE(context->ProjectOpen());
    }
    // Without SccCloseProject and SccUninitialize there is nothing to call at the end.
    EXPECT_NO_THROW(context.reset());
}

}  // namespace
