#pragma once
// A projectile: anything of types 200..299 that can hit the player, enemies
// or obstacles. For now only what the entity manager reads: the target
// flags, the owner, whether it is a buster shot, and its hitbox. Movement,
// scripts and hits join it with the projectile code.

#include <cstdint>

#include "entity/RootEntity.h"

// Bits of a projectile's target flags.
namespace ProjectileTarget {
constexpr uint8_t kNone = 0;
constexpr uint8_t kPlayer = 1;
constexpr uint8_t kEnemies = 2;
constexpr uint8_t kObstacles = 4;
constexpr uint8_t kAll = 255;
}  // namespace ProjectileTarget

class RootProjectile : public RootEntity {
public:
    RootProjectile() {
        type = ObjectType::kProjectile;
        name_ = "Unnamed Projectile";
    }

    uint8_t GetTargetFlags() const { return targetFlags_; }
    void SetTargetFlags(uint8_t flags) { targetFlags_ = flags; }
    // The entity that fired it and keeps it (enemies' body parts); 0 = none.
    int32_t GetOwnerId() const { return ownerId_; }
    void SetOwnerId(int32_t id) { ownerId_ = id; }
    // The player's own shots.
    virtual bool IsBuster() const { return buster_; }
    void SetBuster(bool buster) { buster_ = buster; }
    // Being drawn in by the siphon: no longer a threat to anything.
    bool IsSiphoned() const { return siphoned_; }

    bool HasHitbox() override { return true; }
    void GetHitbox(HitboxRecord& out) override { out = hitbox_; }
    HitboxRecord& Hitbox() { return hitbox_; }

    static bool IsProjectileType(int32_t t) { return t >= 200 && t <= 299; }

private:
    uint8_t targetFlags_ = ProjectileTarget::kNone;
    int32_t ownerId_ = 0;
    bool buster_ = false;
    bool siphoned_ = false;
    HitboxRecord hitbox_;
};
