#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(Assertions, MessageCarriesTextUnitAndLine) {
    try {
        QBR_ASSERT(false, "Value is read only");
        FAIL() << "no exception";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Text(), "Value is read only");
        EXPECT_EQ(e.Unit(), "SysUtilsTest");
        EXPECT_GT(e.Line(), 0);
        EXPECT_EQ(std::string(e.what()), "Value is read only (SysUtilsTest, line " + std::to_string(e.Line()) + ")");
    }
}

TEST(Assertions, StandardTextWithExplicitUnitAndLine) {
    try {
        Assert(false, "QBRExpert", 68);
        FAIL() << "no exception";
    } catch (const EAssertionFailed& e) {
        EXPECT_STREQ(e.what(), "Assertion failure (QBRExpert, line 68)");
        EXPECT_EQ(e.Unit(), "QBRExpert");
        EXPECT_EQ(e.Line(), 68);
    }
}

TEST(Assertions, TrueConditionDoesNotRaise) {
    EXPECT_NO_THROW(QBR_ASSERT(true, "never"));
    EXPECT_NO_THROW(Assert(true, "QBRExpert", 68));
}

TEST(OSErrors, RaiseLastOSErrorCarriesCodeAndSystemText) {
    try {
        RaiseLastOSError(ENOENT);
        FAIL() << "no exception";
    } catch (const EOSError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOENT);
        EXPECT_EQ(e.Message(), "System Error.  Code: " + std::to_string(ENOENT) + ".\n" + SysErrorMessage(ENOENT));
    }
    EXPECT_EQ(SysErrorMessage(ENOENT), "No such file or directory");
}

TEST(OSErrors, CodeZeroHasTheGenericText) {
    try {
        RaiseLastOSError(0);
        FAIL() << "no exception";
    } catch (const EOSError& e) {
        EXPECT_EQ(e.ErrorCode(), 0);
        EXPECT_STREQ(e.what(), "A call to an OS function failed");
    }
}

TEST(OSErrors, RaiseLastOSErrorReadsErrno) {
    errno = EACCES;
    try {
        RaiseLastOSError();
        FAIL() << "no exception";
    } catch (const EOSError& e) {
        EXPECT_EQ(e.ErrorCode(), EACCES);
    }
}
