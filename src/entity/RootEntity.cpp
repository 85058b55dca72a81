/*
 * Gives every entity its base behaviour: most virtual operations do nothing or answer zero or
 * false, while the position, hitbox and auto-centre operations also print a warning to stderr. The
 * destructor runs the hooks registered through AddEntityDestroyedHook, and the entity's data list
 * is only created on the first GetData call. The debug drawing methods draw only while drawing
 * with GL. ActiveEntity filters the script-active object by its type number.
 */
#include "entity/RootEntity.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_opengl.h>

#include <cstdio>

#include "core/GlobalState.h"
#include "physics/Collision.h"
#include "platform/OptionsManager.h"
#include "resource/Bitmap.h"
#include "resource/TextureUpload.h"
#include "script/LuaBinding.h"

EntityDataList::EntityDataList() { SetStrict(true); }

namespace {
// One hook list for the whole program, shared by the add and remove functions and by every
// entity's destructor.
DestroyedHooks<RootEntity> g_entityHooks;
}  // namespace

void AddEntityDestroyedHook(EntityDestroyedHook hook, void* context) { g_entityHooks.Add(hook, context); }

void RemoveEntityDestroyedHook(EntityDestroyedHook hook, void* context) { g_entityHooks.Remove(hook, context); }

RootEntity::RootEntity() = default;

// The hooks run in the body, before any member is destroyed, so data_ and the name are still
// intact while they run.
RootEntity::~RootEntity() { g_entityHooks.Call(this); }

EntityDataList& RootEntity::GetData() {
    // Made on first use: the list is a RootObject, and building one with
    // every entity would take an object id each time, so ids handed to
    // entities would no longer follow one another.
    if (!data_) data_ = std::make_unique<EntityDataList>();
    return *data_;
}

void RootEntity::SetDebugColour(float r, float g, float b, float a) {
    debugColour_[0] = r;
    debugColour_[1] = g;
    debugColour_[2] = b;
    debugColour_[3] = a;
}

void RootEntity::GetPosition(float& x, float& y, float& z) {
    // Each call warns again, and the outputs are zeroed, so a caller such as RenderDebugMarker
    // gets the origin.
    std::fprintf(stderr, "Warning:  Entity of type %i does not have a position function\n", type);
    std::fprintf(stderr, "Id of this object is %i\n", id);
    x = 0.0f;
    y = 0.0f;
    z = 0.0f;
}

void RootEntity::GetMovementDelta(float& dx, float& dy) {
    dx = 0.0f;
    dy = 0.0f;
}

bool RootEntity::IsSideBlocked(int) { return false; }

bool RootEntity::IsSolidAt(int, int) { return false; }

bool RootEntity::HasHitbox() { return false; }

void RootEntity::GetHitbox(HitboxRecord&) {
    std::fprintf(stderr, "RootEntity::GetHitbox error, no subclass has implemented this function.\n");
}

void RootEntity::SetPositionAutoCenter(float, float, float) {
    std::fprintf(stderr, "RootEntity::SetPositionAutoCenter error, no subclass has implemented this function.\n");
}

bool RootEntity::IsTouchingSide(int) { return false; }

void RootEntity::ApplyPush(float, float, float) {}

void RootEntity::OnDestroy() {}

void RootEntity::OnMapLoad() {}

void RootEntity::UpdateSpecial() {}

void RootEntity::Update() {}

void RootEntity::PostUpdate() {}

void RootEntity::Render() {}

void RootEntity::RenderDebugMarker() {
    if (!DrawingWithGL()) return;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    GetPosition(x, y, z);
    // A cube rather than a square so it shows whatever the camera's angle.
    constexpr float h = 2.0f;
    // With a half-size of 2 the cube is 4 units on a side; kFaces picks 6 faces of 4 corners each
    // from these 8 corners, giving 24 vertices in one GL_QUADS batch.
    static const float kCorners[8][3] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                                         {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    static const int kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                     {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
    // Texturing is turned off so the quads take the flat debug colour.
    glDisable(GL_TEXTURE_2D);
    glColor4f(debugColour_[0], debugColour_[1], debugColour_[2], debugColour_[3]);
    glBegin(GL_QUADS);
    for (const auto& face : kFaces) {
        for (int corner : face) glVertex3f(x + kCorners[corner][0], y + kCorners[corner][1], z + kCorners[corner][2]);
    }
    glEnd();
    // Texturing is turned back on and the colour reset to white, so later textured drawing is not
    // tinted with the debug colour.
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void RootEntity::RenderHitboxBounds(float left, float top, float right, float bottom, float, float) {
    // The last two values are ignored.
    RenderHitboxRect(left, top, right, bottom);
}

void RootEntity::RenderHitboxRecord(HitboxRecord record) {
    RenderHitboxRect(record[HitboxRecord::kLeft], record[HitboxRecord::kTop], record[HitboxRecord::kRight],
                     record[HitboxRecord::kBottom]);
}

void RootEntity::RenderHitboxRect(float left, float top, float right, float bottom) {
    OptionsManager* options = Global().optionsManager;
    // When there is no options manager, nothing is drawn.
    if (!options || !options->GetBool("ShowHitboxes")) return;
    if (!DrawingWithGL()) return;
    // Drawn from the origin: callers have already translated to the box.
    DrawRectangleOutline(0.0f, 0.0f, right - left, bottom - top, 255, 0, 0, 255, 1.0f);
}

void RootEntity::RenderLightMask() {}

void DeleteEntity(RootEntity* entity) { delete entity; }


namespace {

// The type numbers of animations and enemy parts never belong to an entity;
// refusing them as well keeps a mislabelled object out.
bool EntityType(int32_t t) {
    // kAnimation is refused, and so is every type number from kAIMovementHandler through
    // kEnemyHitbox inclusive; any other number is accepted.
    return t != ObjectType::kAnimation && !(t >= ObjectType::kAIMovementHandler && t <= ObjectType::kEnemyHitbox);
}

}  // namespace

// The function name is passed on for the wrong-type message.
RootEntity* ActiveEntity(const char* function) { return ActiveAs<RootEntity>(function, EntityType); }
