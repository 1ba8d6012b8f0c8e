// The provider library: loading, binding by name, result texts and the result check.
#include <cerrno>

#include "SccTestSupport.h"
#include "win/Presenter.h"

namespace {

using scctest::SccTest;

// Any box fails the test: loading must never ask the user.
class TNoBoxes : public TWinPresenter {
public:
    int MessageBox(const MSGBOXPARAMS& params) override {
        ADD_FAILURE() << "unexpected box: " << DescribeMessageBox(params);
        return IDOK;
    }
    bool WinHelp(const THelpRequest&) override { return true; }
};

struct TLoadFailureCase {
    const char* Name;
    int Code;
    const char* Message;
};

class LoadFailureTest : public SccTest, public ::testing::WithParamInterface<TLoadFailureCase> {};

TEST_P(LoadFailureTest, RaisesTheSystemErrorWithoutADialog) {
    const TLoadFailureCase& c = GetParam();
    const std::string path = Work() + "/" + c.Name;
    if (c.Code == ENOEXEC) qbrtest::WriteFile(path, "not a library");
    TNoBoxes boxes;
    TWinPresenter* old = SetPresenter(&boxes);
    try {
        TSccProvider provider(path);
        ADD_FAILURE() << "loaded " << path;
    } catch (const EOSError& e) {
        EXPECT_EQ(e.ErrorCode(), c.Code);
        EXPECT_EQ(e.Message(), c.Message);
    }
    SetPresenter(old);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LoadFailureTest,
    ::testing::Values(TLoadFailureCase{"missing.so", ENOENT, "System Error.  Code: 2.\nNo such file or directory"},
                      TLoadFailureCase{"garbage.so", ENOEXEC, "System Error.  Code: 8.\nExec format error"}),
    [](const auto& param) { return std::string(param.param.Code == ENOENT ? "Missing" : "NotALibrary"); });

TEST_F(SccTest, BindsEveryEntryPointByName) {
    for (int i = 0; i < SCC_ENTRY_POINT_COUNT; ++i) {
        SCOPED_TRACE(SccEntryPointNames[i]);
        EXPECT_NE(Provider().EntryPoint(i), nullptr);
        EXPECT_EQ(Provider().EntryPoint(i), GetProcAddress(Provider().Handle(), SccEntryPointNames[i]));
    }
    // The typed accessors reach the function of their own name.
    Ctl().SetVersion(0x00030007);
    EXPECT_EQ(Provider().SccGetVersion()(), 0x00030007);
    EXPECT_EQ(reinterpret_cast<FARPROC>(Provider().SccSetOption()),
              GetProcAddress(Provider().Handle(), "SccSetOption"));
    EXPECT_EQ(reinterpret_cast<FARPROC>(Provider().SccAddFromScc()),
              GetProcAddress(Provider().Handle(), "SccAddFromScc"));
}

TEST(SccProviderTest, ALibraryWithoutEntryPointsLoadsWithEveryOneEmpty) {
    TSccProvider provider(QBR_SCC_BARE);
    EXPECT_NE(provider.Handle(), nullptr);
    for (int i = 0; i < SCC_ENTRY_POINT_COUNT; ++i) EXPECT_EQ(provider.EntryPoint(i), nullptr) << SccEntryPointNames[i];
}

TEST(SccResultTest, EveryCodeHasItsText) {
    const std::pair<SCCRTN, const char*> texts[] = {
        {-29, "Connection Failure"},
        {-28, "Local file not found"},
        {-27, "File Syntax Error"},
        {-26, "Not Authorized"},
        {-25, "Project Not Open"},
        {-24, "Invalid File Path"},
        {-23, "Project Syntax Error"},
        {-22, "Project already Open"},
        {-21, "Invalid User"},
        {-20, "Shell Failure"},
        {-19, "Merge Conflict"},
        {-18, "Merge Pending User Verification"},
        {-17, "File type is not supported"},
        {-16, "Operation not performed"},
        {-15, "Non-Specific failure"},
        {-14, "Operation not supported"},
        {-13, "Invalid version or date"},
        {-12, "File is already Checked Out"},
        {-11, "File is not under source control"},
        {-10, "File is already under source control"},
        {-9, "Check in conflict"},
        {-8, "Problem occoured while accessing the source control system"},
        {-7, "File is exclusively checked out by another user"},
        {-6, "New versions of the file can not be created because it is locked"},
        {-5, "File is already checked out"},
        {-4, "File is not checked out"},
        {-3, "Project could not be created"},
        {-2, "Unknown project"},
        {-1, "System could not be initialized"},
        {0, "No Error"},
        {-30, "Unknown Error"},
        {-40, "Unknown Error"},
        {1, "Unknown Error"},
        {3, "Unknown Error"},
        {INT32_MIN, "Unknown Error"},
        {INT32_MAX, "Unknown Error"},
    };
    for (const auto& [code, text] : texts) {
        EXPECT_EQ(SccResultText(code), text) << code;
        EXPECT_STREQ(ESccError(code).what(), text) << code;
    }
}

TEST(SccResultTest, CheckRaisesOnlyNegativeCodesOtherThanNonSpecificAndTheToleratedOne) {
    struct TCase {
        SCCRTN Code;
        SCCRTN Tolerated;
        const char* Raised;  // null: the code comes back
    };
    const TCase cases[] = {
        {0, 0, nullptr},
        {6, 0, nullptr},
        {1, 0, nullptr},
        {-15, 0, nullptr},
        {-15, -14, nullptr},
        {-14, -14, nullptr},
        {-14, 0, "Operation not supported"},
        {-1, 0, "System could not be initialized"},
        {-29, -14, "Connection Failure"},
        {-40, 0, "Unknown Error"},
        {-40, -40, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Code) + " tolerating " + std::to_string(c.Tolerated));
        if (c.Raised) {
            try {
                CheckSccResult(c.Code, c.Tolerated);
                ADD_FAILURE() << "nothing raised";
            } catch (const ESccError& e) {
                EXPECT_EQ(e.Message(), c.Raised);
            }
        } else {
            EXPECT_EQ(CheckSccResult(c.Code, c.Tolerated), c.Code);
        }
    }
    EXPECT_THROW(CheckSccResult(-3), ESccError);
}

TEST(SccResultTest, AnErrorMadeFromAMessageCarriesIt) {
    const ESccError e(std::string("The local path is longer than 260 characters"));
    EXPECT_EQ(e.Message(), "The local path is longer than 260 characters");
    const Exception& base = e;
    EXPECT_EQ(base.Message(), e.Message());
}

}  // namespace
