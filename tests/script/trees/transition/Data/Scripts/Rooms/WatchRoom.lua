gTicks = gTicks + 1
print("Room tick " .. gTicks, MapM_GetWorldClip(5, 5), MapM_GetWorldClip(30, 5))
-- On to the hall: the screen darkens over two ticks in which nothing here
-- runs, and the hall's watcher takes over. A transition's load keeps the
-- entities that are not enemies, so this watcher ends itself as it leaves.
if gTicks == 3 then
    TM_SetupTransition("MapTarget")
    TM_ExecutorSetProperty("MapPath", "Hall")
    TM_ExecTransition()
    EM_TerminateAutoScripts()
end
