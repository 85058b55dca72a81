-- The line-art demo level: drawn from large pictures, solid where its mask
-- says so. A warm evening overlay over the whole scene.
MapM_SetOverlayColor(1.0, 0.6, 0.3, 0.12)
-- Just above the ground at the west end.
MapM_SetPlayerStart(100, 480, 0)
