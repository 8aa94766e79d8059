// The sound card: a Gravis UltraSound's GF1 synthesizer at a base port.
//
// 32 voices play 8-bit signed samples from 1 MB of sample memory, forward,
// once or looped, with linear interpolation between neighbouring points. The
// output rate is 617400 / n Hz for n active voices (14 to 32). The sound is
// computed in step with the machine's clock and goes through the line
// output, which is AC-coupled, to the machine's sound output.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine.h"

namespace pc {

// The card's registers as data; a port access or a register write runs one
// short behaviour. Voices, ramps and output advance in output samples.
class Gus : public PortDevice {
public:
    static constexpr int voice_count = 32;
    static constexpr uint32_t dram_size = 0x100000;        // 1 MB; addresses wrap
    static constexpr uint64_t voice_clock_hz = 617400;     // output rate x active voices
    static constexpr int min_active_voices = 14;
    static constexpr uint64_t render_period_ns = 10'000'000;   // output keeps pace with the clock

    // Port offsets from the base port.
    static constexpr uint16_t mix_control_port = 0x000;
    static constexpr uint16_t irq_status_port = 0x006;
    static constexpr uint16_t voice_select_port = 0x102;
    static constexpr uint16_t register_select_port = 0x103;
    static constexpr uint16_t data_low_port = 0x104;
    static constexpr uint16_t data_high_port = 0x105;
    static constexpr uint16_t dram_data_port = 0x107;

    // Register numbers (voice registers read back at 80h + the number).
    enum Register : uint8_t {
        voice_control = 0x00,
        frequency_control = 0x01,
        loop_start_high = 0x02,
        loop_start_low = 0x03,
        loop_end_high = 0x04,
        loop_end_low = 0x05,
        ramp_rate = 0x06,
        ramp_start = 0x07,
        ramp_end = 0x08,
        current_volume = 0x09,
        current_address_high = 0x0A,
        current_address_low = 0x0B,
        pan_position = 0x0C,
        volume_control = 0x0D,
        active_voices = 0x0E,
        dma_control = 0x41,
        dma_address = 0x42,
        dram_address_low = 0x43,
        dram_address_high = 0x44,
        timer_control = 0x45,
        timer1_count = 0x46,
        timer2_count = 0x47,
        sampling_frequency = 0x48,
        sampling_control = 0x49,
        joystick_trim = 0x4B,
        reset = 0x4C,
        read_offset = 0x80,
        irq_source = 0x8F,
    };

    // Voice control (00h) and volume control (0Dh) bits.
    static constexpr uint8_t ctl_stopped = 0x01;    // read: stopped; written: stop
    static constexpr uint8_t ctl_stop = 0x02;       // stop request
    static constexpr uint8_t ctl_16bit = 0x04;      // voice control only (not modelled)
    static constexpr uint8_t ctl_loop = 0x08;
    static constexpr uint8_t ctl_bidirectional = 0x10;
    static constexpr uint8_t ctl_irq_enable = 0x20;
    static constexpr uint8_t ctl_backward = 0x40;   // voice: play backward (not modelled); volume: ramp down
    static constexpr uint8_t ctl_irq_pending = 0x80;

    // Reset register (4Ch) and mix control bits.
    static constexpr uint8_t reset_run = 0x01;
    static constexpr uint8_t reset_dac_enable = 0x02;
    static constexpr uint8_t reset_irq_enable = 0x04;
    static constexpr uint8_t mix_line_in_off = 0x01;
    static constexpr uint8_t mix_line_out_off = 0x02;

    // Addresses inside the card: 20 bits of sample point and 10 of fraction.
    static constexpr int frac_bits = 10;
    static constexpr uint32_t address_mask = (dram_size << frac_bits) - 1;

    struct Voice {
        uint8_t control = ctl_stopped | ctl_stop;
        uint16_t frequency = 0;        // sample points per output sample x 1024
        uint32_t loop_start = 0;       // 20.10 fixed point
        uint32_t loop_end = 0;
        uint32_t address = 0;
        uint8_t ramp_rate = 0;         // bits 5-0 increment, bits 7-6 update interval
        uint8_t ramp_start = 0;        // lower bound, the top 8 bits of a 12-bit volume
        uint8_t ramp_end = 0;          // upper bound
        uint16_t volume = 0;           // 12 bits: exponent 11-8, mantissa 7-0
        uint8_t pan = 7;               // 0 left to 15 right
        uint8_t volume_control = ctl_stopped | ctl_stop;
        uint16_t ramp_count = 0;       // output samples since the last ramp step
    };

    Gus(Machine& m, uint16_t base);
    ~Gus() override;
    Gus(const Gus&) = delete;
    Gus& operator=(const Gus&) = delete;

    uint8_t in8(uint16_t port) override;
    void out8(uint16_t port, uint8_t value) override;

    // The line output's coupling capacitor: a first-order high-pass on each
    // side at the output rate, so a held level decays to nothing.
    struct Coupling {
        static constexpr double corner_hz = 5.0;   // a few uF into 10 kOhm: 40 Hz loses 0.07 dB, a held level is -80 dB in 0.3 s
        double pole = 0;   // exp(-2 pi corner / rate)
        double last_in[2] = {0, 0}, last_out[2] = {0, 0};

        void set_rate(uint32_t rate);
        // Passes interleaved stereo frames through, in place.
        void pass(float* frames, size_t count);
        // Nothing in, nothing out: the capacitor has discharged.
        bool settled() const { return !last_in[0] && !last_in[1] && !last_out[0] && !last_out[1]; }
    };

    // Renders and sends out the sound up to machine time t.
    void render_until(uint64_t t);
    // Synthesizes the next `frames` output samples (interleaved stereo) into `out`, before the line output.
    void synthesize(float* out, size_t frames);
    // Output samples for which the voices were mixed; a silent card mixes none.
    uint64_t frames_mixed() const { return frames_mixed_; }

    // Output samples a second, to the nearest whole number (exact for 14, 15, 18, 20 and other divisors).
    uint32_t output_rate() const { return uint32_t((voice_clock_hz + active_ / 2) / active_); }

private:
    uint16_t read_register(uint8_t reg);
    uint16_t read_voice_register(const Voice& v, uint8_t reg) const;
    void write_register(uint8_t reg, uint16_t word);
    void write_voice_register(Voice& v, uint8_t reg, uint16_t word);
    void write_voice_control(Voice& v, uint8_t value);
    void write_volume_control(Voice& v, uint8_t value);
    void set_active_voices(uint8_t value);
    void write_reset(uint8_t value);
    void schedule_render();

    bool running() const { return reset_ & reset_run; }
    uint64_t frames_at(uint64_t t) const;
    bool render_block(float* out, size_t frames);

    void mix_voice(Voice& v, float* out, size_t frames);
    size_t play(Voice& v, float* out, size_t frames);
    void step_ramp(Voice& v);

    Machine& m_;
    uint16_t base_;
    std::array<Voice, voice_count> voices_{};
    std::array<uint8_t, dram_size> dram_{};

    uint8_t voice_select_ = 0;
    uint8_t register_select_ = 0;
    uint8_t data_low_ = 0;
    uint8_t mix_control_ = mix_line_in_off | mix_line_out_off;
    uint8_t active_register_ = 0xC0 | (min_active_voices - 1);
    int active_ = min_active_voices;
    uint8_t reset_ = 0;                // in reset at power-on
    uint32_t dram_address_ = 0;
    uint8_t dma_control_ = 0, timer_control_ = 0, sampling_control_ = 0;
    uint8_t timer_count_[2] = {0, 0}, sampling_frequency_ = 0, joystick_trim_ = 0;
    uint16_t dma_address_ = 0;

    // Output samples counted from the last change of the rate.
    uint64_t epoch_ = 0;
    uint64_t frames_since_epoch_ = 0;
    uint64_t rendered_time_ = 0;
    uint64_t frames_mixed_ = 0;
    Coupling line_out_;
    std::vector<float> block_;
    Scheduler::Id render_event_ = Scheduler::none;
};

}  // namespace pc
