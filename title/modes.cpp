#include "plane_copy.h"
#include "title_data.h"
#include "title_show.h"
#include "vga_access.h"

namespace {

constexpr uint8_t mode_13h = 0x13;
constexpr uint8_t unchained = 0x06;          // sequencer memory mode: chain-4 off, odd/even off, extended memory
constexpr uint8_t seq_synchronous_reset = 0x01;
constexpr uint8_t seq_running = 0x03;
constexpr uint8_t all_planes = 0x0F;
constexpr uint8_t crtc_offset = 0x13;
constexpr uint8_t crtc_underline = 0x14;
constexpr uint8_t crtc_mode_control = 0x17;
constexpr uint8_t byte_mode = 0xE3;
constexpr uint8_t dword_mode_off = 0x00;
constexpr uint8_t pitch_80 = 0x28;            // offset register: words of a row
constexpr uint8_t misc_28mhz_480 = 0xE7;      // 28.322 MHz, sync polarity -/-, RAM on, CRTC at 3Dxh

constexpr uint16_t screen_pitch_360 = 90;

struct CrtcValue {
    uint8_t index;
    uint8_t value;
};

// The 360x480 timing, in the order written; 11h sets the protection again.
constexpr CrtcValue crtc_360x480[] = {
    {0x00, 0x6B}, {0x01, 0x59}, {0x02, 0x5A}, {0x03, 0x8E}, {0x04, 0x5E}, {0x05, 0x8A},
    {0x06, 0x0D}, {0x07, 0x3E}, {0x09, 0x40}, {0x10, 0xEA}, {0x11, 0xAC}, {0x12, 0xDF},
    {0x13, 0x2D}, {0x14, 0x00}, {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3},
};

// Mode 13h with chain-4 off, the sequencer restarted and CRTC 00h-07h unprotected.
void unchained_mode_13h() {
    vga::set_mode(mode_13h);
    vga::sequencer_write(vga::seq_memory_mode, unchained);
    vga::sequencer_write(vga::seq_reset, seq_synchronous_reset);
    vga::sequencer_write(vga::seq_reset, seq_running);
    vga::crtc_unprotect();
}

}  // namespace

namespace title {

void clear_video_memory() {
    for (uint32_t offset = 0; offset < 0x10000; offset += 4) vga::video_write32(uint16_t(offset), 0);
}

}  // namespace title

void set_mode_320x200() {
    unchained_mode_13h();
    vga::crtc_write(crtc_underline, dword_mode_off);
    vga::crtc_write(crtc_mode_control, byte_mode);
    vga::crtc_write(crtc_offset, pitch_80);
    title::clear_video_memory();
}

void set_mode_360x480() {
    unchained_mode_13h();
    for (const CrtcValue& r : crtc_360x480) vga::crtc_write(r.index, r.value);
    vga::misc_output(misc_28mhz_480);
    vga::sequencer_write(vga::seq_map_mask, all_planes);
    title::clear_video_memory();
}

void copy_title_piece(const uint8_t* piece, uint16_t offset) {
    vga::copy_planar_picture(piece, title::row_bytes, title::picture_rows, offset, screen_pitch_360);
}
