#include "entity/Particle.h"

#include <cmath>
#include <limits>

#include "util/Random.h"

namespace {

constexpr int kFadeTicks = 90;

constexpr float kBounceGravity = 0.25f;
constexpr float kFloorBounce = -0.35f;
constexpr float kWallBounce = -0.5f;
constexpr float kFloorFriction = 0.9f;
constexpr float kRestSpeed = 0.05f;

constexpr float kSnowGravity = 0.06125f;
constexpr float kSnowMaxSpeed = 2.5f;
constexpr float kSnowAlpha = 0.7f;
constexpr int kSnowLifetime = 300;

constexpr float kExplosionSpeed = 5.0f;
constexpr float kExplosionSpread = 0.3926991f;  // pi / 8 either side
constexpr float kExplosionDepth = -0.515f;

// Whole pixel steps in a velocity, truncated toward zero. NaN moves nothing;
// anything beyond the step bound is cut to it before the conversion.
int WholeSteps(float v) {
    if (std::isnan(v)) return 0;
    constexpr float kMax = static_cast<float>(Particle::kMaxStepsPerTick);
    if (v >= kMax) return Particle::kMaxStepsPerTick;
    if (v <= -kMax) return -Particle::kMaxStepsPerTick;
    return static_cast<int>(v);
}

// The sub-pixel part that truncation leaves behind (0 for inf and NaN, which
// have none worth keeping).
float Fraction(float v) {
    if (!std::isfinite(v)) return 0.0f;
    return v - std::trunc(v);
}

// World pixel of a coordinate, truncated toward zero. Coordinates too large
// for an int (or NaN) land far outside any level instead of overflowing.
int Pixel(float v) {
    constexpr float kFar = 1073741824.0f;  // 2^30
    if (std::isnan(v)) return std::numeric_limits<int>::min();
    if (v >= kFar) return 1 << 30;
    if (v <= -kFar) return -(1 << 30);
    return static_cast<int>(v);
}

bool Solid(const ParticleWorld& world, float x, float y) {
    return world.isSolid != nullptr && world.isSolid(Pixel(x), Pixel(y));
}

// Whole steps this tick plus the carried fraction: a carry that reaches a
// full pixel either way becomes one more step.
int StepsWithCarry(float v, float& carry) {
    int steps = WholeSteps(v);
    carry += Fraction(v);
    if (carry >= 1.0f) {
        carry -= 1.0f;
        ++steps;
    } else if (carry <= -1.0f) {
        carry += 1.0f;
        --steps;
    }
    return steps;
}

}  // namespace

bool Particle::Update(const ParticleWorld& world) {
    if (lifetime > 0) --lifetime;
    if (lifetime == 0) dead = true;
    // Unlimited (negative) lifetimes never fade.
    if (lifetime >= 0 && lifetime <= kFadeTicks) {
        a = static_cast<float>(lifetime) / static_cast<float>(kFadeTicks);
    }

    switch (mover) {
        case ParticleMover::kBouncing:
            MoveBouncing(world);
            break;
        case ParticleMover::kSnow:
            MoveSnow(world);
            break;
        case ParticleMover::kNone:
            dead = true;
            break;
    }
    return dead;
}

void Particle::MoveBouncing(const ParticleWorld& world) {
    vy += kBounceGravity;
    int sx = StepsWithCarry(vx, carryX);
    int sy = StepsWithCarry(vy, carryY);
    // The carry can add one step past the bound.
    if (sx > kMaxStepsPerTick) sx = kMaxStepsPerTick;
    if (sx < -kMaxStepsPerTick) sx = -kMaxStepsPerTick;
    if (sy > kMaxStepsPerTick) sy = kMaxStepsPerTick;
    if (sy < -kMaxStepsPerTick) sy = -kMaxStepsPerTick;

    // All horizontal steps first, then all vertical ones.
    const int dirX = sx > 0 ? 1 : -1;
    while (sx != 0) {
        const float before = x;
        x += static_cast<float>(dirX);
        if (Solid(world, x, y)) {
            x = before;
            // Wall: half of the motion not made (the blocked step included)
            // comes back the other way through the carry, and the particle
            // rebounds at half speed.
            carryX += -static_cast<float>(sx) * 0.5f;
            vx *= kWallBounce;
            break;
        }
        sx -= dirX;
    }

    const int dirY = sy > 0 ? 1 : -1;
    while (sy != 0) {
        const float before = y;
        y += static_cast<float>(dirY);
        if (Solid(world, x, y)) {
            y = before;
            carryY = 0.0f;
            vy *= kFloorBounce;
            if (vy > 0.0f && vy < 1.0f) vy = 0.0f;
            // Each touch of a floor or ceiling rubs off some sideways speed,
            // so debris lying on the ground comes to rest.
            vx *= kFloorFriction;
            if (vx >= -kRestSpeed && vx <= kRestSpeed) vx = 0.0f;
            break;
        }
        sy -= dirY;
    }
}

void Particle::MoveSnow(const ParticleWorld& world) {
    vy += kSnowGravity;
    if (world.windStrength != 0.0f) {
        vx += std::cos(world.windAngle) * world.windStrength;
        vy += std::sin(world.windAngle) * world.windStrength;
    } else {
        vx = 0.0f;
    }
    if (vx > kSnowMaxSpeed) vx = kSnowMaxSpeed;
    if (vx < -kSnowMaxSpeed) vx = -kSnowMaxSpeed;
    if (vy > kSnowMaxSpeed) vy = kSnowMaxSpeed;

    // Alternate x and y so a flake drifts diagonally rather than in an L.
    // Touching anything solid kills the flake, but it still finishes this
    // tick's steps.
    int sx = WholeSteps(vx);
    int sy = WholeSteps(vy);
    while (sx != 0 || sy != 0) {
        if (sx != 0) {
            const int dir = sx > 0 ? 1 : -1;
            x += static_cast<float>(dir);
            sx -= dir;
            if (Solid(world, x, y)) dead = true;
        }
        if (sy != 0) {
            const int dir = sy > 0 ? 1 : -1;
            y += static_cast<float>(dir);
            sy -= dir;
            if (Solid(world, x, y)) dead = true;
        }
    }
}

int Particle::ExplosionCount() { return RandomNext() % 71 + 30; }

std::unique_ptr<Particle> Particle::MakeExplosionParticle(float x, float y, float angle) {
    auto p = std::make_unique<Particle>();
    // The random draws come in this order: spread, red, green, blue, lifetime.
    const float spread = static_cast<float>(RandomNext() % 20001 - 10000) / 10000.0f;
    const float direction = angle + spread * kExplosionSpread;
    p->vx = kExplosionSpeed * std::cos(direction);
    p->vy = kExplosionSpeed * std::sin(direction);
    p->r = static_cast<float>(RandomNext() % 256) / 255.0f;
    p->g = static_cast<float>(RandomNext() % 256) / 255.0f;
    p->b = static_cast<float>(RandomNext() % 256) / 255.0f;
    p->a = 1.0f;
    p->x = x;
    p->y = y;
    p->z = kExplosionDepth;
    p->lifetime = RandomNext() % 45 + 150;
    p->mover = ParticleMover::kBouncing;
    return p;
}

std::unique_ptr<Particle> Particle::MakeSnow(float x, float y, float z, float windAngle,
                                             float windStrength) {
    auto p = std::make_unique<Particle>();
    p->vx = std::cos(windAngle) * windStrength;
    p->vy = kSnowMaxSpeed;
    p->x = x;
    p->y = y;
    p->z = z;
    p->a = kSnowAlpha;
    p->lifetime = kSnowLifetime;
    p->mover = ParticleMover::kSnow;
    return p;
}
