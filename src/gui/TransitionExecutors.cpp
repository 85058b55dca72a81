#include "gui/TransitionExecutors.h"

#include <memory>

#include "core/GlobalState.h"
#include "core/DebugPrint.h"
#include "gui/GUIManager.h"
#include "gui/GUISLevelSelectScreen.h"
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
    // without a level, so the player picks another one.
    SwitchToStageSelect();
}

void TransExec_ToMapSelect::Execute() {
    // Built again: the option "NewLevelSelect" may have changed the mode.
    // The switch opens the screen once more; its music is already playing.
    GUIManager* gui = GetGUIManager();
    if (auto* select = gui ? gui->Find<GUISLevelSelectScreen>("LevelSelectScreen") : nullptr) {
        select->Setup();
        select->Open();
    }
    SwitchToStageSelect();
}

namespace {

// The head of the live instances. A plain pointer: objects destroyed while
// the program exits still find it intact.
TransExec_CauseTransition* gLiveCauses = nullptr;

}  // namespace

TransExec_CauseTransition::TransExec_CauseTransition(RootExecutor* inner, float fadeOut, float fadeIn)
    : inner_(inner), fadeOut_(fadeOut), fadeIn_(fadeIn) {
    // One hook serves every instance; added with the first one ever made.
    static const bool added = (AddObjectDestroyedHook(&TransExec_CauseTransition::ObjectDestroyed, nullptr), true);
    (void)added;
    next_ = gLiveCauses;
    if (next_) next_->prev_ = this;
    gLiveCauses = this;
}

TransExec_CauseTransition::~TransExec_CauseTransition() {
    if (prev_)
        prev_->next_ = next_;
    else
        gLiveCauses = next_;
    if (next_) next_->prev_ = prev_;
}

// Called from RootObject's destructor: compared by address, never looked
// into.
void TransExec_CauseTransition::ObjectDestroyed(void*, RootObject* object) {
    for (TransExec_CauseTransition* cause = gLiveCauses; cause; cause = cause->next_)
        if (object == cause->inner_) cause->inner_ = nullptr;
}

void TransExec_CauseTransition::Execute() {
    TransitionManager* transitions = GetTransitionManager();
    if (!transitions || !inner_) return;
    transitions->SetFadeSpeeds(fadeOut_, fadeIn_);
    transitions->StartBorrowed(inner_);
}

void GUIExec_ShowHideObject::Execute() {
    GUIManager* gui = GetGUIManager();
    GUIBaseObject* object = gui ? gui->FindObject(name_.c_str()) : nullptr;
    if (!object) return;
    object->SetVisible(show_);
    Debug_ForcePrint("Showed %s\n", name_.c_str());
}

namespace {

class StartTransitionLinks final : public map_links::TransitionLinks {
public:
    void StartTransitionToMap(const std::string& name) override {
        if (TransitionManager* transitions = GetTransitionManager())
            transitions->Start(std::make_unique<TransExec_AnyToMap>(name));
    }

    void StartTransitionToStageSelect() override {
        if (TransitionManager* transitions = GetTransitionManager())
            transitions->Start(std::make_unique<TransExec_ToMapSelect>());
    }
};

StartTransitionLinks gLinks;

}  // namespace

map_links::TransitionLinks& TransitionMapLinks() { return gLinks; }
