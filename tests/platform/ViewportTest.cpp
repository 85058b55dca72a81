#include "platform/DisplayManager.h"

#include <gtest/gtest.h>

namespace {

struct ViewportCase {
    int winW, winH;
    bool wholeNumbers;
    Viewport expected;
    int reportedW, reportedH;
};

TEST(Viewport, Table) {
    const ViewportCase cases[] = {
        {800, 600, false, {0, 0, 800, 600}, 800, 600},      // same aspect as 480x360
        {1280, 720, false, {160, 0, 960, 720}, 960, 720},   // wider: bars left and right
        {800, 800, false, {0, 100, 800, 600}, 800, 600},    // taller: bars above and below
        {1000, 700, true, {260, 170, 480, 360}, 1000, 700}, // 700 > 720 fails: scale 1
        {960, 720, true, {240, 180, 480, 360}, 960, 720},   // exactly twice: still scale 1
        {1500, 1200, true, {30, 60, 1440, 1080}, 1500, 1200},
        {0, 600, false, {0, 0, 0, 0}, 0, 600},              // no width: nothing computed
    };
    for (const ViewportCase& c : cases) {
        int rw = -1, rh = -1;
        Viewport vp = ComputeViewportFor(c.winW, c.winH, 480, 360, c.wholeNumbers, &rw, &rh);
        SCOPED_TRACE(::testing::Message() << c.winW << "x" << c.winH << " whole=" << c.wholeNumbers);
        EXPECT_EQ(vp.x, c.expected.x);
        EXPECT_EQ(vp.y, c.expected.y);
        EXPECT_EQ(vp.w, c.expected.w);
        EXPECT_EQ(vp.h, c.expected.h);
        EXPECT_EQ(rw, c.reportedW);
        EXPECT_EQ(rh, c.reportedH);
    }
}

}  // namespace
