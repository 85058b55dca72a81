#pragma once
// The per-pixel solidity query everything in the world moves through: is
// the world pixel (x, y) solid? The answer comes from the level's geometry
// and from entities that act as solid ground (RootEntity::IsSolidAt, asked
// through the entity manager). Until levels load geometry, only entities
// answer.

bool IsWorldPixelSolid(int x, int y);
