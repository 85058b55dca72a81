-- The main list after start-up: Player, Ticker, A, Self, B, C, Maker,
-- Nested, Disabled, Last. Every auto-script runs its script each tick.
local function Make(name)
    AIAutoScript_Create(name, "Data/Scripts/Walk/" .. name .. ".lua", 1, false)
end
for _, name in ipairs({"Ticker", "A", "Self", "B", "C", "Maker", "Nested", "Disabled", "Last"}) do
    Make(name)
    -- The new auto-script is the active object until the pop.
    if name == "Disabled" then RE_SetEnabledState(false) end
    DL_PopActiveEntity()
end
