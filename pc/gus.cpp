#include "gus.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sound_output.h"

namespace pc {

namespace {

constexpr size_t block_frames = 512;

// Output samples between two ramp steps, by bits 7-6 of the ramp rate.
constexpr uint32_t ramp_intervals[4] = {1, 8, 64, 512};

// The volume and pan laws, built once.
//
// Volume: a 12-bit value, exponent e in bits 11-8 and mantissa m in bits 7-0,
// has the amplitude (256 + m) x 2^e / 2^24: 256 steps are 6 dB, FFFh is
// 511/512 of full scale, the player's silence level 4E2h is -67 dB.
//
// Pan: constant power. Position p (0 to 15) puts a voice at the angle
// a = p / 15 x 90 degrees: left gain cos a, right gain sin a. 0 is left only,
// 15 right only; 7 and 8 are near the centre (about -3 dB on each side, 0.9 dB
// apart).
//
// Mix: the voices add with no further scale, a full-scale 8-bit sample point
// (-128) being -1. A voice at FFFh reaches 511/512 of full scale; four voices
// at the player's top level DF8h (0.246 each) reach 0.984 even when all four
// are panned hard to one side, so they never clip.
struct Tables {
    std::array<float, 4096> amplitude;
    std::array<float, 16> pan_left, pan_right;

    Tables() {
        for (uint32_t v = 0; v < 4096; ++v)
            amplitude[v] = float(std::ldexp(double(256 + (v & 0xFF)), int(v >> 8) - 24));
        const double quarter = std::acos(0.0);
        for (int p = 0; p < 16; ++p) {
            pan_left[p] = float(std::cos(quarter * p / 15));
            pan_right[p] = float(std::sin(quarter * p / 15));
        }
        pan_left[15] = 0;
        pan_right[15] = 1;
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

// A 20-bit address and its fraction in a register pair: the high word holds
// address bits 19-7 in bits 12-0, the low word bits 6-0 in bits 15-9 and the
// fraction in bits 8-0.
constexpr uint32_t low_part = (1u << (7 + Gus::frac_bits)) - 1;

void set_address_high(uint32_t& a, uint16_t word) {
    a = (a & low_part) | (uint32_t(word & 0x1FFF) << (7 + Gus::frac_bits));
}
void set_address_low(uint32_t& a, uint16_t word) {
    a = (a & ~low_part & Gus::address_mask) | (uint32_t(word >> 9) << Gus::frac_bits) | (uint32_t(word & 0x1FF) << 1);
}
uint16_t address_high(uint32_t a) { return uint16_t((a >> (7 + Gus::frac_bits)) & 0x1FFF); }
uint16_t address_low(uint32_t a) {
    return uint16_t((((a >> Gus::frac_bits) & 0x7F) << 9) | ((a >> 1) & 0x1FF));
}

#if defined(__SSE2__)
// The point at an address and the next one, as the low and high byte of a word.
int point_pair(const uint8_t* mem, uint32_t pos) {
    uint16_t pair;
    std::memcpy(&pair, mem + (pos >> Gus::frac_bits), 2);
    return pair;
}
#endif

// `count` output samples of a voice whose points and their next ones all lie
// before its end, added into `out` at the voice's left and right gains; returns
// the address after them. A point and its next in linear interpolation,
// a x 1024 + (b - a) x fraction, is exact in float as in integers; with SSE2
// four samples go at a time with the same operations, bit for bit as one by one.
uint32_t mix_run(const uint8_t* mem, uint32_t pos, uint32_t step, float* out, size_t count, float left, float right) {
    constexpr uint32_t frac_mask = (1u << Gus::frac_bits) - 1;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 gains = _mm_setr_ps(left, right, left, right), one = _mm_set1_ps(float(1 << Gus::frac_bits));
    const __m128i fraction = _mm_set1_epi32(int(frac_mask));
    for (; i + 4 <= count; i += 4) {
        const uint32_t p0 = pos, p1 = p0 + step, p2 = p1 + step, p3 = p2 + step;
        pos = p3 + step;
        // Each lane holds a point in bits 7-0 and the next one in bits 15-8.
        __m128i pairs = _mm_setr_epi32(point_pair(mem, p0), point_pair(mem, p1), point_pair(mem, p2), point_pair(mem, p3));
        __m128 a = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_slli_epi32(pairs, 24), 24));
        __m128 b = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_slli_epi32(pairs, 16), 24));
        __m128 f = _mm_cvtepi32_ps(_mm_and_si128(_mm_setr_epi32(int(p0), int(p1), int(p2), int(p3)), fraction));
        __m128 s = _mm_add_ps(_mm_mul_ps(a, one), _mm_mul_ps(_mm_sub_ps(b, a), f));
        float* o = out + 2 * i;
        _mm_storeu_ps(o, _mm_add_ps(_mm_loadu_ps(o), _mm_mul_ps(_mm_unpacklo_ps(s, s), gains)));
        _mm_storeu_ps(o + 4, _mm_add_ps(_mm_loadu_ps(o + 4), _mm_mul_ps(_mm_unpackhi_ps(s, s), gains)));
    }
#endif
    for (; i < count; ++i) {
        const uint8_t* m = mem + (pos >> Gus::frac_bits);
        int a = int8_t(m[0]), b = int8_t(m[1]);
        float s = float(a * (1 << Gus::frac_bits) + (b - a) * int(pos & frac_mask));
        out[2 * i] += s * left;
        out[2 * i + 1] += s * right;
        pos += step;
    }
    return pos;
}

}  // namespace

Gus::Gus(Machine& m, uint16_t base) : m_(m), base_(base), block_(block_frames * 2) {
    m_.map_ports(uint16_t(base_ + mix_control_port), 1, this);
    m_.map_ports(uint16_t(base_ + irq_status_port), 1, this);
    m_.map_ports(uint16_t(base_ + voice_select_port), 4, this);
    m_.map_ports(uint16_t(base_ + dram_data_port), 1, this);
    epoch_ = rendered_time_ = m_.now();
    line_out_.set_rate(output_rate());
    m_.sound().set_source([this](uint64_t t) { render_until(t); });
    schedule_render();
}

Gus::~Gus() {
    m_.scheduler().cancel(render_event_);
    m_.sound().set_source(nullptr);
    m_.unmap_ports(uint16_t(base_ + mix_control_port), 1);
    m_.unmap_ports(uint16_t(base_ + irq_status_port), 1);
    m_.unmap_ports(uint16_t(base_ + voice_select_port), 4);
    m_.unmap_ports(uint16_t(base_ + dram_data_port), 1);
}

// ---- Ports ----

// Port reads: voice and register select read back, the data ports give the selected register.
uint8_t Gus::in8(uint16_t port) {
    switch (uint16_t(port - base_)) {
    case irq_status_port: return 0x00;   // no MIDI, timer, voice or DMA interrupt pending
    case voice_select_port: return voice_select_;
    case register_select_port: return register_select_;
    case data_low_port: return uint8_t(read_register(register_select_));
    case data_high_port: return uint8_t(read_register(register_select_) >> 8);
    case dram_data_port: return dram_[dram_address_];
    default: return 0xFF;                // the mix control is write-only: the bus floats
    }
}

// Port writes: select a voice or register, write the register, the mix control or sample memory.
void Gus::out8(uint16_t port, uint8_t value) {
    switch (uint16_t(port - base_)) {
    case mix_control_port:
        render_until(m_.now());
        mix_control_ = value;
        break;
    case voice_select_port: voice_select_ = value & (voice_count - 1); break;
    case register_select_port: register_select_ = value; break;
    case data_low_port: data_low_ = value; break;
    // The high byte completes a write: a 16-bit register takes both bytes, an 8-bit one this byte.
    case data_high_port: write_register(register_select_, uint16_t(value << 8 | data_low_)); break;
    case dram_data_port:
        render_until(m_.now());
        dram_[dram_address_] = value;
        break;
    default: break;
    }
}

// ---- Registers ----

// Register reads: the voice registers at 80h + n, the global ones at their number.
uint16_t Gus::read_register(uint8_t reg) {
    render_until(m_.now());
    switch (reg) {
    case read_offset | active_voices: return uint16_t(active_register_ << 8);
    case irq_source: return 0xE0 << 8;   // no wavetable or ramp interrupt pending
    // Reading DMA or sampling control clears their pending interrupt (bit 6); none is ever raised.
    case dma_control: return uint16_t((dma_control_ & ~0x40) << 8);
    case sampling_control: return uint16_t((sampling_control_ & ~0x40) << 8);
    case dram_address_low: return uint16_t(dram_address_);
    case dram_address_high: return uint16_t((dram_address_ >> 16) << 8);
    case reset: return uint16_t(reset_ << 8);
    default:
        if (reg >= read_offset && reg < (read_offset | active_voices))
            return read_voice_register(voices_[voice_select_], uint8_t(reg - read_offset));
        return 0;
    }
}

// The readable copies of the voice registers (80h + n); 8-bit ones in the high byte.
uint16_t Gus::read_voice_register(const Voice& v, uint8_t reg) const {
    switch (reg) {
    case voice_control: return uint16_t(v.control << 8);
    case frequency_control: return v.frequency;
    case loop_start_high: return address_high(v.loop_start);
    case loop_start_low: return address_low(v.loop_start);
    case loop_end_high: return address_high(v.loop_end);
    case loop_end_low: return address_low(v.loop_end);
    case ramp_rate: return uint16_t(v.ramp_rate << 8);
    case ramp_start: return uint16_t(v.ramp_start << 8);
    case ramp_end: return uint16_t(v.ramp_end << 8);
    case current_volume: return uint16_t(v.volume << 4);
    case current_address_high: return address_high(v.address);
    case current_address_low: return address_low(v.address);
    case pan_position: return uint16_t(v.pan << 8);
    case volume_control: return uint16_t(v.volume_control << 8);
    default: return 0;
    }
}

// Register writes: 00h-0Dh to the selected voice, the global registers from 0Eh.
void Gus::write_register(uint8_t reg, uint16_t word) {
    render_until(m_.now());   // what was played so far was played with the old settings
    uint8_t byte = uint8_t(word >> 8);
    switch (reg) {
    case active_voices: set_active_voices(byte); break;
    case dma_control: dma_control_ = byte; break;
    case dma_address: dma_address_ = word; break;
    case dram_address_low: dram_address_ = (dram_address_ & 0xF0000) | word; break;
    case dram_address_high: dram_address_ = (dram_address_ & 0xFFFF) | uint32_t(byte & 0x0F) << 16; break;
    case timer_control: timer_control_ = byte; break;
    case timer1_count: timer_count_[0] = byte; break;
    case timer2_count: timer_count_[1] = byte; break;
    case sampling_frequency: sampling_frequency_ = byte; break;
    case sampling_control: sampling_control_ = byte; break;
    case joystick_trim: joystick_trim_ = byte; break;
    case reset: write_reset(byte); break;
    default:
        if (reg < active_voices) write_voice_register(voices_[voice_select_], reg, word);
        break;
    }
}

void Gus::write_voice_register(Voice& v, uint8_t reg, uint16_t word) {
    uint8_t byte = uint8_t(word >> 8);
    switch (reg) {
    case voice_control: write_voice_control(v, byte); break;
    case frequency_control: v.frequency = word; break;
    case loop_start_high: set_address_high(v.loop_start, word); break;
    case loop_start_low: set_address_low(v.loop_start, word); break;
    case loop_end_high: set_address_high(v.loop_end, word); break;
    case loop_end_low: set_address_low(v.loop_end, word); break;
    case ramp_rate: v.ramp_rate = byte; break;
    case ramp_start: v.ramp_start = byte; break;
    case ramp_end: v.ramp_end = byte; break;
    case current_volume: v.volume = uint16_t(word >> 4); break;
    case current_address_high: set_address_high(v.address, word); break;
    case current_address_low: set_address_low(v.address, word); break;
    case pan_position: v.pan = byte & 0x0F; break;
    case volume_control: write_volume_control(v, byte); break;
    default: break;
    }
}

// Voice control: either stop bit stops the voice (the chip then reports it stopped); both clear run it.
void Gus::write_voice_control(Voice& v, uint8_t value) {
    v.control = value & ~ctl_irq_pending;
    if (value & ctl_stop) v.control |= ctl_stopped;
}

// Volume control: the same stop bits for the ramp; a ramp starts its interval count afresh.
void Gus::write_volume_control(Voice& v, uint8_t value) {
    v.volume_control = value & ~ctl_irq_pending;
    if (value & ctl_stop) v.volume_control |= ctl_stopped;
    if (!(v.volume_control & (ctl_stopped | ctl_stop))) v.ramp_count = 0;
}

// Active voices: (value & 1Fh) + 1 voices, at least 14, at 617400 / n output samples a second.
void Gus::set_active_voices(uint8_t value) {
    active_register_ = value;
    int n = std::max(min_active_voices, (value & 0x1F) + 1);
    if (n == active_) return;
    active_ = n;
    epoch_ = m_.now();
    frames_since_epoch_ = 0;
    line_out_.set_rate(output_rate());
}

// Reset: bit 0 clear holds the synthesizer in reset with every voice and ramp stopped.
void Gus::write_reset(uint8_t value) {
    reset_ = value;
    if (running()) return;
    for (Voice& v : voices_) {
        v.control = ctl_stopped | ctl_stop;
        v.volume_control = ctl_stopped | ctl_stop;
    }
}

// ---- Sound ----

// Output samples from the last change of the rate up to time t, exact in integers.
uint64_t Gus::frames_at(uint64_t t) const {
    return uint64_t((unsigned __int128)(t - epoch_) * voice_clock_hz / (uint64_t(active_) * Machine::ns_per_s));
}

// The output keeps pace with the clock: a render every few milliseconds of machine time.
void Gus::schedule_render() {
    render_event_ = m_.scheduler().at(m_.now() + render_period_ns, [this] {
        render_until(m_.now());
        schedule_render();
    });
}

// Output up to time t at the current rate, a block at a time; a silent block
// goes out as silence, with nothing computed for it.
void Gus::render_until(uint64_t t) {
    if (t <= rendered_time_) return;
    rendered_time_ = t;
    uint64_t target = frames_at(t);
    while (frames_since_epoch_ < target) {
        size_t n = size_t(std::min<uint64_t>(target - frames_since_epoch_, block_frames));
        if (render_block(block_.data(), n)) m_.sound().push(output_rate(), block_.data(), n);
        else m_.sound().push_silence(output_rate(), n);
        frames_since_epoch_ += n;
    }
}

// One block of the line output; false when it is silence. The voices run
// while the synthesizer runs; the DAC gets their sum when it is on, and in
// reset or with the DAC off it gets nothing; the coupling passes the DAC's
// signal on, and the line out switch, after it, lets it out or not.
bool Gus::render_block(float* out, size_t frames) {
    bool playing = false, ramping = false;
    if (running())
        for (int n = 0; n < active_; ++n) {
            playing |= !(voices_[n].control & (ctl_stopped | ctl_stop));
            ramping |= !(voices_[n].volume_control & (ctl_stopped | ctl_stop));
        }
    if (playing || ramping) {
        synthesize(out, frames);
        frames_mixed_ += frames;
    }
    bool dac_signal = playing && (reset_ & reset_dac_enable);
    if (!dac_signal && line_out_.settled()) return false;
    if (!dac_signal) std::fill(out, out + 2 * frames, 0.0f);
    line_out_.pass(out, frames);
    return !(mix_control_ & mix_line_out_off);
}

// The sum of the active voices.
void Gus::synthesize(float* out, size_t frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    for (int n = 0; n < active_; ++n) mix_voice(voices_[n], out, frames);
}

void Gus::Coupling::set_rate(uint32_t rate) { pole = std::exp(-2 * M_PI * corner_hz / rate); }

// y[n] = x[n] - x[n-1] + pole y[n-1] on each side. With SSE2 both sides go
// together, four frames a step: y[n+k] = pole^(k+1) y[n-1] + the differences
// since, so that a step waits for one product and sum of the last, not four.
// Once the input is silent and what is left is far below the last bit of
// 16-bit output, the capacitor counts as discharged.
void Gus::Coupling::pass(float* frames, size_t count) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128d p1 = _mm_set1_pd(pole), p2 = p1 * p1, p3 = p2 * p1, p4 = p2 * p2;
    __m128d x = _mm_loadu_pd(last_in), y = _mm_loadu_pd(last_out);
    for (; i + 4 <= count; i += 4) {
        float* f = frames + 2 * i;
        const __m128 a = _mm_loadu_ps(f), b = _mm_loadu_ps(f + 4);
        const __m128d x0 = _mm_cvtps_pd(a), x1 = _mm_cvtps_pd(_mm_movehl_ps(a, a));
        const __m128d x2 = _mm_cvtps_pd(b), x3 = _mm_cvtps_pd(_mm_movehl_ps(b, b));
        const __m128d d0 = x0 - x, d1 = p1 * d0 + (x1 - x0), d2 = p1 * d1 + (x2 - x1), d3 = p1 * d2 + (x3 - x2);
        const __m128d y0 = p1 * y + d0, y1 = p2 * y + d1, y2 = p3 * y + d2;
        y = p4 * y + d3;
        x = x3;
        _mm_storeu_ps(f, _mm_movelh_ps(_mm_cvtpd_ps(y0), _mm_cvtpd_ps(y1)));
        _mm_storeu_ps(f + 4, _mm_movelh_ps(_mm_cvtpd_ps(y2), _mm_cvtpd_ps(y)));
    }
    _mm_storeu_pd(last_in, x);
    _mm_storeu_pd(last_out, y);
#endif
    constexpr double discharged = 1.0 / (1 << 24);
    for (int c = 0; c < 2; ++c) {
        double x0 = last_in[c], y = last_out[c];
        for (size_t k = i; k < count; ++k) {
            double x = frames[2 * k + c];
            y = x - x0 + pole * y;
            x0 = x;
            frames[2 * k + c] = float(y);
        }
        if (x0 == 0 && std::abs(y) < discharged) y = 0;
        last_in[c] = x0;
        last_out[c] = y;
    }
}

// One voice over a block: it plays while running; its ramp steps every interval, running or not.
void Gus::mix_voice(Voice& v, float* out, size_t frames) {
    size_t i = 0;
    while (i < frames) {
        bool playing = !(v.control & (ctl_stopped | ctl_stop));
        bool ramping = !(v.volume_control & (ctl_stopped | ctl_stop));
        if (!playing && !ramping) return;
        size_t run = frames - i;
        uint32_t interval = ramp_intervals[v.ramp_rate >> 6];
        if (ramping) run = std::min<size_t>(run, interval - v.ramp_count);
        if (playing) play(v, out + 2 * i, run);
        if (ramping && (v.ramp_count += uint16_t(run)) >= interval) {
            v.ramp_count = 0;
            step_ramp(v);
        }
        i += run;
    }
}

// Forward playback at a constant volume, interpolating linearly between a
// point and the next; in a loop the point after the loop end is the loop
// start. A one-shot voice stops at its end (the address stays there).
size_t Gus::play(Voice& v, float* out, size_t frames) {
    const Tables& t = tables();
    const uint8_t* mem = dram_.data();
    const float gain = t.amplitude[v.volume] / (128.0f * (1 << frac_bits));
    const float left = gain * t.pan_left[v.pan], right = gain * t.pan_right[v.pan];
    const uint32_t step = v.frequency, start = v.loop_start, end = v.loop_end;
    const uint32_t length = end > start ? end - start : 0;
    const bool loop = v.control & ctl_loop;
    const uint32_t frac_mask = (1u << frac_bits) - 1;
    uint32_t pos = v.address;
    const uint32_t one = 1u << frac_bits;
    for (size_t i = 0; i < frames;) {
        // While the next point is before the end, neither the loop nor the end needs a look.
        if (pos + one < end && step > 0) {
            size_t safe = std::min<size_t>(frames - i, (end - one - pos - 1) / step + 1);
            pos = mix_run(mem, pos, step, out + 2 * i, safe, left, right);
            i += safe;
            if (i == frames) break;
        }
        uint32_t point = pos >> frac_bits;
        uint32_t next = (pos | frac_mask) + 1;
        if (loop && next >= end && pos < end) next = length ? start + (next - end) % length : start;
        int a = int8_t(mem[point]);
        int b = int8_t(mem[(next & address_mask) >> frac_bits]);
        float s = float(a * int(one) + (b - a) * int(pos & frac_mask));
        out[2 * i] += s * left;
        out[2 * i + 1] += s * right;
        ++i;
        pos = (pos + step) & address_mask;
        if (pos >= end) {
            if (!loop) {
                v.control |= ctl_stopped;
                v.address = end;
                return i;
            }
            pos = length ? start + (pos - end) % length : start;
        }
    }
    v.address = pos;
    return frames;
}

// Volume ramp step: the increment (rate bits 5-0) up towards the end bound or
// down towards the start bound; at the bound the ramp stops, or with its loop
// bit starts again from the other bound, or turns round when bidirectional.
void Gus::step_ramp(Voice& v) {
    const int increment = v.ramp_rate & 0x3F;
    const int lower = v.ramp_start << 4, upper = v.ramp_end << 4;
    const bool down = v.volume_control & ctl_backward;
    int volume = down ? v.volume - increment : v.volume + increment;
    if (down ? volume > lower : volume < upper) {
        v.volume = uint16_t(volume);
        return;
    }
    v.volume = uint16_t(down ? lower : upper);
    if (!(v.volume_control & ctl_loop)) v.volume_control |= ctl_stopped;
    else if (v.volume_control & ctl_bidirectional) v.volume_control ^= ctl_backward;
    else v.volume = uint16_t(down ? upper : lower);
}

}  // namespace pc
