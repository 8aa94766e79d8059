/*
 * Enlarges an indexed picture, looks its colours up in a 16-entry palette and hands the RGB bytes
 * to the PNG writer.
 */
#include "preview_png.h"

#include "png_file.h"

namespace font {

Palette16 text_palette() {
    Palette16 p;
    p.fill({63, 0, 63});
    p[4] = {8, 34, 51};
    p[8] = {42, 63, 63};
    return p;
}

bool write_preview_png(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                       const Palette16& palette, int scale) {
    const int w = width * scale, h = height * scale;
    // Also turns away a scale of 0 before the loop divides by it.
    if (w <= 0 || h <= 0 || pixels.size() != std::size_t(width) * height) return false;
    std::vector<uint8_t> rgb(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto& c = palette[pixels[std::size_t(y / scale) * width + x / scale] & 15];
            // Spreads 6 bits over 8 by repeating the top two: 63 becomes 255 and 34 becomes 138.
            for (int k = 0; k < 3; ++k) rgb[(std::size_t(y) * w + x) * 3 + k] = uint8_t(c[k] << 2 | c[k] >> 4);
        }
    return pngfile::write_rgb(path, w, h, rgb);
}

}  // namespace font
