-- The tiled demo level. Its objects (drawn in Tiled) place the player's
-- start, the zones, checkpoints, warps and camera constraints; this script
-- adds what only a script can.

-- The level's objects are read after the player has been placed: its first
-- placement comes from here (the same point as the map's PlayerStart).
MapM_SetPlayerStart(72, 524, 0)

-- Dusk: the light sinks to 70 per cent over the first seconds.
MapM_SetAmbientLighting(true)
MapM_AddAmbientScore(70)

-- The level's camera zones (its PosCamZone objects, added after this script
-- has run) hold the view: switch them on. The cliff's blocker keeps the view
-- short of the east end until the player has climbed the cliff.
Camera_SetProperty("PolygonMode", true)
