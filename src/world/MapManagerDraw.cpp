// The map manager's drawing: background packs behind the entities; the
// level, water, overlay and darkness in front of them.
#include <allegro5/allegro.h>
#include <allegro5/allegro_opengl.h>

#include "core/GlobalState.h"
#include "entity/CameraView.h"
#include "entity/EntityManager.h"
#include "physics/Solidity.h"
#include "platform/DisplayManager.h"
#include "platform/OptionsManager.h"
#include "resource/TextureUpload.h"
#include "world/MapManager.h"

namespace {

// Read on every draw, so changing the option shows on the next frame; without an options manager
// hitboxes stay hidden.
bool ShowHitboxes() {
    OptionsManager* options = GetOptionsManager();
    return options && options->GetBool("ShowHitboxes");
}

}  // namespace

// Draws each active background pack as one quad tiled with its picture; nothing is drawn without
// GL or when no pack exists.
void MapManager::RenderBack() {
    if (!DrawingWithGL() || packs_.Count() == 0) return;
    float viewL, viewT, viewR, viewB;
    GetCameraView(viewL, viewT, viewR, viewB);
    // Saving every attribute lets the texture, blend and alpha-test settings below end at
    // glPopAttrib, so the entities drawn next start from the caller's state.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // In world space: a scroll rate of 1 keeps a pack still on screen (a far
    // sky), 0 fixes it in the world, and rates between give the parallax.
    glPushMatrix();
    ApplyCameraTransform();
    for (auto walk = packs_.StartWalk(); MapBGMPack* pack = walk.Next();) {
        Bitmap* image = pack->GetImage();
        // A pack is skipped while inactive, without a picture or texture, or with a repeat count
        // of zero or less, which would give an empty quad.
        if (!pack->active || !image || !image->GetTexture() || pack->appearancesX <= 0.0f ||
            pack->appearancesY <= 0.0f)
            continue;
        // Drawn only while its area meets the view.
        if (pack->right < viewL || pack->left > viewR || pack->bottom < viewT || pack->top > viewB) continue;
        // Quad size is picture size times repeats: a 64 by 32 picture repeated 3 across and 2 down
        // gives a 192 by 64 quad.
        const float w = pack->appearancesX * static_cast<float>(image->GetWidth());
        const float h = pack->appearancesY * static_cast<float>(image->GetHeight());
        // Unmirrored, the top edge takes t = appearancesY and the bottom 0; mirrorVertically swaps
        // them, turning the picture upside down.
        const float tTop = pack->mirrorVertically ? 0.0f : pack->appearancesY;
        const float tBottom = pack->mirrorVertically ? pack->appearancesY : 0.0f;
        glPushMatrix();
        // For example viewL 1000, left 200, scroll rate 0.5 and offset 10 put the quad at x = 800
        // * 0.5 + 10 = 410; rate 1 moves it with the view, rate 0 leaves it at the offset.
        glTranslatef((viewL - pack->left) * pack->scrollRateX + pack->offsetX,
                     (viewT - pack->top) * pack->scrollRateY + pack->offsetY, pack->depth);
        glBindTexture(GL_TEXTURE_2D, image->GetTexture());
        // Repeat wrapping makes texture coordinates above 1 start the picture again, which is how
        // the repeat counts tile it.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, tTop);
        glVertex2f(0.0f, 0.0f);
        glTexCoord2f(pack->appearancesX, tTop);
        glVertex2f(w, 0.0f);
        glTexCoord2f(pack->appearancesX, tBottom);
        glVertex2f(w, h);
        glTexCoord2f(0.0f, tBottom);
        glVertex2f(0.0f, h);
        glEnd();
        glPopMatrix();
    }
    glPopMatrix();
    glPopAttrib();
}

// Draws the level of either kind, then the water entities, under the camera transform, and then
// the screen-wide overlay and darkness outside it.
void MapManager::RenderFront() {
    EntityManager* entities = GetEntityManager();
    if (!DrawingWithGL()) {
        // Water keeps no drawn state, but its render call stays in step
        // with a windowed run.
        return;
    }
    float viewL, viewT, viewR, viewB;
    GetCameraView(viewL, viewT, viewR, viewB);
    const bool showHitboxes = ShowHitboxes();

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glPushMatrix();
    ApplyCameraTransform();
    if (lineart_) {
        lineart_->Render(viewL, viewT, viewR, viewB, viewZoom_, showHitboxes);
    } else if (tiled_) {
        tiled_->Render(viewL, viewT, viewR, viewB);
        if (showHitboxes) {
            std::vector<float> points;
            // Every whole world pixel in the view is tested against the solidity query, which
            // counts solid entities too; a 640 by 480 view costs 307,200 queries a frame.
            for (int y = static_cast<int>(viewT); y < static_cast<int>(viewB); ++y) {
                for (int x = static_cast<int>(viewL); x < static_cast<int>(viewR); ++x) {
                    if (IsWorldPixelSolid(x, y)) points.insert(points.end(), {static_cast<float>(x), static_cast<float>(y)});
                }
            }
            if (!points.empty()) {
                glDisable(GL_TEXTURE_2D);
                glColor4f(0.0f, 0.0f, 1.0f, 0.5f);
                glEnableClientState(GL_VERTEX_ARRAY);
                glVertexPointer(2, GL_FLOAT, 0, points.data());
                glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(points.size() / 2));
                glDisableClientState(GL_VERTEX_ARRAY);
                glEnable(GL_TEXTURE_2D);
                glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            }
        }
    }
    if (entities) {
        // Water draws after the level so it lies in front of it, and only when the entity manager
        // has a list of that name.
        if (EntityList* water = entities->FindSpecialList("Water List")) {
            for (auto walk = water->StartWalk(); RootEntity* e = walk.Next();) e->Render();
        }
    }
    glPopMatrix();
    glPopAttrib();

    // Overlay comes first, so darkness also covers the tint; a light level of 1 or more needs no
    // darkness pass.
    if (overlayOn_) DrawOverlay();
    if (lightLevel_ < 1.0f) DrawDarkness();
}

void MapManager::DrawOverlay() {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_TEXTURE_2D);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(overlay_[0], overlay_[1], overlay_[2], overlay_[3]);
    DrawVirtualScreenQuad();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPopAttrib();
    // Hand-over: sprites without depth masking render again here, in camera
    // space, before the player.
    EntityManager* entities = GetEntityManager();
    PlayerEntity* player = entities ? entities->GetPlayer() : nullptr;
    if (!player) return;
    glPushMatrix();
    ApplyCameraTransform();
    // The player draws again over the tint, under its own camera transform, since the screen quad
    // was drawn without one.
    player->RenderAboveOverlay();
    glPopMatrix();
}

void MapManager::DrawDarkness() {
    EntityManager* entities = GetEntityManager();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // Cleared to 0 each time so no lit area from an earlier frame survives.
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    // The lit areas: every entity's light mask writes 8 into the stencil.
    glStencilFunc(GL_ALWAYS, 8, 0xFF);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    // With colour and depth writes off, the light masks change only the stencil.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glPushMatrix();
    ApplyCameraTransform();
    if (entities) entities->RenderLightMask();
    glPopMatrix();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Darkness everywhere else.
    glStencilFunc(GL_NOTEQUAL, 8, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Darkness alpha is 1 minus the light level: a level of 0.3 gives black at 0.7 alpha.
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f - lightLevel_);
    DrawVirtualScreenQuad();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPopAttrib();
}
