/*
 * Turns polygon figures into byte masks and paints those masks into a picture, with a separate
 * noise function beside them. coverage_mask takes a grid of sample points in each pixel of the
 * clip, carries them into figure space with Placement::to_figure and counts those that inside
 * accepts. paint_mask then applies a mask, which must have been built for a picture of the same
 * size.
 */
#include "raster.h"
#include "../shared/lattice_hash.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace viewer_content {

bool inside(const Shape& s, Pt p) {
    bool in = false;
    for (const Poly& poly : s) {
        const std::size_t n = poly.size();
        // j trails i and starts at the last corner, so the closing edge is tested too. An empty
        // polygon never enters the loop.
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const Pt a = poly[i], b = poly[j];
            // Comparing both ends with the same strict test counts a corner shared by two edges
            // once, and skips level edges, whose height would make the divisor zero.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
    }
    return in;
}

bool inside(const Figure& f, Pt p) {
    return std::any_of(f.begin(), f.end(), [&](const Shape& s) { return inside(s, p); });
}

Poly ellipse(Pt c, double rx, double ry, int n) {
    Poly p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        p.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
    return p;
}

Poly box(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

Pt Placement::to_figure(Pt v) const {
    // y comes first because the slant depends on it: with shear 0.2 and ref_y 10, a point at y = 0
    // has 2 taken off its x.
    const double y = (v.y - origin.y) / sy;
    const double x = (v.x - origin.x) / sx - shear * (ref_y - y);
    return {x, y};
}

std::vector<uint8_t> coverage_mask(const Picture& pic, const Figure& f, const Placement& at, const Rect& clip,
                                   int samples, double threshold) {
    std::vector<uint8_t> mask(pic.pixels.size(), 0);
    // With 4 samples a side and threshold 0.5, a pixel needs 8 of its 16 points.
    const int need = static_cast<int>(std::ceil(threshold * samples * samples));
    for (int y = clip.y0; y <= clip.y1; ++y)
        for (int x = clip.x0; x <= clip.x1; ++x) {
            int hits = 0;
            for (int j = 0; j < samples; ++j)
                for (int i = 0; i < samples; ++i) {
                    const Pt v{(x + (i + 0.5) / samples) * layout::kPixelAspect, y + (j + 0.5) / samples};
                    hits += inside(f, at.to_figure(v));
                }
            mask[static_cast<std::size_t>(y) * pic.width + x] = hits >= need;
        }
    return mask;
}

void paint_mask(Picture& pic, const std::vector<uint8_t>& mask, uint8_t c, int dx, int dy) {
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            if (!mask[static_cast<std::size_t>(y) * pic.width + x]) continue;
            const int tx = x + dx, ty = y + dy;
            if (tx >= 0 && tx < pic.width && ty >= 0 && ty < pic.height) pic.at(tx, ty) = c;
        }
}

namespace {
double lattice(int x, int y, uint32_t seed) { return lattice_hash::unit(x, y, seed); }
}  // namespace

double value_noise(double x, double y, uint32_t seed) {
    // floor, not a plain cast, keeps cells even below zero: -0.25 falls in cell -1 at fraction
    // 0.75.
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double tx = smooth(x - fx), ty = smooth(y - fy);
    const double a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    const double c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

}  // namespace viewer_content
