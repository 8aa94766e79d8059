/*
 * Turns each operation into a few port or memory accesses and keeps no state of its own, so the
 * order of calls is up to the caller.
 */
#include "vga_access.h"

#include "pc.h"

namespace vga {

namespace {
constexpr uint16_t crtc_data_port = 0x3D5;
constexpr uint8_t crtc_protect_bit = 0x80;
}  // namespace

void set_mode(uint8_t mode) { pc::bios::set_video_mode(mode); }

// The low byte goes to the index port and the high byte to the data port after it: index 02h with
// value 0Fh is sent as 0F02h.
void sequencer_write(uint8_t index, uint8_t value) { pc::outw(seq_port, uint16_t(index | value << 8)); }

void crtc_write(uint8_t index, uint8_t value) { pc::outw(crtc_port, uint16_t(index | value << 8)); }

void crtc_unprotect() {
    // The index must be selected before the data port is read; the other bits of the register are
    // written back unchanged.
    pc::outb(crtc_port, crtc_retrace_end);
    pc::outb(crtc_data_port, uint8_t(pc::inb(crtc_data_port) & ~crtc_protect_bit));
}

void misc_output(uint8_t value) { pc::outb(misc_output_port, value); }

void dac_write(const uint8_t* rgb, int entries) {
    pc::outb(dac_write_index_port, 0);
    // The DAC moves to the next entry after three bytes, so one index write is enough.
    for (int i = 0; i < entries * 3; ++i) pc::outb(dac_data_port, rgb[i]);
}

uint8_t retrace_status() { return pc::inb(status_port); }

void video_write8(uint16_t offset, uint8_t value) { pc::pokeb(video_segment, offset, value); }
void video_write16(uint16_t offset, uint16_t value) { pc::pokew(video_segment, offset, value); }
void video_write32(uint16_t offset, uint32_t value) { pc::poked(video_segment, offset, value); }

void display_start(uint16_t offset) {
    crtc_write(crtc_start_low, uint8_t(offset));
    crtc_write(crtc_start_high, uint8_t(offset >> 8));
}

}  // namespace vga
