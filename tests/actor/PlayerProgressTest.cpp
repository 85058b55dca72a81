// The player's lasting progress as the menus and saves see it, through the
// entity manager's player and its Progress(): the record a password is made
// from survives a hand-over and a second one (tank bits included), every
// upgrade lands on its own bit, the refill reaches every weapon, and the
// movement values the debug menu tunes are the ones the movement reads.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "actor/PlayerPony.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/PlayerProgress.h"
#include "support/TestEngine.h"

namespace {

class PlayerProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = GetPlayerTunables();
        engine_.Boot({Managed::Entities});
        player_ = dynamic_cast<PlayerPony*>(GetEntityManager()->GetPlayer());
        ASSERT_NE(player_, nullptr);
        progress_ = GetEntityManager()->GetPlayer()->Progress();
    }
    void TearDown() override { GetPlayerTunables() = saved_; }

    // ApplyPassword logs each tank and upgrade; the tests read the state.
    void Apply(const ProgressRecord& record) {
        ::testing::internal::CaptureStderr();
        progress_->ApplyPassword(record);
        ::testing::internal::GetCapturedStderr();
    }

    static void ExpectSame(const ProgressRecord& a, const ProgressRecord& b) {
        EXPECT_EQ(a.subTankBits, b.subTankBits);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(a.subTankFills[i], b.subTankFills[i]) << "fill " << i;
        EXPECT_EQ(a.heartTankBits, b.heartTankBits);
        EXPECT_EQ(a.upgradeBits, b.upgradeBits);
        EXPECT_EQ(a.progressFlags, b.progressFlags);
    }

    TestEngine engine_;
    PlayerMovementTunables saved_;
    PlayerPony* player_ = nullptr;
    PlayerProgress* progress_ = nullptr;
};

TEST_F(PlayerProgressTest, ThePlayerCharacterIsItsOwnProgress) {
    EXPECT_EQ(progress_, static_cast<PlayerProgress*>(player_));
    // A player at creation carries nothing.
    ExpectSame(progress_->TakeProgressRecord(), ProgressRecord{});
}

// The tank bits come back out of the hand-over, so the next password (and
// the one after) still carries them, and a second hand-over of the taken
// record gives the same player: the hearts are not counted twice.
TEST_F(PlayerProgressTest, ARecordSurvivesTheHandOverAndASecondOne) {
    ProgressRecord record;
    record.subTankBits = 0x0B;  // slots 0, 1 and 3
    record.subTankFills[0] = 1.0f;
    record.subTankFills[1] = 13.0f / 28.0f;
    record.subTankFills[2] = 0.0f;
    record.subTankFills[3] = 0.5f;
    record.heartTankBits = 0x45;  // slots 0 and 2, and bit 6 (no slot, but carried)
    record.upgradeBits = 0x16;    // Ammo, Chest, Wings
    record.progressFlags = 0x8421;

    Apply(record);
    ExpectSame(progress_->TakeProgressRecord(), record);
    EXPECT_EQ(progress_->GetSubTankBits(), 0x0B);
    EXPECT_EQ(progress_->GetHeartTankBits(), 0x45);
    EXPECT_TRUE(player_->OwnsHeartTank(2));
    EXPECT_FALSE(player_->OwnsHeartTank(1));
    EXPECT_TRUE(player_->OwnsSubTank(3));
    EXPECT_EQ(progress_->GetSubTanksOwned(), 3);
    EXPECT_EQ(player_->MaxHealth(), 22);

    Apply(progress_->TakeProgressRecord());
    ExpectSame(progress_->TakeProgressRecord(), record);
    EXPECT_EQ(player_->MaxHealth(), 22);
    EXPECT_EQ(progress_->GetSubTanksOwned(), 3);

    // A record with nothing takes everything away again.
    Apply(ProgressRecord{});
    ExpectSame(progress_->TakeProgressRecord(), ProgressRecord{});
    EXPECT_EQ(player_->MaxHealth(), 18);
}

// What the player gains in play reaches the record: bits set by pickups,
// upgrades given by capsules (each on its own bit), the stage flags, and
// fills as they stand (not rounded to units).
TEST_F(PlayerProgressTest, TheRecordFollowsThePlayersState) {
    for (int32_t n = PlayerProgress::kUpgradeBuster; n <= PlayerProgress::kUpgradeWings; ++n) {
        SCOPED_TRACE(n);
        progress_->ToggleUpgrade(n);
        EXPECT_TRUE(progress_->HasUpgrade(n));
        EXPECT_EQ(progress_->TakeProgressRecord().upgradeBits, 1u << (n - 1));
        progress_->ToggleUpgrade(n);
        EXPECT_EQ(progress_->TakeProgressRecord().upgradeBits, 0u);
    }
    // Numbers outside the upgrades change nothing.
    progress_->ToggleUpgrade(0);
    progress_->ToggleUpgrade(6);
    EXPECT_EQ(progress_->TakeProgressRecord().upgradeBits, 0u);

    progress_->SetHeartTankBits(0x09);
    progress_->SetSubTankBits(0x04);
    player_->SetProgressFlags(0x0300);
    player_->AddSubTank();
    player_->FillSubTanks(5);  // 5/28 of the first tank
    const ProgressRecord r = progress_->TakeProgressRecord();
    EXPECT_EQ(r.heartTankBits, 0x09);
    EXPECT_EQ(r.subTankBits, 0x04);
    EXPECT_EQ(r.progressFlags, 0x0300);
    EXPECT_EQ(r.subTankFills[0], 5.0f / 28.0f);
    EXPECT_EQ(r.subTankFills[1], 0.0f);
}

TEST_F(PlayerProgressTest, RefillReachesEveryWeaponOwnedOrNot) {
    for (int32_t i = 0; i < PlayerWeapon::kCount; ++i) player_->SetWeaponEnergy(i, 0);
    player_->SetWeaponOwned(1, false);
    progress_->RefillWeapons();
    for (int32_t i = 0; i < PlayerWeapon::kCount; ++i) {
        SCOPED_TRACE(i);
        const PlayerWeapon* weapon = player_->GetWeapon(i);
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->GetEnergy(), weapon->GetMaxEnergy());
    }
}

// Each tunable is the movement's own value (a mix-up of two fields shows
// as the wrong one changing), a value that is no number is refused, and the
// speeds reach the player only when it copies them.
TEST_F(PlayerProgressTest, TunablesAreTheMovementsOwnValues) {
    using T = PlayerProgress::Tunable;
    struct Row {
        T which;
        float PlayerMovementTunables::*field;
    };
    const Row rows[] = {
        {T::GroundReductionKey, &PlayerMovementTunables::groundReductionKey},
        {T::AirReduction, &PlayerMovementTunables::airReduction},
        {T::GroundReductionNoKey, &PlayerMovementTunables::groundReductionNoKey},
        {T::RunningSpeed, &PlayerMovementTunables::runningSpeed},
        {T::DashingSpeed, &PlayerMovementTunables::dashingSpeed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.which));
        const PlayerMovementTunables before = GetPlayerTunables();
        EXPECT_EQ(progress_->GetTunable(row.which), before.*row.field);
        progress_->SetTunable(row.which, 0.625f);
        PlayerMovementTunables expected = before;
        expected.*row.field = 0.625f;
        for (const Row& other : rows) EXPECT_EQ(GetPlayerTunables().*other.field, expected.*other.field);
        progress_->SetTunable(row.which, std::numeric_limits<float>::quiet_NaN());
        progress_->SetTunable(row.which, std::numeric_limits<float>::infinity());
        EXPECT_EQ(progress_->GetTunable(row.which), 0.625f);
    }

    progress_->SetTunable(T::RunningSpeed, 1.25f);
    progress_->SetTunable(T::DashingSpeed, 4.5f);
    EXPECT_NE(player_->GetRunSpeed(), 1.25f);
    progress_->RefreshSpeedsFromTunables();
    EXPECT_EQ(player_->GetRunSpeed(), 1.25f);
    EXPECT_EQ(player_->GetDashSpeed(), 4.5f);
}

}  // namespace
