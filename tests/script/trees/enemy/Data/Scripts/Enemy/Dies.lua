print(gTick, "dies", Enemy_GetProperty("Name"), Enemy_GetProperty("Health"))
