// The viewer's 8x9 font as text art: parsing the art into glyph bitmaps.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace font {

inline constexpr int glyph_width = 8;
inline constexpr int glyph_height = 9;
inline constexpr unsigned char first_char = 0x20;
inline constexpr unsigned char last_char = 0x7D;
inline constexpr int glyph_count = last_char - first_char + 1;  // 94

// One glyph: a byte per row, bit 7 the leftmost column, a set bit is ink.
using Glyph = std::array<uint8_t, glyph_height>;
// The glyphs of the characters 20h to 7Dh, index ch - 20h.
using GlyphSet = std::array<Glyph, glyph_count>;

// Malformed art; what() reads "file:line: problem" (no line for a missing glyph).
class FontArtError : public std::runtime_error {
public:
    FontArtError(std::string_view file_name, int line, const std::string& problem);
    int line() const { return line_; }

private:
    int line_;
};

// Parses the art. The format:
//   ; comment             (a line starting with ';')
//   = A B 20h             a block header: one label per glyph, a character or its
//                         code in hex with a trailing 'h' (20h is the space)
//   .##..... ##......     9 rows follow; '#' is ink, '.' paper; the glyphs of the
//                         block stand side by side, each 8 wide, either separated
//                         by one space or, to draw a picture across them, joined
// Blank lines separate blocks; leading and trailing blanks of a line are ignored.
// Every character from 20h to 7Dh is drawn exactly once.
GlyphSet parse_font_art(std::string_view text, std::string_view file_name);

}  // namespace font
