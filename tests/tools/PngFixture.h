#pragma once
// Writes PNGs with exact pixel values for the packer tests: a memory bitmap
// without premultiplied alpha, so every byte reaches the file unchanged.

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>

#include <cstdint>
#include <string>
#include <vector>

struct TestPixel {
    uint8_t r, g, b, a;
    bool operator==(const TestPixel&) const = default;
};

// `pixels` holds width x height pixels, rows listed top first.
inline bool SavePng(const std::string& path, int width, int height, const std::vector<TestPixel>& pixels) {
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return false;
    if (!al_is_image_addon_initialized() && !al_init_image_addon()) return false;
    const int oldFlags = al_get_new_bitmap_flags();
    al_set_new_bitmap_flags(static_cast<int>(ALLEGRO_MEMORY_BITMAP) |
                            static_cast<int>(ALLEGRO_NO_PREMULTIPLIED_ALPHA));
    ALLEGRO_BITMAP* bmp = al_create_bitmap(width, height);
    al_set_new_bitmap_flags(oldFlags);
    if (!bmp) return false;
    ALLEGRO_LOCKED_REGION* r =
        al_lock_bitmap(bmp, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
    if (!r) {
        al_destroy_bitmap(bmp);
        return false;
    }
    for (int y = 0; y < height; ++y) {
        auto* row = static_cast<uint8_t*>(r->data) + y * r->pitch;
        for (int x = 0; x < width; ++x) {
            const TestPixel& p = pixels[static_cast<size_t>(y) * width + x];
            row[x * 4 + 0] = p.r;
            row[x * 4 + 1] = p.g;
            row[x * 4 + 2] = p.b;
            row[x * 4 + 3] = p.a;
        }
    }
    al_unlock_bitmap(bmp);
    const bool saved = al_save_bitmap(path.c_str(), bmp);
    al_destroy_bitmap(bmp);
    return saved;
}
