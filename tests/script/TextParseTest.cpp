/*
 * Checks the text-command parser and a few small utilities against fixed expectations. A line is a
 * command word followed by arguments: TokenCount counts only the arguments, and GetToken(line, n)
 * returns the n-th one, counting from zero after the command word. When no token comes back,
 * GetToken returns nothing and sets the global g_parseErrorFlag, so each check clears the flag
 * right before the call it judges. The remaining tests pin down the numeric getters, AssignString
 * with overlapping text, the seeded random generator and rectangle centre distance.
 */
#include "script/TextParse.h"
#include "util/Random.h"
#include "util/Utilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

namespace {

// One row: the line, its expected argument count, the index asked for, and the expected token,
// empty when GetToken must fail.
struct TokenCase {
    const char* line;
    int count;
    int n;
    std::optional<std::string> token;
};

// Lets gtest name a failing row by its index and line.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << "token " << c.n << " of " << c.line; }

class TokenTable : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenTable, CountAndToken) {
    const TokenCase& c = GetParam();
    g_parseErrorFlag = false;
    EXPECT_EQ(TokenCount(c.line), c.count) << c.line;
    g_parseErrorFlag = false;
    EXPECT_EQ(GetToken(c.line, c.n), c.token) << c.line;
    // The flag must be set exactly when no token comes back: "cmd \"\" b" counts two arguments yet
    // yields no token 0.
    EXPECT_EQ(g_parseErrorFlag, !c.token.has_value()) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TokenTable,
    ::testing::Values(
        TokenCase{"LM_Call \"My Macro\" 5 x", 3, 0, "My Macro"},
        TokenCase{"LM_Call \"My Macro\" 5 x", 3, 2, "x"},
        TokenCase{"cmd   a    b", 2, 1, "b"},
        TokenCase{"cmd \"say \\\"hi\\\" now\" z", 2, 0, "say \"hi\" now"},
        TokenCase{"cmd a", 1, 1, std::nullopt},                 // past the last argument
        TokenCase{"cmd", 0, 0, std::nullopt},                   // header only
        TokenCase{"cmd \"\" b", 2, 0, std::nullopt},            // empty quoted argument
        TokenCase{"cmd \"open quote runs on", 1, 0, "open quote runs on"},
        TokenCase{"cmd \"ends in backslash\\", 1, 0, "ends in backslash\\"},
        TokenCase{"cmd a\\\"b", 1, 0, "a\"b"}),
    [](const ::testing::TestParamInfo<TokenCase>& info) { return "Case" + std::to_string(info.index); });

TEST(TextParse, NumbersAndMissingArguments) {
    const char* line = "LM_Call \"My Macro\" 5 x -7.9";
    EXPECT_EQ(GetTokenInt(line, 1), 5);
    // -7.9 is truncated toward zero to -7, while GetTokenFloat keeps the fraction.
    EXPECT_EQ(GetTokenInt(line, 3), -7);
    EXPECT_FLOAT_EQ(GetTokenFloat(line, 3), -7.9f);
    EXPECT_EQ(GetTokenInt(line, 2), 0);   // not a number
    EXPECT_EQ(GetTokenInt(line, 9), 0);   // no such argument
    // Too large a value clamps: 1e30 gives INT32_MAX.
    EXPECT_EQ(GetTokenInt("cmd 1e30", 0), INT32_MAX);
    g_parseErrorFlag = false;
    EXPECT_EQ(TokenCount(""), 0);
    EXPECT_TRUE(g_parseErrorFlag);
    g_parseErrorFlag = false;
    EXPECT_EQ(GetToken(nullptr, 0), std::nullopt);
    EXPECT_TRUE(g_parseErrorFlag);
    EXPECT_EQ(GetToken("cmd a", -1), std::nullopt);
}

TEST(Utilities, AssignString) {
    char* slot = nullptr;
    AssignString(slot, "first");
    ASSERT_STREQ(slot, "first");
    char* same = slot;
    // Assigning a string to itself keeps the same buffer.
    AssignString(slot, slot);
    EXPECT_EQ(slot, same);
    AssignString(slot, slot + 2);  // a part of itself is copied before the old text goes
    EXPECT_STREQ(slot, "rst");
    AssignString(slot, nullptr);
    EXPECT_EQ(slot, nullptr);
}

TEST(Utilities, RandomIsSeededAndInRange) {
    RandomSeed(1234);
    int first[8];
    for (int& v : first) v = RandomNext();
    RandomSeed(1234);
    // Reseeding with the same value replays the same sequence.
    for (int v : first) EXPECT_EQ(RandomNext(), v);

    float lo = 2.0f, hi = -1.0f;
    for (int i = 0; i < 20000; ++i) {
        int r = RandomNext();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, kRandomMax);
        float f = RandomFraction();
        lo = std::min(lo, f);
        hi = std::max(hi, f);
    }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    // Fractions must come close to the top of the range, not merely stay inside it.
    EXPECT_GT(hi, 0.99f);
}

TEST(Utilities, RectCentreDistance) {
    // Read as corner pairs, the centres are (1,1) and (4,5), 3 and 4 apart, so the distance is 5.
    EXPECT_FLOAT_EQ(RectCentreDistance({0, 0, 2, 2}, {3, 4, 5, 6}), 5.0f);
    EXPECT_FLOAT_EQ(RectCentreDistance({1, 1, 1, 1}, {1, 1, 1, 1}), 0.0f);
}

}  // namespace
