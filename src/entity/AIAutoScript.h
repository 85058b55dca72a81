#pragma once
// An entity that runs a script every `interval` ticks (with the number 1;
// 0 when the creator asks for a run at once). Level scripts use it for
// timed events; headless tests use it to drive Lua code tick by tick.

#include <cstdint>
#include <string>

#include "entity/RootEntity.h"

class AIAutoScript : public RootEntity {
public:
    AIAutoScript();

    // Values of 0 and below are ignored: the script keeps running every
    // `interval` ticks as before (every tick by default).
    void SetInterval(int32_t interval);
    int32_t GetInterval() const { return interval_; }
    int32_t GetCountdown() const { return countdown_; }
    void SetScriptPath(const char* path) { scriptPath_ = path ? path : ""; }
    // Empty when none was given.
    const std::string& GetScriptPath() const { return scriptPath_; }
    // Runs the script (if any) with `n` as its one argument and this
    // auto-script as the data library's active object for the run.
    void RunScript(double n);

    // Counts down; at 0 the countdown restarts and the script runs.
    void Update() override;

private:
    int32_t interval_ = 1;
    int32_t countdown_ = 1;
    std::string scriptPath_;
};

struct lua_State;
class EntityManager;
// AIAutoScript_ family; new auto-scripts go to the entity manager that
// `manager` points at when they are made.
void RegisterAutoScriptFunctions(lua_State* L, EntityManager* const* manager);
