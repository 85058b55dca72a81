#pragma once
// The per-pixel solidity query everything in the world moves through: is
// the world pixel (x, y) solid? The level's geometry answers first; where
// it says empty, entities that act as solid ground (RootEntity::IsSolidAt,
// asked through the entity manager) may still be. With no level installed
// every pixel is solid.

struct CollisionGeometry;

// The geometry the query reads; null when no level is loaded. The level
// that owns it installs it and takes it away before it dies.
void SetWorldGeometry(const CollisionGeometry* geometry);
const CollisionGeometry* GetWorldGeometry();

bool IsWorldPixelSolid(int x, int y);
