/*
 * Draws people as stacks of filled polygons whose sizes are all fractions of one height or size,
 * so a figure scales as a whole. A pose supplies absolute limb angles, and joints are chained from
 * the hips outward. For a full figure the parts are first collected from back to front, then
 * painted twice: once shifted in the rim colour, once in their own colours on top. Later parts
 * hide earlier ones, so the order of the pushes is the depth order.
 */
#include "figures.h"

#include <cmath>

#include "shapes.h"

namespace photos {

namespace {

constexpr float kDeg = 3.14159265f / 180;

// View y grows downward, so 0 degrees gives (0, 1), straight down, 90 gives (1, 0) and 180 gives
// (0, -1).
Vec2 dir(float deg) { return {std::sin(deg * kDeg), std::cos(deg * kDeg)}; }

// Parts are stored rather than painted at once because the rim needs every outline before the
// first part is painted.
struct Part {
    Poly shape;
    Col colour;
};

// Paints a part lit from one side: brighter on that side of the figure, darker on the other.
void paint_part(Canvas& cv, const Part& part, float cx, float half_w, const Person& p) {
    cv.fill(part.shape, [&](float x, float) {
        // Measured from the figure's middle, not the part's, so shading runs evenly across the
        // body. With side 0.3 and light 1, the right edge gets 1.105 and the left 0.895.
        float s = std::clamp((x - cx) / half_w, -1.5f, 1.5f) * p.side;
        return Rgba{part.colour * (p.light * (1 + 0.35f * s)), 1};
    });
}

}  // namespace

Pose standing() { return {}; }

Pose arms_up(float spread) {
    Pose p;
    // Negative angles point to screen left, so the arms mirror each other. A spread of 20 puts the
    // left upper arm at -160 and its forearm at -170, closer to vertical.
    p.l_upper = -180 + spread;
    p.l_lower = -180 + spread * 0.5f;
    p.r_upper = 180 - spread;
    p.r_lower = 180 - spread * 0.5f;
    p.smile = true;
    return p;
}

Pose walking(float phase) {
    Pose p;
    p.l_thigh = 18 * phase;
    // The shin trails the thigh by 8 degrees at any phase, which keeps the knee slightly bent.
    // Phase 1 gives the left leg 18 and 10, the right -18 and -26.
    p.l_shin = 18 * phase - 8;
    p.r_thigh = -18 * phase;
    p.r_shin = -18 * phase - 8;
    // Each arm swings against the leg on its own side.
    p.l_upper = -14 * phase + 4;
    p.r_upper = 14 * phase - 4;
    p.l_lower = p.l_upper + 12;
    p.r_lower = p.r_upper + 12;
    return p;
}

Pose running(float phase) {
    Pose p;
    p.lean = 12;
    p.l_thigh = 45 * phase + 10;
    p.l_shin = 45 * phase - 30;
    p.r_thigh = -45 * phase + 10;
    p.r_shin = -45 * phase - 35;
    p.l_upper = -40 * phase + 10;
    // The forearm is set from the upper arm, so the elbow keeps its 70 degree bend through the
    // whole stride.
    p.l_lower = p.l_upper + 70;
    p.r_upper = 40 * phase + 10;
    p.r_lower = p.r_upper + 70;
    return p;
}

Pose carrying() {
    Pose p;
    p.l_upper = 15;
    // Both forearms turn inward across the body, 15 degrees below level.
    p.l_lower = 75;
    p.r_upper = -15;
    p.r_lower = -75;
    return p;
}

Skeleton draw_person(Canvas& cv, Vec2 feet, float h, const Person& p, const Pose& pose) {
    Skeleton sk;
    float b = p.build;
    // Joints are measured up from the feet. Without lean, the hips at 0.48, torso 0.33, neck
    // 0.035, head offset 0.075 and head radius 0.07 add up to 0.99 of h.
    Vec2 hips = feet + Vec2{0, -0.48f * h};
    Vec2 lean = dir(180 + pose.lean) * (0.33f * h);  // from hips to the shoulder line
    Vec2 shoulders = hips + lean;
    // This is the torso direction turned a quarter and scaled to length 1, so shoulders and hips
    // tilt with the body. h must not be zero, as the length is a divisor.
    Vec2 side = Vec2{-lean.y, lean.x} * (1 / length(lean));  // toward screen right
    if (side.x < 0) side = side * -1;
    Vec2 l_sh = shoulders - side * (0.105f * h * b), r_sh = shoulders + side * (0.105f * h * b);
    Vec2 neck = shoulders + dir(180 + pose.lean) * (0.035f * h);
    // The head takes half the torso's lean, which keeps it more upright.
    Vec2 head = neck + dir(180 + pose.lean * 0.5f) * (0.075f * h);
    float head_rx = 0.058f * h, head_ry = 0.07f * h;
    float cx = hips.x + lean.x * 0.5f, half_w = 0.13f * h * b;

    std::vector<Part> parts;
    Col sleeve = p.shirt;
    Col forearm = p.long_sleeves ? p.shirt : p.skin;

    // Legs.
    auto leg = [&](float hip_dx, float thigh, float shin) {
        Vec2 hip = hips + side * (hip_dx * h * b);
        // Legs hang from the hips and are not pinned to the ground, so a bent leg lifts its shoe
        // above the feet position.
        Vec2 knee = hip + dir(thigh) * (0.24f * h);
        Vec2 ankle = knee + dir(shin) * (0.22f * h);
        parts.push_back({tapered(hip, knee, 0.05f * h * b, 0.04f * h), p.trousers});
        parts.push_back({tapered(knee, ankle, 0.04f * h, 0.033f * h), p.trousers});
        // A leg swung beyond 30 degrees pushes the shoe fully to that side, the positive side
        // being tested first. Otherwise the shoes point slightly outward, as in walking, where no
        // angle passes 26 for phases within -1 to 1.
        float toe = (shin > 30 || thigh > 30)     ? 1.0f
                    : (shin < -30 || thigh < -30) ? -1.0f
                                                  : (hip_dx < 0 ? -0.4f : 0.4f);
        parts.push_back({ellipse(ankle.x + toe * 0.02f * h, ankle.y + 0.012f * h, 0.045f * h, 0.022f * h), p.shoes});
    };
    leg(-0.045f, pose.l_thigh, pose.l_shin);
    leg(0.045f, pose.r_thigh, pose.r_shin);

    // Torso: a trapezoid from the shoulders to the hips, rounded by a capsule along the shoulders.
    Vec2 l_hip = hips - side * (0.085f * h * b), r_hip = hips + side * (0.085f * h * b);
    // The lower edge reaches 0.02 of h below the hips to cover the tops of the legs.
    parts.push_back({quad(l_sh + Vec2{0, 0.01f * h}, r_sh + Vec2{0, 0.01f * h}, r_hip + Vec2{0, 0.02f * h},
                          l_hip + Vec2{0, 0.02f * h}),
                     p.shirt});
    parts.push_back({capsule(l_sh + Vec2{0, 0.025f * h}, r_sh + Vec2{0, 0.025f * h}, 0.03f * h), p.shirt});

    // Arms.
    auto arm = [&](Vec2 sh, float upper, float lower, Vec2& hand) {
        Vec2 elbow = sh + dir(upper) * (0.17f * h);
        // hand refers to a Skeleton field, so laying out the arm also records where the hand ended
        // up for the caller.
        hand = elbow + dir(lower) * (0.15f * h);
        parts.push_back({tapered(sh, elbow, 0.036f * h * b, 0.03f * h), sleeve});
        parts.push_back({tapered(elbow, hand, 0.028f * h, 0.024f * h), forearm});
        parts.push_back({ellipse(hand.x, hand.y, 0.027f * h, 0.03f * h), p.skin});
    };
    // Arms follow the torso so they can cross in front of it, and precede the head so raised arms
    // pass behind it.
    arm(l_sh, pose.l_upper, pose.l_lower, sk.l_hand);
    arm(r_sh, pose.r_upper, pose.r_lower, sk.r_hand);

    // Neck and head.
    parts.push_back({capsule(shoulders, neck + Vec2{0, -0.01f * h}, 0.026f * h), p.skin});
    // From behind, the head oval itself is hair-coloured, unless the figure is bald.
    Col head_col = p.back && p.style != Hair::Bald ? p.hair : p.skin;
    // Long hair goes in before the face but after the torso, so it frames the face and falls over
    // the shoulders.
    if (p.style == Hair::Long) {
        parts.push_back({rounded_rect(head.x - head_rx * 1.15f, head.y - head_ry * 0.6f, head.x + head_rx * 1.15f,
                                      head.y + head_ry * 1.9f, head_rx * 0.8f),
                         p.hair});
    }
    if (p.style == Hair::Curly)
        parts.push_back({ellipse(head.x, head.y - head_ry * 0.2f, head_rx * 1.35f, head_ry * 1.2f), p.hair});
    if (!p.back && p.style != Hair::Bald && p.style != Hair::Cap)
        parts.push_back({ellipse(head.x, head.y - 0.012f * h, head_rx * 1.08f, head_ry * 1.02f), p.hair});
    if (p.back) {
        parts.push_back({ellipse(head.x, head.y, head_rx, head_ry), head_col});
    } else {
        // The face is smaller and lower than the hair oval beneath it, so a strip of hair stays
        // visible: about 3 units above the forehead at h = 100, with the chin clear. Bald and
        // capped heads have no such oval, so the face keeps full size.
        Vec2 face = head + Vec2{0, p.style == Hair::Bald || p.style == Hair::Cap ? 0 : 0.01f * h};
        float fr = p.style == Hair::Bald || p.style == Hair::Cap ? 1.0f : 0.9f;
        parts.push_back({ellipse(face.x, face.y, head_rx * fr, head_ry * fr), p.skin});
        if (p.beard)
            parts.push_back({ellipse(face.x, face.y + head_ry * 0.55f, head_rx * 0.75f, head_ry * 0.42f), p.hair});
    }
    if (p.style == Hair::Cap) {
        parts.push_back({ellipse(head.x, head.y - head_ry * 0.35f, head_rx * 1.05f, head_ry * 0.7f), p.cap});
        if (!p.back)
            parts.push_back({ellipse(head.x + head_rx * 0.4f, head.y - head_ry * 0.2f, head_rx * 0.9f, head_ry * 0.22f),
                             p.cap * 0.8f});
    }

    // Rim light: the whole silhouette, shifted toward the rim side, under the figure.
    if (p.rim.r + p.rim.g + p.rim.b > 0) {
        // The shift is at least 0.5 view units, which applies below h = 25, so small figures still
        // show a rim.
        float dx = std::max(0.5f, 0.02f * h) * p.rim_side;
        for (const Part& part : parts) {
            Poly s = part.shape;
            for (Vec2& v : s) v = v + Vec2{dx, -std::fabs(dx) * 0.5f};
            cv.fill(s, p.rim);
        }
    }
    // Painting over the shifted copies leaves only a thin sliver of rim showing along one side and
    // the top.
    for (const Part& part : parts) paint_part(cv, part, cx, half_w, p);

    // Eyes and mouth on faces big enough to show them.
    if (!p.back && head_rx > 2.2f) {
        // Reached when h is above about 38. Eyes and mouth use flat colours, so p.light does not
        // change them.
        float ey = head.y + 0.006f * h, ex = head_rx * 0.38f;
        float er = std::max(0.35f, head_rx * 0.12f);
        Col eye = hex(0x1a1210);
        cv.fill(ellipse(head.x - ex, ey, er, er * 1.2f), eye);
        cv.fill(ellipse(head.x + ex, ey, er, er * 1.2f), eye);
        // A beard covers the mouth area, so the smile is left out.
        if (pose.smile && !p.beard)
            cv.fill(ellipse(head.x, head.y + head_ry * 0.5f, head_rx * 0.3f, head_ry * 0.16f), hex(0x6a2a22));
    }

    sk.head = head;
    sk.neck = neck;
    sk.l_shoulder = l_sh;
    sk.r_shoulder = r_sh;
    sk.hips = hips;
    // This is the vertical radius; the head is narrower across.
    sk.head_r = head_ry;
    return sk;
}

void draw_head_back(Canvas& cv, Vec2 base, float s, const Person& p) {
    auto part = [&](const Poly& poly, Col c) {
        cv.fill(poly, [&](float x, float y) {
            float t = std::clamp((x - base.x) / (0.5f * s), -1.5f, 1.5f) * p.side;
            // Runs from 0 at one size above base to 1 at 0.3 below it, taking the light factor
            // from 1.25 down to 0.7.
            float down = std::clamp((y - base.y + s) / (1.3f * s), 0.0f, 1.0f);  // light from above fades downward
            return Rgba{c * (p.light * (1 + 0.3f * t) * (1.25f - 0.55f * down)), 1};
        });
    };
    auto rim = [&](const Poly& poly) {
        if (p.rim.r + p.rim.g + p.rim.b <= 0) return;
        Poly q = poly;
        // The copy moves sideways and up, so the rim shows on one side and along the top once the
        // real shape covers it.
        for (Vec2& v : q) v = v + Vec2{0.06f * s * p.rim_side, -0.04f * s};
        cv.fill(q, p.rim);
    };
    // Sloping shoulders: a wide oval over the upper body.
    Poly shoulders = ellipse(base.x, base.y - 0.12f * s, 0.52f * s * p.build, 0.3f * s);
    Poly body = rect(base.x - 0.52f * s * p.build, base.y - 0.12f * s, base.x + 0.52f * s * p.build, base.y + 0.4f * s);
    // Spans the gap between the head's lower edge at 0.49 of s above base and the shoulders' top
    // at 0.42, overlapping both.
    Poly neck = rect(base.x - 0.09f * s, base.y - 0.6f * s, base.x + 0.09f * s, base.y - 0.35f * s);
    float hy = base.y - 0.72f * s;
    Poly head = ellipse(base.x, hy, 0.19f * s, 0.23f * s);
    Poly hair = p.style == Hair::Curly  ? ellipse(base.x, hy - 0.04f * s, 0.25f * s, 0.26f * s)
                : p.style == Hair::Long ? rounded_rect(base.x - 0.21f * s, hy - 0.24f * s, base.x + 0.21f * s,
                                                       base.y - 0.25f * s, 0.15f * s)
                                        : ellipse(base.x, hy - 0.02f * s, 0.2f * s, 0.22f * s);
    // Both rims must come before any part, or they would cover the figure instead of peeking out
    // behind it.
    rim(shoulders);
    rim(head);
    part(body, p.shirt);
    part(shoulders, p.shirt);
    part(neck, p.skin);
    part(head, p.skin);
    // A cap replaces the hair here, so skin shows below it; a bald head stays as painted.
    if (p.style == Hair::Cap) {
        part(ellipse(base.x, hy - 0.06f * s, 0.21f * s, 0.18f * s), p.cap);
    } else if (p.style != Hair::Bald) {
        part(hair, p.hair);
    }
}

// The order of the rng calls is part of the result: adding or moving one changes this person and
// those drawn later from the same rng. Fields not set here, such as light, rim and back, keep
// their defaults for the caller to fill in.
Person random_person(Rng& rng) {
    static const uint32_t skins[] = {0xe8b896, 0xd9a07a, 0xc68a64, 0xf0c8a8, 0x8d5a3c, 0xe0ac88};
    static const uint32_t hairs[] = {0x2a1a10, 0x4a3020, 0x6b4a2a, 0xb08850, 0x1a1a1a, 0x803820, 0xd0b070};
    static const uint32_t shirts[] = {0x1c1c1c, 0x202020, 0x30305a, 0x7a1818, 0x2a5a2a, 0x5a5a5a, 0x1c2a4a,
                                      0xc0b8a0, 0x6a2a6a, 0x205a6a, 0x1a1a1a, 0x8a6a20, 0xd0d0d0, 0x283848};
    static const uint32_t trousers[] = {0x2b3a5a, 0x22304a, 0x1e1e1e, 0x4a4030, 0x37465e, 0x303030};
    Person p;
    // The number passed to below must match the table's length, here and for the other tables.
    p.skin = hex(skins[rng.below(6)]);
    p.hair = hex(hairs[rng.below(7)]);
    p.shirt = hex(shirts[rng.below(14)]);
    p.trousers = hex(trousers[rng.below(6)]);
    int s = rng.below(10);
    // Out of ten values, 0 to 4 give short hair, 5 and 6 long, 7 curly, 8 a cap and 9 bald.
    p.style = s < 5 ? Hair::Short : s < 7 ? Hair::Long : s < 8 ? Hair::Curly : s < 9 ? Hair::Cap : Hair::Bald;
    static const uint32_t caps[] = {0xb02020, 0x203080, 0x202020, 0x2a6a2a};
    // The cap colour is picked even for people without a cap, so the calls to rng do not depend on
    // the style.
    p.cap = hex(caps[rng.below(4)]);
    p.beard = rng.chance(0.15f);
    p.long_sleeves = rng.chance(0.3f);
    p.build = rng.range(0.9f, 1.15f);
    return p;
}

}  // namespace photos
