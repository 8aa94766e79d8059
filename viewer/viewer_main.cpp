/*
 * Runs the viewer as start-up, one pass a retrace until Esc is held, then a photo fade and exit.
 * The page index and the text and photo offsets are shared state that must move together, since
 * rendering and photo reading use the offsets and not the index.
 */
#include "viewer_main.h"

#include "keyboard_service.h"
#include "page_photo.h"
#include "page_text.h"
#include "pc.h"
#include "retrace_wait.h"
#include "screen_frame.h"

uint16_t page_index = 0;
uint16_t page_text_offset = 0;
uint32_t photo_file_offset = 0;
int16_t scroll_offset = 0;

namespace {

bool held(uint8_t key) { return key_state[key].load(std::memory_order_relaxed) == 1; }

// Rendering touches only the off-screen buffer, so the old text stays visible through both photo
// fades; the scroll is reset before the new text appears.
void show_page() {
    render_page_text();
    show_page_photo();
    scroll_offset = 0;
    show_text_window();
}

}  // namespace

void viewer_start_up() {
    set_mode_376x400();
    kbd_install();
    draw_frame();
    show_page_photo();
    render_page_text();
    show_text_window();
}

bool viewer_pass() {
    wait_retrace();
    // The page test also keeps the unsigned offsets from wrapping below zero.
    if (page_index != 0 && held(scan::grey_left)) {
        page_index -= 1;
        page_text_offset -= page_text::page_size;
        photo_file_offset -= photo::record_size;
        show_page();
    }
    if (page_index != viewer::last_page && held(scan::grey_right)) {
        page_index += 1;
        page_text_offset += page_text::page_size;
        photo_file_offset += photo::record_size;
        show_page();
    }
    // The bounds apply after the window is shown, one row inside the end just shown.
    if (held(scan::grey_down)) {
        scroll_offset = int16_t(scroll_offset + viewer::buffer_row);
        show_text_window();
        // Stepping back one row lets a held Down key land on the same last position every pass.
        if (scroll_offset >= viewer::scroll_bottom) scroll_offset = viewer::scroll_bottom - viewer::buffer_row;
    }
    if (held(scan::grey_up)) {
        scroll_offset = int16_t(scroll_offset - viewer::buffer_row);
        show_text_window();
        if (scroll_offset <= viewer::scroll_top) scroll_offset = viewer::scroll_top;
    }
    return held(scan::esc);
}

void viewer_exit() {
    for (int step = 0; step < viewer::exit_fade_steps; ++step) {
        wait_retrace();
        fade_photo_out_step();
    }
    kbd_remove();
    pc::dos::terminate(0);
}

void viewer_main() {
    viewer_start_up();
    while (!viewer_pass()) {}
    viewer_exit();
}
