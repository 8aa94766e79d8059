// PNG output of finished pictures, for previews.
#pragma once

#include <string>

#include "canvas.h"

namespace photos {

// Writes an 8-bit RGB PNG; false on failure.
bool write_png(const std::string& path, const Image8& img);
// The picture stretched to its shown proportions (pixels kPixelAspect wide), linear interpolation across.
Image8 as_shown(const Image8& img);

}  // namespace photos
