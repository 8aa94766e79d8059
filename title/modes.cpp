#include "plane_copy.h"
#include "title_data.h"
#include "title_show.h"
#include "unchained_mode.h"
#include "vga_access.h"

namespace {

constexpr uint16_t screen_pitch_360 = 90;

// 80 bytes a row of doubled scan lines, with mode 13h's timing.
constexpr vga::CrtcValue crtc_320x200[] = {
    {vga::crtc_underline, 0x00},      // doubleword addressing off
    {vga::crtc_mode_control, 0xE3},   // byte addressing
    {vga::crtc_offset, 0x28},         // 80 bytes a row
};
// The 360x480 timing, in the order written; 11h sets the protection again.
constexpr vga::CrtcValue crtc_360x480[] = {
    {0x00, 0x6B}, {0x01, 0x59}, {0x02, 0x5A}, {0x03, 0x8E}, {0x04, 0x5E}, {0x05, 0x8A},
    {0x06, 0x0D}, {0x07, 0x3E}, {0x09, 0x40}, {0x10, 0xEA}, {0x11, 0xAC}, {0x12, 0xDF},
    {0x13, 0x2D}, {0x14, 0x00}, {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3},
};
// The clock and the map mask stay as mode 13h set them.
constexpr vga::UnchainedMode mode_320x200{crtc_320x200, std::nullopt, false};
constexpr vga::UnchainedMode mode_360x480{crtc_360x480, vga::misc_28mhz, true};

}  // namespace

void set_mode_320x200() { vga::set_unchained_mode(mode_320x200); }

void set_mode_360x480() { vga::set_unchained_mode(mode_360x480); }

void copy_title_piece(const uint8_t* piece, uint16_t offset) {
    vga::copy_planar_picture(piece, title::row_bytes, title::picture_rows, offset, screen_pitch_360);
}
