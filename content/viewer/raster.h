// Filled shapes for the frame picture: polygons given in view units (square on the shown screen),
// drawn into the picture's narrower pixels with supersampling and a coverage threshold.
#pragma once

#include <cstdint>
#include <vector>

#include "frame.h"

namespace viewer_content {

struct Pt {
    double x, y;
};
using Poly = std::vector<Pt>;
// One filled area: its polygons by the even-odd rule, so an inner polygon cuts a hole.
using Shape = std::vector<Poly>;
// Areas drawn together: a point inside any of them is inside.
using Figure = std::vector<Shape>;

bool inside(const Shape& s, Pt p);
bool inside(const Figure& f, Pt p);

// An ellipse as a polygon of n corners.
Poly ellipse(Pt centre, double rx, double ry, int n = 96);
// A rectangle from its corners.
Poly box(double x0, double y0, double x1, double y1);

// Maps figure coordinates to view units and back: view = origin + scale * (x + shear * (ref_y - y), y).
struct Placement {
    Pt origin{0, 0};
    double sx = 1, sy = 1;
    double shear = 0, ref_y = 0;
    Pt to_figure(Pt view) const;
};

// The pixels whose coverage by the figure is at least `threshold` of `samples` x `samples`
// points, as a mask of the picture's size. Pixel x spans view x from x * aspect to (x + 1) * aspect.
std::vector<uint8_t> coverage_mask(const Picture& pic, const Figure& f, const Placement& at, const Rect& clip,
                                   int samples = 4, double threshold = 0.5);

// Sets every pixel of the mask, moved by (dx, dy), to colour c.
void paint_mask(Picture& pic, const std::vector<uint8_t>& mask, uint8_t c, int dx = 0, int dy = 0);

// Seeded smooth noise in [0, 1), from integer hashing only.
double value_noise(double x, double y, uint32_t seed);

}  // namespace viewer_content
