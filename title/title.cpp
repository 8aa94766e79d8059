/*
 * Runs the show in a fixed order: logo, mode change, picture composed while the fade palette is
 * still black, fade in, hold, fade out, exit.
 */
#include "palette_fade.h"
#include "pc.h"
#include "retrace_wait.h"
#include "title_data.h"
#include "title_show.h"
#include "vga_access.h"

void compose_title_picture() {
    // The order matters because pieces overlap: the middle ones, from row 192 (17280 / 90),
    // overwrite rows of the top and bottom ones.
    for (uint32_t k = 0; k < title::piece_count; ++k) copy_title_piece(title_piece[k], title_piece_offset[k]);
}

void title_main() {
    set_mode_320x200();
    show_logo();
    set_mode_360x480();
    vga::dac_write(title_fade_palette, 256);
    compose_title_picture();

    for (int step = 0; step < title::fade_steps; ++step) {
        fade_step_up(title_fade_palette, title_palette, title::palette_bytes);
        vga::dac_write(title_fade_palette, 256);
        wait_retrace();
    }
    for (int frame = 0; frame < title::hold_frames; ++frame) wait_retrace();
    for (int step = 0; step < title::fade_steps; ++step) {
        fade_step_down(title_fade_palette, title::palette_bytes);
        vga::dac_write(title_fade_palette, 256);
        wait_retrace();
    }
    pc::dos::terminate(0);
}
