#include "core/GlobalState.h"

#include "app/Gears.h"
#include "app/MainLoop.h"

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
