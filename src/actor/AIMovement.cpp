/*
 * Runs an enemy's queued movements one per tick. Each tick the handler drops or skips finished
 * movements and updates the first unfinished one. That movement's Update resolves the destination,
 * counts down the delay, calls the kind's Move, then counts down the duration. The air, wavy-air
 * and ground kinds move the owner through StepOwner and Accelerate, while the script kind runs a
 * Lua file with itself pushed as the active entity. That script may clear the list, so Busy
 * records running movements and ClearAllMovements parks those in retired_ until the outermost run
 * ends.
 */
#include "actor/AIMovement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "actor/Enemy.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "physics/Collision.h"
#include "script/DataLibrary.h"
#include "script/LuaManager.h"
#include "util/Numbers.h"

using H = HitboxRecord;

// --- ScriptValue -------------------------------------------------------------

ScriptValue ScriptValue::Make(const char* letter, double number, std::string text) {
    ScriptValue value;
    // A null letter gives the same empty kNoValue as an unknown letter.
    if (!letter) return value;
    if (std::strcmp(letter, "I") == 0) {
        value.code_ = kInt;
        value.int_ = TruncToInt(number);
    } else if (std::strcmp(letter, "N") == 0) {
        value.code_ = kNumber;
        value.number_ = static_cast<float>(number);
    } else if (std::strcmp(letter, "UI") == 0) {
        value.code_ = kUnsigned;
        value.unsigned_ = ToUnsigned(number);
    } else if (std::strcmp(letter, "S") == 0) {
        value.code_ = kString;
        value.text_ = std::move(text);
    }
    return value;
}

ScriptValue ScriptValue::BoundInt(int32_t* counter) {
    ScriptValue value;
    value.code_ = kInt;
    value.bound_ = counter;
    return value;
}

void ScriptValue::Write(double number) {
    switch (code_) {
    case kInt:
        (bound_ ? *bound_ : int_) = TruncToInt(number);
        break;
    case kUnsigned:
        unsigned_ = ToUnsigned(number);
        break;
    case kNumber:
        number_ = static_cast<float>(number);
        break;
    case kString:
    case kNoValue:
        break;
    }
}

uint32_t ScriptValue::ToUnsigned(double number) {
    // Only NaN compares unequal to itself, so NaN maps to 0 before any cast.
    if (number != number) return 0;
    // Truncated to an int64 (clamped to its range first, where the
    // conversion is defined), then taken modulo 2^32.
    if (number <= -9223372036854775808.0) return static_cast<uint32_t>(INT64_MIN);
    // 2^63 itself does not fit in int64, so >= catches every value the cast would overflow;
    // INT64_MAX taken modulo 2^32 is 4294967295, INT64_MIN is 0.
    if (number >= 9223372036854775808.0) return static_cast<uint32_t>(INT64_MAX);
    // Example: -1.7 truncates to -1 and gives 4294967295; 4294967296.5 gives 0.
    return static_cast<uint32_t>(static_cast<int64_t>(number));
}

// --- AIMovement --------------------------------------------------------------

AIMovement::AIMovement(Enemy& owner, Kind kind) : owner_(owner), kind_(kind) {
    // Only a starting copy; StepOwner reads the owner's flags again on every swept step.
    for (int i = 0; i < 3; ++i) slopeFlags_[i] = owner_.GetMoveFlag(i);
}

AIMovement::~AIMovement() = default;

void AIMovement::SetDestination(float x, float y) {
    destX_ = ClampCoordinate(x, destX_);
    destY_ = ClampCoordinate(y, destY_);
    // With this set, Update stops resolving targetName_, so a named target's position is read on
    // the first Update only.
    hasDestination_ = true;
}

bool AIMovement::SetDestinationTarget(const std::string& name) {
    // Refused because Update treats an empty name as having no target at all.
    if (name.empty()) return false;
    targetName_ = name;
    return true;
}

void AIMovement::SetSpeed(float x, float y) {
    speedX_ = x;
    speedY_ = y;
}

void AIMovement::SetAcceleration(float x, float y) {
    accelX_ = x;
    accelY_ = y;
}

void AIMovement::SetSpeedCap(float x, float y) {
    // "Not above 0" catches NaN as well.
    capX_ = x > 0.0f ? x : 0.0f;
    capY_ = y > 0.0f ? y : 0.0f;
}

void AIMovement::SetDelay(int32_t ticks) {
    // A negative count keeps the previous delay.
    if (ticks < 0) return;
    // The first value is kept so Rewind can restore it when looping.
    initialDelay_ = delay_ = ticks;
}

void AIMovement::SetDuration(int32_t ticks) { initialDuration_ = duration_ = ticks; }

void AIMovement::Update() {
    // With neither a point nor a name there is nowhere to go, so the movement ends at once.
    if (!hasDestination_ && targetName_.empty()) {
        std::fprintf(stderr, "AIMovement::Update warning, no destination position or target name was sets.\n");
        done_ = true;
        return;
    }
    if (!hasDestination_) {
        EntityManager* entities = GetEntityManager();
        RootEntity* target = entities ? entities->FindByName(targetName_.c_str()) : nullptr;
        if (!target) {
            std::fprintf(stderr, "AIMovement::Update warning, target name does not exist.\n");
            done_ = true;
            return;
        }
        float x = 0.0f, y = 0.0f, z = 0.0f;
        target->GetPosition(x, y, z);
        // SetDestination is virtual: for the wavy kind this also restarts the flight and takes
        // totalTicks_ from the duration at this moment.
        SetDestination(x, y);
    }
    // The delay is counted after the destination is resolved, and delay ticks use up no duration.
    // Example: delay 3 and duration 10 wait 3 ticks, move on ticks 4 to 13, and are done after
    // tick 13.
    if (delay_ > 0) {
        --delay_;
        return;
    }
    // A movement given no time at all has nothing to do: it ends rather
    // than hold the handler forever.
    if (duration_ == 0) {
        done_ = true;
        return;
    }
    Move();
    // A negative duration is "until the movement ends itself": it is never
    // counted, so it never reaches 0.
    if (duration_ > 0 && --duration_ == 0) done_ = true;
}

void AIMovement::Rewind() {
    // Destination, speeds and a ground movement's start box are not reset, so a rewound movement
    // resumes with its current speed.
    done_ = false;
    delay_ = initialDelay_;
    duration_ = initialDuration_;
}

void AIMovement::StepOwner(float dx, float dy) {
    // The owner is moved without any sweep through the level.
    if (ignoreEnvironment_) {
        owner_.TranslateBy(dx, dy);
    } else {
        // Reading the flags on every step means changes to the owner's flags apply from the next
        // step.
        for (int i = 0; i < 3; ++i) slopeFlags_[i] = owner_.GetMoveFlag(i);
        owner_.SweepBy(dx, dy, slopeFlags_[0], slopeFlags_[1], slopeFlags_[2],
                       owner_.GetMoveFlag(Enemy::kBlockUpwardSlopes));
    }
    // The requested step is stored, not a distance read back from the owner after the sweep.
    lastStepX_ = dx;
    lastStepY_ = dy;
}

void AIMovement::Accelerate() {
    speedX_ += accelX_;
    speedY_ += accelY_;
    // Gravity is added after acceleration and before clamping. Example: speedY 8.4 with gravity
    // 0.25 and cap 8.5 gives 8.65, which is clamped to 8.5.
    speedY_ += gravity_;
    speedX_ = ClampFloat(speedX_, -capX_, capX_, 0.0f);
    speedY_ = ClampFloat(speedY_, -capY_, capY_, 0.0f);
}

// --- AIAirMovement -----------------------------------------------------------

namespace {

// One axis of an air step from p toward d at speed s: s times the sign of
// d - p (a negative speed flees), except that a positive speed lands exactly
// on d once the distance, truncated, is below it.
float AirStep(float p, float d, float s) {
    const float diff = d - p;
    // Example: p 0, d 3.7. With s 4, trunc(3.7) is 3, which is below 4, so the step is 3.7 and
    // lands on d. With s 2 the step is 2. With s -2 the step is -2, moving away.
    if (s > 0.0f && static_cast<float>(TruncToInt(std::fabs(diff))) < s) return diff;
    const float sign = diff > 0.0f ? 1.0f : (diff < 0.0f ? -1.0f : 0.0f);
    return s * sign;
}

}  // namespace

// Air kinds pass through the level unless SetIgnoreEnvironment(false) is called.
AIAirMovement::AIAirMovement(Enemy& owner) : AIMovement(owner, kAir) { ignoreEnvironment_ = true; }

void AIAirMovement::Move() {
    const float x = owner_.GetX(), y = owner_.GetY();
    // Exact equality can be reached because AirStep lands on d exactly; both axes must match.
    if (x == destX_ && y == destY_) {
        done_ = true;
        return;
    }
    StepOwner(AirStep(x, destX_, speedX_), AirStep(y, destY_, speedY_));
    // Speeds change after the step, so new speeds apply from the next tick.
    Accelerate();
}

// --- AIAirMovementSin --------------------------------------------------------

AIAirMovementSin::AIAirMovementSin(Enemy& owner) : AIMovement(owner, kAirSin) { ignoreEnvironment_ = true; }

void AIAirMovementSin::SetDestination(float x, float y) {
    AIMovement::SetDestination(x, y);
    tick_ = 0;
    // With the default duration of -1, totalTicks_ is -1, and Move ends the flight on its first
    // call.
    totalTicks_ = duration_;
    // The next Move takes the owner's current position as the start.
    restart_ = true;
}

void AIAirMovementSin::Rewind() {
    AIMovement::Rewind();
    tick_ = 0;
    // totalTicks_ is kept, so a rewound flight takes as many ticks as before.
    restart_ = true;
}

void AIAirMovementSin::Move() {
    // No ticks to share the flight over: nothing to fly (and no division).
    if (totalTicks_ <= 0) {
        done_ = true;
        return;
    }
    // The tick advances before the position is computed. Example: with 4 total ticks, t runs 0.25,
    // 0.5, 0.75, 1.0, and the flight is done on the 4th Move.
    if (tick_ < totalTicks_) ++tick_;
    if (tick_ >= totalTicks_) done_ = true;
    if (restart_) {
        startX_ = owner_.GetX();
        startY_ = owner_.GetY();
        // The destination sets only the heading. Example: speed 2 over 30 ticks flies 60 units,
        // however far away the destination is.
        distance_ = static_cast<float>(totalTicks_) * speedX_;
        heading_ = std::atan2(destY_ - startY_, destX_ - startX_);
        restart_ = false;
    }
    const float t = static_cast<float>(tick_) / static_cast<float>(totalTicks_);
    // Subtracting pi/2 gives the direction perpendicular to the heading. The wave is 0 at t 0 and
    // t 1, so the flight ends on the straight line, and it peaks at 5 units when t is 0.25.
    const float side = heading_ - 1.5707963f;
    const float wave = kAmplitude * std::sin(t * 6.2831855f);
    const float x = startX_ + std::cos(heading_) * distance_ * t + std::cos(side) * wave;
    const float y = startY_ + std::sin(heading_) * distance_ * t + std::sin(side) * wave;
    float ox = 0.0f, oy = 0.0f, oz = 0.0f;
    owner_.GetPosition(ox, oy, oz);
    // z is kept from the owner's current position.
    owner_.SetPositionAutoCenter(x, y, oz);
    // distance_ is fixed at restart, so the changed speed affects only the next flight start.
    speedX_ = ClampFloat(speedX_ + accelX_, -capX_, capX_, 0.0f);
}

// --- AIGroundMovement --------------------------------------------------------

AIGroundMovement::AIGroundMovement(Enemy& owner) : AIMovement(owner, kGround) {
    // Ground walkers fall with gravity, capped at 4.5 per tick.
    capY_ = 4.5f;
    gravity_ = 0.25f;
}

void AIGroundMovement::Move() {
    // Taken on the first Move, after any delay, and never retaken, since Rewind leaves startTaken_
    // set.
    if (!startTaken_) {
        startBox_ = owner_.Box();
        startTaken_ = true;
    }
    const float startX = startBox_[H::kX];
    const float x = owner_.GetX();
    // Example: with start 10 and destination 50, passed holds once x >= 50. With destination 5, it
    // holds once x <= 5.
    const bool passed = (destX_ > startX && destX_ <= x) || (destX_ <= startX && destX_ >= x);
    // A walker that passes the destination in the air keeps stepping until it lands.
    if (passed && owner_.IsSideBlocked(kSideBottom)) {
        done_ = true;
        return;
    }
    // The direction comes from the start, not from the current x, so an overshoot keeps walking
    // away until the walker is grounded.
    StepOwner(destX_ < startX ? -speedX_ : speedX_, speedY_);
    Accelerate();
}

// --- AIScriptControl ---------------------------------------------------------

AIScriptControl::AIScriptControl(Enemy& owner) : AIMovement(owner, kScript) {
    // Added first, so a later DefineValue("Timer") is ignored and the name stays bound to timer_.
    values_.emplace_back("Timer", ScriptValue::BoundInt(&timer_));
}

AIScriptControl::~AIScriptControl() = default;

void AIScriptControl::Move() {
    // Update calls Move directly, so delay, duration and destination never apply; without a script
    // nothing runs and the timer does not advance.
    if (script_.empty()) return;
    // Wraps after 2^32 ticks rather than overflow.
    timer_ = static_cast<int32_t>(static_cast<uint32_t>(timer_) + 1u);
    RunScript();
}

void AIScriptControl::RunScript() {
    LuaManager* lua = GetLuaManager();
    if (!lua || script_.empty()) return;
    // Copies: the script may change the path or end this movement.
    const std::string path = script_;
    DataLibrary* library = GetDataLibrary();
    // The push/pop pair brackets the run so script functions find this movement active; without a
    // library the script still runs.
    if (library) library->PushActiveEntity(this);
    lua->ExecuteFile(path.c_str());
    if (library) library->PopActiveEntity();
}

ScriptValue* AIScriptControl::FindValue(const std::string& name) {
    // A linear search in definition order; DefineValue keeps names unique.
    for (auto& [key, value] : values_)
        if (key == name) return &value;
    return nullptr;
}

void AIScriptControl::DefineValue(const std::string& name, ScriptValue value) {
    if (FindValue(name)) return;
    values_.emplace_back(name, std::move(value));
}

// --- AIMovementHandler -------------------------------------------------------

class AIMovementHandler::Busy {
public:
    Busy(AIMovementHandler& handler, AIMovement* running) : handler_(handler) {
        // Nested runs (RunScriptNow from inside a script) push further entries, forming a stack.
        handler_.running_.push_back(running);
    }
    ~Busy() {
        handler_.running_.pop_back();
        // Parked movements are destroyed only when the outermost run ends, since no running
        // movement can be among them then.
        if (handler_.running_.empty()) handler_.retired_.clear();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    AIMovementHandler& handler_;
};

AIMovementHandler::AIMovementHandler(Enemy& owner) : owner_(owner) { type = ObjectType::kAIMovementHandler; }

AIMovementHandler::~AIMovementHandler() = default;

AIMovement* AIMovementHandler::AddMovement(AIMovement::Kind kind) {
    // Returns null at 20 movements.
    if (Count() >= kMaxMovements) return nullptr;
    std::unique_ptr<AIMovement> made;
    switch (kind) {
    case AIMovement::kAir:
        made = std::make_unique<AIAirMovement>(owner_);
        break;
    case AIMovement::kAirSin:
        made = std::make_unique<AIAirMovementSin>(owner_);
        break;
    case AIMovement::kGround:
        made = std::make_unique<AIGroundMovement>(owner_);
        break;
    case AIMovement::kScript:
        made = std::make_unique<AIScriptControl>(owner_);
        break;
    }
    // An unknown kind leaves made null.
    if (!made) return nullptr;
    movements_.push_back(std::move(made));
    // The handler keeps ownership; the pointer dangles once the movement is erased or cleared
    // outside a run.
    return movements_.back().get();
}

AIMovement* AIMovementHandler::At(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return movements_[static_cast<size_t>(index)].get();
}

bool AIMovementHandler::IsDoneMoving() const {
    for (const auto& movement : movements_)
        if (!movement->IsDone()) return false;
    return true;
}

void AIMovementHandler::ClearAllMovements() {
    // A movement that is running (its script is what clears) is kept until
    // the run ends; the others go now, so a script that adds and clears in a
    // loop keeps nothing.
    for (auto& movement : movements_) {
        // Running movements move to retired_; the rest are destroyed by the clear below.
        if (std::find(running_.begin(), running_.end(), movement.get()) != running_.end())
            retired_.push_back(std::move(movement));
    }
    movements_.clear();
    loop_ = false;
    current_ = 0;
}

void AIMovementHandler::Update() {
    // A non-looping list loses each movement as it finishes, so an empty list means every movement
    // has finished.
    if (movements_.empty()) return;
    current_ = 0;
    size_t index = 0;
    // Example: without loop, [done, done, pending] erases index 0 twice, restarting the scan each
    // time, then runs the pending one.
    while (index < movements_.size()) {
        AIMovement* movement = movements_[index].get();
        if (!movement->IsDone()) {
            // One movement a tick. Nothing here is touched after it ran: its
            // script may have changed the list.
            current_ = static_cast<int32_t>(index);
            // Busy lives until the return, covering every script this Update runs.
            Busy busy(*this, movement);
            movement->Update();
            return;
        }
        if (loop_) {
            ++index;
        } else {
            movements_.erase(movements_.begin() + static_cast<std::ptrdiff_t>(index));
            index = 0;
        }
    }
    // Every movement is done: a looping list starts over next tick.
    current_ = 0;
    // Without loop the list is empty here, so this rewinds only a looping list, which restarts at
    // index 0 next tick.
    if (loop_)
        for (auto& movement : movements_) movement->Rewind();
}

bool AIMovementHandler::CurrentAnimation(int32_t& index, int32_t& facing) const {
    index = facing = -1;
    if (movements_.empty()) return false;
    // A script may shrink the list after current_ was set, so an out-of-range index falls back to
    // 0.
    const int32_t at = current_ >= 0 && current_ < Count() ? current_ : 0;
    const AIMovement& movement = *movements_[static_cast<size_t>(at)];
    index = movement.GetAnimationIndex();
    facing = movement.GetDirectionFacing();
    return true;
}

void AIMovementHandler::RunScriptNow(AIScriptControl& movement) {
    // A clear made from inside this script parks the movement instead of destroying it mid-run.
    Busy busy(*this, &movement);
    movement.RunScript();
}
