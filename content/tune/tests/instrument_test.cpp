/*
 * Checks the finished 8-bit instruments as data: level, offset, loop joins, decay and pitch. The
 * tests share one set built on first use, and the determinism test builds a second to compare with
 * it. A loop length above 2 separates sustained sounds from strikes, and each kind then gets its
 * own checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <numeric>
#include <set>
#include <algorithm>

#include "instruments.h"

namespace tune {
namespace {

const std::vector<Instrument>& instruments() {
    static const std::vector<Instrument> all = make_instruments();
    return all;
}

const Instrument& named(const std::string& name) {
    for (const Instrument& in : instruments())
        if (in.name == name) return in;
    throw std::runtime_error("no instrument " + name);
}

// One bin of a discrete Fourier transform, unscaled. With a whole number of `cycles` below half
// the length, a constant offset or another whole-cycle partial adds nothing to it but rounding.
double power_at(const std::vector<int8_t>& d, int from, int length, int cycles) {
    double re = 0, im = 0;
    for (int n = 0; n < length; ++n) {
        double a = 2 * 3.14159265358979323846 * cycles * n / length;
        re += d[from + n] * std::cos(a);
        im += d[from + n] * std::sin(a);
    }
    return re * re + im * im;
}

TEST(Instruments, AreTheSameEveryTime) {
    const std::vector<Instrument> again = make_instruments();
    ASSERT_EQ(again.size(), instruments().size());
    for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].data, instruments()[i].data) << again[i].name;
}

TEST(Instruments, SustainedSoundsLoopAndStrikesPlayOnce) {
    std::set<std::string> looped;
    for (const Instrument& in : instruments())
        if (in.loop_length > 2) looped.insert(in.name);
    EXPECT_EQ(looped, (std::set<std::string>{"bass", "lead", "padmin", "padmaj", "chip"}));
}

TEST(Instruments, UseTheEightBitRangeWithoutOffset) {
    for (const Instrument& in : instruments()) {
        SCOPED_TRACE(in.name);
        int peak = 0;
        // As an int, -128 counts as 128 and fails the upper limit below.
        for (int8_t v : in.data) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GE(peak, 100) << "quiet samples lose their detail to 8-bit steps";
        EXPECT_LE(peak, 127);
        double mean = std::accumulate(in.data.begin(), in.data.end(), 0.0) / in.data.size();
        EXPECT_LT(std::fabs(mean), 3.0);
    }
}

// The wave just before the loop starts is the wave at the loop's end, so the turn from the end
// back to the start continues the wave without a click.
TEST(Instruments, LoopsJoinWithoutAStep) {
    for (const Instrument& in : instruments()) {
        if (in.loop_length <= 2) continue;
        SCOPED_TRACE(in.name);
        // Ends the test before the comparison below could read up to 64 points ahead of the data.
        ASSERT_GE(in.loop_start, 64);
        int worst = 0;
        for (int k = 1; k <= 64; ++k)
            worst = std::max(worst, std::abs(in.data[in.loop_start - k] - in.data[in.loop_start + in.loop_length - k]));
        EXPECT_LE(worst, 2) << "only the dither may differ";
    }
}

TEST(Instruments, StrikesDieAwayToSilence) {
    for (const Instrument& in : instruments()) {
        if (in.loop_length > 2) continue;
        SCOPED_TRACE(in.name);
        for (size_t k = in.data.size() - 8; k < in.data.size(); ++k) EXPECT_LE(std::abs(in.data[k]), 2);
    }
}

// On C-2 (8363 points a second) each pitched sound has its lowest partial where the score
// expects it: bass C2 (128 points a cycle), lead C4 (32), pads and chip C3 (64).
TEST(Instruments, SoundTheirNotes) {
    const std::map<std::string, int> points_per_cycle = {
        {"bass", 128}, {"lead", 32}, {"padmin", 64}, {"padmaj", 64}, {"chip", 64}};
    for (const auto& [name, points] : points_per_cycle) {
        SCOPED_TRACE(name);
        const Instrument& in = named(name);
        // A loop may hold several cycles: 4096 points at 128 a cycle would be 32.
        const int cycles = in.loop_length / points;
        // Bins run to twice the expected one, so a note up to an octave too high still shows; bin
        // 0 stays 0 and is not searched.
        std::vector<double> power(2 * cycles + 1);
        for (int k = 1; k <= 2 * cycles; ++k) power[k] = power_at(in.data, in.loop_start, in.loop_length, k);
        const double top = *std::max_element(power.begin(), power.end());
        // The bin holding `top` passes the test itself, so the search ends inside the vector. A
        // tenth of the top power skips noise yet finds a fundamental weaker than its harmonics.
        int lowest = 1;
        while (power[lowest] < 0.1 * top) ++lowest;
        EXPECT_NEAR(lowest, cycles, 1) << "cycles a loop of the lowest strong partial";
    }
}

}  // namespace
}  // namespace tune
