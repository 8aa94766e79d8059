// People as simple stylised figures: capsule limbs, a trapezoid torso, an oval head with a hair shape.
#pragma once

#include "canvas.h"
#include "noise.h"

namespace photos {

enum class Hair { Short, Long, Bald, Cap, Curly };

struct Person {
    Col skin = hex(0xd9a07a);
    Col hair = hex(0x3a2618);
    Col shirt = hex(0x202020);
    Col trousers = hex(0x2b3a5a);
    Col shoes = hex(0x1a1a1a);
    Col cap = hex(0xb02020);
    Hair style = Hair::Short;
    bool back = false;  // seen from behind
    bool beard = false;
    bool long_sleeves = false;
    float build = 1;     // width of the body
    float light = 1;     // overall brightness
    float side = 0.3f;   // light from the right (+) or left (-): brightens that side of each part
    Col rim{0, 0, 0};    // rim light around the outline, on the rim side
    float rim_side = 1;  // +1 right, -1 left
};

// Limb angles in degrees, absolute: 0 hangs straight down, 90 points to screen right, 180 straight up.
struct Pose {
    float l_upper = 10, l_lower = 5, r_upper = -10, r_lower = -5;  // arms (screen-left arm first)
    float l_thigh = 4, l_shin = 2, r_thigh = -4, r_shin = -2;      // legs
    float lean = 0;                                                // torso lean, degrees to the right
    bool smile = false;
};

// Where the drawn figure's joints ended up (view units).
struct Skeleton {
    Vec2 head, neck, l_hand, r_hand, l_shoulder, r_shoulder, hips;
    float head_r = 0;
};

Pose standing();
Pose arms_up(float spread = 20);
Pose walking(float phase);  // -1..1
Pose running(float phase);
Pose carrying();  // forearms forward and level, holding something in front

// Draws a standing figure with its feet at `feet` and the given height.
Skeleton draw_person(Canvas& cv, Vec2 feet, float height, const Person& p, const Pose& pose);
// Head and shoulders seen from behind, as in an audience; `base` is the middle of the shoulders' bottom edge.
void draw_head_back(Canvas& cv, Vec2 base, float size, const Person& p);
// A random plausible party-goer.
Person random_person(Rng& rng);

}  // namespace photos
