gTicks = gTicks + 1
print("Hall tick " .. gTicks, MapM_GetWorldClip(5, 5), MapM_GetWorldClip(30, 5))
