-- Each call below gets a value whose conversion to text would run script
-- code that frees what the call has just looked up. Such an argument is
-- refused before anything is looked up, so the metamethods never run.
DL_AddPath("Root/Vars/Test/All/")
local path = "Root/Vars/Test/All/V"
VM_SetVar(path, "N", 1)
local remover = setmetatable({}, { __tostring = function()
    print("metamethod ran")
    VM_RemVar(path)
    return "N"
end })
VM_SetVar(path, remover, 5)
print("set", VM_Exists(path), VM_GetVar(path, "N"))
print("get", VM_GetVar(path, remover))

AIAutoScript_Create("Holder")
RE_DefineData("v", "S", "old")
local rewriter = setmetatable({}, { __tostring = function()
    print("metamethod ran")
    RE_SetData("v", "S", "new")
    return "S"
end })
print("data", RE_GetData("v", rewriter), RE_GetData("v", "S"))
DL_PopActiveEntity()
