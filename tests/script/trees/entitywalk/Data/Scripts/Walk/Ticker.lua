gTick = (gTick or 0) + 1
print("tick " .. gTick)
-- Every auto-script is flagged; each still runs its update this tick.
if gTick == 5 then EM_TerminateAutoScripts() end
