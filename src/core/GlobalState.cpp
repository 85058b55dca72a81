#include "core/GlobalState.h"

#include "core/Gears.h"
#include "core/MainLoop.h"

GlobalState& Global() {
    static GlobalState state;
    return state;
}

void ResetGlobalState() {
    GlobalState& g = Global();
    g = GlobalState{};
    g.eventHandler = DefaultEventHandler;
    g.updateGear = GameGearUpdate;
    g.renderGear = GameGearRender;
}
