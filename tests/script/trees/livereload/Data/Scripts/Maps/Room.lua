-- On the floor west of the wall. The director is made again by every
-- reload; its tick count is a global and carries on.
MapM_SetPlayerStart(100, 188, 0)
AIAutoScript_Create("Director", "Data/Scripts/Room/Director.lua", 1, false)
