// Cost of the projectile hit passes: N live projectiles (buster shots,
// hostile shots, a few shields and buster targets) bouncing around the view
// against M enemies running their bounding-box hit test, headless. Every
// projectile asks the entity manager for what overlaps it each tick (shots
// for shields, targets for shots, everything for the interception pass),
// so the hit queries dominate. Prints microseconds per tick for N = 250,
// 500, 1,000 and 2,000 against M = 12 and 48, the growth from the previous
// N, and a count of what the passes found (interceptions for the weapon
// kind, buster targets replaced for the script kind): runs are seeded and
// read no clock in the game logic, so two builds that answer the queries
// alike print the same counts.
// Usage: projectile_bench [ticks]   (default 200)

#include "actor/Enemy.h"
#include "app/Engine.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/RootProjectile.h"
#include "script/DataLibrary.h"
#include "script/LuaManager.h"
#include "util/Random.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The bench makes entities with new and keeps a pointer; registering hands them over.
template <class T>
std::unique_ptr<T> OwnedHere(T* object) {
    return std::unique_ptr<T>(object);
}

// Keeps inside the view instead of leaving it, so the count stays N.
void Bounce(RootProjectile& p) {
    const HitboxRecord& b = p.Hitbox();
    if (b[HitboxRecord::kLeft] < 4.0f || b[HitboxRecord::kRight] > 476.0f) p.SetSpeeds(-p.GetSpeedX(), p.GetSpeedY());
    if (b[HitboxRecord::kTop] < 4.0f || b[HitboxRecord::kBottom] > 356.0f) p.SetSpeeds(p.GetSpeedX(), -p.GetSpeedY());
}

// A weapon's kind of projectile: a class of its own that reacts to the
// projectiles it touches, so the interception pass runs for it.
class WeaponShot : public RootProjectile {
public:
    void RunLogic() override {
        Bounce(*this);
        RootProjectile::RunLogic();
    }
    void OnTouchProjectile(RootProjectile*) override { ++touches; }
    // Targets outlive what hits them, for a steady count.
    void OnBusterTargetHit() override {}
    static inline long touches = 0;
};

float Rand(int range) { return static_cast<float>(RandomNext() % range); }

// The enemies' logic script: an enemy without one skips its hit test, and
// one that cannot be opened would print an error every tick. An empty
// script, written once.
std::string gEnemyScript;

RootProjectile* MakeProjectile(int i, bool weapons) {
    RootProjectile* p = weapons ? new WeaponShot() : new RootProjectile();
    p->SetPosition(Rand(460) + 8, Rand(340) + 8);
    p->SetOffsets(0, 0, 8, 6);
    p->SetSpeeds(Rand(7) - 3, Rand(5) - 2);
    p->SetAlwaysPersist(true);  // shots fly on through the enemies
    switch (i % 20) {
    case 0:  // a shield
        p->SetBusterBlocker(true);
        p->SetTargetFlags(ProjectileTarget::kPlayer);
        p->SetOffsets(0, 0, 20, 40);
        break;
    case 1:  // a buster target
        p->SetBusterTarget(true, "");
        p->SetOffsets(0, 0, 20, 20);
        break;
    default:
        if (i % 2 == 0) {
            p->SetBuster(true);
            p->SetTargetFlags(ProjectileTarget::kEnemies);
        } else {
            p->SetTargetFlags(ProjectileTarget::kPlayer);
            p->SetDamage(2);
        }
    }
    return p;
}

// `weapons`: every projectile is a WeaponShot; otherwise all are plain
// projectiles as scripts make them (buster targets hit by a shot go, and
// are replaced after the tick). `found`: what the passes found (see above).
double MicrosPerTick(int projectiles, int enemies, int ticks, bool weapons, long& found) {
    WeaponShot::touches = 0;
    long replaced = 0;
    ResetGlobalState();
    GlobalState& g = Global();
    g.headless = true;
    g.drawingEnabled = false;
    auto engine = std::make_unique<Engine>();
    Publish(engine->lua, g.luaManager);
    Publish(engine->dataLibrary, g.dataLibrary);
    EntityManager* entities = Publish(engine->entities, g.entityManager);
    RandomSeed(7);
    for (int i = 0; i < enemies; ++i) {
        auto* enemy = new Enemy();
        enemy->SetLogicScript(gEnemyScript);
        enemy->SetHealth(1 << 30);
        enemy->SetPositionAutoCenter(Rand(440), Rand(320), 0);
        enemy->SetBoundingBoxOffsets(0, 0, 30, 30);
        entities->RegisterEntity("Enemy", OwnedHere(enemy));
    }
    for (int i = 0; i < projectiles; ++i) entities->RegisterProjectile("Bench", OwnedHere(MakeProjectile(i, weapons)));
    entities->Update();  // warm up
    const auto start = std::chrono::steady_clock::now();
    for (int t = 0; t < ticks; ++t) {
        entities->Update();
        entities->PostUpdate();
        if (weapons) continue;
        int alive = 0;
        for (auto walk = entities->GetMainList().StartWalk(); RootEntity* e = walk.Next();) {
            auto* p = RootProjectile::IsProjectileType(e->GetType()) ? static_cast<RootProjectile*>(e) : nullptr;
            if (!p) continue;
            Bounce(*p);
            ++alive;
        }
        for (int i = alive; i < projectiles; ++i) {
            entities->RegisterProjectile("Bench", OwnedHere(MakeProjectile(1, false)));
            ++replaced;
        }
    }
    const auto end = std::chrono::steady_clock::now();
    found = weapons ? WeaponShot::touches : replaced;
    engine.reset();
    ResetGlobalState();
    return std::chrono::duration<double, std::micro>(end - start).count() / ticks;
}

}  // namespace

int main(int argc, char** argv) {
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 200;
    gEnemyScript = (std::filesystem::temp_directory_path() / "ironvale-projectile-bench-enemy.lua").string();
    if (FILE* script = std::fopen(gEnemyScript.c_str(), "w")) {
        std::fputs("-- The bench's enemies think nothing.\n", script);
        std::fclose(script);
    }
    std::printf("%-8s %11s %8s %12s %8s %10s\n", "kind", "projectiles", "enemies", "us/tick", "growth", "found");
    for (bool weapons : {false, true}) {
        for (int m : {12, 48}) {
            double previous = 0.0;
            for (int n : {250, 500, 1000, 2000}) {
                long found = 0;
                const double us = MicrosPerTick(n, m, ticks, weapons, found);
                const char* kind = weapons ? "weapon" : "script";
                if (previous > 0.0)
                    std::printf("%-8s %11d %8d %12.1f %7.2fx %10ld\n", kind, n, m, us, us / previous, found);
                else std::printf("%-8s %11d %8d %12.1f %8s %10ld\n", kind, n, m, us, "-", found);
                std::fflush(stdout);
                previous = us;
            }
        }
    }
    return 0;
}
