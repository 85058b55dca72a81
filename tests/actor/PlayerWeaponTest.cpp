// The weapon table and the hooks the player calls on its weapons: every row
// makes a weapon of its own class carrying the row, putting a weapon away
// always tells it (the shield's pieces go whatever is selected next, the
// others keep their state), and the selected weapon has its turn as the
// player goes down.

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "actor/PermafrostShield.h"
#include "actor/PlayerFixture.h"
#include "actor/PrismaticBeam.h"
#include "actor/SonicBuster.h"
#include "actor/WeaponTable.h"
#include "camera/CameraManager.h"
#include "camera/CorvelCamera2D.h"

namespace {

// A class naming another row's maker, or two rows making one class, shows
// here as a name that is not the row's or a class seen twice.
TEST(WeaponTableTest, EachRowMakesAWeaponOfItsOwnClassCarryingTheRow) {
    ASSERT_EQ(PlayerWeapon::kCount, static_cast<int>(std::size(kWeaponTable)));
    std::set<std::type_index> classes;
    for (const WeaponRow& row : kWeaponTable) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<PlayerWeapon> weapon = row.make();
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(&WeaponRowOf(row.make), &row);
        EXPECT_TRUE(classes.insert(std::type_index(typeid(*weapon))).second);
        EXPECT_EQ(weapon->GetName(), row.name);
        EXPECT_EQ(weapon->GetPaletteName(), row.palette);
        EXPECT_EQ(weapon->GetEnergy(), row.energy);
        EXPECT_EQ(weapon->GetMaxEnergy(), row.energy);
        weapon->ApplyAmmoUpgrade();
        EXPECT_EQ(weapon->GetEnergy(), row.ammoEnergy);
        EXPECT_EQ(weapon->GetMaxEnergy(), row.ammoEnergy);
    }
}

class PlayerWeaponTest : public player_fixture::PlayerFixture {
protected:
    void SetUp() override {
        RootProjectile::ResetProgramState();
        PlayerShotCooldown() = 0;
        PlayerFixture::SetUp();
        // A view over the whole level, so no shot counts as off screen.
        engine_.Boot({Managed::Cameras});
        CorvelCamera2D* camera = Global().cameraManager->AddCamera("WeaponView");
        Global().cameraManager->SetActive("WeaponView");
        camera->SetPosition(0.0f, 0.0f);
        camera->SetSize(960.0f, 480.0f);
        StandAt(400.0f);
    }

    // The index of the player's weapon of class W (found, not assumed, so
    // the tests follow the table).
    template <class W>
    int32_t IndexOf() {
        for (int32_t i = 0; i < PlayerWeapon::kCount; ++i)
            if (dynamic_cast<W*>(Player().GetWeapon(i))) return i;
        ADD_FAILURE() << "no such weapon";
        return 0;
    }
    template <class W>
    W& Weapon() {
        return *dynamic_cast<W*>(Player().GetWeapon(IndexOf<W>()));
    }
    // Charges the shield until its first piece orbits.
    PermafrostShieldProjectile* GrowPiece() {
        PermafrostShield& shield = Weapon<PermafrostShield>();
        for (int t = 0; t <= PermafrostShield::kChargeFull; ++t) shield.ChargeEffect(Player());
        return shield.Piece(PermafrostShield::kSlots - 1);
    }
    int Count(const char* source) { return GetEntityManager()->CountProjectilesOf(source); }
};

TEST_F(PlayerWeaponTest, APlayerStartsWithTheRowsWeaponsAndOwnedFlags) {
    for (int32_t i = 0; i < PlayerWeapon::kCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(Player().GetWeapon(i), nullptr);
        EXPECT_EQ(Player().GetWeapon(i)->GetName(), kWeaponTable[i].name);
        EXPECT_EQ(Player().IsWeaponOwned(i), kWeaponTable[i].ownedAtStart);
    }
    EXPECT_EQ(Player().GetWeapon(PlayerWeapon::kCount), nullptr);
}

// The shield's pieces go, and its charge starts over, whatever is selected
// next and with or without the Buster upgrade.
TEST_F(PlayerWeaponTest, PuttingTheShieldAwayClearsItWhateverComesNext) {
    const int32_t shield = IndexOf<PermafrostShield>();
    struct Case {
        bool busterUpgrade;
        int32_t next;  // -1 = the buster; past the last weapon = the buster
    };
    const Case cases[] = {
        {false, PlayerPony::kBusterSelected}, {true, PlayerPony::kBusterSelected},
        {false, IndexOf<SonicBuster>()},      {true, IndexOf<SonicBuster>()},
        {false, PlayerWeapon::kCount + 3},    {true, PlayerWeapon::kCount + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "upgrade " << c.busterUpgrade << " next " << c.next);
        if (Player().HasUpgrade(PlayerPony::kBuster) != c.busterUpgrade) Player().ToggleUpgrade(PlayerPony::kBuster);
        Player().SelectWeapon(PlayerPony::kBusterSelected);
        Player().SelectWeapon(shield);
        PermafrostShieldProjectile* piece = GrowPiece();
        ASSERT_NE(piece, nullptr);
        Player().SelectWeapon(c.next);
        EXPECT_TRUE(piece->GetDestruct());
        const PermafrostShield& weapon = Weapon<PermafrostShield>();
        EXPECT_EQ(weapon.LivePieces(), 0);
        EXPECT_EQ(weapon.GetTickCounter(), 1000);
        EXPECT_EQ(weapon.GetChargeCounter(), 0);
        GetEntityManager()->WipeLevelEntities();
    }
}

// Every other weapon is told too now, and keeps its state: energy, the sonic
// weapon's busy timer and Ammo toggle, the beam's cooldown.
TEST_F(PlayerWeaponTest, PuttingAnyOtherWeaponAwayKeepsItsState) {
    SonicBuster& sonic = Weapon<SonicBuster>();
    if (!Player().HasUpgrade(PlayerPony::kAmmo)) Player().GiveUpgrade(PlayerPony::kAmmo);
    sonic.Fire(Player());
    Weapon<PrismaticBeam>().SetCooldown(7);
    const int32_t busy = sonic.GetBusyTimer();
    const bool toggle = sonic.GetAmmoToggle();
    ASSERT_GT(busy, 0);
    std::vector<int32_t> energies;
    for (int32_t i = 0; i < PlayerWeapon::kCount; ++i) energies.push_back(Player().GetWeapon(i)->GetEnergy());
    const int32_t shield = IndexOf<PermafrostShield>();
    for (bool upgrade : {false, true}) {
        if (Player().HasUpgrade(PlayerPony::kBuster) != upgrade) Player().ToggleUpgrade(PlayerPony::kBuster);
        for (int32_t from = 0; from < PlayerWeapon::kCount; ++from) {
            if (from == shield) continue;
            for (int32_t next : {PlayerPony::kBusterSelected, (from + 1) % PlayerWeapon::kCount}) {
                SCOPED_TRACE(testing::Message() << "upgrade " << upgrade << " from " << from << " to " << next);
                Player().SelectWeapon(from);
                Player().SelectWeapon(next);
                EXPECT_EQ(Player().GetSelectedWeapon(), next);
                EXPECT_EQ(sonic.GetBusyTimer(), busy);
                EXPECT_EQ(sonic.GetAmmoToggle(), toggle);
                EXPECT_EQ(Weapon<PrismaticBeam>().GetCooldown(), 7);
                for (int32_t i = 0; i < PlayerWeapon::kCount; ++i)
                    EXPECT_EQ(Player().GetWeapon(i)->GetEnergy(), energies[static_cast<size_t>(i)]) << i;
            }
        }
    }
}

// On the fourth dying tick (counter 3) the selected weapon has its turn:
// the shield launches its orbiting pieces, or with none fires a plain shot;
// no other weapon fires.
struct DyingCase {
    const char* name;
    bool shield;  // else the sonic weapon is selected
    bool piece;   // a shield piece orbits
};

class PlayerWeaponDyingTest : public PlayerWeaponTest, public testing::WithParamInterface<DyingCase> {};

TEST_P(PlayerWeaponDyingTest, TheSelectedWeaponHasItsTurnOnceAsThePlayerGoesDown) {
    const DyingCase& c = GetParam();
    Player().SelectWeapon(c.shield ? IndexOf<PermafrostShield>() : IndexOf<SonicBuster>());
    PermafrostShieldProjectile* piece = c.piece ? GrowPiece() : nullptr;
    ASSERT_EQ(piece != nullptr, c.piece);
    const int32_t energy = Player().GetWeapon(Player().GetSelectedWeapon())->GetEnergy();
    Player().StartDying();
    for (int t = 0; t < 3; ++t) Player().DyingTick();
    EXPECT_EQ(Count("PermafrostShield"), c.piece ? 1 : 0);
    if (piece) {
        EXPECT_EQ(piece->GetMode(), PermafrostShieldProjectile::Mode::kOrbit);
    }
    Player().DyingTick();
    if (c.piece) {
        EXPECT_EQ(piece->GetMode(), PermafrostShieldProjectile::Mode::kLaunched);
        EXPECT_TRUE(Weapon<PermafrostShield>().IsLaunched());
        EXPECT_EQ(Weapon<PermafrostShield>().GetEnergy(), energy);
    } else if (c.shield) {
        EXPECT_EQ(Weapon<PermafrostShield>().GetEnergy(), energy - 1);
    } else {
        EXPECT_EQ(Weapon<SonicBuster>().GetEnergy(), energy);
    }
    EXPECT_EQ(Count("PermafrostShield"), c.shield ? 1 : 0);
    EXPECT_EQ(Count("SonicBuster") + Count("SonicBusterSight"), 0);
    // Once only.
    for (int t = 0; t < 10; ++t) Player().DyingTick();
    EXPECT_EQ(Count("PermafrostShield"), c.shield ? 1 : 0);
    EXPECT_EQ(Count("SonicBuster") + Count("SonicBusterSight"), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerWeaponDyingTest,
                         testing::Values(DyingCase{"ShieldWithAPiece", true, true},
                                         DyingCase{"ShieldWithoutPieces", true, false},
                                         DyingCase{"SonicWeapon", false, false}),
                         [](const testing::TestParamInfo<DyingCase>& info) { return std::string(info.param.name); });

}  // namespace
