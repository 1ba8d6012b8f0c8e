#include <gtest/gtest.h>

#include "win/CommandLine.h"

TEST(CommandLine, ParametersAndSwitches) {
    const char* argv[] = {"/opt/qbr/qbr-ide", "-QbrOff", "Project1.dpr", "/ns"};
    SetCommandLineArgs(4, argv);
    EXPECT_EQ(ParamCount(), 3);
    EXPECT_EQ(ParamStr(0), "/opt/qbr/qbr-ide");
    EXPECT_EQ(ParamStr(2), "Project1.dpr");
    EXPECT_EQ(ParamStr(4), "");
    EXPECT_EQ(ParamStr(-1), "");
    EXPECT_TRUE(FindCmdLineSwitch("qbroff"));
    EXPECT_TRUE(FindCmdLineSwitch("NS"));
    EXPECT_FALSE(FindCmdLineSwitch("Project1.dpr"));  // not a switch
    SetCommandLineArgs({});
    EXPECT_EQ(ParamCount(), 0);
    EXPECT_FALSE(FindCmdLineSwitch("QbrOff"));
}
