/*
 * Turns outlines into something that can be shaded. Path, ellipse and feather produce contours as
 * point lists, and Shape::add turns each into edges, closing it from its last point to its first.
 * Queries then walk those edges: inside answers only yes or no, while field also finds the nearest
 * outline point. The noise functions at the end are separate and depend only on their arguments.
 */
#include "shapes.h"
#include "../shared/lattice_hash.h"

#include <algorithm>
#include <numbers>

namespace title_content {

void Bounds::add(Vec p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
}

// The product of the two matrices, with m applied first: translate(10, 0).after(scale(2, 2)) takes
// x = 3 to 16, not 26.
Affine Affine::after(const Affine& m) const {
    return {a * m.a + b * m.c, a * m.b + b * m.d,     c * m.a + d * m.c,
            c * m.b + d * m.d, a * m.e + b * m.f + e, c * m.e + d * m.f + f};
}

Affine Affine::rotate(double r) {
    const double c = std::cos(r), s = std::sin(r);
    return {c, -s, s, c, 0, 0};
}

Contour transformed(const Contour& c, const Affine& m) {
    Contour out;
    out.reserve(c.size());
    for (Vec p : c) out.push_back(m(p));
    return out;
}

Contour mirrored_x(const Contour& c, double axis) {
    Contour out;
    out.reserve(c.size());
    // Mirroring flips the winding, so the points are walked backwards to keep the direction of the
    // original contour.
    for (auto it = c.rbegin(); it != c.rend(); ++it) out.push_back({2 * axis - it->x, it->y});
    return out;
}

Shape::Shape(std::vector<Contour> cs) {
    for (auto& c : cs) add(std::move(c));
}

void Shape::add(Contour c) {
    for (size_t i = 0; i < c.size(); ++i) {
        const Vec a = c[i], b = c[(i + 1) % c.size()];
        const Vec ab = b - a;
        const double l2 = dot(ab, ab);
        // A repeated point gives an edge of no length, which is left out because its inverse
        // squared length would be infinite.
        if (l2 > 0) edges_.push_back({a, ab, 1 / l2});
        bounds_.add(a);
    }
    contours_.push_back(std::move(c));
}

bool Shape::inside(Vec p) const {
    // The bounds give a cheap early exit; an empty shape has inverted bounds and so contains no
    // point.
    if (!bounds_.near(p, 0)) return false;
    bool in = false;
    for (const Edge& e : edges_) {
        const double ay = e.a.y, by = e.a.y + e.ab.y;
        // Counting one end of an edge as above only when strictly greater makes a ray through a
        // shared corner count consistently, and skips horizontal edges, so the division by ab.y is
        // never by zero.
        if ((ay > p.y) != (by > p.y)) {
            const double x = e.a.x + (p.y - ay) / e.ab.y * e.ab.x;
            if (x > p.x) in = !in;
        }
    }
    return in;
}

// One pass finds both the nearest edge point and, by the same crossing test as inside, the sign.
// It doesn't consult the bounds, since points outside need a distance too.
Field Shape::field(Vec p) const {
    double best = 1e300;
    Vec nearest{};
    bool in = false;
    for (const Edge& e : edges_) {
        const Vec ap = p - e.a;
        const double t = std::clamp(dot(ap, e.ab) * e.inv_len2, 0.0, 1.0);
        const Vec q = e.a + e.ab * t;
        const Vec pq = p - q;
        const double d2 = dot(pq, pq);
        if (d2 < best) {
            best = d2;
            nearest = q;
        }
        const double ay = e.a.y, by = e.a.y + e.ab.y;
        if ((ay > p.y) != (by > p.y)) {
            const double x = e.a.x + (p.y - ay) / e.ab.y * e.ab.x;
            if (x > p.x) in = !in;
        }
    }
    const double d = std::sqrt(best);
    // On the outline itself there is no direction to normalise, so a fixed upward one stands in.
    // Inside, p minus nearest points inward and is flipped to keep the normal outward.
    Vec n = d > 1e-9 ? (p - nearest) * (1 / d) : Vec{0, -1};
    if (in) n = -n;
    return {in ? -d : d, n};
}

Shape Shape::transformed(const Affine& m) const {
    Shape s;
    for (const Contour& c : contours_) s.add(title_content::transformed(c, m));
    return s;
}

Field subtract(const Field& a, const Field& cut) {
    // The larger of a.d and -cut.d wins: with a.d = -5 and cut.d = -1 the point lies in the cut,
    // and the result is 1, outside. The cut's normal is reversed because its inside is now the
    // outside.
    if (-cut.d > a.d) return {-cut.d, -cut.n};
    return a;
}

double polyline_distance(const Contour& line, Vec p) {
    double best = 1e300;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec ab = line[i + 1] - line[i];
        const double l2 = dot(ab, ab);
        const double t = l2 > 0 ? std::clamp(dot(p - line[i], ab) / l2, 0.0, 1.0) : 0.0;
        best = std::min(best, length(p - (line[i] + ab * t)));
    }
    return best;
}

Contour ellipse(Vec c, double rx, double ry, int corners) {
    Contour out;
    for (int i = 0; i < corners; ++i) {
        const double a = 2 * std::numbers::pi * i / corners;
        out.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
    return out;
}

// The spine is a quadratic curve whose control point is moved sideways by bend times the length,
// so its middle moves by half that. A negative bend curves it the other way.
Contour feather(Vec base, Vec tip, double width, double widest, double bend) {
    const Vec axis = tip - base;
    const Vec side = normalized(perp(axis));
    const Vec ctrl = lerp(base, tip, 0.5) + side * (bend * length(axis));
    auto spine = [&](double t) { return (1 - t) * (1 - t) * base + 2 * t * (1 - t) * ctrl + t * t * tip; };
    // Both formulas give width / 2 at `widest`, so the sides join without a step. The base keeps
    // 0.55 of that, and the tip closes to zero.
    auto half = [&](double t) {
        // Narrow at the base, full at `widest`, then an elliptic taper into the rounded tip.
        if (t < widest) return width * 0.5 * (0.55 + 0.45 * std::sin(t / widest * std::numbers::pi / 2));
        const double u = (t - widest) / (1 - widest);
        return width * 0.5 * std::sqrt(std::max(0.0, 1 - u * u));
    };
    constexpr int kSteps = 24;
    Contour left, right;
    for (int i = 0; i <= kSteps; ++i) {
        const double t = static_cast<double>(i) / kSteps;
        const Vec s = spine(t);
        // The direction comes from a short difference along the spine, one-sided at the ends where
        // t is clamped.
        const Vec dir = normalized(spine(std::min(1.0, t + 0.01)) - spine(std::max(0.0, t - 0.01)));
        const Vec nrm = perp(dir);
        left.push_back(s + nrm * half(t));
        right.push_back(s - nrm * half(t));
    }
    Contour out = left;
    // Starts one step before the tip, where both sides meet in the same point.
    for (int i = kSteps - 1; i >= 0; --i) out.push_back(right[i]);
    return out;
}

Path& Path::line(Vec to) {
    points_.push_back(to);
    return *this;
}

Path& Path::cubic(Vec c1, Vec c2, Vec to, int steps) {
    // The current end is not added again; the last step has u = 0 and lands on `to`, where the
    // next piece begins.
    const Vec p0 = points_.back();
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps, u = 1 - t;
        points_.push_back(u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * to);
    }
    return *this;
}

Path& Path::through(const std::vector<Vec>& pts, int steps) {
    std::vector<Vec> all = {points_.back()};
    all.insert(all.end(), pts.begin(), pts.end());
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        // Each span's control points lie a sixth of the way along the chord between the
        // neighbouring points, which gives matching tangents where spans meet. At either end the
        // missing neighbour is replaced by the end point itself.
        const Vec p0 = all[i > 0 ? i - 1 : 0], p1 = all[i], p2 = all[i + 1], p3 = all[std::min(i + 2, all.size() - 1)];
        cubic(p1 + (p2 - p0) * (1.0 / 6), p2 - (p3 - p1) * (1.0 / 6), p2, steps);
    }
    return *this;
}

uint32_t hash32(uint32_t x) { return lattice_hash::hash32(x); }

double hash_unit(int32_t x, int32_t y, uint32_t seed) { return lattice_hash::unit(x, y, seed); }

double value_noise(double x, double y, uint32_t seed) {
    // Floor rather than a cast, so that negative coordinates also get a fraction from 0 to 1:
    // -0.25 is in cell -1 at 0.75.
    const double fx = std::floor(x), fy = std::floor(y);
    const int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
    double tx = x - fx, ty = y - fy;
    // The eased fractions have zero slope at the cell borders, which hides the lattice lines.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double a = hash_unit(ix, iy, seed), b = hash_unit(ix + 1, iy, seed);
    const double c = hash_unit(ix, iy + 1, seed), d = hash_unit(ix + 1, iy + 1, seed);
    return mix(mix(a, b, tx), mix(c, d, tx), ty);
}

double fbm(double x, double y, uint32_t seed, int octaves) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        // Each octave gets its own seed and about twice the frequency at half the weight. Dividing
        // by the sum of weights, 0.875 for three octaves, keeps the range of a single one; octaves
        // must be at least 1.
        sum += amp * value_noise(x, y, seed + static_cast<uint32_t>(i) * 101);
        norm += amp;
        amp *= 0.5;
        x *= 2.03;
        y *= 2.03;
    }
    return sum / norm;
}

}  // namespace title_content
