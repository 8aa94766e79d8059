// Shape outlines as polygons in view units, and soft spots of light and shade.
#pragma once

#include "canvas.h"

namespace photos {

Poly rect(float x0, float y0, float x1, float y1);
Poly ellipse(float cx, float cy, float rx, float ry, float rotation = 0);
Poly rounded_rect(float x0, float y0, float x1, float y1, float radius);
// A thick segment with round ends, of half-width r.
Poly capsule(Vec2 a, Vec2 b, float r);
// A segment whose half-width goes from ra at a to rb at b, round ends.
Poly tapered(Vec2 a, Vec2 b, float ra, float rb);
Poly quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d);
// Points of a cubic Bezier curve (for cables and such).
std::vector<Vec2> bezier(Vec2 a, Vec2 b, Vec2 c, Vec2 d, int steps);
// Strokes a polyline with capsules.
void stroke(Canvas& cv, const std::vector<Vec2>& pts, float r, Col c, float opacity = 1, Blend blend = Blend::Normal,
            Layer layer = Layer::Base);

// A soft round spot: intensity falls off smoothly from the centre to the radius.
void soft_spot(Canvas& cv, float cx, float cy, float rx, float ry, Col c, float opacity = 1, Blend blend = Blend::Add,
               Layer layer = Layer::Base);
// Fills a polygon with a vertical gradient from top colour to bottom colour.
void vgradient(Canvas& cv, const Poly& p, float y0, Col top, float y1, Col bottom);

}  // namespace photos
