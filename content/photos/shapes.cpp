#include "shapes.h"

#include <cmath>

namespace photos {

namespace {
constexpr float kPi = 3.14159265f;

// Radius 2 gives 5, raised to 12; radius 10 gives 25; from about 38.4 up the count stays at 96.
int segments_for(float r) { return std::clamp(static_cast<int>(r * 2.5f), 12, 96); }
}  // namespace

Poly rect(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

Poly ellipse(float cx, float cy, float rx, float ry, float rotation) {
    int n = segments_for(std::max(rx, ry));
    Poly p;
    p.reserve(n);
    float cr = std::cos(rotation), sr = std::sin(rotation);
    for (int k = 0; k < n; ++k) {
        float a = 2 * kPi * k / n;
        float x = std::cos(a) * rx, y = std::sin(a) * ry;
        p.push_back({cx + x * cr - y * sr, cy + x * sr + y * cr});
    }
    return p;
}

Poly rounded_rect(float x0, float y0, float x1, float y1, float radius) {
    radius = std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2});
    Poly p;
    const Vec2 centres[4] = {
        {x1 - radius, y0 + radius}, {x1 - radius, y1 - radius}, {x0 + radius, y1 - radius}, {x0 + radius, y0 + radius}};
    int n = std::max(3, segments_for(radius) / 4);
    for (int c = 0; c < 4; ++c) {
        float start = -kPi / 2 + c * kPi / 2;
        for (int k = 0; k <= n; ++k) {
            float a = start + (kPi / 2) * k / n;
            p.push_back({centres[c].x + std::cos(a) * radius, centres[c].y + std::sin(a) * radius});
        }
    }
    return p;
}

Poly tapered(Vec2 a, Vec2 b, float ra, float rb) {
    Vec2 d = b - a;
    float len = length(d);
    float base = len > 1e-6f ? std::atan2(d.y, d.x) : 0;
    Poly p;
    int n = std::max(4, segments_for(std::max(ra, rb)) / 2);
    for (int k = 0; k <= n; ++k) {
        float ang = base - kPi / 2 + kPi * k / n;
        p.push_back({b.x + std::cos(ang) * rb, b.y + std::sin(ang) * rb});
    }
    for (int k = 0; k <= n; ++k) {
        float ang = base + kPi / 2 + kPi * k / n;
        p.push_back({a.x + std::cos(ang) * ra, a.y + std::sin(ang) * ra});
    }
    return p;
}

Poly capsule(Vec2 a, Vec2 b, float r) { return tapered(a, b, r, r); }

Poly quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d) { return {a, b, c, d}; }

std::vector<Vec2> bezier(Vec2 a, Vec2 b, Vec2 c, Vec2 d, int steps) {
    std::vector<Vec2> pts;
    for (int k = 0; k <= steps; ++k) {
        float t = static_cast<float>(k) / steps, u = 1 - t;
        pts.push_back(a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t));
    }
    return pts;
}

void stroke(Canvas& cv, const std::vector<Vec2>& pts, float r, Col c, float opacity, Blend blend, Layer layer) {
    for (size_t k = 0; k + 1 < pts.size(); ++k) cv.fill(capsule(pts[k], pts[k + 1], r), c, opacity, blend, layer);
}

void soft_spot(Canvas& cv, float cx, float cy, float rx, float ry, Col c, float opacity, Blend blend, Layer layer) {
    cv.fill(
        rect(cx - rx, cy - ry, cx + rx, cy + ry),
        [&](float x, float y) {
            float dx = (x - cx) / rx, dy = (y - cy) / ry;
            float d2 = dx * dx + dy * dy;
            if (d2 >= 1) return Rgba{c, 0};
            float f = (1 - d2) * (1 - d2);
            return Rgba{c, f * opacity};
        },
        blend, layer);
}

void vgradient(Canvas& cv, const Poly& p, float y0, Col top, float y1, Col bottom) {
    cv.fill(p, [&](float, float y) { return Rgba{mix(top, bottom, clamp01((y - y0) / (y1 - y0))), 1}; });
}

}  // namespace photos
