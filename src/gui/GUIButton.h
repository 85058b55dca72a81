#pragma once
// A clickable rectangle: a press and a release both inside it run its
// executors, in the order they were added. The list-mode stage select makes
// one per row. Drawing is the children's: the button itself shows nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/RootExecutor.h"
#include "gui/GUIBaseObject.h"

class GUIButton : public GUIBaseObject {
public:
    // Among the GUI objects' type numbers (3000 and up).
    static constexpr int32_t kType = 3010;

    GUIButton();
    ~GUIButton() override;

    // The rect, inclusive of its edges.
    bool ContainsPoint(int32_t x, int32_t y) const override;
    // Tick (-1): hover follows the mouse, reports false. Button down (0):
    // pressed follows the mouse, reports it. Button up (1): a release inside
    // after a press inside flips `toggled`, runs Click and reports true.
    // Nothing while a modal screen elsewhere holds the input.
    bool Update(int32_t clickState, int32_t x, int32_t y) override;
    void Render() override;

    // Appended after the others. An executor not owned must outlive the
    // button (or be removed first): the button keeps no watch on it.
    void AddExecutor(RootExecutor* executor, bool owned);
    void AddExecutor(std::unique_ptr<RootExecutor> executor);
    void RemoveAllExecutors();
    int32_t ExecutorCount() const { return static_cast<int32_t>(executors_.size()); }
    RootExecutor* ExecutorAt(int32_t i) const;
    // Runs every executor in list order.
    void Click();

    bool IsHover() const { return hover_; }
    bool IsPressed() const { return pressed_; }
    bool IsReleased() const { return released_; }
    bool IsToggled() const { return toggled_; }
    // Updates since a state flag last changed.
    int32_t StateTicks() const { return stateTicks_; }

private:
    struct Slot {
        std::unique_ptr<RootExecutor> owned;
        RootExecutor* borrowed = nullptr;
        RootExecutor* Get() const { return owned ? owned.get() : borrowed; }
    };
    // Sets `flag` to `value`, restarting the state clock when it changes.
    void SetState(bool& flag, bool value);

    bool hover_ = false;
    bool pressed_ = false;
    bool released_ = false;
    bool toggled_ = false;
    int32_t stateTicks_ = 0;
    std::vector<Slot> executors_;
};
