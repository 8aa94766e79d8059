// Perspective camera over a world with y up, and flat-shaded 3D quads and boxes drawn through it.
#pragma once

#include <array>

#include "canvas.h"

namespace photos {

class Camera {
public:
    // vfov_deg: vertical field of view; the picture is kViewW x kViewH view units.
    Camera(Vec3 pos, Vec3 target, float vfov_deg);

    Vec3 view(Vec3 p) const {
        Vec3 d = p - pos_;
        return {dot(d, right_), dot(d, up_), dot(d, fwd_)};
    }
    Vec2 project(Vec3 p) const {
        Vec3 v = view(p);
        return {kViewW / 2 + focal_ * v.x / v.z, kViewH / 2 - focal_ * v.y / v.z};
    }
    // View units per world unit at the depth of p.
    float scale(Vec3 p) const { return focal_ / view(p).z; }
    float depth(Vec3 p) const { return view(p).z; }
    // Direction through the view point (x, y), not normalised.
    Vec3 ray_dir(float x, float y) const {
        return fwd_ + right_ * ((x - kViewW / 2) / focal_) + up_ * (-(y - kViewH / 2) / focal_);
    }
    Vec3 ray(float x, float y) const { return normalize(ray_dir(x, y)); }
    Vec3 pos() const { return pos_; }
    // A world polygon clipped to the space in front of the camera, projected.
    Poly poly(const std::vector<Vec3>& pts) const;

private:
    Vec3 pos_, right_, up_, fwd_;
    float focal_;
};

// A parallelogram o + u*s + v*t, s and t in [0, 1].
struct Quad3 {
    Vec3 o, u, v;
    Vec3 at(float s, float t) const { return o + u * s + v * t; }
    Vec3 normal() const { return normalize(cross(u, v)); }  // toward a viewer who sees s rightward, t upward
};

// Where the camera ray through (x, y) meets the quad's plane, as (s, t); false when it misses the plane.
bool quad_coords(const Camera& cam, const Quad3& q, float x, float y, Vec2& st);

// Paints a quad; paint(s, t) gives the colour and coverage at quad coordinates (s, t).
template <class Paint>
void fill_quad(Canvas& cv, const Camera& cam, const Quad3& q, Paint&& paint, Blend blend = Blend::Normal,
               Layer layer = Layer::Base) {
    Poly p = cam.poly({q.o, q.o + q.u, q.o + q.u + q.v, q.o + q.v});
    cv.fill(
        p,
        [&](float x, float y) {
            Vec2 st;
            if (!quad_coords(cam, q, x, y, st)) return Rgba{{}, 0};
            return paint(std::clamp(st.x, 0.0f, 1.0f), std::clamp(st.y, 0.0f, 1.0f));
        },
        blend, layer);
}

// Soft directional light with ambient fill.
struct Light {
    Vec3 dir{0.4f, 0.8f, -0.45f};  // toward the light
    float ambient = 0.45f;
    float diffuse = 0.6f;
    float shade(Vec3 n) const { return ambient + diffuse * std::max(0.0f, dot(n, normalize(dir))); }
};

// The faces of the box [lo, hi] that face the camera, each seen from outside with s rightward and t upward
// (for the top, t away from +z).
std::vector<Quad3> box_faces(const Camera& cam, Vec3 lo, Vec3 hi);
// A lit box; vertical faces darken a little toward the bottom.
void box(Canvas& cv, const Camera& cam, Vec3 lo, Vec3 hi, Col c, const Light& light);
// A flat-lit quad, with an optional darkening toward t = 0.
void lit_quad(Canvas& cv, const Camera& cam, const Quad3& q, Col c, const Light& light, float grade = 0);

}  // namespace photos
