/*
 * Programs the emulated VGA for a mode and keeps an 80 by 25 text screen in the machine's memory.
 * set_mode loads one of two register tables, fills the DAC and puts the cursor at the top left;
 * teletype then writes cells straight into text memory, calling scroll_up when the row would leave
 * the screen. row_ and col_ are the cursor's real position, and set_cursor copies them to the BIOS
 * data area and the CRT controller after a change in text mode.
 */
#include "video_bios.h"

#include <array>

#include "event_log.h"
#include "machine.h"
#include "vga.h"

namespace pc {

namespace {

using Seq = Vga::Sequencer;
using Crtc = Vga::Crtc;
using Gc = Vga::Graphics;
using Attr = Vga::Attribute;

// A mode's registers: the sequencer's from 00h to its memory mode, every other unit's in full.
struct ModeRegisters {
    uint8_t misc;
    // A value's position in each array is its register index, since set_mode writes them in a loop
    // from 0.
    std::array<uint8_t, Seq::memory_mode + 1> seq;
    std::array<uint8_t, Crtc::count> crtc;
    std::array<uint8_t, Gc::count> gc;
    std::array<uint8_t, Attr::count> attr;
};

constexpr ModeRegisters mode13{
    0x63,
    {0x03, 0x01, 0x0F, 0x00, 0x0E},
    {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF},
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
     0x0D, 0x0E, 0x0F, 0x41, 0x00, 0x0F, 0x00, 0x00},
};

constexpr ModeRegisters mode03{
    0x67,
    {0x03, 0x00, 0x03, 0x00, 0x02},
    {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C,
     0x3D, 0x3E, 0x3F, 0x0C, 0x00, 0x0F, 0x08, 0x00},
};

// The 64 colours of the EGA palette, entry i: red, green, blue from bits 5/2, 4/1, 3/0.
void ega_colour(int i, uint8_t rgb[3]) {
    // The upper bit of a pair weighs 21 and the lower 42, so both give 63, the top of the DAC's
    // 6-bit range. Entry 20 (010100b) gives 42, 21, 0: brown.
    rgb[0] = uint8_t(((i >> 2) & 1) * 42 + ((i >> 5) & 1) * 21);
    rgb[1] = uint8_t(((i >> 1) & 1) * 42 + ((i >> 4) & 1) * 21);
    rgb[2] = uint8_t((i & 1) * 42 + ((i >> 3) & 1) * 21);
}

// The standard 256-colour palette: 16 CGA colours, 16 greys, 9 rings of 24
// hues (3 intensities x 3 saturations), 8 blacks.
void standard_256(Vga& vga) {
    // The same EGA numbers as in mode03's attribute palette. Mode 13h's attribute palette is the
    // identity, so the colours themselves must sit in entries 0-15.
    static constexpr uint8_t cga[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (int i = 0; i < 16; ++i) {
        uint8_t rgb[3];
        ega_colour(cga[i], rgb);
        vga.set_dac(i, rgb[0], rgb[1], rgb[2]);
    }
    static constexpr uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (int i = 0; i < 16; ++i) vga.set_dac(16 + i, greys[i], greys[i], greys[i]);
    static constexpr uint8_t levels[3][3][2] = {
        {{0, 63}, {31, 63}, {45, 63}}, {{0, 28}, {14, 28}, {20, 28}}, {{0, 16}, {8, 16}, {11, 16}}};
    int entry = 32;
    for (int intensity = 0; intensity < 3; ++intensity)
        for (int sat = 0; sat < 3; ++sat) {
            uint8_t lo = levels[intensity][sat][0], hi = levels[intensity][sat][1];
            // The hue ring: blue to red to green to blue in 24 steps.
            for (int h = 0; h < 24; ++h) {
                int seg = h / 4, step = h % 4;
                // Integer steps that stop short of the far end, which is the next segment's first
                // entry. With lo 0 and hi 63, up gives 0, 15, 31, 47 and down gives 63, 48, 32,
                // 16.
                auto ramp = [&](bool up) { return uint8_t(up ? lo + (hi - lo) * step / 4 : hi - (hi - lo) * step / 4); };
                uint8_t r = lo, g = lo, b = lo;
                switch (seg) {
                case 0: b = hi; r = ramp(true); break;
                case 1: r = hi; b = ramp(false); break;
                case 2: r = hi; g = ramp(true); break;
                case 3: g = hi; r = ramp(false); break;
                case 4: g = hi; b = ramp(true); break;
                case 5: b = hi; g = ramp(false); break;
                }
                vga.set_dac(entry++, r, g, b);
            }
        }
    while (entry < 256) vga.set_dac(entry++, 0, 0, 0);
}

constexpr uint32_t text_memory = 0xB8000;
constexpr uint32_t bda_video_mode = 0x449, bda_cursor = 0x450;

}  // namespace

// Any mode but 13h is set as 03h, and mode_ and the BIOS data area then hold 03h; the log receives
// the number asked for.
void VideoBios::set_mode(uint8_t mode, bool log) {
    Vga& vga = m_.vga();
    const ModeRegisters& r = mode == 0x13 ? mode13 : mode03;
    mode_ = mode == 0x13 ? 0x13 : 0x03;
    vga.set_misc(r.misc);
    for (size_t i = 0; i < r.seq.size(); ++i) vga.set_seq(int(i), r.seq[i]);
    // The tables' own value for this register, 8Eh, has the protect bit set, so after one mode set
    // registers 00h-07h would ignore the next one's writes.
    vga.set_crtc(Crtc::vertical_retrace_end, 0x00);   // protection off before registers 00h-07h
    for (size_t i = 0; i < r.crtc.size(); ++i) vga.set_crtc(int(i), r.crtc[i]);
    for (size_t i = 0; i < r.gc.size(); ++i) vga.set_gc(int(i), r.gc[i]);
    for (size_t i = 0; i < r.attr.size(); ++i) vga.set_attr(int(i), r.attr[i]);
    vga.clear_planes();
    if (mode_ == 0x13) {
        standard_256(vga);
    } else {
        // The attribute palette holds 6-bit EGA colour numbers up to 3Fh, so all 64 must be
        // present in the DAC.
        for (int i = 0; i < 64; ++i) {
            uint8_t rgb[3];
            ega_colour(i, rgb);
            vga.set_dac(i, rgb[0], rgb[1], rgb[2]);
        }
        for (int i = 64; i < 256; ++i) vga.set_dac(i, 0, 0, 0);
        for (uint32_t a = 0; a < 80 * 25 * 2; a += 2) {
            m_.memory()[text_memory + a] = ' ';
            m_.memory()[text_memory + a + 1] = 0x07;
        }
    }
    row_ = col_ = 0;
    m_.memory()[bda_video_mode] = mode_;
    if (mode_ == 0x03) set_cursor();
    if (log) m_.log().mode(mode);
}

void VideoBios::scroll_up() {
    uint8_t* t = m_.memory() + text_memory;
    // Copying in ascending order reads each byte before it is overwritten, as the source lies one
    // 160-byte row ahead.
    for (int i = 0; i < 80 * 24 * 2; ++i) t[i] = t[i + 160];
    for (int i = 80 * 24 * 2; i < 80 * 25 * 2; i += 2) {
        t[i] = ' ';
        t[i + 1] = 0x07;
    }
}

void VideoBios::teletype(uint8_t ch) {
    if (mode_ != 0x03) return;   // graphics modes take no text here
    switch (ch) {
    case '\r': col_ = 0; break;
    // The column stays, so a new line at the left edge takes both CR and LF.
    case '\n':
        if (++row_ == 25) {
            row_ = 24;
            scroll_up();
        }
        break;
    // Only moves the cursor: the character stays, and at column 0 nothing happens.
    case 0x08: if (col_ > 0) --col_; break;
    case 0x07: break;
    default: {
        uint8_t* cell = m_.memory() + text_memory + (row_ * 80 + col_) * 2;
        cell[0] = ch;
        cell[1] = 0x07;
        // The wrap comes at once, not with the next character: one written at row 24, column 79
        // scrolls the screen and ends up in row 23.
        if (++col_ == 80) {
            col_ = 0;
            if (++row_ == 25) {
                row_ = 24;
                scroll_up();
            }
        }
    }
    }
    set_cursor();
}

void VideoBios::set_cursor() {
    m_.memory()[bda_cursor] = uint8_t(col_);
    m_.memory()[bda_cursor + 1] = uint8_t(row_);
    // The controller counts in character cells, not bytes: row 24, column 0 is 1920, written as
    // 07h and 80h.
    uint16_t at = uint16_t(row_ * 80 + col_);
    m_.vga().set_crtc(Crtc::cursor_location_high, uint8_t(at >> 8));
    m_.vga().set_crtc(Crtc::cursor_location_low, uint8_t(at));
}

}  // namespace pc
