-- Runs once a tick from the first: at set ticks it saves a file of the
-- level the way an editor would, by writing it in place, so the game's
-- watcher sees a real change. Each file comes from Next/ and is written
-- only when the test put it there.
gTick = (gTick or 0) + 1

local kPlan = {
    [150] = {"Next/Damaged.tmx", "Maps/Room.tmx"},
    [200] = {"Next/Open.tmx", "Maps/Room.tmx"},
    [230] = {"Next/Room.lua", "Data/Scripts/Maps/Room.lua"},
}

local step = kPlan[gTick]
if step then
    local from = io.open(step[1], "rb")
    if from then
        local text = from:read("*a")
        from:close()
        local to = assert(io.open(step[2], "wb"))
        to:write(text)
        to:close()
        print(gTick .. " wrote " .. step[2])
    end
end
