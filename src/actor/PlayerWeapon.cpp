#include "actor/PlayerWeapon.h"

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

namespace {
// Until each weapon has its own class: the name, palette and energy.
class PlainWeapon : public PlayerWeapon {
public:
    PlainWeapon(const char* name, const char* palette, int32_t energy) : PlayerWeapon(name, palette, energy) {}
};
}  // namespace

std::array<std::unique_ptr<PlayerWeapon>, PlayerWeapon::kCount> CreatePlayerWeapons() {
    return {std::make_unique<PlainWeapon>("Lightning Bit", "Palette2", 28),
            std::make_unique<PlainWeapon>("SonicBuster", "Palette4", 28),
            std::make_unique<PlainWeapon>("PermafrostShield", "Palette7", 28),
            std::make_unique<PlainWeapon>("CausticSpray", "Palette9", 28),
            std::make_unique<PlainWeapon>("Nightmare Cutter", "Palette3", 14),
            std::make_unique<PlainWeapon>("Prismatic Beam", "Palette8", 14),
            std::make_unique<PlainWeapon>("ChaosBlaster", "Palette5", 28),
            std::make_unique<PlainWeapon>("Rock Wrecker", "Palette6", 28)};
}
