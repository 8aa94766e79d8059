// GF1 access through the card's ports, as a driver makes it, for the tests,
// the tone program and the benchmark; ports and registers by the card's names.
#pragma once

#include <cstdint>
#include <vector>

#include "gus.h"
#include "pc.h"

namespace gf1 {

using Gus = pc::Gus;
// The card's register numbers: gf1::voice_control, gf1::read_offset and the others.
using enum pc::Gus::Register;

// Values the drivers write to the voice and volume controls and the mix control.
constexpr uint8_t stop = Gus::ctl_stopped | Gus::ctl_stop;
constexpr uint8_t run_once = 0x00;
constexpr uint8_t run_looped = Gus::ctl_loop;
constexpr uint8_t ramp_up = 0x00;
constexpr uint8_t ramp_down = Gus::ctl_backward;
constexpr uint8_t line_out_on = Gus::mix_line_in_off;
constexpr uint8_t line_out_off = Gus::mix_line_in_off | Gus::mix_line_out_off;

struct Card {
    uint16_t base = 0x220;

    uint16_t port(uint16_t offset) const { return uint16_t(base + offset); }
    void voice(uint8_t v) const { pc::outb(port(Gus::voice_select_port), v); }
    void write8(uint8_t r, uint8_t b) const {
        pc::outb(port(Gus::register_select_port), r);
        pc::outb(port(Gus::data_high_port), b);
    }
    void write16(uint8_t r, uint16_t w) const {
        pc::outb(port(Gus::register_select_port), r);
        pc::outw(port(Gus::data_low_port), w);
    }
    uint8_t read8(uint8_t r) const {
        pc::outb(port(Gus::register_select_port), r);
        return pc::inb(port(Gus::data_high_port));
    }
    uint16_t read16(uint8_t r) const {
        pc::outb(port(Gus::register_select_port), r);
        return pc::inw(port(Gus::data_low_port));
    }
    void delay() const {
        for (int i = 0; i < 6; ++i) pc::inb(port(Gus::mix_control_port));
    }
    void mix(uint8_t value) const { pc::outb(port(Gus::mix_control_port), value); }
    void poke(uint32_t a, uint8_t b) const {
        write16(dram_address_low, uint16_t(a));
        write8(dram_address_high, uint8_t(a >> 16));
        pc::outb(port(Gus::dram_data_port), b);
    }
    uint8_t peek(uint32_t a) const {
        write16(dram_address_low, uint16_t(a));
        write8(dram_address_high, uint8_t(a >> 16));
        return pc::inb(port(Gus::dram_data_port));
    }
    // A 20-bit address into a register pair (high register first), fraction 0.
    void point(uint8_t high_reg, uint32_t a) const {
        write16(high_reg, uint16_t(a >> 7));
        write16(uint8_t(high_reg + 1), uint16_t((a & 0x7F) << 9));
    }
    // The current voice's address from 8Ah/8Bh (20 bits; a player keeps the low 16).
    uint32_t current_address() const {
        uint32_t h = read16(read_offset | current_address_high), l = read16(read_offset | current_address_low);
        return (h << 7) | ((l >> 9) & 0x7F);
    }

    // Reset, run with the DAC on, `voices` active voices, every voice and ramp stopped.
    void init(int voices) const {
        write8(reset, 0x00);
        delay();
        write8(reset, Gus::reset_run);
        delay();
        write8(dma_control, 0);
        write8(timer_control, 0);
        write8(sampling_control, 0);
        write8(active_voices, uint8_t(0xC0 | (voices - 1)));
        pc::inb(port(Gus::irq_status_port));
        read8(dma_control);
        read8(sampling_control);
        read8(irq_source);
        for (int v = 31; v >= 0; --v) {
            voice(uint8_t(v));
            write8(voice_control, stop);
            write8(volume_control, stop);
        }
        write8(reset, Gus::reset_run | Gus::reset_dac_enable | Gus::reset_irq_enable);
    }

    // Starts voice v on the sample at [start, end) with its loop from loop_at.
    void play(uint8_t v, uint32_t start, uint32_t loop_at, uint32_t end, uint16_t fc, uint16_t vol, uint8_t position,
              uint8_t mode) const {
        voice(v);
        write8(voice_control, stop);
        point(current_address_high, start);
        point(loop_end_high, end);
        point(loop_start_high, loop_at);
        write16(frequency_control, fc);
        write8(volume_control, stop);
        write16(current_volume, vol);
        write8(pan_position, position);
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
