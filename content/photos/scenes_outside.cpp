// Outdoor scenes: the hall at dusk, the queue at the door, football in the sun, the group at sunrise.
#include <cmath>
#include <tuple>

#include "font.h"
#include "scene_kit.h"
#include "scenes.h"

namespace photos {

namespace {

// The sports hall: a long box with a flat roof; front at z = 0, the right side at x = kHallRight.
constexpr float kHallLeft = -22, kHallRight = 16, kHallBack = -45, kHallHeight = 9;

// Horizontal cladding panels in a base colour, with a light wash added.
Col cladding(Vec3 w, Col base, uint32_t seed) {
    // Panels repeat every 0.6 units of height and the lowest 0.04 of each is the dark seam: w.y =
    // 1.22 leaves 0.02 and is darkened. w.y must not be negative, because fmod would then give a
    // negative rest and the whole panel would count as seam.
    float panel = std::fmod(w.y, 0.6f);
    float line = panel < 0.04f ? 0.6f : 1.0f;
    // x and z are summed so that one formula varies along a front wall, where z is fixed, and
    // along a side wall, where x is fixed. The higher factor on y stretches the stains into
    // horizontal streaks.
    float n = 0.85f + 0.3f * fbm(w.x * 0.8f + w.z * 0.8f, w.y * 3, seed, 3);
    return base * (line * n);
}

// Paints a cloth with a large line of text above a small one. The letters are scaled by the same
// fold factor as the cloth, so the ripples run through both.
void hall_banner(Canvas& cv, const Camera& cam, const Quad3& q, Col cloth, Col ink, std::string_view big,
                 std::string_view small) {
    textured_quad(cv, cam, q, [&](float s, float t) {
        float v = 1 - t;
        float fold = 0.92f + 0.08f * std::sin(s * 40);
        Col c = cloth * fold;
        // Each text area is mapped to 0..1 by subtracting its start and dividing by its size. The
        // big line takes v from 0.08 to 0.70 and the small one from 0.76 to 0.92, so they don't
        // overlap and their order doesn't matter.
        float m = text_mask(big, (s - 0.1f) / 0.8f, (v - 0.08f) / 0.62f, 0.35f);
        if (m > 0) c = ink * fold;
        float m2 = text_mask(small, (s - 0.2f) / 0.6f, (v - 0.76f) / 0.16f, 0.2f);
        if (m2 > 0) c = ink * 0.8f * fold;
        return c;
    });
}

}  // namespace

void scene_hall_at_dusk(Canvas& cv, Look& look) {
    // The picture is built from back to front: sky, trees, ground, hall, then cars and people.
    // Later drawing covers earlier drawing, so a new object belongs at the point that fits its
    // distance.
    Camera cam({22, 1.6f, 22}, {0, 4.6f, 0}, 50);
    float hy = horizon_y(cam);
    // The stops are screen rows counted from the horizon, so the sunset follows the camera when it
    // is changed. They run in rising order only while hy is greater than 90.
    sky_gradient(cv, {{0, hex(0x0e1638)},
                      {hy - 90, hex(0x2a2c64)},
                      {hy - 45, hex(0x7a4a78)},
                      {hy - 15, hex(0xe07a58)},
                      {hy, hex(0xffb060)}});
    clouds(cv, 10, hy - 20, hex(0xe88a70), hex(0x3a3266), 0.5f, 17);
    soft_spot(cv, kViewW * 0.12f, hy, 120, 40, hex(0xff9040), 0.5f);
    tree_line(cv, hy + 1, 16, hex(0x0e1026), 5);

    Light dusk;
    dusk.dir = {-0.6f, 0.3f, 0.4f};
    dusk.ambient = 0.5f;
    dusk.diffuse = 0.25f;

    // Asphalt with parking lines, warmed by the light from the door and the lamp.
    Vec3 lamp = {11, 5.2f, 11};
    ground_plane(cv, cam, 0, [&](Vec3 p, float) {
        Col c = hex(0x2c2e3a) * (0.7f + 0.5f * fbm(p.x * 1.5f, p.z * 1.5f, 3, 4));
        // The pavement replaces the asphalt in the three units before the hall's front. The
        // lighting below still applies to it, as the colour is swapped before the light is worked
        // out.
        if (p.z > 0 && p.z < 3) c = hex(0x44444c) * (0.8f + 0.3f * fbm(p.x * 3, p.z * 3, 4, 3));  // pavement
        // Adding 40 moves the point where fabs mirrors the pattern out to x = -40, so the bays
        // keep one even spacing near the hall. For example x = -3.55 gives 36.45, which leaves
        // 0.05 after 14 bays of 2.6 and is painted as a line.
        float lx = std::fmod(std::fabs(p.x + 40), 2.6f);
        if (p.z > 7 && p.z < 12 && lx < 0.1f) c = c + hex(0x606060) * 0.5f;
        // The door's light fades more slowly along z than along x, so it reaches out from the
        // entrance as a long patch, while the lamp's pool is round.
        float door = std::exp(-((p.x) * (p.x) / 18 + p.z * p.z / 40));
        float pool = std::exp(-((p.x - lamp.x) * (p.x - lamp.x) + (p.z - lamp.z) * (p.z - lamp.z)) / 10);
        // Light acts twice: it scales the ground's own colour and adds an orange tint. Directly
        // under the lamp pool is 1 and door almost 0, so the ground is scaled by about 1.75; far
        // from both lights only the 0.55 remains.
        return c * (0.55f + 0.9f * door + 1.2f * pool) + hex(0xffa040) * (0.15f * door + 0.2f * pool);
    });

    // The hall's walls.
    Col wall = hex(0x8a8a90) * Col{0.25f, 0.25f, 0.34f};
    for (const Quad3& f : box_faces(cam, {kHallLeft, 0, kHallBack}, {kHallRight, kHallHeight, 0})) {
        Vec3 n = f.normal();
        // The top face is skipped, as the camera stands at 1.6, far below the roof at 9. The roof
        // edge is drawn as a box of its own afterwards.
        if (n.y > 0.5f) continue;
        float lit = dusk.shade(n);
        textured_quad(cv, cam, f, [&](float s, float t) {
            // The cladding is computed from world positions and not from s and t, so the seams of
            // neighbouring faces meet at the corner.
            Vec3 w = f.at(s, t);
            Col c = cladding(w, wall * lit, 7);
            if (n.z > 0.5f) {  // front: warm light around the entrance
                // The glow is centred two units above the ground in the middle of the front. There
                // it adds 0.35 of the warm colour; at the same x but a height of 8 the exponent is
                // -4.5 and hardly anything is left.
                float spill = std::exp(-(w.x * w.x / 30 + (w.y - 2) * (w.y - 2) / 8));
                c = c + hex(0xffb070) * (0.35f * spill);
            }
            return c * (0.75f + 0.25f * t);
        });
    }
    // Roof edge.
    box(cv, cam, {kHallLeft - 0.2f, kHallHeight, kHallBack}, {kHallRight + 0.2f, kHallHeight + 0.5f, 0.2f},
        hex(0x30303a), dusk);

    // High windows along the side, warm light from inside.
    for (float z = -42; z < -3; z += 2.4f) {
        // The quad starts at the edge nearer the front and runs back by 1.9, leaving 0.5 between
        // windows. It sits 0.01 outside the wall so that it doesn't share the wall's plane. The
        // last z is -3.6, so that window ends at -1.5, short of the corner.
        Quad3 win{{kHallRight + 0.01f, 5.2f, z + 2.1f}, {0, 0, -1.9f}, {0, 2.3f, 0}};
        // The brightness is hashed from the window's z and takes nothing from a random generator,
        // so it stays the same for each window. Steps of 2.4 give every window a different whole
        // number.
        float b = 0.75f + 0.35f * hash_unit(static_cast<int>(z), 1, 3);
        emissive_quad(
            cv, cam, win,
            [&](float s, float t) {
                Col c = mix(hex(0xffe0a0), hex(0xffb050), t) * b;
                if (std::fabs(s - 0.5f) < 0.03f || std::fabs(t - 0.55f) < 0.04f) c = c * 0.2f;
                return c;
            },
            0.5f);
    }
    // The gap in the list, from -8.6 to 7, leaves room for the banner, which spans -6.5 to 6.5.
    // The last window ends at 15.4, just inside the wall's right end at 16.
    for (float x : {-20.0f, -17.0f, -14.0f, -11.0f, 7.0f, 10.0f, 13.0f}) {
        Quad3 win{{x, 5.5f, 0.01f}, {2.4f, 0, 0}, {0, 2.0f, 0}};
        emissive_quad(
            cv, cam, win,
            [&](float s, float t) {
                Col c = mix(hex(0xffd890), hex(0xffa850), t) * 0.9f;
                if (std::fabs(s - 0.5f) < 0.03f) c = c * 0.2f;
                return c;
            },
            0.5f);
    }

    // Entrance: lit glass doors with people inside, a canopy, the banner above.
    Quad3 doors{{-3, 0, 0.02f}, {6, 0, 0}, {0, 2.6f, 0}};
    emissive_quad(
        cv, cam, doors,
        [&](float s, float t) {
            Col c = mix(hex(0xfff0c8), hex(0xffc070), t);
            // Distance to the nearest of the three inner bars, which split the front into four
            // panes.
            float frame = std::min({std::fabs(s - 0.25f), std::fabs(s - 0.5f), std::fabs(s - 0.75f)});
            // Returning here keeps the frame in front: the silhouettes below can darken only the
            // glass.
            if (frame < 0.012f || s < 0.015f || s > 0.985f || t > 0.97f) return hex(0x202024);
            // Silhouettes inside.
            for (int k = 0; k < 4; ++k) {
                float px = 0.15f + 0.22f * k + 0.05f * hash_unit(k, 2, 9), ph = 0.62f + 0.1f * hash_unit(k, 3, 9);
                // The entrance is 6 units wide, so this turns the offset into world units. The
                // body's half width then grows from 0.25 at the floor with height, and the head is
                // an ellipse of half width 0.2.
                float dx = (s - px) * 6;
                float body = std::fabs(dx) < 0.25f + 0.2f * t && t < ph - 0.1f;
                float head = (dx * dx) / 0.04f + (t - ph + 0.02f) * (t - ph + 0.02f) / 0.0036f < 1;
                if (body || head) c = c * 0.35f;
            }
            return c;
        },
        0.6f);
    box(cv, cam, {-4.5f, 2.9f, 0}, {4.5f, 3.2f, 2.2f}, hex(0x3a3a44), dusk);
    soft_spot(cv, cam.project({0, 2.85f, 1.5f}).x, cam.project({0, 2.85f, 1.5f}).y, 30, 8, hex(0xffd8a0), 0.5f);
    // The banner hangs from 6.6 down to 3.6, clear of the canopy's top at 3.2, and slightly in
    // front of the wall and its windows.
    Quad3 banner{{-6.5f, 3.6f, 0.05f}, {13, 0, 0}, {0, 3.0f, 0}};
    hall_banner(cv, cam, banner, hex(0xf0ece0) * 0.9f, hex(0xc01818), "PX27", "DEMO PARTY");
    // Spotlights on the canopy light the banner from below.
    for (float x : {-3.5f, 3.5f}) {
        // The lamps are placed just over the canopy's top face at 3.2. Each gets a wide spot on
        // the glow layer and a small bright core.
        Vec2 s = cam.project({x, 3.25f, 1.0f});
        soft_spot(cv, s.x, s.y, 3, 2.5f, hex(0xfff0d0), 1, Blend::Add, Layer::Glow);
        soft_spot(cv, s.x, s.y, 1.5f, 1.2f, hex(0xffffff), 1, Blend::Add);
    }

    // Cars in the car park.
    for (const auto& [x, z, c] : {std::tuple{-10.0f, 10.0f, 0x6a2020},
                                  {-6.5f, 10.5f, 0x304060},
                                  {-3.0f, 10.0f, 0x909090},
                                  {-8.0f, 15.5f, 0x505a40},
                                  {-4.0f, 16.0f, 0x802828},
                                  {15.5f, 10.0f, 0x404050}})
        car(cv, cam, {x, 0, z}, hex(static_cast<uint32_t>(c)) * 0.5f, dusk);
    // Street lamp and its pool of light.
    Vec2 base = cam.project({lamp.x, 0, lamp.z}), head = cam.project(lamp);
    // The post joins the projected foot and head, but its thickness and the arm are in pixels and
    // don't scale with distance. The ground's light pool uses the same lamp position, so moving
    // the lamp in x or z moves both.
    cv.fill(rect(base.x - 0.8f, head.y, base.x + 0.8f, base.y), hex(0x1a1a20));
    cv.fill(rect(head.x - 4, head.y - 1.5f, head.x + 1, head.y + 0.5f), hex(0x1a1a20));
    soft_spot(cv, head.x - 2, head.y + 1, 10, 9, hex(0xffc070), 1, Blend::Add, Layer::Glow);
    soft_spot(cv, head.x - 2, head.y + 1, 3, 2, hex(0xfff0d0), 1, Blend::Add);

    // Late arrivals walking to the door, dark against the light.
    Rng rng(21);
    const Vec3 walkers[] = {{-1.5f, 0, 4.5f}, {1.2f, 0, 6.0f}, {2.4f, 0, 5.2f}, {5.5f, 0, 9.0f}};
    for (int k = 0; k < 4; ++k) {
        // All walkers draw from one seeded generator in turn. An extra draw, or a walker put in
        // earlier, changes the look of everyone after it.
        Person p = random_person(rng);
        p.back = true;
        p.light = 0.35f;
        p.rim = hex(0xff9a50) * 0.6f;
        p.rim_side = -1;
        Vec2 feet = cam.project(walkers[k]);
        // cam.scale gives the pixels per world unit at that depth, so h is the height of a 1.78
        // unit person in pixels. Shadow and box are sized as parts of h and shrink with the
        // figure.
        float h = cam.scale(walkers[k]) * 1.78f;
        contact_shadow(cv, feet.x, feet.y, h * 0.18f, h * 0.03f, 0.5f);
        Skeleton sk = draw_person(cv, feet, h, p, walking(k % 2 ? 0.6f : -0.5f));
        if (k == 1) {  // one carries a monitor box
            // The box is fitted to the hand positions that draw_person returns, so it can only be
            // drawn after the figure and then covers it.
            cv.fill(rect(sk.l_hand.x - h * 0.03f, sk.l_hand.y - h * 0.22f, sk.r_hand.x + h * 0.03f,
                         sk.l_hand.y + h * 0.02f),
                    hex(0x706a5a));
        }
    }

    look.tint = {1.0f, 0.97f, 1.0f};
    look.vignette = 0.45f;
    look.exposure = 1.1f;
}

void scene_entrance_queue(Canvas& cv, Look& look) {
    Camera cam({1.4f, 1.65f, 1.5f}, {-1.2f, 1.35f, -10}, 50);
    float hy = horizon_y(cam);
    sky_gradient(cv, {{0, hex(0x5d86c0)}, {hy - 40, hex(0x9ab8d8)}, {hy, hex(0xe8d8c0)}});
    clouds(cv, 0, hy - 10, hex(0xfff4e8), hex(0xa8a8b8), 0.45f, 31);
    tree_line(cv, hy + 2, 26, hex(0x3a5030), 8);

    Light sun;
    sun.dir = {0.7f, 0.6f, 0.3f};
    sun.ambient = 0.55f;
    sun.diffuse = 0.6f;

    // Pavement and the car park beyond.
    ground_plane(cv, cam, 0, [&](Vec3 p, float) {
        bool slabs = p.x < 1.2f;
        if (slabs) {
            // The offset of 100 keeps the fmod arguments positive for coordinates above -100. At x
            // = -0.9 it gives 99.1 and a rest of 0.1, a plain slab; without it the rest would be
            // -0.3 and pass the joint test below.
            float gx = std::fmod(p.x + 100, 0.6f), gz = std::fmod(p.z + 100, 0.6f);
            Col c = hex(0xa8a49c) * (0.85f + 0.25f * fbm(p.x * 4, p.z * 4, 2, 3));
            if (gx < 0.02f || gz < 0.02f) c = c * 0.75f;
            return c;
        }
        Col c = hex(0x55555c) * (0.8f + 0.35f * fbm(p.x * 2, p.z * 2, 5, 4));
        // The bays are 2.7 deep, the same step as between the parked cars, so each car stands at
        // the same place in its bay. Change both together.
        if (std::fmod(std::fabs(p.z) + 100, 2.7f) < 0.1f && p.x > 4 && p.x < 9) c = hex(0xd0d0d0);
        return c;
    });
    // Parked cars on the right, far ones first.
    for (int k = 4; k >= 0; --k) {
        float z = -7 - k * 2.7f;
        Col paint = hex(k % 3 == 0 ? 0x8a2020 : k % 3 == 1 ? 0x2a4a7a : 0xc8c8c0);
        car(cv, cam, {7.1f, 0, z}, paint, sun);
    }

    // The hall's wall on the left, with a poster and the banner.
    Quad3 wall{{-2.2f, 0, 4}, {0, 0, -40}, {0, 8, 0}};
    textured_quad(cv, cam, wall, [&](float s, float t) {
        Vec3 w = wall.at(s, t);
        // The wall is a single quad facing the camera's side, so its normal is written out as +x.
        Col c = hex(0xb8aa98) * sun.shade({1, 0, 0});
        float panel = std::fmod(w.y, 0.6f);
        if (panel < 0.04f) c = c * 0.7f;
        c = c * (0.85f + 0.25f * fbm(w.z * 1.2f, w.y * 3, 12, 3));
        // The plinth replaces the finished colour, so neither the seams nor the noise nor the
        // sun's shading show in the lowest 0.4 units.
        if (w.y < 0.4f) c = hex(0x605a54);
        return c;
    });
    // s runs away from the camera along the left wall, which is left to right on the screen, so
    // the text reads the right way round. The 0.01 step in x keeps the banner off the wall's
    // plane.
    Quad3 banner{{-2.19f, 3.1f, -3}, {0, 0, -9}, {0, 1.8f, 0}};
    textured_quad(cv, cam, banner, [&](float s, float t) {
        float v = 1 - t;
        Col c = hex(0x202028);
        if (text_mask("PX27", (s - 0.08f) / 0.5f, (v - 0.15f) / 0.7f, 0.3f) > 0) c = hex(0xf0d040);
        if (text_mask("DEMO", (s - 0.64f) / 0.3f, (v - 0.15f) / 0.3f, 0.2f) > 0) c = hex(0xe0e0e0);
        if (text_mask("PARTY", (s - 0.62f) / 0.34f, (v - 0.55f) / 0.3f, 0.2f) > 0) c = hex(0xe0e0e0);
        return c;
    });
    Quad3 poster{{-2.19f, 1.3f, -1.2f}, {0, 0, -0.9f}, {0, 1.2f, 0}};
    textured_quad(cv, cam, poster, [&](float s, float t) {
        Col c = mix(hex(0x2040a0), hex(0x8020a0), t);
        // Subtracting t from the upper edge flips and places the text in one step: this word fills
        // t from 0.85 down to 0.55, the arrows from 0.4 down to 0.1.
        if (text_mask("IN", (s - 0.25f) / 0.5f, (0.85f - t) / 0.3f, 0.2f) > 0) c = hex(0xffffff);
        if (text_mask(">>", (s - 0.2f) / 0.6f, (0.4f - t) / 0.3f, 0.2f) > 0) c = hex(0xffe040);
        return c;
    });

    // The queue, from the far end to the door near the camera; everyone faces the door.
    Rng rng(33);
    struct Spot {
        float x, z;
    };
    std::vector<Spot> spots;
    // The sine sways the line between x = -1.25 and -0.75, clear of the wall at -2.2. The z values
    // run from -1.8 at the door to -16.75 at the far end.
    for (int k = 0; k < 14; ++k) spots.push_back({-1.0f + 0.25f * std::sin(k * 1.7f), -1.8f - k * 1.15f});
    // Counting down draws the farthest person first, so nearer people and what they carry cover
    // those behind.
    for (int k = 13; k >= 0; --k) {
        Vec3 at{spots[k].x, 0, spots[k].z};
        Vec2 feet = cam.project(at);
        float sc = cam.scale(at);
        float h = sc * rng.range(1.65f, 1.9f);
        Person p = random_person(rng);
        p.side = 0.45f;
        contact_shadow(cv, feet.x + h * 0.08f, feet.y, h * 0.25f, h * 0.035f, 0.45f);
        // The load follows from the place in the queue and not from the generator, so neighbours
        // never carry the same thing.
        int load = k % 4;
        Pose pose = load == 3 ? standing() : carrying();
        if (load == 3) {  // a sports bag on the shoulder
            pose.r_upper = -5;
            pose.r_lower = -30;
        }
        Skeleton sk = draw_person(cv, feet, h, p, pose);
        // The three carried loads are centred near the midpoint between the hands. They are sized
        // with sc and not h, so a monitor has the same real size whether its owner is tall or
        // short.
        Vec2 mid = (sk.l_hand + sk.r_hand) * 0.5f;
        if (load == 0) {  // a monitor, screen outward
            float w = 0.42f * sc * 1.0f, mh = 0.38f * sc;
            cv.fill(rounded_rect(mid.x - w / 2, mid.y - mh * 0.75f, mid.x + w / 2, mid.y + mh * 0.25f, 0.03f * sc),
                    hex(0xd0c8b0) * sun.shade({0.2f, 0, 1}));
            cv.fill(
                rounded_rect(mid.x - w * 0.38f, mid.y - mh * 0.64f, mid.x + w * 0.38f, mid.y + mh * 0.08f, 0.04f * sc),
                hex(0x303a38));
            cv.fill(ellipse(mid.x - w * 0.15f, mid.y - mh * 0.45f, w * 0.12f, mh * 0.08f), hex(0x70807c), 0.6f);
        } else if (load == 1) {  // a tower case
            float w = 0.2f * sc, th = 0.45f * sc;
            Col beige = hex(0xd8d0b8) * sun.shade({0.2f, 0, 1});
            cv.fill(rect(mid.x - w / 2, mid.y - th * 0.7f, mid.x + w / 2, mid.y + th * 0.3f), beige);
            // The drive slots step down from the top: the first covers 0.62 to 0.56 of the case's
            // height above the hands' midpoint, the third 0.42 to 0.36.
            for (int b = 0; b < 3; ++b)
                cv.fill(rect(mid.x - w * 0.4f, mid.y - th * (0.62f - b * 0.1f), mid.x + w * 0.4f,
                             mid.y - th * (0.56f - b * 0.1f)),
                        beige * 0.7f);
            cv.fill(ellipse(mid.x + w * 0.25f, mid.y + th * 0.1f, w * 0.06f, w * 0.06f), hex(0x30e040));
        } else if (load == 2) {  // a box of gear
            float w = 0.5f * sc, bh = 0.32f * sc;
            Col card = hex(0xb08858) * sun.shade({0.2f, 0, 1});
            cv.fill(rect(mid.x - w / 2, mid.y - bh * 0.7f, mid.x + w / 2, mid.y + bh * 0.3f), card);
            cv.fill(rect(mid.x - w / 2, mid.y - bh * 0.1f, mid.x + w / 2, mid.y - bh * 0.02f), hex(0xc8b890));
        } else {  // bag hanging from the shoulder
            Vec2 sh = sk.r_shoulder;
            stroke(cv, {sh, sk.r_hand + Vec2{h * 0.02f, 0}}, 0.012f * h, hex(0x202020));
            cv.fill(rounded_rect(sk.r_hand.x - h * 0.02f, sk.r_hand.y - h * 0.02f, sk.r_hand.x + h * 0.2f,
                                 sk.r_hand.y + h * 0.11f, h * 0.03f),
                    hex(0x2050a0) * sun.shade({0, 0, 1}));
        }
    }
    look.tint = {1.04f, 1.0f, 0.94f};
    look.vignette = 0.3f;
}

void scene_football(Canvas& cv, Look& look) {
    Camera cam({0, 1.6f, 10.5f}, {0, 1.1f, -2}, 44);
    float hy = horizon_y(cam);
    sky_gradient(cv, {{0, hex(0x2c68c0)}, {hy - 30, hex(0x6a9ad8)}, {hy, hex(0xc8dcf0)}});
    clouds(cv, 0, hy - 8, hex(0xffffff), hex(0xa8b4c8), 0.55f, 44);
    tree_line(cv, hy + 1, 22, hex(0x305028), 15);

    Light sun;
    sun.dir = {-0.5f, 0.8f, 0.4f};
    sun.ambient = 0.55f;
    sun.diffuse = 0.55f;

    // The hall beyond the field.
    for (const Quad3& f : box_faces(cam, {-40, 0, -60}, {12, 9, -44})) {
        Vec3 n = f.normal();
        if (n.y > 0.5f) continue;
        float lit = sun.shade(n);
        textured_quad(cv, cam, f, [&](float s, float t) {
            Vec3 w = f.at(s, t);
            Col c = hex(0xd0c8b8) * lit;
            if (std::fmod(w.y, 0.6f) < 0.05f) c = c * 0.8f;
            // Windows repeat every 3 units with 2.4 of glass and 0.6 of wall. The 100 keeps the
            // argument positive, since the hall reaches x = -40: x = -10 leaves 0 and is glass, x
            // = -7.5 leaves 2.5 and is wall.
            if (w.y > 5.5f && w.y < 7.5f && std::fmod(w.x + 100, 3.0f) < 2.4f) c = hex(0x506070) * lit;
            return c;
        });
    }
    box(cv, cam, {-40.2f, 9, -60}, {12.2f, 9.5f, -43.8f}, hex(0x707078), sun);

    // Grass with mowing stripes.
    ground_plane(
        cv, cam, 0,
        [&](Vec3 p, float d) {
            // Each stripe is 3 units deep. At z = -8 the rest of 192 is 0, a light stripe; at z =
            // -4 the rest of 196 is 4, a dark one. The 200 keeps fabs from mirroring the stripes
            // on the pitch.
            float stripe = std::fmod(std::fabs(p.z + 200), 6.0f) < 3.0f ? 1.0f : 0.86f;
            float n = fbm(p.x * 2.5f, p.z * 2.5f, 9, 4);
            // Each cell of 1/40 unit gets its own brightness, without smoothing, and only for d
            // below 10, so the distant grass stays even. Subtracting 0.5 lets a blade be darker as
            // well as lighter.
            float blades =
                d < 10 ? 0.15f * (hash_unit(static_cast<int>(p.x * 40), static_cast<int>(p.z * 40), 3) - 0.5f) : 0;
            return hex(0x4a8a30) * (stripe * (0.75f + 0.45f * n + blades));
        },
        0, kViewH);

    // A small goal on the left.
    Col white = hex(0xf0f0f0);
    for (float x : {-9.0f, -6.0f}) box(cv, cam, {x, 0, -8}, {x + 0.1f, 2.0f, -7.9f}, white, sun);
    // The bar ends at -5.9 because the right post starts at -6 and is 0.1 wide.
    box(cv, cam, {-9.0f, 1.9f, -8}, {-5.9f, 2.0f, -7.9f}, white, sun);
    for (int k = 1; k < 12; ++k) {
        // These strings lean back from z = -8.6 at the bar's height to -9.2 on the ground.
        Vec2 a = cam.project({-9 + k * 0.25f, 2.0f, -8.6f}), b = cam.project({-9 + k * 0.25f, 0, -9.2f});
        stroke(cv, {a, b}, 0.15f, hex(0xe0e0e0), 0.5f);
    }
    for (int k = 1; k < 8; ++k) {
        float y = 2.0f * k / 8;
        // The cross strings follow the same slope as the upright ones: y = 2 gives z = -8.6 and y
        // = 0 would give -9.2. Changing one slope without the other pulls the net apart.
        Vec2 a = cam.project({-9, y, -8.6f - (2 - y) * 0.3f}), b = cam.project({-6, y, -8.6f - (2 - y) * 0.3f});
        stroke(cv, {a, b}, 0.15f, hex(0xe0e0e0), 0.5f);
    }
    // Bags as the other goal's posts.
    for (float x : {5.0f, 8.0f}) {
        // The centre is 0.15 above the ground and the bag is drawn 0.15 to each side of it, so it
        // rests on the grass.
        Vec2 b = cam.project({x, 0.15f, -6});
        float s = cam.scale({x, 0, -6});
        cv.fill(rounded_rect(b.x - 0.3f * s, b.y - 0.15f * s, b.x + 0.3f * s, b.y + 0.15f * s, 0.1f * s),
                hex(0x203060));
    }

    // Players, far ones first.
    Rng rng(9);
    struct Player {
        float x, z, phase;
        bool arms_up;
    };
    const Player players[] = {{-7, -6, 0.5f, false},      {-3, -9, -0.7f, false},   {3, -7, 0.8f, false},
                              {6.5f, -4, -0.4f, false},   {-4.5f, -2, 0.9f, false}, {1.2f, -1.5f, -0.9f, false},
                              {-1.2f, 2.5f, 0.6f, false}, {4.0f, 3.0f, -0.6f, true}};
    const uint32_t teams[2] = {0xd02020, 0xf0f0f0};
    // The position in the list decides the team, as shirts alternate, and also who has the ball,
    // which is index 5. Reordering the players changes both.
    int idx = 0;
    for (const Player& pl : players) {
        Vec3 at{pl.x, 0, pl.z};
        Vec2 feet = cam.project(at);
        float h = cam.scale(at) * rng.range(1.7f, 1.88f);
        Person p = random_person(rng);
        // The team's clothes overwrite the random ones after random_person has run, so the kit has
        // no effect on the generator's sequence.
        p.shirt = hex(teams[idx % 2]);
        p.trousers = idx % 2 ? hex(0x303850) : hex(0x202020);
        p.long_sleeves = false;
        p.side = -0.5f;
        contact_shadow(cv, feet.x + h * 0.25f, feet.y, h * 0.35f, h * 0.04f, 0.5f);
        Pose pose = pl.arms_up ? arms_up(30) : running(pl.phase);
        if (pl.arms_up) {
            pose.l_thigh = 10;
            pose.r_thigh = -12;
        }
        draw_person(cv, feet, h, p, pose);
        if (idx == 5) {  // the ball at his feet
            // The ball's centre height equals its radius of 0.11, so it touches the ground, and
            // its shadow goes at b.y + r, the lowest point on the screen.
            Vec3 ball{pl.x + 0.45f, 0.11f, pl.z + 0.2f};
            Vec2 b = cam.project(ball);
            float r = cam.scale(ball) * 0.11f;
            contact_shadow(cv, b.x + r * 1.2f, b.y + r, r * 1.6f, r * 0.4f, 0.6f);
            cv.fill(ellipse(b.x, b.y, r, r), [&](float x, float y) {
                float nx = (x - b.x) / r, ny = (y - b.y) / r;
                // Screen y grows downwards, so negative nx and ny are the upper left, the side the
                // sun is on. At (-0.5, -0.6) the sum is 1.21 and is clamped to 1; at (0.5, 0.6) it
                // falls just below 0 and becomes 0.
                float l = clamp01(0.6f - 0.5f * nx - 0.6f * ny);
                bool patch = std::fabs(std::sin(nx * 5) * std::sin(ny * 5)) > 0.55f;
                return Rgba{(patch ? hex(0x202020) : hex(0xf8f8f8)) * (0.45f + 0.7f * l), 1};
            });
        }
        ++idx;
    }
    look.tint = {1.02f, 1.0f, 0.96f};
    look.vignette = 0.25f;
    look.glow_near = 0;
    look.glow_far = 0;
}

void scene_group_photo(Canvas& cv, Look& look) {
    Camera cam({0, 1.2f, 5.4f}, {0, 1.3f, 0}, 38);
    float hy = horizon_y(cam);
    sky_gradient(cv, {{0, hex(0x34508a)}, {hy - 70, hex(0x8a7aa8)}, {hy - 30, hex(0xf0a090)}, {hy, hex(0xffd098)}});
    clouds(cv, 0, hy - 30, hex(0xffc0a0), hex(0x6a6090), 0.35f, 52);
    // The low sun to the right, behind the trees.
    Vec2 sun_at = {kViewW * 0.82f, hy - 6};
    soft_spot(cv, sun_at.x, sun_at.y, 160, 70, hex(0xffa860), 0.6f);
    soft_spot(cv, sun_at.x, sun_at.y, 14, 14, hex(0xfff0c0), 1, Blend::Add, Layer::Glow);
    cv.fill(ellipse(sun_at.x, sun_at.y, 7, 7), hex(0xfff8e0) * 1.6f);
    tree_line(cv, hy + 1, 14, hex(0x2a2438), 61);

    // The hall behind them, grey in the morning shade, its windows still lit.
    Light dawn;
    dawn.dir = {0.8f, 0.2f, -0.2f};
    dawn.ambient = 0.45f;
    dawn.diffuse = 0.4f;
    for (const Quad3& f : box_faces(cam, {-30, 0, -40}, {8, 9, -26})) {
        Vec3 n = f.normal();
        if (n.y > 0.5f) continue;
        float lit = dawn.shade(n);
        textured_quad(cv, cam, f, [&](float s, float t) {
            Vec3 w = f.at(s, t);
            Col c = cladding(w, hex(0x9a90a0) * (0.55f * lit), 3);
            // The window colour leaves out lit, so the glass keeps its brightness whatever the
            // dawn light does to the wall. The test on n.z limits the windows to the front.
            if (n.z > 0.5f && w.y > 5.3f && w.y < 7.3f && std::fmod(w.x + 100, 3.0f) < 2.4f) c = hex(0xffc880) * 0.7f;
            return c;
        });
    }
    ground_plane(cv, cam, 0, [&](Vec3 p, float) {
        float n = fbm(p.x * 2, p.z * 2, 71, 4);
        Col c = hex(0x6a6458) * (0.6f + 0.4f * n);
        if (p.z > -6) c = hex(0x5a7038) * (0.55f + 0.45f * n);  // grass in front of the car park
        // The warmth rises from nothing at x = -5 to 0.4 at x = 15, towards the sun's side, and
        // stays level beyond those ends.
        float warm = clamp01((p.x + 5) / 20) * 0.4f;
        return c + hex(0xff9050) * (warm * 0.15f);
    });

    // Five of us in a row, the banner held by the middle three.
    struct Member {
        float x, h;
        uint32_t hair;
        Hair style;
        bool beard;
        float up;
    };
    // The order matters: the banner is hung from entries 1 and 3 of the skeletons, which are
    // stored in this order from left to right.
    const Member crew[] = {{-1.75f, 1.78f, 0x2a1a10, Hair::Cap, false, 1},
                           {-0.85f, 1.86f, 0x6b4a2a, Hair::Short, true, 0},
                           {0.0f, 1.70f, 0x1a1a1a, Hair::Long, false, 0},
                           {0.85f, 1.82f, 0xb08850, Hair::Short, false, 0},
                           {1.75f, 1.74f, 0x4a3020, Hair::Curly, false, 1}};
    std::vector<Skeleton> bones;
    for (const Member& m : crew) {
        Vec3 at{m.x, 0, 0};
        Vec2 feet = cam.project(at);
        float h = cam.scale(at) * m.h;
        Person p;
        p.hair = hex(m.hair);
        p.style = m.style;
        p.beard = m.beard;
        p.shirt = hex(0x161616);
        p.trousers = hex(0x2b3a5a);
        p.cap = hex(0x202020);
        p.skin = hex(m.x < 0 ? 0xe0b090 : 0xd8a080);
        p.light = 0.9f;
        p.side = 0.35f;
        p.rim = hex(0xffb070);
        p.rim_side = 1;
        contact_shadow(cv, feet.x - h * 0.3f, feet.y, h * 0.45f, h * 0.035f, 0.45f);
        // The outer two raise their outer arm, and the second pose is the first one mirrored: the
        // arm pairs are swapped and their signs turned. The middle three bend both arms towards
        // the banner. The values are positional and depend on the field order of Pose.
        Pose pose = m.up > 0 ? (m.x < 0 ? Pose{-150, -170, -15, 35, 4, 2, -4, -2, 0, true}
                                        : Pose{15, -35, 150, 170, 4, 2, -4, -2, 0, true})
                             : Pose{12, 40, -12, -40, 4, 2, -4, -2, 0, true};
        bones.push_back(draw_person(cv, feet, h, p, pose));
        // The raven on each shirt.
        Skeleton& sk = bones.back();
        draw_raven(cv, {sk.neck.x + h * 0.03f, sk.neck.y + h * 0.12f}, h * 0.09f, hex(0xd8d8d8));
    }
    // The banner across the middle three, held at the hands.
    Vec2 a = bones[1].l_hand, b = bones[3].r_hand;
    // The higher hand sets the top edge, which keeps the banner level when the hands differ in
    // height. It is a fixed 26 pixels high.
    float top = std::min(a.y, b.y) - 6, bottom = top + 26;
    cv.fill(quad({a.x, top}, {b.x, top}, {b.x, bottom}, {a.x, bottom}), [&](float x, float y) {
        // The fill passes screen pixels, so they are converted to 0..1 here. t already grows
        // downwards, so the text needs no flip as it does on the wall banners.
        float s = (x - a.x) / (b.x - a.x), t = (y - top) / (bottom - top);
        float fold = 0.85f + 0.15f * std::sin(s * 30 + t * 3);
        Col c = hex(0x101014) * fold;
        // The name starts at 0.36 of the width, leaving the left part for the raven centred at
        // 0.18.
        if (text_mask("KORVEN", (s - 0.36f) / 0.58f, (t - 0.28f) / 0.44f, 0.3f) > 0) c = hex(0xf0f0f0) * fold;
        return Rgba{c, 1};
    });
    draw_raven(cv, {a.x + (b.x - a.x) * 0.18f, (top + bottom) / 2}, 26, hex(0xf0f0f0));
    // The hands over the banner's edge.
    for (Vec2 h : {a, b}) cv.fill(ellipse(h.x, h.y, 2.2f, 2.6f), hex(0xd8a080));

    look.tint = {1.06f, 0.98f, 0.92f};
    look.vignette = 0.4f;
    look.glow_far_radius = 14;
}

}  // namespace photos
