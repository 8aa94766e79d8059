// Pieces the party scenes share: skies, ground planes, furniture, CRT monitors, screen pictures, the raven.
#pragma once

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "camera.h"
#include "figures.h"
#include "noise.h"
#include "shapes.h"

namespace photos {

// A smooth scalar field over a region of the view, computed on a coarse grid and sampled bilinearly: for
// low-frequency noise that need not be evaluated at every sample.
class Field {
public:
    Field(float x0, float y0, float x1, float y1, float step, const std::function<float(float, float)>& fn);
    float at(float x, float y) const;

private:
    float x0_, y0_, step_;
    int w_, h_;
    std::vector<float> v_;
};

// Screen y of the horizon (the vanishing line of horizontal planes).
float horizon_y(const Camera& cam);

// Fills the frame with colour stops down the screen (y, colour), in order of y.
void sky_gradient(Canvas& cv, const std::vector<std::pair<float, Col>>& stops);
// Soft clouds between two screen heights: bright on top, shade below; cover 0 (none) to 1 (overcast).
void clouds(Canvas& cv, float y0, float y1, Col lit, Col shade, float cover, uint32_t seed);
// A ragged silhouette of treetops standing on base_y.
void tree_line(Canvas& cv, float base_y, float height, Col c, uint32_t seed);

// A horizontal plane at height y filling the screen below the horizon; paint(world point, distance) -> colour.
void ground_plane(Canvas& cv, const Camera& cam, float y, const std::function<Col(Vec3, float)>& paint, float y_top = 0,
                  float y_bottom = kViewH);
// A vertical or any flat quad painted by (s, t) in world-space texture.
void textured_quad(Canvas& cv, const Camera& cam, const Quad3& q, const std::function<Col(float, float)>& paint);
// A quad that gives light: painted on the picture and, scaled by glow, on the glow layer.
void emissive_quad(Canvas& cv, const Camera& cam, const Quad3& q, const std::function<Col(float, float)>& paint,
                   float glow);

using ScreenPicture = std::function<Col(float s, float t)>;  // s across, t up, both 0..1

// A CRT monitor standing on a surface: base_front is the middle of the bottom front edge; the screen faces +z
// (toward a camera at larger z) when facing > 0, else -z. Returns the screen quad.
Quad3 crt_monitor(Canvas& cv, const Camera& cam, Vec3 base_front, float width, int facing, const ScreenPicture& pic,
                  const Light& light, float glow = 0.8f, Col casing = hex(0xc8c0a8));
// A table: top slab [lo, hi] and four legs down to the floor at y = 0.
void table(Canvas& cv, const Camera& cam, Vec3 lo, Vec3 hi, Col top, Col legs, const Light& light);

// Screen pictures.
Col screen_code(float s, float t, uint32_t seed);       // a text editor: blue with lines of text
Col screen_tracker(float s, float t, uint32_t seed);    // a tracker: rows of notes in columns
Col screen_plasma(float s, float t, float phase);       // a colourful demo effect
Col screen_dark_demo(float s, float t, uint32_t seed);  // a dark screen with a glowing shape

// The raven of the group's emblem in flight, wings up, beak to the right, centred on c, `size` across.
std::vector<Poly> raven_shapes(Vec2 c, float size, bool facing_left = false);
void draw_raven(Canvas& cv, Vec2 c, float size, Col col, bool facing_left = false, Blend blend = Blend::Normal,
                Layer layer = Layer::Base);

// A soft elliptical shadow on the ground under something.
void contact_shadow(Canvas& cv, float cx, float cy, float rx, float ry, float strength = 0.6f);
// A cone of light from a point downward to an ellipse, additive, with haze.
void light_cone(Canvas& cv, Vec2 top, float top_r, Vec2 bottom, float bottom_r, Col c, float strength);

// A small picture sampled with bilinear filtering; (s, t) with t upward.
struct Texture {
    int w = 0, h = 0;
    std::vector<Col> px;
    Col sample(float s, float t) const;
    Col nearest(float s, float t) const;
    ScreenPicture picture() const {
        return [this](float s, float t) { return sample(s, t); };
    }
};
Texture make_texture(int w, int h, const std::function<Col(float s, float t)>& fn);
// Pixel art: a coarse grid of cells, each the colour of the shape under its centre, outlined in dark where it
// borders a differently coloured cell that is not background.
struct ArtShape {
    Poly shape;  // in (s, t') with t' downward, 0..1
    Col colour;
};
Texture pixel_art(int w, int h, Col background, const std::vector<ArtShape>& shapes, Col outline);
bool inside(const Poly& p, Vec2 v);

// The sports hall from inside: x -20..20, floor y = 0, ceiling y = 9, far wall (the stage end) z = -30,
// near wall z = 14.
struct Room {
    float ambient = 0.08f;           // general light level on the surfaces
    bool day = false;                // daylight through the high windows
    bool lamps = false;              // ceiling lamps lit
    std::function<Col(Vec3)> light;  // extra light falling on a point of floor or wall
};
constexpr float kRoomLeft = -20, kRoomRight = 20, kRoomFar = -30, kRoomNear = 14, kRoomHeight = 9;
void draw_room(Canvas& cv, const Camera& cam, const Room& room);

// The stage at the far wall with the big projection screen above it and speaker stacks either side.
// Returns the screen quad.
Quad3 draw_stage(Canvas& cv, const Camera& cam, const ScreenPicture& pic, float brightness, const Light& light);
// Light thrown into the hall by the big screen, for Room::light.
Col screen_spill(Vec3 p, Col colour, float strength);

// An audience seen from behind: heads and shoulders on a jittered grid between two depths, far ones first.
// Each is lit from the front by `front` (rim light) and generally by `fill`.
struct Crowd {
    float x0 = -9, x1 = 9, z_far = -18, z_near = 6;
    float spacing = 0.9f;
    float shoulder_y = 1.45f;  // standing; about 1.0 seated
    float fill = 0.35f;
    Col rim = hex(0x8090c0);
    uint32_t seed = 1;
    float arms_up = 0;  // share of people with arms raised
    bool rows = false;  // seated in straight rows
};
void draw_crowd(Canvas& cv, const Camera& cam, const Crowd& crowd);

// A stackable chair (seat, back, legs) facing -z at `at` (floor, seat centre); a stack of n.
void chair_stack(Canvas& cv, const Camera& cam, Vec3 at, int n, Col seat, Col frame, const Light& light);
// A car, its length along z, at `at` (floor, centre).
void car(Canvas& cv, const Camera& cam, Vec3 at, Col paint, const Light& light);

}  // namespace photos
