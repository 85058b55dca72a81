#include "gui/TransitionExecutors.h"

#include "app/Gears.h"
#include "core/GlobalState.h"
#include "gui/TransitionManager.h"
#include "world/MapLinks.h"
#include "world/MapManager.h"

void TransExec_AnyToMap::Execute() {
    if (!hasPath_) return;
    MapManager* maps = GetMapManager();
    if (maps && maps->LoadMap(mapPath_)) {
        SwitchToGameGear();
        return;
    }
    // The map manager has said what was wrong; the game must not run on
    // without a level. Hand-over: the stage select takes this place once it
    // exists.
    SwitchToTitle();
}

void TransExec_ToMapSelect::Execute() {
    // Hand-over: the stage-select screen is reset and opened here.
    SwitchToStageSelect();
}

void TransExec_CauseTransition::Execute() {
    TransitionManager* transitions = GetTransitionManager();
    if (!transitions) return;
    transitions->SetFadeSpeeds(fadeOut_, fadeIn_);
    transitions->Start(inner_, false);
}

void GUIExec_ShowHideObject::Execute() {
    // Hand-over: the GUI manager finds the object by name, shows or hides it
    // and prints "Showed <name>".
    (void)show_;
}

namespace map_links {

void StartTransitionToMap(const std::string& name) {
    if (TransitionManager* transitions = GetTransitionManager())
        transitions->Start(new TransExec_AnyToMap(name), true);
}

void StartTransitionToStageSelect() {
    if (TransitionManager* transitions = GetTransitionManager()) transitions->Start(new TransExec_ToMapSelect(), true);
}

}  // namespace map_links
