-- What every enemy script shares, run once at start-up: the enemies' sounds,
-- the pictures every level may need whatever enemies it has (the pickups an
-- enemy drops, the explosion puff, the enemies' shots and the boss gate),
-- and EnemyKit, the helpers the enemies' and pickups' scripts call.
--
-- Pictures come from Data/Enemies.clf (drawn by tools/art/make_enemy_art.py,
-- whose opening comment lists every image). The lump "Enemies/Walker/Walk0"
-- becomes the bitmap Root/Images/Enemies/Walker/Walk0, and an animation
-- built from such frames lives at Root/Animations/Enemies/Walker/<name>.
-- Each enemy kind loads its own frames in its ALoading.lua (the spawn
-- manager runs it once per level, before the kind's first spawn point is
-- made) through EnemyKit.LoadAnimations.

EnemyKit = {}

local kArt = "Data/Enemies.clf"

-- {"Walk0", "Walk1", ...}: the image names of a numbered run of frames.
function EnemyKit.Frames(name, count)
    local frames = {}
    for i = 0, count - 1 do frames[#frames + 1] = name .. i end
    return frames
end

-- Builds the animations of one heading of the art file. root is the lump
-- prefix and the library heading ("Enemies/Walker"); each entry of anims is
-- {animation name, image names, ticks}, where ticks is the ticks every
-- frame lasts or a list of ticks, one per frame. An image may appear in
-- several frames. Animations built before stay as they are, so a kind's
-- loading script can run on every level at little cost. (What was built is
-- remembered here: DL_Exists reports a missing entry on the log.)
local built = {}
function EnemyKit.LoadAnimations(root, anims)
    local imagePath = "Root/Images/" .. root .. "/"
    local animPath = "Root/Animations/" .. root .. "/"
    local missing = {}
    for _, a in ipairs(anims) do
        if not built[animPath .. a[1]] then missing[#missing + 1] = a end
    end
    if #missing == 0 then return true end
    DL_AddPath(imagePath)
    DL_AddPath(animPath)
    if CLF_GetOpenPath() ~= kArt then CLF_Open(kArt) end
    if not CLF_IsFileOpen() then
        Debug_ForcePrint("EnemyKit: " .. kArt .. " could not be opened, " .. root .. " is drawn without pictures\n")
        return false
    end
    for _, a in ipairs(missing) do
        local name, images, ticks = a[1], a[2], a[3]
        for _, image in ipairs(images) do
            if not built[imagePath .. image] then
                DL_ExtractBitmap(root .. "/" .. image, imagePath .. image)
                built[imagePath .. image] = true
            end
        end
        Anim_Create(animPath .. name)
        Anim_SetProperty("TotalFrames", #images)
        if type(ticks) == "table" then
            Anim_SetProperty("ManualTiming", true)
            for i, image in ipairs(images) do
                Anim_SetProperty("Frame", i - 1, imagePath .. image, ticks[i])
            end
        else
            Anim_SetProperty("TicksPerFrame", ticks)
            for i, image in ipairs(images) do
                Anim_SetProperty("Frame", i - 1, imagePath .. image)
            end
        end
        DL_PopActiveEntity()
        built[animPath .. name] = true
    end
    CLF_Close()
    return true
end

-- The library path of an animation LoadAnimations built.
function EnemyKit.Anim(root, name)
    return "Root/Animations/" .. root .. "/" .. name
end

-- In a constructor: fills the active enemy's animation slots, in order from
-- slot 0, with the named animations of root, and turns it to face left.
-- Every facing given that differs from the one before toggles the mirror
-- image, starting from no facing and no mirror; the frames are drawn facing
-- right, so the first facing given must be "Left" (mirrored) for "Right"
-- to show them as drawn.
function EnemyKit.SetAnimations(root, names)
    Enemy_Appearance_SetProperty("AnimationsTotal", #names)
    for i, name in ipairs(names) do
        Enemy_Appearance_SetProperty("Animation", i - 1, EnemyKit.Anim(root, name))
    end
    Enemy_Appearance_SetProperty("AnimationDirectionFacing", "Left")
end

-- In a constructor: the enemy was placed at a point that stands for the
-- middle of the bottom edge of its box (where a standing enemy's feet are;
-- a Spawn object in Tiled marks that point, see the level scripts' pastable
-- tables). Gives it a box of w x h around that point and hangs its frames
-- (frameW x frameH) from the box: centred across it, and with their bottom
-- rows on its bottom edge (a standing enemy's feet) or, when centred is
-- true, centred on it too (a flyer). Returns the box's left and top.
function EnemyKit.StandAt(w, h, frameW, frameH, centred)
    local x, y = Enemy_GetProperty("Position")
    local left, top = x - w / 2, y - h
    Enemy_SetProperty("BoundingBoxSize", w, h)
    Enemy_SetProperty("Position", left, top)
    Enemy_SetProperty("SpawnPointCoordinates", x, y)
    local dy = centred and (h - frameH) / 2 or h - frameH
    Enemy_Appearance_SetProperty("AnimationOffsets", (w - frameW) / 2, dy)
    return left, top
end

-- In a constructor: what most enemies share. health and contact damage (what
-- touching it costs the player), the sounds of a hit and of a hit it shrugs
-- off, and the paths of its scripts (nil leaves one out).
function EnemyKit.Basics(health, contactDamage, logic, destruction, hitReaction)
    Enemy_SetProperty("Health", health)
    Enemy_SetProperty("ContactDamage", contactDamage)
    Enemy_SetProperty("DamageSoundEffect", "EnemyHit")
    Enemy_SetProperty("InvincibleSoundEffect", "EnemyHit")
    if logic then Enemy_SetProperty("PathToLogicScript", logic) end
    if destruction then Enemy_SetProperty("PathToDestructionScript", destruction) end
    if hitReaction then Enemy_SetProperty("PathToHitReactionScript", hitReaction) end
end

-- The direction from the active enemy to the player: "Left" or "Right"
-- (and the player's centre), "Right" when there is no player.
function EnemyKit.TowardPlayer()
    local px, py = Player_GetCenter()
    local cx, cy = Enemy_GetProperty("Center")
    if not (px and cx) then return "Right", cx or 0, cy or 0 end
    return px < cx and "Left" or "Right", px, py
end

-- The explosion puff: an animated projectile that hurts nothing and goes
-- when its six frames have played. (cx, cy) is its centre.
local kPuffTicks = 4
function EnemyKit.Explode(cx, cy)
    Proj_Create("Explosion")
    Proj_SetProperty("Position", cx - 16, cy - 16)
    Proj_SetProperty("Dimensions", 0, 0, 32, 32)
    Proj_SetProperty("TargetFlags", 0)
    Proj_SetProperty("AnimationLibraryPath", EnemyKit.Anim("Effects/Explosion", "Puff"))
    Proj_SetProperty("DespawnTimer", 6 * kPuffTicks)
    DL_PopActiveEntity()
end

-- What an enemy may drop, by the share of drops (out of 100) each takes.
local kDrops = {
    {"LifeEnergySmall", 45}, {"WeaponEnergySmall", 25}, {"LifeEnergyBig", 20}, {"WeaponEnergyBig", 10},
}

-- In a destruction script: the active enemy bursts into a puff and, with
-- the chance given in per cent, drops a pickup that falls to the ground and
-- lasts a while. The rolls come from the program's one generator, so a
-- replay drops the same pickups.
function EnemyKit.Die(dropChance)
    local left, top, right, bottom = Enemy_GetProperty("Dimensions")
    local cx, cy = (left + right) / 2, (top + bottom) / 2
    EnemyKit.Explode(cx, cy)
    AudioManager_PlaySound("EnemyExplode")
    if (dropChance or 0) <= 0 or LM_GetRandomNumber(1, 100) > dropChance then return end
    local roll, item = LM_GetRandomNumber(1, 100), kDrops[1][1]
    for _, d in ipairs(kDrops) do
        if roll <= d[2] then
            item = d[1]
            break
        end
        roll = roll - d[2]
    end
    -- The pickup's point is the middle of its bottom edge: it starts at the
    -- enemy's centre and falls from there.
    LM_ExecuteScript("Data/Scripts/Items/" .. item .. "/CConstructor.lua", cx, cy, 0)
end

-- A pickup's constructor (Data/Scripts/Items/<Item>/CConstructor.lua): a
-- projectile the player collects by touching it, whose negative "Damage"
-- says what it gives: -1 to -100 that much health, -101 to -1000 weapon
-- energy (the amount past 100), -1001 to -1100 a heart tank, below -1100 a
-- sub tank. The constructor's arguments are x, y, the middle of the
-- pickup's bottom edge, and how it came: 1 placed by a spawn point (it
-- stays where it is until collected), 0 dropped by an enemy (it hops,
-- falls to the ground and goes after a while).
local kDroppedLogic = "Data/Scripts/Items/Dropped.lua"
function EnemyKit.MakePickup(item, w, h, value)
    local x = LM_GetScriptArgument(0, "N")
    local y = LM_GetScriptArgument(1, "N")
    local placed = LM_GetScriptArgument(2, "N") == 1
    Proj_Create("Pickup" .. item)
    Proj_SetProperty("Position", x - math.floor(w / 2), y - h)
    Proj_SetProperty("Dimensions", 0, 0, w, h)
    Proj_SetProperty("TargetFlags", 1)
    Proj_SetProperty("Damage", value)
    Proj_SetProperty("AnimationLibraryPath", EnemyKit.Anim("Items/" .. item, "Glint"))
    if placed then
        -- A spawn point makes its pickup once per level: it must not go
        -- when the view leaves it.
        Proj_SetProperty("BlockAutoOffscreenDestruction", true)
    else
        Proj_SetProperty("IgnoreClips", false)
        Proj_SetProperty("LogicScript", kDroppedLogic)
        RE_DefineData("fVY", "N", -2.5)
    end
    DL_PopActiveEntity()
end

-- The sounds, synthesised by tools/art/make_sounds.py.
for _, name in ipairs({"EnemyHit", "EnemyExplode", "EnemyShot", "BossCharge", "GateShut", "GateOpen"}) do
    AudioManager_Register(name, "AsSound", "AsSample", "Data/Audio/Enemies/" .. name .. ".wav")
end

-- The shared pictures.
local F = EnemyKit.Frames
for _, item in ipairs({"SmallHealth", "BigHealth", "SmallWeapon", "BigWeapon", "HeartTank", "SubTank"}) do
    -- The second frame is the glint: a short flash now and then.
    EnemyKit.LoadAnimations("Items/" .. item, {{"Glint", F("Glint", 2), {40, 6}}})
end
EnemyKit.LoadAnimations("Effects/Explosion", {{"Puff", F("Puff", 6), kPuffTicks}})
EnemyKit.LoadAnimations("Enemies/Shots", {{"Bullet", F("Bullet", 2), 4}, {"BossBall", F("BossBall", 4), 3}})
EnemyKit.LoadAnimations("Enemies/BossGate", {
    {"Closed", {"Closed0"}, 1}, {"Opening", F("Opening", 3), 6}, {"Open", {"Open0"}, 1},
    -- Shutting: the opening frames backwards.
    {"Closing", {"Opening2", "Opening1", "Opening0"}, 4},
})
