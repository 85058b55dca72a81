// The player's drawing: the animation tables scripts fill by slot, the
// choice of the body slot from the state, the layered draw with the facing
// mirror and the invincibility blink, the debug outline and the light mask.

#include <allegro5/allegro_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "actor/PlayerPony.h"
#include "camera/CameraManager.h"
#include "camera/CorvelCamera2D.h"
#include "core/GlobalState.h"
#include "entity/CameraView.h"
#include "platform/DisplayManager.h"
#include "platform/OptionsManager.h"
#include "resource/Bitmap.h"
#include "resource/CorvelAnimation.h"
#include "resource/Palette.h"
#include "resource/TextureUpload.h"
#include "script/DataLibrary.h"
#include "util/Random.h"

using H = HitboxRecord;

namespace {

const std::string kNoPath;

// The animation registered at `path`, quietly null when there is none. The
// tables keep paths, not pointers: a purge of the library may take an
// animation away at any time, and a path then simply draws nothing.
const Palette* FindPaletteSet(const char* path) {
    DataLibrary* library = GetDataLibrary();
    if (!library) return nullptr;
    const bool quiet = library->ErrorsSuppressed();
    library->SetSuppressErrors(true);
    RootObject* entry = library->GetEntry(path);
    library->SetSuppressErrors(quiet);
    return dynamic_cast<Palette*>(entry);
}

CorvelAnimation* FindAnimation(const std::string& path) {
    DataLibrary* library = GetDataLibrary();
    if (path.empty() || !library) return nullptr;
    const bool quiet = library->ErrorsSuppressed();
    library->SetSuppressErrors(true);
    RootObject* entry = library->GetEntry(path.c_str());
    library->SetSuppressErrors(quiet);
    return dynamic_cast<CorvelAnimation*>(entry);
}

void OutlineSide(float x1, float y1, float x2, float y2, bool contact) {
    glColor4f(contact ? 0.0f : 1.0f, contact ? 1.0f : 0.0f, 0.0f, 1.0f);
    glVertex2f(x1, y1);
    glVertex2f(x2, y2);
}

}  // namespace

// --- Tables ------------------------------------------------------------------------

bool PlayerPony::SetLayerAnimation(int layer, int32_t slot, const char* path) {
    if (layer < 0 || layer >= kLayerCount || slot < 0 || slot >= kAnimationSlots || !path) return false;
    if (std::strcmp(path, "NULL") == 0) {
        layers_[layer][slot].clear();
        return true;
    }
    if (!FindAnimation(path)) return false;
    layers_[layer][slot] = path;
    return true;
}

bool PlayerPony::SetChargeAnimation(int32_t slot, const char* path) {
    if (slot < 0 || slot > 1 || !path) return false;
    if (std::strcmp(path, "NULL") == 0) {
        chargeAnimations_[slot].clear();
        return true;
    }
    if (!FindAnimation(path)) return false;
    chargeAnimations_[slot] = path;
    return true;
}

const std::string& PlayerPony::GetLayerAnimationPath(int layer, int32_t slot) const {
    if (layer < 0 || layer >= kLayerCount || slot < 0 || slot >= kAnimationSlots) return kNoPath;
    return layers_[layer][slot];
}

// --- Slot choice -------------------------------------------------------------------

void PlayerPony::ChooseBodyAnimation(int32_t& slot, int32_t& tick, bool& timed) const {
    slot = -1;
    tick = 0;
    timed = false;
    if (spawning_ || ridingMech_) return;
    // Hand-over: a door's one-tick hold keeps the current animation and frame.
    if (gs_.forcedSlot >= 0) {
        slot = gs_.forcedSlot;
        tick = gs_.forcedFrame < 0 ? 0 : gs_.forcedFrame;
        return;
    }
    auto frame = [&](int32_t s, int32_t f) {
        slot = s;
        tick = f;
        timed = false;
    };
    auto animated = [&](int32_t s, int32_t t) {
        slot = s;
        tick = t;
        timed = true;
    };
    if (frozen_) {
        frame(17, 0);
    } else if (onLadder_) {
        if (ladderTopState_ >= 0) {
            frame(20, ladderTopState_);
        } else if (shootPoseTimer_ >= 0 && shootPoseTimer_ <= 11) {
            frame(25, shootPoseTimer_ / 6 + (facingLeft_ ? 2 : 0));
        } else if (ladderFrames_ >= 0 && ladderFrames_ < 12) {
            frame(18, 0);
        } else {
            animated(19, climbFrame_ % 48);
        }
    } else if (wallSliding_) {
        frame(13, wallSlideFrames_ < 6 ? 0 : wallSlideFrames_ < 12 ? 1 : 2);
    } else if (kicking_) {
        frame(14, wallKickFrames_ <= 1 ? 0 : 1);
    } else if (!onGround_) {
        if (rising_) {
            frame(4, airFrames_ < 3 ? 0 : airFrames_ < 7 ? 1 : 2);
        } else {
            frame(4, vy_ < 1.0f ? 2 : vy_ < 3.0f ? 3 : 4);
        }
    } else if (framesSinceLanding_ >= 0 && framesSinceLanding_ < 4) {
        frame(4, framesSinceLanding_ < 2 ? 5 : 6);
    } else if (dashing_) {
        frame(7, dashFrames_ < 5 ? 0 : 1);
    } else if (standingIdle_) {
        int32_t f = 0;
        if (health_ * 4 < maxHealth_) {
            // Out of breath below a quarter of the health.
            f = (idleCounter_ < 0 ? 0 : idleCounter_ % 150) / 30;
        } else if (idleCounter_ >= 270 && idleCounter_ < 300) {
            f = 5 + (idleCounter_ - 270) / 10;
        } else if (idleCounter_ >= 300 && idleCounter_ < 310) {
            f = 6;
        }
        frame(1, f);
    } else if (vx_ != 0.0f) {
        animated(3, animationTick_);
    } else {
        frame(2, 0);
    }
    if (injuryTimer_ >= 0) animated(17, injuryTimer_);
    if (dying_) animated(12, dyingCounter_);
    // The shooting variant.
    if (shootPoseTimer_ >= 0 && shootPoseTimer_ < 16 && injuryTimer_ < 0 && !onLadder_ && !dying_) {
        switch (slot) {
        case 3: slot = 5; break;
        case 4: slot = 6; break;
        case 7: slot = 8; break;
        case 13: slot = 15; break;
        case 14: slot = 16; break;
        case 1:
        case 2: frame(10, shootPoseTimer_ < 4 ? 0 : 1); break;
        default: break;
        }
    }
}

// --- Drawing -----------------------------------------------------------------------

void PlayerPony::DrawLayers(int32_t slot, int32_t tick, bool timed, float x, float y, bool mirror) {
    if (slot < 0 || slot >= kAnimationSlots) return;
    const int flags = mirror ? 1 : 0;
    auto draw = [&](int layer, bool timed) {
        CorvelAnimation* animation = FindAnimation(layers_[layer][slot]);
        if (!animation) return false;
        Bitmap* bitmap = timed ? animation->FrameAt(tick) : animation->GetFrame(tick);
        if (bitmap) bitmap->Draw(x, y, flags);
        return true;
    };
    // The body and the armour each wrapped in their palette set (the charge
    // colours or the selected weapon's), when one is chosen and exists.
    auto withPalette = [](const char* path, const std::string& set, auto&& drawing) {
        const Palette* palette = set.empty() ? nullptr : FindPaletteSet(path);
        const bool swapped = palette && palette->ApplyPaletteSwap(set);
        drawing();
        if (swapped) Palette::ClearPaletteSwap();
    };
    withPalette("Root/Other/Palettes/Brisa/All", bodyPalette_, [&] {
        if (!(rirudarur_ && draw(kLayerProto, timed))) draw(kLayerBody, timed);
    });
    withPalette("Root/Other/Palettes/Brisa/LXU", armourPalette_, [&] {
        if (HasUpgrade(kChest)) draw(kLayerChest, timed);
        if (HasUpgrade(kWings)) draw(kLayerBoots, timed);
        if (HasUpgrade(kBuster)) draw(kLayerBuster, timed);
        if (HasUpgrade(kBuster)) draw(kLayerHelmet, timed);
    });
}

// The charge particles gather at the effect point: the box corner plus the
// effect offset, mirrored when facing left (closer in while wall-sliding
// facing right), each frame centred on it.
void PlayerPony::DrawChargeParticles(float x1, float y1) {
    float ex = effectOffsetX_;
    if (facingLeft_) ex = width_ - effectOffsetX_;
    else if (wallSliding_) ex -= 12.0f;
    const float px = x1 + ex, py = y1 + effectOffsetY_;
    for (const ChargeParticle& p : chargeParticles_) {
        if (p.age < 0) continue;
        CorvelAnimation* animation = FindAnimation(p.animation);
        Bitmap* bitmap = animation ? animation->FrameAt(p.age) : nullptr;
        if (!bitmap) continue;
        bitmap->Draw(px - static_cast<float>(bitmap->GetWidth()) / 2.0f,
                     py - static_cast<float>(bitmap->GetHeight()) / 2.0f, 0);
    }
}

// "Ready" blinks in the middle of the view while the player teleports in:
// shown 15 ticks of every 30, until counter 149.
void PlayerPony::DrawReadyWord() {
    if (spawnCounter_ > 149 || spawnCounter_ % 30 > 14) return;
    DataLibrary* library = GetDataLibrary();
    if (!library) return;
    const bool quiet = library->ErrorsSuppressed();
    library->SetSuppressErrors(true);
    auto* word = dynamic_cast<Bitmap*>(library->GetEntry(kReadyImage));
    library->SetSuppressErrors(quiet);
    if (!word) return;
    float left, top, right, bottom;
    GetCameraView(left, top, right, bottom);
    glPushMatrix();
    word->Draw((left + right - static_cast<float>(word->GetWidth())) / 2.0f,
               (top + bottom - static_cast<float>(word->GetHeight())) / 2.0f, 0);
    glPopMatrix();
}

// The death: slot 23 on the ground (or in the proto suit), 24 in the air,
// in large frames placed off the drawing position. The first frame holds
// for 30 ticks, then the animation runs until its end (6 x 16 + 30 or
// 6 x 14 + 30 ticks) and nothing more is drawn; the proto suit's holds its
// frame 23 until dying ends. Without all three animations set, slot 12
// stands in at the usual place.
void PlayerPony::DrawDying(float x, float y, bool mirror) {
    const auto& body = layers_[kLayerBody];
    if (body[kDyingGroundSlot].empty() || body[kDyingAirSlot].empty() || layers_[kLayerProto][kDyingGroundSlot].empty()) {
        DrawLayers(12, dyingCounter_, true, x, y, mirror);
        return;
    }
    const bool ground = onGround_ || rirudarur_;
    const int32_t slot = ground ? kDyingGroundSlot : kDyingAirSlot;
    int32_t tick = dyingCounter_ < 30 ? 0 : dyingCounter_ - 30;
    if (rirudarur_) {
        tick = std::min(tick, 23);
    } else if (dyingCounter_ >= (ground ? 6 * 16 + 30 : 6 * 14 + 30)) {
        return;
    }
    const float dx = ground ? -82.5f : -102.5f, dy = ground ? -498.0f : -378.0f;
    DrawLayers(slot, tick, true, x + dx, y + dy, mirror);
}

void PlayerPony::Render() {
    if (gs_.hidden || !DrawingWithGL()) return;
    if (CorvelCamera2D* camera = ActiveCamera2D()) {
        if (!camera->ViewOverlaps(box_[H::kLeft], box_[H::kTop], box_[H::kRight], box_[H::kBottom])) return;
    }
    if (invincibilityTimer_ > 0 && invincibilityTimer_ % 4 <= 1) return;

    const bool mirror = kickTimer_ > 0 ? kickFacingLeft_ : facingLeft_;
    float x = box_[H::kX] + gs_.drawOffsetX + gs_.scriptOffsetX;
    float y = box_[H::kY] + ladderDrawOffset_ + gs_.scriptOffsetY;
    if (frozen_ && shake_) x += static_cast<float>((RandomNext() % 3 - 1) * 2);

    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (spawning_) {
        // The beam and the forming figure, in a tall frame whose corner sits
        // well above and left of the box.
        if (spawnCounter_ > 84 && !layers_[kLayerBody][kTeleportSlot].empty())
            DrawLayers(kTeleportSlot, spawnCounter_ - 84, true, x - 121.5f, y - 498.0f, mirror);
        DrawReadyWord();
    } else if (dying_) {
        DrawDying(x, y, mirror);
    } else {
        int32_t slot = -1, tick = 0;
        bool timed = false;
        ChooseBodyAnimation(slot, tick, timed);
        if (slot != animationSlot_) {
            animationSlot_ = slot;
            animationTick_ = 0;
        } else {
            ++animationTick_;
        }
        if (timed && slot == 3) tick = animationTick_;
        if (!chargePalettesBuilt_) BuildChargePalettes();
        ChoosePalettes(bodyPalette_, armourPalette_);
        DrawLayers(slot, tick, timed, x, y, mirror);
        bodyPalette_.clear();
        armourPalette_.clear();
        DrawChargeParticles(box_[H::kLeft], box_[H::kTop]);
    }

    OptionsManager* options = GetOptionsManager();
    if (options && options->GetBool("ShowHitboxes")) {
        glDisable(GL_TEXTURE_2D);
        glLineWidth(1.0f);
        glBegin(GL_LINES);
        for (const HitboxRecord* b : {&box_, &hitBox_}) {
            const float l = (*b)[H::kLeft], t = (*b)[H::kTop], r = (*b)[H::kRight], btm = (*b)[H::kBottom];
            OutlineSide(l, t, r, t, ceiling_);
            OutlineSide(r, t, r, btm, wallNearRight_);
            OutlineSide(r, btm, l, btm, onGround_);
            OutlineSide(l, btm, l, t, wallNearLeft_);
        }
        glEnd();
        glEnable(GL_TEXTURE_2D);
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPopAttrib();
}

void PlayerPony::RenderAboveOverlay() {
    if (!gs_.renderOverOverlay || gs_.hidden || dying_ || !DrawingWithGL()) return;
    if (CorvelCamera2D* camera = ActiveCamera2D()) {
        if (!camera->ViewOverlaps(box_[H::kLeft], box_[H::kTop], box_[H::kRight], box_[H::kBottom])) return;
    }
    if (!(invincibilityTimer_ < 1 || invincibilityTimer_ % 4 > 1)) return;
    const bool mirror = kickTimer_ > 0 ? kickFacingLeft_ : facingLeft_;
    float x = box_[H::kX] + gs_.drawOffsetX + gs_.scriptOffsetX + (mirror ? 4.0f : 0.0f);
    const float y = box_[H::kY] + ladderDrawOffset_ + gs_.scriptOffsetY;
    if (frozen_ && shake_) x += static_cast<float>((RandomNext() % 3 - 1) * 2);
    int32_t slot = -1, tick = 0;
    bool timed = false;
    ChooseBodyAnimation(slot, tick, timed);
    if (slot < 0 || slot >= kAnimationSlots) return;
    if (timed && slot == 3) tick = animationTick_;
    CorvelAnimation* body = FindAnimation(layers_[kLayerBody][slot]);
    Bitmap* frame = body ? (timed ? body->FrameAt(tick) : body->GetFrame(tick)) : nullptr;
    if (!frame) return;

    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_ENABLE_BIT | GL_CURRENT_BIT);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // The body's depth alone first, so the outlined layers that follow only
    // show where the body itself is the nearest thing drawn.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_TRUE);
    frame->Draw(x, y, mirror ? 1 : 0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    DisplayManager* display = GetDisplayManager();
    if (display) display->UseProgram("XOverOutline");
    DrawLayers(slot, tick, timed, x, y, mirror);
    if (display) display->UseProgram(nullptr);
    glPopAttrib();
}

// The player as a still figure at the caller's transform (the save page
// shows it): frame 5 of the standing animation, with the upgrade layers.
void PlayerPony::RenderFigure() {
    if (!DrawingWithGL()) return;
    // The selected special weapon's colours, without the charge.
    if (PlayerWeapon* weapon = GetWeapon(selectedWeapon_)) bodyPalette_ = armourPalette_ = weapon->GetPaletteName();
    DrawLayers(1, 5, false, 0.0f, 0.0f, false);
    bodyPalette_.clear();
    armourPalette_.clear();
}

void PlayerPony::RenderLightMask() {
    if (!DrawingWithGL()) return;
    const float cx = box_[H::kX] + 9.5f, cy = box_[H::kY] + 26.0f;
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_POLYGON);
    for (float a = 0.0f; a < 6.283185f; a += 0.19634953f)
        glVertex2f(cx + gs_.lightRadius * std::cos(a), cy + gs_.lightRadius * std::sin(a));
    glEnd();
    glEnable(GL_TEXTURE_2D);
}
