#include "actor/PlayerWeapon.h"

#include "actor/CausticSpray.h"
#include "actor/LightningBit.h"
#include "actor/OtherWeapons.h"
#include "actor/PermafrostShield.h"
#include "actor/SonicBuster.h"

namespace {
int32_t gShotCooldown = 0;
}  // namespace

int32_t& PlayerShotCooldown() { return gShotCooldown; }

bool PlayerWeapon::CanFire(PlayerPony&) { return false; }
int32_t PlayerWeapon::ChargedCost(PlayerPony&) { return 1; }
void PlayerWeapon::OnDeselect(PlayerPony&) {}
void PlayerWeapon::Fire(PlayerPony&) {}
void PlayerWeapon::FireCharged(PlayerPony&) {}
void PlayerWeapon::TickUpdate(PlayerPony&) {}
void PlayerWeapon::ChargeEffect(PlayerPony&) {}

void PlayerWeapon::SetEnergy(int32_t energy) {
    energy_ = energy < 0 ? 0 : (energy > maxEnergy_ ? maxEnergy_ : energy);
}

int32_t PlayerWeapon::EnergyBarValue() const {
    if (energy_ == -1 || maxEnergy_ <= 0) return -1;
    if (energy_ <= 0) return 0;
    return static_cast<int32_t>(static_cast<float>(energy_) / static_cast<float>(maxEnergy_) * kBarUnits);
}

void PlayerWeapon::AddEnergy(int32_t n) {
    int32_t e = (energy_ < 0 ? 0 : energy_) + n;
    if (e > maxEnergy_) e = maxEnergy_;
    energy_ = e < 0 ? 0 : e;
}

bool PlayerWeapon::Spend(int32_t cost, int32_t needed) {
    if (energy_ < needed) return false;
    energy_ -= cost;
    if (energy_ < 0) energy_ = 0;
    return true;
}

std::array<std::unique_ptr<PlayerWeapon>, PlayerWeapon::kCount> CreatePlayerWeapons() {
    return {std::make_unique<LightningBit>(),    std::make_unique<SonicBuster>(),
            std::make_unique<PermafrostShield>(), std::make_unique<CausticSpray>(),
            std::make_unique<NightmareCutter>(),  std::make_unique<PrismaticBeam>(),
            std::make_unique<ChaosBlaster>(),     std::make_unique<RockWrecker>()};
}
