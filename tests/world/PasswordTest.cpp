// Passwords without files or a player: progress to 16 digits and back, the
// fixed scramble (passwords written down earlier must still work), typing
// mistakes refused, and the completion percentage.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "entity/PlayerProgress.h"
#include "support/InertProgress.h"
#include "world/SaveManager.h"

namespace {

void ExpectRecord(const ProgressRecord& got, uint8_t subTanks, const int (&units)[4], uint8_t hearts,
                  uint8_t upgrades, uint16_t flags) {
    EXPECT_EQ(got.subTankBits, subTanks);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got.subTankFills[i], static_cast<float>(units[i]) / 28.0f) << "fill " << i;
    EXPECT_EQ(got.heartTankBits, hearts);
    EXPECT_EQ(got.upgradeBits, upgrades);
    EXPECT_EQ(got.progressFlags, flags);
}

TEST(PasswordTest, ProgressSurvivesTheRoundTripInWholeUnits) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        ProgressRecord in;
        // What comes back: fills in units of 1/28.
        uint8_t subTanks;
        int units[4];
        uint8_t hearts, upgrades;
        uint16_t flags;
    };
    const Case cases[] = {
        {"nothing collected", MakeRecord(0, 0, 0, 0, 0, 0, 0, 0), 0, {0, 0, 0, 0}, 0, 0, 0},
        {"everything, full", MakeRecord(0x0F, 1, 1, 1, 1, 0xFF, 0x1F, 0x07FF), 0x0F, {28, 28, 28, 28}, 0xFF, 0x1F, 0x07FF},
        {"all tanks owned, empty", MakeRecord(0x0F, 0, 0, 0, 0, 0x0F, 0, 0), 0x0F, {0, 0, 0, 0}, 0x0F, 0, 0},
        // 27.6 units is a full tank, not 27; 0.4 units is empty.
        {"fills round to the nearest unit", MakeRecord(0x0F, 27.6f / 28, 0.4f / 28, 13.6f / 28, 20.2f / 28, 0, 0, 0),
         0x0F, {28, 0, 14, 20}, 0, 0, 0},
        {"fills outside 0 to 1 are clamped", MakeRecord(0x0F, 1.5f, -0.25f, nan, inf, 0, 0, 0), 0x0F, {28, 0, 0, 28}, 0, 0,
         0},
        // Flag 10 is the last one carried; upgrades stop at 5, tanks at 4.
        {"bits no password carries are dropped", MakeRecord(0xF5, 0, 0, 0, 0, 0x80, 0xE3, 0xFCFF), 0x05, {0, 0, 0, 0}, 0x80,
         0x03, 0x04FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string password = SaveManager::EncodePassword(c.in);
        ASSERT_EQ(password.size(), 16u);
        EXPECT_EQ(password.find_first_not_of("0123456789"), std::string::npos) << password;
        // 2^48 has 15 digits.
        EXPECT_EQ(password[0], '0');
        ProgressRecord out = MakeRecord(0xFF, 0.5f, 0.5f, 0.5f, 0.5f, 0xFF, 0xFF, 0xFFFF);
        std::string error;
        ASSERT_TRUE(SaveManager::DecodePassword(password, out, error)) << password << ": " << error;
        ExpectRecord(out, c.subTanks, c.units, c.hearts, c.upgrades, c.flags);
        // A decoded record makes the same password again.
        EXPECT_EQ(SaveManager::EncodePassword(out), password);
    }
}

// The masks and exchanges are part of the format: a password written down
// once must keep decoding to the same progress.
TEST(PasswordTest, PasswordsWrittenDownEarlierStillDecode) {
    struct Case {
        const char* password;
        ProgressRecord record;
    };
    const Case cases[] = {
        {"0168448588284525", MakeRecord(0, 0, 0, 0, 0, 0, 0, 0)},
        {"0114125900029470", MakeRecord(0x0F, 1, 1, 1, 1, 0xFF, 0x1F, 0x07FF)},
        {"0219502564902229", MakeRecord(0x05, 1, 0.5f, 0, 0.25f, 0x91, 0x05, 0x0412)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        EXPECT_EQ(SaveManager::EncodePassword(c.record), c.password);
        ProgressRecord out;
        std::string error;
        ASSERT_TRUE(SaveManager::DecodePassword(c.password, out, error)) << error;
        EXPECT_EQ(SaveManager::EncodePassword(out), c.password);
        EXPECT_EQ(out.subTankBits, c.record.subTankBits);
        EXPECT_EQ(out.progressFlags, c.record.progressFlags);
    }
}

TEST(PasswordTest, MistypedPasswordsAreRefusedAndChangeNothing) {
    struct Case {
        const char* text;
        const char* fault;
    };
    const Case cases[] = {
        {"", "0 characters"},
        {"016844858828452", "15 characters"},
        {"01684485882845250", "17 characters"},
        {"016844858828452a", "not a digit"},
        {" 168448588284525", "not a digit"},
        {"-168448588284525", "not a digit"},
        {"9999999999999999", "too large"},
        {"0281474976710656", "too large"},  // 2^48
        // Digits that unscramble to a fill of 29 (sub tank 0) and 31 (sub
        // tank 3) units, more than a tank holds.
        {"0166249565029101", "sub tank 0 would hold 29"},
        {"0168448588291437", "sub tank 3 would hold 31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ProgressRecord out = MakeRecord(0x03, 0.5f, 0, 0, 0, 0x42, 0x01, 0x0007);
        std::string error;
        EXPECT_FALSE(SaveManager::DecodePassword(c.text, out, error));
        EXPECT_EQ(error.rfind("Password refused", 0), 0u) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        EXPECT_EQ(out.heartTankBits, 0x42);
        EXPECT_EQ(out.subTankFills[0], 0.5f);
        EXPECT_EQ(out.progressFlags, 0x0007);
    }
}

TEST(PasswordTest, CompletionCountsSetBitsOutOf24) {
    struct Case {
        const char* name;
        ProgressRecord record;
        int32_t percent;
    };
    const Case cases[] = {
        {"nothing", MakeRecord(0, 0, 0, 0, 0, 0, 0, 0), 0},
        // 17 of 24 bits, truncated.
        {"4 sub tanks, 8 hearts, 5 upgrades", MakeRecord(0x0F, 1, 1, 1, 1, 0xFF, 0x1F, 0), 70},
        {"one progress flag", MakeRecord(0, 0, 0, 0, 0, 0, 0, 0x8000), 4},
        {"sub-tank bits above 3 do not count", MakeRecord(0xF0, 0, 0, 0, 0, 0, 0, 0), 0},
        {"every bit", MakeRecord(0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFFFF), 150},
    };
    for (const Case& c : cases) EXPECT_EQ(SaveManager::Completion(c.record), c.percent) << c.name;
}

}  // namespace
