#pragma once
// An enemy's queued movements and the handler that runs them, one at a
// time: fly to a point, fly along a wavy line, walk to a point, or run a
// per-tick script.
//
// The handler owns its movements. A movement may run a script (the
// script-control kind), and that script may empty the very list the
// movement is in; so the handler never destroys a movement that is
// running: cleared then, it is kept aside until its run ends.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/RootObject.h"
#include "physics/Hitbox.h"

class Enemy;

// A named value a script keeps on its script-control movement
// (AISC_DefineProperty): an int, a float, an unsigned int or a text, or no
// value at all for a type letter nobody knows. The "Timer" value is bound
// to the movement's tick counter: reading and writing it is reading and
// writing the counter.
class ScriptValue {
public:
    enum Code : int32_t { kNoValue = 0, kInt = 2, kNumber = 3, kString = 4, kUnsigned = 5 };

    // From a script's type letter ("I", "N", "UI", "S") and the value as a
    // number and as text; another letter makes no value.
    static ScriptValue Make(const char* letter, double number, std::string text);
    // An int read and written through `counter`, which must outlive it.
    static ScriptValue BoundInt(int32_t* counter);

    Code GetCode() const { return code_; }
    int32_t GetInt() const { return bound_ ? *bound_ : int_; }
    uint32_t GetUnsigned() const { return unsigned_; }
    float GetNumber() const { return number_; }
    const std::string& GetString() const { return text_; }
    // A number from a script: ints and unsigned ints take it truncated (an
    // unsigned int modulo 2^32, as a cast from a Lua integer would), floats
    // narrowed; a text or no value is left as it is.
    void Write(double number);

    // A script number as a uint32, as a cast from a Lua integer gives it:
    // truncated, then modulo 2^32 (-1 is 4294967295); NaN is 0, numbers
    // beyond the int64 range clamp to it first.
    static uint32_t ToUnsigned(double number);

private:
    Code code_ = kNoValue;
    int32_t int_ = 0;
    int32_t* bound_ = nullptr;
    uint32_t unsigned_ = 0;
    float number_ = 0.0f;
    std::string text_;
};

// One queued movement. The kinds share the fields below; each moves the
// owner its own way (Move). Update runs the common part: the destination
// (or the named target's position), the delay before moving and the
// duration of the move.
class AIMovement {
public:
    enum Kind : int32_t { kAir = 1, kAirSin = 2, kGround = 3, kScript = 4 };

    AIMovement(Enemy& owner, Kind kind);
    virtual ~AIMovement();
    AIMovement(const AIMovement&) = delete;
    AIMovement& operator=(const AIMovement&) = delete;

    Kind GetKind() const { return kind_; }
    Enemy& Owner() const { return owner_; }

    virtual void SetDestination(float x, float y);
    // The entity of that name (in the entity manager's main list) is
    // where the movement goes, read once when it starts. False, with
    // nothing stored, for an empty name.
    virtual bool SetDestinationTarget(const std::string& name);
    virtual void SetSpeed(float x, float y);
    virtual void SetAcceleration(float x, float y);
    // Negative caps (and NaN) become 0.
    virtual void SetSpeedCap(float x, float y);
    // Once a tick while it is the handler's current movement.
    virtual void Update();
    // One step of the owner, the kind's own way.
    virtual void Move() = 0;
    // Looping: done cleared, delay and duration back to their first values.
    virtual void Rewind();

    bool IsDone() const { return done_; }
    void SetDone(bool done) { done_ = done; }
    bool HasDestination() const { return hasDestination_; }
    float GetDestinationX() const { return destX_; }
    float GetDestinationY() const { return destY_; }
    const std::string& GetTargetName() const { return targetName_; }
    bool GetIgnoreEnvironment() const { return ignoreEnvironment_; }
    void SetIgnoreEnvironment(bool on) { ignoreEnvironment_ = on; }
    int32_t GetDelay() const { return delay_; }
    // Both the first value and the remaining delay; negative is ignored.
    void SetDelay(int32_t ticks);
    int32_t GetDuration() const { return duration_; }
    // Both the first value and the remaining duration; -1 (or any negative
    // value) moves until the movement ends itself.
    void SetDuration(int32_t ticks);
    float GetSpeedX() const { return speedX_; }
    float GetSpeedY() const { return speedY_; }
    float GetSpeedCapX() const { return capX_; }
    float GetSpeedCapY() const { return capY_; }
    float GetAccelerationX() const { return accelX_; }
    float GetAccelerationY() const { return accelY_; }
    float GetGravity() const { return gravity_; }
    void SetGravity(float gravity) { gravity_ = gravity; }
    float GetLastStepX() const { return lastStepX_; }
    float GetLastStepY() const { return lastStepY_; }
    int32_t GetAnimationIndex() const { return animationIndex_; }
    void SetAnimationIndex(int32_t index) { animationIndex_ = index; }
    // 0 left, 1 right, -1 none.
    int32_t GetDirectionFacing() const { return facing_; }
    void SetDirectionFacing(int32_t facing) { facing_ = facing; }

protected:
    // Moves the owner by the step: straight when the movement ignores the
    // level, else swept through it with the owner's slope flags (copied
    // into the movement first), and remembers the step.
    void StepOwner(float dx, float dy);
    // Speeds gain the acceleration (and y the gravity), then are held
    // within their caps; NaN becomes 0.
    void Accelerate();

    Enemy& owner_;
    Kind kind_;
    HitboxRecord startBox_;
    bool startTaken_ = false;
    float destX_ = 0.0f, destY_ = 0.0f;
    std::string targetName_;
    bool hasDestination_ = false;
    bool done_ = false;
    bool ignoreEnvironment_ = false;
    int32_t initialDelay_ = 0, delay_ = 0;
    int32_t initialDuration_ = -1, duration_ = -1;
    float speedX_ = 0.0f, speedY_ = 0.0f;
    float lastStepX_ = 0.0f, lastStepY_ = 0.0f;
    float accelX_ = 0.0f, accelY_ = 0.0f;
    float capX_ = 8.5f, capY_ = 8.5f;
    float gravity_ = 0.0f;
    int32_t animationIndex_ = -1;
    int32_t facing_ = -1;
    // "AllowBotSlopes", "AllowTopSlopes", "AllowAirWalk" of the owner.
    bool slopeFlags_[3] = {false, false, false};
};

// Flies straight to the destination (through walls unless told otherwise):
// each axis steps by its speed toward the destination (a negative speed
// flees it) and lands exactly on it when less than a step is left.
class AIAirMovement : public AIMovement {
public:
    explicit AIAirMovement(Enemy& owner);
    void Move() override;
};

// Flies from where it starts to the destination along one full sideways
// wave of amplitude 5, in exactly as many ticks as the duration was when
// the destination was set; the distance flown is those ticks times the x
// speed.
class AIAirMovementSin : public AIMovement {
public:
    static constexpr float kAmplitude = 5.0f;

    explicit AIAirMovementSin(Enemy& owner);
    // Also starts the flight over: counter 0, total ticks = the duration now.
    void SetDestination(float x, float y) override;
    void Move() override;
    // A looping flight starts over from wherever the owner is.
    void Rewind() override;

    int32_t GetTick() const { return tick_; }
    int32_t GetTotalTicks() const { return totalTicks_; }

private:
    int32_t tick_ = 0;
    int32_t totalTicks_ = 0;
    bool restart_ = false;
    float startX_ = 0.0f, startY_ = 0.0f;
    float distance_ = 0.0f;
    float heading_ = 0.0f;
};

// Walks (with gravity) toward the destination's x: it ends only standing on
// the ground at or past that x, seen from where it started.
class AIGroundMovement : public AIMovement {
public:
    explicit AIGroundMovement(Enemy& owner);
    void Move() override;
};

// Runs a script every tick with itself as the active object (so AISC_
// functions reach it, its named values and its owner). It never ends by
// itself. Scripts tell it apart from other active objects by its class: its
// type number is the plain one (kNone), so the check is a dynamic_cast.
class AIScriptControl : public AIMovement, public RootObject {
public:
    explicit AIScriptControl(Enemy& owner);
    ~AIScriptControl() override;

    void Update() override { Move(); }
    // With a script: the tick counter ("Timer") advances and the script runs.
    void Move() override;
    // Runs the script now with this movement active, the counter unchanged.
    // Touches nothing of the movement after the script started, which may
    // have destroyed it.
    void RunScript();

    const std::string& GetScript() const { return script_; }
    void SetScript(const std::string& path) { script_ = path; }
    int32_t GetTimer() const { return timer_; }

    // The first value of that name, or null.
    ScriptValue* FindValue(const std::string& name);
    // Adds a named value; a name already there keeps its first value (a
    // later one could never be read), so defining again every tick costs
    // nothing.
    void DefineValue(const std::string& name, ScriptValue value);
    int ValueCount() const { return static_cast<int>(values_.size()); }

private:
    std::string script_;
    int32_t timer_ = 0;
    std::vector<std::pair<std::string, ScriptValue>> values_;
};

class AIMovementHandler : public RootObject {
public:
    static constexpr int kMaxMovements = 20;
    // Gravity that AIMovementHandler_ApplyStandardGravity gives.
    static constexpr float kStandardGravity = 0.25f;

    explicit AIMovementHandler(Enemy& owner);
    ~AIMovementHandler() override;

    Enemy& Owner() const { return owner_; }
    // A new movement at the end of the list, borrowed; null when the list
    // already holds kMaxMovements.
    AIMovement* AddMovement(AIMovement::Kind kind);
    int Count() const { return static_cast<int>(movements_.size()); }
    AIMovement* At(int index) const;
    // The last-added movement (what AIMovementHandler_SetProperty sets), or
    // null.
    AIMovement* Last() const { return movements_.empty() ? nullptr : movements_.back().get(); }
    // The list is empty or every movement is done.
    bool IsDoneMoving() const;
    // Empties the list, clears the loop flag and the current index.
    void ClearAllMovements();
    bool GetLoop() const { return loop_; }
    void SetLoop(bool on) { loop_ = on; }
    int32_t CurrentIndex() const { return current_; }

    // Once a tick from the enemy's update: the current movement runs.
    void Update();
    // The animation index and facing the current movement asks for (-1 for
    // none); false with an empty list.
    bool CurrentAnimation(int32_t& index, int32_t& facing) const;
    // Runs a script-control movement's script now, as the tick would (what
    // it clears is kept until the run ends).
    void RunScriptNow(AIScriptControl& movement);

private:
    // A movement runs (and may run scripts) holding one of these: cleared
    // from the list meanwhile, it is kept alive until the outermost run
    // ends.
    class Busy;
    Enemy& owner_;
    std::vector<std::unique_ptr<AIMovement>> movements_;
    std::vector<std::unique_ptr<AIMovement>> retired_;
    std::vector<AIMovement*> running_;
    bool loop_ = false;
    int32_t current_ = 0;
};

struct lua_State;
// Lua families AIMovementHandler_ and AISC_ (AIHandlerFunctions.cpp).
void RegisterAIMovementFunctions(lua_State* L);
void RegisterAIScriptControlFunctions(lua_State* L);
