// Sound synthesis for the tune's samples: oscillators, noise, envelopes, filters and the
// conversion to 8-bit sample data. Everything is deterministic.
#pragma once

#include <cstdint>
#include <vector>

namespace tune {

using Signal = std::vector<float>;

constexpr double kPi = 3.14159265358979323846;

// Uniform white noise in [-1, 1) from a 32-bit xorshift generator.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    float next();
    // Uniform in [0, 1).
    double unit();

private:
    uint32_t state_;
};

// Two-pole filter in the RBJ biquad form.
class Biquad {
public:
    static Biquad lowpass(double cutoff, double q, double rate);
    static Biquad highpass(double cutoff, double q, double rate);
    static Biquad bandpass(double centre, double q, double rate);
    float run(float x);

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Gain of a resonant two-pole lowpass at frequency f: the magnitude response of
// 1 / (1 - (f/fc)^2 + i f/(fc q)).
double lowpass_gain(double f, double cutoff, double q);

// A value that falls from 1 exponentially with time constant tau and reaches exactly 0
// at t = end, so that a sound can be constant from there on (a loop can start there).
double settle(double t, double tau, double end);

// Additive partial: a sine of `cycles` whole cycles per `loop_samples` samples, so that
// every partial repeats exactly over a loop of that many samples.
struct Partial {
    double cycles = 0;  // cycles per loop
    double phase = 0;   // start phase, in cycles
    double amplitude = 0;
};

// Harmonics of a band-limited sawtooth with `cycles` cycles per loop: every harmonic whose
// frequency stays below `max_cycles` (Nyquist in the same unit), amplitude 1/h.
std::vector<Partial> saw_partials(double cycles, double max_cycles, double phase = 0);

// Downsample by an integer factor after a windowed-sinc lowpass: the oversampled
// rendering of sounds with sharp edges (hats, FM) becomes band-limited.
Signal decimate(const Signal& in, int factor);

// Scale so that the largest magnitude is `peak` (of full scale 1).
void normalize(Signal& s, double peak);

// Fade the last `samples` points down to 0 with a raised cosine.
void fade_out(Signal& s, int samples);

// Convert [-1, 1] to signed 8-bit with triangular dither from a fixed seed.
std::vector<int8_t> to_pcm8(const Signal& s, uint32_t seed);

}  // namespace tune
