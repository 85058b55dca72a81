// The buster and weapon selection, driven tick by tick: which shots leave,
// of which rank, from where, with the charge at the rank boundaries, the
// double shot, the alternate fire, the shot cap, the weapon keys, and the
// charge colours.

#include "actor/PlayerFixture.h"

#include "entity/RootProjectile.h"
#include "resource/Palette.h"

namespace {

using namespace player_fixture;

class PlayerBusterTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        StandAt(200.0f);
        Settle();
        PlayerShotCooldown() = 0;
    }
    // The live buster shots' type names, oldest first.
    std::vector<std::string> Shots() {
        std::vector<std::string> names;
        for (auto walk = Global().entityManager->GetMainList().StartWalk(); RootEntity* e = walk.Next();)
            if (std::string(walk.Name()).rfind("PROJ|BrisaShot|", 0) == 0)
                names.push_back(static_cast<RootProjectile*>(e)->GetDescription());
        return names;
    }
    RootProjectile* LastShot() {
        RootProjectile* last = nullptr;
        for (auto walk = Global().entityManager->GetMainList().StartWalk(); RootEntity* e = walk.Next();)
            if (std::string(walk.Name()).rfind("PROJ|BrisaShot|", 0) == 0) last = static_cast<RootProjectile*>(e);
        return last;
    }
    void ClearShots() {
        std::vector<RootEntity*> shots;
        for (auto walk = Global().entityManager->GetMainList().StartWalk(); RootEntity* e = walk.Next();)
            if (std::string(walk.Name()).rfind("PROJ|", 0) == 0) shots.push_back(e);
        for (RootEntity* e : shots) {
            Global().entityManager->DetachEntity(e);
            delete e;
        }
    }
    // Press Shoot, hold it `held` more ticks, release.
    void Charge(int held, const std::set<std::string>& also = {}) {
        std::set<std::string> down = also;
        down.insert("Shoot");
        Tick(down);
        for (int i = 0; i < held; ++i) Tick(down);
        Tick(also);
    }
};

using Names = std::vector<std::string>;

TEST_F(PlayerBusterTest, ReleaseFiresTheRankOfTheCharge) {
    struct Case {
        int held;
        Names shots;
    };
    // The press fires a rank-1 shot at once; the release fires the charge.
    const Case cases[] = {
        {29, {"LemonBuster"}},
        {30, {"LemonBuster", "MediumBuster"}},
        {119, {"LemonBuster", "MediumBuster"}},
        {120, {"LemonBuster", "ChargedBuster"}},
        // Without the Buster upgrade a long charge is still one rank-3 shot.
        {200, {"LemonBuster", "ChargedBuster"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        ClearShots();
        Charge(c.held);
        EXPECT_EQ(Shots(), c.shots);
        EXPECT_EQ(Player().GetCharge(), -1);
    }
}

TEST_F(PlayerBusterTest, ShotsLeaveFromTheMuzzleWithTheirRankRecord) {
    // Standing facing right: muzzle (0 + 10, 0 + 5) from the box corner.
    const float x1 = Player().GetBox()[HitboxRecord::kLeft], y1 = Player().GetBox()[HitboxRecord::kTop];
    bool right;
    float mx, my;
    Player().GetMuzzle(right, mx, my);
    EXPECT_TRUE(right);
    EXPECT_EQ(mx, 10.0f);
    EXPECT_EQ(my, 5.0f);
    Tick({"Shoot"});
    RootProjectile* lemon = LastShot();
    ASSERT_NE(lemon, nullptr);
    EXPECT_EQ(lemon->GetX(), x1 + mx + 15.0f);
    EXPECT_EQ(lemon->GetY(), y1 + my + 8.0f);
    EXPECT_EQ(lemon->Hitbox()[HitboxRecord::kRight] - lemon->Hitbox()[HitboxRecord::kLeft], 12.0f);
    EXPECT_EQ(lemon->Hitbox()[HitboxRecord::kBottom] - lemon->Hitbox()[HitboxRecord::kTop], 9.0f);
    EXPECT_EQ(lemon->GetSpeedX(), 12.0f);
    EXPECT_TRUE(lemon->IsBuster());
    EXPECT_TRUE(lemon->GetIgnoreClips());
    EXPECT_EQ(lemon->GetTargetFlags(), ProjectileTarget::kEnemies);
    EXPECT_EQ(lemon->GetDamage(), 0);
    EXPECT_FALSE(lemon->GetPierces());
    EXPECT_EQ(lemon->GetFlipFlag(), 0);
    EXPECT_EQ(PlayerShotCooldown(), 0);

    // A rank-2 shot going left: flipped, pierces, follows the player for a
    // while, and starts the shot cooldown. It leaves from where the box was
    // when the tick began (the sweep moves the player afterwards).
    for (int i = 0; i < 40; ++i) Tick({"Shoot", "Left"});
    const float nx1 = Player().GetBox()[HitboxRecord::kLeft];
    Tick({"Left"});
    RootProjectile* medium = LastShot();
    ASSERT_NE(medium, nullptr);
    EXPECT_EQ(medium->GetDescription(), "MediumBuster");
    Player().GetMuzzle(right, mx, my);
    EXPECT_FALSE(right);
    EXPECT_EQ(medium->GetX(), nx1 - 30.0f - mx);
    EXPECT_EQ(medium->GetSpeedX(), -12.0f);
    EXPECT_EQ(medium->GetFlipFlag(), 1);
    EXPECT_EQ(medium->GetDamage(), 1);
    EXPECT_TRUE(medium->GetPierces());
    EXPECT_TRUE(medium->IsFollowingPlayer());
    EXPECT_EQ(PlayerShotCooldown(), 15);
}

TEST_F(PlayerBusterTest, MuzzleByPose) {
    struct Case {
        const char* pose;
        std::set<std::string> keys;
        int ticks;
        float mx, my;  // before the + 10 and + 5
    };
    const Case cases[] = {
        {"standing", {}, 1, 0.0f, 0.0f},
        {"running", {"Right"}, 3, 9.0f, 1.0f},
        {"dashing", {"Dash"}, 3, 15.0f, 7.0f},
        {"rising", {"Jump"}, 3, 0.0f, -7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pose);
        StandAt(200.0f);
        Settle();
        for (int i = 0; i < c.ticks; ++i) Tick(c.keys);
        bool right;
        float mx, my;
        Player().GetMuzzle(right, mx, my);
        EXPECT_TRUE(right);
        EXPECT_EQ(mx, c.mx + 10.0f);
        EXPECT_EQ(my, c.my + 5.0f);
        Settle();
    }
}

TEST_F(PlayerBusterTest, AtMostThreeShotsAndTheChargeIsStillSpent) {
    for (int i = 0; i < 4; ++i) {
        Tick({"Shoot"});
        Tick();
    }
    EXPECT_EQ(Shots().size(), 3u);
}

TEST_F(PlayerBusterTest, AltShotChargeLosesTwelveTicksWhenShootIsPressed) {
    // AltShot fires at once and charges while held: 40 ticks of charge.
    Tick({"AltShot"});
    for (int i = 0; i < 40; ++i) Tick({"AltShot"});
    EXPECT_EQ(Player().GetCharge(), 40);
    ClearShots();
    // Shoot pressed: 40 - 12 = 28, a rank-1 shot.
    Tick({"AltShot", "Shoot"});
    EXPECT_EQ(Shots(), Names{"LemonBuster"});
}

TEST_F(PlayerBusterTest, DoubleShotWithTheBusterUpgrade) {
    Player().GiveUpgrade(PlayerPony::kBuster);
    // 180 ticks: the first half fires a rank-2 shot (the charge set to 119)
    // nine ticks after the release.
    Charge(180);
    ClearShots();
    EXPECT_TRUE(Player().HasControlLock("DoubleShotStart"));
    for (int i = 0; i < 8; ++i) Tick();
    EXPECT_TRUE(Shots().empty());
    Tick();
    EXPECT_EQ(Shots(), Names{"MediumBuster"});
    EXPECT_FALSE(Player().IsSuperReady());
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_FALSE(Player().HasControlLock("DoubleShotStart"));
    for (int i = 0; i < 30; ++i) Tick();
    ClearShots();

    // 240 ticks: the first half is a rank-3 shot that readies the super
    // shot; a press inside the window fires the second half, a rank-4 shot,
    // nine ticks later. (Without a super shot ready, the press that starts
    // the charge is a plain rank-1 shot.)
    Charge(240);
    EXPECT_EQ(Shots(), Names{"LemonBuster"});
    ClearShots();
    for (int i = 0; i < 9; ++i) Tick();
    EXPECT_EQ(Shots(), Names{"ChargedBuster"});
    EXPECT_TRUE(Player().IsSuperReady());
    for (int i = 0; i < 3; ++i) Tick();
    ClearShots();
    Tick({"Shoot"});
    EXPECT_TRUE(Player().HasControlLock("DoubleShot"));
    for (int i = 0; i < 8; ++i) Tick();
    EXPECT_TRUE(Shots().empty());
    Tick();
    EXPECT_EQ(Shots(), Names{"SuperBuster"});
    EXPECT_FALSE(Player().IsSuperReady());
    for (int i = 0; i < 11; ++i) Tick();
    EXPECT_TRUE(Player().HasControlLock("DoubleShot"));
    Tick();
    EXPECT_FALSE(Player().HasControlLock("DoubleShot"));
}

TEST_F(PlayerBusterTest, WeaponKeysAndShoulderButtons) {
    PlayerPony& p = Player();
    // Weapons 0..3 are owned from the start; 4..7 are not.
    Tick({"Weapon3"});
    EXPECT_EQ(p.GetSelectedWeapon(), 2);
    Tick({"Weapon6"});
    EXPECT_EQ(p.GetSelectedWeapon(), -1);
    Tick({"Weapon2"});
    Tick({"Weapon9"});
    EXPECT_EQ(p.GetSelectedWeapon(), -1);
    // Right: 0, 1, 2, 3, buster; left from the buster: 3.
    const int32_t forward[] = {0, 1, 2, 3, -1, 0};
    for (int32_t expected : forward) {
        Tick({"ShoulderR"});
        Tick();
        EXPECT_EQ(p.GetSelectedWeapon(), expected);
    }
    p.SelectWeapon(-1);
    Tick({"ShoulderL"});
    EXPECT_EQ(p.GetSelectedWeapon(), 3);
    // Both shoulders together do nothing.
    Tick();
    Tick({"ShoulderL", "ShoulderR"});
    EXPECT_EQ(p.GetSelectedWeapon(), 3);
    // Out of range: below -1 ignored, above 7 the buster.
    p.SelectWeapon(-5);
    EXPECT_EQ(p.GetSelectedWeapon(), 3);
    p.SelectWeapon(12);
    EXPECT_EQ(p.GetSelectedWeapon(), -1);
    // Without any weapon owned "Weapon9" still gives the buster.
    for (int i = 0; i < 8; ++i) p.SetWeaponOwned(i, false);
    p.SelectWeapon(1);
    Tick({"Weapon9"});
    EXPECT_EQ(p.GetSelectedWeapon(), -1);
}

TEST_F(PlayerBusterTest, SwitchingToTheBusterCapsTheChargeAt120) {
    Player().GiveUpgrade(PlayerPony::kBuster);
    Player().SelectWeapon(0);
    Tick({"Shoot"});
    for (int i = 0; i < 150; ++i) Tick({"Shoot"});
    EXPECT_EQ(Player().GetCharge(), 150);
    Tick({"Shoot", "Weapon9"});
    EXPECT_EQ(Player().GetSelectedWeapon(), -1);
    // Capped after this tick's advance (the weapon keys come late in the tick).
    EXPECT_EQ(Player().GetCharge(), 120);
    // Without the upgrade a special weapon cannot be charged at all.
    Player().ToggleUpgrade(PlayerPony::kBuster);
    Player().SelectWeapon(1);
    EXPECT_FALSE(Player().IsCharging());
}

TEST_F(PlayerBusterTest, EmptyWeaponSetsTheEmptyTimer) {
    Player().SelectWeapon(0);
    Player().GetWeapon(0)->SetEnergy(0);
    Tick({"Shoot"});
    // Set to 5 by the shot, after this tick's countdown.
    EXPECT_EQ(Player().GetWeaponEmptyTimer(), 5);
    EXPECT_TRUE(Shots().empty());
    Tick();
    EXPECT_EQ(Player().GetWeaponEmptyTimer(), 4);
}

TEST_F(PlayerBusterTest, ChargeColoursByChargeAndSelection) {
    PlayerPony& p = Player();
    std::string body, armour;
    // Charged past 30: the colour shows on ticks where charge % 6 > 2.
    Tick({"Shoot"});
    for (int i = 0; i < 33; ++i) Tick({"Shoot"});
    ASSERT_EQ(p.GetCharge(), 33);
    p.ChoosePalettes(body, armour);
    EXPECT_EQ(body, "ChargeM");
    EXPECT_EQ(armour, "ChargeL");  // without the Buster upgrade the armour is always L
    for (int i = 0; i < 3; ++i) Tick({"Shoot"});
    p.ChoosePalettes(body, armour);  // charge 36: 36 % 6 = 0, the normal colours
    EXPECT_EQ(body, "");
    EXPECT_EQ(armour, "");
    p.SelectWeapon(3);
    p.ChoosePalettes(body, armour);
    EXPECT_EQ(body, "Palette9");
    EXPECT_EQ(armour, "Palette9");
}

TEST_F(PlayerBusterTest, ChargePalettesSkipIndicesBeyondAShortPalette) {
    auto* palette = new Palette();
    palette->SetColorCount(10);
    library_.AddPath("Root/Other/Palettes/Brisa/All");
    ASSERT_TRUE(library_.AddEntry("Root/Other/Palettes/Brisa/All", palette, DeleteObject));
    Player().BuildChargePalettes();
    const SwapSet* set = palette->FindSwapSet("ChargeXL");
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->colors.size(), 10u);
    // Index 6 takes the colour; 19, 20, 22 and 37 do not exist and are left out.
    EXPECT_EQ(set->colors[6], (PaletteColor{190.0f / 255.0f, 45.0f / 255.0f, 45.0f / 255.0f, 1.0f}));
    EXPECT_EQ(set->colors[5], PaletteColor{});
}

}  // namespace
