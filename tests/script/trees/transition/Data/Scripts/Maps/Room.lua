print("Room.lua ran")
gTicks = 0
AIAutoScript_Create("Watcher", "Data/Scripts/Rooms/WatchRoom.lua", 1, false)
DL_PopActiveEntity()
