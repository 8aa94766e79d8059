/*
 * Projects world polygons into view units and builds lit quads and boxes on top. Shapes are
 * clipped in camera space before projection, while painting runs the other way, from a view point
 * back along a ray to quad coordinates. A box is reduced to the quads facing the camera, each
 * given one light value.
 */
#include "camera.h"

#include <cmath>

namespace photos {

Camera::Camera(Vec3 pos, Vec3 target, float vfov_deg) : pos_(pos) {
    fwd_ = normalize(target - pos);
    // The view direction must not be vertical, or this cross product is zero and normalize divides
    // by zero.
    right_ = normalize(cross(fwd_, Vec3{0, 1, 0}));
    up_ = cross(right_, fwd_);
    // The factor pi / 360 gives half the angle in radians: 90 degrees has tan 45 = 1, so focal_ is
    // 100.
    focal_ = (kViewH / 2) / std::tan(vfov_deg * 3.14159265f / 360);
}

Poly Camera::poly(const std::vector<Vec3>& pts) const {
    constexpr float kNear = 0.05f;
    std::vector<Vec3> v;
    for (const Vec3& p : pts) v.push_back(view(p));
    std::vector<Vec3> clipped;
    for (size_t k = 0; k < v.size(); ++k) {
        Vec3 a = v[k], b = v[(k + 1) % v.size()];
        if (a.z >= kNear) clipped.push_back(a);
        // An edge crossing the near plane adds its crossing point, so the later divide never sees
        // z near or below zero. With a.z 1.05 and b.z -0.95, t is 0.5.
        if ((a.z >= kNear) != (b.z >= kNear)) {
            float t = (kNear - a.z) / (b.z - a.z);
            clipped.push_back(a + (b - a) * t);
        }
    }
    Poly out;
    for (const Vec3& c : clipped) out.push_back({kViewW / 2 + focal_ * c.x / c.z, kViewH / 2 - focal_ * c.y / c.z});
    return out;
}

bool quad_coords(const Camera& cam, const Quad3& q, float x, float y, Vec2& st) {
    Vec3 r = cam.ray_dir(x, y);
    Vec3 n = cross(q.u, q.v);
    float den = dot(r, n);
    if (std::fabs(den) < 1e-9f) return false;
    float t = dot(q.o - cam.pos(), n) / den;
    if (t <= 0) return false;
    Vec3 d = cam.pos() + r * t - q.o;
    float uu = dot(q.u, q.u), uv = dot(q.u, q.v), vv = dot(q.v, q.v);
    float du = dot(d, q.u), dv = dot(d, q.v);
    // Solving with all three dot products lets u and v meet at any angle, not just a right angle.
    float det = uu * vv - uv * uv;
    st = {(du * vv - dv * uv) / det, (dv * uu - du * uv) / det};
    return true;
}

std::vector<Quad3> box_faces(const Camera& cam, Vec3 lo, Vec3 hi) {
    Vec3 c = cam.pos();
    Vec3 d = hi - lo;
    std::vector<Quad3> faces;
    // A camera inside the box gets no faces, one outside at most three. The side order makes each
    // normal point outward.
    if (c.z < lo.z) faces.push_back({{hi.x, lo.y, lo.z}, {-d.x, 0, 0}, {0, d.y, 0}});  // -z
    if (c.z > hi.z) faces.push_back({{lo.x, lo.y, hi.z}, {d.x, 0, 0}, {0, d.y, 0}});   // +z
    if (c.x < lo.x) faces.push_back({lo, {0, 0, d.z}, {0, d.y, 0}});                   // -x
    if (c.x > hi.x) faces.push_back({{hi.x, lo.y, hi.z}, {0, 0, -d.z}, {0, d.y, 0}});  // +x
    if (c.y > hi.y) faces.push_back({{lo.x, hi.y, hi.z}, {d.x, 0, 0}, {0, 0, -d.z}});  // +y
    if (c.y < lo.y) faces.push_back({lo, {d.x, 0, 0}, {0, 0, d.z}});                   // -y
    return faces;
}

void lit_quad(Canvas& cv, const Camera& cam, const Quad3& q, Col c, const Light& light, float grade) {
    Col lit = c * light.shade(q.normal());
    fill_quad(cv, cam, q, [&](float, float t) { return Rgba{lit * (1 - grade * (1 - t)), 1}; });
}

void box(Canvas& cv, const Camera& cam, Vec3 lo, Vec3 hi, Col c, const Light& light) {
    for (const Quad3& f : box_faces(cam, lo, hi)) {
        bool vertical = std::fabs(f.normal().y) < 0.5f;
        lit_quad(cv, cam, f, c, light, vertical ? 0.18f : 0);
    }
}

}  // namespace photos
