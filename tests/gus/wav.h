// Reading the 44100 Hz 16-bit stereo WAV files that pc and modrender write, and their levels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../support/run_output.h"

namespace wav {

// Samples stay in 16-bit units, -32768 to 32767, not scaled to 1; `read` keeps both sides equally
// long.
struct Wav {
    std::vector<double> left, right;
    double seconds() const { return double(left.size()) / 44100; }
    // One side (0 left, 1 right) from `from` to `to` seconds.
    std::vector<double> part(int c, double from, double to) const {
        const std::vector<double>& s = c == 0 ? left : right;
        // Both ends are clamped, so a span past the end comes back short or empty. `from` must not
        // be negative or after `to`.
        size_t a = std::min(s.size(), size_t(from * 44100)), b = std::min(s.size(), size_t(to * 44100));
        return std::vector<double>(s.begin() + long(a), s.begin() + long(b));
    }
};

inline Wav read(const std::string& path) {
    std::string d = test_support::read_file(path);
    Wav w;
    // An unreadable header gives an empty Wav, 0 seconds long.
    if (d.size() < 44 || d.compare(0, 4, "RIFF") != 0) return w;
    // Samples are taken to start at byte 44; an incomplete last frame is dropped.
    for (size_t i = 44; i + 3 < d.size(); i += 4) {
        // Low byte first; the cast restores the sign: FF FF becomes -1.
        w.left.push_back(int16_t(uint8_t(d[i]) | uint8_t(d[i + 1]) << 8));
        w.right.push_back(int16_t(uint8_t(d[i + 2]) | uint8_t(d[i + 3]) << 8));
    }
    return w;
}

inline double rms(const std::vector<double>& s) {
    double sum = 0;
    for (double v : s) sum += v * v;
    return s.empty() ? 0 : std::sqrt(sum / double(s.size()));
}

// 0 for an empty span too, so silence checks need a length check beside them.
inline double peak(const std::vector<double>& s) {
    double p = 0;
    for (double v : s) p = std::max(p, std::abs(v));
    return p;
}

}  // namespace wav
