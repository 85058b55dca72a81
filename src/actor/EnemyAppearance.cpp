#include "actor/EnemyAppearance.h"

#include <GL/gl.h>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "actor/Enemy.h"
#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "platform/DisplayManager.h"
#include "resource/Bitmap.h"
#include "resource/CorvelAnimation.h"
#include "resource/Palette.h"
#include "resource/TextureUpload.h"
#include "script/DataLibrary.h"

namespace {

// Counts the animations destroyed in the process. A slot's animation found
// at one count is still alive while the count stands, so the slots look
// their paths up again only after an animation died, not every tick.
uint32_t gAnimationEpoch = 1;

void OnObjectDestroyed(void*, RootObject* object) {
    if (object->type == ObjectType::kAnimation) ++gAnimationEpoch;
}

void WatchAnimations() {
    static const bool added = (AddObjectDestroyedHook(&OnObjectDestroyed, nullptr), true);
    (void)added;
}

// The object registered at `path` as T, quietly null when there is none.
template <class T>
T* FindQuietly(const std::string& path) {
    DataLibrary* library = GetDataLibrary();
    if (path.empty() || !library) return nullptr;
    const bool quiet = library->ErrorsSuppressed();
    library->SetSuppressErrors(true);
    RootObject* entry = library->GetEntry(path.c_str());
    library->SetSuppressErrors(quiet);
    return dynamic_cast<T*>(entry);
}

bool HasProgram(DisplayManager* display, const char* name) { return display && display->FindProgram(name) != 0; }

}  // namespace

EnemyAppearance::EnemyAppearance(Enemy& owner) : owner_(owner) {
    type = ObjectType::kEnemyAppearance;
    WatchAnimations();
}

EnemyAppearance::~EnemyAppearance() = default;

int32_t EnemyAppearance::FacingFromText(const char* text) {
    if (!text) return kFacingNone;
    if (std::strcmp(text, "Left") == 0) return kFacingLeft;
    if (std::strcmp(text, "Right") == 0) return kFacingRight;
    return kFacingNone;
}

// --- The animation table -----------------------------------------------------

bool EnemyAppearance::SetAnimationCount(int32_t n) {
    if (n > kMaxAnimations) return false;
    slots_.assign(static_cast<size_t>(std::max(n, 0)), Slot{});
    resolved_.clear();
    resolvedEpoch_ = 0;
    currentIndex_ = 0;
    return true;
}

void EnemyAppearance::SetAnimation(int32_t index, const std::string& path) {
    if (index < 0 || index >= GetAnimationCount()) return;
    slots_[static_cast<size_t>(index)].path = path;
    resolvedEpoch_ = 0;
}

void EnemyAppearance::SetAnimationOffset(int32_t index, float x, float y) {
    if (index < 0 || index >= GetAnimationCount()) return;
    slots_[static_cast<size_t>(index)].offsetX = x;
    slots_[static_cast<size_t>(index)].offsetY = y;
}

void EnemyAppearance::Resolve() const {
    if (resolvedEpoch_ == gAnimationEpoch && resolved_.size() == slots_.size()) return;
    resolved_.resize(slots_.size());
    for (size_t i = 0; i < slots_.size(); ++i) resolved_[i] = FindQuietly<CorvelAnimation>(slots_[i].path);
    resolvedEpoch_ = gAnimationEpoch;
}

CorvelAnimation* EnemyAppearance::GetAnimation(int32_t index) const {
    if (index < 0 || index >= GetAnimationCount()) return nullptr;
    Resolve();
    CorvelAnimation*& animation = resolved_[static_cast<size_t>(index)];
    // A path that named nothing at the last look is asked again: the
    // animation may have been registered there since.
    const std::string& path = slots_[static_cast<size_t>(index)].path;
    if (!animation && !path.empty()) animation = FindQuietly<CorvelAnimation>(path);
    return animation;
}

void EnemyAppearance::SetAnimationIndex(int32_t index) {
    if (index == -1) return;
    if (index < 0 || index >= GetAnimationCount()) {
        std::fprintf(stderr, "EnemyAppearance::SetAnimationIndex warning, Animation index out of bounds, %i.\n", index);
        return;
    }
    previousIndex_ = previousIndex_ == -1 ? index : currentIndex_;
    currentIndex_ = index;
}

void EnemyAppearance::SetDirectionFacing(int32_t facing) {
    if (facing == kFacingNone) return;
    if (facing != facing_) flip_ = !flip_;
    facing_ = facing;
}

void EnemyAppearance::ShowFrame(int32_t frame, bool hold) {
    framePending_ = true;
    holdPending_ = hold;
    heldFrame_ = frame;
}

int32_t EnemyAppearance::ShownFrame() const {
    CorvelAnimation* animation = GetAnimation(currentIndex_);
    if (!animation) return -1;
    return showingHeld_ ? heldFrame_ : animation->FrameIndexAt(frameCounter_);
}

void EnemyAppearance::Step(const HitboxRecord&) {
    showingHeld_ = framePending_;
    framePending_ = false;
    if (holdPending_) {
        holdPending_ = false;
        return;
    }
    if (currentIndex_ != steppedIndex_) {
        steppedIndex_ = currentIndex_;
        frameCounter_ = 0;
    } else if (frameCounter_ < INT32_MAX) {
        ++frameCounter_;
    }
}

// --- Overlays and puppet -------------------------------------------------------

void EnemyAppearance::AllocateOverlays(int32_t count) {
    overlays_.assign(static_cast<size_t>(std::clamp(count, 0, kMaxOverlays)), Overlay{});
}

EnemyAppearance::OverlayResult EnemyAppearance::SetOverlay(int32_t slot, int32_t index, int32_t frame) {
    if (slot < 0 || slot >= GetOverlayCount()) return OverlayResult::kNoSlot;
    if (index < 0 || index >= GetAnimationCount()) return OverlayResult::kBadAnimation;
    overlays_[static_cast<size_t>(slot)] = Overlay{index, frame};
    return OverlayResult::kSet;
}

bool EnemyAppearance::BootPuppet(const char* preset) {
    if (!preset) return false;
    if (std::strcmp(preset, "Goblin") == 0) {
        Debug_Print("Using preset: Golbin\n");
    } else if (std::strcmp(preset, "DragonTank") == 0) {
        Debug_Print("Using preset: Dragon Tank\n");
    } else {
        return false;
    }
    // A new puppet replaces the old one; neither has parts to keep.
    puppetMode_ = true;
    puppetAnimation_.clear();
    return true;
}

// --- Drawing -------------------------------------------------------------------

void EnemyAppearance::DrawLayers(Bitmap* frame, int flip) const {
    frame->Draw(0.0f, 0.0f, flip);
    for (const Overlay& overlay : overlays_) {
        CorvelAnimation* animation = GetAnimation(overlay.index);
        if (Bitmap* layer = animation ? animation->GetFrame(overlay.frame) : nullptr) layer->Draw(0.0f, 0.0f, flip);
    }
}

void EnemyAppearance::Render() {
    // The puppet would draw itself; this engine's puppet has nothing to draw.
    if (puppetMode_) return;
    CorvelAnimation* animation = GetAnimation(currentIndex_);
    Bitmap* frame = animation ? animation->GetFrame(ShownFrame()) : nullptr;
    if (!frame || !DrawingWithGL()) return;

    const Slot& slot = slots_[static_cast<size_t>(currentIndex_)];
    // An enemy whose depth was never set draws just in front of the level.
    const float depth = owner_.GetDepth() == -2.0f ? -0.51f : owner_.GetDepth();
    const float x = owner_.GetX() + drawOffsetX_ + slot.offsetX;
    const float y = owner_.GetY() + drawOffsetY_ + slot.offsetY;
    const int flip = flip_ ? 1 : 0;
    DisplayManager* display = GetDisplayManager();

    glPushMatrix();
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    glTranslatef(x, y, depth);
    if (rotation_ != 0.0f) {
        const float cx = static_cast<float>(frame->GetFrameWidth()) / 2.0f;
        const float cy = static_cast<float>(frame->GetFrameHeight()) / 2.0f;
        glTranslatef(cx, cy, 0.0f);
        glRotatef(rotation_, 0.0f, 0.0f, 1.0f);
        glTranslatef(-cx, -cy, 0.0f);
    }
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, alpha_);

    // The damaged look is the frame and its overlays in plain white. The
    // white-flash shader gives exactly the silhouette a stencil pass with a
    // white rectangle would, without the stencil: the darkness pass draws
    // this same appearance into the stencil for its light mask, and a
    // stencil pass of our own there would overwrite that mask.
    const bool white = highlight_ && HasProgram(display, "XForceWhite");
    const Palette* palette = white || palettePath_.empty() ? nullptr : FindQuietly<Palette>(palettePath_);
    if (white) display->UseProgram("XForceWhite");
    else if (palette) palette->ApplyPaletteSwap(paletteSet_);
    DrawLayers(frame, flip);
    if (white || palette) Palette::ClearPaletteSwap();

    // Frozen: the same layers again, added on top through the icy tint.
    if (owner_.GetLogicSleep() > 0) {
        const char* chill = owner_.GetSlowLogic() > 0 ? "XDChilled" : "XChilled";
        if (HasProgram(display, chill)) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            display->UseProgram(chill);
            DrawLayers(frame, flip);
            display->UseProgram(nullptr);
        }
    }
    glPopAttrib();
    glPopMatrix();
}
