#include "screen_frame.h"

#include "palette_fade.h"
#include "pc.h"
#include "plane_copy.h"
#include "retrace_wait.h"
#include "unchained_mode.h"
#include "vga_access.h"

namespace {

constexpr std::array<uint8_t, 768> initial_screen_palette() {
    std::array<uint8_t, 768> p{};
    for (size_t i = 0; i < frame_colours.size(); ++i) p[i] = frame_colours[i];
    return p;
}

// A stored piece and the screen region it goes to.
struct FramePiece {
    unsigned long start;         // in `frame_pieces`
    uint16_t bytes_per_row;      // per plane
    uint16_t screen_offset;      // first byte of the region
};
constexpr int piece_rows = 200;
constexpr FramePiece pieces[] = {
    {0, 80, 0},                   // top-left
    {64000, 80, 18800},           // bottom-left
    {128000, 14, 80},             // top-right strip
    {139200, 14, 18880},          // bottom-right strip
};

// The CRT controller values of the mode, in the order they are written.
constexpr vga::CrtcValue mode_376x400_crtc[] = {
    {0x00, 0x6E},   // horizontal total: 115 character clocks
    {0x01, 0x5D},   // horizontal display end: 94 shown (376 pixels)
    {0x02, 0x5E},   // start of horizontal blanking
    {0x03, 0x91},   // end of horizontal blanking
    {0x04, 0x62},   // start of horizontal retrace
    {0x05, 0x8F},   // end of horizontal retrace
    {0x09, 0x40},   // one scan line a row: 400 rows
    {0x14, 0x00},   // no doubleword addressing
    {0x17, 0xE3},   // byte addressing
    {0x13, 0x2F},   // offset: 94 bytes a row
};
// The vertical timing stays as mode 13h set it: 400 scan lines.
constexpr vga::UnchainedMode mode_376x400{mode_376x400_crtc, vga::misc_28mhz, true};
constexpr int frame_fade_steps = 64;

}  // namespace

std::array<uint8_t, 768> screen_palette = initial_screen_palette();
std::array<uint8_t, 48> frame_fade_palette{};

void set_mode_376x400() {
    vga::set_unchained_mode(mode_376x400);
    vga::display_start(0);
    const std::array<uint8_t, 768> black{};
    vga::dac_write(black.data(), 256);
}

void draw_frame() {
    for (const FramePiece& piece : pieces)
        vga::copy_planar_picture(frame_pieces + piece.start, piece.bytes_per_row, piece_rows, piece.screen_offset,
                                 screen::pitch);
    vga::sequencer_write(vga::seq_map_mask, vga::all_planes);
    uint16_t offset = screen::photo_window;
    for (int row = 0; row < screen::photo_rows; ++row) {
        for (uint16_t b = 0; b < screen::window_row_bytes; ++b) vga::video_write8(offset++, 0);
        offset = uint16_t(offset + screen::window_row_skip);
    }
    for (int step = 0; step < frame_fade_steps; ++step) {
        wait_retrace();
        fade_frame_in_step();
    }
}

void fade_frame_in_step() {
    fade_step_up(frame_fade_palette.data(), screen_palette.data(), int(frame_fade_palette.size()));
    vga::dac_write(frame_fade_palette.data(), 16);
}
