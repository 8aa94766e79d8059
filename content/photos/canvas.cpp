/*
 * Holds the non-template half of the canvas and the noise used for textures. Shapes are rasterised
 * row by row into two sample planes, and finishing averages both down to photo size, blurs the
 * glow plane twice and adds it to the base. Exposure, tint and vignette then act on linear light,
 * before the tone curve, sRGB encoding and grain.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

#include "noise.h"

namespace photos {

Canvas::Canvas() : base_(static_cast<size_t>(kW) * kH), glow_(static_cast<size_t>(kW) * kH) {}

void Canvas::row_spans(const Poly& poly, float y, std::vector<float>& xs) {
    xs.clear();
    size_t n = poly.size();
    for (size_t k = 0; k < n; ++k) {
        Vec2 a = poly[k], b = poly[(k + 1) % n];
        // The half-open test counts a vertex lying on the row once and skips horizontal edges, so
        // crossings come in pairs and the division is never by zero.
        if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y)) xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
}

namespace {

using Plane = std::vector<Col>;

Plane downsample(const std::vector<Col>& src) {
    Plane out(static_cast<size_t>(kPhotoW) * kPhotoH);
    constexpr float kNorm = 1.0f / (kSuper * kSuper);
    for (int y = 0; y < kPhotoH; ++y)
        for (int x = 0; x < kPhotoW; ++x) {
            Col sum;
            for (int j = 0; j < kSuper; ++j)
                for (int i = 0; i < kSuper; ++i)
                    sum += src[static_cast<size_t>(y * kSuper + j) * Canvas::kW + x * kSuper + i];
            // Averaging happens in linear light, before the tone curve, so edges mix as light
            // would.
            out[static_cast<size_t>(y) * kPhotoW + x] = sum * kNorm;
        }
    return out;
}

// One box blur pass along a line of n values spaced by stride, clamped at the ends.
void box_line(Col* p, int n, int stride, int r, std::vector<Col>& tmp) {
    tmp.resize(n);
    // The line is overwritten in place, so the window has to read from this copy.
    for (int i = 0; i < n; ++i) tmp[i] = p[static_cast<size_t>(i) * stride];
    Col sum;
    auto at = [&](int i) { return tmp[std::clamp(i, 0, n - 1)]; };
    for (int i = -r; i <= r; ++i) sum += at(i);
    float norm = 1.0f / (2 * r + 1);
    for (int i = 0; i < n; ++i) {
        p[static_cast<size_t>(i) * stride] = sum * norm;
        // Sliding the window costs the same for any radius. With r = 1, the values 3, 0, 0 become
        // 2, 1, 0, the first 3 counting twice at the clamped end.
        sum += at(i + r + 1) - at(i - r);
    }
}

// About a Gaussian: three box passes each way. Horizontal radius is shrunk by the pixel aspect.
Plane blur(Plane img, float radius) {
    int ry = std::max(1, static_cast<int>(std::lround(radius / 1.7f)));
    // Pixels are wider than tall, so fewer are needed across: radius 9 gives ry 5 and rx 4.
    int rx = std::max(1, static_cast<int>(std::lround(radius / 1.7f / kPixelAspect)));
    std::vector<Col> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < kPhotoH; ++y) box_line(&img[static_cast<size_t>(y) * kPhotoW], kPhotoW, 1, rx, tmp);
        for (int x = 0; x < kPhotoW; ++x) box_line(&img[x], kPhotoH, kPhotoW, ry, tmp);
    }
    return img;
}

// Linear up to a knee, then a soft shoulder toward 1.
float tone(float v) {
    constexpr float kKnee = 0.75f;
    if (v <= kKnee) return std::max(v, 0.0f);
    // Value and slope both match the straight part at the knee, so no band shows. An input of 1
    // gives about 0.91.
    return kKnee + (1 - kKnee) * (1 - std::exp(-(v - kKnee) / (1 - kKnee)));
}

}  // namespace

Image8 Canvas::finish(const Look& look) const {
    Plane img = downsample(base_);
    Plane glow = downsample(glow_);
    Plane near = blur(glow, 2.0f);
    Plane far = blur(glow, look.glow_far_radius);
    Image8 out;
    out.width = kPhotoW;
    out.height = kPhotoH;
    out.rgb.resize(static_cast<size_t>(kPhotoW) * kPhotoH * 3);
    for (int y = 0; y < kPhotoH; ++y)
        for (int x = 0; x < kPhotoW; ++x) {
            size_t k = static_cast<size_t>(y) * kPhotoW + x;
            // Only the blurred copies are added, so paint on the glow layer shows as a halo and a
            // visible emitter must be painted on the base too.
            Col c = img[k] + near[k] * look.glow_near + far[k] * look.glow_far;
            float dx = (x + 0.5f - kPhotoW / 2.0f) / (kPhotoW / 2.0f);
            float dy = (y + 0.5f - kPhotoH / 2.0f) / (kPhotoH / 2.0f);
            // Scaled to reach 1 in the corners, where the default vignette leaves 0.65 of the
            // light.
            float r2 = (dx * dx * 1.0f + dy * dy * 0.8f) / 1.8f;
            float vig = 1 - look.vignette * r2 * (0.6f + 0.4f * r2);
            c = c * look.tint * (look.exposure * vig);
            float grain = (hash_unit(x, y, look.seed) + hash_unit(x, y, look.seed + 77) - 1.0f) * look.grain;
            float channel[3] = {c.r, c.g, c.b};
            for (int ch = 0; ch < 3; ++ch) {
                float chroma = (hash_unit(x, y, look.seed * 3 + ch + 5) - 0.5f) * look.grain * 0.4f;
                // Grain is measured in 8-bit levels, so it is added after encoding. The first term
                // is shared by the channels and shifts brightness, while chroma differs per
                // channel.
                float v = linear_to_srgb(tone(channel[ch])) * 255.0f + grain + chroma;
                out.rgb[k * 3 + ch] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            }
        }
    return out;
}

float value_noise(float x, float y, uint32_t seed) {
    // floor keeps cells continuous below zero: x = -0.25 lies in cell -1 with tx 0.75.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    // Easing makes the slope zero at lattice points, which hides the grid creases.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    uint32_t hs = hash32(seed);
    auto unit = [hs](int32_t px, int32_t py) {
        return static_cast<float>(lattice_hash::to_unit(hash_point(px, py, hs)));
    };
    float a = unit(ix, iy), b = unit(ix + 1, iy);
    float c = unit(ix, iy + 1), d = unit(ix + 1, iy + 1);
    return mixf(mixf(a, b, tx), mixf(c, d, tx), ty);
}

float fbm(float x, float y, uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += value_noise(x, y, seed + o * 101) * amp;
        norm += amp;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f + 5.3f;
        amp *= 0.5f;
    }
    // Dividing by the summed weights, 0.875 for three octaves, keeps the range of a single octave.
    // At least one octave is needed, or this is 0 / 0.
    return sum / norm;
}

}  // namespace photos
