#include "pack/ImageLump.h"

#include <allegro5/allegro.h>

#include <cstdio>
#include <cstring>

#include "pack/S3tc.h"

namespace {

// Pictures are decoded whole into memory: a small file that declares a huge
// picture would make the decoder allocate gigabytes, so the size is read
// from the PNG header first. 64 Mi pixels (256 MiB decoded) is far above
// any tileset (32768 tiles fill 18.9 Mi pixels) or line-art level the
// engine streams.
constexpr uint64_t kMaxPicturePixels = uint64_t{1} << 26;

bool CheckPngHeader(const std::string& path, std::string& error) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    uint8_t header[24] = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot read image '" + path + "'";
        return false;
    }
    const size_t got = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    if (got < sizeof header || std::memcmp(header, kSignature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0) {
        error = "image '" + path + "' is not a PNG picture";
        return false;
    }
    auto be32 = [&](int at) {
        return static_cast<uint32_t>(header[at]) << 24 | static_cast<uint32_t>(header[at + 1]) << 16 |
               static_cast<uint32_t>(header[at + 2]) << 8 | header[at + 3];
    };
    const uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > 65535 || h > 65535 || uint64_t{w} * h > kMaxPicturePixels) {
        error = "image '" + path + "' is " + std::to_string(w) + " x " + std::to_string(h) +
                " pixels; pictures are at most 65535 each way and 67108864 pixels in all";
        return false;
    }
    return true;
}

}  // namespace

bool LoadRgba(const std::string& path, RgbaImage& image, std::string& error) {
    if (!CheckPngHeader(path, error)) return false;
    // A memory bitmap without premultiplied alpha keeps the file's colours
    // exactly, and needs no display.
    const int oldFlags = al_get_new_bitmap_flags();
    al_set_new_bitmap_flags(static_cast<int>(ALLEGRO_MEMORY_BITMAP) |
                            static_cast<int>(ALLEGRO_NO_PREMULTIPLIED_ALPHA));
    ALLEGRO_BITMAP* bmp = al_load_bitmap(path.c_str());
    al_set_new_bitmap_flags(oldFlags);
    if (!bmp) {
        error = "cannot read image '" + path + "'";
        return false;
    }
    const int w = al_get_bitmap_width(bmp);
    const int h = al_get_bitmap_height(bmp);
    if (static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4u > UINT32_MAX) {
        al_destroy_bitmap(bmp);
        error = "image '" + path + "' is too large for a 32-bit data size";
        return false;
    }
    // ABGR_8888_LE is R, G, B, A in memory: the byte order the upload takes.
    ALLEGRO_LOCKED_REGION* region =
        al_lock_bitmap(bmp, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    if (!region) {
        al_destroy_bitmap(bmp);
        error = "cannot read the pixels of '" + path + "'";
        return false;
    }
    image.width = w;
    image.height = h;
    image.pixels.clear();
    image.pixels.reserve(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Top row of the picture first, rows tightly packed, as the file holds
    // them. The locked pitch may be negative or padded.
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const uint8_t*>(region->data) +
                          static_cast<ptrdiff_t>(y) * region->pitch;
        image.pixels.insert(image.pixels.end(), row, row + static_cast<size_t>(w) * 4);
    }
    al_unlock_bitmap(bmp);
    al_destroy_bitmap(bmp);
    return true;
}

namespace {

// The IMAGE body of `image` (top row first) with the given frame, offset,
// hitboxes and storage.
void PutImageBody(RgbaImage image, ImageStorage storage, int32_t frameW, int32_t frameH, int32_t offsetX,
                  int32_t offsetY, const std::vector<ManifestHitbox>& hitboxes, Bytes& body) {
    const int w = image.width;
    const int h = image.height;

    // IMAGE lumps hold their rows the way GL counts texture rows, bottom row
    // of the picture first: a sprite drawn without mirroring into the y-down
    // screen then stands upright (the engine puts texture row 0 at the
    // quad's bottom edge). Compressed blocks are cut from the same rows.
    const Bytes topFirst = image.pixels;
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        std::memcpy(image.pixels.data() + static_cast<size_t>(y) * rowBytes,
                    topFirst.data() + static_cast<size_t>(h - 1 - y) * rowBytes, rowBytes);
    }

    Bytes data;
    switch (storage) {
        case ImageStorage::Raw: data = std::move(image.pixels); break;
        // The engine stretches the one pixel over the whole width x height.
        case ImageStorage::OnePixel: data.assign(topFirst.begin(), topFirst.begin() + 4); break;
        case ImageStorage::Dxt1: data = EncodeS3tc(S3tcFormat::Dxt1, image.pixels.data(), w, h); break;
        case ImageStorage::Dxt1Alpha: data = EncodeS3tc(S3tcFormat::Dxt1Alpha, image.pixels.data(), w, h); break;
        case ImageStorage::Dxt3: data = EncodeS3tc(S3tcFormat::Dxt3, image.pixels.data(), w, h); break;
        case ImageStorage::Dxt5: data = EncodeS3tc(S3tcFormat::Dxt5, image.pixels.data(), w, h); break;
    }

    PutTypeField(body, "IMAGE");
    PutU8(body, static_cast<uint8_t>(storage));
    PutI32(body, frameW);
    PutI32(body, frameH);
    PutI32(body, offsetX);
    PutI32(body, offsetY);
    PutI32(body, w);
    PutI32(body, h);
    PutU32(body, static_cast<uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());

    PutU8(body, static_cast<uint8_t>(hitboxes.size()));
    for (const ManifestHitbox& hb : hitboxes) {
        PutU16(body, hb.left);
        PutU16(body, hb.top);
        PutU16(body, hb.right);
        PutU16(body, hb.bottom);
    }
}

}  // namespace

bool BuildImageBody(const ManifestEntry& entry, Bytes& body, std::string& error) {
    RgbaImage image;
    if (!LoadRgba(entry.path, image, error)) return false;
    const int32_t w = image.width, h = image.height;
    PutImageBody(std::move(image), entry.storage, entry.hasFrame ? entry.frameW : w, entry.hasFrame ? entry.frameH : h,
                 entry.offsetX, entry.offsetY, entry.hitboxes, body);
    return true;
}

void BuildPlainImageBody(const RgbaImage& image, ImageStorage storage, Bytes& body) {
    PutImageBody(image, storage, image.width, image.height, 0, 0, {}, body);
}
