-- The shots, the buster's charge sparkles and the special weapons' pictures
-- from Data/Projectiles.clf (drawn by tools/art/make_projectile_art.py):
--   Root/Animations/Projectiles/All/<shot>      the buster's four ranks and the
--                                               lightning bit's strike flash
--   Root/Animations/Brisa/BusterCharge/<name>   ChargeA..F, SimmerA..F
--   Root/Images/Projectiles/<weapon>/<entry>    the weapons' own pictures
-- A shot is drawn at its hitbox's top-left corner; the frames carry their
-- own offsets, so they need no drawing offsets here.

-- Registers the frames "<lump prefix><name><i>" at "<image path><name><i>"
-- and builds the animation "<anim path><name>" from them.
local function Animation(lumpPrefix, imagePath, animPath, name, frames, ticksPerFrame)
    for i = 0, frames - 1 do
        DL_ExtractBitmap(lumpPrefix .. name .. i, imagePath .. name .. i)
    end
    Anim_Create(animPath .. name)
    Anim_SetProperty("TotalFrames", frames)
    Anim_SetProperty("TicksPerFrame", ticksPerFrame)
    for i = 0, frames - 1 do
        Anim_SetProperty("Frame", i, imagePath .. name .. i)
    end
    DL_PopActiveEntity()
end

-- Shot animations: name, frames, ticks per frame.
local shots = {
    {"Lemon", 2, 3},      -- rank 1, 12 x 9
    {"MidCharge", 3, 3},  -- rank 2, 56 x 24
    {"Buster", 4, 3},     -- rank 3, 48 x 48
    {"DubBuster", 4, 3},  -- rank 4, 48 x 48
    {"LitAura", 12, 1},   -- played once where a lightning bit strikes
    -- The demo level's target range.
    {"TargetBlock", 1, 1}, {"TargetBlockCracked", 1, 1}, {"TargetShield", 4, 4},
    {"TargetEmitter", 2, 20}, {"Drifter", 4, 4},
}

-- The weapons' pictures: heading and the entries under it. The numbers are
-- what the weapons count through; the lightning bit's names carry the
-- number at the end of a word.
local weaponImages = {
    {"LitWeapon", {{"Bolt", 4}, {"Aura", 4}, {"AuraLit", 4}, {"AuraLitImp", 4}, {"Ground", 6}, {"Shot", 4},
                   {"GImpact", 4}, {"CBolt", 4}}},
    {"AcidNormal", 5}, {"AcidCharged", 4},
    {"IceTrail", 3}, {"IceOrbBrk", 8}, {"IceImpact", 10}, {"IceOrb", 1}, {"IceNormal", 4},
}

DL_AddPath("Root/Images/Projectiles/All/")
DL_AddPath("Root/Animations/Projectiles/All/")
DL_AddPath("Root/Images/Brisa/BusterCharge/")
DL_AddPath("Root/Animations/Brisa/BusterCharge/")
for _, w in ipairs(weaponImages) do
    DL_AddPath("Root/Images/Projectiles/" .. w[1] .. "/")
end

CLF_Open("Data/Projectiles.clf")
if not CLF_IsFileOpen() then
    Debug_ForcePrint("Projectiles/Setup.lua: Data/Projectiles.clf could not be opened, shots are drawn without pictures\n")
    return
end

for _, s in ipairs(shots) do
    Animation("Anim|", "Root/Images/Projectiles/All/", "Root/Animations/Projectiles/All/", s[1], s[2], s[3])
end

-- Charge sparkles: eight frames of four ticks, as long as a sparkle lives
-- (32 ticks). The letters are six directions they fly in from.
for _, letter in ipairs({"A", "B", "C", "D", "E", "F"}) do
    for _, kind in ipairs({"Charge", "Simmer"}) do
        Animation("Charge|", "Root/Images/Brisa/BusterCharge/", "Root/Animations/Brisa/BusterCharge/",
                  kind .. letter, 8, 4)
    end
end

for _, w in ipairs(weaponImages) do
    local heading, entries = w[1], w[2]
    local path = "Root/Images/Projectiles/" .. heading .. "/"
    if type(entries) == "number" then
        for i = 0, entries - 1 do
            DL_ExtractBitmap("Weapon|" .. heading .. "|" .. i, path .. i)
        end
    else
        for _, e in ipairs(entries) do
            for i = 0, e[2] - 1 do
                DL_ExtractBitmap("Weapon|" .. heading .. "|" .. e[1] .. i, path .. e[1] .. i)
            end
        end
    end
end
CLF_Close()
