#include "entity/RootProjectile.h"

#include <allegro5/allegro_opengl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <typeinfo>

#include "core/GlobalState.h"
#include "entity/CameraView.h"
#include "entity/EntityManager.h"
#include "physics/Collision.h"
#include "platform/DisplayManager.h"
#include "platform/OptionsManager.h"
#include "resource/Bitmap.h"
#include "resource/CorvelAnimation.h"
#include "resource/TextureUpload.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"
#include "script/LuaManager.h"
#include "util/Numbers.h"

using H = HitboxRecord;

namespace {

RootProjectile::Siphon gSiphon;
RootProjectile* gCurrentShot = nullptr;
int32_t gLastPlayerHitId = 0;
DestroyedHooks<RootProjectile> gMovedHooks;

// How far outside the view a projectile may drift before it is dropped.
constexpr float kOffscreenMargin = 160.0f;

constexpr const char* kFlameAnimation = "Root/Animations/Enemies/DragonTank/FlameSprite";

// The animation registered at `path`, quietly null when there is none.
CorvelAnimation* FindAnimation(const char* path) {
    DataLibrary* library = GetDataLibrary();
    if (!path || !*path || !library) return nullptr;
    const bool quiet = library->ErrorsSuppressed();
    library->SetSuppressErrors(true);
    RootObject* entry = library->GetEntry(path);
    library->SetSuppressErrors(quiet);
    return dynamic_cast<CorvelAnimation*>(entry);
}

bool OptionOn(const char* name) {
    OptionsManager* options = GetOptionsManager();
    return options && options->GetBool(name);
}

// The built-in flame: flies along "fAngle" at 5 pixels a tick and burns out
// when "iLifetime" runs below 1.
void FlameLogic(RootProjectile& flame) {
    EntityDataList& data = flame.GetData();
    const float angle = data.GetDataFloat("fAngle");
    const int32_t life = data.GetDataInt("iLifetime") - 1;
    flame.Translate(5.0f * std::cos(angle), 5.0f * std::sin(angle));
    data.SetDataInt("iLifetime", life);
    if (life < 1) flame.SetDestruct(true);
}

void FlameRender(RootProjectile& flame) {
    const int32_t life = flame.GetData().GetDataInt("iLifetime");
    CorvelAnimation* animation = FindAnimation(kFlameAnimation);
    flame.SetCurrentFrame(animation ? animation->GetFrame((60 - life) / 11) : nullptr);
    flame.SetDrawingOffsets(-9.0f, -19.0f);
}

}  // namespace

RootProjectile::RootProjectile() {
    type = ObjectType::kProjectile;
    name_ = "Unnamed Projectile";
    shotId_ = id;
}

RootProjectile::~RootProjectile() {
    if (gCurrentShot == this) gCurrentShot = nullptr;
}

void AddProjectileMovedHook(ProjectileMovedHook hook, void* context) { gMovedHooks.Add(hook, context); }
void RemoveProjectileMovedHook(ProjectileMovedHook hook, void* context) { gMovedHooks.Remove(hook, context); }

void RootProjectile::HitboxChanged() {
    // Whoever files it knows it by its entry; before registration nobody
    // does, and registering reads the rectangle.
    gMovedHooks.Call(this);
}

void RootProjectile::LendHitbox() {
    hitboxLent_ = true;
    HitboxChanged();
}

RootProjectile::Siphon& RootProjectile::GetSiphon() { return gSiphon; }
RootProjectile* RootProjectile::GetCurrentShot() { return gCurrentShot; }
int32_t& RootProjectile::LastPlayerHitId() { return gLastPlayerHitId; }
void RootProjectile::ResetProgramState() {
    gSiphon = Siphon{};
    gCurrentShot = nullptr;
    gLastPlayerHitId = 0;
}

RootProjectile* RootProjectile::ActiveProjectile(const char* function) {
    return ActiveAs<RootProjectile>(function, [](int32_t t) { return IsProjectileType(t); });
}

// The hit queries read the flags and the blocking state as they are when
// asked: nothing to tell anyone.
void RootProjectile::SetTargetFlags(uint8_t flags) { targetFlags_ = flags; }

void RootProjectile::SetBusterBlocker(bool on) { busterBlocker_ = on; }

void RootProjectile::SetBlockerState(int32_t state) { blockerState_ = state; }

bool RootProjectile::IsPlain() const { return typeid(*this) == typeid(RootProjectile); }

void RootProjectile::SetAlwaysPersist(bool on) {
    alwaysPersist_ = on;
    if (on) neverPersist_ = false;
}

void RootProjectile::SetNeverPersist(bool on) {
    neverPersist_ = on;
    if (on) alwaysPersist_ = false;
}

void RootProjectile::SetObstacle(bool on) {
    if (on == isObstacle_) return;
    isObstacle_ = on;
    // The solidity query only asks the entities it gathered; once in the
    // main list, this one must be gathered again (or dropped).
    EntityManager* entities = GetEntityManager();
    if (entities && GetOwner()) entities->RegatherSolidEntities();
}

bool RootProjectile::HasHit(int32_t entityId) const {
    for (int32_t hit : hitList_)
        if (hit == entityId) return true;
    return false;
}

void RootProjectile::RememberHit(int32_t entityId) {
    if (!HasHit(entityId)) hitList_.push_back(entityId);
}

void RootProjectile::StartFollowPlayer(int32_t ticks, bool facingLeft, float recordedY, float offsetX, float offsetY) {
    follow_ = Follow{true, false, false, ticks, facingLeft, recordedY, offsetX, offsetY};
}

// --- Position and movement ---------------------------------------------------------

void RootProjectile::SetPosition(float x, float y) {
    hitbox_[H::kX] = x;
    hitbox_[H::kY] = y;
    RecomputeHitbox();
}

void RootProjectile::GetOffsets(float& left, float& top, float& right, float& bottom) const {
    left = offsets_[0];
    top = offsets_[1];
    right = offsets_[2];
    bottom = offsets_[3];
}

void RootProjectile::SetOffsets(float left, float top, float right, float bottom) {
    offsets_[0] = left;
    offsets_[1] = top;
    offsets_[2] = right;
    offsets_[3] = bottom;
    RecomputeHitbox();
}

void RootProjectile::RecomputeHitbox() {
    hitbox_[H::kLeft] = hitbox_[H::kX] + offsets_[0];
    hitbox_[H::kTop] = hitbox_[H::kY] + offsets_[1];
    hitbox_[H::kRight] = hitbox_[H::kX] + offsets_[2];
    hitbox_[H::kBottom] = hitbox_[H::kY] + offsets_[3];
    HitboxChanged();
}

void RootProjectile::Translate(float dx, float dy) {
    hitbox_[H::kX] += dx;
    hitbox_[H::kLeft] += dx;
    hitbox_[H::kRight] += dx;
    hitbox_[H::kY] += dy;
    hitbox_[H::kTop] += dy;
    hitbox_[H::kBottom] += dy;
    HitboxChanged();
}

void RootProjectile::Move(float dx, float dy, float dz) {
    if (ignoreClips_) {
        Translate(dx, dy);
        return;
    }
    MoveHitbox(dx, dy, dz, hitbox_);
    HitboxChanged();
}

void RootProjectile::RunMove(float dx, float dy, float dz) {
    // The switch is the mover's; a plain translation never reaches the mover
    // to clear it, so it is only set when the mover runs.
    if (!ignoreClips_) GetMovementSwitches().freeMove = true;
    Move(dx, dy, dz);
}

void RootProjectile::RunWallCrawl(int32_t steps) {
    WallCrawl(steps, hitbox_);
    RecomputeHitbox();
}

bool RootProjectile::OverlapsBox(const HitboxRecord& box) const { return HitboxesOverlap(hitbox_, box); }

bool RootProjectile::IsOnScreen() const {
    HitboxRecord view;
    GetCameraView(view[H::kLeft], view[H::kTop], view[H::kRight], view[H::kBottom]);
    return HitboxesOverlap(view, hitbox_);
}

// --- Scripts -----------------------------------------------------------------------

void RootProjectile::SetLogicScript(const std::string& path) {
    if (path == "OVERRIDE_DRAGONFLAME") {
        logicScript_.clear();
        logicOverride_ = FlameLogic;
        renderOverride_ = FlameRender;
        flame_ = true;
        return;
    }
    // A script replaces the flame, its drawing included.
    if (flame_) renderOverride_ = nullptr;
    flame_ = false;
    logicOverride_ = nullptr;
    logicScript_ = path;
}

void RootProjectile::RunHook(const std::string& path, int number) {
    if (path.empty()) return;
    LuaManager* lua = GetLuaManager();
    DataLibrary* library = GetDataLibrary();
    if (!lua || !library) return;
    // The script may replace the path it runs from.
    const std::string copy = path;
    library->PushActiveEntity(this);
    lua->SetArgumentCount(1);
    lua->AddArgument(static_cast<double>(number));
    lua->ExecuteFile(copy.c_str());
    library->PopActiveEntity();
}

// --- Drawing state -----------------------------------------------------------------

bool RootProjectile::SetRenderFrame(const char* path, int32_t frame, float offsetX, float offsetY) {
    drawOffsetX_ = offsetX;
    drawOffsetY_ = offsetY;
    CorvelAnimation* animation = FindAnimation(path);
    if (!animation) {
        // Asked for every frame by a render script: said once.
        if (!reportedMissingFrame_) {
            std::fprintf(stderr, "RootProject:  SetFrame - Error, no Animation %s\n", path ? path : "(null)");
            reportedMissingFrame_ = true;
        }
        currentFrame_ = nullptr;
        framePath_.clear();
        return false;
    }
    // Kept as a path and index, looked up when drawn: a purge of the library
    // may take the animation away while the projectile lives.
    framePath_ = path;
    frameIndex_ = frame;
    currentFrame_ = nullptr;
    return true;
}

void RootProjectile::SetCurrentFrame(Bitmap* frame) {
    currentFrame_ = frame;
    framePath_.clear();
}

void RootProjectile::SetUnderlay(float r, float g, float b) {
    underlayOn_ = true;
    underlay_[0] = r;
    underlay_[1] = g;
    underlay_[2] = b;
    underlay_[3] = 1.0f;
}

// --- RootEntity slots --------------------------------------------------------------

void RootProjectile::GetPosition(float& x, float& y, float& z) {
    x = hitbox_[H::kX];
    y = hitbox_[H::kY];
    z = hitbox_[H::kZ];
}

bool RootProjectile::IsSideBlocked(int side) { return IsHitboxSideBlocked(hitbox_, side); }

bool RootProjectile::IsSolidAt(int x, int y) {
    return isObstacle_ && x >= hitbox_[H::kLeft] && x <= hitbox_[H::kRight] - 1 && y >= hitbox_[H::kTop] &&
           y <= hitbox_[H::kBottom] - 1;
}

void RootProjectile::OnMapLoad() { RunHook(resetScript_, ProjectileHook::kReset); }

void RootProjectile::OnHostilesCleaned() {
    // Only what is listed as a projectile: a projectile class registered
    // under another kind keeps its targets.
    if (IsProjectileType(type) && (GetTargetFlags() & ProjectileTarget::kPlayer))
        SetTargetFlags(ProjectileTarget::kNone);
}

void RootProjectile::Update() {
    ++lifetime_;
    bool endUpdate = false;
    UpdateSiphon(endUpdate);
    if (endUpdate) return;

    if (IsFollowingPlayer()) {
        UpdateFollowPlayer();
    } else if (!noAutoMove_) {
        Move(speeds_[0], speeds_[1], 0.0f);
    }

    if (despawnTimer_ > 0) {
        --despawnTimer_;
        if (despawnTimer_ <= 0) SetDestruct(true);
    }

    if (!blockOffscreen_) CheckOffscreen();
    RunLogic();
    CheckHits();
}

void RootProjectile::UpdateSiphon(bool& endUpdate) {
    const Siphon& siphon = gSiphon;
    if (siphon.active && buster_ && !siphoned_) {
        siphoned_ = true;
        const float dx = siphon.x - hitbox_[H::kX], dy = siphon.y - hitbox_[H::kY];
        // A point (or a shot) a script put out of all range: checked, not
        // an undefined conversion.
        siphonTicks_ = TruncToInt(std::sqrt(dx * dx + dy * dy) / 5.0f);
        siphonX_ = siphon.x;
        siphonY_ = siphon.y;
        endUpdate = true;
        return;
    }
    if (!siphoned_) return;
    endUpdate = true;
    if (!siphon.active) {
        SetDestruct(true);
        return;
    }
    --siphonTicks_;
    despawnTimer_ = 2;
    if (siphonTicks_ <= 0) {
        SetDestruct(true);
        return;
    }
    const float x = hitbox_[H::kX], y = hitbox_[H::kY];
    const float dx = siphon.x - x, dy = siphon.y - y;
    const float toPoint = std::sqrt(dx * dx + dy * dy);
    const float ox = siphonX_ - x, oy = siphonY_ - y;
    const float toRemembered = std::sqrt(ox * ox + oy * oy);
    // A point that moved away lengthens the step; one that came closer
    // costs a tick per five pixels instead.
    float step = toPoint + 5.0f - toRemembered;
    siphonX_ = siphon.x;
    siphonY_ = siphon.y;
    // A point that jumped from very far away would make this a loop adding
    // 5 to a float too large to change: beyond a few thousand rounds the
    // count is worked out instead.
    if (step < -5000.0f) {
        const double rounds = std::ceil((5.0 - static_cast<double>(step)) / 5.0);
        siphonTicks_ = TruncToInt(std::max(static_cast<double>(siphonTicks_) - rounds, 0.0));
        step = 5.0f;
    }
    while (step < 5.0f) {
        step += 5.0f;
        --siphonTicks_;
    }
    const float angle = std::atan2(dy, dx);
    Translate(step * std::cos(angle), step * std::sin(angle));
    RunLogic();
}

void RootProjectile::UpdateFollowPlayer() {
    --follow_.ticks;
    if (follow_.xReleased && follow_.yReleased) return;
    EntityManager* entities = GetEntityManager();
    PlayerEntity* player = entities ? entities->GetPlayer() : nullptr;
    if (!player) return;
    if (player->IsFacingLeft() != follow_.facingLeft) {
        follow_.xReleased = follow_.yReleased = true;
        return;
    }
    HitboxRecord box;
    player->GetHitbox(box);
    float x = hitbox_[H::kX], y = hitbox_[H::kY];
    if (!follow_.xReleased) {
        if (player->GetVelocityX() != 0.0f) x = box[H::kLeft] + follow_.offsetX;
        else follow_.xReleased = true;
    }
    if (!follow_.yReleased) {
        if (box[H::kTop] == follow_.recordedY) y = box[H::kTop] + follow_.offsetY;
        else follow_.yReleased = true;
    }
    SetPosition(x, y);
}

void RootProjectile::CheckOffscreen() {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    GetCameraView(left, top, right, bottom);
    // The point the rectangle hangs from, taken back from the rectangle's
    // corner (left less the left offset): for a rectangle hung far off its
    // point (a strike column 400 pixels tall) it is the point that counts,
    // so a column standing in plain view is never dropped.
    const float px = hitbox_[H::kLeft] - offsets_[0], py = hitbox_[H::kTop] - offsets_[1];
    if (buster_) {
        HitboxRecord view, shifted = hitbox_;
        view[H::kLeft] = left;
        view[H::kTop] = top;
        view[H::kRight] = right;
        view[H::kBottom] = bottom;
        shifted[H::kLeft] -= offsets_[0];
        shifted[H::kRight] -= offsets_[0];
        shifted[H::kTop] -= offsets_[1];
        shifted[H::kBottom] -= offsets_[1];
        if (!HitboxesOverlap(view, shifted)) {
            SetDestruct(true);
            return;
        }
    }
    if (px < left - kOffscreenMargin || px > right + kOffscreenMargin || py < top - kOffscreenMargin ||
        py > bottom + kOffscreenMargin)
        SetDestruct(true);
}

void RootProjectile::CheckHits() {
    EntityManager* entities = GetEntityManager();
    if (!entities) return;
    std::vector<RootProjectile*> found;

    if (buster_) {
        // A shield stops shots whatever it is set to hit.
        entities->QueryShotBlockers(hitbox_, found);
        if (!found.empty()) {
            found.front()->SetBlockerState(-1);
            OnBlocked();
        }
    } else if (busterTarget_) {
        found.clear();
        entities->QueryTargets(ProjectileTarget::kEnemies, hitbox_, found);
        for (RootProjectile* shot : found) {
            if (shot == this || !shot->IsBuster()) continue;
            gCurrentShot = shot;
            OnBusterTargetHit();
            gCurrentShot = nullptr;
            if (!shot->GetPierces()) shot->OnImpact();
            break;
        }
    } else if (!breakable_) {
        RootEntity* player = entities->GetPlayer();
        if (player && player->HasHitbox()) {
            HitboxRecord box;
            player->GetHitbox(box);
            if (OverlapsBox(box)) OnImpact();
        }
    } else {
        found.clear();
        entities->QueryTargets(ProjectileTarget::kObstacles, hitbox_, found);
        if (!found.empty()) ImpactAndDestroy();
    }

    // A plain projectile's OnTouchProjectile does nothing: no need to look.
    if (immuneToInterception_ || IsPlain()) return;
    found.clear();
    entities->QueryTargets(ProjectileTarget::kAll, hitbox_, found);
    for (RootProjectile* other : found) {
        if (other != this) OnTouchProjectile(other);
    }
}

// --- Drawing -----------------------------------------------------------------------

Bitmap* RootProjectile::ChooseFrame(float& offsetX, float& offsetY) {
    offsetX = drawOffsetX_;
    offsetY = drawOffsetY_;
    if (renderOverride_) {
        renderOverride_(*this);
        offsetX = drawOffsetX_;
        offsetY = drawOffsetY_;
        return CurrentFrame();
    }
    if (frameOverride_) return frameOverride_(*this, offsetX, offsetY);
    if (!animationPath_.empty()) {
        CorvelAnimation* animation = FindAnimation(animationPath_.c_str());
        Bitmap* frame = animation ? animation->FrameAt(animationTimer_) : nullptr;
        ++animationTimer_;
        if (!animation && !ignoreMissingAnimation_ && !reportedMissingAnimation_) {
            // Every frame asks again; the message is said once.
            std::fprintf(stderr,
                         "RootProjectile::GetProjectileAnimationFrame: Error, no Animation matched the library path "
                         "%s.\n",
                         animationPath_.c_str());
            reportedMissingAnimation_ = true;
        }
        return frame;
    }
    if (!renderScript_.empty()) {
        SetCurrentFrame(nullptr);
        RunHook(renderScript_, ProjectileHook::kRender);
        offsetX = drawOffsetX_;
        offsetY = drawOffsetY_;
    }
    return CurrentFrame();
}

Bitmap* RootProjectile::CurrentFrame() const {
    if (framePath_.empty()) return currentFrame_;
    CorvelAnimation* animation = FindAnimation(framePath_.c_str());
    return animation ? animation->GetFrame(frameIndex_) : nullptr;
}

float RootProjectile::DrawDepth() const { return GetDepth() == -2.0f ? 0.0f : GetDepth(); }

void RootProjectile::Render() {
    float offsetX = 0.0f, offsetY = 0.0f;
    // Chosen with or without drawing: scripts and the animation timer keep
    // running the same either way.
    Bitmap* frame = ChooseFrame(offsetX, offsetY);
    const bool showHitboxes = OptionOn("ShowHitboxes");
    if (!frame && !showHitboxes && !underlayOn_) return;
    if (!DrawingWithGL()) return;

    const float left = hitbox_[H::kLeft], top = hitbox_[H::kTop];
    const float w = hitbox_[H::kRight] - left, h = hitbox_[H::kBottom] - top;
    DisplayManager* display = GetDisplayManager();
    glPushMatrix();
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glTranslatef(left, top, DrawDepth());
    if (forceWhite_ && display) display->UseProgram("XForceWhite");
    if (frame) {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glEnable(GL_TEXTURE_2D);
        glPushMatrix();
        if (rotation_ != 0.0f) {
            glTranslatef(w / 2.0f, h / 2.0f, 0.0f);
            glRotatef(rotation_, 0.0f, 0.0f, 1.0f);
            glTranslatef(-w / 2.0f, -h / 2.0f, 0.0f);
        }
        frame->Draw(static_cast<float>(static_cast<int>(offsetX)), static_cast<float>(static_cast<int>(offsetY)),
                    flipFlag_);
        glPopMatrix();
    }
    if (forceWhite_ && display) display->UseProgram(nullptr);
    if (underlayOn_) {
        glDisable(GL_TEXTURE_2D);
        glColor4f(underlay_[0], underlay_[1], underlay_[2], underlay_[3]);
        glBegin(GL_QUADS);
        glVertex2f(offsetX, offsetY);
        glVertex2f(offsetX + w, offsetY);
        glVertex2f(offsetX + w, offsetY + h);
        glVertex2f(offsetX, offsetY + h);
        glEnd();
        glEnable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (showHitboxes) RenderHitboxRecord(hitbox_);
    glPopAttrib();
    glPopMatrix();
}

// --- Slots of its own --------------------------------------------------------------

void RootProjectile::OnBlocked() { RunHook(blockScript_, ProjectileHook::kBlocked); }
void RootProjectile::OnImpact() { RunHook(impactScript_, ProjectileHook::kImpact); }
void RootProjectile::OnBusterTargetHit() {
    SetDestruct(true);
    RunHook(busterTargetScript_, ProjectileHook::kBusterTargetHit);
}
void RootProjectile::OnHitPlayer() { RunHook(hitPlayerScript_, ProjectileHook::kHitPlayer); }
void RootProjectile::ImpactAndDestroy() {
    OnImpact();
    SetDestruct(true);
}
void RootProjectile::RunLogic() {
    if (logicOverride_)
        logicOverride_(*this);
    else
        RunHook(logicScript_, ProjectileHook::kLogic);
    RecomputeHitbox();
}
void RootProjectile::OnTouchProjectile(RootProjectile*) {}
void RootProjectile::OnHitEnemy(RootEntity*) {}
