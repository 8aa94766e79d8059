/*
 * Loads the logo behind a black palette, then flickers between its palette and a darker copy while
 * the picture jumps one row, fading both palettes in place at the end.
 */
#include "palette_fade.h"
#include "plane_copy.h"
#include "retrace_wait.h"
#include "title_data.h"
#include "title_show.h"
#include "vga_access.h"

namespace {

constexpr uint16_t logo_start = 0;
constexpr uint16_t raised_start = title::row_bytes;   // one row down in memory: the logo one row higher
constexpr uint8_t black[title::palette_bytes] = {};

}  // namespace

void show_logo() {
    vga::dac_write(black, 256);
    vga::copy_planar_picture(logo_picture, title::row_bytes, title::picture_rows, 0, title::row_bytes);
    // Clamped so that small components cannot wrap: 40 becomes 8, 20 becomes 0.
    for (uint32_t i = 0; i < title::palette_bytes; ++i)
        dark_logo_palette[i] = logo_palette[i] > title::dark_step ? uint8_t(logo_palette[i] - title::dark_step) : 0;

    for (int f = 0; f < title::logo_frames; ++f) {
        if (f >= title::logo_fade_from) {
            fade_step_down(logo_palette, title::palette_bytes);
            fade_step_down(dark_logo_palette, title::palette_bytes);
        }
        wait_retrace();
        // Bit 1 swaps palettes every two frames, bit 2 the start row every four.
        const int n = f + 1;
        vga::dac_write((n & 2) ? dark_logo_palette : logo_palette, 256);
        vga::display_start((n & 4) ? logo_start : raised_start);
    }
}
