// Cost of the entity update walk with scripted entities: N auto-scripts,
// each running a small Lua script every tick, headless. Prints microseconds
// per tick for N = 100, 1,000 and 10,000 (and per entity), once with the
// scripts read from disk (how a game tree in development runs: each file is
// compiled once and looked at again once per tick, here while it is recent,
// so its bytes are compared too) and once from a script archive (how a
// shipped game runs: compiled once at boot). Each tick starts as the main
// loop starts it (LuaManager::NewTick). Each figure is the best of three
// runs. Ends with the goals for 1,000 scripts: at most 150 us per tick from
// the archive, 1 ms from disk.
// Usage: entity_update_bench [ticks]   (default 200)

#include "app/Engine.h"
#include "core/GlobalState.h"
#include "entity/AIAutoScript.h"
#include "entity/EntityManager.h"
#include "script/DataLibrary.h"
#include "script/LuaManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The bench makes entities with new and keeps a pointer; registering hands them over.
template <class T>
std::unique_ptr<T> OwnedHere(T* object) {
    return std::unique_ptr<T>(object);
}

const char kScript[] = "gCounter = gCounter + 1\n";

double MicrosPerTick(int count, int ticks, bool archive) {
    ResetGlobalState();
    GlobalState& g = Global();
    g.headless = true;
    g.drawingEnabled = false;
    auto engine = std::make_unique<Engine>();
    Publish(engine->lua, g.luaManager);
    Publish(engine->dataLibrary, g.dataLibrary);
    if (archive) {
        g.luaManager->SetTarballReader([](const std::string&, std::vector<TarballChunk>& chunks) {
            chunks.push_back(TarballChunk{"Data/Scripts/Bench/Tick.lua", kScript, {}});
            return true;
        });
        g.luaManager->BootTarball("Bench.clf");
    }
    g.luaManager->ExecuteString("gCounter = 0");
    EntityManager* entities = Publish(engine->entities, g.entityManager);
    for (int i = 0; i < count; ++i) {
        auto* script = new AIAutoScript();
        script->SetScriptPath("Data/Scripts/Bench/Tick.lua");
        entities->RegisterEntity("Bench", OwnedHere(script));
    }
    LuaManager* lua = g.luaManager;
    lua->NewTick();
    entities->Update();  // warm up
    const auto start = std::chrono::steady_clock::now();
    for (int t = 0; t < ticks; ++t) {
        lua->NewTick();
        entities->Update();
    }
    const auto end = std::chrono::steady_clock::now();
    engine.reset();
    ResetGlobalState();
    return std::chrono::duration<double, std::micro>(end - start).count() / ticks;
}

}  // namespace

int main(int argc, char** argv) {
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 200;
    // The disk case reads Data/Scripts/Bench/Tick.lua from a scratch tree.
    char dir[] = "/tmp/entity_bench_XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) return 1;
    std::system("mkdir -p Data/Scripts/Bench");
    std::ofstream("Data/Scripts/Bench/Tick.lua") << kScript;

    std::printf("%-8s %10s %14s %14s\n", "scripts", "entities", "us/tick", "us/entity");
    double at1000[2] = {0.0, 0.0};
    for (bool archive : {false, true}) {
        for (int n : {100, 1000, 10000}) {
            const int runTicks = n >= 10000 ? ticks / 10 + 1 : ticks;
            // The best of three: the first engine of a process starts cold,
            // and other work on the machine only ever adds time.
            double us = MicrosPerTick(n, runTicks, archive);
            for (int again = 0; again < 2; ++again) us = std::min(us, MicrosPerTick(n, runTicks, archive));
            std::printf("%-8s %10d %14.1f %14.3f\n", archive ? "archive" : "disk", n, us, us / n);
            if (n == 1000) at1000[archive] = us;
        }
    }
    const bool archiveMet = at1000[1] <= 150.0, diskMet = at1000[0] <= 1000.0;
    std::printf("1,000 scripts: archive %.1f us/tick (goal 150: %s), disk %.1f us/tick (goal 1000: %s)\n", at1000[1],
                archiveMet ? "met" : "MISSED", at1000[0], diskMet ? "met" : "MISSED");
    std::system((std::string("rm -rf ") + dir).c_str());
    return 0;
}
