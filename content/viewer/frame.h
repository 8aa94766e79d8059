// The viewer's 376x400 frame picture and the four `frame_piece`s it is stored as.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace viewer_content {

// `frame_colours`: red, green, blue as 6-bit DAC values. The one place they are written:
// make_frame_colours turns them into the table that the viewer and the launcher include.
constexpr std::array<std::array<uint8_t, 3>, 16> frame_colours = {{
    {0, 0, 0},
    {23, 47, 63},
    {17, 42, 59},
    {13, 38, 55},
    {8, 34, 51},
    {5, 30, 47},
    {1, 26, 43},
    {0, 23, 39},
    {42, 63, 63},
    {0, 23, 39},
    {0, 21, 37},
    {0, 20, 36},
    {0, 18, 34},
    {0, 17, 32},
    {63, 63, 21},
    {57, 54, 0},
}};

// A rectangle of pixels, both ends inclusive.
struct Rect {
    int x0, y0, x1, y1;
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

namespace layout {
constexpr int kWidth = 376;
constexpr int kHeight = 400;
// The screen's pixels are 1600/1128 times as wide as tall (376x400 shown at 4:3).
constexpr double kPixelAspect = 1600.0 / 1128.0;

constexpr Rect kTitle{8, 4, 171, 71};
constexpr Rect kEmblem{289, 16, 360, 71};
constexpr Rect kPhotoWindow{28, 88, 347, 287};
constexpr Rect kBorderOuter{26, 86, 350, 289};  // two pixels wide, inside these bounds
constexpr Rect kTextWindow{28, 313, 347, 378};
constexpr Rect kTextBox{28, 311, 347, 379};  // edge row 311 and columns 28, 347; paper inside
constexpr Rect kArrowMark{354, 331, 360, 358};

constexpr uint8_t kTitleInk = 8;
constexpr uint8_t kShadow = 11;
constexpr uint8_t kBorderLight = 8;  // the border's outer line
constexpr uint8_t kBorderInner = 1;  // the border's inner line
constexpr uint8_t kPaper = 4;
constexpr uint8_t kBoxEdge = 3;
constexpr uint8_t kArrow = 1;
constexpr uint8_t kEmblemDisc = 1;
constexpr uint8_t kEmblemGold = 15;
constexpr uint8_t kEmblemLight = 14;
// The mottled background, darkest to lightest.
constexpr std::array<uint8_t, 5> kBackground = {11, 10, 7, 6, 5};
}  // namespace layout

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;

    Picture() = default;
    Picture(int w, int h, uint8_t fill = 0) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
    uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    void fill(const Rect& r, uint8_t c) {
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x) at(x, y) = c;
    }
};

// The whole frame picture, the same every time.
Picture make_frame_picture();

// Parts of it, each drawn over what is there.
void draw_background(Picture& pic);
void draw_title(Picture& pic);
void draw_emblem(Picture& pic);
void draw_photo_border(Picture& pic);
void draw_text_box(Picture& pic);
void draw_arrow_mark(Picture& pic);

// A region of a picture in the `planar_picture` layout: four planes one after another, plane p
// holding the pixels whose x mod 4 is p, w / 4 bytes a plane row.
std::vector<uint8_t> planar_picture(const Picture& pic, const Rect& region);

// The four pieces in their stored order.
constexpr std::array<Rect, 4> kPieceRegions = {{
    {0, 0, 319, 199},      // top-left
    {0, 200, 319, 399},    // bottom-left
    {320, 0, 375, 199},    // top-right strip
    {320, 200, 375, 399},  // bottom-right strip
}};
constexpr std::size_t kFramePiecesBytes = 64000 + 64000 + 11200 + 11200;

// The four pieces one after another: 150400 bytes.
std::vector<uint8_t> frame_pieces(const Picture& pic);

// The frame picture put back together from its pieces.
Picture picture_from_pieces(const std::vector<uint8_t>& pieces);

}  // namespace viewer_content
