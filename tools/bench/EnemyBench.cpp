// Cost of a busy fight: E scripted enemies, each with a logic script, a
// looping pair of flights, an animation and a two-rectangle hitbox table
// (so two hitbox projectiles each), made by a constructor script through the
// Enemy_, AIMovementHandler_, Enemy_Appearance_ and Hitbox_ functions, and P
// of the player's shots flying back and forth among them, headless. Prints
// microseconds per tick of the entity update for E = 200 and P = 250, 500,
// 1,000 and 2,000 (and for the enemies alone), the best of three runs each,
// scripts from an archive. Ends with the goal: 200 enemies and 1,000 shots
// at most 1 ms per tick.
// Usage: enemy_bench [ticks]   (default 200)

#include "actor/Enemy.h"
#include "app/Engine.h"
#include "app/ScriptFamilies.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/RootProjectile.h"
#include "resource/Bitmap.h"
#include "resource/CorvelAnimation.h"
#include "script/DataLibrary.h"
#include "script/LuaManager.h"
#include "util/Random.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Argument 0 and 1: where the enemy starts. It flies 60 pixels right and
// back for ever; its hitboxes are its top-left and bottom-right quarters.
const char kConstructor[] = R"(
local x, y = tonumber(LM_GetScriptArgument(0)), tonumber(LM_GetScriptArgument(1))
Enemy_SetProperty("Position", x, y)
Enemy_SetProperty("BoundingBoxSize", 24, 24)
Enemy_SetProperty("Health", 1000000)
Enemy_SetProperty("ContactDamage", 2)
Enemy_SetProperty("DoNotDespawnOffScreen")
Enemy_SetProperty("UseBoundingBoxAsHitbox", false)
Enemy_SetProperty("PathToLogicScript", "Data/Scripts/Bench/Logic.lua")
Enemy_Appearance_SetProperty("AnimationsTotal", 1)
Enemy_Appearance_SetProperty("Animation", 0, "Root/Animations/Bench/All/Walk")
Enemy_Appearance_SetProperty("AnimationIndex", 0)
Enemy_Appearance_SetProperty("AnimationDirectionFacing", "Right")
Enemy_PushPropertyAsActiveObject("AIMovementHandler")
AIMovementHandler_AddMovement("AIR_MOVEMENT")
AIMovementHandler_SetProperty("DestinationPosition", x + 60, y)
AIMovementHandler_SetProperty("Speed", 1, 1)
AIMovementHandler_AddMovement("AIR_MOVEMENT")
AIMovementHandler_SetProperty("DestinationPosition", x, y)
AIMovementHandler_SetProperty("Speed", 1, 1)
AIMovementHandler_SetProperty("LoopMovements", true)
DL_PopActiveEntity()
Enemy_PushPropertyAsActiveObject("Hitbox")
Hitbox_SetProperty("NumberOfHitboxes", 2)
Hitbox_SetProperty("NumberOfAnimations", 1)
Hitbox_SetProperty("NumberOfFramesPerAnimation", 0, 2)
Hitbox_AllocateHitboxData()
for frame = 0, 1 do
    Hitbox_SetProperty("Hitbox", 0, frame, "Right", 0, 0, 0, 12, 12)
    Hitbox_SetProperty("Hitbox", 0, frame, "Right", 1, 12, 12, 12, 12)
end
Hitbox_CalculateMissingHitboxes()
DL_PopActiveEntity()
DL_PopActiveEntity()
)";

const char kLogic[] = "gLogicRuns = gLogicRuns + 1\n";

struct Figures {
    double microsPerTick = 0.0;
    int entities = 0;
};

Figures Run(int enemies, int shots, int ticks) {
    ResetGlobalState();
    GlobalState& g = Global();
    g.headless = true;
    g.drawingEnabled = false;
    RandomSeed(1);
    auto engine = std::make_unique<Engine>();
    Publish(engine->lua, g.luaManager);
    RegisterAllScriptFamilies(g.luaManager->GetLuaState());
    Publish(engine->dataLibrary, g.dataLibrary);
    g.luaManager->SetTarballReader([](const std::string&, std::vector<TarballChunk>& chunks) {
        chunks.push_back(TarballChunk{"Data/Scripts/Bench/Constructor.lua", kConstructor, {}});
        chunks.push_back(TarballChunk{"Data/Scripts/Bench/Logic.lua", kLogic, {}});
        return true;
    });
    g.luaManager->BootTarball("Bench.clf");
    g.luaManager->ExecuteString("gLogicRuns = 0");

    // A two-frame animation, two ticks a frame, of 24 x 24 frames.
    Bitmap frames[2];
    for (Bitmap& frame : frames) frame.SetFrameSize(24, 24);
    CorvelAnimation walk;
    walk.SetFrameCount(2);
    walk.SetFrame(0, &frames[0]);
    walk.SetFrame(1, &frames[1]);
    g.dataLibrary->AddPath("Root/Animations/Bench/All/Walk");
    g.dataLibrary->AddEntry("Root/Animations/Bench/All/Walk", &walk, nullptr);

    EntityManager* entities = Publish(engine->entities, g.entityManager);
    // Enemies on a grid over the view (480 x 360), 20 to a row.
    for (int i = 0; i < enemies; ++i) {
        const float x = 10.0f + static_cast<float>(i % 20) * 22.0f, y = 10.0f + static_cast<float>(i / 20) * 30.0f;
        g.luaManager->SetArgumentCount(2);
        g.luaManager->AddArgument(x);
        g.luaManager->AddArgument(y);
        Enemy* enemy = Enemy::CreateRegistered("Bench Enemy", *entities);
        g.dataLibrary->PushActiveEntity(enemy);
        g.luaManager->ExecuteFile("Data/Scripts/Bench/Constructor.lua");
    }
    // The player's shots: they persist, so the count stays, and sweep the
    // view left and right.
    for (int i = 0; i < shots; ++i) {
        auto shot = std::make_unique<RootProjectile>();
        shot->SetOffsets(0.0f, 0.0f, 8.0f, 6.0f);
        shot->SetPosition(static_cast<float>(RandomNext() % 470), static_cast<float>(RandomNext() % 350));
        shot->SetSpeeds((RandomNext() % 2) ? 3.0f : -3.0f, 0.0f);
        shot->SetTargetFlags(ProjectileTarget::kEnemies);
        shot->SetBuster(true);
        shot->SetAlwaysPersist(true);
        shot->SetIgnoreClips(true);
        shot->SetBlockOffscreenDestruction(true);
        shot->SetLogicScript("");
        entities->RegisterProjectile("BenchShot", std::move(shot));
    }
    LuaManager* lua = g.luaManager;
    lua->NewTick();
    entities->Update();  // warm up
    const auto start = std::chrono::steady_clock::now();
    for (int t = 0; t < ticks; ++t) {
        lua->NewTick();
        entities->Update();
        entities->PostUpdate();
    }
    const auto end = std::chrono::steady_clock::now();
    Figures figures;
    figures.microsPerTick = std::chrono::duration<double, std::micro>(end - start).count() / ticks;
    figures.entities = entities->GetMainList().Count();
    engine.reset();
    ResetGlobalState();
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 200;
    std::printf("%-8s %8s %10s %14s\n", "enemies", "shots", "entities", "us/tick");
    double at1000 = 0.0;
    for (int shots : {0, 250, 500, 1000, 2000}) {
        Figures best = Run(200, shots, ticks);
        for (int again = 0; again < 2; ++again) {
            const Figures more = Run(200, shots, ticks);
            best.microsPerTick = std::min(best.microsPerTick, more.microsPerTick);
        }
        std::printf("%-8d %8d %10d %14.1f\n", 200, shots, best.entities, best.microsPerTick);
        if (shots == 1000) at1000 = best.microsPerTick;
    }
    std::printf("200 enemies and 1,000 shots: %.1f us/tick (goal 1000: %s)\n", at1000,
                at1000 <= 1000.0 ? "met" : "MISSED");
    return 0;
}
