#include "entity/RootProjectile.h"

#include "core/GlobalState.h"
#include "script/DataLibrary.h"
#include "script/LuaManager.h"

namespace {
RootProjectile::Siphon gSiphon;
RootProjectile* gCurrentShot = nullptr;
int32_t gLastPlayerHitId = 0;
}  // namespace

RootProjectile::RootProjectile() {
    type = ObjectType::kProjectile;
    name_ = "Unnamed Projectile";
    shotId_ = id;
}

RootProjectile::~RootProjectile() {
    if (gCurrentShot == this) gCurrentShot = nullptr;
}

RootProjectile::Siphon& RootProjectile::GetSiphon() { return gSiphon; }
RootProjectile* RootProjectile::GetCurrentShot() { return gCurrentShot; }
int32_t& RootProjectile::LastPlayerHitId() { return gLastPlayerHitId; }
void RootProjectile::ResetProgramState() {
    gSiphon = Siphon{};
    gCurrentShot = nullptr;
    gLastPlayerHitId = 0;
}

void RootProjectile::SetAlwaysPersist(bool on) {
    alwaysPersist_ = on;
    if (on) neverPersist_ = false;
}

void RootProjectile::SetNeverPersist(bool on) {
    neverPersist_ = on;
    if (on) alwaysPersist_ = false;
}

void RootProjectile::SetObstacle(bool on) { isObstacle_ = on; }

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

void RootProjectile::SetPosition(float x, float y) {
    hitbox_[HitboxRecord::kX] = x;
    hitbox_[HitboxRecord::kY] = y;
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
    hitbox_[HitboxRecord::kLeft] = hitbox_[HitboxRecord::kX] + offsets_[0];
    hitbox_[HitboxRecord::kTop] = hitbox_[HitboxRecord::kY] + offsets_[1];
    hitbox_[HitboxRecord::kRight] = hitbox_[HitboxRecord::kX] + offsets_[2];
    hitbox_[HitboxRecord::kBottom] = hitbox_[HitboxRecord::kY] + offsets_[3];
}

void RootProjectile::Translate(float dx, float dy) {
    hitbox_[HitboxRecord::kX] += dx;
    hitbox_[HitboxRecord::kLeft] += dx;
    hitbox_[HitboxRecord::kRight] += dx;
    hitbox_[HitboxRecord::kY] += dy;
    hitbox_[HitboxRecord::kTop] += dy;
    hitbox_[HitboxRecord::kBottom] += dy;
}

void RootProjectile::Move(float dx, float dy, float) { Translate(dx, dy); }

bool RootProjectile::OverlapsBox(const HitboxRecord& box) const { return HitboxesOverlap(hitbox_, box); }

bool RootProjectile::IsOnScreen() const { return true; }

void RootProjectile::SetLogicScript(const std::string& path) { logicScript_ = path; }

void RootProjectile::RunHook(const std::string& path, int number) {
    if (path.empty()) return;
    LuaManager* lua = GetLuaManager();
    DataLibrary* library = GetDataLibrary();
    if (!lua || !library) return;
    const std::string copy = path;
    library->PushActiveEntity(this);
    lua->SetArgumentCount(1);
    lua->AddArgument(static_cast<double>(number));
    lua->ExecuteFile(copy.c_str());
    library->PopActiveEntity();
}

bool RootProjectile::SetRenderFrame(const char*, int32_t, float offsetX, float offsetY) {
    drawOffsetX_ = offsetX;
    drawOffsetY_ = offsetY;
    return false;
}

void RootProjectile::SetUnderlay(float r, float g, float b) {
    underlayOn_ = true;
    underlay_[0] = r;
    underlay_[1] = g;
    underlay_[2] = b;
    underlay_[3] = 1.0f;
}

void RootProjectile::GetPosition(float& x, float& y, float& z) {
    x = hitbox_[HitboxRecord::kX];
    y = hitbox_[HitboxRecord::kY];
    z = hitbox_[HitboxRecord::kZ];
}

bool RootProjectile::IsSideBlocked(int) { return false; }

bool RootProjectile::IsSolidAt(int x, int y) {
    return isObstacle_ && x >= hitbox_[HitboxRecord::kLeft] && x <= hitbox_[HitboxRecord::kRight] - 1 &&
           y >= hitbox_[HitboxRecord::kTop] && y <= hitbox_[HitboxRecord::kBottom] - 1;
}

void RootProjectile::OnMapLoad() { RunHook(resetScript_, ProjectileHook::kReset); }

void RootProjectile::Update() {
    ++lifetime_;
    if (!noAutoMove_) Move(speeds_[0], speeds_[1], 0.0f);
    if (despawnTimer_ > 0 && --despawnTimer_ <= 0) SetDestruct(true);
    RunLogic();
}

void RootProjectile::Render() {}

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

RootProjectile* RootProjectile::ActiveProjectile(const char*) { return nullptr; }

void RegisterProjectileFunctions(lua_State*, EntityManager* const*) {}
