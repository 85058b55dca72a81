-- Conversions that raise a Lua error would unwind through the engine's own
-- code and skip its clean-up. They are refused instead: each call prints
-- its usual message and returns normally, and nothing leaks.
local raiser = setmetatable({}, { __tostring = function() error("raised while converting") end })
DL_AddPath("Root/Vars/Test/All/")
print("setvar", pcall(VM_SetVar, "Root/Vars/Test/All/V", raiser, 5))
print("create", pcall(AIAutoScript_Create, "X", raiser, 1, false))
DL_PopActiveEntity()
print("execute", pcall(LM_ExecuteScript, "Data/Scripts/Nothing.lua", raiser))
print("exists", VM_Exists("Root/Vars/Test/All/V"), EM_Exists("X"))
