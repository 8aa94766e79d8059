// GF1 access through the card's ports, as a driver makes it, for the tests,
// the tone program and the benchmark.
#pragma once

#include <cstdint>
#include <vector>

#include "pc.h"

namespace gf1 {

// Register numbers and values the drivers use.
enum : uint8_t {
    voice_control = 0x00, frequency = 0x01, loop_start = 0x02, loop_end = 0x04, ramp_rate = 0x06,
    ramp_start = 0x07, ramp_end = 0x08, volume = 0x09, address = 0x0A, pan = 0x0C, volume_control = 0x0D,
    active_voices = 0x0E, dma_control = 0x41, dram_low = 0x43, dram_high = 0x44, timer_control = 0x45,
    sampling_control = 0x49, reset = 0x4C, read = 0x80, irq_source = 0x8F,
};
enum : uint8_t { stop = 0x03, run_once = 0x00, run_looped = 0x08, ramp_up = 0x00, ramp_down = 0x40 };
enum : uint8_t { line_out_on = 0x01, line_out_off = 0x03 };

struct Card {
    uint16_t base = 0x220;

    void voice(uint8_t v) const { pc::outb(uint16_t(base + 0x102), v); }
    void write8(uint8_t r, uint8_t b) const {
        pc::outb(uint16_t(base + 0x103), r);
        pc::outb(uint16_t(base + 0x105), b);
    }
    void write16(uint8_t r, uint16_t w) const {
        pc::outb(uint16_t(base + 0x103), r);
        pc::outw(uint16_t(base + 0x104), w);
    }
    uint8_t read8(uint8_t r) const {
        pc::outb(uint16_t(base + 0x103), r);
        return pc::inb(uint16_t(base + 0x105));
    }
    uint16_t read16(uint8_t r) const {
        pc::outb(uint16_t(base + 0x103), r);
        return pc::inw(uint16_t(base + 0x104));
    }
    void delay() const {
        for (int i = 0; i < 6; ++i) pc::inb(base);
    }
    void mix(uint8_t value) const { pc::outb(base, value); }
    void poke(uint32_t a, uint8_t b) const {
        write16(dram_low, uint16_t(a));
        write8(dram_high, uint8_t(a >> 16));
        pc::outb(uint16_t(base + 0x107), b);
    }
    uint8_t peek(uint32_t a) const {
        write16(dram_low, uint16_t(a));
        write8(dram_high, uint8_t(a >> 16));
        return pc::inb(uint16_t(base + 0x107));
    }
    // A 20-bit address into a register pair (high register first), fraction 0.
    void point(uint8_t high_reg, uint32_t a) const {
        write16(high_reg, uint16_t(a >> 7));
        write16(uint8_t(high_reg + 1), uint16_t((a & 0x7F) << 9));
    }
    // The current voice's address from 8Ah/8Bh (20 bits; a player keeps the low 16).
    uint32_t current_address() const {
        uint32_t h = read16(read | address), l = read16(read | (address + 1));
        return (h << 7) | ((l >> 9) & 0x7F);
    }

    // Reset, run with the DAC on, `voices` active voices, every voice and ramp stopped.
    void init(int voices) const {
        write8(reset, 0x00);
        delay();
        write8(reset, 0x01);
        delay();
        write8(dma_control, 0);
        write8(timer_control, 0);
        write8(sampling_control, 0);
        write8(active_voices, uint8_t(0xC0 | (voices - 1)));
        pc::inb(uint16_t(base + 6));
        read8(dma_control);
        read8(sampling_control);
        read8(irq_source);
        for (int v = 31; v >= 0; --v) {
            voice(uint8_t(v));
            write8(voice_control, stop);
            write8(volume_control, stop);
        }
        write8(reset, 0x07);
    }

    // Starts voice v on the sample at [start, end) with its loop from loop_at.
    void play(uint8_t v, uint32_t start, uint32_t loop_at, uint32_t end, uint16_t fc, uint16_t vol, uint8_t position,
              uint8_t mode) const {
        voice(v);
        write8(voice_control, stop);
        point(address, start);
        point(loop_end, end);
        point(loop_start, loop_at);
        write16(frequency, fc);
        write8(volume_control, stop);
        write16(volume, vol);
        write8(pan, position);
        write8(voice_control, mode);
    }
};

// Rising zero crossings, linearly interpolated: the frequency in Hz of samples at `rate` Hz.
inline double pitch(const std::vector<double>& s, double rate) {
    double first = -1, last = -1;
    int count = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0) {
            double t = double(i - 1) + s[i - 1] / (s[i - 1] - s[i]);
            if (first < 0) first = t;
            last = t;
            ++count;
        }
    return count < 2 ? 0 : (count - 1) / (last - first) * rate;
}

}  // namespace gf1
