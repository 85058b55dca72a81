// The player's side of the lasting progress the menus, the saves and the
// debug menu read and change: the record a password or a save is made from,
// the weapons' refill and the global movement values.

#include <cmath>

#include "actor/PlayerPony.h"

// Saves, passwords and scripts all number the upgrades the same way.
static_assert(PlayerPony::kBuster == PlayerProgress::kUpgradeBuster && PlayerPony::kAmmo == PlayerProgress::kUpgradeAmmo &&
                  PlayerPony::kBoots == PlayerProgress::kUpgradeBoots &&
                  PlayerPony::kChest == PlayerProgress::kUpgradeChest && PlayerPony::kWings == PlayerProgress::kUpgradeWings,
              "upgrade numbers differ between the player and its progress interface");

ProgressRecord PlayerPony::TakeProgressRecord() const {
    ProgressRecord record;
    // The record keeps eight bits of each tank field: a password carries
    // no more.
    record.subTankBits = static_cast<uint8_t>(gs_.subTankBits & 0xFFu);
    for (int i = 0; i < 4; ++i) record.subTankFills[i] = gs_.subTankFill[i];
    record.heartTankBits = static_cast<uint8_t>(gs_.heartTankBits & 0xFFu);
    for (int i = 0; i < 5; ++i)
        if (HasUpgrade(i + 1)) record.upgradeBits = static_cast<uint8_t>(record.upgradeBits | (1u << i));
    record.progressFlags = gs_.progressFlags;
    return record;
}

void PlayerPony::RefillWeapons() {
    for (auto& weapon : weapons_) weapon->Refill();
}

namespace {

float* TunableField(PlayerProgress::Tunable which) {
    PlayerMovementTunables& t = GetPlayerTunables();
    switch (which) {
    case PlayerProgress::Tunable::GroundReductionKey: return &t.groundReductionKey;
    case PlayerProgress::Tunable::AirReduction: return &t.airReduction;
    case PlayerProgress::Tunable::GroundReductionNoKey: return &t.groundReductionNoKey;
    case PlayerProgress::Tunable::RunningSpeed: return &t.runningSpeed;
    case PlayerProgress::Tunable::DashingSpeed: return &t.dashingSpeed;
    }
    return nullptr;
}

}  // namespace

float PlayerPony::GetTunable(Tunable which) const {
    const float* field = TunableField(which);
    return field ? *field : 0.0f;
}

void PlayerPony::SetTunable(Tunable which, float value) {
    // The movement reads these every tick: a NaN or an infinity would carry
    // into every position from then on.
    if (!std::isfinite(value)) return;
    if (float* field = TunableField(which)) *field = value;
}
