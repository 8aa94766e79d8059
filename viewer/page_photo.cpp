#include "page_photo.h"

#include "palette_fade.h"
#include "pc.h"
#include "plane_copy.h"
#include "retrace_wait.h"
#include "screen_frame.h"
#include "vga_access.h"
#include "viewer_main.h"

namespace {

constexpr uint8_t seek_from_start = 0;
constexpr int photo_entries = 240;   // record entries 0 to 239 become DAC entries 16 to 255

// What the file does not give shows black, never an earlier page's photo: the
// palette black and every pixel in colour 0, the black of the cleared window.
void clear_photo() {
    photo_palette.fill(0);
    photo_buffer.fill(photo::black_pixel);
}

}  // namespace

std::array<uint8_t, photo::palette_size> photo_palette{};
std::array<uint8_t, photo::picture_size> photo_buffer{};
const char photo_file_name[13] = "kvn_px27.002";
uint16_t photo_file_handle = 0;

bool read_photo_record() {
    // Cleared first: a short read, or none past the end of a cut file, leaves
    // the rest of the record black.
    clear_photo();
    pc::dos::Result open = pc::dos::open(photo_file_name, photo::open_read_write);
    // A read-only file refuses read/write access; reading is all that is needed.
    if (open.carry) open = pc::dos::open(photo_file_name, photo::open_read_only);
    bool ok = !open.carry;
    if (ok) {
        photo_file_handle = open.ax;
        ok = !pc::dos::seek(photo_file_handle, seek_from_start, int32_t(photo_file_offset)).carry &&
             !pc::dos::read(photo_file_handle, photo_palette.data(), photo::palette_size).carry &&
             !pc::dos::read(photo_file_handle, photo_buffer.data(), photo::picture_size).carry;
        pc::dos::close(photo_file_handle);
    }
    // The page is shown without a photo: the window stays black.
    if (!ok) clear_photo();
    return ok;
}

void show_page_photo() {
    for (int step = 0; step < photo::fade_steps; ++step) {
        wait_retrace();
        fade_photo_out_step();
    }
    read_photo_record();
    // Converted to planes on the way: pixels 4k to 4k+3 go to planes 0 to 3 of one screen byte.
    vga::copy_four_planes(screen::photo_window, screen::window_row_bytes, screen::photo_rows, screen::pitch,
                          [](uint32_t k, int p) { return uint8_t(photo_buffer[4 * k + p] + photo::colour_base); });
    for (int step = 0; step < photo::fade_steps / 2; ++step) {
        wait_retrace();
        fade_photo_in_step();
        fade_photo_in_step();
    }
}

void fade_photo_out_step() {
    fade_step_down(screen_palette.data() + 3 * photo::colour_base, 3 * photo_entries);
    vga::dac_write(screen_palette.data(), 256);
}

void fade_photo_in_step() {
    fade_step_up(screen_palette.data() + 3 * photo::colour_base, photo_palette.data(), 3 * photo_entries);
    vga::dac_write(screen_palette.data(), 256);
}
