#include "entity/AIAutoScript.h"

#include "core/GlobalState.h"
#include "script/DataLibrary.h"
#include "script/LuaManager.h"

AIAutoScript::AIAutoScript() {
    type = ObjectType::kAutoScript;
    name_ = "Unnamed AutoScript";
}

void AIAutoScript::SetInterval(int32_t interval) {
    if (interval <= 0) return;
    interval_ = interval;
    countdown_ = interval;
}

void AIAutoScript::RunScript(double n) {
    LuaManager* lua = GetLuaManager();
    if (!lua || scriptPath_.empty()) return;
    // A copy: the script may change this object's path.
    const std::string path = scriptPath_;
    // The script acts on its own auto-script (RE_GetData, RE_SetDestruct,
    // AIAutoScript_SetProperty): it runs as the active object, and whatever
    // was active before is back afterwards, whether or not the script ran.
    DataLibrary* library = GetDataLibrary();
    if (library) library->PushActiveEntity(this);
    lua->SetArgumentCount(1);
    lua->AddArgument(n);
    lua->ExecuteFile(path.c_str());
    if (library) library->PopActiveEntity();
}

void AIAutoScript::Update() {
    if (--countdown_ > 0) return;
    countdown_ = interval_;
    RunScript(1.0);
}
