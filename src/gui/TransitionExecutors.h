#pragma once
// The executors that change screens. The two that land on a new screen carry
// the map-executor type so scripts can tell them apart.

#include <string>

#include "core/RootExecutor.h"

class TransitionManager;
namespace map_links {
class TransitionLinks;
}

// The map manager's way to start the transitions it needs (world/MapLinks.h),
// installed by the composition root.
map_links::TransitionLinks& TransitionMapLinks();

// Loads a level and enters the game gear; a level that fails to load leaves
// the game out of the game gear (the map manager has already said why).
class TransExec_AnyToMap : public RootExecutor {
public:
    TransExec_AnyToMap() { type = ObjectType::kMapExecutor; }
    explicit TransExec_AnyToMap(std::string path) : TransExec_AnyToMap() { SetMapPath(std::move(path)); }
    void SetMapPath(std::string path) {
        mapPath_ = std::move(path);
        hasPath_ = true;
    }
    bool HasMapPath() const { return hasPath_; }
    const std::string& GetMapPath() const { return mapPath_; }
    void Execute() override;

private:
    std::string mapPath_;
    bool hasPath_ = false;
};

// Back to the stage select.
class TransExec_ToMapSelect : public RootExecutor {
public:
    TransExec_ToMapSelect() { type = ObjectType::kMapExecutor; }
    void Execute() override;
};

// Starts a transition of its own around an inner executor it does not own,
// with its own fade speeds: screens chain a darkening step onto a button.
// The inner executor is forgotten when it is destroyed first; executing
// then starts nothing.
class TransExec_CauseTransition : public RootExecutor {
public:
    TransExec_CauseTransition(RootExecutor* inner, float fadeOut, float fadeIn);
    ~TransExec_CauseTransition() override;
    TransExec_CauseTransition(const TransExec_CauseTransition&) = delete;
    TransExec_CauseTransition& operator=(const TransExec_CauseTransition&) = delete;
    void Execute() override;

private:
    static void ObjectDestroyed(void* context, RootObject* object);
    RootExecutor* inner_;
    float fadeOut_, fadeIn_;
    // The live instances, for the one destroyed-object hook they share (a
    // menu makes one per row: a hook each would run out of hooks).
    TransExec_CauseTransition* prev_ = nullptr;
    TransExec_CauseTransition* next_ = nullptr;
};

// Shows or hides a GUI object by name.
class GUIExec_ShowHideObject : public RootExecutor {
public:
    explicit GUIExec_ShowHideObject(std::string name, bool show = true) : name_(std::move(name)), show_(show) {}
    void Execute() override;

private:
    std::string name_;
    bool show_;
};
