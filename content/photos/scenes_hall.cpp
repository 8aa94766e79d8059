// Scenes in the hall and its corners: the rows of tables, our table, the DJ, the kitchen, the sleepers, the info
// desk, the old machines, the swappers, the voting terminal and the morning after.
#include <cmath>

#include "font.h"
#include "scene_kit.h"
#include "scenes.h"

namespace photos {

namespace {

constexpr float kPi = 3.14159265f;

// A standing cylinder (a can, a cup): body shaded across, the top an ellipse seen at the camera's angle.
void cylinder(Canvas& cv, const Camera& cam, Vec3 bottom, float r, float h, Col body, Col top) {
    // The shape is built on the picture from two projected points, the middle of the base and the
    // middle of the top. The half-width w comes from the scale at the base and serves both ends,
    // so the sides do not taper with distance.
    Vec2 b = cam.project(bottom), t = cam.project(bottom + Vec3{0, h, 0});
    float w = cam.scale(bottom) * r;
    // The vertical part of the unit view direction sets how open the ellipses look. From straight
    // above it is 1 and they are circles; seen level it is 0, and the floor of 0.12 keeps them
    // from collapsing to a line. With d.y = -0.5 and w = 10, ry is 5.
    Vec3 d = normalize(bottom + Vec3{0, h, 0} - cam.pos());
    float squash = std::max(0.12f, std::fabs(d.y));
    float ry = w * squash;
    auto shaded = [&](Col c) {
        // c is copied because it is a parameter of the outer lambda and is gone once that returns;
        // b and w belong to the function and outlive the fills. Across the body u runs from -1 to
        // 1: brightness peaks at 1.15 where u = -0.35 and falls to 0.55 at the right edge.
        return [&, c](float x, float) {
            float u = (x - b.x) / w;
            return Rgba{c * (0.55f + 0.6f * clamp01(1 - (u + 0.35f) * (u + 0.35f))), 1};
        };
    };
    Poly side = {{b.x - w, b.y}, {t.x - w, t.y}, {t.x + w, t.y}, {b.x + w, b.y}};
    Poly bottom_cap = ellipse(b.x, b.y, w, ry);
    // Base ellipse and side share one shading, so they merge into a single body. The top goes last
    // because its lower half overlaps the side.
    cv.fill(bottom_cap, shaded(body));
    cv.fill(side, shaded(body));
    cv.fill(ellipse(t.x, t.y, w, ry), top);
}

// A cola can: red with a white band and a silver top.
void cola_can(Canvas& cv, const Camera& cam, Vec3 at) {
    cylinder(cv, cam, at, 0.033f, 0.12f, hex(0xc01818), hex(0xb8b8c0));
    // The band is a flat, tilted ellipse on the picture, centred at half the can's height of 0.12.
    // At 0.8 of the radius it stays inside the outline.
    Vec2 m = cam.project(at + Vec3{0, 0.06f, 0});
    float w = cam.scale(at) * 0.033f;
    cv.fill(ellipse(m.x, m.y, w * 0.8f, w * 0.25f, -0.3f), hex(0xf0f0f0), 0.9f);
}

// A flat box lying on a surface, its top painted by (s, t) with s along x and t along -z.
void flat_box(Canvas& cv, const Camera& cam, Vec3 lo, Vec3 hi, Col side, const Light& light,
              const std::function<Col(float, float)>& top) {
    for (const Quad3& f : box_faces(cam, lo, hi)) {
        // A face whose normal points mostly upward is the top and gets the caller's painter; the
        // others get the plain side colour. The light is multiplied in here, so painters passed to
        // this function return unlit colours; shading them there too would darken the top twice.
        if (f.normal().y > 0.5f) {
            float lit = light.shade(f.normal());
            textured_quad(cv, cam, f, [&](float s, float t) { return top(s, t) * lit; });
        } else {
            lit_quad(cv, cam, f, side, light, 0.1f);
        }
    }
}

// A keyboard: dark keys on a light base.
void keyboard(Canvas& cv, const Camera& cam, Vec3 lo, Vec3 hi, const Light& light, Col base = hex(0xd0c8b4)) {
    flat_box(cv, cam, lo, hi, base, light, [&](float s, float t) {
        // The top is split into 22 columns and 6 rows, and the fractions fx and fy tell where in
        // its cell a point lies. The first 15 percent of a cell is gap: s = 0.5 gives kx = 11.0
        // and falls in one, s = 0.52 gives 11.44 and hits a key, provided ky is inside the margin
        // of 0.3 at front and back.
        float kx = s * 22, ky = t * 6;
        float fx = kx - std::floor(kx), fy = ky - std::floor(ky);
        bool key = fx > 0.15f && fy > 0.15f && ky > 0.3f && ky < 5.7f;
        return key ? base * 0.85f + Col{0.02f, 0.02f, 0.02f} : base * 0.6f;
    });
}

// A cable lying across surfaces: a Bezier through world points, drawn in screen space.
void cable(Canvas& cv, const Camera& cam, Vec3 a, Vec3 b, Vec3 c, Vec3 d, float width, Col col) {
    std::vector<Vec2> pts;
    // The four weights add up to 1, so the curve starts exactly at a and ends exactly at d, while
    // b and c only pull it towards them. The 25 points are found in world space and projected
    // afterwards, which makes the curve follow the perspective.
    for (int k = 0; k <= 24; ++k) {
        float t = k / 24.0f, u = 1 - t;
        Vec3 p = a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
        pts.push_back(cam.project(p));
    }
    // One width serves the whole length, taken from the scale at the midpoint of a and d. The
    // floor of 0.35 keeps a thin or distant cable from fading out of the picture.
    float w = std::max(0.35f, cam.scale((a + d) * 0.5f) * width);
    stroke(cv, pts, w, col);
}

// A black rubbish bag standing on the floor, tied at the top.
void rubbish_bag(Canvas& cv, const Camera& cam, Vec3 at, float size, uint32_t seed) {
    Vec2 b = cam.project(at);
    // The rest of the bag is measured in shares of s, its size on the screen at the point where it
    // stands, so it shrinks with distance as a whole.
    float s = cam.scale(at) * size;
    contact_shadow(cv, b.x, b.y, s * 0.6f, s * 0.12f, 0.6f);
    Poly body;
    // The outline is a circle whose radius wobbles between 0.87 and 1.13. The angle is multiplied
    // by whole numbers, 5 and 9, so the wobble comes back to its start after a full turn and the
    // outline closes without a step. The seed shifts the phase, giving bags with different seeds
    // different lumps.
    for (int k = 0; k < 40; ++k) {
        float a = 2 * kPi * k / 40;
        float r = 1 + 0.08f * std::sin(a * 5 + seed) + 0.05f * std::sin(a * 9 + seed * 2);
        body.push_back({b.x + std::cos(a) * s * 0.45f * r, b.y - s * 0.4f + std::sin(a) * s * 0.42f * r});
    }
    cv.fill(body, [&](float x, float y) {
        // u and v run from about -1 to 1 across the body, with v growing downward. Light comes
        // from the upper left: at u = v = -0.6 l is 0.96, while at the centre it is 0.3. Squaring
        // l in the return narrows the highlight, so most of the bag stays near black.
        float u = (x - b.x) / (s * 0.45f), v = (y - b.y + s * 0.4f) / (s * 0.42f);
        float l = clamp01(0.3f - 0.5f * u - 0.6f * v);
        float crease = 0.5f + 0.5f * std::sin(u * 9 + v * 3 + seed);
        return Rgba{hex(0x101014) + hex(0x8090a0) * (l * l * 0.5f * crease), 1};
    });
    cv.fill(tapered({b.x, b.y - s * 0.78f}, {b.x + s * 0.05f, b.y - s * 1.0f}, s * 0.12f, s * 0.06f), hex(0x18181c));
    cv.fill(ellipse(b.x - s * 0.07f, b.y - s * 1.02f, s * 0.08f, s * 0.05f, 0.5f), hex(0x202024));
    cv.fill(ellipse(b.x + s * 0.12f, b.y - s * 1.0f, s * 0.08f, s * 0.05f, -0.5f), hex(0x202024));
}

// Runs the editor picture once into a 96 by 72 texture, from which monitors then sample. A
// picture() made from the result holds a pointer to the Texture, so the Texture has to stay alive,
// and stay in place, while a monitor is drawn with it.
Texture code_screen(uint32_t seed) {
    return make_texture(96, 72, [seed](float s, float t) { return screen_code(s, t, seed); });
}

}  // namespace

// Painted from far to near: the room, the stage, then row after row of tables, with the rail last
// in front of everything. The fills carry no depth, so this order alone decides what hides what.
void scene_hall_from_balcony(Canvas& cv, Look& look) {
    Camera cam({-1.5f, 5.8f, 9}, {0, 0.6f, -9}, 50);
    Texture screens[4] = {code_screen(1),
                          make_texture(96, 72, [](float s, float t) { return screen_tracker(s, t, 3); }),
                          make_texture(96, 72, [](float s, float t) { return screen_plasma(s, t, 1.3f); }),
                          make_texture(96, 72, [](float s, float t) { return screen_dark_demo(s, t, 2); })};
    Texture stage_pic = make_texture(96, 72, [](float s, float t) { return screen_plasma(s, t, 2.7f) * 0.7f; });
    // Row centres from the stage towards the camera, 2.5 apart. They serve both the glow on the
    // floor and the drawing loop; the loop relies on the rising order, since a far row drawn later
    // would cover a nearer one.
    const float rows[] = {-22, -19.5f, -17, -14.5f, -12, -9.5f, -7, -4.5f, -2, 0.5f, 3};
    Room room;
    room.ambient = 0.035f;
    room.light = [&](Vec3 p) {
        // Finds the distance to the nearest glow line, 0.6 in front of a row's centre. On the line
        // the falloff is 1; halfway between two rows, at 1.25, it is exp(-2.34), about 0.1. Beyond
        // 15.5 to the side, just past the table ends at 15, a fifth of it remains.
        float best = 1e9f;
        for (float z : rows) best = std::min(best, std::fabs(p.z - z - 0.6f));
        float f = std::exp(-best * best * 1.5f) * (std::fabs(p.x) < 15.5f ? 1.0f : 0.2f);
        return hex(0x6080ff) * (0.22f * f) + screen_spill(p, hex(0xa060c0), 0.3f);
    };
    draw_room(cv, cam, room);
    Light light;
    light.dir = {0, 0.3f, 1};
    light.ambient = 0.1f;
    light.diffuse = 0.2f;
    draw_stage(cv, cam, stage_pic.picture(), 1.0f, light);

    // One generator with a fixed seed feeds the whole hall. An extra draw anywhere in the loops
    // shifts the choices for the seats and rows that follow.
    Rng rng(2);
    for (float z : rows) {
        table(cv, cam, {-15, 0.7f, z - 0.4f}, {15, 0.74f, z + 0.4f}, hex(0xe0e0e0) * 0.5f, hex(0x404040), light);
        for (float x = -14.5f; x < 14.6f; x += 0.95f) {
            // One number decides the seat: 0 to 7 choose among the four pictures by remainder, 8
            // is a screen dimmed to a tenth, and 9 leaves the place empty. The jitter on the next
            // line is drawn before the skip, so an empty place uses up as many numbers as a filled
            // one.
            int kind = rng.below(10);
            Vec3 at{x + rng.range(-0.08f, 0.08f), 0.74f, z + 0.15f};
            if (kind == 9) {  // an empty place
                continue;
            }
            const Texture& pic = screens[kind % 4];
            float on = kind == 8 ? 0.1f : 1.0f;
            crt_monitor(
                cv, cam, at, 0.42f, 1, [&](float s, float t) { return pic.sample(s, t) * (on * 1.3f); }, light, 1.6f,
                hex(0xb8b0a0) * 0.6f);
        }
        // The people at this row, backs to us, lit by their screens.
        for (float x = -14.5f; x < 14.6f; x += 0.95f) {
            // About three places in ten stay without a person. This is independent of the
            // monitors, so someone may sit at an empty place.
            if (rng.chance(0.3f)) continue;
            Person p = random_person(rng);
            p.back = true;
            p.light = 0.2f;
            p.rim = hex(0x6080e0) * 0.35f;
            p.rim_side = 0;
            // The heads are 0.95 in front of the row's centre, nearer to the camera than the table
            // edge at 0.4 and well short of the next table, which starts at 2.1. They are
            // therefore drawn after this row's monitors and before the next row.
            Vec3 at{x + rng.range(-0.15f, 0.15f), 1.12f, z + 0.95f};
            draw_head_back(cv, cam.project(at), cam.scale(at) * 0.48f, p);
        }
    }
    // The balcony rail.
    cv.fill(rect(-1, 181, kViewW + 1, 185), hex(0x303036));
    cv.fill(rect(-1, 181, kViewW + 1, 182), hex(0x707078));
    for (float x = 8; x < kViewW; x += 28) cv.fill(rect(x, 185, x + 2.5f, 201), hex(0x26262a));
    cv.fill(rect(-1, 196, kViewW + 1, 201), hex(0x1c1c20));
    look.vignette = 0.45f;
    look.glow_far = 1.0f;
    look.glow_near = 1.0f;
    look.exposure = 1.15f;
}

// There is no room here: a dark backdrop fills the frame, and the table with its load is layered
// over it, from cables to computers to boxes and cans. Objects lying on the table use y = 0.74,
// the height of its top, as their base.
void scene_our_table(Canvas& cv, Look& look) {
    Camera cam({0.1f, 1.4f, 0.8f}, {0.05f, 0.82f, -0.4f}, 56);
    Light lamp;
    lamp.dir = {-0.3f, 0.9f, 0.4f};
    lamp.ambient = 0.35f;
    lamp.diffuse = 0.55f;
    // Darkness beyond, with the glow of other screens.
    cv.fill_all([](float, float y) { return Rgba{mix(hex(0x0a0c16), hex(0x151820), y / 200), 1}; });
    Rng rng(3);
    for (int k = 0; k < 26; ++k) {
        // The three draws sit in separate declarators, which are evaluated from left to right, so
        // the layout does not depend on the compiler. Keeping y below 55 holds the spots in the
        // upper part of the frame, and adding them lets overlapping ones brighten each other.
        float x = rng.range(0, kViewW), y = rng.range(0, 55), r = rng.range(4, 12);
        soft_spot(cv, x, y, r, r, mix(hex(0x3050c0), hex(0x80a0ff), rng.uni()), 0.35f, Blend::Add);
    }
    // The table with its paper cover hanging over the front edge.
    Quad3 edge{{-1.4f, 0.62f, 0.45f}, {2.8f, 0, 0}, {0, 0.12f, 0}};
    textured_quad(cv, cam, edge, [](float s, float t) {
        return hex(0xd8d4cc) * (0.3f + 0.15f * t) * (0.9f + 0.1f * std::sin(s * 90));
    });
    Quad3 top{{-1.4f, 0.74f, 0.45f}, {2.8f, 0, 0}, {0, 0, -1.35f}};
    textured_quad(cv, cam, top, [&](float s, float t) {
        // The noise and the light are computed from the world point, not from s and t, so their
        // size does not change if the quad is resized. Two blue pools lie in front of the
        // monitors, at x = -0.45 and 0.5; half a unit from its centre a pool has dropped to
        // exp(-1), about 0.37.
        Vec3 w = top.at(s, t);
        Col c = hex(0xe8e4dc) * (0.85f + 0.2f * fbm(w.x * 8, w.z * 8, 3, 3));
        float glow = std::exp(-((w.x + 0.45f) * (w.x + 0.45f) + (w.z + 0.35f) * (w.z + 0.35f)) * 4) +
                     std::exp(-((w.x - 0.5f) * (w.x - 0.5f) + (w.z + 0.35f) * (w.z + 0.35f)) * 4);
        return c * (lamp.shade({0, 1, 0}) * 0.75f) + hex(0x5070ff) * (0.25f * glow);
    });
    // Cables first, under everything.
    cable(cv, cam, {-0.45f, 0.745f, -0.75f}, {-0.3f, 0.745f, -0.2f}, {0.1f, 0.745f, -0.4f}, {0.2f, 0.745f, 0.3f},
          0.006f, hex(0x202020));
    cable(cv, cam, {0.45f, 0.745f, -0.75f}, {0.2f, 0.745f, -0.5f}, {-0.1f, 0.745f, -0.1f}, {-0.7f, 0.745f, 0.35f},
          0.005f, hex(0x303030));
    cable(cv, cam, {-0.6f, 0.745f, -0.7f}, {-0.9f, 0.745f, -0.4f}, {-1.0f, 0.745f, 0.2f}, {-1.3f, 0.745f, 0.5f}, 0.005f,
          hex(0x1a1a1a));
    // Two PCs: desktop cases with monitors on them.
    Texture code = code_screen(7);
    Texture demo = make_texture(96, 72, [](float s, float t) { return screen_dark_demo(s, t, 5); });
    const float pcs[2] = {-0.5f, 0.32f};
    for (int k = 0; k < 2; ++k) {
        float x = pcs[k];
        // The case is 0.14 high, and its top at 0.88 is the height at which the monitor is set
        // down below. Changing one without the other leaves the monitor floating or sunk.
        Vec3 lo{x - 0.23f, 0.74f, -0.85f}, hi{x + 0.23f, 0.88f, -0.43f};
        for (const Quad3& f : box_faces(cam, lo, hi)) {
            Vec3 n = f.normal();
            Col c = hex(0xd8d0bc) * lamp.shade(n);
            textured_quad(cv, cam, f, [&](float s, float t) {
                // Slot, light and groove belong to the front alone, so faces not turned towards +z
                // leave here with the plain colour. On the front the first matching test wins. The
                // power light is multiplied by 1.5, which makes it brighter than the lit casing
                // around it.
                if (n.z < 0.5f) return c;
                if (s > 0.55f && s < 0.9f && t > 0.55f && t < 0.68f) return hex(0x303030);         // floppy slot
                if (s > 0.08f && s < 0.14f && t > 0.3f && t < 0.42f) return hex(0x30ff40) * 1.5f;  // power light
                if (std::fabs(t - 0.2f) < 0.02f) return c * 0.8f;
                return c;
            });
        }
        // The monitor's front is at z = -0.47, slightly behind the front of the case at -0.43. The
        // raven that follows is placed at -0.465, a hair in front of the monitor, and needs the
        // monitor to be painted first.
        crt_monitor(cv, cam, {x, 0.88f, -0.47f}, 0.36f, 1, k == 0 ? code.picture() : demo.picture(), lamp, 0.8f);
    }
    // A raven sticker on the right monitor's case.
    draw_raven(cv, cam.project({0.44f, 1.16f, -0.465f}), cam.scale({0.44f, 1.1f, -0.465f}) * 0.07f, hex(0x101010));
    // Keyboard and mouse.
    keyboard(cv, cam, {-0.68f, 0.74f, -0.22f}, {-0.2f, 0.765f, -0.05f}, lamp);
    flat_box(cv, cam, {-0.08f, 0.74f, -0.12f}, {-0.02f, 0.76f, -0.04f}, hex(0xd0c8b4), lamp,
             [](float, float) { return hex(0xd8d0bc); });
    // Pizza boxes: a closed stack on the right, an open one in front.
    for (int k = 0; k < 3; ++k) {
        // Boxes are 0.04 high but 0.045 apart, so a thin gap shows between them: the third spans
        // 0.83 to 0.87. Going upward lets the sides of a higher box cover the lid below. In the
        // lettering t is subtracted, because rows of text run downward while t runs up.
        float y = 0.74f + k * 0.045f;
        flat_box(cv, cam, {0.72f, y, -0.75f}, {1.08f, y + 0.04f, -0.39f}, hex(0xc8a878), lamp, [&](float s, float t) {
            Col c = hex(0xd8bc8c);
            float dx = s - 0.5f, dy = t - 0.5f;
            if (std::fabs(std::sqrt(dx * dx + dy * dy) - 0.25f) < 0.03f) c = hex(0xb02020);
            if (text_mask("PIZZA", (s - 0.3f) / 0.4f, (0.56f - t) / 0.12f) > 0) c = hex(0xb02020);
            return c;
        });
    }
    Vec3 olo{0.32f, 0.74f, -0.05f}, ohi{0.74f, 0.775f, 0.33f};
    flat_box(cv, cam, olo, ohi, hex(0xc8a878), lamp, [&](float s, float t) {
        // Turns (s, t) back into a place on the table, so that the pizza is round although the box
        // is not square to the texture. t grows away from the viewer, hence 1 - t: s = t = 0.5
        // gives x = 0.53 and z = 0.14, exactly the pizza's centre.
        Vec3 w{olo.x + s * (ohi.x - olo.x), 0, olo.z + (1 - t) * (ohi.z - olo.z)};
        float dx = w.x - 0.53f, dz = w.z - 0.14f;
        float r = std::sqrt(dx * dx + dz * dz);
        // Angles grow from +x towards the viewer, so the missing sector from 0.3 to 2.6 radians, a
        // little over a third of the circle, opens at the front. Inside the radius of 0.18, the
        // outer 0.02 is crust and noise picks the spots on the rest; elsewhere the cardboard
        // shows.
        float ang = std::atan2(dz, dx);
        bool eaten = ang > 0.3f && ang < 2.6f;  // slices gone
        if (r < 0.18f && !eaten) {
            if (r > 0.16f) return hex(0xc88a40);
            float spot = value_noise(w.x * 60, w.z * 60, 4);
            if (spot > 0.72f) return hex(0xa02818);
            return spot < 0.2f ? hex(0xf0d890) : hex(0xe8a040);
        }
        return s < 0.04f || s > 0.96f || t < 0.04f || t > 0.96f ? hex(0xc8a878) : hex(0xe8dcc0) * 0.9f;
    });
    // Cola cans, one fallen over.
    cola_can(cv, cam, {-0.1f, 0.74f, -0.35f});
    cola_can(cv, cam, {0.02f, 0.74f, -0.42f});
    cola_can(cv, cam, {-0.95f, 0.74f, -0.2f});
    cola_can(cv, cam, {-0.85f, 0.74f, 0.05f});
    // The axis lies at 0.775, about one can radius of 0.033 above the table, so the can rests on
    // it. It is a capsule between two projected points, brighter towards its upper side: 0.85 at
    // the height of f0 and 1.1 half a radius higher. The ellipse afterwards is the silver end.
    Vec2 f0 = cam.project({-0.1f, 0.775f, 0.12f}), f1 = cam.project({0.02f, 0.775f, 0.2f});
    float fr = cam.scale({0.1f, 0.77f, 0.15f}) * 0.033f;
    cv.fill(capsule(f0, f1, fr), [&](float, float y) {
        return Rgba{hex(0xc01818) * (0.6f + 0.5f * clamp01((f0.y - y) / fr + 0.5f)), 1};
    });
    cv.fill(ellipse(f1.x + fr * 0.5f, f1.y, fr * 0.45f, fr * 0.9f), hex(0xb8b8c0));
    look.vignette = 0.45f;
    look.tint = {1.06f, 1.0f, 0.9f};
}

// The order builds the depth: backdrop and banner, the DJ, the decks in front of him, the light
// beams, then the dancers, and last a haze over the whole picture.
void scene_dj_corner(Canvas& cv, Look& look) {
    Camera cam({0.6f, 2.0f, 0.8f}, {0, 1.3f, -6}, 46);
    Room room;
    room.ambient = 0.015f;
    room.light = [](Vec3 p) {
        // The light is a round pool centred on x = 0, z = -4, between the decks and the dancers.
        // It weakens to 37 percent where the squared distance reaches 12, about 3.5 units out.
        float dx = p.x, dz = p.z + 4;
        return hex(0xff40a0) * (0.25f * std::exp(-(dx * dx + dz * dz) / 12));
    };
    draw_room(cv, cam, room);
    // A PX27 banner on the back wall behind the DJ.
    Quad3 banner{{-3, 2.2f, -7.9f}, {6, 0, 0}, {0, 1.5f, 0}};
    // Stands at z = -8 and hides the middle of the much deeper hall. The banner at -7.9 lies just
    // in front, so it must be painted after this quad although it is declared before it.
    Quad3 backdrop{{-6, 0, -8}, {12, 0, 0}, {0, 6, 0}};
    textured_quad(cv, cam, backdrop, [](float s, float t) { return hex(0x141018) * (0.5f + 0.5f * t * s); });
    emissive_quad(
        cv, cam, banner,
        [](float s, float t) {
            Col c = hex(0x100818);
            if (text_mask("PX27", (s - 0.2f) / 0.6f, (0.9f - t) / 0.8f, 0.3f) > 0) c = hex(0x40e0ff) * 1.2f;
            return c;
        },
        0.7f);
    Light light;
    light.dir = {0.3f, 0.6f, 1};
    light.ambient = 0.15f;
    light.diffuse = 0.35f;
    // The DJ behind the decks, in headphones.
    Person dj;
    dj.shirt = hex(0x202020);
    dj.style = Hair::Cap;
    dj.cap = hex(0x202020);
    dj.light = 0.55f;
    dj.rim = hex(0xff40c0) * 0.8f;
    dj.rim_side = -1;
    Vec3 dj_at{0, 0.5f, -6.2f};
    // The screen height of a person 1.8 units tall. The headphones are sized in shares of h and
    // hung on the head position that draw_person returns, so they follow if the DJ is moved or
    // posed differently. He is painted before the deck table, whose front up to y = 1.4 then
    // covers his legs.
    float h = cam.scale(dj_at) * 1.8f;
    Skeleton sk = draw_person(cv, cam.project(dj_at), h, dj, Pose{30, 80, -150, -175, 4, 2, -4, -2, 0, true});
    cv.fill(capsule(sk.head + Vec2{-h * 0.065f, 0}, sk.head + Vec2{h * 0.065f, 0}, h * 0.018f), hex(0x303030));
    cv.fill(ellipse(sk.head.x - h * 0.065f, sk.head.y + h * 0.01f, h * 0.02f, h * 0.03f), hex(0x181818));
    cv.fill(ellipse(sk.head.x + h * 0.065f, sk.head.y + h * 0.01f, h * 0.02f, h * 0.03f), hex(0x181818));
    // The decks: two turntables and a mixer on a table.
    box(cv, cam, {-3, 0, -8}, {3, 0.5f, -5.0f}, hex(0x18181c), light);
    box(cv, cam, {-1.3f, 0.5f, -5.8f}, {1.3f, 1.4f, -5.0f}, hex(0x202024), light);
    // Held 0.01 in front of the table's face at z = -5, over which it is painted, with a margin of
    // 0.05 left below and above.
    Quad3 booth{{-1.3f, 0.55f, -4.99f}, {2.6f, 0, 0}, {0, 0.8f, 0}};
    emissive_quad(
        cv, cam, booth,
        [](float s, float t) {
            float m = text_mask("DJ", (s - 0.4f) / 0.2f, (0.85f - t) / 0.7f, 0.3f);
            return m > 0 ? hex(0xff40c0) : hex(0x141418) * (0.6f + 0.4f * t);
        },
        0.5f);
    for (float x : {-0.75f, 0.75f}) {
        flat_box(cv, cam, {x - 0.23f, 1.4f, -5.7f}, {x + 0.23f, 1.48f, -5.25f}, hex(0x303034), light,
                 [](float s, float t) {
                     // The record's centre is left of the middle, at s = 0.42, to leave room for
                     // the arm on the right. Tests go outward from the centre, so an upper limit
                     // is enough for the label and the disc. The sine repeats about every 0.05 of
                     // radius, which gives some six rings as grooves.
                     float dx = (s - 0.42f) * 1.1f, dy = t - 0.5f;
                     float r = std::sqrt(dx * dx + dy * dy);
                     if (r < 0.06f) return hex(0xe03030);
                     if (r < 0.38f) return hex(0x0c0c0e) + hex(0x404048) * (0.5f + 0.5f * std::sin(r * 120));
                     if (s > 0.85f && t > 0.2f && t < 0.8f) return hex(0x909098);
                     return hex(0x3a3a40);
                 });
    }
    flat_box(cv, cam, {-0.3f, 1.4f, -5.65f}, {0.3f, 1.49f, -5.3f}, hex(0x28282c), light, [](float s, float t) {
        // Five equal columns hold a fader in their first fifth and a strip of lights shifted by
        // half a column. For s = 0.1 and t = 0.74, s * 5 is 0.5, so the fader test fails and led
        // is 0; t * 10 leaves 0.4, which is a lit segment, red because t is above 0.7.
        if (std::fmod(s * 5, 1.0f) < 0.2f && t > 0.2f && t < 0.8f) return hex(0xc0c0c0);
        float led = std::fmod(s * 5 + 0.5f, 1.0f);
        if (led < 0.15f && t > 0.3f && std::fmod(t * 10, 1.0f) < 0.5f) return t > 0.7f ? hex(0xff3030) : hex(0x30ff30);
        return hex(0x222226);
    });
    // Coloured spotlights from the ceiling and dots of a mirror ball.
    const Col beams[] = {hex(0xff2060), hex(0x2060ff), hex(0x20ff80), hex(0xffa020), hex(0xc020ff)};
    for (int k = 0; k < 5; ++k) {
        // The tops hang 2.2 apart, while the feet are pushed 1.5 to the right and left by turns,
        // so neighbouring beams cross: the fourth goes from x = 2.1 to 3.7, the fifth from 4.3 to
        // 2.6. Radii are in screen units, not world units.
        Vec2 top = cam.project({-4.5f + k * 2.2f, 6.5f, -6});
        Vec2 bottom = cam.project({-3.5f + k * 1.9f + (k % 2 ? 1.5f : -1.5f), 0, -1.0f - (k % 3)});
        light_cone(cv, top, 1.5f, bottom, 30, beams[k], 0.16f);
        soft_spot(cv, top.x, top.y, 3, 3, beams[k] * 2, 1, Blend::Add, Layer::Glow);
    }
    Rng rng(5);
    for (int k = 0; k < 70; ++k) {
        float x = rng.range(0, kViewW), y = rng.range(0, 110);
        soft_spot(cv, x, y, 1.2f, 1.2f, hex(0xffffff), rng.range(0.3f, 0.9f), Blend::Add);
    }
    // The dancing crowd in front, dark against the lights.
    struct Dancer {
        Vec3 at;
        Person p;
        Pose pose;
    };
    std::vector<Dancer> crowd;
    // Dancers are first collected and then drawn, because their depths come in random order. Those
    // that fall within 1.5 of the middle are dropped, about a third on average, so the crowd ends
    // up smaller than 44.
    for (int k = 0; k < 44; ++k) {
        Vec3 at{rng.range(-4.5f, 4.5f), 0, rng.range(-4.4f, -1.2f)};
        if (std::fabs(at.x) < 1.5f) continue;  // keep the view of the decks open  // keep the view of the decks open
        Person p = random_person(rng);
        p.back = rng.chance(0.6f);
        p.light = 0.3f;
        p.rim = beams[k % 5] * 0.7f;
        p.rim_side = rng.chance(0.5f) ? 1 : -1;
        Pose pose = rng.chance(0.5f) ? arms_up(rng.range(10, 60)) : walking(rng.range(-1, 1));
        pose.lean = rng.range(-10, 10);
        // This replaces the left arm of whichever pose was chosen above, so it has to come after
        // the pose is made.
        if (rng.chance(0.4f)) {
            pose.l_upper = -120;
            pose.l_lower = -60;
        }
        crowd.push_back({at, p, pose});
    }
    // Farthest first, so that nearer dancers paint over those behind them. The strict comparison
    // is required by std::sort: with >= two equal depths would each count as coming before the
    // other.
    std::sort(crowd.begin(), crowd.end(),
              [&](const Dancer& a, const Dancer& b) { return cam.depth(a.at) > cam.depth(b.at); });
    for (const Dancer& d : crowd) draw_person(cv, cam.project(d.at), cam.scale(d.at) * 1.78f, d.p, d.pose);
    // The noise varies slowly, so a grid with a step of 2 is enough and the fill below
    // interpolates instead of running fbm for each sample. The grid reaches one unit past the
    // frame on each side. Coming last and added, the haze also lifts the dark figures.
    Field smoke(-1, -1, kViewW + 1, kViewH + 1, 2.0f, [](float x, float y) { return fbm(x / 50, y / 25, 9, 3); });
    cv.fill_all([&](float x, float y) { return Rgba{hex(0x301040), 0.12f + 0.12f * smoke.at(x, y)}; }, Blend::Add);
    look.vignette = 0.5f;
    look.glow_far = 0.9f;
}

// Layered from the tiled wall forward: price board, cashier, counter, the goods on it, and the
// customer nearest to the camera. The counter has to follow the cashier, whose lower body it
// hides, and the goods have to follow the counter.
void scene_kitchen(Canvas& cv, Look& look) {
    Camera cam({0.3f, 1.6f, 1.9f}, {0, 1.25f, -1.2f}, 54);
    Light tube;
    tube.dir = {0.1f, 1, 0.5f};
    tube.ambient = 0.55f;
    tube.diffuse = 0.45f;
    // Tiled back wall with the price board.
    Quad3 wall{{-8, 0, -2.2f}, {16, 0, 0}, {0, 4, 0}};
    textured_quad(cv, cam, wall, [&](float s, float t) {
        Vec3 w = wall.at(s, t);
        // fmod keeps the sign of its first argument. The wall starts at x = -8, so without the
        // shift by 10 the left half would give negative remainders, which pass the test below
        // 0.008 and would turn it into solid grout. Heights start at 0 and need no shift.
        float gx = std::fmod(w.x + 10, 0.15f), gy = std::fmod(w.y, 0.15f);
        Col c = hex(0xe8e8e0) * 0.75f;
        if (gx < 0.008f || gy < 0.008f) c = hex(0xa0a098) * 0.7f;
        return c * (0.8f + 0.2f * t);
    });
    Quad3 board{{-0.2f, 1.55f, -2.18f}, {1.5f, 0, 0}, {0, 0.95f, 0}};
    textured_quad(cv, cam, board, [&](float s, float t) {
        // v runs downward like lines of text. Line k starts at 0.1 + 0.21k and is 0.15 high, so
        // the third covers 0.52 to 0.67. The wooden frame returns before the lettering is tried,
        // so text cannot run over it.
        float v = 1 - t;
        Col c = hex(0x203028) * (0.9f + 0.1f * fbm(s * 20, t * 20, 5, 2));
        if (s < 0.03f || s > 0.97f || t < 0.04f || t > 0.96f) return hex(0x805a30);
        const char* lines[] = {"COFFEE  5", "PIZZA  10", "HOTDOG  8", "COLA    6"};
        for (int k = 0; k < 4; ++k)
            if (text_mask(lines[k], (s - 0.1f) / 0.8f, (v - 0.1f - k * 0.21f) / 0.15f, 0.2f) > 0)
                c = k == 2 ? hex(0xf0e060) : hex(0xf0f0f0);
        return c;
    });
    // The cashier behind the counter, in a crew shirt.
    Person cashier;
    cashier.shirt = hex(0xf08020);
    cashier.style = Hair::Long;
    cashier.hair = hex(0x8a5a2a);
    cashier.light = 0.95f;
    Vec3 at{0.05f, 0, -0.95f};
    // h is the cashier's height on the screen. The shirt text is placed and scaled in shares of it
    // from the returned neck position, which keeps it on the chest at another distance.
    float h = cam.scale(at) * 1.7f;
    Skeleton sk = draw_person(cv, cam.project(at), h, cashier, Pose{25, 80, -20, -60, 4, 2, -4, -2, 0, true});
    draw_text(cv, "CREW", sk.neck.x - h * 0.045f, sk.neck.y + h * 0.06f, h * 0.0075f, hex(0x202020), 1.6f);
    // Counter.
    Quad3 front{{-3.5f, 0, -0.4f}, {7, 0, 0}, {0, 1, 0}};
    textured_quad(cv, cam, front, [&](float s, float t) {
        Vec3 w = front.at(s, t);
        // The noise changes about eight times faster in height than along the counter, which
        // stretches it into horizontal grain. The grooves every 0.6 need the shift by 10 for the
        // same reason as the tiles: x starts at -3.5.
        Col c = hex(0xa06a3a) * (0.75f + 0.3f * fbm(w.x * 3, w.y * 25, 8, 3));
        if (std::fmod(w.x + 10, 0.6f) < 0.01f) c = c * 0.6f;
        return c * (0.6f + 0.3f * t);
    });
    Quad3 top{{-3.5f, 1, -0.4f}, {7, 0, 0}, {0, 0, -0.7f}};
    textured_quad(cv, cam, top, [&](float s, float t) {
        Vec3 w = top.at(s, t);
        return hex(0xd8d4c8) * (0.8f + 0.15f * fbm(w.x * 10, w.z * 10, 3, 2));
    });
    // Coffee machine on the left: steel, a red lamp, two glass jugs on the hot plates.
    box(cv, cam, {-1.9f, 1, -1.0f}, {-1.0f, 1.65f, -0.6f}, hex(0xb0b4b8), tube);
    box(cv, cam, {-1.9f, 1.65f, -1.0f}, {-1.0f, 1.72f, -0.55f}, hex(0x303034), tube);
    Vec2 led = cam.project({-1.15f, 1.55f, -0.59f});
    // The lamp is painted twice: a soft spot on the glow layer for its halo, and a small sharp
    // ellipse on the picture for the lamp itself.
    soft_spot(cv, led.x, led.y, 1.5f, 1.5f, hex(0xff2020) * 2, 1, Blend::Add, Layer::Glow);
    cv.fill(ellipse(led.x, led.y, 0.8f, 0.8f), hex(0xff4040) * 1.5f);
    for (float x : {-1.7f, -1.3f}) {
        // A jug is two stacked cylinders. The second starts at 1.2, where the first, 0.2 high on
        // the counter at 1.0, ends; it is drawn second because it covers the top of the first.
        cylinder(cv, cam, {x, 1.0f, -0.5f}, 0.09f, 0.2f, hex(0x3a2010), hex(0x201008));
        cylinder(cv, cam, {x, 1.2f, -0.5f}, 0.09f, 0.05f, hex(0x8a8a90), hex(0x303030));
    }
    // Paper cups.
    for (int k = 0; k < 4; ++k)
        cylinder(cv, cam, {-0.75f + k * 0.005f, 1.0f + k * 0.03f, -0.3f}, 0.04f, 0.1f, hex(0xf0f0f0), hex(0xd8d8d8));
    // Cash box.
    flat_box(cv, cam, {-0.35f, 1.0f, -0.45f}, {0.1f, 1.1f, -0.15f}, hex(0x405a48), tube, [](float s, float t) {
        return std::fabs(s - 0.5f) < 0.1f && t > 0.4f && t < 0.6f ? hex(0xa0a0a0) : hex(0x4a6a54);
    });
    // Stacks of pizza boxes on the right.
    for (int stack = 0; stack < 3; ++stack) {
        // The stacks have 9, 7 and 5 boxes and start 0.48 apart; boxes 0.42 wide leave 0.06
        // between them. The middle one stands 0.2 nearer. Boxes are 0.048 high at steps of 0.05,
        // and the alternating side colours help to tell them apart.
        float x = 0.5f + stack * 0.48f, z = -0.95f + (stack % 2) * 0.2f;
        int n = 9 - stack * 2;
        for (int k = 0; k < n; ++k) {
            float y = 1.0f + k * 0.05f;
            flat_box(cv, cam, {x, y, z}, {x + 0.42f, y + 0.048f, z + 0.42f}, k % 2 ? hex(0xd0b488) : hex(0xc4a87c),
                     tube, [](float s, float t) {
                         float dx = s - 0.5f, dy = t - 0.5f;
                         return std::fabs(std::sqrt(dx * dx + dy * dy) - 0.25f) < 0.04f ? hex(0xb02020) : hex(0xd8bc8c);
                     });
        }
    }
    // A customer at the left edge, from behind.
    Person buyer;
    buyer.back = true;
    buyer.shirt = hex(0x304070);
    buyer.light = 0.7f;
    Vec3 bat{-1.25f, 0, 0.5f};
    draw_person(cv, cam.project(bat), cam.scale(bat) * 1.82f, buyer, Pose{10, 5, -25, -70, 4, 2, -4, -2, 0, false});
    // Fluorescent tube above.
    cv.fill(rect(60, 0, 400, 5), hex(0xf8f8f0) * 1.4f);
    soft_spot(cv, 230, 2, 200, 14, hex(0xf0f0e0), 0.5f, Blend::Add, Layer::Glow);
    look.tint = {1.02f, 1.0f, 0.92f};
    look.vignette = 0.35f;
}

// The camera sits at 0.42, below the table top at 0.7, so the view goes under the table to the
// sleepers while the monitors on it appear above. Distant rows come first, then our table, the
// bags, the things on the floor and finally the monitors.
void scene_sleepers(Canvas& cv, Look& look) {
    Camera cam({0.2f, 0.42f, 0.35f}, {0, 0.4f, -2}, 60);
    Room room;
    room.ambient = 0.03f;
    room.light = [](Vec3 p) { return hex(0x4060c0) * (0.18f * std::exp(-(p.z + 1.5f) * (p.z + 1.5f) / 3)); };
    draw_room(cv, cam, room);
    Light moon;
    moon.dir = {0.2f, 0.5f, 1};
    moon.ambient = 0.12f;
    moon.diffuse = 0.2f;
    // Rows of tables further back, a few screens lit.
    Rng rng(7);
    Texture code = code_screen(11);
    for (float z : {-9.0f, -5.5f}) {
        table(cv, cam, {-6, 0.7f, z - 0.4f}, {6, 0.74f, z + 0.4f}, hex(0x505050), hex(0x303030), moon);
        for (float x = -5.5f; x < 5.6f; x += 0.95f) {
            // Drawn once per monitor and not inside the picture, where it would change from sample
            // to sample. A monitor that is off gets a nearly black screen and a glow of 0.
            bool on = rng.chance(0.2f);
            crt_monitor(
                cv, cam, {x, 0.74f, z + 0.15f}, 0.4f, 1,
                [&](float s, float t) { return on ? code.sample(s, t) : hex(0x0a0c10); }, moon, on ? 0.8f : 0,
                hex(0x807a70) * 0.4f);
        }
    }
    // Our row: the table above the sleepers.
    float z = -1.6f;
    // Raised for this one table, so that its edge stands out from the dark, and put back right
    // after the call. The monitors further down use the same Light and would come out brighter if
    // it were not restored.
    moon.ambient = 0.3f;
    table(cv, cam, {-3.6f, 0.7f, z - 0.8f}, {3.6f, 0.74f, z + 0.4f}, hex(0x9a9aa8), hex(0x80808a), moon);
    moon.ambient = 0.12f;
    // Under the table: sleeping bags, heads toward the aisle on rolled-up jackets.
    struct Bag {
        float x;
        uint32_t col;
        uint32_t hair;
        Hair style;
    };
    const Bag bags[] = {{-1.25f, 0x2050a0, 0x3a2618, Hair::Short},
                        {0.05f, 0xa02828, 0xb08850, Hair::Long},
                        {1.3f, 0x2a7a3a, 0x1a1a1a, Hair::Curly}};
    for (const Bag& b : bags) {
        // The bag runs from the head end near the camera to the feet 1.5 further back. The radius
        // is scaled separately at both ends, so the tapered outline narrows with distance. The
        // shadow takes its height on the screen from a point on the floor, as the bag's axis lies
        // 0.12 above it.
        Vec3 near{b.x, 0.12f, -1.3f}, far{b.x + 0.1f, 0.12f, -2.8f};
        Vec2 pn = cam.project(near), pf = cam.project(far);
        float rn = cam.scale(near) * 0.3f, rf = cam.scale(far) * 0.3f;
        contact_shadow(cv, pn.x, cam.project({b.x, 0, -1.3f}).y, rn * 1.4f, rn * 0.3f, 0.6f);
        Col col = hex(b.col);
        Poly bag = tapered(pn, pf, rn, rf);
        cv.fill(bag, [&](float x, float y) {
            // across is 0 on the axis and close to 1 at the edge of the near end, where round has
            // dropped to 0.3, which makes the bag look full. The absolute sine makes a seam at
            // every 0.35 of the near radius: 0.8 on the seam, 1 between two seams.
            float across = (x - pn.x) / rn;
            float quilt = 0.8f + 0.2f * std::fabs(std::sin((y - pn.y) / (rn * 0.35f) * kPi));
            float round = clamp01(1 - across * across * 0.7f);
            return Rgba{col * (0.3f * quilt * (0.4f + 0.8f * round)) + hex(0x4060c0) * (0.05f * round), 1};
        });
        // Pillow, then the head with closed eyes.
        Vec3 hd{b.x, 0.2f, -1.22f};
        Vec2 ph = cam.project(hd);
        float hr = cam.scale(hd) * 0.1f;
        cv.fill(ellipse(ph.x, ph.y + hr * 0.7f, hr * 2.2f, hr * 0.8f), hex(0x404a5a) * 0.5f);
        // Long hair goes under the face and is wider, 1.5 against 0.95 head radii, so it shows at
        // the sides. The cap of hair comes after the face to cover the forehead. Swapping the two
        // would hide the face or lose the hairline.
        if (b.style == Hair::Long) cv.fill(ellipse(ph.x, ph.y + hr * 0.3f, hr * 1.5f, hr * 1.0f), hex(b.hair) * 0.45f);
        cv.fill(ellipse(ph.x, ph.y, hr * 0.95f, hr * 1.1f), hex(0xd0a080) * 0.45f);
        cv.fill(ellipse(ph.x, ph.y - hr * 0.55f, hr * (b.style == Hair::Curly ? 1.25f : 1.05f), hr * 0.65f),
                hex(b.hair) * 0.5f);
        // The eyes are short level strokes, 0.36 head radii long and 0.35 to either side of the
        // middle, which reads as closed lids.
        for (float e : {-0.35f, 0.35f})
            cv.fill(capsule({ph.x + e * hr - hr * 0.18f, ph.y + hr * 0.05f},
                            {ph.x + e * hr + hr * 0.18f, ph.y + hr * 0.05f}, hr * 0.05f),
                    hex(0x201410));
        // The bag's hood around the head.
        cv.fill(capsule({ph.x - hr * 1.3f, ph.y + hr * 1.1f}, {ph.x + hr * 1.3f, ph.y + hr * 1.1f}, hr * 0.45f),
                col * 0.35f);
    }
    // Sneakers and a bag on the floor in front.
    for (float x : {-0.6f, -0.42f}) {
        Vec2 s = cam.project({x, 0.05f, -0.4f});
        float w = cam.scale({x, 0, -0.4f}) * 0.07f;
        cv.fill(rounded_rect(s.x - w, s.y - w * 0.4f, s.x + w, s.y + w * 0.35f, w * 0.35f), hex(0xd0d0d0) * 0.3f);
    }
    cable(cv, cam, {-3, 0.01f, -0.8f}, {-1, 0.01f, -0.2f}, {1, 0.01f, -1.2f}, {3, 0.01f, -0.3f}, 0.01f, hex(0x101010));
    // The monitors on the table, two still lit.
    Texture tracker = make_texture(96, 72, [](float s, float t) { return screen_tracker(s, t, 9); });
    Texture demo = make_texture(96, 72, [](float s, float t) { return screen_dark_demo(s, t, 4); });
    const float xs[] = {-2.8f, -1.85f, -0.9f, 0.05f, 1.0f, 1.95f, 2.9f};
    for (int k = 0; k < 7; ++k) {
        // The second and fifth monitors are on, the second with the tracker and the fifth with the
        // demo. The others pick the demo texture too but do not sample it, since on is false.
        bool on = k == 1 || k == 4;
        const Texture& pic = k == 1 ? tracker : demo;
        crt_monitor(
            cv, cam, {xs[k], 0.74f, z + 0.2f}, 0.42f, 1,
            [&](float s, float t) { return on ? pic.sample(s, t) : hex(0x08090c); }, moon, on ? 1.0f : 0,
            hex(0x908a80) * 0.45f);
        if (on) {
            // Light falling on the table in front of a lit monitor. The point is projected from
            // just above the top at 0.74, while the size of the pool is fixed in screen units.
            Vec2 pool = cam.project({xs[k], 0.745f, z + 0.35f});
            soft_spot(cv, pool.x, pool.y, 30, 5, hex(0x4070ff), 0.25f, Blend::Add);
        }
    }
    look.vignette = 0.5f;
    look.tint = {0.95f, 0.98f, 1.08f};
    look.exposure = 1.2f;
}

// The organisers stand between the whiteboard and the desk, and the painting order follows that:
// board, people, desk, then the cloth and the things on top.
void scene_info_desk(Canvas& cv, Look& look) {
    Camera cam({0.5f, 1.6f, 2.6f}, {0, 1.4f, -1.5f}, 50);
    Room room;
    room.ambient = 0.28f;
    room.lamps = true;
    draw_room(cv, cam, room);
    Light light;
    light.dir = {-0.3f, 0.8f, 0.6f};
    light.ambient = 0.5f;
    light.diffuse = 0.5f;
    // The timetable whiteboard on its stand.
    box(cv, cam, {-1.75f, 0, -2.45f}, {-1.7f, 2.5f, -2.4f}, hex(0x808080), light);
    box(cv, cam, {1.7f, 0, -2.45f}, {1.75f, 2.5f, -2.4f}, hex(0x808080), light);
    Quad3 board{{-1.7f, 1.0f, -2.38f}, {3.4f, 0, 0}, {0, 1.5f, 0}};
    textured_quad(cv, cam, board, [&](float s, float t) {
        // The tests run from frame to title, day names, entries and rule, and the first hit
        // returns, so what is tested earlier lies on top. v turns t around because the rows are
        // counted from the top.
        float v = 1 - t;
        if (s < 0.012f || s > 0.988f || t < 0.02f || t > 0.98f) return hex(0xb0b0b8);
        Col c = hex(0xf4f4f0) * 0.95f;
        if (text_mask("TIMETABLE", (s - 0.3f) / 0.4f, (v - 0.05f) / 0.08f, 0.2f) > 0) return hex(0xc02020);
        const char* days[] = {"FRI", "SAT", "SUN"};
        for (int d = 0; d < 3; ++d) {
            // Columns begin at 0.04, 0.36 and 0.68. The dividing line sits 0.02 to the left of a
            // column, is left out before the first, and starts below the title at v = 0.17.
            float x0 = 0.04f + d * 0.32f;
            if (std::fabs(s - (x0 - 0.02f)) < 0.003f && d > 0 && v > 0.17f) return hex(0x303030);
            if (text_mask(days[d], (s - x0) / 0.09f, (v - 0.18f) / 0.07f, 0.2f) > 0) return hex(0x2040b0);
        }
        const char* rows[3][4] = {{"18 DOORS", "20 OPEN", "22 BEAM", "24 PIZZA"},
                                  {"12 WILD", "16 4K", "18 GFX", "21 MUSIC"},
                                  {"10 VOTE", "12 DEMO", "14 PRIZE", "16 BYE"}};
        // Entry r of day d starts at v = 0.33 + 0.16r and is red when d + r divides by 3. That
        // picks 18 DOORS and 24 PIZZA for Friday, 18 GFX for Saturday and 12 DEMO for Sunday.
        for (int d = 0; d < 3; ++d)
            for (int r = 0; r < 4; ++r)
                if (text_mask(rows[d][r], (s - 0.04f - d * 0.32f) / 0.25f, (v - 0.33f - r * 0.16f) / 0.075f, 0.2f) > 0)
                    return (d + r) % 3 == 0 ? hex(0xc02020) : hex(0x202020);
        if (std::fabs(v - 0.28f) < 0.004f) return hex(0x303030);
        return c;
    });
    // Two organisers behind the desk.
    const uint32_t hairs[] = {0x2a1a10, 0xb08850};
    for (int k = 0; k < 2; ++k) {
        Person p;
        p.shirt = hex(0xf08020);
        p.hair = hex(hairs[k]);
        p.style = k ? Hair::Long : Hair::Short;
        p.beard = k == 0;
        p.light = 1.0f;
        Vec3 at{-0.7f + k * 1.3f, 0, -1.5f};
        float h = cam.scale(at) * (k ? 1.72f : 1.86f);
        Pose pose = k ? Pose{10, 5, -30, -120, 4, 2, -4, -2, 0, true} : Pose{30, 90, -10, -5, 4, 2, -4, -2, 0, true};
        Skeleton sk = draw_person(cv, cam.project(at), h, p, pose);
        draw_text(cv, "CREW", sk.neck.x - h * 0.045f, sk.neck.y + h * 0.06f, h * 0.0075f, hex(0x202020), 1.6f);
    }
    // The desk with its sign, papers, a PC and a cash box.
    table(cv, cam, {-1.6f, 0.72f, -1.1f}, {1.6f, 0.76f, -0.3f}, hex(0xe0dcd0), hex(0x505050), light);
    // Hangs 0.01 in front of the desk's edge at z = -0.3 and reaches from 0.2 up to the desk top
    // at 0.76, covering the organisers' legs along that stretch.
    Quad3 cloth{{-1.6f, 0.2f, -0.29f}, {3.2f, 0, 0}, {0, 0.56f, 0}};
    textured_quad(cv, cam, cloth, [&](float s, float t) {
        Col c = hex(0x1c2a5a) * (0.9f + 0.1f * std::sin(s * 60));
        if (text_mask("INFO", (s - 0.32f) / 0.36f, (0.88f - t) / 0.7f, 0.3f) > 0) c = hex(0xf0f0f0);
        return c;
    });
    // Facing is -1, so the screen is turned to the organisers and the camera sees the back; the
    // glow is 0. The texture is a temporary that lives until the end of this statement, long
    // enough for the call, but the picture must not be stored for later use.
    crt_monitor(cv, cam, {-1.0f, 0.76f, -0.55f}, 0.34f, -1, code_screen(2).picture(), light, 0, hex(0xd0c8b4));
    flat_box(cv, cam, {0.3f, 0.76f, -0.8f}, {0.7f, 0.86f, -0.5f}, hex(0x405a48), light,
             [](float, float) { return hex(0x4a6a54); });
    Rng rng(8);
    for (int k = 0; k < 6; ++k) {
        float x = rng.range(-0.4f, 1.3f), zz = rng.range(-1.0f, -0.45f);
        // The first sheet lies 0.001 above the desk and the next ones 0.001 higher still, matching
        // the order in which they are painted. textured_quad is given no light, so the painter
        // multiplies it in itself.
        Quad3 paper{{x, 0.761f + k * 0.001f, zz}, {0.21f, 0, 0}, {0, 0, -0.28f}};
        textured_quad(cv, cam, paper, [&](float s, float t) {
            bool line = std::fmod(t * 12, 1.0f) < 0.35f && s > 0.1f && s < 0.85f && t < 0.85f;
            return (line ? hex(0x909090) : hex(0xf8f8f4)) * light.shade({0, 1, 0});
        });
    }
    look.vignette = 0.35f;
}

// A partition at z = -1.3 closes off the view, so of the room only what lies beyond its edges can
// show. Poster, table, monitor, computers and joysticks then come forward one after another.
void scene_amiga_corner(Canvas& cv, Look& look) {
    Camera cam({0.2f, 1.3f, 0.95f}, {0, 0.88f, -0.6f}, 54);
    Room room;
    room.ambient = 0.12f;
    draw_room(cv, cam, room);
    Light light;
    light.dir = {-0.4f, 0.8f, 0.5f};
    light.ambient = 0.4f;
    light.diffuse = 0.55f;
    // An AMIGA poster on the partition behind.
    Quad3 wall{{-2.5f, 0, -1.3f}, {5, 0, 0}, {0, 2.6f, 0}};
    textured_quad(cv, cam, wall,
                  [](float s, float t) { return hex(0x3a3a48) * (0.55f + 0.2f * t + 0.05f * std::sin(s * 200)); });
    Quad3 poster{{-0.5f, 1.25f, -1.29f}, {1.2f, 0, 0}, {0, 0.6f, 0}};
    textured_quad(cv, cam, poster, [](float s, float t) {
        // The remainder is exactly 0 or 1, so mix returns one of the two colours without blending.
        // For s = 0.2 and t = 0.5 the sum is 0.64, times 8 is 5.12, and 5 is odd: white. What lies
        // outside the ellipse is then overpainted, and the lettering goes over both.
        Col c = mix(hex(0xc02020), hex(0xf0f0f0), std::fmod(std::floor((s * 0.7f + t) * 8), 2.0f));  // the checked ball
        float dx = (s - 0.22f) * 1.7f, dy = t - 0.5f;
        if (dx * dx + dy * dy > 0.12f) c = hex(0x1a1a40);
        if (text_mask("AMIGA", (s - 0.44f) / 0.52f, (0.62f - t) / 0.25f, 0.3f) > 0) c = hex(0xf0f0f0);
        return c;
    });
    // The table.
    Quad3 top{{-1.6f, 0.74f, 0.5f}, {3.2f, 0, 0}, {0, 0, -1.7f}};
    textured_quad(cv, cam, top, [&](float s, float t) {
        Vec3 w = top.at(s, t);
        return hex(0x8a6a48) * (0.45f + 0.15f * fbm(w.x * 2, w.z * 30, 2, 3));
    });
    // A small monitor with a platform game.
    Texture game = make_texture(80, 60, [](float s, float t) {
        // The game is tested from the ground up, and the first match wins. A platform is given as
        // left, right and top edge; the coins float 0.03 above that top. The hero's feet at t =
        // 0.45 match the top of the first platform, so moving one means moving the other.
        Col c = mix(hex(0x60a0ff), hex(0x2040c0), t);
        if (t < 0.18f) return hex(0x40a030) * (std::fmod(s * 20, 1.0f) < 0.5f ? 1.0f : 0.8f);
        if (t < 0.22f) return hex(0x80d040);
        const float plats[3][3] = {{0.1f, 0.4f, 0.45f}, {0.55f, 0.85f, 0.6f}, {0.3f, 0.55f, 0.78f}};
        for (const auto& p : plats) {
            if (s > p[0] && s < p[1] && t > p[2] - 0.05f && t < p[2]) return hex(0xa06030);
            if (s > p[0] + 0.05f && s < p[1] - 0.05f && std::fmod(s * 25, 1.0f) < 0.45f && t > p[2] + 0.03f &&
                t < p[2] + 0.08f)
                return hex(0xffe020);  // coins
        }
        if (s > 0.2f && s < 0.25f && t > 0.45f && t < 0.58f) return t > 0.53f ? hex(0xf0c090) : hex(0xe02020);  // hero
        if (std::fabs(s - 0.8f) < 0.06f && std::fabs(t - 0.85f) < 0.04f) return hex(0xf8f8f8);                  // cloud
        return c;
    });
    crt_monitor(cv, cam, {0.45f, 0.74f, -0.65f}, 0.5f, 1, game.picture(), light, 0.8f, hex(0xd8d0c0));
    // Two wedge-shaped computers with their keyboards on top.
    for (float x : {-0.62f, 0.38f}) {
        float z0 = -0.33f, z1 = 0.0f;
        // Corner names combine front or back with left or right, and t marks the upper ones. The
        // case is 0.04 high at the front and 0.085 at the back, which tilts the keyboard towards
        // the viewer.
        Vec3 fl{x - 0.25f, 0.74f, z1}, fr{x + 0.25f, 0.74f, z1};
        Vec3 bl{x - 0.25f, 0.74f, z0}, br{x + 0.25f, 0.74f, z0};
        Vec3 tfl = fl + Vec3{0, 0.04f, 0}, tfr = fr + Vec3{0, 0.04f, 0}, tbl = bl + Vec3{0, 0.085f, 0},
             tbr = br + Vec3{0, 0.085f, 0};
        Col beige = hex(0xe0d8c4);
        cv.fill(cam.poly({fl, fr, tfr, tfl}), beige * light.shade({0, 0, 1}) * 0.85f);
        cv.fill(cam.poly({fr, br, tbr, tfr}), beige * light.shade({1, 0, 0}) * 0.8f);
        // Spanned from the front left corner: s runs to the right, t up the slope to the back. The
        // fixed normal in the painter, mostly up and partly forward, stands for that tilt.
        Quad3 keys{tfl, tfr - tfl, tbl - tfl};
        textured_quad(cv, cam, keys, [&](float s, float t) {
            Col base = beige * light.shade({0, 0.9f, 0.4f});
            if (t > 0.15f && t < 0.75f && s > 0.04f && s < 0.8f) {
                // Maps the key field to 15 columns and 5 rows. At s = 0.42 and t = 0.45 this gives
                // 7.5 and 2.5, the middle of a key. Gaps take 35 percent of the base colour, and
                // the farthest row, where ky exceeds 4, is darker than the rest.
                float kx = (s - 0.04f) / 0.76f * 15, ky = (t - 0.15f) / 0.6f * 5;
                if (kx - std::floor(kx) > 0.14f && ky - std::floor(ky) > 0.18f)
                    return ky > 4 ? base * 0.62f : base * 0.95f;
                return base * 0.35f;
            }
            if (t > 0.8f) return base * 0.95f;
            if (t < 0.15f && s > 0.85f && s < 0.9f) return hex(0xff3030);  // power light
            return base;
        });
    }
    // Joysticks: black bases, black sticks, red buttons.
    for (float x : {-0.15f, 0.82f}) {
        Vec3 at{x, 0.74f, 0.15f};
        flat_box(cv, cam, {x - 0.07f, 0.74f, 0.08f}, {x + 0.07f, 0.78f, 0.22f}, hex(0x181818), light,
                 [](float, float) { return hex(0x222222); });
        // The stick runs from the top of the base at 0.78 to 0.9. Its knob and the button are
        // sized from the same w, and the button is placed at 0.785 so that it sits on the base.
        Vec2 b = cam.project({x, 0.78f, 0.15f}), t = cam.project({x, 0.9f, 0.15f});
        float w = cam.scale(at) * 0.012f;
        cv.fill(capsule(b, t, w), hex(0x101010));
        cv.fill(ellipse(t.x, t.y, w * 1.6f, w * 1.6f), hex(0x202020));
        Vec2 btn = cam.project({x - 0.045f, 0.785f, 0.11f});
        cv.fill(ellipse(btn.x, btn.y, w * 1.3f, w * 0.8f), hex(0xd02020));
        cable(cv, cam, {x, 0.76f, 0.08f}, {x, 0.75f, -0.1f}, {x * 0.5f, 0.75f, -0.2f}, {x * 0.6f - 0.2f, 0.75f, -0.35f},
              0.004f, hex(0x101010));
    }
    // Floppy disks scattered.
    Rng rng(14);
    for (int k = 0; k < 4; ++k) {
        float x = rng.range(-1.3f, -0.9f), z = rng.range(0.05f, 0.35f);
        // Each disk lies 0.002 above the one before, in step with the painting order, so
        // overlapping disks look stacked.
        Quad3 disk{{x, 0.742f + k * 0.002f, z}, {0.09f, 0, 0}, {0, 0, -0.09f}};
        Col c = hex(k % 2 ? 0x2040a0 : 0x202020);
        textured_quad(cv, cam, disk, [&](float s, float t) {
            if (t > 0.7f && s > 0.3f && s < 0.75f) return hex(0xa0a0a8);
            if (t < 0.55f && s > 0.12f && s < 0.88f) return hex(0xf0f0f0);
            return c;
        });
    }
    look.vignette = 0.4f;
}

// A view down on a table against a plain dark backdrop. The boxes stand at the back, and disks,
// envelopes, the stamp sheet and the pen are laid over the table in that order.
void scene_swappers(Canvas& cv, Look& look) {
    Camera cam({0.05f, 1.55f, 0.55f}, {0, 0.74f, -0.35f}, 56);
    Light light;
    light.dir = {-0.3f, 1, 0.3f};
    light.ambient = 0.45f;
    light.diffuse = 0.6f;
    cv.fill_all([](float, float y) { return Rgba{mix(hex(0x1a1a20), hex(0x2a2830), y / 200), 1}; });
    Quad3 top{{-1.2f, 0.74f, 0.6f}, {2.4f, 0, 0}, {0, 0, -1.6f}};
    textured_quad(cv, cam, top, [&](float s, float t) {
        Vec3 w = top.at(s, t);
        return hex(0x6a5038) * (0.7f + 0.3f * fbm(w.x * 3, w.z * 40, 7, 3));
    });
    Rng rng(15);
    const uint32_t disk_cols[] = {0x202020, 0x2040a0, 0xc02020, 0x20a040, 0xe0c020, 0xe0e0e0, 0x8020a0};
    // Disk boxes: rows of disks standing on edge, labels on top.
    for (int b = 0; b < 4; ++b) {
        float x = -0.85f + b * 0.42f, z = -0.65f + (b % 2) * 0.06f;
        Vec3 lo{x, 0.74f, z}, hi{x + 0.16f, 0.84f, z + 0.36f};
        for (const Quad3& f : box_faces(cam, lo, hi)) {
            if (f.normal().y > 0.5f) {
                textured_quad(cv, cam, f, [&](float s, float t) {
                    // The top of a box is cut into 26 slots. Colour and label come from a hash of
                    // slot and box, not from rng, because the painter runs for many samples and
                    // those in one slot must agree. t = 0.5 gives slot 13 with ft = 0, a dark gap;
                    // t = 0.52 gives ft = 0.52, the disk itself.
                    int slot = static_cast<int>(t * 26);
                    float ft = t * 26 - slot;
                    Col c = hex(disk_cols[hash3(slot, b, 4) % 7]);
                    if (ft < 0.25f) return hex(0x101010);
                    if (s > 0.15f && s < 0.85f && hash_unit(slot, b, 6) < 0.7f) c = mix(c, hex(0xf4f0e0), 0.8f);
                    return c * light.shade({0, 1, 0});
                });
            } else {
                textured_quad(cv, cam, f, [&](float, float) { return hex(0x403a44) * light.shade(f.normal()); });
            }
        }
    }
    // Loose disks, envelopes with stamps, a sheet of stamps and a pen in front.
    for (int k = 0; k < 9; ++k) {
        float x = rng.range(-0.9f, 0.9f), z = rng.range(-0.22f, 0.25f), a = rng.range(-0.5f, 0.5f);
        // Both edges are turned by the same angle a and stay perpendicular, 0.09 long, so the disk
        // remains a square lying flat. At a = 0 they point along x and away from the viewer, as
        // for the unturned quads.
        Vec3 u{std::cos(a) * 0.09f, 0, std::sin(a) * 0.09f}, v{std::sin(a) * 0.09f, 0, -std::cos(a) * 0.09f};
        Quad3 disk{{x, 0.742f + k * 0.001f, z}, u, v};
        Col c = hex(disk_cols[k % 7]);
        textured_quad(cv, cam, disk, [&](float s, float t) {
            Col out = c;
            // The shutter is the strip at the far end and the label the larger area near the
            // front. The label's lines come from the remainder of t * 10 and stop short of its
            // edges.
            if (t > 0.72f && s > 0.25f && s < 0.72f)
                out = hex(0xb0b0b8) * (std::fabs(s - 0.55f) < 0.05f ? 0.5f : 1.0f);
            else if (t < 0.6f && s > 0.1f && s < 0.9f)
                out = (t < 0.5f && t > 0.1f && std::fmod(t * 10, 1.0f) < 0.3f && s < 0.8f) ? hex(0x3050a0)
                                                                                           : hex(0xf8f4e8);
            return out * light.shade({0, 1, 0});
        });
    }
    for (int k = 0; k < 5; ++k) {
        float x = -1.0f + k * 0.38f + rng.range(-0.05f, 0.05f), z = -0.12f + rng.range(-0.06f, 0.1f),
              a = rng.range(-0.25f, 0.25f);
        Vec3 u{std::cos(a) * 0.22f, 0, std::sin(a) * 0.22f}, v{std::sin(a) * 0.11f, 0, -std::cos(a) * 0.11f};
        // The same turned quad as for the disks, but 0.22 by 0.11. The heights continue from 0.745
        // upward, and the envelopes are painted after the disks they may cover.
        Quad3 env{{x, 0.745f + k * 0.002f, z + 0.2f}, u, v};
        Col paper = k % 2 ? hex(0xf4f0e8) : hex(0xd8c090);
        uint32_t stamp = k % 3 == 0 ? 0xc03030 : k % 3 == 1 ? 0x3060c0 : 0x30a050;
        textured_quad(cv, cam, env, [&](float s, float t) {
            Col c = paper;
            if (s > 0.8f && s < 0.95f && t > 0.62f && t < 0.92f) {
                // Within 0.01 of the stamp's left and right edges, three tenths of each step show
                // paper again, which cuts the notches. At s = 0.802 the remainder of 48.12 is
                // 0.12, so it is paper; at 0.85 the point is inside and gets the stamp's colour.
                bool perf = std::fmod(s * 60, 1.0f) < 0.3f && (s < 0.81f || s > 0.94f);
                c = perf ? paper : hex(stamp) * (0.8f + 0.2f * std::sin(s * 80));
            }
            if (s > 0.3f && s < 0.7f && t > 0.15f && t < 0.55f && std::fmod(t * 10, 1.0f) < 0.35f) c = hex(0x303060);
            return c * light.shade({0, 1, 0});
        });
    }
    Quad3 sheet{{0.55f, 0.747f, 0.32f}, {0.2f, 0, 0}, {0, 0, -0.14f}};
    textured_quad(cv, cam, sheet, [&](float s, float t) {
        float cx = std::fmod(s * 5, 1.0f), cy = std::fmod(t * 4, 1.0f);
        if (cx < 0.12f || cy < 0.12f) return hex(0xf0f0e8);
        return hex(static_cast<int>(s * 5 + t * 4) % 2 ? 0xd04040 : 0x4060d0) * light.shade({0, 1, 0});
    });
    Vec2 p0 = cam.project({-0.3f, 0.75f, 0.3f}), p1 = cam.project({-0.12f, 0.75f, 0.22f});
    cv.fill(capsule(p0, p1, 1.6f), hex(0x2040c0));
    // The tip extends the pen past p1 by 15 percent of its length and is thinner than the body.
    // Both radii are fixed screen units.
    cv.fill(capsule(p1, p1 + (p1 - p0) * 0.15f, 1.0f), hex(0xc0c0c0));
    look.vignette = 0.45f;
    look.tint = {1.05f, 1.0f, 0.9f};
}

// The queue further back is painted first, then the table with the terminal, and the voter, who
// stands nearest to the camera, last.
void scene_voting(Canvas& cv, Look& look) {
    Camera cam({0.8f, 1.5f, 1.3f}, {0.15f, 1.1f, -0.8f}, 54);
    Room room;
    room.ambient = 0.1f;
    room.lamps = false;
    room.light = [](Vec3 p) {
        return hex(0x5070e0) * (0.2f * std::exp(-((p.x + 0.2f) * (p.x + 0.2f) + (p.z + 0.8f) * (p.z + 0.8f)) / 2));
    };
    draw_room(cv, cam, room);
    Light light;
    light.dir = {-0.3f, 0.7f, 0.8f};
    light.ambient = 0.35f;
    light.diffuse = 0.5f;
    // The queue waiting on the right, facing the terminal.
    Rng rng(16);
    // Counts down because a larger k stands further away: z goes from -4.1 to -1.4, so people
    // nearer to the terminal cover those behind them. The random draws follow this order too.
    for (int k = 3; k >= 0; --k) {
        Vec3 at{1.3f + k * 0.55f, 0, -1.4f - k * 0.9f};
        Person p = random_person(rng);
        p.light = 0.7f;
        p.side = -0.4f;
        Pose pose = k == 1 ? Pose{40, 95, -40, -95, 4, 2, -4, -2, 0, false} : standing();
        Vec2 feet = cam.project(at);
        float h = cam.scale(at) * rng.range(1.7f, 1.88f);
        contact_shadow(cv, feet.x, feet.y, h * 0.2f, h * 0.03f, 0.5f);
        draw_person(cv, feet, h, p, pose);
    }
    // The terminal on its small table, with the voting form on screen.
    table(cv, cam, {-0.6f, 0.72f, -1.2f}, {0.6f, 0.76f, -0.5f}, hex(0xd8d4cc), hex(0x505050), light);
    Quad3 sign{{-0.6f, 0.3f, -0.49f}, {1.2f, 0, 0}, {0, 0.4f, 0}};
    textured_quad(cv, cam, sign, [](float s, float t) {
        Col c = hex(0xf8f4e8);
        if (text_mask("VOTE HERE", (s - 0.08f) / 0.84f, (0.8f - t) / 0.55f, 0.25f) > 0) c = hex(0xc02020);
        return c;
    });
    Texture form = make_texture(128, 96, [](float s, float t) {
        // v counts downward, as on a text screen. The title bar returns at once, which keeps the
        // rows below from being tested inside it.
        float v = 1 - t;
        Col c = hex(0x0000a8);
        if (v < 0.13f) {
            c = hex(0x00a8a8);
            if (text_mask("PX27 VOTING", (s - 0.2f) / 0.6f, (v - 0.03f) / 0.08f) > 0) c = hex(0x000000);
            return c;
        }
        const char* rows[] = {"1 CHROME HARVEST", "2 FEATHER ENGINE", "3 SOUP OF THE DAY", "4 LOST IN HEX",
                              "5 BRENNSTA NIGHTS"};
        for (int r = 0; r < 5; ++r) {
            float y0 = 0.2f + r * 0.13f;
            if (text_mask(rows[r], (s - 0.06f) / 0.55f, (v - y0) / 0.07f) > 0)
                return hex(0xfcfc54) * (r == 1 ? 1.0f : 0.0f) + hex(0xd0d0d0) * (r == 1 ? 0.0f : 1.0f);
            // The vote field reaches 0.01 above and below its row. For the second row y0 is 0.33,
            // so the field covers v from 0.32 to 0.41 and shows a 5 on red. The fourth row has a
            // 3, and rows without a vote show an underscore.
            if (s > 0.72f && s < 0.9f && v > y0 - 0.01f && v < y0 + 0.08f) {
                float m = text_mask(r == 1 ? "5" : r == 3 ? "3" : "_", (s - 0.78f) / 0.05f, (v - y0) / 0.07f);
                return m > 0 ? hex(0xffffff) : (r == 1 ? hex(0xa80000) : hex(0x000070));
            }
        }
        if (v > 0.88f && text_mask("F10 SAVE", (s - 0.06f) / 0.3f, (v - 0.89f) / 0.06f) > 0) return hex(0xa8a8a8);
        return c;
    });
    // The monitor's front at z = -0.78 leaves room for the keyboard, which spans -0.7 to -0.55 and
    // ends just before the table edge at -0.5.
    crt_monitor(cv, cam, {0, 0.76f, -0.78f}, 0.4f, 1, form.picture(), light, 0.9f, hex(0xd0c8b4));
    keyboard(cv, cam, {-0.25f, 0.76f, -0.7f}, {0.25f, 0.785f, -0.55f}, light);
    // Someone at the keyboard, from behind, on the left.
    Person voter;
    voter.back = true;
    voter.shirt = hex(0x7a1818);
    voter.style = Hair::Long;
    voter.hair = hex(0x3a2618);
    voter.light = 0.75f;
    Vec3 vat{-0.55f, 0, 0.05f};
    draw_person(cv, cam.project(vat), cam.scale(vat) * 1.74f, voter, Pose{-10, -5, 20, 50, 4, 2, -4, -2, 0, false});
    look.vignette = 0.4f;
}

// Daylight replaces the glow of the screens: the room is bright, both glow strengths are reduced
// to 0.3, and the sun appears as patches on the floor and as pale shafts in the air.
void scene_morning_after(Canvas& cv, Look& look) {
    Camera cam({-1, 1.55f, 5}, {1.5f, 0.9f, -15}, 56);
    Room room;
    room.ambient = 0.55f;
    room.day = true;
    room.light = [](Vec3 p) {
        // Patches of sun from the high windows on the right.
        float band = std::fmod(p.z + 100 + p.x * 0.5f, 3.2f);
        // Stripes repeat every 3.2, with 2.2 of that lit, and slant because x takes part. At x =
        // 0, z = -2 gives a remainder of 2.0 and sun, z = -1 gives 3.0 and shade. The 100 keeps
        // the value positive in the room; the limit on p.y keeps the patches off the walls.
        float sun = (band < 2.2f && p.x > -6 && p.x < 10 && p.y < 0.05f) ? 0.45f : 0.0f;
        return Col{1.0f, 0.95f, 0.8f} * sun;
    };
    draw_room(cv, cam, room);
    Light day;
    day.dir = {-0.6f, 0.7f, 0.3f};
    day.ambient = 0.55f;
    day.diffuse = 0.5f;
    // Shafts of light from the windows.
    for (float z = -26; z < 10; z += 3.2f) {
        // A shaft is a slanted quad from just inside the right wall at height 8 down to the floor
        // at x = 4, shifted 4 towards the near end. Shafts repeat every 3.2 like the patches. They
        // are added before the furniture is painted, so they brighten the room but not the tables
        // or chairs.
        Vec3 a{19.9f, 8.0f, z}, b{19.9f, 8.0f, z + 2.6f};
        Vec3 c{4.0f, 0, z + 2.6f + 4}, d{4.0f, 0, z + 4};
        cv.fill(
            cam.poly({a, b, c, d}),
            [&](float x, float y) {
                return Rgba{hex(0xfff0d0), 0.05f + 0.03f * fbm(x / 20, y / 20, 3, 2)};
            },
            Blend::Add);
    }
    // Tables left standing, bare, and cables on the floor.
    for (float z : {-14.0f, -10.0f})
        table(cv, cam, {-3, 0.7f, z - 0.4f}, {9, 0.74f, z + 0.4f}, hex(0xd8d8d0), hex(0x606060), day);
    Rng rng(20);
    for (int k = 0; k < 9; ++k) {
        float x = rng.range(-4, 4), z = rng.range(-5, 2.5f);
        // Drawn in order, so the bends are the same whichever order a compiler evaluates arguments in.
        Vec3 b{x + rng.range(-3, 3), 0.01f, z + rng.range(-2, 2)};
        Vec3 c{x + rng.range(-3, 3), 0.01f, z + rng.range(-2, 2)};
        Vec3 d{x + rng.range(-4, 4), 0.01f, z + rng.range(-3, 3)};
        // The ends and bends lie 0.01 above the floor, and a cable runs from its random start to a
        // point up to 4 away in x and 3 in z.
        cable(cv, cam, {x, 0.01f, z}, b, c, d, 0.012f,
              k % 3 == 0   ? hex(0x303030)
              : k % 3 == 1 ? hex(0xa0a0a0)
                           : hex(0x2a3a8a));
    }
    // Stacks of chairs along the left.
    for (int k = 0; k < 6; ++k)
        chair_stack(cv, cam, {-3.2f + (k % 2) * 0.55f, 0, -5.5f + k * 1.1f}, 6 + k % 3, hex(0x2a4a8a), hex(0x909090),
                    day);
    // A folded table leaning against the wall, and rubbish bags.
    Quad3 folded{{-19.8f, 0, -4}, {0.3f, 0, -1.8f}, {0, 0.8f, 0}};
    lit_quad(cv, cam, folded, hex(0xc8c0b0), day);
    const Vec3 bags[] = {{2.3f, 0, -2},    {2.9f, 0, -1.7f}, {2.6f, 0, -2.7f},
                         {3.4f, 0, -2.4f}, {1.2f, 0, 0.8f},  {1.8f, 0, 1.1f}};
    // The bags are listed without regard to depth, so a copy is sorted with the farthest first
    // before painting. The index after sorting serves as the seed, so moving a bag or the camera
    // can change which lumps a bag gets.
    std::vector<Vec3> sorted(std::begin(bags), std::end(bags));
    std::sort(sorted.begin(), sorted.end(), [&](Vec3 a, Vec3 b) { return cam.depth(a) > cam.depth(b); });
    for (size_t k = 0; k < sorted.size(); ++k) rubbish_bag(cv, cam, sorted[k], 0.85f, static_cast<uint32_t>(k));
    // Someone sweeping far off.
    Person sweeper;
    sweeper.shirt = hex(0xf08020);
    sweeper.light = 0.9f;
    Vec3 sat{-3, 0, -18};
    Skeleton sk = draw_person(cv, cam.project(sat), cam.scale(sat) * 1.75f, sweeper,
                              Pose{30, 40, -20, 20, 4, 2, -4, -2, 0, false});
    // The broom is tied to the hands that draw_person returns, with small offsets in screen units,
    // so it follows the sweeper's pose but does not scale with his distance.
    cv.fill(capsule(sk.l_hand + Vec2{0, -3}, sk.r_hand + Vec2{4, 10}, 0.3f), hex(0x806040));
    look.tint = {1.02f, 1.0f, 0.97f};
    look.vignette = 0.3f;
    look.glow_near = 0.3f;
    look.glow_far = 0.3f;
}

}  // namespace photos
