-- The crusher: a piston press hung from a ceiling whose head slams down
-- and draws back up, over and over. Its box is not its hitbox: per frame,
-- hitbox 0 is the glowing core on the head (taken from the frames' own
-- rectangles) and hitbox 1 the head's lip under it (given here, row by
-- row); both move with the head, both hurt the player (3) and both take
-- shots, so it can only be hit when the head is level with the shot. 5
-- health. Its point is the middle of the bottom of its box, where the head
-- comes down to (the frame is 40 x 64 and hangs from a ceiling at the
-- top: a player passes under the raised head when that point is at least
-- 18 pixels above the floor, and is struck by the lowered one when it is
-- less than 52).
EnemyKit.SetAnimations("Enemies/FrameBox", {"Cycle"})
EnemyKit.StandAt(40, 64, 40, 64)
EnemyKit.Basics(5, 3, "Data/Scripts/Enemies/FrameBox/Logic.lua", "Data/Scripts/Enemies/FrameBox/Destruction.lua")
Enemy_SetProperty("InvincibleMaxTime", 10)
Enemy_SetProperty("UseBoundingBoxAsHitbox", false)

-- The table: two hitboxes, one animation of six frames, both facings
-- (it faces right; the left facing is the mirror image, worked out by
-- Hitbox_CalculateMissingHitboxes in the frame's width).
local kFrames = 6
local kLipBottom = {30, 40, 52, 64, 52, 40}  -- the head's bottom row, per frame
Enemy_PushPropertyAsActiveObject("Hitbox")
Hitbox_SetProperty("NumberOfHitboxes", 2)
Hitbox_SetProperty("NumberOfAnimations", 1)
Hitbox_SetProperty("NumberOfFramesPerAnimation", 0, kFrames)
Hitbox_SetProperty("AnimationSize", 40, 64)
Hitbox_AllocateHitboxData()
for frame = 0, kFrames - 1 do
    Hitbox_DeriveFromAnimation(0, frame, "Right")
    Hitbox_SetProperty("Hitbox", 0, frame, "Right", 1, 2, kLipBottom[frame + 1] - 4, 36, 4)
end
Hitbox_CalculateMissingHitboxes()
DL_PopActiveEntity()
-- Set after the hitboxes exist: the contact damage goes to each of them.
Enemy_SetProperty("ContactDamage", 3)
