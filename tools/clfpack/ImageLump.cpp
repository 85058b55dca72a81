#include "ImageLump.h"

#include <allegro5/allegro.h>

#include <cstring>

namespace {

// Compression flag for raw RGBA, 4 bytes per pixel.
constexpr uint8_t kRawRgba = 1;

}  // namespace

bool BuildImageBody(const ManifestEntry& entry, Bytes& body, std::string& error) {
    // A memory bitmap without premultiplied alpha keeps the file's colours
    // exactly, and needs no display.
    const int oldFlags = al_get_new_bitmap_flags();
    al_set_new_bitmap_flags(static_cast<int>(ALLEGRO_MEMORY_BITMAP) |
                            static_cast<int>(ALLEGRO_NO_PREMULTIPLIED_ALPHA));
    ALLEGRO_BITMAP* bmp = al_load_bitmap(entry.path.c_str());
    al_set_new_bitmap_flags(oldFlags);
    if (!bmp) {
        error = "cannot read image '" + entry.path + "'";
        return false;
    }
    const int w = al_get_bitmap_width(bmp);
    const int h = al_get_bitmap_height(bmp);
    if (static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4u > UINT32_MAX) {
        al_destroy_bitmap(bmp);
        error = "image '" + entry.path + "' is too large for a 32-bit data size";
        return false;
    }
    // ABGR_8888_LE is R, G, B, A in memory: the byte order the upload takes.
    ALLEGRO_LOCKED_REGION* region =
        al_lock_bitmap(bmp, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    if (!region) {
        al_destroy_bitmap(bmp);
        error = "cannot read the pixels of '" + entry.path + "'";
        return false;
    }

    PutTypeField(body, "IMAGE");
    PutU8(body, kRawRgba);
    PutI32(body, entry.hasFrame ? entry.frameW : w);
    PutI32(body, entry.hasFrame ? entry.frameH : h);
    PutI32(body, entry.offsetX);
    PutI32(body, entry.offsetY);
    PutI32(body, w);
    PutI32(body, h);
    PutU32(body, static_cast<uint32_t>(w) * static_cast<uint32_t>(h) * 4u);
    // Top row of the picture first, rows tightly packed: the same layout the
    // engine builds when it decodes a PNG itself, so both kinds of bitmap
    // come out the same way up. The locked pitch may be negative or padded.
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const uint8_t*>(region->data) +
                          static_cast<ptrdiff_t>(y) * region->pitch;
        body.insert(body.end(), row, row + static_cast<size_t>(w) * 4);
    }
    al_unlock_bitmap(bmp);
    al_destroy_bitmap(bmp);

    PutU8(body, static_cast<uint8_t>(entry.hitboxes.size()));
    for (const ManifestHitbox& hb : entry.hitboxes) {
        PutU16(body, hb.left);
        PutU16(body, hb.top);
        PutU16(body, hb.right);
        PutU16(body, hb.bottom);
    }
    return true;
}
