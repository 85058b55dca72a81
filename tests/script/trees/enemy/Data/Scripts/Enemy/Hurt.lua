print(gTick, "hurt", Enemy_GetProperty("Name"), Enemy_GetProperty("Health"))
