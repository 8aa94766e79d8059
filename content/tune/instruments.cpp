#include "instruments.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "notes.h"
#include "synth.h"

namespace tune {
namespace {

// Note indices at which the drums are played, so that they sound at the rate they were made at.
constexpr int kC3 = 24, kA3 = 33, kB3 = 35;
// A sample plays at this rate on C-2.
const double kC2Rate = note_rate(12);

// Sum of partials over `length` points, each partial weighted by gain(t, frequency in Hz).
// The frequencies are those the partials have when the sample plays on C-2.
Signal additive(int length, int loop, const std::vector<Partial>& partials,
                const std::function<double(double, double)>& gain) {
    Signal out(length, 0.0f);
    for (const Partial& p : partials) {
        const double hz = p.cycles * kC2Rate / loop;
        for (int n = 0; n < length; ++n) {
            double t = n / kC2Rate;
            out[n] +=
                static_cast<float>(p.amplitude * gain(t, hz) * std::sin(2 * kPi * (p.cycles * n / loop + p.phase)));
        }
    }
    return out;
}

Instrument finish(std::string name, Signal s, int loop_start, int loop_length, int volume, uint32_t seed,
                  int natural_note = 12) {
    normalize(s, 0.95);
    Instrument in;
    in.name = std::move(name);
    in.data = to_pcm8(s, seed);
    if (in.data.size() % 2) in.data.push_back(0);
    in.loop_start = loop_start;
    in.loop_length = loop_length;
    in.volume = volume;
    in.natural_note = natural_note;
    return in;
}

// Kick: a sine whose pitch falls fast from a click to its body, slightly driven.
Signal kick_body(double rate, double seconds) {
    Noise noise(0x6b69636bu);
    Biquad click_hp = Biquad::highpass(1500, 0.7, rate);
    Signal s(static_cast<size_t>(seconds * rate));
    double phase = 0;
    for (size_t n = 0; n < s.size(); ++n) {
        double t = n / rate;
        double f = 46 + 130 * std::exp(-t / 0.028) + 500 * std::exp(-t / 0.003);
        phase += f / rate;
        double amp = std::min(1.0, t / 0.0005) * std::exp(-t / 0.16);
        double body = std::tanh(2.5 * amp * std::sin(2 * kPi * phase)) / std::tanh(2.5);
        double click = click_hp.run(noise.next()) * std::exp(-t / 0.0025) * 0.5;
        s[n] = static_cast<float>(body + click);
    }
    fade_out(s, static_cast<int>(0.03 * rate));
    return s;
}

Instrument kick() {
    const double rate = note_rate(kC3);
    return finish("kick", kick_body(rate, 0.34), 0, 0, 64, 1, kC3);
}

Instrument snare() {
    const double rate = note_rate(kA3);
    Noise noise(0x736e6172u);
    Biquad hp = Biquad::highpass(1100, 0.7, rate), lp = Biquad::lowpass(8500, 0.7, rate);
    Biquad snap = Biquad::bandpass(3200, 1.2, rate);
    Signal s(static_cast<size_t>(0.30 * rate));
    double p1 = 0, p2 = 0;
    for (size_t n = 0; n < s.size(); ++n) {
        double t = n / rate;
        p1 += (188 + 50 * std::exp(-t / 0.015)) / rate;
        p2 += (335 + 60 * std::exp(-t / 0.015)) / rate;
        double attack = std::min(1.0, t / 0.0008);
        double body =
            0.6 * std::sin(2 * kPi * p1) * std::exp(-t / 0.045) + 0.3 * std::sin(2 * kPi * p2) * std::exp(-t / 0.03);
        float w = noise.next();
        double rattle = lp.run(hp.run(w)) * (1.0 * std::exp(-t / 0.075) + 0.3 * std::exp(-t / 0.16));
        double crack = snap.run(w) * std::exp(-t / 0.012) * 1.2;
        s[n] = static_cast<float>(attack * (body + rattle + crack));
    }
    fade_out(s, static_cast<int>(0.04 * rate));
    return finish("snare", s, 0, 0, 60, 2, kA3);
}

// Metallic noise of six square waves at inharmonic ratios, rendered four times oversampled.
Signal metal(double rate, double seconds, double tau, double scale, uint32_t seed, double low_cut) {
    const int over = 4;
    const double hi_rate = rate * over;
    static constexpr double freqs[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    Noise noise(seed);
    Signal hi(static_cast<size_t>(seconds * hi_rate));
    Biquad band = Biquad::bandpass(9000, 0.9, hi_rate), hp = Biquad::highpass(low_cut, 0.7, hi_rate);
    Biquad hp2 = Biquad::highpass(low_cut, 0.7, hi_rate);
    for (size_t n = 0; n < hi.size(); ++n) {
        double t = n / hi_rate, sq = 0;
        for (double f : freqs) sq += std::fmod(t * f * scale, 1.0) < 0.5 ? 1 : -1;
        double x = band.run(static_cast<float>(sq / 6)) + 0.6 * noise.next();
        double env = std::min(1.0, t / 0.0005) * std::exp(-t / tau);
        hi[n] = static_cast<float>(hp2.run(hp.run(static_cast<float>(x))) * env);
    }
    return decimate(hi, over);
}

Instrument hat() {
    Signal s = metal(note_rate(kB3), 0.08, 0.016, 1.7, 0x68617431u, 6500);
    fade_out(s, 300);
    return finish("hat", s, 0, 0, 40, 3, kB3);
}

Instrument open_hat() {
    Signal s = metal(note_rate(kB3), 0.42, 0.11, 1.7, 0x68617432u, 6000);
    fade_out(s, 2500);
    return finish("ohat", s, 0, 0, 36, 4, kB3);
}

// Crash cymbal over a kick: the hit that opens a section.
Instrument crash() {
    const double rate = note_rate(kB3);
    Signal cym = metal(rate, 1.9, 0.55, 2.3, 0x63726173u, 3500);
    Noise noise(0x63726174u);
    Biquad hp = Biquad::highpass(4500, 0.7, rate), lp = Biquad::lowpass(12000, 0.7, rate);
    for (size_t n = 0; n < cym.size(); ++n) {
        double t = n / rate;
        cym[n] = static_cast<float>(0.7 * cym[n] + 0.5 * lp.run(hp.run(noise.next())) * std::exp(-t / 0.45));
    }
    normalize(cym, 0.55);
    Signal k = kick_body(rate, 0.34);
    normalize(k, 0.8);
    for (size_t n = 0; n < k.size(); ++n) cym[n] += k[n];
    fade_out(cym, static_cast<int>(0.3 * rate));
    return finish("crash", cym, 0, 0, 50, 5, kB3);
}

Instrument tom() {
    const double rate = note_rate(kC3);
    Noise noise(0x746f6d31u);
    Biquad lp = Biquad::lowpass(2500, 0.7, rate);
    Signal s(static_cast<size_t>(0.5 * rate));
    double phase = 0;
    for (size_t n = 0; n < s.size(); ++n) {
        double t = n / rate;
        phase += (98 + 70 * std::exp(-t / 0.04)) / rate;
        double amp = std::min(1.0, t / 0.001) * std::exp(-t / 0.17);
        s[n] = static_cast<float>(amp * std::sin(2 * kPi * phase) + lp.run(noise.next()) * 0.25 * std::exp(-t / 0.02));
    }
    fade_out(s, static_cast<int>(0.05 * rate));
    return finish("tom", s, 0, 0, 50, 6, kC3);
}

// Bass: two saws a few cents apart and a square, through a resonant lowpass whose cutoff
// falls after the attack. 128 points a cycle: C-2 sounds C2 (65 Hz).
Instrument bass() {
    const int loop = 16384, start = 3072;
    const double cycles = loop / 128.0, nyquist = loop / 2.0;
    std::vector<Partial> ps;
    for (Partial p : saw_partials(cycles, nyquist, 0.0)) {
        p.amplitude *= 0.55;
        ps.push_back(p);
    }
    for (Partial p : saw_partials(cycles + 1, nyquist, 0.31)) {
        p.amplitude *= 0.45;
        ps.push_back(p);
    }
    for (int h = 1; h * cycles < nyquist; h += 2) ps.push_back({h * cycles, 0.13 * h, 0.45 / h});
    const double end = (start - 64) / kC2Rate;
    Signal s = additive(start + loop, loop, ps, [end](double t, double hz) {
        double cutoff = 420 + 2400 * settle(t, 0.07, end);
        double amp = std::min(1.0, t / 0.002) * (0.72 + 0.28 * settle(t, 0.12, end));
        return amp * lowpass_gain(hz, cutoff, 2.0);
    });
    return finish("bass", s, start, loop, 50, 7);
}

// Lead: a pulse whose width swings twice a loop, with a saw a few cents above it.
// 32 points a cycle: C-2 sounds C4.
Instrument lead() {
    const int loop = 8192, start = 2112;
    const double cycles = loop / 32.0, nyquist = loop / 2.0;
    const double end = (start - 64) / kC2Rate;
    Signal s(start + loop, 0.0f);
    for (int h = 1; h * cycles < nyquist; ++h) {
        const double hz = h * cycles * kC2Rate / loop;
        for (int n = 0; n < start + loop; ++n) {
            double t = n / kC2Rate;
            double x = static_cast<double>(n) / loop;
            double width = 0.5 + 0.17 * std::sin(2 * kPi * 2 * x);
            double pulse = std::sin(2 * kPi * h * cycles * x) - std::sin(2 * kPi * h * (cycles * x - width));
            double saw = std::sin(2 * kPi * h * ((cycles + 1) * x + 0.27));
            double cutoff = 2700 + 3000 * settle(t, 0.05, end);
            double amp = std::min(1.0, t / 0.004) * (0.85 + 0.15 * settle(t, 0.08, end));
            s[n] += static_cast<float>(amp * lowpass_gain(hz, cutoff, 0.9) * (0.6 * pulse + 0.4 * saw) / h);
        }
    }
    return finish("lead", s, start, loop, 36, 8);
}

// Pad: a chord of three detuned saws a tone, soft lowpass, slow attack.
// 64 points a cycle: a chord on C-2 has its root on C3.
Instrument pad(const char* name, int third_cycles, uint32_t seed) {
    const int loop = 16384, start = 4096;
    const double nyquist = loop / 2.0;
    Noise phases(seed);
    struct Tone {
        double cycles, level;
    };
    const Tone tones[] = {{256, 1.0}, {static_cast<double>(third_cycles), 0.75}, {384, 0.75}, {512, 0.45}};
    std::vector<Partial> ps;
    for (const Tone& tone : tones)
        for (int d = -1; d <= 1; ++d)
            for (Partial p : saw_partials(tone.cycles + d, nyquist, phases.unit())) {
                p.amplitude *= tone.level;
                ps.push_back(p);
            }
    const double end = (start - 64) / kC2Rate;
    Signal s = additive(start + loop, loop, ps, [end](double t, double hz) {
        double open = 1 - settle(t, 0.18, end);
        double rise = std::min(1.0, t / 0.35);
        double amp = std::sin(0.5 * kPi * rise) * std::sin(0.5 * kPi * rise);
        return amp * lowpass_gain(hz, 500 + 1100 * open, 0.8);
    });
    return finish(name, s, start, loop, 34, seed);
}

// Chip: a 30% pulse that starts bright and settles to a softer, quieter sustain; made for
// arpeggio chords. 64 points a cycle: C-2 sounds C3.
Instrument chip() {
    const int loop = 512, start = 2112;
    const double cycles = loop / 64.0, nyquist = loop / 2.0;
    std::vector<Partial> ps;
    for (int h = 1; h * cycles < nyquist; ++h) {
        // A pulse of width w has harmonics 2 sin(pi h w) / (pi h), in cosine phase.
        double a = 2 * std::sin(kPi * h * 0.3) / (kPi * h);
        ps.push_back({h * cycles, 0.25, a});
    }
    const double end = (start - 32) / kC2Rate;
    Signal s = additive(start + loop, loop, ps, [end](double t, double hz) {
        double amp = std::min(1.0, t / 0.002) * (0.45 + 0.55 * settle(t, 0.07, end));
        return amp * lowpass_gain(hz, 2200 + 5000 * settle(t, 0.05, end), 1.0);
    });
    return finish("chip", s, start, loop, 36, 11);
}

// Bell: two-operator FM with integer ratios, the bright tine dying first.
// 32 points a cycle: C-2 sounds C4.
Instrument bell() {
    const int over = 4;
    const double rate = kC2Rate * over, f0 = kC2Rate / 32;
    Signal hi(static_cast<size_t>(1.4 * rate));
    for (size_t n = 0; n < hi.size(); ++n) {
        double t = n / rate, w = 2 * kPi * f0 * t;
        double body = std::sin(w + 2.2 * std::exp(-t / 0.5) * std::sin(w));
        double tine = std::sin(w + 2.0 * std::exp(-t / 0.08) * std::sin(7 * w));
        double shimmer = std::sin(4 * w) * std::exp(-t / 0.3);
        double amp = std::min(1.0, t / 0.001) * std::exp(-t / 0.5);
        hi[n] = static_cast<float>(amp * (0.7 * body + 0.45 * tine * std::exp(-t / 0.25) + 0.2 * shimmer));
    }
    Signal s = decimate(hi, over);
    fade_out(s, static_cast<int>(0.15 * kC2Rate));
    return finish("bell", s, 0, 0, 40, 12);
}

// Riser: noise through a resonant band that sweeps up while it swells.
Instrument sweep() {
    const int over = 4;
    const double rate = note_rate(kC3), hi_rate = rate * over, seconds = 2.0;
    Noise noise(0x73776570u);
    Signal hi(static_cast<size_t>(seconds * hi_rate));
    // A state-variable filter, whose cutoff can move every point without clicks.
    double low = 0, band = 0;
    for (size_t n = 0; n < hi.size(); ++n) {
        double x = n / hi_rate / seconds;
        double f = 2 * std::sin(kPi * 350 * std::pow(20.0, x) / hi_rate);
        low += f * band;
        double high = noise.next() - low - 0.25 * band;
        band += f * high;
        hi[n] = static_cast<float>(band * std::pow(x, 1.5));
    }
    Signal s = decimate(hi, over);
    fade_out(s, static_cast<int>(0.02 * rate));
    return finish("sweep", s, 0, 0, 36, 13, kC3);
}

}  // namespace

std::vector<Instrument> make_instruments() {
    return {kick(),
            snare(),
            hat(),
            open_hat(),
            crash(),
            tom(),
            bass(),
            lead(),
            pad("padmin", 307, 9),
            pad("padmaj", 320, 10),
            chip(),
            bell(),
            sweep()};
}

}  // namespace tune
