// `font_sheet`: the viewer's glyphs laid out as a 320x31 planar picture.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "font_art.h"

namespace font {

inline constexpr int sheet_width = 320;
inline constexpr int sheet_height = 31;
inline constexpr int plane_row = sheet_width / 4;            // 80 bytes
inline constexpr int plane_size = plane_row * sheet_height;  // 2480 bytes
inline constexpr int sheet_size = 4 * plane_size;            // 9920 bytes
inline constexpr uint8_t paper = 4;
inline constexpr uint8_t ink = 8;

// `glyph_offsets`[ch - 20h]: the offset, within each plane, of the glyph's top-left byte.
uint16_t glyph_offset(unsigned char ch);

// The sheet: every pixel paper except the glyphs' ink, glyphs in three bands.
std::vector<uint8_t> build_font_sheet(const GlyphSet& glyphs);

// The colour of sheet pixel (x, y): byte 80y + x / 4 of plane x mod 4.
uint8_t sheet_pixel(const std::vector<uint8_t>& sheet, int x, int y);

// One byte per pixel, 8 pixels per character and 9 rows per line, drawn by copying
// each character's cell out of the sheet as the viewer does; short lines are filled
// out with spaces, a character without a glyph stays paper.
std::vector<uint8_t> render_text(const std::vector<uint8_t>& sheet, const std::vector<std::string_view>& lines,
                                 int columns);

}  // namespace font
