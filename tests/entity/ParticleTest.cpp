/*
 * Tests particle creation and per-tick motion in isolation, with solidity supplied by plain
 * functions through ParticleWorld and randomness pinned by RandomSeed. Explosion tests check
 * counts, speed, spread, colour and lifetime against their ranges and the exact order of random
 * draws. Lifetime tests check expiry and the fade-out. Snow tests check falling, wind limits, the
 * alternating step pattern and dying on contact. Bounce tests check reflection, friction,
 * fractional carries and coming to rest. Throughout, Update returns true on the tick the particle
 * is to be removed.
 */
#include "entity/Particle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "util/Random.h"

namespace {

constexpr float kPi = 3.14159265f;

// Worlds for the solidity query (a plain function pointer, so no captures).
bool FloorAt100(int, int y) { return y >= 100; }
bool WallRightOf100(int x, int) { return x >= 100; }
bool WallLeftOf0(int x, int) { return x < 0; }
bool Box(int x, int y) { return x < 0 || x >= 200 || y < 0 || y >= 100; }
// An open column from x 90 to 109 above a floor at y 300; everything beside it is solid.
bool NarrowShaft(int x, int y) { return x < 90 || x >= 110 || y >= 300; }
// A floor at y 100 with a raised step from x 120 whose top is y 80, closed in by walls at x 0 and
// x 400.
bool StepFloor(int x, int y) { return y >= 100 || (x >= 120 && y >= 80) || x < 0 || x >= 400; }
bool Ceiling(int, int y) { return y < 0; }

// Truncates toward zero, so a coordinate between -1 and 0 maps to pixel 0, which Box still counts
// as open.
int Pixel(float v) { return static_cast<int>(v); }

// A null solidity function serves as an empty world, through which snow falls until its lifetime
// ends.
ParticleWorld World(bool (*solid)(int, int), float windAngle = 0.0f, float windStrength = 0.0f) {
    ParticleWorld w;
    w.isSolid = solid;
    w.windAngle = windAngle;
    w.windStrength = windStrength;
    return w;
}

// Lifetime is left at its default, which the unlimited-lifetime test shows is kUnlimited.
std::unique_ptr<Particle> Bouncing(float x, float y, float vx, float vy) {
    auto p = std::make_unique<Particle>();
    p->x = x;
    p->y = y;
    p->vx = vx;
    p->vy = vy;
    p->mover = ParticleMover::kBouncing;
    return p;
}

// ---------------------------------------------------------------------------
// Explosions

TEST(ParticleExplosion, CountStaysWithin30To100AndReachesBothEnds) {
    // Twenty thousand draws from a fixed seed reach both 30 and 100, so the exact end checks below
    // are deterministic.
    RandomSeed(12345);
    int lowest = 1000, highest = -1;
    for (int i = 0; i < 20000; ++i) {
        const int n = Particle::ExplosionCount();
        ASSERT_GE(n, 30);
        ASSERT_LE(n, 100);
        lowest = std::min(lowest, n);
        highest = std::max(highest, n);
    }
    EXPECT_EQ(lowest, 30);
    EXPECT_EQ(highest, 100);
}

TEST(ParticleExplosion, ParticlesFlyAtSpeedFiveWithinAnEighthTurnOfTheAngle) {
    // Zero, -kPi and angles off the quarter turns exercise the fold into -pi..pi on both sides.
    const float angles[] = {0.0f, kPi / 2.0f, -kPi, 3.0f, -1.25f};
    for (const float angle : angles) {
        SCOPED_TRACE("angle " + std::to_string(angle));
        // Reseeding per angle gives every angle the same sequence of draws.
        RandomSeed(777);
        int shortest = 1000, longest = -1;
        float leastSpread = 10.0f, mostSpread = -10.0f;
        for (int i = 0; i < 3000; ++i) {
            auto p = Particle::MakeExplosionParticle(40.0f, -12.5f, angle);
            ASSERT_EQ(p->mover, ParticleMover::kBouncing);
            EXPECT_FLOAT_EQ(p->x, 40.0f);
            EXPECT_FLOAT_EQ(p->y, -12.5f);
            EXPECT_FLOAT_EQ(p->z, -0.515f);
            EXPECT_NEAR(std::hypot(p->vx, p->vy), 5.0f, 1e-4f);
            // Angle between the velocity and the aim, folded into -pi..pi.
            float spread = std::atan2(p->vy, p->vx) - angle;
            while (spread > kPi) spread -= 2.0f * kPi;
            while (spread < -kPi) spread += 2.0f * kPi;
            EXPECT_LE(std::fabs(spread), kPi / 8.0f + 1e-4f);
            leastSpread = std::min(leastSpread, spread);
            mostSpread = std::max(mostSpread, spread);
            // Lifetime is a draw mod 45 plus 150, which gives 150 to 194 inclusive.
            EXPECT_GE(p->lifetime, 150);
            EXPECT_LE(p->lifetime, 194);
            shortest = std::min(shortest, p->lifetime);
            longest = std::max(longest, p->lifetime);
            for (const float c : {p->r, p->g, p->b}) {
                EXPECT_GE(c, 0.0f);
                EXPECT_LE(c, 1.0f);
            }
            EXPECT_EQ(p->a, 1.0f);
            EXPECT_EQ(p->carryX, 0.0f);
            EXPECT_EQ(p->carryY, 0.0f);
        }
        EXPECT_EQ(shortest, 150);
        EXPECT_EQ(longest, 194);
        // The spread really covers both sides, not just a sliver.
        EXPECT_LT(leastSpread, -kPi / 8.0f + 0.01f);
        EXPECT_GT(mostSpread, kPi / 8.0f - 0.01f);
    }
}

// Seeded runs and replays depend on every particle drawing the same numbers
// in the same order: spread, red, green, blue, lifetime.
TEST(ParticleExplosion, DrawsFiveNumbersInAFixedOrder) {
    // Six raw draws give the reference sequence; the particle should consume exactly five, so the
    // next draw after making it equals the sixth.
    RandomSeed(4242);
    int drawn[6];
    for (int& v : drawn) v = RandomNext();

    RandomSeed(4242);
    auto p = Particle::MakeExplosionParticle(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(RandomNext(), drawn[5]);
    // Each colour channel is a draw mod 256 divided by 255, so 0..255 maps onto 0..1.
    EXPECT_FLOAT_EQ(p->r, static_cast<float>(drawn[1] % 256) / 255.0f);
    EXPECT_FLOAT_EQ(p->g, static_cast<float>(drawn[2] % 256) / 255.0f);
    EXPECT_FLOAT_EQ(p->b, static_cast<float>(drawn[3] % 256) / 255.0f);
    EXPECT_EQ(p->lifetime, drawn[4] % 45 + 150);
    // The spread draw mod 20001 minus 10000 gives -10000..10000, then -1..1 after the division;
    // with the aim at 0, atan2 yields the scaled spread directly.
    const float spread = static_cast<float>(drawn[0] % 20001 - 10000) / 10000.0f;
    EXPECT_NEAR(std::atan2(p->vy, p->vx), spread * 0.3926991f, 1e-5f);
}

// ---------------------------------------------------------------------------
// Lifetime and fade-out

TEST(Particle, WithoutAMoverDiesOnItsFirstUpdate) {
    // A default Particle has no mover, so even an empty world kills it on the first update.
    Particle p;
    EXPECT_TRUE(p.Update(World(nullptr)));
    EXPECT_TRUE(p.dead);
}

TEST(Particle, IsRemovedWhenItsLifetimeRunsOutAndFadesOverTheLast90Ticks) {
    struct Case {
        const char* name;
        std::unique_ptr<Particle> (*make)();
        float alphaBeforeFade;
    };
    const Case cases[] = {
        {"snow", [] { return Particle::MakeSnow(10.0f, 0.0f, 0.0f, 0.0f, 0.0f); }, 0.7f},
        {"explosion",
         [] {
             RandomSeed(99);
             return Particle::MakeExplosionParticle(10.0f, 0.0f, -kPi / 2.0f);
         },
         1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = c.make();
        // The loop stops one tick short of the lifetime; each update takes one off, and the final
        // update, at lifetime 1, must return true with alpha 0.
        const int ticks = p->lifetime;
        const ParticleWorld empty = World(nullptr);
        // Starting above any alpha lets the first fading tick pass whatever its value, including
        // snow rising from 0.7 to 1.0 when the fade begins.
        float lastAlpha = 2.0f;
        for (int tick = 1; tick < ticks; ++tick) {
            ASSERT_FALSE(p->Update(empty)) << "tick " << tick;
            ASSERT_EQ(p->lifetime, ticks - tick);
            if (p->lifetime > 90) {
                EXPECT_FLOAT_EQ(p->a, c.alphaBeforeFade);
            } else {
                EXPECT_LT(p->a, lastAlpha);
                lastAlpha = p->a;
            }
            // Both kinds reach alpha 1 at lifetime 90 and 0.5 at 45, so the fade does not start
            // from the spawn alpha.
            if (p->lifetime == 90) {
                EXPECT_FLOAT_EQ(p->a, 1.0f);
            }
            if (p->lifetime == 45) {
                EXPECT_FLOAT_EQ(p->a, 0.5f);
            }
        }
        EXPECT_TRUE(p->Update(empty));
        EXPECT_EQ(p->a, 0.0f);
    }
}

TEST(Particle, UnlimitedLifetimeNeverExpiresOrFades) {
    // After 2000 ticks inside Box, the lifetime must still equal kUnlimited, so it is never
    // counted down.
    auto p = Bouncing(50.0f, 50.0f, 1.0f, 0.0f);
    const ParticleWorld box = World(Box);
    for (int tick = 0; tick < 2000; ++tick) ASSERT_FALSE(p->Update(box));
    EXPECT_EQ(p->a, 1.0f);
    EXPECT_EQ(p->lifetime, Particle::kUnlimited);
}

// ---------------------------------------------------------------------------
// Snow

TEST(ParticleSnow, DiesOnTheTickItTouchesSomethingSolid) {
    struct Case {
        const char* name;
        bool (*solid)(int, int);
        float x, y, windAngle, windStrength;
        // A flake finishes its steps after touching; against a plain floor,
        // wall or ceiling that leaves it inside, around a corner maybe not.
        bool endsInside;
    };
    const Case cases[] = {
        {"straight down", FloorAt100, 10.0f, 0.0f, 0.0f, 0.0f, true},
        {"from a fraction", FloorAt100, 10.0f, 37.9f, 0.0f, 0.0f, true},
        {"drifting right", FloorAt100, 10.0f, 20.0f, 0.0f, 0.3f, true},
        {"drifting left onto a step", StepFloor, 200.0f, 10.0f, kPi, 0.5f, false},
        {"blown into a wall", WallRightOf100, 60.0f, 0.0f, 0.0f, 1.0f, true},
        {"blown up into a ceiling", Ceiling, 5.0f, 40.0f, -kPi / 2.0f, 0.4f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParticleWorld world = World(c.solid, c.windAngle, c.windStrength);
        auto p = Particle::MakeSnow(c.x, c.y, 0.25f, c.windAngle, c.windStrength);
        int tick = 0;
        bool removed = false;
        // 290 ticks stays under the 300-tick snow lifetime shown by the empty-world test, and the
        // lifetime check afterwards confirms the flake died by touching.
        while (!removed && tick < 290) {
            // Checked before every update: a flake never begins a tick inside solid ground, so it
            // dies on the tick it touches, not one later.
            ASSERT_FALSE(c.solid(Pixel(p->x), Pixel(p->y))) << "tick " << tick;
            removed = p->Update(world);
            ++tick;
        }
        ASSERT_TRUE(removed) << "never landed";
        if (c.endsInside) {
            EXPECT_TRUE(c.solid(Pixel(p->x), Pixel(p->y)));
        }
        EXPECT_GT(p->lifetime, 0) << "died of old age rather than by touching";
    }
}

TEST(ParticleSnow, FallsThroughAnEmptyWorldUntilItsLifetimeEnds) {
    auto p = Particle::MakeSnow(0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    // The counter misses the final, removing update, hence ticks + 1.
    int ticks = 0;
    while (!p->Update(World(nullptr))) ++ticks;
    EXPECT_EQ(ticks + 1, 300);
    EXPECT_EQ(p->x, 0.0f);
    // The last update moves too: 300 updates of 2 pixels give 600.
    EXPECT_EQ(p->y, 2.0f * 300.0f);  // 2.5 at most, two whole pixels a tick
}

TEST(ParticleSnow, WindPushesSidewaysUpToTheSpeedLimit) {
    struct Case {
        const char* name;
        float angle, strength;
        float finalVx;  // after many ticks
        int xDirection;
    };
    // Every windy case ends at exactly ±2.5 whatever the strength, so the limit clamps rather than
    // scales; the calm case keeps vx 0.
    const Case cases[] = {
        {"right", 0.0f, 0.1f, 2.5f, +1},
        {"left", kPi, 0.1f, -2.5f, -1},
        {"strong right", 0.0f, 50.0f, 2.5f, +1},
        {"down-left", 3.0f * kPi / 4.0f, 0.2f, -2.5f, -1},
        {"none", 1.0f, 0.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParticleWorld world = World(nullptr, c.angle, c.strength);
        auto p = Particle::MakeSnow(0.0f, 0.0f, 0.0f, c.angle, c.strength);
        float lastX = p->x;
        for (int tick = 0; tick < 100; ++tick) {
            p->Update(world);
            EXPECT_LE(std::fabs(p->vx), 2.5f);
            EXPECT_LE(p->vy, 2.5f);
            // x never moves against the wind's horizontal direction; in the calm case the product
            // is always zero, so the exact check below applies instead.
            EXPECT_GE((p->x - lastX) * static_cast<float>(c.xDirection), 0.0f);
            if (c.xDirection == 0) {
                EXPECT_EQ(p->x, lastX);
            }
            lastX = p->x;
        }
        EXPECT_EQ(p->vx, c.finalVx);
        // The end x lies on the wind's side of 0: positive, negative or exactly 0.
        EXPECT_EQ(p->x, static_cast<float>(c.xDirection) * std::fabs(p->x));
    }
}

TEST(ParticleSnow, SidewaysSpeedStopsAsSoonAsTheWindDrops) {
    // A spawn wind of strength 2 at angle 0 sets vx to 2 at once; the first update in calm air
    // zeroes it before any move, so x stays 10.
    auto p = Particle::MakeSnow(10.0f, 0.0f, 0.0f, 0.0f, 2.0f);
    EXPECT_FLOAT_EQ(p->vx, 2.0f);
    p->Update(World(nullptr, 0.0f, 0.0f));
    EXPECT_EQ(p->vx, 0.0f);
    EXPECT_EQ(p->x, 10.0f);
}

// Globals, because the solidity query is a plain function pointer and cannot capture the pixel to
// test.
int g_pixelX, g_pixelY;
bool OnePixel(int x, int y) { return x == g_pixelX && y == g_pixelY; }

// A flake moving (2, 2) a tick from (10, 10) steps x and y by turns:
// (11, 10), (11, 11), (12, 11), (12, 12).
TEST(ParticleSnow, DiagonalDriftAlternatesXAndYSteps) {
    struct Case {
        int x, y;
        bool touched;
    };
    // The first four pixels lie on the alternating path and count as touches; the other four are
    // next to it but never visited.
    const Case cases[] = {
        {11, 10, true}, {11, 11, true}, {12, 11, true}, {12, 12, true},
        {12, 10, false}, {10, 11, false}, {10, 12, false}, {11, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        g_pixelX = c.x;
        g_pixelY = c.y;
        // vx 2.5 from the wind and the 2.5 spawn fall each give two whole pixels this tick;
        // touched or not, the flake finishes its steps at (12, 12).
        auto p = Particle::MakeSnow(10.0f, 10.0f, 0.0f, 0.0f, 2.5f);
        EXPECT_EQ(p->Update(World(OnePixel, 0.0f, 2.5f)), c.touched);
        EXPECT_EQ(p->x, 12.0f);
        EXPECT_EQ(p->y, 12.0f);
    }
}

TEST(ParticleSnow, UpwardWindLiftsTheFlake) {
    // Wind at -kPi / 2 points straight up, so its strength comes off vy each tick.
    auto p = Particle::MakeSnow(0.0f, 500.0f, 0.0f, -kPi / 2.0f, 0.3f);
    const ParticleWorld world = World(nullptr, -kPi / 2.0f, 0.3f);
    p->Update(world);
    // First tick: 2.5 plus 0.06125 minus the wind's 0.3 gives 2.26125, still falling.
    EXPECT_FLOAT_EQ(p->vy, 2.5f + 0.06125f - 0.3f);  // spawned falling at 2.5
    for (int tick = 1; tick < 30; ++tick) p->Update(world);
    EXPECT_LT(p->vy, 0.0f);
    EXPECT_LT(p->y, 500.0f);
}

// ---------------------------------------------------------------------------
// Bouncing

// Debris dropped into a scene never enters a solid pixel and ends up lying
// still on the ground.
TEST(ParticleBounce, ComesToRestWithoutEverEnteringSolidGround) {
    struct Case {
        const char* name;
        bool (*solid)(int, int);
        float x, y, angle;
        unsigned seed;
    };
    // Each case has its own seed, so spread, colour and lifetime differ from case to case but stay
    // reproducible.
    const Case cases[] = {
        {"floor, thrown up", FloorAt100, 50.0f, 60.0f, -kPi / 2.0f, 1},
        {"floor, thrown down", FloorAt100, 50.0f, 99.5f, kPi / 2.0f, 2},
        {"box, thrown right", Box, 100.0f, 50.0f, 0.0f, 3},
        {"box, thrown left", Box, 100.0f, 50.0f, kPi, 4},
        {"box, into the top corner", Box, 190.0f, 5.0f, -kPi / 4.0f, 5},
        {"shaft, bouncing wall to wall", NarrowShaft, 100.0f, 0.0f, 0.1f, 6},
        {"step, thrown at its face", StepFloor, 60.0f, 95.0f, -0.2f, 7},
        {"step, dropped on top", StepFloor, 300.0f, 20.0f, kPi / 2.0f, 8},
        {"negative coordinates", Box, 0.5f, 0.5f, 3.0f * kPi / 4.0f, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.solid(Pixel(c.x), Pixel(c.y)));
        RandomSeed(c.seed);
        auto p = Particle::MakeExplosionParticle(c.x, c.y, c.angle);
        p->lifetime = Particle::kUnlimited;  // watch the motion, not the fade
        const ParticleWorld world = World(c.solid);
        // Every one of 600 ticks checks that the truncated pixel stays open, including the
        // negative-coordinate case near Box's corner.
        for (int tick = 0; tick < 600; ++tick) {
            ASSERT_FALSE(p->Update(world));
            ASSERT_FALSE(c.solid(Pixel(p->x), Pixel(p->y)))
                << "inside solid ground at tick " << tick << " (" << p->x << ", " << p->y << ")";
        }
        // At rest vx is exactly 0, but vy is only required to stay below 1 in size, since gravity
        // is re-added each tick and small floor rebounds are kept; the pixel below must be solid.
        EXPECT_EQ(p->vx, 0.0f);
        EXPECT_LT(std::fabs(p->vy), 1.0f);
        EXPECT_TRUE(c.solid(Pixel(p->x), Pixel(p->y) + 1)) << "not lying on the ground";
        const float restX = p->x, restY = p->y;
        // A further 200 ticks must leave the position exactly unchanged.
        for (int tick = 0; tick < 200; ++tick) {
            p->Update(world);
            ASSERT_EQ(p->x, restX);
            ASSERT_EQ(p->y, restY);
        }
    }
}

TEST(ParticleBounce, FloorsAndCeilingsReflectVerticalSpeed) {
    // Gravity (0.25) is added before the move, so vy 3 arrives as 3.25.
    struct Case {
        const char* name;
        bool (*solid)(int, int);
        float y, vx, vy;
        float expectVx, expectVy, expectY;
    };
    // A rebound reverses the arriving speed and scales it by 0.35: 3.25 gives -1.1375 and 0.75
    // gives -0.2625 off the floor, while off the ceiling -2.75 gives 0.9625, which lies between 0
    // and 1 and is dropped, and -3.75 gives 1.3125, which is kept.
    const Case cases[] = {
        {"floor: up at 0.35", FloorAt100, 98.0f, 0.0f, 3.0f, 0.0f, -1.1375f, 99.0f},
        {"floor: sideways speed rubs off", FloorAt100, 98.0f, 1.0f, 3.0f, 0.9f, -1.1375f, 99.0f},
        {"floor: slow sideways speed stops", FloorAt100, 98.0f, 0.05f, 3.0f, 0.0f, -1.1375f, 99.0f},
        // Only a rebound between 0 and 1 (so only off a ceiling) is dropped.
        {"floor: slow rebound kept", FloorAt100, 99.0f, 0.0f, 0.5f, 0.0f, -0.2625f, 99.0f},
        {"floor: just above the stop", FloorAt100, 98.0f, -0.0556f, 3.0f, -0.05004f, -1.1375f,
         99.0f},
        {"ceiling: slow rebound is dropped", Ceiling, 1.0f, 0.0f, -3.0f, 0.0f, 0.0f, 0.0f},
        {"ceiling: fast rebound kept", Ceiling, 1.0f, 0.0f, -4.0f, 0.0f, 1.3125f, 0.0f},
    };
    // A floor hit multiplies sideways speed by 0.9: 1 becomes 0.9 and -0.0556 becomes -0.05004 and
    // survives, but 0.05 becomes 0.045 and is zeroed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = Bouncing(10.0f, c.y, c.vx, c.vy);
        // y ends on the last open pixel: 99 above the floor, 0 below the ceiling.
        p->carryY = 0.5f;
        p->Update(World(c.solid));
        EXPECT_FLOAT_EQ(p->vx, c.expectVx);
        EXPECT_FLOAT_EQ(p->vy, c.expectVy);
        EXPECT_EQ(p->y, c.expectY);
        EXPECT_EQ(p->carryY, 0.0f) << "a blocked vertical move drops the carry";
    }
}

TEST(ParticleBounce, WallsReverseAndHalveHorizontalSpeed) {
    // vy -0.25 cancels gravity, so only the horizontal move happens.
    struct Case {
        const char* name;
        bool (*solid)(int, int);
        float x, vx;
        float expectX, expectVx, expectCarryX;
    };
    const Case cases[] = {
        // 7 steps (carry 0.5): 4 taken, 3 left over; half of them come back.
        {"right wall", WallRightOf100, 95.0f, 7.5f, 99.0f, -3.75f, -1.0f},
        // -7 steps (carry -0.5): 5 taken, -2 left over.
        {"left wall", WallLeftOf0, 5.0f, -7.5f, 0.0f, 3.75f, 0.5f},
        // Already against the wall: the whole move is refused.
        {"touching", WallRightOf100, 99.0f, 2.0f, 99.0f, -1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With vertical motion cancelled, y stays 50 and only the wall hit shows; vx is reversed
        // and halved, 7.5 to -3.75 and 2 to -1.
        auto p = Bouncing(c.x, 50.0f, c.vx, -0.25f);
        p->Update(World(c.solid));
        EXPECT_EQ(p->x, c.expectX);
        EXPECT_EQ(p->y, 50.0f);
        EXPECT_FLOAT_EQ(p->vx, c.expectVx);
        EXPECT_FLOAT_EQ(p->carryX, c.expectCarryX);
    }
}

TEST(ParticleBounce, FractionalSpeedCarriesIntoWholePixels) {
    // vy -0.25 cancels gravity. A carry reaching a whole pixel either way
    // (1 or -1 included) becomes a step: 0.4 carries 0.4, 0.8, then 1.2.
    struct Case {
        float vx;
        float x[4];  // after each of four ticks, from 10
    };
    // Traced for 1.25: the carry goes 0.25, 0.5, 0.75, then 2.0 makes a double step, so x runs 11,
    // 12, 13, 15; for -1.75 the steps are -1, -2, -2, -2.
    const Case cases[] = {
        {0.4f, {10.0f, 10.0f, 11.0f, 11.0f}},
        {0.5f, {10.0f, 11.0f, 11.0f, 12.0f}},
        {-0.5f, {10.0f, 9.0f, 9.0f, 8.0f}},
        {1.25f, {11.0f, 12.0f, 13.0f, 15.0f}},
        {-1.75f, {9.0f, 7.0f, 5.0f, 3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vx);
        auto p = Bouncing(10.0f, 10.0f, c.vx, -0.25f);
        for (const float x : c.x) {
            p->Update(World(nullptr));
            EXPECT_EQ(p->x, x);
        }
    }
}

// ---------------------------------------------------------------------------
// Hostile input: no undefined conversions, no endless stepping.

TEST(Particle, WildValuesStayBoundedAndDefined) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The largest distance a finite coordinate may move in a single tick.
    constexpr float kStep = static_cast<float>(Particle::kMaxStepsPerTick);
    struct Case {
        const char* name;
        ParticleMover mover;
        float x, y, vx, vy;
        float windStrength;
        // Starts in the open inside of the box, so a bouncing particle must
        // stay there whatever its speed: walls stop it, never let it through.
        bool staysInTheBox;
        bool dies;
    };
    const Case cases[] = {
        {"bouncing NaN speed", ParticleMover::kBouncing, 10.0f, 10.0f, nan, nan, 0.0f, true, false},
        {"bouncing infinite speed", ParticleMover::kBouncing, 10.0f, 10.0f, inf, -inf, 0.0f, true, false},
        {"bouncing huge speed", ParticleMover::kBouncing, 10.0f, 10.0f, 1e30f, -1e30f, 0.0f, true, false},
        {"bouncing far away", ParticleMover::kBouncing, 1e30f, -1e30f, 5.0f, 5.0f, 0.0f, false, false},
        {"bouncing NaN position", ParticleMover::kBouncing, nan, nan, 3.0f, 3.0f, 0.0f, false, false},
        // A NaN wind moves nothing, so the flake never touches the box.
        {"snow NaN wind", ParticleMover::kSnow, 10.0f, 10.0f, 0.0f, 0.0f, nan, true, false},
        {"snow huge wind", ParticleMover::kSnow, 10.0f, 10.0f, 0.0f, 0.0f, 1e30f, false, true},
        {"snow far away", ParticleMover::kSnow, -3e9f, 3e9f, 0.0f, 2.5f, 0.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A bare Particle keeps its default lifetime, so within 20 ticks any death comes from
        // touching, not from age.
        Particle p;
        p.mover = c.mover;
        p.x = c.x;
        p.y = c.y;
        p.vx = c.vx;
        p.vy = c.vy;
        // Upward wind for the snow cases, which has no lower speed limit.
        const ParticleWorld world = World(Box, -kPi / 2.0f, c.windStrength);
        for (int tick = 0; tick < 20; ++tick) {
            SCOPED_TRACE("tick " + std::to_string(tick + 1));
            const float x = p.x, y = p.y;
            p.Update(world);
            // A finite coordinate stays finite and moves at most the step
            // bound in a tick.
            for (const auto& [before, after] : {std::pair{x, p.x}, std::pair{y, p.y}}) {
                // A non-finite starting coordinate has no distance to bound, so only finite ones
                // are checked.
                if (!std::isfinite(before)) continue;
                ASSERT_TRUE(std::isfinite(after)) << after;
                EXPECT_LE(std::fabs(after - before), kStep) << before << " -> " << after;
            }
            if (c.staysInTheBox) {
                ASSERT_FALSE(Box(Pixel(p.x), Pixel(p.y))) << p.x << ", " << p.y;
            }
        }
        EXPECT_EQ(p.dead, c.dies);
    }
}

TEST(Particle, StepsPerTickAreBounded) {
    // vx 1e9 with gravity cancelled would mean a billion steps; the move stops at exactly
    // kMaxStepsPerTick pixels.
    auto p = Bouncing(0.0f, 0.0f, 1e9f, -0.25f);
    p->Update(World(nullptr));
    EXPECT_EQ(p->x, static_cast<float>(Particle::kMaxStepsPerTick));

    Particle snow;
    snow.mover = ParticleMover::kSnow;
    // An upward wind of 1e20 likewise lifts the flake by exactly the bound.
    snow.Update(World(nullptr, -kPi / 2.0f, 1e20f));
    EXPECT_EQ(snow.y, -static_cast<float>(Particle::kMaxStepsPerTick));
}

}  // namespace
