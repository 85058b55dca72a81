/*
 * Helpers the weapon classes share: the current player and muzzle point, the Ammo upgrade's
 * alternating cost, shot setup, launching into the entity manager, sound, random numbers, and
 * image lookup and drawing. Helpers that need the entity manager, audio manager, data library or
 * GL drawing return null or do nothing when it is absent.
 */
#include "actor/WeaponSupport.h"

#include <allegro5/allegro_opengl.h>

#include <cstdio>
#include <set>
#include <string>

#include "actor/PlayerPony.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "platform/AudioManager.h"
#include "resource/Bitmap.h"
#include "resource/TextureUpload.h"
#include "script/DataLibrary.h"
#include "util/Random.h"

namespace weapon {

PlayerPony* CurrentPlayer() {
    EntityManager* manager = GetEntityManager();
    return manager ? dynamic_cast<PlayerPony*>(manager->GetPlayer()) : nullptr;
}

void MuzzlePoint(const PlayerPony& player, bool& right, float& x, float& y) {
    float mx = 0.0f, my = 0.0f;
    player.GetMuzzle(right, mx, my);
    const HitboxRecord& box = player.GetBox();
    const float x1 = box[HitboxRecord::kLeft], y1 = box[HitboxRecord::kTop];
    // For example, box left 100 and muzzle x 10 give 125 facing right and 87 facing left.
    x = right ? x1 + mx + 15.0f : x1 - 3.0f - mx;
    y = y1 + my + 8.0f;
}

int32_t AlternatingCost(const PlayerPony& player, uint8_t& toggle) {
    // Without Ammo every press costs 1. With Ammo the toggle gives costs 0, 1, 0, 1, starting
    // free, so two presses cost 1.
    if (!player.HasUpgrade(PlayerPony::kAmmo)) return 1;
    if (toggle == 0) {
        toggle = 1;
        return 0;
    }
    toggle = 0;
    return 1;
}

void SetUpShot(RootProjectile& p, int32_t damage, uint8_t targets) {
    p.SetBuster(true);
    p.SetTargetFlags(targets);
    p.SetDamage(damage);
    // The shots shown move themselves in their own Update through Translate.
    p.SetNoAutoMove(true);
}

void SetUpShot(RootProjectile& p, int32_t damage, float width, float height) {
    SetUpShot(p, damage);
    p.SetOffsets(0.0f, 0.0f, width, height);
}

RootProjectile* Launch(const char* source, std::unique_ptr<RootProjectile> p) {
    EntityManager* manager = GetEntityManager();
    if (!p || !manager) return nullptr;
    // Ownership passes to the manager. The return is the pointer the manager registered, or null
    // when there is no shot or no manager.
    return manager->RegisterProjectile(source, std::move(p));
}

void PlaySound(const char* name) {
    if (AudioManager* audio = GetAudioManager()) audio->PlaySound(name);
}

// A zero or negative n returns 0 without drawing a number.
int RandomBelow(int n) { return n > 0 ? RandomNext() % n : 0; }

Bitmap* Image(const char* path) {
    DataLibrary* library = GetDataLibrary();
    if (!library || !path) return nullptr;
    const bool quiet = library->ErrorsSuppressed();
    // Errors are silenced only for this lookup, and the previous setting is put back afterwards.
    library->SetSuppressErrors(true);
    auto* image = dynamic_cast<Bitmap*>(library->GetEntry(path));
    library->SetSuppressErrors(quiet);
    if (!image) {
        // Drawing asks every frame; one line per missing path is enough.
        static std::set<std::string> reported;
        if (reported.insert(path).second) std::fprintf(stderr, "Weapon image missing: %s\n", path);
    }
    return image;
}

Bitmap* Image(const char* prefix, int number) {
    char path[160];
    // Joins prefix and decimal number, so a prefix shot and 3 give shot3; snprintf cuts anything
    // past 159 characters.
    std::snprintf(path, sizeof path, "%s%i", prefix, number);
    return Image(path);
}

namespace {
// An owner depth of exactly -2 draws at depth 0; any other depth is used as is.
float DepthOf(const RootEntity& owner) { return owner.GetDepth() == -2.0f ? 0.0f : owner.GetDepth(); }
}  // namespace

void DrawImage(const RootEntity& owner, Bitmap* image, float x, float y, int flip) {
    if (!image || !DrawingWithGL()) return;
    // The push and pop keep this translation from reaching later drawing.
    glPushMatrix();
    glTranslatef(x, y, DepthOf(owner));
    // Resetting to opaque white keeps the image from being tinted by an earlier colour.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    image->Draw(0.0f, 0.0f, flip);
    glPopMatrix();
}

void DrawOutline(const RootEntity& owner, float x1, float y1, float x2, float y2, float r, float g, float b,
                 float width) {
    if (!DrawingWithGL()) return;
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, DepthOf(owner));
    // Rounds 0..1 colours to bytes: 0.6 gives 153.5, which is stored as 153. Alpha is always 255.
    auto byte = [](float c) { return static_cast<uint8_t>(c * 255.0f + 0.5f); };
    DrawRectangleOutline(x1, y1, x2, y2, byte(r), byte(g), byte(b), 255, width);
    glPopMatrix();
}

}  // namespace weapon
