// The title lettering "PX27" over "REPORT": heavy, slanted capitals with cut corners, drawn from
// polygons on a grid 10 units high, with a dark outline and drop shadow.
#include <map>
#include <string_view>

#include "frame.h"
#include "raster.h"

namespace viewer_content {
namespace {

constexpr double kH = 10;   // cap height
constexpr double kT = 2.9;  // vertical stems
constexpr double kB = 2.2;  // horizontal bars
constexpr double kC = 1.7;  // outer corner cut
constexpr double kc = 0.7;  // inner corner cut

struct Glyph {
    double width;
    Figure figure;
};

// A rectangle with its corners cut: c[0..3] for top-left, top-right, bottom-right, bottom-left.
Poly cut_box(double x0, double y0, double x1, double y1, double tl, double tr, double br, double bl) {
    Poly p;
    auto corner = [&](double cx, double cy, double c, double dx0, double dy0, double dx1, double dy1) {
        if (c <= 0) {
            p.push_back({cx, cy});
        } else {
            p.push_back({cx + dx0 * c, cy + dy0 * c});
            p.push_back({cx + dx1 * c, cy + dy1 * c});
        }
    };
    corner(x0, y0, tl, 0, 1, 1, 0);
    corner(x1, y0, tr, -1, 0, 0, 1);
    corner(x1, y1, br, 0, -1, -1, 0);
    corner(x0, y1, bl, 1, 0, 0, -1);
    return p;
}

// The bowl of P and R: from the stem to the right edge, between the top and y = bottom.
Shape bowl(double w, double bottom) {
    return {cut_box(0, 0, w, bottom, 0, kC, kC, 0), cut_box(kT, kB, w - kT, bottom - kB, 0, kc, kc, 0)};
}

const std::map<char, Glyph>& glyphs() {
    static const std::map<char, Glyph> g = [] {
        std::map<char, Glyph> m;
        const double ym = 6.1;  // bottom of the P and R bowls
        {
            const double w = 8.4;
            m['P'] = {w, {bowl(w, ym), {box(0, 0, kT, kH)}}};
        }
        {
            const double w = 8.8;
            const double leg = kT * 1.15;  // horizontal width of the slanted leg
            m['R'] = {
                w,
                {bowl(w - 0.4, ym),
                 {box(0, 0, kT, kH)},
                 {{{w - 0.4 - kT - 0.9, ym - 0.5}, {w - 0.4 - kT - 0.9 + leg, ym - 0.5}, {w, kH}, {w - leg, kH}}}}};
        }
        {
            const double w = 7.6;
            const double mid = 4.9;
            m['E'] = {w,
                      {{box(0, 0, kT, kH)},
                       {cut_box(0, 0, w, kB, 0, 0, 0, 0)},
                       {box(0, mid - kB / 2, w - 1.3, mid + kB / 2)},
                       {box(0, kH - kB, w, kH)}}};
        }
        {
            const double w = 9.2;
            m['O'] = {w, {{cut_box(0, 0, w, kH, kC, kC, kC, kC), cut_box(kT, kB, w - kT, kH - kB, kc, kc, kc, kc)}}};
        }
        {
            const double w = 8.2;
            m['T'] = {w, {{box(0, 0, w, kB)}, {box((w - kT) / 2, 0, (w + kT) / 2, kH)}}};
        }
        {
            const double w = 9.4;
            const double d = kT * 1.2;  // horizontal width of a diagonal
            m['X'] = {w, {{{{0, 0}, {d, 0}, {w, kH}, {w - d, kH}}}, {{{w - d, 0}, {w, 0}, {d, kH}, {0, kH}}}}};
        }
        {
            const double w = 8.4;
            const double d = kT * 1.2;
            const double shoulder = 4.4;  // where the right side turns into the diagonal
            m['2'] = {w,
                      {// the arch: a top bar with a short left spur and the right side down to the shoulder
                       {{{0, kC},
                         {kC, 0},
                         {w - kC, 0},
                         {w, kC},
                         {w, shoulder},
                         {w - kT, shoulder},
                         {w - kT, kB + kc},
                         {w - kT - kc, kB},
                         {kT, kB},
                         {kT, 3.3},
                         {0, 3.3}}},
                       // the diagonal down to the bottom bar
                       {{{w - kT, shoulder - 0.6},
                         {w, shoulder - 0.6},
                         {w, shoulder + 0.9},
                         {d, kH - kB + 0.01},
                         {0, kH - kB + 0.01},
                         {0, kH - kB - 1.2}}},
                       {box(0, kH - kB, w, kH)}}};
        }
        {
            const double w = 8.2;
            const double d = kT * 1.2;
            const double foot = 1.4;  // where the stem lands
            m['7'] = {w, {{box(0, 0, w, kB)}, {{{w - d, kB - 0.01}, {w, kB - 0.01}, {foot + d, kH}, {foot, kH}}}}};
        }
        return m;
    }();
    return g;
}

// Lays out a line of text and returns its figure; `tracking` is the space between letters.
Figure set_line(std::string_view text, double tracking, double& width) {
    Figure line;
    double x = 0;
    for (char ch : text) {
        const Glyph& g = glyphs().at(ch);
        for (Shape s : g.figure) {
            for (Poly& p : s)
                for (Pt& q : p) q.x += x;
            line.push_back(std::move(s));
        }
        x += g.width + tracking;
    }
    width = x - tracking;
    return line;
}

constexpr double kShear = 0.2;  // slant of the letters, in x per unit of height

// Draws a line of lettering into the title area: its top at row `top`, `height` rows high,
// stretched to fill `view_width` view units from the area's left edge.
void draw_line(Picture& pic, std::string_view text, double tracking, int top, int height, double view_width) {
    double w = 0;
    const Figure f = set_line(text, tracking, w);
    Placement at;
    at.sy = height / kH;
    at.sx = view_width / (w + kShear * kH);
    at.shear = kShear;
    at.ref_y = kH;
    at.origin = {(layout::kTitle.x0 + 1) * layout::kPixelAspect, static_cast<double>(top)};
    // Letters, outline and shadow all stay inside the title area.
    const Rect clip{layout::kTitle.x0 + 1, layout::kTitle.y0 + 1, layout::kTitle.x1 - 3, layout::kTitle.y1 - 3};
    const auto mask = coverage_mask(pic, f, at, clip);
    std::vector<uint8_t> outline(mask.size(), 0);
    for (int y = clip.y0 - 1; y <= clip.y1 + 1; ++y)
        for (int x = clip.x0 - 1; x <= clip.x1 + 1; ++x)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (mask[static_cast<std::size_t>(y + dy) * pic.width + x + dx])
                        outline[static_cast<std::size_t>(y) * pic.width + x] = 1;
    paint_mask(pic, mask, layout::kShadow, 2, 2);
    paint_mask(pic, outline, layout::kShadow);
    paint_mask(pic, mask, layout::kTitleInk);
}

}  // namespace

void draw_title(Picture& pic) {
    const double full = (layout::kTitle.x1 - 3 - layout::kTitle.x0) * layout::kPixelAspect;
    draw_line(pic, "PX27", 1.6, layout::kTitle.y0 + 1, 37, full);
    draw_line(pic, "REPORT", 2.6, layout::kTitle.y0 + 44, 21, full);
}

}  // namespace viewer_content
