#include "pack/S3tc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr int kBlockPixels = 16;

// One 4x4 block, row by row, R G B A per pixel.
using Block = std::array<std::array<uint8_t, 4>, kBlockPixels>;

struct Vec3 {
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

uint16_t Pack565(const Vec3& c) {
    auto channel = [](float v, int levels) {
        const float clamped = std::clamp(v, 0.0f, 255.0f);
        return static_cast<int>(std::lround(clamped * static_cast<float>(levels) / 255.0f));
    };
    return static_cast<uint16_t>((channel(c.r, 31) << 11) | (channel(c.g, 63) << 5) | channel(c.b, 31));
}

// The 8-bit colour a decoder expands a 565 value to (high bits repeated into
// the low ones), so a colour that fits 565 exactly comes back unchanged.
std::array<int, 3> Unpack565(uint16_t c) {
    const int r = c >> 11, g = (c >> 5) & 63, b = c & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

int Distance(const std::array<int, 3>& a, const uint8_t* p) {
    int d = 0;
    for (int k = 0; k < 3; ++k) d += (a[k] - p[k]) * (a[k] - p[k]);
    return d;
}

struct ColourFit {
    uint16_t c0 = 0, c1 = 0;
    uint32_t indices = 0;
    long long error = 0;
};

// Picks each pixel's index for the endpoint pair and reports the total
// squared error. Four-colour mode needs c0 > c1 and three-colour mode
// c0 <= c1 (the decoder tells the modes apart by that order), so the pair is
// swapped as needed. Transparent pixels take index 3 of three-colour mode.
ColourFit FitIndices(uint16_t a, uint16_t b, bool threeColour, const Block& px,
                     const std::array<bool, kBlockPixels>& transparent) {
    ColourFit fit;
    if (threeColour) {
        fit.c0 = std::min(a, b);
        fit.c1 = std::max(a, b);
    } else {
        fit.c0 = std::max(a, b);
        fit.c1 = std::min(a, b);
    }
    const auto e0 = Unpack565(fit.c0), e1 = Unpack565(fit.c1);
    std::array<std::array<int, 3>, 4> palette{e0, e1, {}, {}};
    int entries = 4;
    if (threeColour) {
        for (int k = 0; k < 3; ++k) palette[2][k] = (e0[k] + e1[k]) / 2;
        entries = 3;
    } else if (fit.c0 == fit.c1) {
        // Equal endpoints read as three-colour mode, where index 3 is black:
        // every pixel takes index 0 instead.
        entries = 1;
    } else {
        for (int k = 0; k < 3; ++k) {
            palette[2][k] = (2 * e0[k] + e1[k]) / 3;
            palette[3][k] = (e0[k] + 2 * e1[k]) / 3;
        }
    }
    for (int i = 0; i < kBlockPixels; ++i) {
        uint32_t index = 3;
        if (!transparent[i]) {
            int best = Distance(palette[0], px[i].data());
            index = 0;
            for (int e = 1; e < entries; ++e) {
                const int d = Distance(palette[e], px[i].data());
                if (d < best) {
                    best = d;
                    index = static_cast<uint32_t>(e);
                }
            }
            fit.error += best;
        }
        fit.indices |= index << (2 * i);
    }
    return fit;
}

// Least-squares endpoints for the indices of `fit`: each index stands for a
// fixed blend of the two endpoints, so the best pair solves a 2x2 system per
// channel. False when the indices do not pin the endpoints down.
bool RefineEndpoints(const ColourFit& fit, bool threeColour, const Block& px,
                     const std::array<bool, kBlockPixels>& transparent, Vec3& e0, Vec3& e1) {
    const float fourWeights[4] = {1.0f, 0.0f, 2.0f / 3.0f, 1.0f / 3.0f};
    const float threeWeights[4] = {1.0f, 0.0f, 0.5f, 0.0f};
    float aa = 0, ab = 0, bb = 0;
    Vec3 ax, bx;
    for (int i = 0; i < kBlockPixels; ++i) {
        if (transparent[i]) continue;
        const uint32_t index = (fit.indices >> (2 * i)) & 3;
        const float a = threeColour ? threeWeights[index] : fourWeights[index];
        const float b = 1.0f - a;
        aa += a * a;
        ab += a * b;
        bb += b * b;
        ax.r += a * px[i][0];
        ax.g += a * px[i][1];
        ax.b += a * px[i][2];
        bx.r += b * px[i][0];
        bx.g += b * px[i][1];
        bx.b += b * px[i][2];
    }
    const float det = aa * bb - ab * ab;
    if (std::fabs(det) < 1e-6f) return false;
    e0 = {(bb * ax.r - ab * bx.r) / det, (bb * ax.g - ab * bx.g) / det, (bb * ax.b - ab * bx.b) / det};
    e1 = {(aa * bx.r - ab * ax.r) / det, (aa * bx.g - ab * ax.g) / det, (aa * bx.b - ab * ax.b) / det};
    return true;
}

// Writes the 8-byte colour half of a block. Endpoints start at the ends of
// the colours' principal axis (the direction they spread most along), then
// a couple of least-squares passes move them to suit the chosen indices.
void EncodeColour(const Block& px, const std::array<bool, kBlockPixels>& transparent, bool threeColour,
                  uint8_t* out) {
    int opaque = 0;
    Vec3 mean, lo{255, 255, 255}, hi{0, 0, 0};
    for (int i = 0; i < kBlockPixels; ++i) {
        if (transparent[i]) continue;
        ++opaque;
        const Vec3 p{float(px[i][0]), float(px[i][1]), float(px[i][2])};
        mean.r += p.r;
        mean.g += p.g;
        mean.b += p.b;
        lo = {std::min(lo.r, p.r), std::min(lo.g, p.g), std::min(lo.b, p.b)};
        hi = {std::max(hi.r, p.r), std::max(hi.g, p.g), std::max(hi.b, p.b)};
    }
    ColourFit best;
    if (opaque == 0) {
        // Three-colour mode with equal endpoints; every index 3.
        best.indices = 0xFFFFFFFFu;
    } else {
        mean = {mean.r / opaque, mean.g / opaque, mean.b / opaque};
        float cov[6] = {};  // rr rg rb gg gb bb
        for (int i = 0; i < kBlockPixels; ++i) {
            if (transparent[i]) continue;
            const float r = px[i][0] - mean.r, g = px[i][1] - mean.g, b = px[i][2] - mean.b;
            cov[0] += r * r;
            cov[1] += r * g;
            cov[2] += r * b;
            cov[3] += g * g;
            cov[4] += g * b;
            cov[5] += b * b;
        }
        // Power iteration, started from the covariance row of the channel
        // that varies most: never orthogonal to the principal axis (the box
        // diagonal is, for colours where one channel falls as another rises).
        Vec3 axis{cov[0], cov[1], cov[2]};
        if (cov[3] > cov[0] && cov[3] >= cov[5]) axis = {cov[1], cov[3], cov[4]};
        else if (cov[5] > cov[0] && cov[5] > cov[3]) axis = {cov[2], cov[4], cov[5]};
        for (int it = 0; it < 8; ++it) {
            const Vec3 next{cov[0] * axis.r + cov[1] * axis.g + cov[2] * axis.b,
                            cov[1] * axis.r + cov[3] * axis.g + cov[4] * axis.b,
                            cov[2] * axis.r + cov[4] * axis.g + cov[5] * axis.b};
            const float len = std::max({std::fabs(next.r), std::fabs(next.g), std::fabs(next.b)});
            if (len < 1e-6f) break;
            axis = {next.r / len, next.g / len, next.b / len};
        }
        const float axisLen2 = axis.r * axis.r + axis.g * axis.g + axis.b * axis.b;
        Vec3 e0 = mean, e1 = mean;
        if (axisLen2 > 1e-12f) {
            float tMin = 0, tMax = 0;
            for (int i = 0; i < kBlockPixels; ++i) {
                if (transparent[i]) continue;
                const float t = ((px[i][0] - mean.r) * axis.r + (px[i][1] - mean.g) * axis.g +
                                 (px[i][2] - mean.b) * axis.b) / axisLen2;
                tMin = std::min(tMin, t);
                tMax = std::max(tMax, t);
            }
            e0 = {mean.r + tMax * axis.r, mean.g + tMax * axis.g, mean.b + tMax * axis.b};
            e1 = {mean.r + tMin * axis.r, mean.g + tMin * axis.g, mean.b + tMin * axis.b};
        }
        best = FitIndices(Pack565(e0), Pack565(e1), threeColour, px, transparent);
        // The bounding box corners win for some blocks along a channel axis.
        const ColourFit box = FitIndices(Pack565(hi), Pack565(lo), threeColour, px, transparent);
        if (box.error < best.error) best = box;
        for (int pass = 0; pass < 2 && best.error > 0; ++pass) {
            if (!RefineEndpoints(best, threeColour, px, transparent, e0, e1)) break;
            const ColourFit refined = FitIndices(Pack565(e0), Pack565(e1), threeColour, px, transparent);
            if (refined.error >= best.error) break;
            best = refined;
        }
    }
    out[0] = static_cast<uint8_t>(best.c0);
    out[1] = static_cast<uint8_t>(best.c0 >> 8);
    out[2] = static_cast<uint8_t>(best.c1);
    out[3] = static_cast<uint8_t>(best.c1 >> 8);
    for (int k = 0; k < 4; ++k) out[4 + k] = static_cast<uint8_t>(best.indices >> (8 * k));
}

// DXT3: 4 bits of alpha per pixel, pixel 0 in the low bits.
void EncodeExplicitAlpha(const Block& px, uint8_t* out) {
    uint64_t bits = 0;
    for (int i = 0; i < kBlockPixels; ++i) {
        const uint64_t a4 = (px[i][3] + 8u) / 17u;  // nearest of 0, 17, ..., 255
        bits |= a4 << (4 * i);
    }
    for (int k = 0; k < 8; ++k) out[k] = static_cast<uint8_t>(bits >> (8 * k));
}

struct AlphaFit {
    uint8_t a0 = 0, a1 = 0;
    uint64_t indices = 0;
    long long error = 0;
};

// a0 > a1: eight steps from a0 to a1. a0 <= a1: six steps, plus 0 and 255.
AlphaFit FitAlpha(uint8_t a0, uint8_t a1, const Block& px) {
    int palette[8] = {a0, a1};
    if (a0 > a1) {
        for (int i = 2; i < 8; ++i) palette[i] = ((8 - i) * a0 + (i - 1) * a1) / 7;
    } else {
        for (int i = 2; i < 6; ++i) palette[i] = ((6 - i) * a0 + (i - 1) * a1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
    AlphaFit fit{a0, a1, 0, 0};
    for (int i = 0; i < kBlockPixels; ++i) {
        int best = 0, bestError = 1 << 30;
        for (int e = 0; e < 8; ++e) {
            const int d = (palette[e] - px[i][3]) * (palette[e] - px[i][3]);
            if (d < bestError) {
                bestError = d;
                best = e;
            }
        }
        fit.error += bestError;
        fit.indices |= static_cast<uint64_t>(best) << (3 * i);
    }
    return fit;
}

// DXT5: two alpha endpoints and 3-bit indices, pixel 0 in the low bits.
void EncodeInterpolatedAlpha(const Block& px, uint8_t* out) {
    int lo = 255, hi = 0, innerLo = 255, innerHi = 0;
    for (const auto& p : px) {
        lo = std::min<int>(lo, p[3]);
        hi = std::max<int>(hi, p[3]);
        if (p[3] != 0 && p[3] != 255) {
            innerLo = std::min<int>(innerLo, p[3]);
            innerHi = std::max<int>(innerHi, p[3]);
        }
    }
    // A block spanning the full range with a few values in between fits the
    // six-step mode better, whose fixed 0 and 255 cover the extremes.
    AlphaFit best = FitAlpha(static_cast<uint8_t>(hi), static_cast<uint8_t>(lo), px);
    if (best.error > 0 && innerLo <= innerHi) {
        const AlphaFit six = FitAlpha(static_cast<uint8_t>(innerLo), static_cast<uint8_t>(innerHi), px);
        if (six.error < best.error) best = six;
    }
    out[0] = best.a0;
    out[1] = best.a1;
    for (int k = 0; k < 6; ++k) out[2 + k] = static_cast<uint8_t>(best.indices >> (8 * k));
}

}  // namespace

uint64_t S3tcDataSize(S3tcFormat format, int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    const uint64_t blockBytes = (format == S3tcFormat::Dxt1 || format == S3tcFormat::Dxt1Alpha) ? 8 : 16;
    return ((static_cast<uint64_t>(width) + 3) / 4) * ((static_cast<uint64_t>(height) + 3) / 4) * blockBytes;
}

std::vector<uint8_t> EncodeS3tc(S3tcFormat format, const uint8_t* rgba, int width, int height) {
    std::vector<uint8_t> out(S3tcDataSize(format, width, height));
    uint8_t* at = out.data();
    for (int by = 0; by < height; by += 4) {
        for (int bx = 0; bx < width; bx += 4) {
            Block px;
            std::array<bool, kBlockPixels> transparent{};
            bool anyTransparent = false;
            for (int i = 0; i < kBlockPixels; ++i) {
                const int x = std::min(bx + i % 4, width - 1);
                const int y = std::min(by + i / 4, height - 1);
                std::memcpy(px[i].data(), rgba + (static_cast<size_t>(y) * width + x) * 4, 4);
                if (format == S3tcFormat::Dxt1Alpha && px[i][3] < 128) {
                    transparent[i] = true;
                    anyTransparent = true;
                }
            }
            switch (format) {
                case S3tcFormat::Dxt1:
                    EncodeColour(px, transparent, false, at);
                    at += 8;
                    break;
                case S3tcFormat::Dxt1Alpha:
                    // Only blocks with a transparent pixel give up the fourth
                    // colour for the transparent index.
                    EncodeColour(px, transparent, anyTransparent, at);
                    at += 8;
                    break;
                case S3tcFormat::Dxt3:
                    EncodeExplicitAlpha(px, at);
                    EncodeColour(px, transparent, false, at + 8);
                    at += 16;
                    break;
                case S3tcFormat::Dxt5:
                    EncodeInterpolatedAlpha(px, at);
                    EncodeColour(px, transparent, false, at + 8);
                    at += 16;
                    break;
            }
        }
    }
    return out;
}
