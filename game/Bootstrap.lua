-- First script of the boot: runs before the controls, options and display
-- exist, so it only sets plain globals and console macros.
gsGameName = "Ironvale"
gsScriptRoot = "Data/Scripts/"

-- Console macros, run with "/name arguments" in the console:
--   /say Hello         prints Hello to the log
--   /setvar Path N 3   sets a script variable (type N or S)
LM_NewMacro("say", "Debug_ForcePrint(\"%0\\n\")")
LM_NewMacro("setvar", "VM_SetVar(\"%0\", \"%1\", \"%2\")")
