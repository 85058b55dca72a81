#pragma once
// S3TC (DXT) block compression for IMAGE lumps. The engine hands the bytes to
// the GPU unchanged, so they are laid out as the GL formats 0x83F0..0x83F3
// read them: 4x4 pixel blocks, left to right along a row of blocks, rows of
// blocks in the order of the rows given (the packer gives the picture bottom
// row first, as it writes raw RGBA).

#include <cstdint>
#include <vector>

enum class S3tcFormat {
    Dxt1,       // colour only, every pixel opaque; alpha is ignored
    Dxt1Alpha,  // colour with 1-bit alpha: alpha below 128 becomes transparent
    Dxt3,       // colour plus explicit 4-bit alpha per pixel
    Dxt5,       // colour plus 8-bit alpha interpolated between two endpoints
};

// Bytes an encoded image takes: ceil(w/4) * ceil(h/4) blocks of 8 bytes
// (DXT1) or 16 bytes (DXT3, DXT5). Zero for non-positive sizes.
uint64_t S3tcDataSize(S3tcFormat format, int width, int height);

// Encodes `rgba`: width x height pixels of R, G, B, A bytes, rows tightly
// packed. Blocks that stick out past the right edge or the last row given
// repeat the last column or row, so the padding never pulls the endpoints
// towards colours the picture does not have.
std::vector<uint8_t> EncodeS3tc(S3tcFormat format, const uint8_t* rgba, int width, int height);
