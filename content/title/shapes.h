// Plane geometry for the title pictures: contours, filled shapes with exact signed distances, affine
// placement, and a path builder for straight and cubic Bezier edges.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace title_content {

struct Vec {
    double x = 0, y = 0;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator-(Vec a) { return {-a.x, -a.y}; }
inline Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }
inline Vec operator*(double s, Vec a) { return {a.x * s, a.y * s}; }
inline double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
inline double cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
inline double length(Vec a) { return std::sqrt(dot(a, a)); }
inline Vec normalized(Vec a) {
    const double l = length(a);
    return l > 0 ? a * (1 / l) : Vec{0, 0};
}
inline Vec lerp(Vec a, Vec b, double t) { return a + (b - a) * t; }
inline Vec perp(Vec a) { return {-a.y, a.x}; }

using Contour = std::vector<Vec>;

struct Bounds {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    void add(Vec p);
    bool near(Vec p, double margin) const {
        return p.x >= x0 - margin && p.x <= x1 + margin && p.y >= y0 - margin && p.y <= y1 + margin;
    }
};

// x' = a x + b y + e, y' = c x + d y + f.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Vec operator()(Vec p) const { return {a * p.x + b * p.y + e, c * p.x + d * p.y + f}; }
    // This map applied after `first`.
    Affine after(const Affine& first) const;
    static Affine translate(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine rotate(double radians);
    // x' = x - k y: with y downwards, a positive k leans the tops of letters to the right.
    static Affine shear(double k) { return {1, -k, 0, 1, 0, 0}; }
};

Contour transformed(const Contour& c, const Affine& m);
Contour mirrored_x(const Contour& c, double axis);

// The signed distance to a shape's outline (negative inside) and the direction from the nearest
// outline point outward, which is the outline's normal there.
struct Field {
    double d;
    Vec n;
};

// A filled area bounded by contours under the even-odd rule, so that an inner contour cuts a hole.
class Shape {
public:
    Shape() = default;
    Shape(Contour c) { add(std::move(c)); }  // NOLINT: a single contour is a shape
    explicit Shape(std::vector<Contour> cs);
    void add(Contour c);

    bool inside(Vec p) const;
    Field field(Vec p) const;
    const Bounds& bounds() const { return bounds_; }
    const std::vector<Contour>& contours() const { return contours_; }
    Shape transformed(const Affine& m) const;

private:
    struct Edge {
        Vec a, ab;
        double inv_len2;
    };
    std::vector<Contour> contours_;
    std::vector<Edge> edges_;
    Bounds bounds_;
};

// Field of a shape with a second shape cut out of it.
Field subtract(const Field& a, const Field& cut);

// Distance from p to an open polyline.
double polyline_distance(const Contour& line, Vec p);

Contour ellipse(Vec centre, double rx, double ry, int corners = 72);
// A feather or leaf: from its base to its tip, widest at `widest` (0 to 1 along it), the tip rounded.
Contour feather(Vec base, Vec tip, double width, double widest = 0.45, double bend = 0);

// Builds a contour from straight and cubic Bezier pieces.
class Path {
public:
    explicit Path(Vec start) : points_{start} {}
    Path& line(Vec to);
    Path& cubic(Vec c1, Vec c2, Vec to, int steps = 16);
    // A smooth curve through the points (Catmull-Rom).
    Path& through(const std::vector<Vec>& points, int steps = 8);
    Contour done() const { return points_; }

private:
    Contour points_;
};

// Seeded hashing and smooth value noise, from integer arithmetic and fixed formulas only.
uint32_t hash32(uint32_t x);
double hash_unit(int32_t x, int32_t y, uint32_t seed);  // in [0, 1)
double value_noise(double x, double y, uint32_t seed);  // in [0, 1)
double fbm(double x, double y, uint32_t seed, int octaves);

inline double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline double smoothstep(double e0, double e1, double v) {
    const double t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline double mix(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace title_content
