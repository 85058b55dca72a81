-- A small game tree whose start-up scripts call every LM_, DL_, VM_,
-- DataList_, OM_ and FS_ function and print what they answered.
function Show(label, ...)
    local parts = {}
    for i = 1, select("#", ...) do parts[#parts + 1] = tostring((select(i, ...))) end
    print(label .. " = " .. table.concat(parts, ", "))
end
LM_NewMacro("Greet", "Show('macro', '%0', '%1|x', '\\%0')")
