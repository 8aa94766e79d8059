/*
 * Lays the glyphs out as a sheet of four planes and draws text back out of it, with glyph_offset
 * as the shared map that keeps writing and reading in step.
 */
#include "font_sheet.h"

namespace font {

uint16_t glyph_offset(unsigned char ch) {
    // A glyph takes two bytes per row in each plane, as its 8 pixels spread over 4 planes. The
    // bands start at rows 0, 9 and 19 (720 = 9 * 80, 1520 = 19 * 80). ch must lie in 20h to 7Dh.
    if (ch < 0x47) return uint16_t(2 * (ch - 0x20));
    if (ch < 0x6F) return uint16_t(720 + 2 * (ch - 0x47));
    return uint16_t(1520 + 2 * (ch - 0x6F));
}

uint8_t sheet_pixel(const std::vector<uint8_t>& sheet, int x, int y) {
    return sheet[std::size_t(x % 4) * plane_size + std::size_t(y) * plane_row + x / 4];
}

std::vector<uint8_t> build_font_sheet(const GlyphSet& glyphs) {
    std::vector<uint8_t> sheet(sheet_size, paper);
    for (int k = 0; k < glyph_count; ++k) {
        const int g = glyph_offset(static_cast<unsigned char>(first_char + k));
        // Glyphs start at multiples of 8 pixels, so column i falls in plane i % 4: column 5 lands
        // in plane 1, byte g + 1.
        for (int r = 0; r < glyph_height; ++r)
            for (int i = 0; i < glyph_width; ++i)
                if (glyphs[k][r] & (0x80 >> i))
                    sheet[std::size_t(i % 4) * plane_size + g + r * plane_row + i / 4] = ink;
    }
    return sheet;
}

std::vector<uint8_t> render_text(const std::vector<uint8_t>& sheet, const std::vector<std::string_view>& lines,
                                 int columns) {
    const int width = columns * glyph_width;
    std::vector<uint8_t> pixels(std::size_t(width) * glyph_height * lines.size(), paper);
    for (std::size_t j = 0; j < lines.size(); ++j)
        for (int col = 0; col < columns; ++col) {
            const auto ch = static_cast<unsigned char>(col < int(lines[j].size()) ? lines[j][col] : ' ');
            if (ch < first_char || ch > last_char) continue;
            const int g = glyph_offset(ch);
            // Turns the offset back into pixels: 'H' has offset 722, which gives x = 8, y = 9.
            const int gx = (g % plane_row) * 4, gy = g / plane_row;
            for (int r = 0; r < glyph_height; ++r)
                for (int i = 0; i < glyph_width; ++i)
                    pixels[(j * glyph_height + r) * width + col * glyph_width + i] = sheet_pixel(sheet, gx + i, gy + r);
        }
    return pixels;
}

}  // namespace font
