// A small program for the machine's tests: sets the unchained 376x400 mode,
// draws bands of colour, takes keys through its own int 9 handler, waits for
// retraces, plays with the palette, and prints what it saw.
#include <atomic>
#include <cstdio>

#include "pc.h"

namespace {

std::atomic<uint8_t> last_scan{0};
std::atomic<int> keys_seen{0};
pc::FarPtr old_kbd;

void kbd_handler() {
    uint8_t scan = pc::inb(0x60);
    uint8_t control = pc::inb(0x61);
    pc::outb(0x61, control | 0x80);
    pc::outb(0x61, control & 0x7F);
    if (scan != 0xE0) {
        last_scan = scan;
        ++keys_seen;
    }
    pc::outb(0x20, 0x20);
}

void wait_retrace() {
    while (pc::inb(0x3DA) & 8) {}
    while (!(pc::inb(0x3DA) & 8)) {}
}

void set_crtc(uint8_t index, uint8_t value) { pc::outw(0x3D4, uint16_t(index | value << 8)); }

}  // namespace

PC_PROGRAM_ENTRY {
    pc::bios::set_video_mode(0x13);
    pc::outw(0x3C4, 0x0604);
    pc::outw(0x3C4, 0x0100);
    pc::outw(0x3C4, 0x0300);
    pc::outb(0x3D4, 0x11);
    pc::outb(0x3D5, pc::inb(0x3D5) & 0x7F);
    const uint8_t crtc[][2] = {{0x00, 0x6E}, {0x01, 0x5D}, {0x02, 0x5E}, {0x03, 0x91}, {0x04, 0x62},
                               {0x05, 0x8F}, {0x09, 0x40}, {0x14, 0x00}, {0x17, 0xE3}, {0x13, 0x2F}};
    for (auto& r : crtc) set_crtc(r[0], r[1]);
    pc::outb(0x3C2, 0xE7);
    pc::outw(0x3C4, 0x0F02);
    for (uint32_t i = 0; i < 0x10000; ++i) pc::pokeb(0xA000, uint16_t(i), 0);
    // Vertical bands: colour = x / 47 + 1, drawn plane by plane.
    for (int p = 0; p < 4; ++p) {
        pc::outw(0x3C4, uint16_t(0x02 | (1 << p) << 8));
        for (int y = 0; y < 400; ++y)
            for (int b = 0; b < 94; ++b) pc::pokeb(0xA000, uint16_t(y * 94 + b), uint8_t((b * 4 + p) / 47 + 1));
    }
    pc::outb(0x3C8, 0);
    for (int i = 0; i < 256; ++i) {
        pc::outb(0x3C9, uint8_t(i * 7 & 63));
        pc::outb(0x3C9, uint8_t(i * 13 & 63));
        pc::outb(0x3C9, uint8_t(i * 29 & 63));
    }
    pc::cli();
    old_kbd = pc::dos::get_vector(9);
    pc::dos::set_vector(9, pc::code_address(kbd_handler));
    pc::sti();
    // Wait for Esc (scan code 01h), at most 10 seconds of frames.
    int frames = 0;
    while (last_scan != 0x01 && frames < 700) {
        wait_retrace();
        ++frames;
    }
    char text[64];
    std::snprintf(text, sizeof text, "frames %d keys %d$", frames, keys_seen.load());
    pc::cli();
    pc::dos::set_vector(9, old_kbd);
    pc::sti();
    pc::bios::set_video_mode(0x03);
    pc::dos::print(text);
    pc::dos::terminate(0);
}
