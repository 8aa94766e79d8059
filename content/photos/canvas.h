// The photo canvas: a supersampled linear-light picture with an emissive glow layer, drawn in view units
// (square units of the picture as the viewer shows it) and finished to a 320x200 sRGB picture.
#pragma once

#include <cstdint>
#include <vector>

#include "colour.h"

namespace photos {

constexpr int kPhotoW = 320;
constexpr int kPhotoH = 200;
// The viewer shows the photo in a 376x400 mode on a 4:3 screen: a pixel is 1600/1128 times as wide as tall.
constexpr float kPixelAspect = 1600.0f / 1128.0f;
constexpr float kViewW = kPhotoW * kPixelAspect;  // scene width in view units (height is 200)
constexpr float kViewH = kPhotoH;
constexpr int kSuper = 3;  // samples per pixel along each axis

using Poly = std::vector<Vec2>;

enum class Blend { Normal, Add, Multiply };
enum class Layer { Base, Glow };

// A finished picture: 8-bit sRGB, three bytes a pixel.
struct Image8 {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// The photographic finish of a scene.
struct Look {
    float exposure = 1.0f;
    Col tint{1.04f, 1.0f, 0.9f};  // warm indoor light
    float vignette = 0.35f;
    float grain = 2.5f;            // 8-bit levels
    float glow_near = 0.8f;        // halo strength close to emitters
    float glow_far = 0.6f;         // wide halo strength
    float glow_far_radius = 9.0f;  // photo pixels
    uint32_t seed = 1;
};

class Canvas {
public:
    static constexpr int kW = kPhotoW * kSuper;
    static constexpr int kH = kPhotoH * kSuper;

    Canvas();

    // Fills a polygon (even-odd rule); paint(x, y) gives the colour and coverage at each sample, in view units.
    template <class Paint>
    void fill(const Poly& poly, Paint&& paint, Blend blend = Blend::Normal, Layer layer = Layer::Base);
    void fill(const Poly& poly, Col c, float opacity = 1, Blend blend = Blend::Normal, Layer layer = Layer::Base) {
        fill(
            poly,
            [&](float, float) {
                return Rgba{c, opacity};
            },
            blend, layer);
    }
    // The whole frame.
    template <class Paint>
    void fill_all(Paint&& paint, Blend blend = Blend::Normal, Layer layer = Layer::Base) {
        fill(Poly{{-1, -1}, {kViewW + 1, -1}, {kViewW + 1, kViewH + 1}, {-1, kViewH + 1}}, paint, blend, layer);
    }

    Image8 finish(const Look& look) const;

private:
    static void blend_into(Col& dst, const Rgba& src, Blend blend) {
        switch (blend) {
            case Blend::Normal:
                dst = mix(dst, src.c, src.a);
                break;
            case Blend::Add:
                dst += src.c * src.a;
                break;
            case Blend::Multiply:
                dst = dst * mix(Col{1, 1, 1}, src.c, src.a);
                break;
        }
    }
    // Sample spans of one sample row covered by the polygon: pairs of [first, last] sample columns.
    static void row_spans(const Poly& poly, float y, std::vector<float>& xs);

    std::vector<Col> base_;
    std::vector<Col> glow_;
};

template <class Paint>
void Canvas::fill(const Poly& poly, Paint&& paint, Blend blend, Layer layer) {
    if (poly.size() < 3) return;
    float ymin = poly[0].y, ymax = poly[0].y;
    for (const Vec2& p : poly) {
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    std::vector<Col>& target = layer == Layer::Base ? base_ : glow_;
    int j0 = std::max(0, static_cast<int>(std::floor(ymin * kSuper - 0.5f)));
    int j1 = std::min(kH - 1, static_cast<int>(std::ceil(ymax * kSuper)));
    std::vector<float> xs;
    constexpr float kToSample = kSuper / kPixelAspect;
    for (int j = j0; j <= j1; ++j) {
        float y = (j + 0.5f) / kSuper;
        row_spans(poly, y, xs);
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            int i0 = std::max(0, static_cast<int>(std::ceil(xs[k] * kToSample - 0.5f)));
            int i1 = std::min(kW - 1, static_cast<int>(std::floor(xs[k + 1] * kToSample - 0.5f)));
            Col* row = &target[static_cast<size_t>(j) * kW];
            for (int i = i0; i <= i1; ++i) {
                float x = (i + 0.5f) / kToSample;
                Rgba s = paint(x, y);
                if (s.a > 0) blend_into(row[i], s, blend);
            }
        }
    }
}

}  // namespace photos
