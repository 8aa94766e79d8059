/*
 * Turns one page of report_text into pixels in text_buffer, then copies a 66-row slice of it to
 * the screen. render_page_text fills the buffer cell by cell through draw_character, and
 * show_text_window reads it from scroll_offset, so scrolling needs no redrawing. After
 * page_text_offset changes, rendering has to come before showing, or the old page appears again.
 */
#include "page_text.h"

#include <cstring>

#include "screen_frame.h"
#include "vga_access.h"
#include "viewer_main.h"

namespace {

// The sheet holds the glyphs in code order in three bands of cells 2 bytes
// wide: 20h-46h from byte 0 (rows 0-8), 47h-6Eh from 720 (rows 9-17),
// 6Fh-7Dh from 1520 (rows 19-27).
constexpr std::array<uint16_t, page_text::glyph_count> make_glyph_offsets() {
    std::array<uint16_t, page_text::glyph_count> g{};
    for (int ch = 0x20; ch <= 0x7D; ++ch) {
        int band_start = ch < 0x47 ? 0 : ch < 0x6F ? 720 : 1520;
        int first = ch < 0x47 ? 0x20 : ch < 0x6F ? 0x47 : 0x6F;
        // For example, 48h is the second glyph of the middle band: 720 + 2 x 1 = 722.
        g[ch - 0x20] = uint16_t(band_start + 2 * (ch - first));
    }
    return g;
}

constexpr std::array<uint8_t, 4 * page_text::buffer_plane> paper_buffer() {
    std::array<uint8_t, 4 * page_text::buffer_plane> b{};
    for (uint8_t& v : b) v = paper_colour;
    return b;
}

constexpr uint32_t paper_group = 0x01010101u * paper_colour;
constexpr int groups_per_row = page_text::row_bytes / 4;

}  // namespace

const std::array<uint16_t, page_text::glyph_count> glyph_offsets = make_glyph_offsets();
std::array<uint8_t, 4 * page_text::buffer_plane> text_buffer = paper_buffer();

void draw_character(uint8_t ch, uint16_t d) {
    bool has_glyph = ch >= page_text::first_char && ch <= page_text::last_char;
    uint16_t g = has_glyph ? glyph_offsets[ch - page_text::first_char] : 0;
    for (int r = 0; r < page_text::glyph_rows; ++r) {
        for (int p = 0; p < 4; ++p) {
            uint8_t* to = &text_buffer[p * page_text::buffer_plane + d + page_text::row_bytes * r];
            if (has_glyph) {
                // Two bytes from each of four planes make the cell's 8 pixels; sheet and buffer
                // rows are both 80 bytes, so one row step serves both.
                std::memcpy(to, &font_sheet[p * page_text::sheet_plane + g + page_text::row_bytes * r], 2);
            } else {
                to[0] = to[1] = paper_colour;
            }
        }
    }
}

void render_page_text() {
    uint16_t column = 0;
    uint16_t row_base = 0;
    for (uint16_t i = 0; i < page_text::page_size; ++i) {
        unsigned long at = unsigned(page_text_offset) + i;
        // Past the end of the text counts as a character without a glyph.
        uint8_t ch = at < report_text_size ? report_text[at] : 0;
        draw_character(ch, uint16_t(row_base + column));
        column += 2;
        if (column == page_text::row_bytes) {
            column = 0;
            row_base += page_text::glyph_rows * page_text::row_bytes;
        }
    }
}

void show_text_window() {
    int32_t s = scroll_offset;
    uint16_t t = screen::text_window;
    for (int group = 0; group < screen::text_rows * groups_per_row; ++group) {
        // Outside the buffer (Up at the top of a page) the window shows paper.
        bool inside = s >= 0 && s + 4 <= page_text::buffer_plane;
        for (int p = 0; p < 4; ++p) {
            vga::sequencer_write(vga::seq_map_mask, uint8_t(1 << p));
            uint32_t bytes = paper_group;
            if (inside) {
                const uint8_t* from = &text_buffer[p * page_text::buffer_plane + s];
                // The first byte goes lowest, which is its place in little-endian video memory;
                // the cast keeps the shift by 24 out of the sign bit.
                bytes = uint32_t(from[0] | from[1] << 8 | from[2] << 16 | uint32_t(from[3]) << 24);
            }
            vga::video_write32(t, bytes);
        }
        s += 4;
        t += 4;
        if ((group + 1) % groups_per_row == 0) t += screen::window_row_skip;
    }
}
