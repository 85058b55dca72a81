/*
 * Runs the level's trigger objects: proxy rectangles with properties, enemy and item spawn points,
 * and zone triggers. Each tick, a spawn point first passes Condition, which handles respawn
 * timers, copies and the darkness hold. BandAndSpawn then fires once when the point's rectangle
 * enters the band around the view but stays off screen, and it hands creation to a Lua constructor
 * or to the enemy maker. While a constructor runs, a shared record holds the point's properties
 * for the script to query. Zone triggers run a call script when the player touches one of their
 * boxes. Zones flagged as water sit in a shared list sorted by id, which water tests walk.
 */
#include "world/Triggers.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "platform/OptionsManager.h"
#include "resource/Bitmap.h"
#include "resource/TextureUpload.h"
#include "script/DataLibrary.h"
#include "script/LuaManager.h"
#include "world/SpawnManager.h"

namespace {

// Returns false when there is no options manager.
bool ShowHitboxes() {
    OptionsManager* options = GetOptionsManager();
    return options && options->GetBool("ShowHitboxes");
}

// Packs the four edges into a HitboxRecord so HitboxesOverlap can use them.
HitboxRecord Box(float left, float top, float right, float bottom) {
    HitboxRecord box;
    box[HitboxRecord::kLeft] = left;
    box[HitboxRecord::kTop] = top;
    box[HitboxRecord::kRight] = right;
    box[HitboxRecord::kBottom] = bottom;
    return box;
}

// The properties of the spawn point whose enemy is being constructed.
struct Spawning {
    // True only while SpawnEnemy runs a constructor; the properties are handed out only then.
    bool on = false;
    TriggerProperties properties;
};
// A function-local static, so one record is shared by every spawn point.
Spawning& CurrentSpawning() {
    static Spawning spawning;
    return spawning;
}

// Zone triggers flagged as water, by id (the order they were made, which is
// their order in the main list).
std::vector<ZoneTrigger*>& WaterTriggers() {
    // Filled and emptied only by SetWater; the ZoneTrigger destructor removes its own entry.
    static std::vector<ZoneTrigger*> triggers;
    return triggers;
}

}  // namespace

// --- ProxyTrigger ------------------------------------------------------------

ProxyTrigger::ProxyTrigger() {
    type = ObjectType::kProxyTrigger;
    name_ = "Unnamed Trigger";
}

// Stored as left, top, right, bottom, in the same order that Rectangle reads them.
void ProxyTrigger::SetRectangle(float left, float top, float right, float bottom) {
    rect_[0] = left;
    rect_[1] = top;
    rect_[2] = right;
    rect_[3] = bottom;
}

HitboxRecord ProxyTrigger::Rectangle() const { return Box(rect_[0], rect_[1], rect_[2], rect_[3]); }

// A null key finds nothing. Otherwise the first key that matches without regard to case wins.
const std::string* ProxyTrigger::FindProperty(const char* key) const {
    if (!key) return nullptr;
    for (const auto& [k, v] : properties_) {
        if (strcasecmp(k.c_str(), key) == 0) return &v;
    }
    return nullptr;
}

// A missing key gives 0. strtoll stops at the first byte that is not a digit, so "12abc" gives 12
// and "abc" gives 0.
int32_t ProxyTrigger::PropertyInt(const char* key) const {
    const std::string* text = FindProperty(key);
    if (!text) return 0;
    // Level files are not trusted: a number beyond the int range is held at
    // its end rather than wrapped.
    const long long value = std::strtoll(text->c_str(), nullptr, 10);
    // "5000000000" becomes INT32_MAX rather than a wrapped value.
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

void ProxyTrigger::Render() {
    if (!DrawingWithGL() || !ShowHitboxes()) return;
    DrawRectangleOutline(rect_[0], rect_[1], rect_[2], rect_[3], 202, 170, 209, 255, 1.0f);
}

// --- EnemySpawnTrigger ---------------------------------------------------------

EnemySpawnTrigger::EnemySpawnTrigger() { active_ = true; }

bool EnemySpawnTrigger::HasData(const char* key) { return GetData().GetDataEntry(key) != nullptr; }

int32_t EnemySpawnTrigger::DataInt(const char* key) { return GetData().GetDataInt(key); }

// The data list is strict for scripts; the engine's own keys are defined as
// they are written.
void EnemySpawnTrigger::PutNumber(const char* key, float value) {
    // Uses DefineDataEntry, so an engine key that is not there yet is created instead of refused.
    GetData().DefineDataEntry(key, DataValue::Number(value));
}

void EnemySpawnTrigger::PutText(const char* key, const std::string& text) {
    GetData().DefineDataEntry(key, DataValue::String(text));
}

// Non-null only while a constructor is running inside SpawnEnemy.
const TriggerProperties* EnemySpawnTrigger::SpawningProperties() {
    const Spawning& spawning = CurrentSpawning();
    return spawning.on ? &spawning.properties : nullptr;
}

void EnemySpawnTrigger::UpdateSpawnPoint(const SpawnTick& tick) {
    // When Condition fails, BandAndSpawn does not run, so the activation state waits too.
    if (!active_ || !Condition(tick)) return;
    BandAndSpawn(tick);
}

bool EnemySpawnTrigger::Condition(const SpawnTick& tick) {
    // A hold set in the dark is cleared on the first tick that is not dark.
    if (DataInt("HasHoldOnRespawn") == 1 && !tick.dark) PutNumber("HasHoldOnRespawn", 0.0f);
    if (!HasData("IsActivated")) PutNumber("IsActivated", 0.0f);
    const DataValue* name = GetData().GetDataEntry("EnemyName");
    if (!name) return false;
    // When AllowCopies reads as 0, any entity on the main list with the enemy's name stops this
    // spawn.
    if (DataInt("AllowCopies") == 0) {
        EntityManager* entities = GetEntityManager();
        // The list itself, not FindByName: "This" is only a name here.
        if (entities && entities->GetMainList().Find(name->AsString().c_str())) return false;
    }
    if (!HasData("RespawnTimer")) PutNumber("RespawnTimer", 0.0f);
    // The timer stops at 0 instead of running on below it: below 0 it says
    // nothing more, and a point waiting for days would otherwise overflow.
    int32_t timer = DataInt("RespawnTimer");
    if (timer > 0) PutNumber("RespawnTimer", static_cast<float>(--timer));
    if (timer > 0) {
        // While the point waits in the dark, SuspendLightingRespawn sets the hold, and SpawnEnemy
        // refuses to spawn while it is 1.
        if (DataInt("SuspendLightingRespawn") == 1 && HasData("HasHoldOnRespawn") && tick.dark)
            PutNumber("HasHoldOnRespawn", 1.0f);
        return false;
    }
    return true;
}

// 1 for path nodes and 0 for any other point.
int32_t EnemySpawnTrigger::ArmedValue() { return HasData("IsPathNode") ? 1 : 0; }

void EnemySpawnTrigger::BandAndSpawn(const SpawnTick& tick) {
    const HitboxRecord rect = Rectangle();
    // The point fires only in the ring between the band and the view, meaning near the screen but
    // not on it.
    const bool inBand = HitboxesOverlap(rect, tick.band) && !HitboxesOverlap(rect, tick.view);
    const int32_t was = DataInt("IsActivated");
    int32_t activated = was;
    bool fire = false;
    // It fires only when activated goes from 0 to 1, so staying in the band does not fire again.
    if (inBand) {
        if (activated == 0) {
            activated = 1;
            fire = true;
        }
    } else if (HasData("IsPathNode")) {
        if (activated == 0) activated = 1;
    } else if (activated == 1) {
        // Re-armed for the next approach.
        activated = 0;
    }
    // Data is written only when the value changes.
    if (activated != was) PutNumber("IsActivated", static_cast<float>(activated));
    if (!fire) return;
    // The presence of iIsItem, whatever its value, picks a pickup over an enemy.
    if (HasData("iIsItem")) {
        SpawnPickup();
    } else {
        SpawnEnemy();
    }
}

// True only where UpdateSpawnPoint on this tick would change no data and spawn nothing. Each false
// case is one where Condition could write a default or count down, or where BandAndSpawn could
// fire or re-arm.
bool EnemySpawnTrigger::IsSettled(const SpawnTick& tick) {
    if (!active_) return true;
    if (HitboxesOverlap(Rectangle(), tick.band)) return false;
    if (DataInt("HasHoldOnRespawn") == 1) return false;
    if (!HasData("IsActivated")) return false;
    // Without a name the condition never gets further.
    if (!HasData("EnemyName")) return true;
    if (!HasData("RespawnTimer") || DataInt("RespawnTimer") > 0) return false;
    // Out of the band the update only re-arms.
    const int32_t activated = DataInt("IsActivated");
    return HasData("IsPathNode") ? activated != 0 : activated != 1;
}

void EnemySpawnTrigger::SpawnPickup() {
    // The presence of HasSpawned, whatever its value, stops a second pickup.
    if (HasData("HasSpawned")) return;
    if (!HasData("PathToConstructorScript") || !HasData("SpawnPositionX") || !HasData("SpawnPositionY")) return;
    EntityManager* entities = GetEntityManager();
    PlayerEntity* player = entities ? entities->GetPlayer() : nullptr;
    const int32_t heart = PropertyInt("HeartCode"), sub = PropertyInt("SubCode");
    // A tank the player already owns is skipped without setting HasSpawned, so it is checked again
    // on the next approach.
    if (heart != 0 && player && player->OwnsHeartTank(heart)) return;
    if (sub != 0 && player && player->OwnsSubTank(sub)) return;
    PutNumber("HasSpawned", 0.0f);
    LuaManager* lua = GetLuaManager();
    if (!lua) return;
    const std::string script = GetData().GetDataString("PathToConstructorScript");
    const float x = GetData().GetDataFloat("SpawnPositionX"), y = GetData().GetDataFloat("SpawnPositionY");
    // If the last id grows while the script runs, the script made an entity; that entity is found
    // by the new last id.
    const int32_t lastBefore = entities ? entities->GetLastId() : 0;
    lua->ExecuteLuaFile(script.c_str(),
                        {LuaManager::NumberArg(x), LuaManager::NumberArg(y), LuaManager::NumberArg(1.0)});
    // The entity the constructor registered carries the tank's code to the
    // player; when it registered none, nothing else is given it.
    if (!entities || entities->GetLastId() == lastBefore) return;
    RootEntity* made = entities->FindById(entities->GetLastId());
    if (!made) return;
    if (heart != 0) made->GetData().DefineDataEntry("HeartCode", DataValue::Number(static_cast<float>(heart)));
    if (sub != 0) made->GetData().DefineDataEntry("SubCode", DataValue::Number(static_cast<float>(sub)));
}

void EnemySpawnTrigger::SpawnEnemy() {
    if (!HasData("EnemyName") || !HasData("PathToConstructorScript") || !HasData("SpawnPositionX") ||
        !HasData("SpawnPositionY"))
        return;
    if (!HasData("HasSpawned")) PutNumber("HasSpawned", 0.0f);
    // Without CanRespawn nothing spawns. Otherwise an enemy spawns the first time, and again later
    // only when CanRespawn is nonzero and no hold is set.
    if (!HasData("CanRespawn")) return;
    if ((DataInt("HasSpawned") == 1 && DataInt("CanRespawn") == 0) || DataInt("HasHoldOnRespawn") == 1) return;
    EnemyMaker* maker = GetEnemyMaker();
    if (!maker) return;
    const std::string name = GetData().GetDataString("EnemyName");
    const std::string script = GetData().GetDataString("PathToConstructorScript");
    const float x = GetData().GetDataFloat("SpawnPositionX"), y = GetData().GetDataFloat("SpawnPositionY");
    // The spawn point's own id and its Respawn property go to the maker.
    RootEntity* enemy = maker->MakeEnemy(name, x, y, id, PropertyInt("Respawn"));
    if (!enemy) return;
    // The constructor may ask for the spawn point's properties
    // (PTrigger_QuerySpawnProperty); a copy, so nothing the script does to
    // the spawn list can pull them away.
    Spawning& spawning = CurrentSpawning();
    // The outer record is saved and put back afterward, so a spawn nested inside a constructor
    // leaves it intact.
    Spawning saved = std::move(spawning);
    spawning.on = true;
    spawning.properties = GetProperties();
    DataLibrary* library = GetDataLibrary();
    if (library) library->PushActiveEntity(enemy);
    if (LuaManager* lua = GetLuaManager()) lua->ExecuteFile(script.c_str());
    if (library) library->PopActiveEntity();
    spawning = std::move(saved);
    // Set only after the constructor has run; an early return above leaves HasSpawned as it was.
    PutNumber("HasSpawned", 1.0f);
}

// --- ZoneTrigger -----------------------------------------------------------------

ZoneTrigger::ZoneTrigger() {
    type = ObjectType::kZoneTrigger;
    name_ = "Unnamed Zone Trigger";
}

// Leaving the water list on destruction keeps dangling pointers out of it.
ZoneTrigger::~ZoneTrigger() { SetWater(false); }

void ZoneTrigger::SetHitboxCount(int32_t count) {
    // Clamped to the range 0 to kMaxHitboxes. Every box is reset to zero, and earlier boxes are
    // lost.
    hitboxes_.assign(static_cast<size_t>(std::clamp(count, 0, kMaxHitboxes)), std::array<float, 6>{});
}

bool ZoneTrigger::SetHitboxAt(int32_t index, float left, float top, float right, float bottom) {
    if (index < 0 || index >= GetHitboxCount()) return false;
    // The last two slots of each box are always zero here.
    hitboxes_[static_cast<size_t>(index)] = {left, top, right, bottom, 0.0f, 0.0f};
    return true;
}

bool ZoneTrigger::GetHitboxAt(int32_t index, float& left, float& top, float& right, float& bottom) const {
    // All the outputs are zeroed first, so a bad index leaves them at 0.
    left = top = right = bottom = 0.0f;
    if (index < 0 || index >= GetHitboxCount()) return false;
    const auto& h = hitboxes_[static_cast<size_t>(index)];
    left = h[0];
    top = h[1];
    right = h[2];
    bottom = h[3];
    return true;
}

void ZoneTrigger::SetWater(bool on) {
    std::vector<ZoneTrigger*>& water = WaterTriggers();
    // Setting the current value again does nothing, so the list never holds a trigger twice.
    if (on == water_) return;
    water_ = on;
    if (on) {
        // Ids grow with every object made: sorted by id is the order made.
        const auto at = std::lower_bound(water.begin(), water.end(), this,
                                         [](const ZoneTrigger* a, const ZoneTrigger* b) { return a->id < b->id; });
        water.insert(at, this);
    } else {
        water.erase(std::remove(water.begin(), water.end(), this), water.end());
    }
}

// Returns the index of the first overlapping box and records it in activeSlot_. A miss returns -1
// and leaves activeSlot_ as it was.
int32_t ZoneTrigger::Touch(const HitboxRecord& box) {
    for (size_t i = 0; i < hitboxes_.size(); ++i) {
        const auto& h = hitboxes_[i];
        if (HitboxesOverlap(box, Box(h[0], h[1], h[2], h[3]))) {
            activeSlot_ = static_cast<int32_t>(i);
            return activeSlot_;
        }
    }
    return -1;
}

bool ZoneTrigger::WaterTest(RootEntity& entity) {
    if (!entity.HasHitbox()) return false;
    HitboxRecord box;
    entity.GetHitbox(box);
    // Both edges move by -40 in y, so the box keeps its height and is tested shifted.
    box[HitboxRecord::kTop] -= 40.0f;
    box[HitboxRecord::kBottom] -= 40.0f;
    return Touch(box) >= 0;
}

bool ZoneTrigger::AnyWaterTriggerHolds(RootEntity& entity) {
    EntityManager* entities = GetEntityManager();
    if (!entities) return false;
    // Only water triggers owned by the main list count, as their owner is compared with that
    // list's address.
    const void* mainList = &entities->GetMainList();
    // A test runs no script: the list stays as it is meanwhile.
    for (ZoneTrigger* trigger : WaterTriggers()) {
        if (trigger->GetOwner() == mainList && trigger->WaterTest(entity)) return true;
    }
    return false;
}

void ZoneTrigger::Update() {
    // A zone with no call script never runs its script.
    if (callScript_.empty()) return;
    EntityManager* entities = GetEntityManager();
    PlayerEntity* player = entities ? entities->GetPlayer() : nullptr;
    if (!player || !player->HasHitbox()) return;
    HitboxRecord box;
    player->GetHitbox(box);
    if (Touch(box) < 0) {
        // Leaving the zone clears fired_, so a no-refire zone fires again on the next entry.
        fired_ = false;
        return;
    }
    // A no-refire zone fires only once while the player stays inside it.
    if (noRefire_ && fired_) return;
    // Copies: the script may set other call data on this trigger.
    const std::string script = callScript_;
    const int32_t number = callNumber_;
    DataLibrary* library = GetDataLibrary();
    if (library) library->PushActiveEntity(this);
    // The call number is the only argument, and this trigger is the active entity while the script
    // runs.
    if (LuaManager* lua = GetLuaManager()) lua->ExecuteLuaFile(script.c_str(), {LuaManager::NumberArg(number)});
    if (library) library->PopActiveEntity();
    fired_ = true;
}

void ZoneTrigger::Render() {
    // Each box is outlined only when drawing with GL and the ShowHitboxes option is on.
    if (!DrawingWithGL() || !ShowHitboxes()) return;
    for (const auto& h : hitboxes_) DrawRectangleOutline(h[0], h[1], h[2], h[3], 255, 0, 0, 255, 1.0f);
}
