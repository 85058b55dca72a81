// What the per-tick control update costs with the default controls: prints
// microseconds per Update for two cases,
//   quiet   no input event in the tick (no snapshot handed over),
//   keys    a keyboard event in every tick, so every key binding is tested,
// each with the "Debug_ControlManager" channel defined and off, as the
// shipped configuration has it.
// Usage: control_update_bench [updates]   (default 200,000)

#include "core/GlobalState.h"
#include "platform/ControlManager.h"
#include "platform/OptionsManager.h"

#include <allegro5/allegro.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

double MicrosecondsPerUpdate(ControlManager& cm, long updates, const ALLEGRO_KEYBOARD_STATE* keys) {
    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < updates; ++i) {
        if (keys) {
            cm.SetKeyboardState(keys);
            cm.HandleInput(ALLEGRO_KEY_Z, -1, -1);
        }
        cm.Update(1, 0);
        cm.EndTick();
    }
    auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count() / static_cast<double>(updates);
}

}  // namespace

int main(int argc, char** argv) {
    long updates = argc > 1 ? std::atol(argv[1]) : 200000;
    if (updates <= 0) updates = 1;
    if (!al_install_system(ALLEGRO_VERSION_INT, nullptr)) return 1;
    {
        OptionsManager options;
        Global().optionsManager = &options;
        options.DefineOwnedBool("Debug_ControlManager", false);
        ControlManager cm;
        cm.DefineDefaultControls(false);
        ALLEGRO_KEYBOARD_STATE keys{};
        SetKeyInState(keys, ALLEGRO_KEY_Z, true);
        SetKeyInState(keys, ALLEGRO_KEY_RIGHT, true);

        std::printf("controls: %d, updates per case: %ld\n", cm.ControlCount(), updates);
        std::printf("quiet  %.3f us per Update\n", MicrosecondsPerUpdate(cm, updates, nullptr));
        std::printf("keys   %.3f us per Update\n", MicrosecondsPerUpdate(cm, updates, &keys));
        cm.ClearTypedChars();
        Global().optionsManager = nullptr;
    }
    al_uninstall_system();
    return 0;
}
