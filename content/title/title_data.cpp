/*
 * Builds the palettes and packs the logo and six overlapping title pieces into one headerless
 * block. Readers find items by fixed offset, so the order and size of every append matter.
 */
#include <stdexcept>

#include "pictures.h"

namespace title_content {

// Entry 0 and those past kLogoGreys stay black.
Palette logo_palette() {
    Palette p{};
    for (int i = 1; i <= kLogoGreys; ++i)
        for (int c = 0; c < 3; ++c) p[i * 3 + c] = static_cast<uint8_t>(4 * i - 1);
    return p;
}

Palette darkened(const Palette& p) {
    Palette out{};
    // Compares before subtracting, as a negative result would wrap to a bright value in the cast.
    for (size_t i = 0; i < p.size(); ++i) out[i] = p[i] > 32 ? static_cast<uint8_t>(p[i] - 32) : 0;
    return out;
}

std::vector<uint8_t> planar_crop(const IndexedPicture& pic, int x0, int y0) {
    // A crop may touch the edge: in a 360-wide picture x0 can be 40.
    if (x0 < 0 || y0 < 0 || x0 + kScreenW > pic.width || y0 + kScreenH > pic.height)
        throw std::out_of_range("crop outside the picture");
    std::vector<uint8_t> out(kPictureBytes);
    // Planes are counted from the crop's own left edge, not the picture's.
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x)
            out[(x % 4) * kPlaneBytes + y * (kScreenW / 4) + x / 4] = pic.at(x0 + x, y0 + y);
    return out;
}

std::vector<uint8_t> title_data(const IndexedPicture& logo, const Palette& logo_pal, const TitleArt& title) {
    // Without this check a larger logo would be silently cropped.
    if (logo.width != kScreenW || logo.height != kScreenH) throw std::invalid_argument("the logo must be 320x200");
    if (title.picture.width != kTitleW || title.picture.height != kTitleH)
        throw std::invalid_argument("the title picture must be 360x480");
    std::vector<uint8_t> out;
    out.reserve(kTitleDataBytes);
    auto append = [&](const std::vector<uint8_t>& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); };
    const Palette empty{};
    append(planar_crop(logo, 0, 0));
    out.insert(out.end(), logo_pal.begin(), logo_pal.end());
    for (size_t i = 0; i < kTitlePieces.size(); ++i) {
        append(planar_crop(title.picture, kTitlePieces[i].x0, kTitlePieces[i].y0));
        // The title palette follows the first piece, at 64000 + 768 + 64000 = 128768.
        if (i == 0) out.insert(out.end(), title.palette.begin(), title.palette.end());
        if (i == 1 || i == 5) out.insert(out.end(), empty.begin(), empty.end());
    }
    return out;
}

}  // namespace title_content
