// The entity update walk as level scripts see it: the real program runs the
// entitywalk tree headless, and its auto-scripts print who was visited each
// tick while entities destroy themselves, flag their successor, appear
// mid-walk and start nested walks.

#include "support/Program.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Tick 2: Self removes itself right after its own update and B still runs;
// New, made by Maker, is reached in the same walk. Tick 3: B flags C, which
// still runs its update and is gone afterwards. Disabled never runs. Tick 5:
// every auto-script is flagged by Ticker and each finishes its update; tick
// 6 prints nothing. Nested walks (by name, by id, a missing name that leaves
// nothing active, a missing entity's angle) never disturb the outer walk.
const char kExpected[] =
    "tick 1\nA\nSelf\nB\nC\nMaker\nNested\ttrue\ttrue\ttrue\t0\t361\nLast\n"
    "tick 2\nA\nSelf\nB\nC\nMaker\nNested\tfalse\ttrue\ttrue\t0\t361\nLast\nNew\n"
    "tick 3\nA\nB\nC\nMaker\nNested\tfalse\tfalse\ttrue\t0\t361\nLast\nNew\n"
    "tick 4\nA\nB\nMaker\nNested\tfalse\tfalse\ttrue\t0\t361\nLast\nNew\n"
    "tick 5\nA\nB\nMaker\nNested\tfalse\tfalse\ttrue\t0\t361\nLast\nNew\n";

TEST(EntityWalkTree, VisitOrderSurvivesRemovalAppendAndNestedWalks) {
    ProcessResult r = RunProcess({IRONVALE_BIN, "-headless", "-ticks", "6", "-skipto", "Walk"},
                                 ProgramIn(std::string(IRONVALE_TEST_TREES) + "/entitywalk"));
    EXPECT_TRUE(ExitedCleanly(r));
    EXPECT_EQ(r.out, kExpected);
}

}  // namespace
