-- On the ground west of the ice, as in Flat.
MapM_SetPlayerStart(100, 188, 0)
