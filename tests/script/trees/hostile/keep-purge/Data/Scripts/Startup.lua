-- A purge that keeps its objects alive: the library still owns them and
-- destroys them at shut-down, so nothing leaks.
VM_SetVar("Root/A/B/C/V", "N", 1)
DL_Purge("ALL", true)
print("after purge", VM_Exists("Root/A/B/C/V"))
