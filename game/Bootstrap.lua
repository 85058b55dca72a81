-- First script of the boot: runs before the controls, options and display
-- exist, so it only sets plain globals that later scripts read.
gsGameName = "Ironvale"
gsScriptRoot = "Data/Scripts/"
