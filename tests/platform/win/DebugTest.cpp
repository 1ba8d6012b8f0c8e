#include "win/Debug.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(DebugOutput, GoesToTheCaptureAndToStderrWhenAsked) {
    ClearDebugCapture();
    unsetenv("QBR_DEBUG_STDERR");
    testing::internal::CaptureStderr();
    OutputDebugString("one\n");
    OutputDebugString("two");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(DebugCapture(), "one\ntwo");

    setenv("QBR_DEBUG_STDERR", "1", 1);
    testing::internal::CaptureStderr();
    OutputDebugString("three\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "three\n");

    SetDebugToStderr(false);
    testing::internal::CaptureStderr();
    OutputDebugString("four\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    unsetenv("QBR_DEBUG_STDERR");
    SetDebugToStderr(true);
    testing::internal::CaptureStderr();
    OutputDebugString("five\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "five\n");
    SetDebugToStderr(false);

    EXPECT_EQ(DebugCapture(), "one\ntwothree\nfour\nfive\n");
    ClearDebugCapture();
    EXPECT_EQ(DebugCapture(), "");
}

}  // namespace
