// The text-mode font of the VGA (8x16, code page 437) and the code page's Unicode mapping.
#pragma once

namespace pc {

// 16 rows of the glyph of `code`, bit 7 the leftmost dot.
const unsigned char* text_font_glyph(unsigned char code);
// The Unicode character code page 437 shows for `code`.
char32_t cp437_to_unicode(unsigned char code);

}  // namespace pc
