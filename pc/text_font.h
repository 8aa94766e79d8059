// The text-mode font of the VGA (8x16, code page 437) and the code page's Unicode mapping.
#pragma once

#include <array>
#include <string_view>

namespace pc {

// 16 rows of the glyph of `code`, bit 7 the leftmost dot.
const unsigned char* text_font_glyph(unsigned char code);
// The Unicode character code page 437 shows for `code`.
char32_t cp437_to_unicode(unsigned char code);

// The font as parsed from its text art; a code the art leaves out shows `text_font_box`.
struct TextFont {
    std::array<std::array<unsigned char, 16>, 256> glyphs;
    std::array<bool, 256> drawn;
};
extern const std::array<unsigned char, 16> text_font_box;
// The built-in art, parsed on the first call of `text_font_glyph`.
std::string_view text_font_art();
// Throws std::invalid_argument naming the line of malformed art.
TextFont parse_text_font(std::string_view art);

}  // namespace pc
