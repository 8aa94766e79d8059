/*
 * Builds the frame picture as palette indices and converts it to and from the stored planar
 * pieces. make_frame_picture paints one Picture in place, with the background first because it
 * sets every pixel and would wipe out anything drawn earlier. planar_picture splits a region into
 * four planes, frame_pieces joins the regions in kPieceRegions order, and picture_from_pieces
 * reverses both with the same index formula, so the two directions must change together.
 */
#include "frame.h"

#include <algorithm>

#include "raster.h"

namespace viewer_content {
namespace {

constexpr uint32_t kMottleSeed = 0x4b56524eU;

// Ordered-dither ranks: 0 to 15 occur once each, so a tile of 4x4 pixels has 16 evenly spaced
// thresholds.
constexpr int kBayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Cloudy brightness in [0, 1] at a point in view units.
double mottle(double x, double y) {
    double sum = 0, weight = 0, amp = 1, freq = 1.0 / 48;
    for (int octave = 0; octave < 5; ++octave) {
        sum += amp * value_noise(x * freq, y * freq, kMottleSeed + octave);
        weight += amp;
        amp *= 0.55;
        freq *= 2.1;
    }
    // Dividing by the summed amplitudes keeps the result in the noise's own range, whatever the
    // number of octaves.
    const double v = sum / weight;
    // Stretch the noise's narrow middle over the whole range of blues.
    return std::clamp((v - 0.5) * 2.4 + 0.5, 0.0, 1.0);
}

}  // namespace

void draw_background(Picture& pic) {
    const int levels = static_cast<int>(layout::kBackground.size());
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            // A little lighter at the top of the screen.
            const double v = mottle(x * layout::kPixelAspect, y) * 0.85 + 0.15 * (1.0 - y / double(pic.height));
            const double t = (kBayer4[y & 3][x & 3] + 0.5) / 16.0;
            // The threshold decides which pixels round up. With 5 levels and v = 0.6 the sum is
            // 2.4 + t, so the 6 of 16 pixels with rank 10 or more get level 3 and the rest level
            // 2.
            const int level = std::clamp(static_cast<int>(v * (levels - 1) + t), 0, levels - 1);
            pic.at(x, y) = layout::kBackground[static_cast<std::size_t>(level)];
        }
}

void draw_photo_border(Picture& pic) {
    const Rect o = layout::kBorderOuter;
    const Rect i{o.x0 + 1, o.y0 + 1, o.x1 - 1, o.y1 - 1};
    for (int pass = 0; pass < 2; ++pass) {
        const Rect r = pass == 0 ? o : i;
        const uint8_t c = pass == 0 ? layout::kBorderLight : layout::kBorderInner;
        pic.fill({r.x0, r.y0, r.x1, r.y0}, c);
        pic.fill({r.x0, r.y1, r.x1, r.y1}, c);
        pic.fill({r.x0, r.y0, r.x0, r.y1}, c);
        pic.fill({r.x1, r.y0, r.x1, r.y1}, c);
    }
    // The one column between the window's right edge and the border, in the darkest blue so that it
    // reads as part of the window.
    const Rect w = layout::kPhotoWindow;
    pic.fill({w.x1 + 1, w.y0, i.x1 - 1, w.y1}, layout::kBackground[0]);
}

// Edges are drawn on the top and both sides only; the paper runs down to the last row, between the
// side edges.
void draw_text_box(Picture& pic) {
    const Rect b = layout::kTextBox;
    pic.fill({b.x0, b.y0, b.x1, b.y0}, layout::kBoxEdge);
    pic.fill({b.x0, b.y0, b.x0, b.y1}, layout::kBoxEdge);
    pic.fill({b.x1, b.y0, b.x1, b.y1}, layout::kBoxEdge);
    pic.fill({b.x0 + 1, b.y0 + 1, b.x1 - 1, b.y1}, layout::kPaper);
}

void draw_arrow_mark(Picture& pic) {
    // A double-headed arrow: heads widening 1, 3, 3, 5, 5, 7 pixels, a shaft of 1 between them.
    constexpr int kHead[] = {0, 1, 1, 2, 2, 3};  // half width less the middle pixel, row by row
    constexpr int kHeadRows = sizeof kHead / sizeof kHead[0];
    const Rect a = layout::kArrowMark;
    const int cx = (a.x0 + a.x1) / 2;
    for (int k = 0; k < kHeadRows; ++k) {
        pic.fill({cx - kHead[k], a.y0 + k, cx + kHead[k], a.y0 + k}, layout::kArrow);
        pic.fill({cx - kHead[k], a.y1 - k, cx + kHead[k], a.y1 - k}, layout::kArrow);
    }
    // The heads take rows 331 to 336 and 353 to 358, which leaves 337 to 352 for the shaft.
    pic.fill({cx, a.y0 + kHeadRows, cx, a.y1 - kHeadRows}, layout::kArrow);
}

Picture make_frame_picture() {
    Picture pic(layout::kWidth, layout::kHeight);
    draw_background(pic);
    draw_title(pic);
    draw_emblem(pic);
    draw_photo_border(pic);
    draw_text_box(pic);
    draw_arrow_mark(pic);
    return pic;
}

// The width must be a multiple of 4, or pitch would drop the last pixels. In a 320x200 region,
// pitch is 80 and a plane 16000 bytes, so pixel (5, 0) goes to plane 1, byte 1, which is
// out[16001].
std::vector<uint8_t> planar_picture(const Picture& pic, const Rect& r) {
    const int w = r.x1 - r.x0 + 1, h = r.y1 - r.y0 + 1, pitch = w / 4;
    std::vector<uint8_t> out(static_cast<std::size_t>(w) * h);
    const std::size_t plane_size = static_cast<std::size_t>(pitch) * h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[(x % 4) * plane_size + static_cast<std::size_t>(y) * pitch + x / 4] = pic.at(r.x0 + x, r.y0 + y);
    return out;
}

std::vector<uint8_t> frame_pieces(const Picture& pic) {
    std::vector<uint8_t> out;
    out.reserve(kFramePiecesBytes);
    for (const Rect& r : kPieceRegions) {
        const auto piece = planar_picture(pic, r);
        out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
}

Picture picture_from_pieces(const std::vector<uint8_t>& pieces) {
    Picture pic(layout::kWidth, layout::kHeight);
    std::size_t base = 0;
    for (const Rect& r : kPieceRegions) {
        const int w = r.x1 - r.x0 + 1, h = r.y1 - r.y0 + 1, pitch = w / 4;
        const std::size_t plane_size = static_cast<std::size_t>(pitch) * h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pic.at(r.x0 + x, r.y0 + y) =
                    pieces.at(base + (x % 4) * plane_size + static_cast<std::size_t>(y) * pitch + x / 4);
        // Steps over the four planes just read: 64000 bytes for a 320-wide region, 11200 for a
        // 56-wide strip.
        base += plane_size * 4;
    }
    return pic;
}

}  // namespace viewer_content
