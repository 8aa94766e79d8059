// The title show kvn_px27.003: the logo phase in an unchained 320x200 mode, then
// the 360x480 title picture, composed from six pieces, faded in, held and faded out.
#pragma once

#include <cstdint>

// Mode 13h made unchained: 80 bytes a plane row, 200 rows on 400 lines, about 70 Hz;
// video memory cleared; CRTC registers 00h to 07h left unprotected.
void set_mode_320x200();
// Mode 13h turned into 360x480 unchained: 90 bytes a plane row, 28.322 MHz clock,
// about 60 Hz; all four planes enabled for writing; video memory cleared.
void set_mode_360x480();
// Puts a 320x200 planar_picture into the 360x480 screen with its top-left four
// pixels at byte `offset` of each plane; the 10 bytes after each 80 stay as they were.
void copy_title_piece(const uint8_t* piece, uint16_t offset);
// The logo's flicker, one-row jump and fade to black: 554 frames of 320x200.
void show_logo();
// The six copies of `copy_title_piece` that compose the title picture.
void compose_title_picture();
// The whole show; ends the program through DOS.
[[noreturn]] void title_main();

namespace title {

constexpr int logo_frames = 554;
constexpr int logo_fade_from = 490;     // frame of the first fade step
constexpr uint8_t dark_step = 32;       // the dark logo palette: every component less 32
constexpr int fade_steps = 63;
constexpr int hold_frames = 420;

}  // namespace title
