-- Every read of a missing global raises from here on. The engine reads the
-- wind ("gfWindAngle", "gfWindStrength") every tick of a level: each read
-- that fails counts as unset, is reported once, and the game goes on.
AIAutoScript_Create("Ticker", "Data/Scripts/Tick.lua", 1, false)
DL_PopActiveEntity()
setmetatable(_G, { __index = function(_, name) error("no global " .. tostring(name)) end })
