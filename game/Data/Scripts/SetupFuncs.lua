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
