// The GF1 synthesizer against a machine in memory, driven through its ports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "gf1.h"
#include "gus.h"
#include "machine.h"
#include "sound_output.h"

namespace {

// These tests program the synthesizer through its ports, let simulated time pass and check the
// sound that reaches a sink or the registers read back. The fixture gathers all stereo output in
// one growing vector, and tests pick frame ranges from it to measure pitch, mean or peak. Register
// tests instead run to an exact output sample, counted from the epoch that init sets. Sample
// memory keeps its contents through init, so waves may be loaded before it.
constexpr double clock_hz = 617400;
constexpr double out_hz = pc::SoundOutput::rate;

struct GusTest : ::testing::Test {
    pc::Machine m{pc::MachineConfig{".", true, 0x220}};
    pc::VirtualTimeHost host;
    gf1::Card card{0x220};
    std::vector<int16_t> out;   // 44100 Hz stereo, from power-on
    uint64_t epoch = 0;         // the last change of the output rate
    // The count that sets the output rate, which is never below 14 even when fewer voices are
    // active.
    int voices = 20;

    void SetUp() override {
        m.set_host(&host);
        m.sound().add_sink([this](const int16_t* f, size_t n) { out.insert(out.end(), f, f + 2 * n); });
        m.run_until(7'000'000);
        init(20);
        card.mix(gf1::line_out_on);
    }
    // Card set-up with n active voices. Output samples count from the last
    // change of the rate, so the count is changed first to make one here.
    void init(int n) {
        voices = std::max(n, 14);
        // CDh selects 14 voices and DFh selects 32, so whichever is written differs from the count
        // card.init sets next. Writing an unchanged count would not restart the sample count that
        // epoch stands for.
        card.write8(gf1::active_voices, voices == 32 ? 0xCD : 0xDF);
        card.init(n);
        epoch = m.now();
    }

    // The machine time at which the card has made exactly k output samples since the epoch.
    uint64_t sample_time(uint64_t k) const {
        // The 128-bit product cannot overflow for large k, and the division rounds up so that
        // sample k is already made at the returned time. With 20 voices, k = 1 gives 32393.9 ns,
        // hence 32394 ns after the epoch.
        unsigned __int128 ns = (unsigned __int128)k * voices * pc::Machine::ns_per_s;
        return epoch + uint64_t((ns + 617399) / 617400);
    }
    void run_to_sample(uint64_t k) { m.run_until(sample_time(k)); }
    void run_for(double seconds) { m.run_until(m.now() + uint64_t(seconds * 1e9)); }
    size_t frame_now() const { return out.size() / 2; }

    // One channel of the output frames [from, to).
    std::vector<double> channel(size_t from, size_t to, int c) const {
        // Frames are interleaved, so c is 0 for left and 1 for right.
        std::vector<double> s;
        for (size_t i = from; i < to; ++i) s.push_back(out[2 * i + c]);
        return s;
    }
    // Records `seconds` of output after letting `settle` seconds pass; returns the frame range.
    std::pair<size_t, size_t> record(double seconds, double settle = 0.05) {
        // The settling time keeps the change of note and the resampler's delay out of the measured
        // range.
        run_for(settle);
        size_t from = frame_now();
        run_for(seconds);
        return {from, frame_now()};
    }

    void load(uint32_t at, const std::vector<int>& points) {
        // Negative points are stored as two's complement bytes: -100 becomes 9Ch.
        for (size_t i = 0; i < points.size(); ++i) card.poke(at + uint32_t(i), uint8_t(points[i]));
    }
};

double pitch(const std::vector<double>& s) { return gf1::pitch(s, out_hz); }

double peak(const std::vector<double>& s) {
    double p = 0;
    for (double v : s) p = std::max(p, std::abs(v));
    return p;
}

double rms(const std::vector<double>& s) {
    double sum = 0;
    for (double v : s) sum += v * v;
    return s.empty() ? 0 : std::sqrt(sum / double(s.size()));
}

double amplitude(uint16_t volume_word) {
    // The upper 12 bits hold a 4-bit exponent above an 8-bit mantissa with an implied leading 256.
    // F000h gives 256 / 512 = 0.5, and DF80h gives 504 / 2048, about 0.246.
    uint32_t v = volume_word >> 4;
    return (256 + (v & 0xFF)) * std::ldexp(1.0, int(v >> 8) - 24);
}

std::vector<int> square(int period, int periods, int level) {
    std::vector<int> s;
    for (int p = 0; p < periods; ++p)
        for (int i = 0; i < period; ++i) s.push_back(i < period / 2 ? level : -level);
    return s;
}

// One period of a sine of `points` points and the first point again, for a loop over the period.
std::vector<int> sine(int points, int level) {
    std::vector<int> s;
    for (int i = 0; i <= points; ++i) s.push_back(int(std::lrint(level * std::sin(2 * M_PI * (i % points) / points))));
    return s;
}

// The RMS in 16-bit units of that sine at a volume word on one side: straight
// lines between the points keep sqrt((2 + cos d) / 3) of a sine's power, d = 2 pi / points.
double sine_rms(uint16_t volume_word, int points, int level) {
    double lines = std::sqrt((2 + std::cos(2 * M_PI / points)) / 3);
    return amplitude(volume_word) * level / 128 * 32767 / std::sqrt(2.0) * lines;
}

// ---- Pitch and rate ----

struct PitchCase {
    int voices;
    uint16_t fc;
};

TEST_F(GusTest, LoopedSquareWaveHasThePitchOfItsFrequencyControlAtTheOutputRate) {
    // One voice must sound at the same pitch as 14 voices would give, since the rate stops rising
    // below 14.
    const PitchCase cases[] = {{20, 276}, {20, 1094}, {14, 276}, {32, 276}, {25, 130}, {1, 276}};
    load(0x1000, square(32, 2, 100));
    for (const PitchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.voices << " voices, fc " << c.fc);
        init(c.voices);
        card.play(0, 0x1000, 0x1000, 0x1040, c.fc, 0xDF80, 0, gf1::run_looped);
        auto [from, to] = record(2.0);
        int n = std::max(c.voices, 14);
        // The voice moves fc / 1024 points per output sample and a period has 32 points. For 20
        // voices and fc 276 that is 276 / 1024 * 30870 / 32, about 260 Hz.
        double expected = c.fc / 1024.0 * clock_hz / n / 32;
        EXPECT_NEAR(pitch(channel(from, to, 0)), expected, expected * 0.005);
    }
}

TEST_F(GusTest, OnlyActiveVoicesPlay) {
    load(0x1000, square(32, 2, 100));
    card.play(22, 0x1000, 0x1000, 0x1040, 276, 0xF000, 0, gf1::run_looped);
    auto [from, to] = record(0.2);
    EXPECT_EQ(peak(channel(from, to, 0)), 0) << "voice 22 of 20";
    card.voice(22);
    EXPECT_EQ(card.current_address(), 0x1000u);
    card.write8(gf1::active_voices, 0xD6);
    EXPECT_EQ(card.read8(gf1::read_offset | gf1::active_voices), 0xD6);
    std::tie(from, to) = record(0.2);
    EXPECT_GT(peak(channel(from, to, 0)), 5000) << "voice 22 of 23";
    card.voice(22);
    EXPECT_NE(card.current_address(), 0x1000u);
}

// ---- One-shot end ----

struct OneShotCase {
    int voices;
    uint32_t start, end;
    uint16_t fc;
};

TEST_F(GusTest, OneShotVoiceStopsAtItsEndAndReadsBackStoppedThere) {
    const OneShotCase cases[] = {
        {20, 0x2000, 0x2000 + 1000, 1024}, {14, 0x2000, 0x2000 + 1000, 1024},
        {20, 0x1FF00, 0x20000 + 300, 3072}, {32, 0x3000, 0x3000 + 500, 256}};
    for (const OneShotCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.voices << " voices, end " << std::hex << c.end);
        for (uint32_t a = c.start; a <= c.end; ++a) card.poke(a, 90);
        init(c.voices);
        card.play(3, c.start, c.start, c.end, c.fc, 0xF000, 0, gf1::run_once);
        uint64_t span = uint64_t(c.end - c.start) * 1024;
        uint64_t last = (span + c.fc - 1) / c.fc;   // the sample whose step reaches the end
        run_to_sample(last - 1);
        card.voice(3);
        EXPECT_EQ(card.read8(gf1::read_offset | gf1::voice_control) & 0x01, 0) << "running before its end";
        EXPECT_EQ(card.current_address(), c.start + uint32_t((last - 1) * c.fc / 1024));
        size_t from = frame_now();
        run_to_sample(last);
        EXPECT_EQ(card.read8(gf1::read_offset | gf1::voice_control), 0x01) << "stopped, one-shot";
        EXPECT_EQ(card.current_address(), c.end);
        // Past the resampler's delay and the discharge of the line output's coupling: silence.
        auto [quiet_from, quiet_to] = record(0.1, 0.5);
        // The resampler holds back a few hundred frames: the note's last points come out just after `from`.
        EXPECT_GT(peak(channel(from - 200, std::min(from + 1000, quiet_from), 0)), 1000);
        EXPECT_EQ(peak(channel(quiet_from, quiet_to, 0)), 0);
        EXPECT_EQ(card.current_address(), c.end);
    }
}

// ---- Loops ----

TEST_F(GusTest, LoopWrapsWithoutAClick) {
    // Two periods of a sine of 50 points, with loud bytes on both sides of the loop.
    std::vector<int> wave;
    for (int i = 0; i < 100; ++i) wave.push_back(int(std::lrint(120 * std::sin(2 * M_PI * i / 50))));
    load(0x4000, wave);
    card.poke(0x4000 + 100, 127);
    card.poke(0x4000 - 1, 0x80);
    const double level = amplitude(0xF000) * 120 / 128 * 32767;
    struct Case {
        uint32_t end;
        bool click;
    };
    for (Case c : {Case{0x4000 + 100, false}, Case{0x4000 + 90, true}}) {
        SCOPED_TRACE(testing::Message() << "loop of " << c.end - 0x4000 << " points");
        card.play(1, 0x4000, 0x4000, c.end, 700, 0xF000, 0, gf1::run_looped);
        auto [from, to] = record(1.0);
        std::vector<double> s = channel(from, to, 0);
        double f = 700 / 1024.0 * clock_hz / 20 / 50;
        double steepest = 2 * M_PI * f / out_hz * level;
        double jump = 0;
        for (size_t i = 1; i < s.size(); ++i) jump = std::max(jump, std::abs(s[i] - s[i - 1]));
        if (c.click) {
            EXPECT_GT(jump, 3 * steepest);
        } else {
            EXPECT_LT(jump, 1.1 * steepest + 2);
            EXPECT_NEAR(pitch(s), f, f * 0.005);
            EXPECT_NEAR(peak(s), level, level * 0.02);
        }
        card.voice(1);
        uint32_t a = card.current_address();
        EXPECT_GE(a, 0x4000u);
        EXPECT_LT(a, c.end);
        EXPECT_EQ(card.read8(gf1::read_offset | gf1::voice_control), gf1::run_looped);
    }
}

// ---- Volume ramps ----

struct RampCase {
    // Both are written as volume words, but the ramp compares only the high byte of the bound, so
    // 4E20h acts as 4E00h.
    uint16_t from, bound;
    uint8_t rate;
    uint64_t samples;   // until the ramp stops at its bound
};

TEST_F(GusTest, RampTakesTheOutputSamplesOfTheLaw) {
    // Every `interval` samples the volume moves by the increment; it stops on reaching the bound.
    const RampCase cases[] = {
        {0xDF80, 0x4E20, 0x3F, 37},     // (DF8h - 4E0h) / 63, rounded up
        {0x4E20, 0xDF80, 0x3F, 37},     // (DF0h - 4E2h) / 63, rounded up
        {0xDF80, 0x4E20, 0x7F, 296},    // the same steps every 8 samples
        {0xA000, 0x9F00, 0x81, 1024},   // 16 steps of 1, every 64 samples
        {0xC000, 0xC100, 0xC4, 2048},   // 4 steps of 4, every 512 samples
        {0x8000, 0x8000, 0x01, 1},      // already at the bound
    };
    load(0x5000, square(16, 4, 60));
    for (const RampCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.from << " to " << c.bound << " rate " << int(c.rate));
        init(20);
        card.play(2, 0x5000, 0x5000, 0x5040, 333, c.from, 8, gf1::run_looped);
        bool down = c.bound < c.from;
        card.write8(gf1::ramp_rate, c.rate);
        card.write16(gf1::ramp_start, down ? c.bound : c.from);   // the high byte is the bound
        card.write16(gf1::ramp_end, down ? c.from : c.bound);
        card.write8(gf1::volume_control, down ? gf1::ramp_down : gf1::ramp_up);
        int increment = c.rate & 0x3F;
        uint64_t interval = uint64_t(1) << (3 * (c.rate >> 6));
        if (c.samples > 1) {
            run_to_sample(c.samples - 1);
            card.voice(2);
            int steps = int((c.samples - 1) / interval);
            int expected = (c.from >> 4) + (down ? -steps : steps) * increment;
            EXPECT_EQ(card.read16(gf1::read_offset | gf1::current_volume), expected << 4);
            EXPECT_EQ(card.read8(gf1::read_offset | gf1::volume_control), down ? gf1::ramp_down : gf1::ramp_up);
        }
        run_to_sample(c.samples);
        card.voice(2);
        EXPECT_EQ(card.read16(gf1::read_offset | gf1::current_volume), c.bound & 0xFF00);
        EXPECT_EQ(card.read8(gf1::read_offset | gf1::volume_control) & 0x01, 0x01) << "the ramp stopped";
        run_to_sample(c.samples + 3000);
        EXPECT_EQ(card.read16(gf1::read_offset | gf1::current_volume), c.bound & 0xFF00);
    }
}

TEST_F(GusTest, LoopedRampsStartAgainOrTurnRound) {
    struct Case {
        uint8_t control;
        std::vector<int> volumes;   // after each output sample
    };
    const Case cases[] = {
        {0x08, {0x4F0, 0x4E0, 0x4F0, 0x4E0}},            // loop: back to the start bound
        {0x18, {0x4F0, 0x500, 0x4F0, 0x4E0, 0x4F0}},     // bidirectional: turns at each bound
        {0x48, {0x4F0, 0x500, 0x4F0, 0x500}},            // loop downwards: back to the end bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume control " << std::hex << int(c.control));
        init(20);
        card.voice(4);
        card.write16(gf1::current_volume, (c.control & 0x40) ? 0x5000 : 0x4E00);
        card.write8(gf1::ramp_rate, 0x10);
        card.write8(gf1::ramp_start, 0x4E);
        card.write8(gf1::ramp_end, 0x50);
        card.write8(gf1::volume_control, c.control);
        for (size_t k = 0; k < c.volumes.size(); ++k) {
            run_to_sample(k + 1);
            card.voice(4);
            EXPECT_EQ(card.read16(gf1::read_offset | gf1::current_volume), c.volumes[k] << 4) << "sample " << k + 1;
        }
    }
}

// ---- Levels: volume law, pan law, headroom ----

// The levels are measured on a 241 Hz sine (64 points at half a point a sample), far above the line output's corner.
TEST_F(GusTest, VolumeWordsGiveTheAmplitudeOfTheLaw) {
    load(0xF0000, sine(64, 100));   // high in memory
    for (uint16_t word : {0xFFF0, 0xDF80, 0xC000, 0xA1A0, 0x8000}) {
        SCOPED_TRACE(testing::Message() << std::hex << word);
        card.play(5, 0xF0000, 0xF0000, 0xF0040, 512, word, 0, gf1::run_looped);
        auto [from, to] = record(0.2);
        double expected = sine_rms(word, 64, 100);
        EXPECT_NEAR(rms(channel(from, to, 0)), expected, expected * 0.003 + 1);
        EXPECT_EQ(peak(channel(from, to, 1)), 0);
    }
}

TEST_F(GusTest, FourVoicesAtTheTopLevelOnOneSideDoNotClip) {
    load(0x6000, sine(64, 127));
    for (uint8_t v = 0; v < 4; ++v) card.play(v, 0x6000, 0x6000, 0x6040, 512, 0xDF80, 0, gf1::run_looped);
    auto [from, to] = record(0.2);
    double expected = 4 * amplitude(0xDF80) * 127 / 128 * 32767;
    std::vector<double> left = channel(from, to, 0);
    EXPECT_NEAR(peak(left), expected, expected * 0.01);
    EXPECT_LT(peak(left), 32767);
}

TEST_F(GusTest, PanPositionsSplitAVoiceBetweenLeftAndRight) {
    load(0x7000, sine(64, 100));
    const double full = sine_rms(0xF000, 64, 100);
    for (int p : {0, 1, 4, 7, 8, 11, 14, 15}) {
        SCOPED_TRACE(testing::Message() << "pan " << p);
        card.play(6, 0x7000, 0x7000, 0x7040, 512, 0xF000, uint8_t(p), gf1::run_looped);
        auto [from, to] = record(0.2, 0.5);   // the side the voice left has discharged
        double l = rms(channel(from, to, 0)), r = rms(channel(from, to, 1));
        double angle = M_PI / 2 * p / 15;
        EXPECT_NEAR(l, full * std::cos(angle), full * 0.003 + 1);
        EXPECT_NEAR(r, full * std::sin(angle), full * 0.003 + 1);
        if (p == 0) {
            EXPECT_EQ(peak(channel(from, to, 1)), 0) << "left only";
        }
        if (p == 15) {
            EXPECT_EQ(peak(channel(from, to, 0)), 0) << "right only";
        }
        if (p == 7 || p == 8) {
            EXPECT_LT(std::abs(20 * std::log10(l / r)), 1.0) << "near the centre";
        }
    }
}

// ---- Silence ----

TEST_F(GusTest, LineOutOffDacOffAndResetAreSilent) {
    struct Case {
        uint8_t mix, reset;
        bool heard, voices_run;
    };
    const Case cases[] = {
        {0x01, 0x07, true, true},  {0x00, 0x03, true, true},   {0x03, 0x07, false, true},
        {0x02, 0x07, false, true}, {0x01, 0x05, false, true},  {0x01, 0x00, false, false},
    };
    load(0x8000, square(16, 4, 100));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "mix " << int(c.mix) << " reset " << int(c.reset));
        init(20);
        card.mix(0x01);
        card.play(7, 0x8000, 0x8000, 0x8040, 400, 0xF000, 7, gf1::run_looped);
        run_for(0.1);
        card.mix(c.mix);
        card.write8(gf1::reset, c.reset);
        card.voice(7);
        uint32_t before = card.current_address();
        auto [from, to] = record(0.3, 0.5);   // past the resampler's delay and the discharge of the coupling
        double loudest = std::max(peak(channel(from, to, 0)), peak(channel(from, to, 1)));
        if (c.heard) {
            EXPECT_GT(loudest, 5000);
        } else {
            EXPECT_EQ(loudest, 0);
        }
        card.voice(7);
        EXPECT_EQ(card.current_address() != before, c.voices_run);
        card.mix(0x01);
    }
}

TEST_F(GusTest, PowerOnCardIsSilentAndKeepsTime) {
    pc::Machine fresh{pc::MachineConfig{".", true, 0x220}};
    pc::VirtualTimeHost h;
    fresh.set_host(&h);
    std::vector<int16_t> sound;
    fresh.sound().add_sink([&](const int16_t* f, size_t n) { sound.insert(sound.end(), f, f + 2 * n); });
    fresh.run_until(2 * pc::Machine::ns_per_s);
    EXPECT_NEAR(double(sound.size() / 2), 2 * out_hz, 1);
    for (int16_t s : sound) ASSERT_EQ(s, 0);
    EXPECT_EQ(fresh.gus()->frames_mixed(), 0u);
    EXPECT_EQ(fresh.sound().frames_resampled(), 0u);
}

// ---- Line output: AC-coupled ----

TEST_F(GusTest, HeldTonesKeepTheirPitchAndLevel) {
    // A 32-point sine hard left at 40.5, 100, 1000 and 4000 Hz.
    load(0x9000, sine(32, 127));
    for (uint16_t fc : {43, 106, 1062, 4248}) {
        double hz = fc / 1024.0 * clock_hz / 20 / 32;
        SCOPED_TRACE(testing::Message() << hz << " Hz");
        card.play(8, 0x9000, 0x9000, 0x9020, fc, 0xF000, 0, gf1::run_looped);
        auto [from, to] = record(2.0, 0.5);
        std::vector<double> left = channel(from, to, 0);
        EXPECT_NEAR(pitch(left), hz, hz * 0.005);
        EXPECT_NEAR(20 * std::log10(rms(left) / sine_rms(0xF000, 32, 127)), 0, 0.1);
        EXPECT_EQ(peak(channel(from, to, 1)), 0);
    }
}

TEST_F(GusTest, HeldLevelDecaysToSilence) {
    // A voice that stops moving on a point (a constant sample, or a
    // frequency of 0 as after a note cut) holds a level at the DAC; the
    // line output lets it through only as a step that dies away.
    struct Case {
        int point;
        uint8_t pan;
        bool cut;   // frequency 0 on a running square wave, else a looped constant
    };
    const Case cases[] = {{-128, 0, false}, {100, 15, false}, {60, 7, false}, {100, 0, true}, {127, 7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.point << " pan " << int(c.pan) << (c.cut ? " cut" : ""));
        init(20);
        load(0xA000, c.cut ? square(16, 4, c.point) : std::vector<int>(65, c.point));
        card.play(10, 0xA000, 0xA000, 0xA040, 300, 0xF000, c.pan, gf1::run_looped);
        if (c.cut) {
            run_for(0.1);
            card.voice(10);
            card.write16(gf1::frequency_control, 0);
        }
        size_t start = frame_now();
        auto [from, to] = record(1.0, 0.3);
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(side == 0 ? "left" : "right");
            EXPECT_LT(rms(channel(from, to, side)), 0.001 * 32768);
            EXPECT_EQ(peak(channel(to - 44100 / 2, to, side)), 0) << "discharged";
        }
        // It was heard: the step at the start.
        EXPECT_GT(std::max(peak(channel(start, from, 0)), peak(channel(start, from, 1))), 0.1 * 32768);
        card.voice(10);
        EXPECT_EQ(card.read8(gf1::read_offset | gf1::voice_control), gf1::run_looped) << "the voice still runs";
        card.write8(gf1::voice_control, gf1::stop);
    }
}

TEST_F(GusTest, SilentCardMixesAndResamplesNothingAndKeepsTime) {
    load(0xB000, sine(32, 100));
    card.play(11, 0xB000, 0xB000, 0xB020, 1062, 0xF000, 0, gf1::run_looped);
    run_for(0.2);
    card.voice(11);
    card.write8(gf1::voice_control, gf1::stop);
    const uint64_t mixed = m.gus()->frames_mixed();
    run_for(0.5);   // the coupling discharges
    const uint64_t resampled = m.sound().frames_resampled();
    const size_t quiet_from = frame_now();
    run_for(2.0);
    EXPECT_EQ(m.gus()->frames_mixed(), mixed) << "no voice plays or ramps";
    EXPECT_EQ(m.sound().frames_resampled(), resampled) << "nothing but silence";
    EXPECT_EQ(peak(channel(quiet_from, frame_now(), 0)), 0);
    // Silence goes on coming out, in step with the clock.
    auto at_now = [&] { return double(m.now()) * out_hz / 1e9; };
    m.sound().flush_until(m.now());
    EXPECT_NEAR(double(frame_now()), at_now(), 2);

    // A note after the silence starts at its time, at its level.
    const double onset = at_now();
    card.play(11, 0xB000, 0xB000, 0xB020, 1062, 0xF000, 0, gf1::run_looped);
    auto [from, to] = record(0.5, 0.1);
    EXPECT_GT(m.gus()->frames_mixed(), mixed);
    std::vector<double> left = channel(size_t(onset) - 100, from, 0);
    size_t first = size_t(std::find_if(left.begin(), left.end(), [](double v) { return std::abs(v) > 2000; }) - left.begin());
    EXPECT_NEAR(double(first), 100, 44.1) << "within a millisecond of its time";
    EXPECT_NEAR(rms(channel(from, to, 0)), sine_rms(0xF000, 32, 100), sine_rms(0xF000, 32, 100) * 0.003);
}

// ---- Addresses and sample memory ----

TEST_F(GusTest, CurrentAddressReadsBackInThePlayersFormat) {
    card.voice(9);
    card.write8(gf1::voice_control, gf1::stop);
    for (uint32_t a : {0x00000u, 0x00001u, 0x0007Fu, 0x00080u, 0x12345u, 0xABCDEu, 0xFFFFFu}) {
        SCOPED_TRACE(testing::Message() << std::hex << a);
        card.point(gf1::current_address_high, a);
        uint16_t h = card.read16(gf1::read_offset | gf1::current_address_high);
        uint16_t l = card.read16(gf1::read_offset | gf1::current_address_low);
        EXPECT_EQ(h, a >> 7);
        EXPECT_EQ(l, (a & 0x7F) << 9);
        EXPECT_EQ(uint16_t((h << 7) | ((l >> 9) & 0x7F)), uint16_t(a));
        // The fraction, bits 8-0 of the low word, reads back as written.
        card.write16(gf1::current_address_low, uint16_t((a & 0x7F) << 9 | 0x0AB));
        EXPECT_EQ(card.read16(gf1::read_offset | gf1::current_address_low), (a & 0x7F) << 9 | 0x0AB);
        EXPECT_EQ(card.current_address(), a);
    }
    // A running voice at half a point per sample: the fraction shows in bits 8-0 of the low word.
    init(20);
    card.play(9, 0x12340, 0x12340, 0x13000, 512, 0x4E20, 7, gf1::run_once);
    for (uint64_t k : {1u, 2u, 101u}) {
        run_to_sample(k);
        card.voice(9);
        uint16_t l = card.read16(gf1::read_offset | gf1::current_address_low);
        EXPECT_EQ(card.current_address(), 0x12340 + k / 2) << k;
        EXPECT_EQ(l & 0x1FF, (k & 1) ? 0x100 : 0) << k;
    }
}

TEST_F(GusTest, DramPokesLandAtTheirAddress) {
    const uint32_t addresses[] = {0x00000, 0x00001, 0x0FFFF, 0x10000, 0x12345, 0x7FFFF, 0xFFFFF};
    for (size_t i = 0; i < std::size(addresses); ++i) card.poke(addresses[i], uint8_t(0x11 * (i + 1)));
    for (size_t i = 0; i < std::size(addresses); ++i) {
        SCOPED_TRACE(testing::Message() << std::hex << addresses[i]);
        EXPECT_EQ(card.peek(addresses[i]), uint8_t(0x11 * (i + 1)));
    }
    EXPECT_EQ(card.peek(0x00002), 0);
    EXPECT_EQ(card.peek(0x12344), 0);
    EXPECT_EQ(card.peek(0x12346), 0);
    // Only bits 3-0 of the high register count: memory wraps at 1 MB.
    card.write16(gf1::dram_address_low, 0x2345);
    card.write8(gf1::dram_address_high, 0xF1);
    EXPECT_EQ(pc::inb(card.port(gf1::Gus::dram_data_port)), 0x11 * 5);
    EXPECT_EQ(card.read16(gf1::dram_address_low), 0x2345);
    EXPECT_EQ(card.read8(gf1::dram_address_high), 0x01);
}

TEST_F(GusTest, OnlyTheCardsPortsAnswer) {
    pc::Machine other{pc::MachineConfig{".", true, 0x240}};
    pc::VirtualTimeHost h;
    other.set_host(&h);
    gf1::Card at240{0x240};
    at240.voice(0x1D);
    at240.write8(gf1::dram_address_high, 0);
    EXPECT_EQ(pc::inb(at240.port(gf1::Gus::voice_select_port)), 0x1D);
    EXPECT_EQ(pc::inb(at240.port(gf1::Gus::register_select_port)), gf1::dram_address_high);
    EXPECT_EQ(pc::inb(at240.port(gf1::Gus::irq_status_port)), 0x00);
    at240.poke(0x321, 0x5A);
    EXPECT_EQ(at240.peek(0x321), 0x5A);
    // The card's port offsets by number, apart from its names, so that a wrong name shows here.
    const uint16_t card_ports[] = {0x000, 0x006, 0x102, 0x103, 0x104, 0x105, 0x107};
    for (uint16_t off = 0; off < 0x110; ++off) {
        bool cards = std::find(std::begin(card_ports), std::end(card_ports), off) != std::end(card_ports);
        if (!cards) {
            EXPECT_EQ(pc::inb(uint16_t(0x240 + off)), 0xFF) << std::hex << 0x240 + off;
        }
    }
    for (uint16_t off : card_ports) {
        if (off != 0) {
            EXPECT_EQ(pc::inb(uint16_t(0x220 + off)), 0xFF) << "no card at 220h: " << std::hex << off;
        }
    }
    pc::Machine none{pc::MachineConfig{".", false, 0x220}};
    for (uint16_t off : card_ports) {
        if (off != 0) {
            EXPECT_EQ(pc::inb(uint16_t(0x220 + off)), 0xFF) << std::hex << 0x220 + off;
        }
    }
    EXPECT_FALSE(none.sound().has_source());
    EXPECT_TRUE(other.sound().has_source());
}

}  // namespace
