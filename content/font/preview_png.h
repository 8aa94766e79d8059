// PNG previews of indexed pictures, for looking at the font.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace font {

// 6-bit DAC colours (red, green, blue) of the 16 low palette entries.
using Palette16 = std::array<std::array<uint8_t, 3>, 16>;

// The viewer's paper (4) and ink (8); other entries magenta so that a stray colour shows.
Palette16 text_palette();

// Writes `pixels` (one colour index per pixel, row by row) enlarged `scale` times; false on failure.
bool write_preview_png(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                       const Palette16& palette, int scale);

}  // namespace font
