// The page text: 22 pages of 20 lines of 40 characters, drawn with the viewer's
// 8x9 font into an off-screen picture, and the 66-row window onto it.
#pragma once

#include <array>
#include <cstdint>

// `report_text`: 22 pages of 800 characters, page k at 800k, line j at 40j in it.
extern const unsigned char report_text[];
extern const unsigned long report_text_size;
// `font_sheet`: 320x31 planar, four planes of 31 rows x 80 bytes, paper 4 and ink 8.
extern const unsigned char font_sheet[];
extern const unsigned long font_sheet_size;

namespace page_text {
constexpr int pages = 22;
constexpr uint16_t page_size = 800;
constexpr int lines = 20;
constexpr int columns = 40;
constexpr uint8_t first_char = 0x20;
constexpr uint8_t last_char = 0x7D;
constexpr int glyph_count = last_char - first_char + 1;   // 94
constexpr int glyph_rows = 9;
constexpr uint16_t sheet_plane = 2480;
constexpr uint16_t row_bytes = 80;                         // of a plane row, sheet and buffer alike
constexpr uint16_t buffer_plane = 16000;
constexpr int buffer_rows = 200;
constexpr int text_rows = lines * glyph_rows;              // 180: rows 180 to 199 stay paper
}  // namespace page_text

// `glyph_offsets`[ch - 20h]: the offset of the glyph's top-left byte in each
// plane of `font_sheet`, for ch from 20h to 7Dh.
extern const std::array<uint16_t, page_text::glyph_count> glyph_offsets;
// `text_buffer`: a 320x200 planar picture, plane p at 16000p; all paper at the start.
extern std::array<uint8_t, 4 * page_text::buffer_plane> text_buffer;

void render_page_text();   // the page at `page_text_offset` into `text_buffer`; nothing on the screen
void show_text_window();   // 66 buffer rows from `scroll_offset` into the screen's text window
// One character cell at byte d of each plane of `text_buffer`: its glyph, or
// paper for a character that has none.
void draw_character(uint8_t ch, uint16_t d);
