// PNG previews of indexed pictures, as the screen shows them.
#pragma once

#include <string>

#include "pictures.h"

namespace title_content {

// Writes the picture through its 6-bit palette, scaled (nearest pixel) to shown_w x shown_h; false on failure.
bool write_preview(const std::string& path, const IndexedPicture& pic, const Palette& pal, int shown_w, int shown_h);

}  // namespace title_content
