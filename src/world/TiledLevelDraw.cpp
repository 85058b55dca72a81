// Drawing of tiled levels: only the cells inside the view are drawn, one
// vertex array per tileset and layer, so a screen of tiles is a handful of
// draw calls and the texture changes only between tilesets.
#include <allegro5/allegro.h>
#include <allegro5/allegro_opengl.h>

#include <algorithm>
#include <cmath>

#include "world/TiledLevel.h"

namespace {

// Texture coordinates of one screen corner (cx, cy in {0, 1}) of a tile
// with `flips`: the mirrors first, the axis swap last, as the collision
// masks do, so what is drawn is what is solid.
void CornerTexel(int flips, float cx, float cy, float& tx, float& ty) {
    if (flips & kTileFlipX) cx = 1.0f - cx;
    if (flips & kTileFlipY) cy = 1.0f - cy;
    if (flips & kTileFlipDiagonal) std::swap(cx, cy);
    tx = cx;
    ty = cy;
}

}  // namespace

void TiledLevel::Render(float viewLeft, float viewTop, float viewRight, float viewBottom) const {
    const int32_t c0 = std::max(0, static_cast<int32_t>(std::floor(viewLeft / kTileSize)));
    const int32_t r0 = std::max(0, static_cast<int32_t>(std::floor(viewTop / kTileSize)));
    const int32_t c1 = std::min(widthTiles_, static_cast<int32_t>(std::floor(viewRight / kTileSize)) + 1);
    const int32_t r1 = std::min(heightTiles_, static_cast<int32_t>(std::floor(viewBottom / kTileSize)) + 1);
    if (c0 >= c1 || r0 >= r1) return;

    static const float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<std::vector<float>> batches(tilesets_.size());
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (const TiledTileLayer& layer : tileLayers_) {
        if (layer.collision) continue;
        for (auto& b : batches) b.clear();
        const int32_t lc1 = std::min(c1, layer.width), lr1 = std::min(r1, layer.height);
        for (int32_t column = c0; column < lc1; ++column) {
            for (int32_t row = r0; row < lr1; ++row) {
                const size_t cell = static_cast<size_t>(column) * layer.height + row;
                int32_t set = 0, local = 0;
                if (!ResolveTile(layer.tiles[cell], set, local)) continue;
                const TiledTileset& tileset = tilesets_[static_cast<size_t>(set)];
                if (!tileset.texture || !tileset.texture->GetTexture() || tileset.columns <= 0) continue;
                const float texW = static_cast<float>(tileset.texture->GetWidth());
                const float texH = static_cast<float>(tileset.texture->GetHeight());
                const float u0 = static_cast<float>((local % tileset.columns) * kTileSize) / texW;
                const float pictureTop = static_cast<float>((local / tileset.columns) * kTileSize);
                const float du = kTileSize / texW, dv = kTileSize / texH;
                // Lump pictures are stored bottom row first: picture row y
                // sits at v = 1 - y / height.
                const float vTop = 1.0f - pictureTop / texH;
                const float x = static_cast<float>(column * kTileSize), y = static_cast<float>(row * kTileSize);
                std::vector<float>& out = batches[static_cast<size_t>(set)];
                for (const auto& corner : kCorners) {
                    float tx, ty;
                    CornerTexel(layer.flips[cell], corner[0], corner[1], tx, ty);
                    out.insert(out.end(), {x + corner[0] * kTileSize, y + corner[1] * kTileSize, layer.depth,
                                           u0 + tx * du, vTop - ty * dv});
                }
            }
        }
        for (size_t set = 0; set < batches.size(); ++set) {
            const std::vector<float>& quads = batches[set];
            if (quads.empty()) continue;
            glBindTexture(GL_TEXTURE_2D, tilesets_[set].texture->GetTexture());
            glVertexPointer(3, GL_FLOAT, 5 * sizeof(float), quads.data());
            glTexCoordPointer(2, GL_FLOAT, 5 * sizeof(float), quads.data() + 3);
            glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads.size() / 5));
        }
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}
