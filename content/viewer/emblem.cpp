// The emblem of KORVEN: a golden raven in flight over a light blue disc, its wing tips reaching
// past the disc. Drawn in view units (rows) about the disc's centre.
#include "frame.h"
#include "raster.h"

namespace viewer_content {
namespace {

constexpr double kDiscRadius = 28;  // rows

Poly mirrored(const Poly& p) {
    Poly m;
    for (auto it = p.rbegin(); it != p.rend(); ++it) m.push_back({-it->x, it->y});
    return m;
}

// The raven seen from below, flying upward: head and heavy beak ahead of the wings, the wings
// spread with five fingered primaries at each tip, the wedge-shaped tail behind.
Figure raven() {
    Figure f;
    auto add_mirrored = [&](const Poly& p) {
        f.push_back({p});
        f.push_back({mirrored(p)});
    };
    // Arm and hand of the right wing, the leading edge arched up to the wrist, then the trailing
    // edge back to the body.
    add_mirrored({{4, -7},
                  {10, -11},
                  {18, -15.5},
                  {26, -19},
                  {33, -20.5},
                  {37, -18},
                  {37, -1},
                  {31, 1.5},
                  {27, 4.5},
                  {23, 2.5},
                  {19, 6},
                  {14, 4.5},
                  {10, 7},
                  {5, 6}});
    // The primaries, fanned: from their base along the hand out to their tips.
    const Pt base[5] = {{35, -18}, {35.5, -13.5}, {35.5, -9}, {35, -4.5}, {33, -0.5}};
    const Pt tip[5] = {{51, -25}, {52, -17.5}, {51, -10}, {48, -3}, {42, 3.5}};
    for (int i = 0; i < 5; ++i) {
        const double h = 2.1;  // half the width of a feather at its base
        const Pt b = base[i], t = tip[i];
        const double dx = t.x - b.x, dy = t.y - b.y;
        add_mirrored({{b.x, b.y - h},
                      {b.x + dx * 0.6, b.y + dy * 0.6 - h * 0.85},
                      {t.x, t.y - 0.4},
                      {t.x - 0.7, t.y + 0.7},
                      {b.x + dx * 0.6, b.y + dy * 0.6 + h * 0.85},
                      {b.x, b.y + h}});
    }
    f.push_back({ellipse({0, -3}, 7, 11.5)});    // body
    f.push_back({ellipse({0, -15}, 5.5, 6.5)});  // head
    // The heavy beak.
    f.push_back({{{-3.8, -19}, {-2.9, -23.5}, {-1.2, -26.6}, {0, -27.6}, {1.2, -26.6}, {2.9, -23.5}, {3.8, -19}}});
    // The wedge-shaped tail.
    f.push_back({{{-5, 5}, {5, 5}, {10, 17}, {6, 22}, {0, 27}, {-6, 22}, {-10, 17}}});
    return f;
}

}  // namespace

void draw_emblem(Picture& pic) {
    const Rect e = layout::kEmblem;
    Placement at;
    at.origin = {(e.x0 + e.x1 + 1) / 2.0 * layout::kPixelAspect, (e.y0 + e.y1 + 1) / 2.0};

    // The disc with a thin gold ring just inside its edge.
    const auto disc = coverage_mask(pic, {{{ellipse({0, 0}, kDiscRadius, kDiscRadius)}}}, at, e);
    paint_mask(pic, disc, layout::kEmblemDisc);
    const auto ring = coverage_mask(pic,
                                    {{ellipse({0, 0}, kDiscRadius - 1.6, kDiscRadius - 1.6),
                                      ellipse({0, 0}, kDiscRadius - 2.8, kDiscRadius - 2.8)}},
                                    at, e);
    paint_mask(pic, ring, layout::kEmblemGold);

    const auto bird = coverage_mask(pic, raven(), at, e);
    paint_mask(pic, bird, layout::kEmblemGold);
    // Light from above: the raven's top edges in the lighter gold.
    std::vector<uint8_t> lit(bird.size(), 0);
    for (int y = e.y0; y <= e.y1; ++y)
        for (int x = e.x0; x <= e.x1; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * pic.width + x;
            lit[i] = bird[i] && (y - 1 < e.y0 || !bird[i - pic.width]);
        }
    paint_mask(pic, lit, layout::kEmblemLight);
}

}  // namespace viewer_content
