// Scenes at the stage end of the hall: the big screen, the competitions, the prizegiving, the trophy.
#include <cmath>

#include "font.h"
#include "scene_kit.h"
#include "scenes.h"

namespace photos {

namespace {

constexpr float kPi = 3.14159265f;

// Dim base light for draw_stage and the boxes around it, so the screen stays the brightest thing
// in view. It returns a fresh copy, so a scene can adjust its own, as scene_prizegiving does when
// it raises ambient to 0.3.
Light stage_light() {
    Light l;
    l.dir = {0.2f, 0.5f, 1.0f};
    l.ambient = 0.12f;
    l.diffuse = 0.25f;
    return l;
}

// A demo on the big screen: a sunset over a chequered plane and the group's name.
Texture demo_picture() {
    // s runs to the right and t runs upward, so the sky is the part with t above the horizon. Text
    // rows count downward, which is why the vertical text coordinate below is computed from 0.93f
    // - t.
    return make_texture(192, 144, [](float s, float t) {
        float horizon = 0.42f;
        if (t > horizon) {
            float h = (t - horizon) / (1 - horizon);
            Col sky = mix(hex(0xff7040), hex(0x301060), std::pow(h, 0.7f));
            // The factor 1.333 is the 192:144 aspect ratio and keeps the sun round. Its centre is
            // 0.16 above the horizon and its radius 0.17, so the plane hides the lowest sliver.
            float dx = (s - 0.5f) * 1.333f, dy = t - (horizon + 0.16f);
            float r = std::sqrt(dx * dx + dy * dy);
            // Below its centre the sun is cut by gaps that repeat every 1/30 of the height and
            // widen downward. Halfway down, at dy = -0.085, the limit is 0.7 of a period of 2, so
            // 35% is gap; at the bottom edge it is 70%.
            if (r < 0.17f && !(dy < 0 && std::fmod(-dy * 60, 2.0f) < 0.7f * (-dy / 0.17f) * 2))
                sky = mix(hex(0xffe040), hex(0xff4080), clamp01(-dy / 0.17f + 0.5f));
            float m = text_mask("KORVEN", (s - 0.1f) / 0.8f, (0.93f - t) / 0.2f, 0.2f);
            if (m > 0) sky = mix(hex(0xe0f0ff), hex(0x6080c0), clamp01((0.93f - t) / 0.2f));
            return sky;
        }
        // The added 0.01 keeps d above zero right at the horizon, which limits z to 8 instead of
        // letting the division blow up.
        float d = (horizon - t) + 0.01f;
        float z = 0.08f / d, x = (s - 0.5f) * z * 3;
        // The floor has to come before the cast. A bare cast rounds toward zero, so the squares on
        // both sides of x = 0 would merge into one of double width.
        bool check = (static_cast<int>(std::floor(x * 2)) + static_cast<int>(std::floor(z * 2 + 0.3f))) & 1;
        Col c = check ? hex(0x20c0e0) : hex(0x101040);
        // Close to the horizon the squares get too small for the texture, so they fade into plain
        // purple. The full pattern is reached at d = 0.2, about t = 0.23.
        return mix(hex(0x602060), c, clamp01(d * 5));
    });
}

// The dragon of the graphics competition, as pixel art on a night sky.
Texture dragon_picture() {
    // Shapes are written in cells of the 64 by 48 grid, and this helper scales them to the 0 to 1
    // range. Points may lie just outside the grid, as the tail tip and the fire do.
    auto g = [](std::initializer_list<Vec2> pts) {
        Poly p;
        for (Vec2 v : pts) p.push_back({v.x / 64, v.y / 48});
        return p;
    };
    auto oval = [](float cx, float cy, float rx, float ry) {
        Poly p = ellipse(cx, cy, rx, ry);
        for (Vec2& v : p) v = {v.x / 64, v.y / 48};
        return p;
    };
    // Keep the order from back to front: the far wing comes before the body, the near wing and the
    // claws after it.
    std::vector<ArtShape> shapes = {
        {oval(10, 9, 4.5f, 4.5f), hex(0xf0e8a0)},
        {g({{0, 48}, {0, 38}, {8, 33}, {15, 37}, {24, 30}, {33, 36}, {42, 32}, {52, 38}, {64, 34}, {64, 48}}),
         hex(0x2a1a40)},
        {g({{20, 21}, {13, 8}, {17, 9}, {19, 5}, {23, 12}, {25, 21}}), hex(0x1a6a4a)},                     // far wing
        {g({{21, 26}, {12, 28}, {6, 33}, {2, 31}, {1, 35}, {6, 37}, {13, 34}, {22, 32}}), hex(0x30a040)},  // tail
        {g({{2, 29}, {-1, 33}, {3, 37}, {4, 33}}), hex(0xc03020)},
        {g({{22, 31}, {27, 31}, {27, 38}, {29, 40}, {22, 40}}), hex(0x2a8a38)},            // hind leg
        {oval(31, 28, 11.5f, 6.5f), hex(0x38b048)},                                        // body
        {oval(32, 31.5f, 8.5f, 3), hex(0xe8d070)},                                         // belly
        {g({{35, 31}, {39, 31}, {40, 38}, {42, 40}, {35, 40}}), hex(0x2a8a38)},            // fore leg
        {g({{36, 23}, {41, 16}, {45, 12}, {48, 16}, {44, 21}, {41, 29}}), hex(0x38b048)},  // neck
        {g({{43, 11}, {50, 9}, {55, 11}, {58, 14}, {54, 15}, {57, 17}, {50, 19}, {45, 17}}), hex(0x40c050)},  // head
        {g({{45, 11}, {42, 5}, {48, 10}}), hex(0xe8e0c0)},                                                    // horn
        {g({{50, 11}, {52, 11}, {52, 13}, {50, 13}}), hex(0xffe020)},                                         // eye
        {g({{57, 14}, {61, 11}, {65, 8}, {65, 23}, {61, 20}, {57, 16.5f}}), hex(0xff7020)},                   // fire
        {g({{57, 14.5f}, {61, 13}, {65, 12}, {65, 19}, {61, 18}, {57, 16}}), hex(0xffe040)},
        {g({{24, 23}, {21, 3}, {27, 8}, {31, 1}, {34, 9}, {40, 4}, {37, 22}}), hex(0x208a60)},  // near wing
        {g({{26, 22}, {25, 19}, {28, 22}}), hex(0xe8e0c0)},
        {g({{29, 22}, {30, 19}, {32, 22}}), hex(0xe8e0c0)},
    };
    Texture art = pixel_art(64, 48, hex(0x0a1030), shapes, hex(0x04040c));
    // Stars and a gradient in the background cells.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            Col& c = art.px[static_cast<size_t>(y) * 64 + x];
            // Sky cells are recognised by the exact red and green of the background colour given
            // to pixel_art above, so the two constants must change together. A shape with the same
            // red and green would be painted over as sky as well.
            if (c.r == hex(0x0a1030).r && c.g == hex(0x0a1030).g) {
                // The hills begin at row 38 or higher in every column, so y / 40 stays below 1 for
                // the sky cells that are left.
                c = mix(hex(0x101848), hex(0x40204a), y / 40.0f);
                if (hash_unit(x, y, 5) < 0.04f) c = hex(0xc0c8ff);
            }
        }
    return art;
}

// A tunnel of light: rings and stripes rushing toward a dark centre.
Texture tunnel_picture() {
    return make_texture(200, 150, [](float s, float t) {
        // The vanishing point is moved off centre, to about s = 0.575 and t = 0.44. The 2.67 is
        // twice the 4:3 aspect ratio, so the rings stay circular.
        float x = (s - 0.5f) * 2.67f - 0.2f, y = (t - 0.5f) * 2 + 0.12f;
        // The small offset avoids dividing by zero at the vanishing point, where 0.5f / r is taken
        // next.
        float r = std::sqrt(x * x + y * y) + 1e-4f;
        float a = std::atan2(y, x);
        // u grows as 1 / r, which packs the rings closer toward the centre like equal steps into
        // depth. v counts 16 sectors round the circle; the number must stay even, or two sectors
        // of the same colour would meet where atan2 jumps from pi to -pi.
        float u = 0.5f / r + 0.3f, v = a / (2 * kPi) * 16;
        bool check = (static_cast<int>(std::floor(u * 4)) + static_cast<int>(std::floor(v + 16))) & 1;
        float fu = u * 4 - std::floor(u * 4);
        float edge = std::exp(-std::pow((fu - 0.5f) * 9, 2));  // glowing ring lines
        float fog = smooth(0.04f, 0.9f, r);
        Col c = (check ? hex(0x30b8ff) : hex(0x0c1860)) * fog + hex(0xff50d0) * (edge * fog * 0.9f);
        // A small bright core is added after the fog, so the fog doesn't darken it. It has dropped
        // to about 0.27 at r = 0.1.
        c += hex(0xc0f0ff) * (0.9f * std::exp(-r * r * 120));
        return c;
    });
}

// A chrome torus reflecting a sky and a chequered ground.
Texture chrome_picture() {
    const float ax = 1.1f, ay = 0.6f;
    // Turns the sample point about the x axis and then the y axis. Because the point is turned and
    // not the torus, the torus appears rotated the opposite way.
    auto rotate = [&](Vec3 p) {
        float c = std::cos(ax), s = std::sin(ax);
        p = {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
        c = std::cos(ay);
        s = std::sin(ay);
        return Vec3{p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
    };
    // Distance to a torus lying in the x-z plane of its own turned frame, with ring radius 1 and
    // tube radius 0.42. It is negative inside the tube: the middle of the hole gives 0.58, a point
    // on the ring's core -0.42.
    auto sdf = [&](Vec3 p) {
        p = rotate(p);
        float q = std::sqrt(p.x * p.x + p.z * p.z) - 1.0f;
        return std::sqrt(q * q + p.y * p.y) - 0.42f;
    };
    auto env = [](Vec3 d) {
        if (d.y > 0) return mix(hex(0xf0f4ff), hex(0x2040a0), std::pow(d.y, 0.5f));
        // A downward direction is followed to a flat ground and the hit point picks the square.
        // The 0.05 keeps the division finite for nearly level directions, and the mix below fades
        // those into the pale horizon colour.
        float u = d.x / (-d.y + 0.05f), v = d.z / (-d.y + 0.05f);
        bool check = (static_cast<int>(std::floor(u)) + static_cast<int>(std::floor(v))) & 1;
        return mix(hex(0xd0b090), check ? hex(0x402010) : hex(0xa08060), clamp01(-d.y * 3));
    };
    return make_texture(200, 150, [&](float s, float t) {
        Vec3 o{0, 0, -3.6f};
        Vec3 d = normalize(Vec3{(s - 0.5f) * 1.333f, t - 0.5f, 1.0f});
        float dist = 0;
        // Marches along the ray by the distance sdf returns, a step that can't pass through the
        // surface. A ray that gets 8 units away or uses up its 64 steps counts as a miss and falls
        // through to the background.
        for (int k = 0; k < 64 && dist < 8; ++k) {
            float h = sdf(o + d * dist);
            if (h < 0.002f) {
                Vec3 p = o + d * dist;
                const float e = 0.002f;
                // The normal is the gradient of sdf, from differences to both sides on each axis.
                // There is no division by 2 * e because normalize removes the scale.
                Vec3 n = normalize(Vec3{sdf(p + Vec3{e, 0, 0}) - sdf(p - Vec3{e, 0, 0}),
                                        sdf(p + Vec3{0, e, 0}) - sdf(p - Vec3{0, e, 0}),
                                        sdf(p + Vec3{0, 0, e}) - sdf(p - Vec3{0, 0, e})});
                Vec3 r = d - n * (2 * dot(d, n));
                // The max with zero matters: 40 is an even power, so a negative dot product would
                // otherwise give a second highlight on the side facing away from the light.
                float spec = std::pow(std::max(0.0f, dot(r, normalize(Vec3{0.5f, 0.7f, -0.4f}))), 40.0f);
                return env(r) * 0.9f + Col{1, 1, 1} * (spec * 1.5f);
            }
            dist += h;
        }
        Col bg = mix(hex(0x100418), hex(0x300a40), t);
        if (hash_unit(static_cast<int>(s * 200), static_cast<int>(t * 150), 8) < 0.01f) bg = hex(0x8080a0);
        return bg;
    });
}

Texture results_picture(std::string_view line1, std::string_view line2) {
    return make_texture(192, 144, [&](float s, float t) {
        // v runs downward like the text rows. The heading takes v from 0.12 to 0.48, line1 from
        // 0.6 to 0.72 and line2 from 0.78 to 0.88, and each line is stretched to a fixed width
        // whatever its length.
        float v = 1 - t;
        Col c = mix(hex(0x101850), hex(0x050510), v);
        c += hex(0x4060ff) * (0.25f * std::exp(-std::pow((v - 0.5f) * 4, 2)));
        if (text_mask("PX27", (s - 0.2f) / 0.6f, (v - 0.12f) / 0.36f, 0.3f) > 0)
            c = mix(hex(0xfff080), hex(0xff9020), (v - 0.12f) / 0.36f);
        if (text_mask(line1, (s - 0.1f) / 0.8f, (v - 0.6f) / 0.12f, 0.2f) > 0) c = hex(0xf0f0f0);
        if (text_mask(line2, (s - 0.15f) / 0.7f, (v - 0.78f) / 0.1f, 0.2f) > 0) c = hex(0x80c0ff);
        return c;
    });
}

Texture music_picture() {
    return make_texture(192, 144, [](float s, float t) {
        float v = 1 - t;
        Col c = mix(hex(0x000010), hex(0x100030), t);
        if (text_mask("MUSIC COMPO", (s - 0.08f) / 0.84f, (v - 0.08f) / 0.1f, 0.2f) > 0) c = hex(0xf0f0ff);
        if (text_mask("NOW PLAYING: 04", (s - 0.15f) / 0.7f, (v - 0.24f) / 0.06f, 0.2f) > 0) c = hex(0x80a0ff);
        // Spectrum bars.
        int bar = static_cast<int>(s * 24);
        float fb = s * 24 - bar;
        // The sine is shifted into 0 to 1 before pow, since a negative base with the power 1.5
        // gives NaN. The falloff factor stays positive too: the last bar, 23, still keeps 1 -
        // 23/30, about 0.23 of its height.
        float h = 0.15f + 0.45f * std::pow(std::sin(bar * 0.7f) * 0.5f + 0.5f, 1.5f) * (1 - bar / 30.0f) +
                  0.1f * hash_unit(bar, 3, 4);
        // Each bar fills the middle 70% of its column and stands on t = 0.08. The fmod test cuts
        // it into segments 1/60 of the height tall, of which the lowest 75% is lit.
        if (fb > 0.15f && fb < 0.85f && t < h + 0.08f && t > 0.08f && std::fmod(t * 60, 1.0f) < 0.75f)
            c = mix(hex(0x20e060), hex(0xff3020), clamp01((t - 0.08f) / 0.5f));
        return c;
    });
}

// Adds uneven light over the whole canvas. The noise is stretched twice as far across as down,
// which gives flat drifts, and scenes call this after draw_crowd so that the people are veiled as
// well.
void haze(Canvas& cv, Col c, float strength) {
    Field n(-1, -1, kViewW + 1, kViewH + 1, 2.0f, [](float x, float y) { return fbm(x / 60, y / 30, 77, 3); });
    cv.fill_all([&](float x, float y) { return Rgba{c, strength * (0.4f + 0.6f * n.at(x, y))}; }, Blend::Add);
}

}  // namespace

// In the hall z becomes more negative toward the stage, so this camera at z = -6 looks down to the
// screen near z = -30. The scene is painted back to front: room, stage, beam, projector, crowd,
// haze. Moving a step changes what covers what.
void scene_big_screen(Canvas& cv, Look& look) {
    Camera cam({2.5f, 1.8f, -6}, {0, 4.9f, -30}, 42);
    Texture pic = demo_picture();
    // The spill colour is set by hand to go with the sunset and isn't measured from the texture,
    // so a new picture needs a new value here.
    Col spill = hex(0xc06080);
    Room room;
    room.ambient = 0.04f;
    room.light = [&](Vec3 p) { return screen_spill(p, spill, 0.5f); };
    draw_room(cv, cam, room);
    Light light = stage_light();
    draw_stage(cv, cam, pic.picture(), 1.3f, light);
    // Projector beam from the ceiling mount in the middle of the hall.
    Vec3 proj{0, 6.8f, -14};
    Vec2 p = cam.project(proj);
    // Only two opposite corners of the screen are projected and the other two are built from their
    // x and y. This treats the screen as an upright rectangle in the view, which is close enough
    // for a soft beam.
    Vec2 top_l = cam.project({-6, 8.2f, -29.7f}), bot_r = cam.project({6, 2.7f, -29.7f});
    // The beam is laid down as two faint shapes, both starting at the projector. They use
    // different noise seeds, so their smoke patterns don't line up, and being additive they are
    // brighter where they overlap.
    cv.fill(
        quad(p, top_l, {bot_r.x, top_l.y}, bot_r),
        [&](float x, float y) {
            float n = fbm(x / 25, y / 12, 41, 3);
            return Rgba{hex(0x8090c0), 0.05f + 0.06f * n};
        },
        Blend::Add);
    cv.fill(
        quad(p, {top_l.x, bot_r.y}, bot_r, top_l),
        [&](float x, float y) {
            float n = fbm(x / 25, y / 12, 42, 3);
            return Rgba{hex(0x8090c0), 0.04f + 0.05f * n};
        },
        Blend::Add);
    box(cv, cam, {-0.4f, 6.6f, -14.3f}, {0.4f, 6.9f, -13.7f}, hex(0x303034), light);
    box(cv, cam, {-0.05f, 6.9f, -14.05f}, {0.05f, 9, -13.95f}, hex(0x202020), light);
    soft_spot(cv, p.x, p.y + 1, 3, 2, hex(0xe0e8ff), 1, Blend::Add, Layer::Glow);
    Crowd crowd;
    crowd.z_far = -22;
    crowd.z_near = -8;
    crowd.rim = hex(0xd07090) * 0.8f;
    crowd.fill = 0.12f;
    crowd.seed = 4;
    draw_crowd(cv, cam, crowd);
    haze(cv, hex(0x201830), 0.25f);
    look.vignette = 0.5f;
    look.glow_far_radius = 14;
    look.glow_far = 0.9f;
}

void scene_graphics_compo(Canvas& cv, Look& look) {
    Camera cam({0, 1.7f, -10}, {0, 5.0f, -30}, 44);
    Texture art = dragon_picture();
    Room room;
    room.ambient = 0.03f;
    room.light = [&](Vec3 p) { return screen_spill(p, hex(0x6080a0), 0.4f); };
    draw_room(cv, cam, room);
    // Nearest sampling keeps the picture's cells as hard blocks. The returned quad is the screen's
    // position in the hall, which the caption needs, so the stage has to be drawn first.
    Quad3 screen = draw_stage(
        cv, cam, [&](float s, float t) { return art.nearest(s, t); }, 1.2f, stage_light());
    // Caption strip along the screen's bottom edge.
    Quad3 caption{screen.at(0.03f, 0.03f), screen.u * 0.55f, screen.v * 0.06f};
    emissive_quad(
        cv, cam, caption,
        [&](float s, float t) {
            float m = text_mask("GFX 07 - EMBERWING", s, 1 - t, 0.2f);
            return m > 0 ? hex(0xffffff) : hex(0x000000);
        },
        0.3f);
    Crowd crowd;
    crowd.z_far = -22;
    crowd.z_near = -11.5f;
    crowd.x0 = -7;
    crowd.x1 = 7;
    crowd.shoulder_y = 1.1f;
    crowd.rows = true;
    crowd.spacing = 0.85f;
    crowd.rim = hex(0x90a8e0) * 0.7f;
    crowd.fill = 0.1f;
    crowd.seed = 10;
    draw_crowd(cv, cam, crowd);
    look.vignette = 0.5f;
}

void scene_music_compo(Canvas& cv, Look& look) {
    Camera cam({-2, 2.3f, -3}, {0, 2.8f, -28}, 50);
    Texture pic = music_picture();
    Room room;
    room.ambient = 0.04f;
    room.light = [&](Vec3 p) { return screen_spill(p, hex(0x5060c0), 0.45f); };
    draw_room(cv, cam, room);
    Light light = stage_light();
    draw_stage(cv, cam, pic.picture(), 1.2f, light);
    // Big speaker stacks on the floor either side of the stage.
    for (float x : {-14.5f, 11.5f}) {
        for (int k = 0; k < 3; ++k) {
            float y0 = k * 2.3f;
            box(cv, cam, {x, y0, -25}, {x + 3, y0 + 2.2f, -23.2f}, hex(0x1a1a1c), light);
            for (int c = 0; c < 2; ++c) {
                // Two speakers lie side by side on the front face, centred 0.8 and 2.2 from the
                // left edge. With a radius of 0.6 they leave a 0.2 gap between them and at each
                // side.
                Vec3 at{x + 0.8f + c * 1.4f, y0 + 1.1f, -23.2f};
                Vec2 s = cam.project(at);
                float r = cam.scale(at) * 0.6f;
                cv.fill(ellipse(s.x, s.y, r, r), hex(0x080808));
                cv.fill(ellipse(s.x, s.y, r * 0.78f, r * 0.78f), hex(0x141416));
                cv.fill(ellipse(s.x, s.y, r * 0.25f, r * 0.25f), hex(0x2a2a30));
            }
        }
        // The light sits on the front of the top cabinet, just under its upper edge: the third box
        // starts at 4.6 and ends at 6.8.
        Vec2 led = cam.project({x + 1.5f, 6.7f, -23.2f});
        soft_spot(cv, led.x, led.y, 1, 1, hex(0x40ff60), 1, Blend::Add, Layer::Glow);
    }
    Crowd crowd;
    crowd.z_far = -21;
    crowd.z_near = -5;
    crowd.x0 = -9;
    crowd.x1 = 9;
    crowd.shoulder_y = 1.05f;
    crowd.rows = true;
    crowd.spacing = 1.0f;
    crowd.rim = hex(0x7080e0) * 0.7f;
    crowd.fill = 0.12f;
    crowd.seed = 11;
    draw_crowd(cv, cam, crowd);
    haze(cv, hex(0x101838), 0.2f);
    look.vignette = 0.5f;
}

void scene_intro_compo(Canvas& cv, Look& look) {
    Camera cam({1.5f, 1.5f, -13}, {0, 5.2f, -30}, 48);
    Texture pic = tunnel_picture();
    Room room;
    room.ambient = 0.03f;
    room.light = [&](Vec3 p) { return screen_spill(p, hex(0x6070e0), 0.6f); };
    draw_room(cv, cam, room);
    draw_stage(cv, cam, pic.picture(), 1.4f, stage_light());
    Crowd crowd;
    crowd.z_far = -22;
    crowd.z_near = -14.5f;
    crowd.x0 = -6;
    crowd.x1 = 8;
    crowd.shoulder_y = 1.35f;
    crowd.rim = hex(0x9070ff) * 0.9f;
    crowd.fill = 0.08f;
    crowd.seed = 12;
    draw_crowd(cv, cam, crowd);
    look.vignette = 0.55f;
    look.glow_far = 1.0f;
    look.glow_far_radius = 16;
}

void scene_demo_compo(Canvas& cv, Look& look) {
    Camera cam({-1, 2.2f, -6}, {0, 4.6f, -30}, 44);
    Texture pic = chrome_picture();
    Room room;
    room.ambient = 0.035f;
    room.light = [&](Vec3 p) { return screen_spill(p, hex(0x6050a0), 0.45f); };
    draw_room(cv, cam, room);
    Light light = stage_light();
    draw_stage(cv, cam, pic.picture(), 1.25f, light);
    // Coloured stage lights on the truss.
    const Col beams[] = {hex(0xff3030), hex(0x3060ff), hex(0x30ff60), hex(0xff30ff)};
    for (int k = 0; k < 4; ++k) {
        float x = -7 + k * 4.7f;
        // The lamps hang at x = -7, -2.3, 2.4 and 7.1 and are aimed alternately to the left and
        // right. The two inner beams cross, landing near 1.6 and -1.6, while the outer ones land
        // near -7.2 and 7.3.
        Vec2 top = cam.project({x, 8.3f, -29.2f}), bottom = cam.project({x * 0.6f + (k % 2 ? 3 : -3), 0, -20});
        light_cone(cv, top, 1.0f, bottom, 14, beams[k], 0.12f);
        soft_spot(cv, top.x, top.y, 2, 2, beams[k] * 2, 1, Blend::Add, Layer::Glow);
    }
    Crowd crowd;
    crowd.z_far = -23;
    crowd.z_near = -8;
    crowd.x0 = -10;
    crowd.x1 = 10;
    crowd.rim = hex(0xa090e0) * 0.6f;
    crowd.fill = 0.1f;
    crowd.seed = 13;
    crowd.arms_up = 0.05f;
    draw_crowd(cv, cam, crowd);
    haze(cv, hex(0x181030), 0.25f);
    look.vignette = 0.5f;
}

void scene_prizegiving(Canvas& cv, Look& look) {
    Camera cam({0.5f, 1.9f, -20.5f}, {0, 2.7f, -27}, 38);
    Texture pic = results_picture("PC DEMO", "1ST WIREGEIST");
    Room room;
    room.ambient = 0.04f;
    // On top of the screen's blue spill comes a warm pool centred on x = 0, z = -27, about where
    // the people stand. It is wider across the stage than in depth.
    room.light = [&](Vec3 p) {
        return screen_spill(p, hex(0x5070d0), 0.4f) +
               hex(0xffd0a0) * (0.6f * std::exp(-((p.x * p.x) / 20 + (p.z + 27) * (p.z + 27) / 4)));
    };
    draw_room(cv, cam, room);
    Light light = stage_light();
    light.ambient = 0.3f;
    draw_stage(cv, cam, pic.picture(), 1.1f, light);
    // Spotlights on the people on stage.
    for (float x : {-4.0f, 4.0f}) {
        Vec2 top = cam.project({x, 8.5f, -29}), bottom = cam.project({x * 0.2f, 1.2f, -26.5f});
        light_cone(cv, top, 0.8f, bottom, 22, hex(0xfff0d0), 0.1f);
    }
    // The winners and the organiser.
    Rng rng(17);
    struct OnStage {
        float x, h;
        int role;
    };  // role: 0 cheque, 1 trophy, 2 microphone, 3 waving
    // The order counts: the cheque below is hung between entries 1 and 2, so the two with role 0
    // must stay at those places.
    const OnStage people[] = {
        {-3.2f, 1.8f, 2}, {-1.4f, 1.85f, 0}, {0.2f, 1.75f, 0}, {1.6f, 1.78f, 1}, {3.1f, 1.72f, 3}};
    std::vector<Skeleton> bones;
    for (const OnStage& o : people) {
        Vec3 at{o.x, 1.2f, -26.5f};
        Vec2 feet = cam.project(at);
        float h = cam.scale(at) * o.h;
        Person p = random_person(rng);
        p.light = 1.0f;
        p.rim = hex(0xfff0d8) * 0.5f;
        p.rim_side = o.x < 0 ? -1 : 1;
        // Must come after random_person, whose shirt colour it replaces. Everyone but the person
        // with the microphone gets the same black shirt.
        if (o.role != 2) p.shirt = hex(0x161616);
        Pose pose = o.role == 0   ? carrying()
                    : o.role == 1 ? Pose{10, 5, 170, 175, 4, 2, -4, -2, 0, true}
                    : o.role == 2 ? Pose{10, 5, -20, -150, 4, 2, -4, -2, 0, false}
                                  : arms_up(40);
        pose.smile = o.role != 2;
        bones.push_back(draw_person(cv, feet, h, p, pose));
        if (o.role == 2)
            cv.fill(capsule(bones.back().r_hand, bones.back().r_hand + Vec2{-1.5f, -2.5f}, 0.7f), hex(0x202020));
        if (o.role == 1) {  // the trophy held high
            // The trophy hangs on the hand position that draw_person returned and its size is 12%
            // of the person's height. View y grows downward, so subtracting moves it up above the
            // hand.
            Vec2 hnd = bones.back().r_hand;
            float s = h * 0.12f;
            Col gold = hex(0xe0b040);
            cv.fill(rect(hnd.x - s * 0.3f, hnd.y - s * 0.2f, hnd.x + s * 0.3f, hnd.y + s * 0.15f), gold * 0.6f);
            cv.fill(ellipse(hnd.x, hnd.y - s * 0.9f, s * 0.45f, s * 0.7f), [&](float x, float) {
                float l = clamp01(0.5f + (x - hnd.x) / (s * 0.5f) * 0.5f);
                return Rgba{mix(gold * 0.5f, gold * 1.6f, l), 1};
            });
            soft_spot(cv, hnd.x + s * 0.2f, hnd.y - s, s * 0.6f, s * 0.6f, hex(0xfff0a0), 0.7f, Blend::Add,
                      Layer::Glow);
        }
    }
    // The big cheque between the two in the middle.
    Vec2 a = bones[1].l_hand, b = bones[2].r_hand;
    // The cheque hangs from 11 above the higher hand and is 17 tall. It is painted after all the
    // people, so it covers the holders' bodies.
    float top = std::min(a.y, b.y) - 11, bottom = top + 17;
    cv.fill(quad({a.x - 2, top}, {b.x + 2, top + 1}, {b.x + 2, bottom + 1}, {a.x - 2, bottom}), [&](float x, float y) {
        // Maps the cheque to 0 to 1 in both directions, including the 2 units of overhang at each
        // end. The paper drops by 1 unit to the right but t ignores that, so the printing stays
        // level.
        float s = (x - a.x + 2) / (b.x - a.x + 4), t = (y - top) / (bottom - top);
        Col c = hex(0xf4f0e4);
        if (t < 0.18f) c = hex(0x2050a0);
        if (text_mask("PX27", (s - 0.04f) / 0.25f, (t - 0.26f) / 0.24f, 0.2f) > 0) c = hex(0x2050a0);
        if (text_mask("3000,-", (s - 0.36f) / 0.58f, (t - 0.3f) / 0.5f, 0.3f) > 0) c = hex(0x202020);
        if (t > 0.86f && t < 0.9f && s > 0.05f && s < 0.6f) c = hex(0x808080);
        return Rgba{c, 1};
    });
    Crowd crowd;
    crowd.z_far = -23.5f;
    crowd.z_near = -20.5f;
    crowd.x0 = -6;
    crowd.x1 = 7;
    crowd.shoulder_y = 1.25f;
    crowd.rim = hex(0xffe0c0) * 0.4f;
    crowd.fill = 0.07f;
    crowd.seed = 17;
    crowd.arms_up = 0.15f;
    draw_crowd(cv, cam, crowd);
    look.vignette = 0.45f;
}

void scene_cheering(Canvas& cv, Look& look) {
    // From the stage, looking out over the crowd toward the back of the hall.
    Camera cam({0, 2.1f, -25}, {0, 1.3f, 0}, 50);
    Room room;
    room.ambient = 0.03f;
    room.light = [&](Vec3 p) { return hex(0xffb070) * (0.5f * std::exp(-(p.z + 20) * (p.z + 20) / 30)); };
    draw_room(cv, cam, room);
    // Far rows of tables with their screens, glowing at the back.
    for (float z : {2.0f, 5.0f, 8.0f})
        for (float x = -16; x < 16; x += 1.1f) {
            Vec2 s = cam.project({x, 1.0f, z});
            float r = cam.scale({x, 1, z}) * 0.25f;
            Col c = hash_unit(static_cast<int>(x * 3), static_cast<int>(z), 4) < 0.5f ? hex(0x4080ff) : hex(0x80c0ff);
            cv.fill(rect(s.x - r, s.y - r * 0.8f, s.x + r, s.y + r * 0.8f), c * 0.8f);
            soft_spot(cv, s.x, s.y, r * 3, r * 3, c * 0.5f, 1, Blend::Add, Layer::Glow);
        }
    // The crowd, facing the stage, far ones first.
    Rng rng(19);
    struct Fan {
        Vec3 at;
        Person p;
        Pose pose;
    };
    std::vector<Fan> fans;
    // Rows run from the back at z = -1 to about -21.4, which leaves the front row some 3.6 units
    // from the camera.
    for (float z = -1; z >= -22.2f; z -= 0.85f)
        for (float x = -11; x <= 11; x += rng.range(0.75f, 1.05f)) {
            Person p = random_person(rng);
            // This is 1 at the back of the hall and 0 by the stage, at z = -21 or closer. Light on
            // a person therefore falls from 0.9 in front to 0.15 at the back, and the orange rim
            // fades out with it.
            float near = clamp01((z + 21) / 20);
            p.light = 0.9f - 0.75f * near;
            p.side = 0;
            p.rim = hex(0xff8040) * (0.35f * (1 - near));
            p.rim_side = x < 0 ? 1 : -1;
            Pose pose = rng.chance(0.75f) ? arms_up(rng.range(5, 45)) : standing();
            // A separate roll that raises the left arm over whichever pose was picked. About 0.25
            // * 0.7, or 17%, end up standing with no arm raised.
            if (rng.chance(0.3f)) {  // one arm waving
                pose.l_upper = 30;
                pose.l_lower = 10;
            }
            pose.smile = true;
            fans.push_back({{x + rng.range(-0.2f, 0.2f), 0, z + rng.range(-0.2f, 0.2f)}, p, pose});
        }
    // The rows are already made far to near, but the random shift in z mixes the order within a
    // row. Sorting by depth makes sure a nearer person is painted over a farther one.
    std::sort(fans.begin(), fans.end(), [&](const Fan& a, const Fan& b) { return cam.depth(a.at) > cam.depth(b.at); });
    for (const Fan& f : fans) {
        Vec2 feet = cam.project(f.at);
        // Heights are drawn from the generator in sorted order, so a change to the sort or the
        // camera gives people other heights and also moves the camera flashes.
        float h = cam.scale(f.at) * rng.range(1.65f, 1.9f);
        draw_person(cv, feet, h, f.p, f.pose);
    }
    // Camera flashes.
    for (int k = 0; k < 5; ++k) {
        Vec2 c{rng.range(30, kViewW - 30), rng.range(50, 130)};
        float s = rng.range(5, 10);
        soft_spot(cv, c.x, c.y, s * 1.5f, s * 1.5f, hex(0xf0f4ff), 0.7f, Blend::Add, Layer::Glow);
        cv.fill(ellipse(c.x, c.y, s * 0.25f, s * 0.25f), hex(0xffffff) * 3, 1, Blend::Add);
        cv.fill(capsule({c.x - s, c.y}, {c.x + s, c.y}, 0.25f), hex(0xffffff), 0.8f, Blend::Add);
        cv.fill(capsule({c.x, c.y - s * 0.7f}, {c.x, c.y + s * 0.7f}, 0.25f), hex(0xffffff), 0.8f, Blend::Add);
    }
    // Stage light beams sweeping over the heads.
    const Col beams[] = {hex(0xff4020), hex(0x2040ff), hex(0xffc020)};
    for (int k = 0; k < 3; ++k) {
        // The beams are placed directly in view units, not projected from the hall. They start 5
        // units above the frame so that the lamps themselves stay out of sight.
        Vec2 top{kViewW * (0.2f + 0.3f * k), -5};
        Vec2 bottom{kViewW * (0.1f + 0.4f * k) + 30, 120};
        light_cone(cv, top, 2, bottom, 40, beams[k], 0.12f);
    }
    look.vignette = 0.45f;
    look.glow_far = 0.8f;
}

// There is no camera or room here: everything is placed in view units around cx and table_y, and
// painted back to front from the blurred lights to the glints.
void scene_trophy(Canvas& cv, Look& look) {
    // Close-up: the trophy fills the frame; the hall behind is out of focus.
    cv.fill_all([](float, float y) { return Rgba{mix(hex(0x100c18), hex(0x281c20), y / 200), 1}; });
    Rng rng(18);
    for (int k = 0; k < 30; ++k) {
        float x = rng.range(0, kViewW), y = rng.range(0, 120), r = rng.range(6, 18);
        Col c = rng.chance(0.5f) ? mix(hex(0x3050d0), hex(0x80a0ff), rng.uni())
                                 : mix(hex(0xff9040), hex(0xffd080), rng.uni());
        cv.fill(ellipse(x, y, r, r), c, 0.18f, Blend::Add);
        soft_spot(cv, x, y, r * 1.1f, r * 1.1f, c, 0.1f, Blend::Add);
    }
    // The table top, dark wood, with the trophy's warm reflection.
    const float cx = kViewW * 0.5f, table_y = 162;
    cv.fill(rect(-1, table_y, kViewW + 1, kViewH + 1), [&](float x, float y) {
        // The noise changes slowly across and quickly down the table, which draws it out into long
        // horizontal grain.
        float n = fbm(x / 40, (y - table_y) * 0.6f, 18, 3);
        Col c = hex(0x3a2414) * (0.6f + 0.5f * n) * (0.6f + 0.4f * (y - table_y) / 50);
        float refl = std::exp(-std::pow((x - cx) / 40, 2)) * smooth(table_y + 40, table_y, y);
        return Rgba{c + hex(0xc08030) * (0.25f * refl), 1};
    });
    // Profile of the cup: radius (view units) at height h above the base's top (0 to 1).
    const float unit = 122;  // view units per unit of height
    const float base_top = table_y - 26;
    // The pieces must meet where they change over: flare and bowl both give 0.075 at h = 0.36, and
    // the bowl ends at 0.295 just under the lip's 0.3. The foot is a deliberate step. The stem has
    // a knob at h = 0.17, where the radius rises to 0.075.
    auto radius = [](float h) {
        if (h < 0.04f) return 0.16f;  // foot
        if (h < 0.3f)
            return 0.045f + 0.03f * std::exp(-(h - 0.17f) * (h - 0.17f) * 900) + 0.05f * smooth(0.12f, 0.04f, h);
        if (h < 0.36f) return 0.045f + 0.5f * (h - 0.3f);  // flare into the bowl
        if (h < 0.97f) return 0.075f + 0.22f * std::sqrt((h - 0.36f) / 0.61f);
        return 0.3f;  // lip
    };
    Col gold = hex(0xf0b840);
    // Environment seen in the gold: warm bands, dark gaps, a bright window.
    auto env = [](float nx, float ny) {
        float band = 0.5f + 0.5f * std::cos(nx * 5.5f + 0.6f);
        float v = 0.15f + 0.85f * std::pow(band, 3.0f);
        v += 1.5f * std::exp(-((nx + 0.45f) * (nx + 0.45f) * 30 + (ny - 0.3f) * (ny - 0.3f) * 8));
        return v * (0.8f + 0.3f * ny);
    };
    // Handles behind the bowl's edges.
    for (float side : {-1.0f, 1.0f}) {
        std::vector<Vec2> pts;
        for (int k = 0; k <= 20; ++k) {
            // The angle sweeps from -1.4 to 1.4, so each handle bows outward from 0.27 to 0.37
            // units off the axis and spans heights of about 0.56 to 0.88. The cup is painted later
            // and covers what reaches behind it.
            float a = -1.4f + 2.8f * k / 20;
            pts.push_back(
                {cx + side * (0.25f + 0.12f * std::cos(a)) * unit, base_top - (0.72f + 0.16f * std::sin(a)) * unit});
        }
        for (size_t k = 0; k + 1 < pts.size(); ++k)
            cv.fill(capsule(pts[k], pts[k + 1], 4.5f), [&](float x, float y) {
                // Multiplying by side mirrors the lookup, so both handles get the same shading.
                float l = env((x - cx) / (0.4f * unit) * side * 0.6f, (base_top - y) / unit - 0.6f);
                return Rgba{gold * (0.3f + 0.9f * l), 1};
            });
    }
    // Plinth: black, stepped, with an engraved plate.
    cv.fill(rect(cx - 58, base_top, cx + 58, table_y), [&](float x, float y) {
        return Rgba{hex(0x141414) * (0.6f + 0.8f * clamp01(1 - (y - base_top) / 26)) +
                        hex(0x302820) * smooth(cx - 58, cx + 58, x) * 0.3f,
                    1};
    });
    cv.fill(rect(cx - 62, table_y - 4, cx + 62, table_y), hex(0x0c0c0c));
    cv.fill(rect(cx - 30, base_top + 6, cx + 30, table_y - 7), [&](float x, float y) {
        // The divisors are the plate's own size: 60 wide, and 13 high because the 26 unit plinth
        // loses 6 at the top and 7 at the bottom. Change them along with the rectangle.
        float u = (x - cx + 30) / 60, v = (y - base_top - 6) / 13;
        Col c = gold * (0.55f + 0.45f * std::cos((u - 0.3f) * 4));
        if (text_mask("PX27 DEMO", (u - 0.1f) / 0.8f, (v - 0.2f) / 0.55f, 0.1f) > 0) c = hex(0x402a08);
        return Rgba{c, 1};
    });
    // The cup as a surface of revolution: normal from the position across and the slope of the profile.
    float top_y = base_top - unit;
    // The rectangle only has to be wider than the lip's radius of 0.3, since the outline comes
    // from the profile inside the callback.
    cv.fill(rect(cx - 0.32f * unit, top_y - 2, cx + 0.32f * unit, base_top), [&](float x, float y) {
        float h = (base_top - y) / unit;
        float r = radius(h) * unit;
        float u = (x - cx) / r;
        // Outside the profile the pixel stays transparent. This test also keeps the square root
        // below from getting a negative argument.
        if (std::fabs(u) >= 1) return Rgba{{}, 0};
        float slope = (radius(h + 0.005f) - radius(h - 0.005f)) / 0.01f;
        float nz = std::sqrt(1 - u * u);
        // Where the cup widens upward its side faces down, so a positive slope gives a negative ny
        // and the bowl's underside reads a darker part of env.
        float ny = -slope * 0.6f;
        float l = env(u, ny + 0.2f * nz);
        Col c = gold * (0.12f + 0.95f * l);
        if (h > 0.97f) c = gold * (0.6f + 0.8f * std::pow(nz, 4.0f));  // rim
        float spec = std::exp(-((u + 0.35f) * (u + 0.35f) * 60)) * (h > 0.4f ? 1.0f : 0.5f);
        return Rgba{c + hex(0xfff8e0) * spec, 1};
    });
    // Inside of the bowl seen over the rim.
    cv.fill(ellipse(cx, top_y + 1, 0.29f * unit, 5), [&](float x, float) {
        return Rgba{gold * (0.25f + 0.3f * smooth(cx - 40, cx + 40, x)), 1};
    });
    // Glints.
    for (Vec2 g : {Vec2{cx - 0.12f * unit, top_y + 35}, Vec2{cx - 0.06f * unit, base_top - 0.15f * unit}}) {
        soft_spot(cv, g.x, g.y, 12, 12, hex(0xfff0c0), 0.8f, Blend::Add, Layer::Glow);
        cv.fill(capsule({g.x - 7, g.y}, {g.x + 7, g.y}, 0.35f), hex(0xffffff), 0.9f, Blend::Add);
        cv.fill(capsule({g.x, g.y - 5}, {g.x, g.y + 5}, 0.35f), hex(0xffffff), 0.9f, Blend::Add);
    }
    look.vignette = 0.5f;
    look.tint = {1.06f, 1.0f, 0.9f};
}

}  // namespace photos
