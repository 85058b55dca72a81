/*
 * Keeps the single global record as a function-local static, and keeps the installed gear table,
 * which the switch calls forward to and a reset reapplies.
 */
#include "core/GlobalState.h"

namespace {
GearTable gGears;
}  // namespace

GlobalState& Global() {
    static GlobalState state;
    return state;
}

void InstallGearTable(const GearTable& table) { gGears = table; }

void SwitchToGameGear() {
    if (gGears.toGame) gGears.toGame();
}

void SwitchToStageSelect() {
    if (gGears.toStageSelect) gGears.toStageSelect();
}

void SwitchToTitle() {
    if (gGears.toTitle) gGears.toTitle();
}

void ResetGlobalState() {
    GlobalState& g = Global();
    // A fresh record clears every field; the gear fields then come back from the table, and stay
    // null when no table is installed.
    g = GlobalState{};
    g.eventHandler = gGears.eventHandler;
    g.updateGear = gGears.update;
    g.renderGear = gGears.render;
}
