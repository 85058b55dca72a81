-- On the ground: the box's top-left corner at (100, 188), its bottom on the
-- floor at y = 240.
MapM_SetPlayerStart(100, 188, 0)
