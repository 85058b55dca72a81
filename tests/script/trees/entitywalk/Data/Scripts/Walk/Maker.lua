print("Maker")
if gTick == 2 then
    AIAutoScript_Create("New", "Data/Scripts/Walk/New.lua", 1, false)
    DL_PopActiveEntity()
end
