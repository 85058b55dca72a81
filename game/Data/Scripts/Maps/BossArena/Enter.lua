-- Run by the zone in the open gate at the east end of the tiled demo
-- (TiledDemo.lua): on into the boss arena, at its own start.
MapM_ChangeMap("BossArena", false, -1)
