#pragma once
// What the special weapons and their projectiles share: the player they
// belong to, where a shot leaves the muzzle, the energy cost with the Ammo
// toggle, the fields every shot shares, registering a new projectile,
// sounds, random whole numbers, and drawing images looked up by path in the
// data library.

#include <cstdint>
#include <memory>
#include <utility>

#include "entity/RootProjectile.h"

class Bitmap;
class PlayerPony;

namespace weapon {

// The entity manager's player when it is the player character, else null.
PlayerPony* CurrentPlayer();

// Where a plain shot leaves the arm (the rank-1 buster point): (x1 + mx + 15,
// y1 + my + 8) going right, (x1 - 3 - mx, y1 + my + 8) going left.
void MuzzlePoint(const PlayerPony& player, bool& right, float& x, float& y);

// The Ammo toggle: with the upgrade a plain shot is free when the toggle is
// clear (and sets it) and costs 1 when it is set (and clears it); without
// the upgrade every plain shot costs 1.
int32_t AlternatingCost(const PlayerPony& player, uint8_t& toggle);

// The fields every player shot shares: a buster shot (what enemies and
// blockers take as the player's), moving itself rather than by the entity
// manager, with `damage`. It hurts `targets`: enemies, unless the shot
// settles its targets itself.
void SetUpShot(RootProjectile& p, int32_t damage, uint8_t targets = ProjectileTarget::kEnemies);
// The same with a `width` x `height` box from its position (offsets 0, 0,
// width, height).
void SetUpShot(RootProjectile& p, int32_t damage, float width, float height);

// Hands `p` to the entity manager under "PROJ|source|id": the one place the
// weapons register projectiles. A projectile nobody takes is deleted.
// Returns it (borrowed), or null when it was refused.
RootProjectile* Launch(const char* source, std::unique_ptr<RootProjectile> p);
template <class P>
P* Launch(const char* source, std::unique_ptr<P> p) {
    return static_cast<P*>(Launch(source, std::unique_ptr<RootProjectile>(std::move(p))));
}

// Plays a sound when there is an audio manager (headless tests have none).
void PlaySound(const char* name);

// A random whole number from 0 to n - 1 (n > 0), from the program-wide
// generator.
int RandomBelow(int n);

// The bitmap at `path`, or null. A missing image prints one line the first
// time that path is asked for and is quiet afterwards.
Bitmap* Image(const char* path);
// Image(prefix + number), for the numbered frames ("Bolt%i").
Bitmap* Image(const char* prefix, int number);

// Draws `image` with its top-left drawing point at world (x, y), at the
// entity's depth (0 when never set). Nothing without a GL context, with
// drawing off, or without an image.
void DrawImage(const RootEntity& owner, Bitmap* image, float x, float y, int flip = 0);
// An outlined rectangle, lines `width` pixels wide, colour components 0..1.
void DrawOutline(const RootEntity& owner, float x1, float y1, float x2, float y2, float r, float g, float b,
                 float width);

}  // namespace weapon
