/*
 * Draws the building blocks that scenes are put together from: skies, ground, screens, furniture,
 * a hall with its stage and crowd, and small textures. World objects are broken into quads and
 * boxes seen through a Camera, while flat shapes are filled straight in view units. What is filled
 * later covers what came before, so the order of calls decides what is in front, both inside these
 * functions and between them. Variation comes from seeds and hashed positions, so a scene repeats
 * exactly. Glowing things are painted twice, once on the picture and once, additively, on the glow
 * layer.
 */
#include "scene_kit.h"

#include <cmath>

namespace photos {

// Evaluates fn once per grid node, so that at() can stand in for a costly function. The two extra
// nodes carry the grid past the far edge: a span of 10 with step 3 gives 3 + 2 = 5 nodes, at 0, 3,
// 6, 9 and 12. The step must be positive.
Field::Field(float x0, float y0, float x1, float y1, float step, const std::function<float(float, float)>& fn)
    : x0_(x0),
      y0_(y0),
      step_(step),
      w_(static_cast<int>((x1 - x0) / step) + 2),
      h_(static_cast<int>((y1 - y0) / step) + 2) {
    v_.resize(static_cast<size_t>(w_) * h_);
    for (int j = 0; j < h_; ++j)
        for (int i = 0; i < w_; ++i) v_[static_cast<size_t>(j) * w_ + i] = fn(x0 + i * step, y0 + j * step);
}

float Field::at(float x, float y) const {
    // Points outside the grid take the value at its edge. Stopping just short of the last node
    // keeps i at most w_ - 2 and j at most h_ - 2, so the right and lower neighbours read below
    // exist.
    float fx = std::clamp((x - x0_) / step_, 0.0f, w_ - 1.001f), fy = std::clamp((y - y0_) / step_, 0.0f, h_ - 1.001f);
    int i = static_cast<int>(fx), j = static_cast<int>(fy);
    float tx = fx - i, ty = fy - j;
    const float* r0 = &v_[static_cast<size_t>(j) * w_ + i];
    const float* r1 = r0 + w_;
    return mixf(mixf(r0[0], r0[1], tx), mixf(r1[0], r1[1], tx), ty);
}

// Projects a point 100000 units away along the camera's level heading, at the camera's own height.
// The view's central ray needs a horizontal part, since a camera pointing straight up or down has
// no such heading.
float horizon_y(const Camera& cam) {
    Vec3 fwd = cam.ray(kViewW / 2, kViewH / 2);
    Vec3 flat = normalize(Vec3{fwd.x, 0, fwd.z});
    return cam.project(cam.pos() + flat * 1e5f).y;
}

// The stops must be non-empty and in ascending y; beyond the first and last the colour is
// constant. Two stops at the same y make a hard edge without dividing by zero, because no y lies
// after the one and up to the other.
void sky_gradient(Canvas& cv, const std::vector<std::pair<float, Col>>& stops) {
    cv.fill_all([&](float, float y) {
        if (y <= stops.front().first) return Rgba{stops.front().second, 1};
        for (size_t k = 1; k < stops.size(); ++k)
            if (y <= stops[k].first) {
                // The easing flattens the blend at each stop, so no crease shows there: a quarter
                // of the way down a segment, t = 0.25 mixes in only about 0.16 of the next colour.
                float t = (y - stops[k - 1].first) / (stops[k].first - stops[k - 1].first);
                return Rgba{mix(stops[k - 1].second, stops[k].second, t * t * (3 - 2 * t)), 1};
            }
        return Rgba{stops.back().second, 1};
    });
}

void clouds(Canvas& cv, float y0, float y1, Col lit, Col shade, float cover, uint32_t seed) {
    // Stretched noise: clouds are wider than tall and flatten toward the horizon.
    auto noise = [&](float x, float y) {
        float h = (y - y0) / (y1 - y0);
        return fbm(x / 70.0f, y / (18.0f + 20 * (1 - h)), seed, 5);
    };
    // Starts 4 units above the bank because the lighting below looks 3 units up; with less margin
    // the clamp in at() would flatten the shading along the top.
    Field body(-1, y0 - 4, kViewW + 1, y1, 1.0f, noise);
    cv.fill(rect(-1, y0, kViewW + 1, y1), [&](float x, float y) {
        float h = (y - y0) / (y1 - y0);
        float n = body.at(x, y);
        // More cover lowers the noise level at which cloud appears: cover 0.5 makes opacity rise
        // between 0.525 and 0.825, cover 1 between 0.25 and 0.55.
        float d = smooth(1 - cover * 0.55f - 0.2f, 1 - cover * 0.55f + 0.1f, n);
        float edge = std::min(smooth(0, 0.25f, h), smooth(1, 0.7f, h));
        float lighting = clamp01(0.5f + (body.at(x, y - 3) - n) * 6);
        return Rgba{mix(shade, lit, lighting), d * edge};
    });
}

void tree_line(Canvas& cv, float base_y, float height, Col c, uint32_t seed) {
    cv.fill(rect(-1, base_y - height * 1.2f, kViewW + 1, base_y + 0.5f), [&](float x, float y) {
        // Noise taken along a line of fixed second coordinate gives one height per x, so the
        // outline has no holes or overhangs. It runs from 0.35 to about 1 times height, and the
        // next line roughens it by up to 1.25 units either way.
        float top = base_y - height * (0.35f + 0.65f * fbm(x / 14.0f, 0.5f, seed, 4));
        top += 2.5f * (value_noise(x / 3.0f, 3.3f, seed + 9) - 0.5f);
        if (y < top) return Rgba{c, 0};
        float shade = 0.8f + 0.35f * fbm(x / 5.0f, y / 5.0f, seed + 3, 3);
        return Rgba{c * shade, 1};
    });
}

// Finds the ground by inverting the view: each pixel's ray is followed to the plane at height y,
// and paint gets the world point and the ray parameter t. With the camera at height 1.6, the plane
// at 0 and r.y = -0.1, t is 16. The plane has to lie below the camera for anything to be painted.
void ground_plane(Canvas& cv, const Camera& cam, float y, const std::function<Col(Vec3, float)>& paint, float y_top,
                  float y_bottom) {
    // Rows above the horizon cannot meet the plane, so they are left out, with one unit spare for
    // the edge.
    float top = std::max(y_top, horizon_y(cam) - 1);
    cv.fill(rect(-1, top, kViewW + 1, y_bottom), [&](float sx, float sy) {
        Vec3 r = cam.ray(sx, sy);
        // Level and rising rays never reach the plane, and a nearly level one would make the
        // division below explode.
        if (r.y >= -1e-5f) return Rgba{{}, 0};
        float t = (y - cam.pos().y) / r.y;
        if (t <= 0) return Rgba{{}, 0};
        return Rgba{paint(cam.pos() + r * t, t), 1};
    });
}

void textured_quad(Canvas& cv, const Camera& cam, const Quad3& q, const std::function<Col(float, float)>& paint) {
    fill_quad(cv, cam, q, [&](float s, float t) { return Rgba{paint(s, t), 1}; });
}

// Paint runs again for the glow pass, so it must return the same colour for the same s and t, or
// the halo will not match the picture. A glow of zero or less skips that pass.
void emissive_quad(Canvas& cv, const Camera& cam, const Quad3& q, const std::function<Col(float, float)>& paint,
                   float glow) {
    fill_quad(cv, cam, q, [&](float s, float t) { return Rgba{paint(s, t), 1}; });
    if (glow > 0)
        fill_quad(
            cv, cam, q,
            [&](float s, float t) {
                return Rgba{paint(s, t) * glow, 1};
            },
            Blend::Add, Layer::Glow);
}

Quad3 crt_monitor(Canvas& cv, const Camera& cam, Vec3 bf, float w, int facing, const ScreenPicture& pic,
                  const Light& light, float glow, Col casing) {
    float h = 0.86f * w, d = 0.8f * w, f = facing > 0 ? 1.0f : -1.0f;
    float z_front = bf.z, z_back = bf.z - f * d;
    Vec3 foot = {bf.x, bf.y, bf.z - f * d * 0.45f};
    box(cv, cam, {foot.x - 0.3f * w, bf.y, std::min(foot.z - 0.25f * w, foot.z + 0.25f * w)},
        {foot.x + 0.3f * w, bf.y + 0.05f * w, std::max(foot.z - 0.25f * w, foot.z + 0.25f * w)}, casing * 0.8f, light);
    float y0 = bf.y + 0.05f * w;
    // The tube's back, then the case.
    Vec3 nlo = {bf.x - 0.34f * w, y0 + 0.1f * h, std::min(z_back, z_back - f * 0.45f * w)};
    Vec3 nhi = {bf.x + 0.34f * w, y0 + 0.8f * h, std::max(z_back, z_back - f * 0.45f * w)};
    Vec3 lo = {bf.x - w / 2, y0, std::min(z_front, z_back)}, hi = {bf.x + w / 2, y0 + h, std::max(z_front, z_back)};
    // True when the camera is on the side the screen faces. It decides whether the case covers the
    // tube's back or the reverse, and whether there is a screen to paint.
    bool front_seen = (cam.pos().z - z_front) * f > 0;
    if (front_seen) {
        box(cv, cam, nlo, nhi, casing * 0.85f, light);
        box(cv, cam, lo, hi, casing, light);
    } else {
        box(cv, cam, lo, hi, casing, light);
        box(cv, cam, nlo, nhi, casing * 0.85f, light);
    }
    // Both the starting corner and the edge change sign with f, so s runs from left to right for
    // someone looking at the screen, whichever way it faces.
    Quad3 screen{
        {bf.x - f * 0.41f * w, y0 + 0.12f * h, z_front + f * 0.002f}, {f * 0.82f * w, 0, 0}, {0, 0.72f * h, 0}};
    if (front_seen) {
        // Bezel shadow, then the curved tube face: darker toward its corners, with a faint reflection.
        Quad3 bezel{
            {bf.x - f * 0.44f * w, y0 + 0.09f * h, z_front + f * 0.001f}, {f * 0.88f * w, 0, 0}, {0, 0.78f * h, 0}};
        textured_quad(cv, cam, bezel, [&](float, float) { return casing * 0.35f * light.shade({0, 0, f}); });
        emissive_quad(
            cv, cam, screen,
            [&](float s, float t) {
                float dx = (s - 0.5f) * 2, dy = (t - 0.5f) * 2;
                // Brightness falls to 0.65 in the middle of each side, where the root is 1, and to
                // about 0.5 in the corners, where it is 1.41.
                float edge = 1 - 0.35f * std::pow(dx * dx * dx * dx + dy * dy * dy * dy, 0.5f);
                // Gives some 25 soft bands over the height, since 160 radians are about 25 full
                // waves, with brightness between 0.8 and 1.
                float scan = 0.9f + 0.1f * std::sin(t * 160);
                Col c = pic(s, t) * (edge * scan);
                float refl = 0.035f * std::exp(-((s - 0.25f) * (s - 0.25f) + (t - 0.8f) * (t - 0.8f)) * 14);
                return c + Col{refl, refl, refl};
            },
            glow);
    }
    // Returned even when the screen faces away and was not painted.
    return screen;
}

// The box from lo to hi is the table top alone. Legs stand on y 0, set 0.05 in from the edges, and
// rise to its underside at lo.y; the top goes on last and covers their ends.
void table(Canvas& cv, const Camera& cam, Vec3 lo, Vec3 hi, Col top, Col legs, const Light& light) {
    float leg = 0.04f;
    const Vec3 corners[4] = {{lo.x + 0.05f, 0, lo.z + 0.05f},
                             {hi.x - 0.05f - leg, 0, lo.z + 0.05f},
                             {lo.x + 0.05f, 0, hi.z - 0.05f - leg},
                             {hi.x - 0.05f - leg, 0, hi.z - 0.05f - leg}};
    // Far legs first.
    int order[4] = {0, 1, 2, 3};
    std::sort(order, order + 4, [&](int a, int b) { return cam.depth(corners[a]) > cam.depth(corners[b]); });
    for (int k : order) box(cv, cam, corners[k], corners[k] + Vec3{leg, lo.y, leg}, legs, light);
    box(cv, cam, lo, hi, top, light);
}

// Fakes a text editor of 22 rows by 48 columns, with t = 1 at the top and row 0 as a title bar.
// Each choice is hashed from the row, column and seed, so samples within one character cell agree
// on what it holds.
Col screen_code(float s, float t, uint32_t seed) {
    Col bg = hex(0x0000a8) * 0.9f;
    float row = (1 - t) * 22, col = s * 48;
    int r = static_cast<int>(row), c = static_cast<int>(col);
    if (r == 0) return hex(0x00a8a8);
    float fr = row - r, fc = col - c;
    // Indents come out as 0, 2, 4 or 6 columns, as hash_unit stays below 1. The line then has 6 to
    // 35 columns of text, unless the third hash blanks it.
    int indent = static_cast<int>(hash_unit(r, 1, seed) * 4) * 2;
    int len = indent + 6 + static_cast<int>(hash_unit(r, 2, seed) * 30);
    if (hash_unit(r, 3, seed) < 0.15f) len = 0;
    // A gap can open only at every fourth column, which breaks a line into words of uneven length.
    bool word_gap = hash_unit(c / 4 + r * 13, 4, seed) < 0.22f && (c % 4 == 0);
    if (c < indent || c >= len || word_gap || fr > 0.75f || fc > 0.8f) return bg;
    Col ink = hash_unit(r, 5, seed) < 0.2f ? hex(0xfcfc54) : hex(0xa8a8a8);
    return ink * (0.7f + 0.3f * hash_unit(c, r, seed + 6));
}

// Draws 20 rows by 4 channels: two header rows, then cells of data, with row 11 highlighted across
// the screen.
Col screen_tracker(float s, float t, uint32_t seed) {
    Col bg = hex(0x101018);
    float row = (1 - t) * 20;
    int r = static_cast<int>(row);
    if (r < 2) return mix(hex(0x4a5a8a), hex(0x202838), r == 0 ? 0.0f : 0.6f);
    float col = s * 4;
    int ch = static_cast<int>(col);
    float fc = col - ch;
    if (fc < 0.04f) return hex(0x505870);
    Col base = r == 11 ? hex(0x30406a) : bg;
    float fr = row - r;
    // Splits a channel into ten cells: 1 to 3 hold the first field, 5 to 8 the second, and 0, 4
    // and 9 stay empty. At fc = 0.62 the cell is 6, so the ink is green.
    int cell = static_cast<int>(fc * 10);
    if (fr > 0.7f || cell == 0 || cell == 4 || cell > 8) return base;
    if (hash_unit(r * 7 + ch, 1, seed) < 0.45f) return base + hex(0x303040) * 0.5f;
    Col ink = cell < 4 ? hex(0xd0d0e0) : hex(0x70c070);
    return ink;
}

// Adds four waves, two along the axes, one diagonal and one circular, so v stays within -4 to 4.
// The channels read the same wave about a third of a turn apart, which makes the hue cycle as v
// changes.
Col screen_plasma(float s, float t, float phase) {
    float v = std::sin(s * 9 + phase) + std::sin(t * 7 - phase * 0.7f) + std::sin((s + t) * 6 + phase * 1.3f) +
              std::sin(std::sqrt((s - 0.5f) * (s - 0.5f) * 60 + (t - 0.4f) * (t - 0.4f) * 60) * 3);
    float a = v * 0.8f;
    return Col{0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::sin(a + 2.1f), 0.5f + 0.5f * std::sin(a + 4.2f)} *
           Col{0.9f, 0.5f, 1.0f};
}

Col screen_dark_demo(float s, float t, uint32_t seed) {
    float dx = (s - 0.5f) * 1.4f, dy = t - 0.5f;
    float r = std::sqrt(dx * dx + dy * dy);
    // The ring peaks at radius 0.28 and is down to about 0.38 of that 0.07 away on either side.
    float ring = std::exp(-std::pow((r - 0.28f) * 14, 2));
    float a = std::atan2(dy, dx);
    // Twelve whole waves fit around the circle, so the pattern joins up where atan2 jumps from pi
    // to -pi. The seed only turns it.
    float dots = 0.5f + 0.5f * std::sin(a * 12 + seed);
    return hex(0x06081a) + hex(0x40c0ff) * (ring * (0.4f + 0.6f * dots)) + hex(0xff60c0) * std::exp(-r * r * 40) * 0.6f;
}

// Scales a unit outline by size around c. Facing left negates x, and the two ellipses get the same
// treatment through sgn, tilt included, so both directions are exact mirror images.
std::vector<Poly> raven_shapes(Vec2 c, float size, bool facing_left) {
    // Unit outline, beak to +x, y down.
    static const std::vector<Vec2> wing_up = {{0.10f, 0.0f},    {0.05f, -0.15f},  {-0.02f, -0.30f}, {-0.12f, -0.42f},
                                              {-0.23f, -0.49f}, {-0.21f, -0.41f}, {-0.29f, -0.43f}, {-0.24f, -0.35f},
                                              {-0.32f, -0.35f}, {-0.25f, -0.27f}, {-0.31f, -0.24f}, {-0.21f, -0.17f},
                                              {-0.24f, -0.11f}, {-0.12f, -0.05f}, {-0.08f, 0.03f}};
    static const std::vector<Vec2> wing_down = {{0.05f, 0.06f},  {-0.04f, 0.22f}, {-0.12f, 0.33f},
                                                {-0.11f, 0.23f}, {-0.17f, 0.25f}, {-0.09f, 0.12f}};
    static const std::vector<Vec2> tail = {
        {-0.16f, 0.0f}, {-0.40f, -0.03f}, {-0.47f, 0.05f}, {-0.41f, 0.14f}, {-0.16f, 0.10f}};
    static const std::vector<Vec2> beak = {
        {0.27f, -0.06f}, {0.35f, -0.05f}, {0.42f, -0.01f}, {0.33f, 0.01f}, {0.27f, 0.03f}};
    auto place = [&](const std::vector<Vec2>& pts) {
        Poly p;
        for (Vec2 v : pts) p.push_back({c.x + (facing_left ? -v.x : v.x) * size, c.y + v.y * size});
        return p;
    };
    std::vector<Poly> out = {place(wing_down), place(tail), place(wing_up), place(beak)};
    float sgn = facing_left ? -1.0f : 1.0f;
    out.push_back(ellipse(c.x - sgn * 0.02f * size, c.y + 0.05f * size, 0.21f * size, 0.075f * size, -0.15f * sgn));
    out.push_back(ellipse(c.x + sgn * 0.23f * size, c.y - 0.02f * size, 0.07f * size, 0.062f * size));
    return out;
}

void draw_raven(Canvas& cv, Vec2 c, float size, Col col, bool facing_left, Blend blend, Layer layer) {
    // Parts are filled one by one, so under an additive blend the places where they overlap come
    // out brighter.
    for (const Poly& p : raven_shapes(c, size, facing_left)) cv.fill(p, col, 1, blend, layer);
}

void contact_shadow(Canvas& cv, float cx, float cy, float rx, float ry, float strength) {
    soft_spot(cv, cx, cy, rx, ry, Col{0, 0, 0}, strength, Blend::Normal);
}

// Adds a beam in the shape of a trapezoid, its halo, and a flattened pool of light at its foot.
// Top and bottom must be apart, because the length between them is a divisor.
void light_cone(Canvas& cv, Vec2 top, float top_r, Vec2 bottom, float bottom_r, Col c, float strength) {
    Vec2 axis = bottom - top;
    float len = length(axis);
    Vec2 n = Vec2{-axis.y, axis.x} * (1 / len);
    Poly p = {top - n * top_r, top + n * top_r, bottom + n * bottom_r, bottom - n * bottom_r};
    cv.fill(
        p,
        [&](float x, float y) {
            Vec2 d = Vec2{x, y} - top;
            float t = clamp01(dot(d, axis) / (len * len));
            float half = top_r + (bottom_r - top_r) * t;
            float lat = std::fabs(dot(d, n)) / half;
            // Brightest along the axis and zero at the sides, fading to 0.4 at the foot. Halfway
            // down and halfway out to the side it is 0.75 * 0.7, or about 0.53 of strength.
            float f = (1 - lat * lat) * (1 - 0.6f * t) * strength;
            return Rgba{c, std::max(0.0f, f)};
        },
        Blend::Add);
    cv.fill(
        p,
        [&](float x, float y) {
            Vec2 d = Vec2{x, y} - top;
            float t = clamp01(dot(d, axis) / (len * len));
            float half = top_r + (bottom_r - top_r) * t;
            float lat = std::fabs(dot(d, n)) / half;
            // The halo has half the colour and, unlike the beam itself, dies out completely at the
            // foot.
            return Rgba{c * 0.5f, std::max(0.0f, (1 - lat) * (1 - t) * strength)};
        },
        Blend::Add, Layer::Glow);
    soft_spot(cv, bottom.x, bottom.y, bottom_r * 1.1f, bottom_r * 0.3f, c, strength * 0.8f, Blend::Add);
}

// Rows are stored top first while t runs upward, hence 1 - t. Colours sit at pixel centres, hence
// the half-pixel shift: with w = 4, s = 0.5 gives x = 1.5, an even mix of pixels 1 and 2. Near the
// border the edge pixel is repeated.
Col Texture::sample(float s, float t) const {
    float x = std::clamp(s * w - 0.5f, 0.0f, w - 1.0f), y = std::clamp((1 - t) * h - 0.5f, 0.0f, h - 1.0f);
    int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    float fx = x - x0, fy = y - y0;
    auto at = [&](int xx, int yy) { return px[static_cast<size_t>(yy) * w + xx]; };
    return mix(mix(at(x0, y0), at(x1, y0), fx), mix(at(x0, y1), at(x1, y1), fx), fy);
}

Col Texture::nearest(float s, float t) const {
    // Without the clamp, s = 1 or t = 0 would land one past the last column or row.
    int x = std::clamp(static_cast<int>(s * w), 0, w - 1), y = std::clamp(static_cast<int>((1 - t) * h), 0, h - 1);
    return px[static_cast<size_t>(y) * w + x];
}

// Calls fn at pixel centres, in the orientation that sample() and nearest() use, so reading the
// texture at a pixel's centre gives back what fn returned there.
Texture make_texture(int w, int h, const std::function<Col(float, float)>& fn) {
    Texture tex{w, h, std::vector<Col>(static_cast<size_t>(w) * h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) tex.px[static_cast<size_t>(y) * w + x] = fn((x + 0.5f) / w, 1 - (y + 0.5f) / h);
    return tex;
}

// Counts the outline edges crossed by a ray toward +x; an odd number means inside. An empty
// outline gives false, since the loop never runs.
bool inside(const Poly& p, Vec2 v) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        // Comparing strictly on one side counts a shared corner once, and it skips level edges,
        // which would otherwise divide by zero.
        if ((p[i].y > v.y) != (p[j].y > v.y) && v.x < (p[j].x - p[i].x) * (v.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            in = !in;
    }
    return in;
}

// Works in two passes because the outline depends on neighbours to the right and below, whose
// owners are unknown until the whole grid is filled. Shapes use coordinates from 0 to 1 with y
// down.
Texture pixel_art(int w, int h, Col background, const std::vector<ArtShape>& shapes, Col outline) {
    std::vector<int> owner(static_cast<size_t>(w) * h, -1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Vec2 c{(x + 0.5f) / w, (y + 0.5f) / h};
            // Searches from the last shape back, so later shapes lie on top of earlier ones.
            for (int k = static_cast<int>(shapes.size()) - 1; k >= 0; --k)
                if (inside(shapes[k].shape, c)) {
                    owner[static_cast<size_t>(y) * w + x] = k;
                    break;
                }
        }
    Texture tex{w, h, std::vector<Col>(static_cast<size_t>(w) * h, background)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int o = owner[static_cast<size_t>(y) * w + x];
            if (o < 0) {
                // Background next to a shape: the outline.
                bool edge = false;
                for (int d = 0; d < 4 && !edge; ++d) {
                    // The comparisons act as 0 or 1, so d = 0 to 3 steps right, left, down and up.
                    // Only background pixels are recoloured, so the outline lies outside the
                    // shapes and none appears where two of them touch.
                    int xx = x + (d == 0) - (d == 1), yy = y + (d == 2) - (d == 3);
                    if (xx >= 0 && yy >= 0 && xx < w && yy < h && owner[static_cast<size_t>(yy) * w + xx] >= 0)
                        edge = true;
                }
                if (edge) tex.px[static_cast<size_t>(y) * w + x] = outline;
                continue;
            }
            tex.px[static_cast<size_t>(y) * w + x] = shapes[o].colour;
        }
    // Nearest-neighbour look: the texture is sampled at cell centres by the caller when wanted.
    return tex;
}

// Paints the hall's six inner surfaces, each coloured from the world position of the point, so
// patterns keep their size whatever the quad's extent. It covers what was there, so it has to come
// before the stage, crowd and furniture.
void draw_room(Canvas& cv, const Camera& cam, const Room& room) {
    // Without a room.light function, the ambient level is the only light.
    auto lit = [&](Vec3 p, Col albedo, float amb) {
        Col l = Col{amb, amb, amb};
        if (room.light) l += room.light(p);
        return albedo * l;
    };
    float amb = room.ambient;
    // Ceiling with trusses and lamps.
    Quad3 ceiling{{kRoomLeft, kRoomHeight, kRoomNear}, {kRoomRight - kRoomLeft, 0, 0}, {0, 0, kRoomFar - kRoomNear}};
    textured_quad(cv, cam, ceiling, [&](float s, float t) {
        Vec3 w = ceiling.at(s, t);
        Col c = hex(0x606060);
        // fmod keeps the sign of its first argument, so adding 100 keeps the pattern regular at
        // negative z: -29 becomes 71, which is 3 into a bay of 4.
        float beam = std::fmod(w.z + 100, 4.0f);
        if (beam < 0.35f) c = hex(0x404040);
        float lampx = std::fmod(w.x + 100 + 2.5f, 5.0f), lampz = std::fmod(w.z + 100 + 2, 4.0f);
        // Tested after the beam, so a lamp covers the beam where they meet. A burning lamp
        // bypasses lit() and keeps its own brightness above 1.
        if (lampx < 1.2f && lampz > 1.5f && lampz < 2.3f)
            return room.lamps ? hex(0xfff4e0) * 2.0f : hex(0x707070) * (amb * 1.5f);
        return lit(w, c, amb * (room.day ? 0.7f : 0.6f));
    });
    // Walls: painted, wooden panelling low down, high windows on the sides.
    auto wall_paint = [&](Vec3 w, bool side) {
        Col c = hex(0xb8bca8) * (0.9f + 0.15f * fbm(w.x * 0.5f + w.z * 0.5f, w.y * 0.5f, 5, 2));
        if (w.y < 2.2f) {
            c = hex(0xa87a48) * (0.8f + 0.3f * fbm((w.x + w.z) * 0.3f, w.y * 20, 6, 2));
            if (std::fmod(w.y, 0.55f) < 0.02f) c = c * 0.7f;
        }
        // Windows are 2.6 wide in every 3.2 of wall and return before lit(), so the room's light
        // does not tint them.
        if (side && w.y > 5.8f && w.y < 8.2f && std::fmod(w.z + 100, 3.2f) < 2.6f) {
            if (room.day) return hex(0xe8f0ff) * 2.2f;
            return hex(0x0c1230) * 1.0f;
        }
        return lit(w, c, amb);
    };
    // The four walls are laid out so that s runs from left to right as seen from inside the room.
    Quad3 far_wall{{kRoomLeft, 0, kRoomFar}, {kRoomRight - kRoomLeft, 0, 0}, {0, kRoomHeight, 0}};
    textured_quad(cv, cam, far_wall, [&](float s, float t) { return wall_paint(far_wall.at(s, t), false); });
    Quad3 left{{kRoomLeft, 0, kRoomNear}, {0, 0, kRoomFar - kRoomNear}, {0, kRoomHeight, 0}};
    textured_quad(cv, cam, left, [&](float s, float t) { return wall_paint(left.at(s, t), true); });
    Quad3 right{{kRoomRight, 0, kRoomFar}, {0, 0, kRoomNear - kRoomFar}, {0, kRoomHeight, 0}};
    textured_quad(cv, cam, right, [&](float s, float t) { return wall_paint(right.at(s, t), true); });
    Quad3 near_wall{{kRoomRight, 0, kRoomNear}, {kRoomLeft - kRoomRight, 0, 0}, {0, kRoomHeight, 0}};
    textured_quad(cv, cam, near_wall, [&](float s, float t) { return wall_paint(near_wall.at(s, t), false); });
    // Sports floor: planks along z, court lines.
    Quad3 floor{{kRoomLeft, 0, kRoomFar}, {kRoomRight - kRoomLeft, 0, 0}, {0, 0, kRoomNear - kRoomFar}};
    textured_quad(cv, cam, floor, [&](float s, float t) {
        Vec3 w = floor.at(s, t);
        float plank = std::floor(w.x / 0.14f);
        // Boards are 2.5 long, and each plank shifts its joints by 0.37 of a board from the one
        // beside it, so the ends do not line up across the floor.
        float tone = 0.85f + 0.25f * hash_unit(static_cast<int>(plank),
                                               static_cast<int>(std::floor(w.z / 2.5f + plank * 0.37f)), 11);
        Col c = hex(0xc89a60) * tone;
        // The court is centred on z = -8, and absolute distances let one test draw both halves:
        // side lines at x = -10 and 10, end lines at z = -26 and 10.
        float ax = std::fabs(w.x), az = std::fabs(w.z + 8);
        bool line = (std::fabs(ax - 10) < 0.05f && az < 18) || (std::fabs(az - 18) < 0.05f && ax < 10) ||
                    (std::fabs(w.z + 8) < 0.05f && ax < 10);
        float rr = std::sqrt(w.x * w.x + (w.z + 8) * (w.z + 8));
        if (line || std::fabs(rr - 3) < 0.05f) c = hex(0x2050c0);
        // Comes after the blue lines, so red wins where the two cross.
        if (std::fabs(ax - 7.5f) < 0.05f && az < 15) c = hex(0xd03030);
        return lit(w, c, amb * 1.1f);
    });
}

Col screen_spill(Vec3 p, Col colour, float strength) {
    // Falls off with distance from the screen at the far wall, brightest toward its middle.
    float dz = p.z - kRoomFar, dx = p.x / 12;
    // At 20 units from the far wall the light is 1 / 2.6, about 0.38 of strength; 12 units off the
    // middle it drops by a further factor of 0.37.
    float f = strength / (1 + dz * dz * 0.004f) * std::exp(-dx * dx);
    return colour * f;
}

// Paints the stacks, platform and truss before the screen, and returns the screen's quad so that
// the caller can place things against it.
Quad3 draw_stage(Canvas& cv, const Camera& cam, const ScreenPicture& pic, float brightness, const Light& light) {
    // Speaker stacks and the platform.
    for (float x : {-10.5f, 8.5f}) {
        box(cv, cam, {x, 1.2f, -29.5f}, {x + 2, 4.5f, -28}, hex(0x202022), light);
        for (int k = 0; k < 3; ++k) {
            Vec2 c = cam.project({x + 1, 1.7f + k * 1.05f, -28});
            float r = cam.scale({x + 1, 0, -28}) * 0.38f;
            cv.fill(ellipse(c.x, c.y, r, r), hex(0x0a0a0c));
            cv.fill(ellipse(c.x, c.y, r * 0.35f, r * 0.35f), hex(0x303034));
        }
    }
    box(cv, cam, {-11, 0, -30}, {11, 1.2f, -25}, hex(0x18181c), light);
    // Truss over the screen.
    box(cv, cam, {-8, 8.4f, -29.6f}, {8, 8.8f, -29.2f}, hex(0x707070), light);
    // Shows as a dark border around the screen, 0.3 wide at the sides and 0.2 above and below.
    Quad3 frame{{-6.3f, 2.5f, -29.8f}, {12.6f, 0, 0}, {0, 5.9f, 0}};
    textured_quad(cv, cam, frame, [&](float, float) { return hex(0x0c0c0c); });
    Quad3 screen{{-6, 2.7f, -29.75f}, {12, 0, 0}, {0, 5.5f, 0}};
    // Brightness is applied inside the paint function, so it scales the glow along with the
    // picture.
    emissive_quad(
        cv, cam, screen, [&](float s, float t) { return pic(s, t) * brightness; }, 0.6f);
    return screen;
}

// Makes the whole crowd first, then sorts it by depth and draws it from the back forward, since
// jitter can put a person behind someone from a farther row. Spacing must be positive, or the
// loops would not end.
void draw_crowd(Canvas& cv, const Camera& cam, const Crowd& c) {
    Rng rng(c.seed);
    struct Head {
        Vec3 at;
        Person p;
        bool up;
    };
    std::vector<Head> heads;
    for (float z = c.z_far; z <= c.z_near; z += c.spacing)
        for (float x = c.x0; x <= c.x1; x += c.spacing * rng.range(0.8f, 1.2f)) {
            // All people draw from one random sequence, so adding, removing or moving a draw here
            // changes everyone who comes after.
            Person p = random_person(rng);
            p.back = true;
            p.light = c.fill * rng.range(0.7f, 1.2f);
            p.rim = c.rim * rng.range(0.6f, 1.0f);
            p.rim_side = 0;
            float y = c.shoulder_y + rng.range(-0.12f, 0.12f);
            float jx = c.rows ? 0.05f : 0.25f, jz = c.rows ? 0.03f : 0.3f;
            // Braces evaluate from left to right, so the draws for x, z and the raised arms come
            // in a fixed order.
            heads.push_back({{x + rng.range(-jx, jx), y, z + rng.range(-jz, jz)}, p, rng.uni() < c.arms_up});
        }
    std::sort(heads.begin(), heads.end(),
              [&](const Head& a, const Head& b) { return cam.depth(a.at) > cam.depth(b.at); });
    for (const Head& h : heads) {
        // Drops heads beside or behind the camera, where the projection would be huge or
        // meaningless.
        if (cam.depth(h.at) < 0.5f) continue;
        Vec2 base = cam.project(h.at);
        float size = cam.scale(h.at) * 0.5f;
        if (h.up && cam.depth(h.at) > 4.5f) {
            // Hashing the position leaves the random sequence alone and does not depend on drawing
            // order. This arm is raised for certain; the other joins it about half the time.
            float side = hash_unit(static_cast<int>(h.at.x * 10), static_cast<int>(h.at.z * 10), 3) < 0.5f ? -1 : 1;
            for (float s : {-1.0f, 1.0f}) {
                if (s != side && hash_unit(static_cast<int>(h.at.z * 10), 7, 3) < 0.5f) continue;
                Vec2 sh = base + Vec2{s * 0.4f * size, -0.3f * size};
                Vec2 elbow = sh + Vec2{s * 0.3f * size, -0.6f * size};
                Vec2 hand = elbow + Vec2{s * 0.05f * size, -0.55f * size};
                Col arm = (h.p.long_sleeves ? h.p.shirt : h.p.skin) * (h.p.light * 0.8f);
                // Rim light goes down first; the arm, slightly thinner and shifted down, then
                // leaves only a bright upper edge.
                cv.fill(tapered(sh, elbow, 0.11f * size, 0.09f * size), h.p.rim * 0.4f);
                cv.fill(tapered(sh + Vec2{0, 0.03f * size}, elbow + Vec2{0, 0.03f * size}, 0.1f * size, 0.08f * size),
                        arm);
                cv.fill(tapered(elbow, hand, 0.08f * size, 0.07f * size), h.p.skin * (h.p.light * 0.8f));
                cv.fill(ellipse(hand.x, hand.y - 0.04f * size, 0.09f * size, 0.11f * size),
                        h.p.skin * (h.p.light * 0.8f) + h.p.rim * 0.3f);
            }
        }
        draw_head_back(cv, base, size, h.p);
    }
}

// Seats rise by 0.09 each, and only the lowest chair gets legs. One tall back serves the whole
// stack: with n = 5, top is 0.9 and the frame reaches 1.3.
void chair_stack(Canvas& cv, const Camera& cam, Vec3 at, int n, Col seat, Col frame, const Light& light) {
    for (int k = 0; k < n; ++k) {
        float y = 0.45f + k * 0.09f;
        if (k == 0)
            for (float dx : {-0.2f, 0.17f})
                for (float dz : {-0.2f, 0.17f})
                    box(cv, cam, {at.x + dx, 0, at.z + dz}, {at.x + dx + 0.03f, y, at.z + dz + 0.03f}, frame, light);
        box(cv, cam, {at.x - 0.22f, y, at.z - 0.22f}, {at.x + 0.22f, y + 0.04f, at.z + 0.22f}, seat, light);
    }
    float top = 0.45f + n * 0.09f;
    box(cv, cam, {at.x - 0.22f, 0.2f, at.z + 0.2f}, {at.x + 0.22f, top + 0.4f, at.z + 0.24f}, frame * 0.9f, light);
    box(cv, cam, {at.x - 0.22f, top + 0.05f, at.z + 0.18f}, {at.x + 0.22f, top + 0.38f, at.z + 0.22f}, seat, light);
}

void car(Canvas& cv, const Camera& cam, Vec3 at, Col paint, const Light& light) {
    float hl = 2.1f, hw = 0.85f;
    Vec2 shadow = cam.project(at);
    contact_shadow(cv, shadow.x, shadow.y, cam.scale(at) * 2.2f, cam.scale(at) * 0.5f, 0.5f);
    box(cv, cam, {at.x - hw, 0.3f, at.z - hl}, {at.x + hw, 0.9f, at.z + hl}, paint, light);
    // Cabin of glass and pillars.
    Vec3 lo{at.x - hw + 0.12f, 0.9f, at.z - hl + 1.1f}, hi{at.x + hw - 0.12f, 1.42f, at.z + hl - 1.2f};
    for (const Quad3& f : box_faces(cam, lo, hi)) {
        Vec3 n = f.normal();
        // Faces that point sideways are windows; a face with a steep normal, such as the roof,
        // takes the body paint.
        bool glass = std::fabs(n.y) < 0.5f;
        Col c = glass ? hex(0x303844) : paint * light.shade(n);
        textured_quad(cv, cam, f, [&](float s, float t) {
            if (!glass) return c;
            // Pillars frame each window, and the faces toward +x and -x get another in the middle,
            // between the doors.
            bool pillar = s < 0.06f || s > 0.94f || (std::fabs(n.x) > 0.5f && std::fabs(s - 0.5f) < 0.03f);
            return pillar ? paint * light.shade(n) * 0.8f : c * (0.7f + 0.6f * t) + Col{0.05f, 0.06f, 0.08f};
        });
    }
    // Wheels on the side the camera sees.
    float side = cam.pos().x < at.x ? -hw - 0.01f : hw + 0.01f;
    for (float dz : {-hl + 0.6f, hl - 0.6f}) {
        Vec3 c{at.x + side, 0.32f, at.z + dz};
        Vec2 p = cam.project(c);
        float r = cam.scale(c) * 0.32f;
        cv.fill(ellipse(p.x, p.y, r * 0.75f, r), hex(0x121212));
        cv.fill(ellipse(p.x, p.y, r * 0.35f, r * 0.5f), hex(0x6a6a6a));
    }
}

}  // namespace photos
