-- LM_
LM_SetSilenceFlag(false)
Show("random", LM_GetRandomNumber(4, 4), LM_GetRandomNumber())
Show("tarball", LM_IsTarball())
LM_BootTarballMode("Data/NoArchive.clf")
Show("call stack", LM_GetCallStack(0), LM_GetCallStack(5))
LM_ExecuteScript("Data/Scripts/Child.lua", 7, "seven")
Show("own args after child", LM_GetNumOfArgs(), LM_GetScriptArgument(0), LM_GetScriptArgument(0, 0) + 1,
     LM_GetScriptArgument(0, 1, "last"))
LM_NewMacro("Greet", "replaced")
LM_Call("Greet", "a")
LM_SetSilenceFlag(true)
LM_GetRandomNumber(1)
LM_SetSilenceFlag(false)

-- OM_
Show("options", OM_GetOption("WinSizeX"), OM_GetOption("ShowFPS"), OM_GetOption("HasteRate"),
     OM_GetOption("Debug_Exercise"), OM_GetOption("Nope"))
OM_SetOption("HasteRate", 2)
OM_SetOption("Nope", 1)
Show("haste", OM_GetOption("HasteRate"))

-- DL_ and VM_
DL_AddPath("Root/Variables/Game/Progress/")
Show("exists before", DL_Exists("Root/Variables/Game/Progress/Lives"))
VM_SetVar("Root/Variables/Game/Progress/Lives", "N", 3)
VM_SetVar("Root/Variables/Game/Progress/Name", "S", "Vale")
VM_SetSaveFlag("Root/Variables/Game/Progress/Name", false)
Show("vars", VM_Exists("Root/Variables/Game/Progress/Lives"), VM_GetVar("Root/Variables/Game/Progress/Lives", "N"),
     VM_GetVar("Root/Variables/Game/Progress/Lives", "S"), VM_GetVar("Root/Variables/Game/Progress/Name", "S"),
     VM_GetVar("Root/Variables/Game/Progress/Missing", "S"))
DL_SetActiveObject("Root/Variables/Game/Progress/Lives")
Show("active", DL_ActiveIsValid(), DL_GetActiveObjectType())
local handle = DL_IndexDLObject()
DL_PushActiveEntity()
Show("pushed", DL_ActiveIsValid())
DL_PopActiveEntity()
Show("popped", DL_ActiveIsValid())
DL_ClearActiveEntity()
DL_PushIndexedObject(handle)
Show("indexed", handle, DL_ActiveIsValid())
DL_ClearPointerIndex()
DL_PopActiveObject()
DL_PrintSysVars("Root/Variables/Game/Progress/")
VM_RemVar("Root/Variables/Game/Progress/Name")
Show("removed", VM_Exists("Root/Variables/Game/Progress/Name"))
DL_Purge("Root/Variables/Game/", false)
Show("purged", VM_Exists("Root/Variables/Game/Progress/Lives"), DL_ActiveIsValid())

-- DataList_ (a script variable carries no data list)
DL_AddPath("Root/Variables/Game/Progress/")
VM_SetVar("Root/Variables/Game/Progress/Lives", "N", 3)
DL_SetActiveObject("Root/Variables/Game/Progress/Lives")
DataList_Define("Speed", "N", 2)
DataList_SetData("Speed", "N", 3)
Show("data list", DataList_GetData("Speed", "N"))

-- FS_
FS_Open("Data/Scripts", true)
local listed = {}
local entry = FS_Iterate()
while entry ~= "NULL" do
    listed[#listed + 1] = entry:match("[^/]*/?$")
    entry = FS_Iterate()
end
Show("scan", table.concat(listed, " "))
FS_Reset()
Show("first again", FS_Iterate():match("%.%.$") ~= nil)
FS_Close()
Show("closed", FS_Iterate())
