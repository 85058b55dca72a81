-- The line-art demo level: drawn from large pictures, solid where its mask
-- says so. A warm evening overlay over the whole scene.
MapM_SetOverlayColor(1.0, 0.6, 0.3, 0.12)
-- Standing on the ground at the west end (the box's top-left corner: the
-- ground under the box's 19 columns is highest at y = 544).
MapM_SetPlayerStart(100, 492, 0)
