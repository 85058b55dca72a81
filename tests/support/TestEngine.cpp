/*
 * Boots engine managers one at a time into an Engine record, as start-up does, and keeps the
 * global state's pointers in step. WithMember maps each Managed value to its record member, its
 * global pointer slot and a name for messages. Every operation goes through it, so the generic
 * lambdas see each manager's real types. Booting first checks that the member is empty. Shutting
 * one manager down resets its member, and a full shut-down destroys the record and makes a fresh
 * one.
 */
#include "support/TestEngine.h"

#include "actor/PlayerPony.h"
#include "app/Engine.h"
#include "camera/CameraManager.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "gui/GUIManager.h"
#include "gui/TransitionManager.h"
#include "platform/AudioManager.h"
#include "platform/ControlManager.h"
#include "platform/DisplayManager.h"
#include "platform/OptionsManager.h"
#include "resource/CorvelLumpManager.h"
#include "resource/LoadInterrupt.h"
#include "script/DataLibrary.h"
#include "script/LuaManager.h"
#include "world/MapManager.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

namespace {

// Calls f(member, global pointer, name) for the named manager: the one
// table of which record member and which pointer of the global state
// belong to which manager.
template <class F>
void WithMember(Engine& e, Managed manager, F&& f) {
    GlobalState& g = Global();
    // Each Managed value has its own case; a value outside the enum calls nothing.
    switch (manager) {
        case Managed::Lumps: return f(e.lumps, g.lumpManager, "lump manager");
        case Managed::Lua: return f(e.lua, g.luaManager, "Lua manager");
        case Managed::Controls: return f(e.controls, g.controlManager, "control manager");
        case Managed::Options: return f(e.options, g.optionsManager, "options manager");
        case Managed::Display: return f(e.display, g.displayManager, "display manager");
        case Managed::Loading: return f(e.loadInterrupt, g.loadInterrupt, "loading screen");
        case Managed::Library: return f(e.dataLibrary, g.dataLibrary, "data library");
        case Managed::Audio: return f(e.audio, g.audioManager, "audio manager");
        case Managed::Entities: return f(e.entities, g.entityManager, "entity manager");
        case Managed::Maps: return f(e.maps, g.mapManager, "map manager");
        case Managed::Transitions: return f(e.transitions, g.transitionManager, "transition manager");
        case Managed::Cameras: return f(e.cameras, g.cameraManager, "camera manager");
        case Managed::GUI: return f(e.gui, g.guiManager, "GUI manager");
    }
}

}  // namespace

TestEngine::TestEngine() : engine_(std::make_unique<Engine>()) {}

TestEngine::~TestEngine() = default;

void TestEngine::Boot(std::initializer_list<Managed> managers) {
    // A manager that is already up fails the test and is skipped; the rest still boot, in the
    // order given.
    for (Managed manager : managers)
        if (Free(manager)) BootOne(manager);
}

bool TestEngine::Free(Managed manager) {
    bool free = true;
    // `free` turns false only when the member already holds a manager, and the name goes into the
    // failure message.
    WithMember(*engine_, manager, [&free](auto& member, auto*&, const char* name) {
        if (!member) return;
        ADD_FAILURE() << "The " << name << " is booted twice.";
        free = false;
    });
    return free;
}

// Each one made as start-up makes it (app/Startup.cpp); what start-up does
// with it next is the test's own business.
void TestEngine::BootOne(Managed manager) {
    // T is the manager's type, taken from the global slot's pointer type. Only the entity and
    // audio managers get an extra argument; every other manager is published with none.
    WithMember(*engine_, manager, [](auto& member, auto*& slot, const char*) {
        using T = std::remove_reference_t<decltype(*slot)>;
        if constexpr (std::is_same_v<T, EntityManager>)
            Publish(member, slot, std::unique_ptr<PlayerEntity>(std::make_unique<PlayerPony>()));
        else if constexpr (std::is_same_v<T, AudioManager>)
            Publish(member, slot, CreateAudioManager());
        else
            Publish(member, slot);
    });
}

void TestEngine::BootEntities(std::unique_ptr<PlayerEntity> player) {
    // Makes the same check as Boot, so a second entity manager fails the test instead of replacing
    // the first.
    if (Free(Managed::Entities)) Publish(engine_->entities, Global().entityManager, std::move(player));
}

void TestEngine::BootAudio(std::unique_ptr<AudioManager> audio) {
    if (Free(Managed::Audio)) Publish(engine_->audio, Global().audioManager, std::move(audio));
}

void TestEngine::ShutDown(Managed manager) {
    // Resetting the member destroys that one manager; a manager that is not up is left as it is.
    WithMember(*engine_, manager, [](auto& member, auto*&, const char*) { member.reset(); });
}

void TestEngine::ShutDown() {
    // Destroying the record shuts down whatever it still holds; the fresh record lets the same
    // TestEngine boot again.
    engine_.reset();
    engine_ = std::make_unique<Engine>();
}
