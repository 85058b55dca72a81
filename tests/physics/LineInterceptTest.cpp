#include "physics/LineIntercept.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace {

struct InterceptCase {
    const char* label;
    float p[8];  // x1, y1, x2, y2 (segment A), x3, y3, x4, y4 (segment B)
    LineInterceptKind kind;
    float x, y;  // the reported point when kind is not kNone
};

// Sentinel the routine must leave alone when it finds nothing.
constexpr float kUntouched = 123.0f;

const InterceptCase kCases[] = {
    // Crossings, with the determinant of either sign (the two branches test
    // the parameters differently).
    {"X, negative determinant", {0, 0, 10, 10, 0, 10, 10, 0}, LineInterceptKind::kCrossing, 5, 5},
    {"X, positive determinant", {0, 0, 10, 10, 10, 0, 0, 10}, LineInterceptKind::kCrossing, 5, 5},
    {"off-lattice crossing", {0, 0, 4, 2, 0, 2, 4, 0}, LineInterceptKind::kCrossing, 2, 1},
    // Ends touching the other segment are found exactly.
    {"P3 equals P2", {0, 0, 10, 0, 10, 0, 10, 10}, LineInterceptKind::kCrossing, 10, 0},
    {"P4 on the middle of A", {0, 0, 10, 0, 5, 5, 5, 0}, LineInterceptKind::kCrossing, 5, 0},
    {"P1 on the middle of B", {5, 0, 5, 10, 0, 0, 10, 0}, LineInterceptKind::kCrossing, 5, 0},
    {"P2 on the middle of B", {5, 10, 5, 0, 0, 0, 10, 0}, LineInterceptKind::kCrossing, 5, 0},
    // Misses.
    {"T stopping short", {0, 0, 10, 0, 5, 1, 5, 10}, LineInterceptKind::kNone, 0, 0},
    {"lines cross beyond A's end", {0, 0, 4, 4, 10, 0, 0, 10}, LineInterceptKind::kNone, 0, 0},
    {"lines cross beyond B's end", {0, 0, 10, 10, 0, 10, 4, 6}, LineInterceptKind::kNone, 0, 0},
    {"parallel, offset", {0, 0, 10, 0, 0, 5, 10, 5}, LineInterceptKind::kNone, 0, 0},
    {"collinear, disjoint ahead", {0, 0, 10, 0, 20, 0, 30, 0}, LineInterceptKind::kNone, 0, 0},
    // Collinear: the first of P3, P4 within A's length from P1 is reported.
    {"identical segments", {0, 0, 10, 0, 0, 0, 10, 0}, LineInterceptKind::kCollinear, 0, 0},
    {"shared start, B longer", {0, 0, 10, 0, 0, 0, 30, 0}, LineInterceptKind::kCollinear, 0, 0},
    {"P3 inside A", {0, 0, 10, 0, 5, 0, 20, 0}, LineInterceptKind::kCollinear, 5, 0},
    {"only P4 inside A", {0, 0, 10, 0, 20, 0, 5, 0}, LineInterceptKind::kCollinear, 5, 0},
    {"vertical, only P4 inside A", {0, 0, 0, 10, 0, 20, 0, 5}, LineInterceptKind::kCollinear, 0, 5},
    {"A pointing up, B along it", {0, 10, 0, 0, 0, 5, 0, 20}, LineInterceptKind::kCollinear, 0, 5},
    // Directions are folded into a half turn, so a collinear segment behind
    // A's start still counts when it lies within A's length of P1.
    {"collinear, just behind P1", {0, 0, 10, 0, -5, 0, -1, 0}, LineInterceptKind::kCollinear, -5, 0},
};

void PrintTo(const InterceptCase& c, std::ostream* os) { *os << c.label; }

class LineInterceptTest : public ::testing::TestWithParam<InterceptCase> {};

TEST_P(LineInterceptTest, ReportsKindAndPoint) {
    const InterceptCase& c = GetParam();
    LineIntercept hit;
    hit.x = kUntouched;
    hit.y = kUntouched;
    FindLineIntercept(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5], c.p[6], c.p[7], hit);
    EXPECT_EQ(hit.kind, c.kind);
    if (c.kind == LineInterceptKind::kNone) {
        EXPECT_EQ(hit.x, kUntouched);
        EXPECT_EQ(hit.y, kUntouched);
    } else {
        EXPECT_FLOAT_EQ(hit.x, c.x);
        EXPECT_FLOAT_EQ(hit.y, c.y);
    }
}

INSTANTIATE_TEST_SUITE_P(Segments, LineInterceptTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<InterceptCase>& info) {
                             std::string name;
                             for (const char* s = info.param.label; *s; ++s)
                                 name += std::isalnum(static_cast<unsigned char>(*s)) ? *s : '_';
                             return name;
                         });

}  // namespace
