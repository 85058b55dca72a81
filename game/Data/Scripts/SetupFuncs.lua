-- Shared helper functions for every later script.

-- Clamps v into [lo, hi].
function Clamp(v, lo, hi)
    if v < lo then return lo end
    if v > hi then return hi end
    return v
end
