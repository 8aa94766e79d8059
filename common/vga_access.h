// The VGA operations of the programs: the video BIOS mode set, register writes
// over the adapter's ports, the DAC, the retrace status and video memory at A000h.
// Video memory is only written, never read.
#pragma once

#include <cstdint>

namespace vga {

constexpr uint16_t misc_output_port = 0x3C2;
constexpr uint16_t seq_port = 0x3C4;          // index; data at 3C5h
constexpr uint16_t dac_write_index_port = 0x3C8;
constexpr uint16_t dac_data_port = 0x3C9;
constexpr uint16_t crtc_port = 0x3D4;         // index; data at 3D5h
constexpr uint16_t status_port = 0x3DA;       // input status 1
constexpr uint8_t retrace_bit = 0x08;         // of input status 1: set during the vertical retrace
constexpr uint16_t video_segment = 0xA000;

// Sequencer registers.
constexpr uint8_t seq_reset = 0x00;           // 01h: synchronous reset, 03h: running
constexpr uint8_t seq_map_mask = 0x02;        // planes a video memory write reaches (bits 0-3)
constexpr uint8_t seq_memory_mode = 0x04;
// CRT controller registers.
constexpr uint8_t crtc_start_high = 0x0C;
constexpr uint8_t crtc_start_low = 0x0D;
constexpr uint8_t crtc_retrace_end = 0x11;    // bit 7 protects registers 00h to 07h
constexpr uint8_t crtc_offset = 0x13;         // words of a row
constexpr uint8_t crtc_underline = 0x14;      // bit 6: doubleword addressing
constexpr uint8_t crtc_mode_control = 0x17;   // bit 6: byte addressing

void set_mode(uint8_t mode);                          // video BIOS mode set: 13h (320x200x256, cleared) or 03h (80x25 text)
void sequencer_write(uint8_t index, uint8_t value);   // one 16-bit write to 3C4h: index low, value high
void crtc_write(uint8_t index, uint8_t value);        // one 16-bit write to 3D4h: index low, value high
void crtc_unprotect();                                // clears bit 7 of CRTC 11h so that registers 00h-07h take writes
void misc_output(uint8_t value);                      // replaces the whole miscellaneous output register
void dac_write(const uint8_t* rgb, int entries);      // DAC entries 0 to entries-1 from red, green, blue bytes (6-bit)
uint8_t retrace_status();                             // input status 1: bit 3 set during the vertical retrace
void video_write8(uint16_t offset, uint8_t value);    // A000h:offset, into each plane enabled in the map mask
void video_write16(uint16_t offset, uint16_t value);  // as video_write8, low byte at offset
void video_write32(uint16_t offset, uint32_t value);  // as video_write8, lowest byte at offset
void display_start(uint16_t offset);                  // CRTC 0Dh (low byte), then 0Ch (high byte): where the display begins

}  // namespace vga
