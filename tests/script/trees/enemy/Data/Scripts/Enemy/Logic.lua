-- Runs every tick with the enemy active; says nothing unless asked.
if gTrace then print(gTick, "logic", Enemy_GetProperty("Name"), Enemy_GetProperty("Health")) end
