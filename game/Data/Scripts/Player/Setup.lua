-- The player's frames from Data/Player.clf become bitmaps under
-- Root/Images/Brisa/Body/ and animations under Root/Animations/Brisa/Body/,
-- one per body slot the player draws (the slot numbers are the player's
-- animation table).
local anims = {
    -- name, slot, ticks per frame, frame count
    {"Idle", 1, 10, 8}, {"Turn", 2, 1, 1}, {"Run", 3, 3, 10}, {"Jump", 4, 1, 7},
    {"RunShoot", 5, 3, 10}, {"JumpShoot", 6, 1, 7}, {"Dash", 7, 1, 2}, {"DashShoot", 8, 1, 2},
    {"StandShoot", 10, 1, 2}, {"Dying", 12, 8, 4}, {"WallSlide", 13, 1, 3}, {"WallKick", 14, 1, 2},
    {"WallSlideShoot", 15, 1, 3}, {"WallKickShoot", 16, 1, 2}, {"Hurt", 17, 8, 3},
    {"LadderGrab", 18, 1, 1}, {"Climb", 19, 12, 4}, {"LadderTop", 20, 1, 3}, {"Teleport", 22, 12, 8},
    {"DyingGround", 23, 6, 16}, {"DyingAir", 24, 6, 14},
    {"LadderShoot", 25, 6, 4},
}

DL_AddPath("Root/Images/Brisa/Body/")
DL_AddPath("Root/Animations/Brisa/Body/")
DL_AddPath("Root/Images/Brisa/Misc/")
CLF_Open("Data/Player.clf")
if not CLF_IsFileOpen() then
    Debug_ForcePrint("Player/Setup.lua: Data/Player.clf could not be opened, the player has no frames\n")
    return
end
for _, a in ipairs(anims) do
    local name, frames = a[1], a[4]
    for i = 0, frames - 1 do
        DL_ExtractBitmap("Player|" .. name .. i, "Root/Images/Brisa/Body/" .. name .. i)
    end
    Anim_Create("Root/Animations/Brisa/Body/" .. name)
    Anim_SetProperty("TotalFrames", frames)
    Anim_SetProperty("TicksPerFrame", a[3])
    for i = 0, frames - 1 do
        Anim_SetProperty("Frame", i, "Root/Images/Brisa/Body/" .. name .. i)
    end
    DL_PopActiveEntity()
    -- The player takes its body animations by slot once it draws itself.
    if Player_SetProperty then
        Player_SetProperty("Animation", a[2], "Root/Animations/Brisa/Body/" .. name)
    end
end
-- The death on the ground is also the proto suit's (the death drawing
-- needs both).
if Player_SetProperty then
    Player_SetProperty("ProtoAnimation", 23, "Root/Animations/Brisa/Body/DyingGround")
end

-- The word that blinks while the player teleports in.
DL_ExtractBitmap("Player|Ready", "Root/Images/Brisa/Misc/Ready")

-- The colour swaps: "All" for the body, "LXU" for the upgrade layers. Each
-- has the weapon colours "Palette1" (normal) to "Palette9"; the player adds
-- its charge glow sets to them the first time it is drawn.
DL_AddPath("Root/Other/Palettes/Brisa/")
DL_ExtractPalette("Brisa|All", "Root/Other/Palettes/Brisa/All")
DL_ExtractPalette("Brisa|LXU", "Root/Other/Palettes/Brisa/LXU")
CLF_Close()
