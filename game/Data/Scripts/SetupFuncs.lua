-- Shared helper functions for every later script.

-- Clamps v into [lo, hi].
function Clamp(v, lo, hi)
    if v < lo then return lo end
    if v > hi then return hi end
    return v
end

-- Path of a program-wide script variable.
function SystemVar(name)
    return "Root/Variables/Global/System/" .. name
end

-- Reads a number variable, with a default when it was never set.
function GetNumberVar(path, default)
    if not VM_Exists(path) then return default end
    return VM_GetVar(path, "N")
end

-- The number a hook script was started with (0 logic, 1 render, 2 blocked,
-- 3 impact, 4 buster target hit, 6 reset, 7 hit player): the engine passes
-- it as text.
function HookArgument()
    return LM_GetScriptArgument(0, "N")
end

-- Ends the active projectile with a burst of sparks flying back the way it
-- came (and a little upward), from the middle of its box.
function BurstAndEndProjectile()
    local vx = Proj_GetProperty("Speeds")
    local cx, cy = Proj_GetProperty("Center")
    local back = (vx or 0) >= 0 and math.atan2(-0.5, -1.0) or math.atan2(-0.5, 1.0)
    if cx and cy then
        EM_ParticleExplosion(cx, cy, back)
    end
    Proj_SetProperty("SelfDestruct", true)
end
