// Drawing of line-art levels: only the chunks near the view.
#include <allegro5/allegro.h>
#include <allegro5/allegro_opengl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "world/LineartLevel.h"

namespace {

// Each picture gets its own matrix push, so its offset and depth translation do not carry over to
// the next draw.
void DrawPicture(const Bitmap* picture, float z) {
    if (!picture || !picture->GetTexture()) return;
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, z);
    picture->TranslateByOffset();
    picture->Bind();
    picture->DrawAtOrigin();
    glPopMatrix();
}

}  // namespace

void LineartLevel::Render(float viewLeft, float viewTop, float viewRight, float viewBottom, float zoom,
                          bool showMask) const {
    if (columns_ <= 0 || rows_ <= 0) return;
    // The view widened by half a screen on each side, then two chunks more,
    // so a rotated level or a quick scroll never shows a missing chunk.
    const float left = viewLeft - 240.0f * zoom, right = viewRight + 240.0f * zoom;
    const float top = viewTop - 180.0f * zoom, bottom = viewBottom + 180.0f * zoom;
    // With a chunk width of 256, a left of -300 gives floor -2, minus 2 is -4, clamped to column
    // 0. A right of 1000 gives 3 plus 2, which is 5, capped at the last column.
    const int32_t c0 = std::max(0, static_cast<int32_t>(std::floor(left / chunkWidth_)) - 2);
    const int32_t c1 = std::min(columns_ - 1, static_cast<int32_t>(std::floor(right / chunkWidth_)) + 2);
    const int32_t r0 = std::max(0, static_cast<int32_t>(std::floor(top / chunkHeight_)) - 2);
    const int32_t r1 = std::min(rows_ - 1, static_cast<int32_t>(std::floor(bottom / chunkHeight_)) + 2);

    glPushMatrix();
    if (rotate_) {
        glTranslatef(centreX_, centreY_, 0.0f);
        glRotatef(angle_, 0.0f, 0.0f, 1.0f);
        glTranslatef(-centreX_, -centreY_, 0.0f);
    }
    // The colour is reset to white so that an earlier tint does not colour the chunk pictures.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    std::vector<float> points;
    for (int32_t i = c0; i <= c1; ++i) {
        for (int32_t j = r0; j <= r1; ++j) {
            const LineartChunk& chunk = GetChunk(i, j);
            const float x = static_cast<float>(i * chunkWidth_), y = static_cast<float>(j * chunkHeight_);
            glPushMatrix();
            glTranslatef(x, y, 0.0f);
            DrawPicture(chunk.base.get(), -0.75f);
            DrawPicture(chunk.front.get(), -0.25f);
            glPopMatrix();
            if (!showMask || chunk.mask.empty()) continue;
            // The loops stop at both the mask size and the chunk size, so a mask larger than its
            // chunk never marks pixels in the neighbours.
            for (int32_t ly = 0; ly < chunk.maskHeight && ly < chunkHeight_; ++ly) {
                for (int32_t lx = 0; lx < chunk.maskWidth && lx < chunkWidth_; ++lx) {
                    // Pixel lx is bit lx & 7 of byte lx >> 3: lx 10 is bit 2 of byte 1.
                    if ((chunk.mask[static_cast<size_t>(ly) * chunk.maskStride + (lx >> 3)] >> (lx & 7)) & 1)
                        points.insert(points.end(), {x + lx, y + ly});
                }
            }
        }
    }
    // All mask points go out in one untextured draw after the chunks. Texturing and white are
    // restored afterwards for later drawing.
    if (!points.empty()) {
        glDisable(GL_TEXTURE_2D);
        glPointSize(1.5f);
        glColor4f(0.2f, 0.4f, 1.0f, 0.6f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, points.data());
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(points.size() / 2));
        glDisableClientState(GL_VERTEX_ARRAY);
        glEnable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    // This pop matches the push made before the rotation, so the caller's camera transform is
    // restored.
    glPopMatrix();
}
