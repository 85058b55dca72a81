print("Hall.lua ran")
gTicks = 0
AIAutoScript_Create("Watcher", "Data/Scripts/Rooms/WatchHall.lua", 1, false)
DL_PopActiveEntity()
