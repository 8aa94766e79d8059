/*
 * Generates, filters and converts the float signals that sample data is built from. The filter
 * factories share one preparation step and return a Biquad with an empty history, so each separate
 * sound needs its own. Scaling and fading change a signal in place, while decimation and the 8-bit
 * conversion return new buffers. Scaling belongs before the conversion, which clips whatever
 * exceeds full scale.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace tune {

float Noise::next() { return static_cast<float>(unit() * 2.0 - 1.0); }

// A zero state would stay zero through every shift, which is why the constructor turns seed 0 into
// 1. The top 24 bits over 2^24 give at most 16777215/16777216, so 1 is never reached.
double Noise::unit() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return (state_ >> 8) / 16777216.0;
}

namespace {

struct Coefficients {
    double w0, cw, alpha;
};

// Holding f to 0.49 of the rate keeps w0 below pi, where sin(w0) and with it alpha would fall to 0
// and leave the filter undamped.
Coefficients prepare(double f, double q, double rate) {
    double w0 = 2 * kPi * std::min(f, rate * 0.49) / rate;
    return {w0, std::cos(w0), std::sin(w0) / (2 * q)};
}

}  // namespace

Biquad Biquad::lowpass(double cutoff, double q, double rate) {
    auto [w0, cw, alpha] = prepare(cutoff, q, rate);
    Biquad f;
    double a0 = 1 + alpha;
    f.b0_ = (1 - cw) / 2 / a0;
    f.b1_ = (1 - cw) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2 * cw / a0;
    f.a2_ = (1 - alpha) / a0;
    return f;
}

Biquad Biquad::highpass(double cutoff, double q, double rate) {
    auto [w0, cw, alpha] = prepare(cutoff, q, rate);
    Biquad f;
    double a0 = 1 + alpha;
    f.b0_ = (1 + cw) / 2 / a0;
    f.b1_ = -(1 + cw) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2 * cw / a0;
    f.a2_ = (1 - alpha) / a0;
    return f;
}

Biquad Biquad::bandpass(double centre, double q, double rate) {
    auto [w0, cw, alpha] = prepare(centre, q, rate);
    Biquad f;
    double a0 = 1 + alpha;
    f.b0_ = alpha / a0;
    f.b1_ = 0;
    f.b2_ = -alpha / a0;
    f.a1_ = -2 * cw / a0;
    f.a2_ = (1 - alpha) / a0;
    return f;
}

float Biquad::run(float x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older history value is overwritten first; storing x before x1_ has moved on would lose a
    // sample.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
}

double lowpass_gain(double f, double cutoff, double q) {
    double r = f / cutoff;
    double re = 1 - r * r, im = r / q;
    return 1 / std::sqrt(re * re + im * im);
}

// Subtracting the value at `end` and rescaling removes the jump a plain exponential would leave:
// with tau 1 and end 2, t = 1 gives (0.368 - 0.135) / 0.865 = 0.27.
double settle(double t, double tau, double end) {
    if (t >= end) return 0;
    double floor = std::exp(-end / tau);
    return (std::exp(-t / tau) - floor) / (1 - floor);
}

std::vector<Partial> saw_partials(double cycles, double max_cycles, double phase) {
    std::vector<Partial> out;
    for (int h = 1; h * cycles < max_cycles; ++h) out.push_back({h * cycles, h * phase, 1.0 / h});
    return out;
}

Signal decimate(const Signal& in, int factor) {
    // Blackman-windowed sinc, cutoff a little below the new Nyquist frequency.
    const int half = 16 * factor;
    // For factor 4 this is 0.1125 cycles per input sample against a new Nyquist of 0.125, which
    // leaves room for the filter's slope.
    const double fc = 0.45 / factor;
    std::vector<double> taps(2 * half + 1);
    double sum = 0;
    for (int k = -half; k <= half; ++k) {
        double x = k == 0 ? 2 * fc : std::sin(2 * kPi * fc * k) / (kPi * k);
        double w = 0.42 + 0.5 * std::cos(kPi * k / half) + 0.08 * std::cos(2 * kPi * k / half);
        taps[k + half] = x * w;
        sum += x * w;
    }
    for (double& t : taps) t /= sum;
    Signal out(in.size() / factor);
    for (size_t i = 0; i < out.size(); ++i) {
        long centre = static_cast<long>(i) * factor;
        double acc = 0;
        for (int k = -half; k <= half; ++k) {
            long j = centre + k;
            if (j >= 0 && j < static_cast<long>(in.size())) acc += taps[k + half] * in[j];
        }
        out[i] = static_cast<float>(acc);
    }
    return out;
}

void normalize(Signal& s, double peak) {
    float top = 0;
    for (float v : s) top = std::max(top, std::fabs(v));
    if (top == 0) return;
    const float k = static_cast<float>(peak / top);
    for (float& v : s) v *= k;
}

void fade_out(Signal& s, int samples) {
    samples = std::min<int>(samples, static_cast<int>(s.size()));
    for (int i = 0; i < samples; ++i) {
        double x = (i + 1.0) / samples;  // 1/samples .. 1 toward the end
        s[s.size() - samples + i] *= static_cast<float>(0.5 + 0.5 * std::cos(kPi * x));
    }
}

std::vector<int8_t> to_pcm8(const Signal& s, uint32_t seed) {
    Noise dither(seed);
    std::vector<int8_t> out(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // The dither stays within half a step either way, so a sample of exactly 0 still rounds to
        // 0 and silence stays silent.
        double d = (dither.unit() - dither.unit()) * 0.5;
        double v = std::round(s[i] * 127.0 + d);
        out[i] = static_cast<int8_t>(std::clamp(v, -127.0, 127.0));
    }
    return out;
}

}  // namespace tune
