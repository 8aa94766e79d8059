// The viewer's screen: the 376x400 unchained 256-colour mode, the frame picture
// drawn from its four pieces, and the frame colours faded in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "frame_colours.h"

// The screen: four planes, 94 bytes to a plane row, 400 rows, display start 0.
namespace screen {
constexpr uint16_t pitch = 94;
constexpr int rows = 400;
constexpr uint16_t photo_window = 8279;    // row 88, x 28: 320x200
constexpr uint16_t text_window = 29429;    // row 313, x 28: 320x66
constexpr uint16_t window_row_bytes = 80;  // per plane; 14 more to the next row
constexpr uint16_t window_row_skip = pitch - window_row_bytes;
constexpr int photo_rows = 200;
constexpr int text_rows = 66;
}  // namespace screen

// `frame_colours`: palette entries 0 to 15 of the frame and the text.
using viewer_frame::frame_colours;
constexpr uint8_t paper_colour = 4;
constexpr uint8_t ink_colour = 8;

// The four `frame_piece`s, planar, no palette: top-left and bottom-left
// 320x200, then the top-right and bottom-right 56x200 strips.
extern const unsigned char frame_pieces[];
extern const unsigned long frame_pieces_size;

// The viewer's image of the DAC: entries 0 to 15 `frame_colours` for ever,
// entries 16 to 255 the photo colours as they are faded.
extern std::array<uint8_t, 768> screen_palette;
// DAC entries 0 to 15 while the frame fades in; black at the start.
extern std::array<uint8_t, 48> frame_fade_palette;

void set_mode_376x400();    // the 376x400 mode, video memory cleared, display start 0, every DAC entry black
void draw_frame();          // the frame drawn, the photo window cleared, then 64 frames of fade-in
void fade_frame_in_step();  // entries 0 to 15 one step toward `frame_colours`, to the DAC
