// The player's side of the head-up display: the weapon energies the bar
// reads and refills, and the shown-health reset.

#include "actor/PlayerPony.h"
#include "core/GlobalState.h"
#include "gui/GUIManager.h"
#include "gui/GUISBrisaHealthBar.h"

int32_t PlayerPony::WeaponEnergy(int32_t slot) const {
    const PlayerWeapon* weapon = GetWeapon(slot);
    // A weapon that keeps no energy shows none and takes none.
    if (!weapon || !weapon->IsUsable()) return -1;
    return weapon->GetEnergy();
}

int32_t PlayerPony::WeaponMaxEnergy(int32_t slot) const {
    const PlayerWeapon* weapon = GetWeapon(slot);
    return weapon ? weapon->GetMaxEnergy() : 0;
}

void PlayerPony::SetWeaponEnergy(int32_t slot, int32_t energy) {
    if (PlayerWeapon* weapon = GetWeapon(slot)) weapon->SetEnergy(energy);
}

int32_t PlayerPony::WeaponChargedCost(int32_t slot) const {
    PlayerWeapon* weapon = GetWeapon(slot);
    // The weapons work the cost out from the player's upgrades, through a
    // non-const reference they only read.
    return weapon ? weapon->ChargedCost(const_cast<PlayerPony&>(*this)) : 0;
}

GUISBrisaHealthBar* PlayerPony::HealthBar() {
    GUIManager* gui = GetGUIManager();
    return gui ? gui->Find<GUISBrisaHealthBar>("BrisaHealthBar") : nullptr;
}

void PlayerPony::ResetShownHealth() {
    if (GUISBrisaHealthBar* bar = HealthBar()) bar->SetShownHealth(-1);
}
