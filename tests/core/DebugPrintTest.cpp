#include "core/DebugPrint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Channels for these tests: "ChanOn" is a boolean option set to true,
// "ChanOff" one set to false; anything else is not an option.
bool FakeOptions(const char* name, bool* on) {
    if (std::strcmp(name, "ChanOn") == 0) { *on = true; return true; }
    if (std::strcmp(name, "ChanOff") == 0) { *on = false; return true; }
    *on = false;
    return true;
}

class DebugPrintTest : public ::testing::Test {
protected:
    void SetUp() override { Debug_ResetForTests(); Debug_SetChannelResolver(FakeOptions); }
    void TearDown() override { Debug_ResetForTests(); Debug_SetChannelResolver(nullptr); }
};

TEST_F(DebugPrintTest, EmptyStack) {
    CaptureStderr();
    Debug_Print("hidden\n");
    Debug_ForcePrint("forced\n");
    Debug_PopPrint("pop\n");
    EXPECT_EQ(GetCapturedStderr(), "forced\n");
    EXPECT_EQ(Debug_Depth(), 0);
    EXPECT_EQ(Debug_StackSize(), 0);
}

TEST_F(DebugPrintTest, IndentationFollowsLevelsThatAreOn) {
    CaptureStderr();
    Debug_PushPrint(true, "outer\n");
    Debug_PushPrint(false, "quiet\n");
    Debug_Print("not shown\n");
    Debug_ForcePrint("forced %d\n", 2);
    Debug_PopPrint("not shown either\n");
    Debug_Print("shown\n");
    Debug_PushPrint(true, "inner\n");
    Debug_Print("deep\n");
    Debug_PopPrint("inner done\n");
    Debug_PopPrint("outer done\n");
    EXPECT_EQ(GetCapturedStderr(),
              "outer\n"
              " forced 2\n"
              " shown\n"
              " inner\n"
              "  deep\n"
              " inner done\n"
              "outer done\n");
    EXPECT_EQ(Debug_Depth(), 0);
}

TEST_F(DebugPrintTest, ChannelsDecideByTheTopLevelOnly) {
    CaptureStderr();
    Debug_PushPrint(false, "off\n");
    Debug_PushPrintS("ChanOn", "on inside off\n");
    Debug_PushPrintS("ChanOff", "no\n");
    Debug_PushPrintS("NotAnOption", "no\n");
    Debug_PushPrintS("TRUE", "always\n");
    Debug_PushPrintS("FALSE", "never\n");
    for (int i = 0; i < 6; ++i) Debug_PopPrint("pop %d\n", i);
    EXPECT_EQ(GetCapturedStderr(),
              "on inside off\n"
              " always\n"
              " pop 1\n"
              "pop 4\n");
}

// Channel levels need the options: before they exist (no resolver yet), and
// for a missing channel or text, a channel push does nothing at all.
TEST_F(DebugPrintTest, ChannelPushesNeedTheOptions) {
    CaptureStderr();
    Debug_PushPrintS(nullptr, "x\n");
    Debug_PushPrintS("ChanOn", nullptr);
    EXPECT_EQ(Debug_StackSize(), 0);
    Debug_SetChannelResolver(nullptr);  // as before the options exist
    Debug_PushPrint(true, "outer\n");
    Debug_PushPrintS("TRUE", "x\n");
    Debug_PushPrintSText("ChanOn", "x\n");
    EXPECT_EQ(Debug_StackSize(), 1);
    Debug_PopPrint("done\n");
    EXPECT_EQ(GetCapturedStderr(), "outer\ndone\n");
    EXPECT_EQ(Debug_StackSize(), 0);
}

// Deep nesting is indented up to a cap, with one note when a trace first
// goes past it, and each line is written whole.
TEST_F(DebugPrintTest, IndentationStopsAtTheCap) {
    const int levels = kDebugMaxIndent + 3;
    CaptureStderr();
    for (int i = 0; i < levels; ++i) Debug_PushPrint(true, "in\n");
    Debug_Print("deep\n");
    for (int i = 0; i < levels; ++i) Debug_PopPrint("out\n");
    std::string expected;
    auto line = [&expected](int depth, const char* text) {
        expected += std::string(static_cast<size_t>(std::min(depth, kDebugMaxIndent)), ' ') + text;
    };
    for (int i = 0; i < levels; ++i) {
        if (i == kDebugMaxIndent + 1) {
            expected += "Debug print: more than " + std::to_string(kDebugMaxIndent) +
                        " levels are on; deeper lines are indented by " + std::to_string(kDebugMaxIndent) + ".\n";
        }
        line(i, "in\n");
    }
    line(levels, "deep\n");
    for (int i = levels - 1; i >= 0; --i) line(i, "out\n");
    EXPECT_EQ(GetCapturedStderr(), expected);
    EXPECT_EQ(Debug_Depth(), 0);
}

TEST_F(DebugPrintTest, TextFormsPrintPercentVerbatim) {
    CaptureStderr();
    Debug_PushPrintText(true, "100% %s %d\n");
    Debug_PrintText("50%\n");
    Debug_PopPrintText(nullptr);
    EXPECT_EQ(GetCapturedStderr(), "100% %s %d\n 50%\n");
}

}  // namespace
