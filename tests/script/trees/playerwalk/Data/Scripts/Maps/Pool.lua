-- On the ground west of the ladder, as in Flat.
MapM_SetPlayerStart(100, 188, 0)
