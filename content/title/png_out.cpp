/*
 * Expands an indexed picture into 8-bit RGB at the shown size and hands the buffer to the PNG
 * writer.
 */
#include "png_out.h"

#include "png_file.h"

namespace title_content {

bool write_preview(const std::string& path, const IndexedPicture& pic, const Palette& pal, int shown_w, int shown_h) {
    std::vector<uint8_t> rgb(static_cast<size_t>(shown_w) * shown_h * 3);
    for (int y = 0; y < shown_h; ++y)
        for (int x = 0; x < shown_w; ++x) {
            // Integer division rounds down, so the last row stays inside: 479 * 200 / 480 is 199.
            const uint8_t c = pic.at(x * pic.width / shown_w, y * pic.height / shown_h);
            for (int k = 0; k < 3; ++k)
                rgb[(static_cast<size_t>(y) * shown_w + x) * 3 + k] = static_cast<uint8_t>(pal[c * 3 + k] * 255 / 63);
        }
    return pngfile::write_rgb(path, shown_w, shown_h, rgb);
}

}  // namespace title_content
