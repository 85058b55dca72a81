-- Thirty thousand nested trace levels: every line is written in one piece
-- and its indentation stops growing at the cap, so this takes moments.
for i = 1, 30000 do Debug_PushPrint(true, "x\n") end
for i = 1, 30000 do Debug_PopPrint("y\n") end
print("done")
