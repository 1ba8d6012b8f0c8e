#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

TEST(Assertions, MessageCarriesTextUnitAndLine) {
    try {
        QBR_ASSERT(false, "Value is read only");
        FAIL() << "no exception";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Text(), "Value is read only");
        EXPECT_EQ(e.Unit(), "SysUtilsTest");
        EXPECT_GT(e.Line(), 0);
        EXPECT_NE(std::string(e.what()).find("SysUtilsTest"), std::string::npos);
    }
}
