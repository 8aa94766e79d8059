#include "frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace viewer_content {
namespace {

const Picture& frame() {
    static const Picture pic = make_frame_picture();
    return pic;
}

int brightness(uint8_t c) {
    const auto& rgb = frame_colours[c];
    return rgb[0] + rgb[1] + rgb[2];
}

bool is_background(uint8_t c) {
    return std::find(layout::kBackground.begin(), layout::kBackground.end(), c) != layout::kBackground.end();
}

TEST(FramePicture, SizeAndOnlyAllowedColours) {
    const Picture& pic = frame();
    ASSERT_EQ(pic.width, 376);
    ASSERT_EQ(pic.height, 400);
    const std::set<int> allowed = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 14, 15};
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x)
            ASSERT_TRUE(allowed.count(pic.at(x, y))) << "colour " << int(pic.at(x, y)) << " at " << x << "," << y;
}

TEST(FramePicture, SameEveryTime) { EXPECT_EQ(make_frame_picture().pixels, frame().pixels); }

// Lines of the layout that must hold one colour from end to end.
struct Line {
    const char* what;
    Rect r;
    uint8_t colour;
};

TEST(FramePicture, BorderEdgeAndPaperWhereTheLayoutSaysThey) {
    const Line lines[] = {
        {"border top, outer", {26, 86, 350, 86}, layout::kBorderLight},
        {"border top, inner", {27, 87, 349, 87}, layout::kBorderInner},
        {"border bottom, inner", {27, 288, 349, 288}, layout::kBorderInner},
        {"border bottom, outer", {26, 289, 350, 289}, layout::kBorderLight},
        {"border left, outer", {26, 86, 26, 289}, layout::kBorderLight},
        {"border left, inner", {27, 87, 27, 288}, layout::kBorderInner},
        {"border right, inner", {349, 87, 349, 288}, layout::kBorderInner},
        {"border right, outer", {350, 86, 350, 289}, layout::kBorderLight},
        {"box edge, top", {28, 311, 347, 311}, 3},
        {"box edge, left", {28, 311, 28, 379}, 3},
        {"box edge, right", {347, 311, 347, 379}, 3},
        {"paper", {29, 312, 346, 379}, 4},
    };
    const Picture& pic = frame();
    for (const Line& l : lines)
        for (int y = l.r.y0; y <= l.r.y1; ++y)
            for (int x = l.r.x0; x <= l.r.x1; ++x)
                ASSERT_EQ(pic.at(x, y), l.colour) << l.what << " at " << x << "," << y;
}

TEST(FramePicture, BorderIsLighterThanTheBackground) {
    int lightest_background = 0;
    for (uint8_t c : layout::kBackground) lightest_background = std::max(lightest_background, brightness(c));
    EXPECT_GT(brightness(layout::kBorderLight), lightest_background);
    EXPECT_GT(brightness(layout::kBorderInner), lightest_background);
}

// Outside the title, the emblem, the photo border, the text box and the arrow mark there is only
// background; so is the photo window.
TEST(FramePicture, BackgroundEverywhereElse) {
    const Picture& pic = frame();
    const Rect features[] = {layout::kTitle, layout::kEmblem, layout::kBorderOuter, layout::kTextBox,
                             layout::kArrowMark};
    std::set<int> seen;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            const bool in_feature =
                std::any_of(std::begin(features), std::end(features), [&](const Rect& r) { return r.contains(x, y); });
            if (in_feature && !layout::kPhotoWindow.contains(x, y)) continue;
            ASSERT_TRUE(is_background(pic.at(x, y))) << "colour " << int(pic.at(x, y)) << " at " << x << "," << y;
            seen.insert(pic.at(x, y));
        }
    // Mottled: every one of the five blues shows.
    EXPECT_EQ(seen.size(), layout::kBackground.size());
}

// The colours of the title and of the emblem stay in their areas, and both areas hold a good share of them.
TEST(FramePicture, TitleAndEmblemInTheirAreas) {
    const Picture& pic = frame();
    int title_ink = 0, emblem_gold = 0, emblem_light = 0, emblem_disc = 0;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            const uint8_t c = pic.at(x, y);
            const bool on_border = layout::kBorderOuter.contains(x, y) && !Rect{28, 88, 348, 287}.contains(x, y);
            if (c == 8 && !on_border) {
                ASSERT_TRUE(layout::kTitle.contains(x, y)) << "title colour at " << x << "," << y;
                ++title_ink;
            }
            if (c == 14 || c == 15) {
                ASSERT_TRUE(layout::kEmblem.contains(x, y)) << "emblem colour at " << x << "," << y;
                (c == 15 ? emblem_gold : emblem_light)++;
            }
            if (c == 1 && layout::kEmblem.contains(x, y)) ++emblem_disc;
            if (layout::kEmblem.contains(x, y)) {
                ASSERT_TRUE(c == 1 || c == 14 || c == 15 || is_background(c))
                    << "colour " << int(c) << " at " << x << "," << y;
            }
        }
    const int title_area = (171 - 8 + 1) * (71 - 4 + 1), emblem_area = 72 * 56;
    EXPECT_GT(title_ink, title_area / 5);
    EXPECT_LT(title_ink, title_area * 3 / 4);
    EXPECT_GT(emblem_gold, emblem_area / 5);
    EXPECT_GT(emblem_light, 20);
    EXPECT_GT(emblem_disc, emblem_area / 10);
}

// Two lines of lettering: a band of rows with title ink, rows without, and a second band.
TEST(FramePicture, TitleHasTwoLines) {
    const Picture& pic = frame();
    std::string rows;  // '#' for a row of the title area with ink, '.' without
    for (int y = layout::kTitle.y0; y <= layout::kTitle.y1; ++y) {
        bool ink = false;
        for (int x = layout::kTitle.x0; x <= layout::kTitle.x1; ++x) ink |= pic.at(x, y) == layout::kTitleInk;
        rows += ink ? '#' : '.';
    }
    std::vector<int> bands;  // heights of the runs of inked rows
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == '#') {
            if (i == 0 || rows[i - 1] == '.') bands.push_back(0);
            ++bands.back();
        }
    ASSERT_EQ(bands.size(), 2u) << rows;
    EXPECT_GE(bands[0], 30) << rows;  // "PX27", the larger
    EXPECT_GE(bands[1], 15) << rows;  // "REPORT"
    EXPECT_GT(bands[0], bands[1]) << rows;
}

TEST(FramePicture, ArrowMarkPointsUpAndDown) {
    const Picture& pic = frame();
    const Rect a = layout::kArrowMark;
    auto width_of_row = [&](int y) {
        int n = 0;
        for (int x = a.x0; x <= a.x1; ++x) n += pic.at(x, y) == layout::kArrow;
        return n;
    };
    // A single point at each end, the full width near each end, a narrow shaft in the middle.
    EXPECT_EQ(width_of_row(a.y0), 1);
    EXPECT_EQ(width_of_row(a.y1), 1);
    int widest_top = 0, widest_bottom = 0;
    for (int k = 0; k < 8; ++k) {
        widest_top = std::max(widest_top, width_of_row(a.y0 + k));
        widest_bottom = std::max(widest_bottom, width_of_row(a.y1 - k));
    }
    EXPECT_EQ(widest_top, 7);
    EXPECT_EQ(widest_bottom, 7);
    for (int y = a.y0 + 10; y <= a.y1 - 10; ++y) EXPECT_GE(width_of_row(y), 1) << "row " << y;
    for (int y = a.y0 + 10; y <= a.y1 - 10; ++y) EXPECT_LE(width_of_row(y), 3) << "row " << y;
    // Up and down alike.
    for (int y = a.y0; y <= a.y1; ++y)
        for (int x = a.x0; x <= a.x1; ++x)
            EXPECT_EQ(pic.at(x, y) == layout::kArrow, pic.at(x, a.y0 + a.y1 - y) == layout::kArrow) << x << "," << y;
    // Nothing else in the arrow's colour right of the text box below the photo border.
    for (int y = 290; y < 400; ++y)
        for (int x = 348; x < 376; ++x)
            if (!a.contains(x, y)) { ASSERT_NE(pic.at(x, y), layout::kArrow) << x << "," << y; }
}

// A picture with a different value at nearly every pixel, so that a misplaced byte shows.
Picture numbered_picture() {
    Picture pic(layout::kWidth, layout::kHeight);
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) pic.at(x, y) = static_cast<uint8_t>(x * 7 + y * 31 + (x >> 5) * 3);
    return pic;
}

// Reads pixel (x, y) of the 376x400 picture from the stored pieces.
uint8_t piece_pixel(const std::vector<uint8_t>& pieces, int x, int y) {
    const bool strip = x >= 320, bottom = y >= 200;
    const std::size_t base = strip ? (bottom ? 139200 : 128000) : (bottom ? 64000 : 0);
    const int pitch = strip ? 14 : 80;
    const int px = strip ? x - 320 : x, py = bottom ? y - 200 : y;
    return pieces.at(base + static_cast<std::size_t>(px % 4) * pitch * 200 + static_cast<std::size_t>(py) * pitch +
                     px / 4);
}

TEST(FramePieces, PlanarLayoutOfEachPiece) {
    for (const Picture& pic : {numbered_picture(), frame()}) {
        const auto pieces = frame_pieces(pic);
        ASSERT_EQ(pieces.size(), 150400u);
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x) ASSERT_EQ(piece_pixel(pieces, x, y), pic.at(x, y)) << x << "," << y;
        EXPECT_EQ(picture_from_pieces(pieces).pixels, pic.pixels);
    }
}

TEST(FramePieces, PlanarPictureOfASmallRegion) {
    Picture pic(8, 2);
    for (int i = 0; i < 16; ++i) pic.pixels[i] = static_cast<uint8_t>(i);
    // Plane p holds x = p and p + 4 of each row.
    const std::vector<uint8_t> expected = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    EXPECT_EQ(planar_picture(pic, {0, 0, 7, 1}), expected);
    EXPECT_EQ(planar_picture(pic, {4, 1, 7, 1}), (std::vector<uint8_t>{12, 13, 14, 15}));
}

// The pieces copied onto a 94-byte-pitch unchained screen the way the viewer draws its frame give
// the picture back, pixel for pixel.
TEST(FramePieces, CopiedToTheScreenGiveThePicture) {
    const Picture pic = numbered_picture();
    const auto pieces = frame_pieces(pic);
    std::vector<uint8_t> planes[4];
    for (auto& p : planes) p.assign(65536, 0);
    struct Region {
        std::size_t first_offset;
        int bytes_per_row, skip;
    };
    const Region regions[4] = {{0, 80, 14}, {18800, 80, 14}, {80, 14, 80}, {18880, 14, 80}};
    std::size_t src = 0;
    for (const Region& r : regions) {
        const std::size_t plane_size = static_cast<std::size_t>(r.bytes_per_row) * 200;
        std::size_t screen = r.first_offset;
        for (int row = 0; row < 200; ++row) {
            for (int i = 0; i < r.bytes_per_row; ++i, ++screen)
                for (int p = 0; p < 4; ++p)
                    planes[p][screen] = pieces[src + p * plane_size + row * r.bytes_per_row + i];
            screen += r.skip;
        }
        src += plane_size * 4;
    }
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 376; ++x) ASSERT_EQ(planes[x % 4][94 * y + x / 4], pic.at(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace viewer_content
