-- On the ground west of the wall, as in Flat.
MapM_SetPlayerStart(100, 188, 0)
