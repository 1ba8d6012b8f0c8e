#include "win/Library.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

TEST(Library, LoadLookUpAndUnload) {
    HMODULE lib = LoadLibrary(QBR_WIN_TESTLIB);
    ASSERT_NE(lib, nullptr) << LibraryErrorText();
    auto add = GetProcAddressAs<int (*)(int, int)>(lib, "qbr_test_add");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_EQ(*reinterpret_cast<int*>(GetProcAddress(lib, "qbr_test_value")), 42);

    EXPECT_EQ(GetProcAddress(lib, "qbr_no_such_symbol"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_NE(LibraryErrorText().find("qbr_no_such_symbol"), std::string::npos);
    EXPECT_EQ(WinErrorMessage(ERROR_PROC_NOT_FOUND), "The specified procedure could not be found.");
    EXPECT_TRUE(FreeLibrary(lib));
}

TEST(Library, FailuresSayWhy) {
    qbrtest::TempDir dir;
    qbrtest::WriteFile(dir.File("junk.so"), "not a library");
    struct {
        std::string Path;
        DWORD Error;
    } cases[] = {{dir.File("missing.so"), ENOENT}, {dir.File("junk.so"), ENOEXEC}, {"", ENOENT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(LoadLibrary(c.Path), nullptr);
        EXPECT_EQ(GetLastError(), c.Error);
        EXPECT_FALSE(LibraryErrorText().empty());
    }
    EXPECT_FALSE(FreeLibrary(nullptr));
    EXPECT_EQ(GetProcAddress(nullptr, "x"), nullptr);
}

}  // namespace
