// The title show's built-in pictures, their palettes, and the cuts and layouts the program stores.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace title_content {

using Palette = std::array<uint8_t, 768>;  // 256 x (red, green, blue), 6-bit DAC values

struct IndexedPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // row-major, one byte a pixel
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

constexpr int kScreenW = 320, kScreenH = 200;
constexpr int kTitleW = 360, kTitleH = 480;
constexpr size_t kPictureBytes = 64000;
constexpr size_t kPlaneBytes = 16000;
constexpr size_t kPaletteBytes = 768;
constexpr int kLogoGreys = 16;

// The logo in colours 0 to 16 and its palette: 0 black, entry i of 1 to 16 the grey 4i - 1.
IndexedPicture make_logo();
Palette logo_palette();
// The logo palette as the show darkens it: every component v becomes max(v - 32, 0).
Palette darkened(const Palette& p);

struct TitleArt {
    IndexedPicture picture;  // 360 x 480
    Palette palette;
};
TitleArt make_title_art();

// One 320x200 crop of the title picture.
struct TitlePiece {
    const char* name;
    int x0, y0;
};
constexpr std::array<TitlePiece, 6> kTitlePieces = {{
    {"top-left", 0, 0},
    {"top-right", 40, 0},
    {"bottom-left", 0, 280},
    {"bottom-right", 40, 280},
    {"middle-left", 0, 192},
    {"middle-right", 40, 192},
}};

// A 320x200 region of a picture as a planar_picture: four planes of 16000 bytes, plane p holding the
// pixels whose x mod 4 is p, 80 bytes to a plane row.
std::vector<uint8_t> planar_crop(const IndexedPicture& pic, int x0, int y0);

// The stored order of the title show's data: the logo and its palette; the top-left piece and the
// title palette; the top-right piece and an empty slot; the bottom-left, bottom-right and
// middle-left pieces; the middle-right piece and an empty slot.
constexpr size_t kTitleDataBytes = 7 * kPictureBytes + 4 * kPaletteBytes;
std::vector<uint8_t> title_data(const IndexedPicture& logo, const Palette& logo_pal, const TitleArt& title);

}  // namespace title_content
