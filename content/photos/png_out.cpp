/*
 * Writes finished pictures as PNG and widens them for preview, resampling across each row only, so
 * rows never mix.
 */
#include "png_out.h"

#include <algorithm>
#include <cmath>

#include "png_file.h"

namespace photos {

bool write_png(const std::string& path, const Image8& img) {
    return pngfile::write_rgb(path, img.width, img.height, img.rgb, pngfile::Compression::quick);
}

Image8 as_shown(const Image8& img) {
    Image8 out;
    out.width = static_cast<int>(std::lround(img.width * kPixelAspect));
    out.height = img.height;
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Carries the centre of output pixel x back to source coordinates. The clamp repeats
            // the border pixels, and x1 is held in the row too, so at the right end both samples
            // are the last pixel.
            float sx = std::clamp((x + 0.5f) / kPixelAspect - 0.5f, 0.0f, img.width - 1.0f);
            int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, img.width - 1);
            float t = sx - x0;
            for (int c = 0; c < 3; ++c) {
                float a = img.rgb[(static_cast<size_t>(y) * img.width + x0) * 3 + c];
                float b = img.rgb[(static_cast<size_t>(y) * img.width + x1) * 3 + c];
                out.rgb[(static_cast<size_t>(y) * out.width + x) * 3 + c] =
                    static_cast<uint8_t>(std::lround(a + (b - a) * t));
            }
        }
    return out;
}

}  // namespace photos
