#pragma once
// Particles: light, short-lived coloured points (explosion debris, falling
// snow). They are not entities: the entity manager keeps them in its
// "Particle List", ticks each one through Update and draws all of them as a
// single batch of points from the public position and colour fields below.

#include <memory>

#include "core/RootObject.h"

// What a particle needs to know about the world while it moves.
struct ParticleWorld {
    // Pixel solidity query (world pixels, y down). Null: nothing is solid.
    bool (*isSolid)(int x, int y) = nullptr;
    float windAngle = 0.0f;     // radians
    float windStrength = 0.0f;  // 0: no wind
};

enum class ParticleMover {
    kNone,      // no motion; the particle dies on its next update
    kBouncing,  // explosion debris: gravity, bounces off walls and floors
    kSnow,      // snowflake: slow fall pushed by the wind, dies on contact
};

class Particle : public RootObject {
public:
    static constexpr int kUnlimited = -1;
    // Upper bound of whole pixel steps per axis and tick. The bouncing
    // mover's velocity is deliberately left unclamped, so a wild value
    // (or NaN from a script) must neither overflow the float-to-int
    // conversion nor keep the mover stepping for ages; no sane particle
    // comes anywhere near this.
    static constexpr int kMaxStepsPerTick = 4096;

    // One tick: lifetime and fade-out, then the mover. Returns true when
    // the particle is dead and must be removed.
    bool Update(const ParticleWorld& world);

    // Number of particles in one explosion (30 to 100). Draws one random
    // number; the manager calls it once, before making the particles.
    static int ExplosionCount();
    // One explosion particle flying out from (x, y) at about `angle`
    // radians (plus or minus pi / 8). Draws five random numbers.
    static std::unique_ptr<Particle> MakeExplosionParticle(float x, float y, float angle);
    // One snowflake; the wind at spawn time gives its first sideways speed.
    static std::unique_ptr<Particle> MakeSnow(float x, float y, float z, float windAngle,
                                              float windStrength);

    // Drawing reads these directly.
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    bool dead = false;
    int lifetime = kUnlimited;  // ticks left

    ParticleMover mover = ParticleMover::kNone;
    float vx = 0.0f, vy = 0.0f;
    // Sub-pixel movement kept between ticks (bouncing mover only).
    float carryX = 0.0f, carryY = 0.0f;

private:
    void MoveBouncing(const ParticleWorld& world);
    void MoveSnow(const ParticleWorld& world);
};
