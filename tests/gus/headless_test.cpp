// The `pc` command headless with the sound card: the tone program's WAV has
// the pitches and levels it asked for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../support/run_output.h"
#include "gf1.h"
#include "wav.h"

namespace {

using test_support::read_file;
using wav::peak;
using wav::rms;
using wav::Wav;

double pitch(const std::vector<double>& s) { return gf1::pitch(s, 44100); }

// A 32-point sine of 127 at a volume word, hard to one side: its RMS in
// 16-bit units. Straight lines between the points keep sqrt((2 + cos d) / 3)
// of a sine's power, d = 2 pi / 32.
double sine_rms(uint16_t word) {
    uint32_t v = word >> 4;
    double amplitude = (256 + (v & 0xFF)) * std::ldexp(1.0, int(v >> 8) - 24);
    double lines = std::sqrt((2 + std::cos(2 * M_PI / 32)) / 3);
    return 127.0 / 128 * amplitude * 32767 / std::sqrt(2.0) * lines;
}

// The pitch of frequency control fc on a 32-point wave with 20 active voices.
double note(int fc) { return fc / 1024.0 * 30870 / 32; }

struct GusHeadlessTest : ::testing::Test {
    std::string dir;
    void SetUp() override {
        char tmpl[] = "/tmp/gusheadlessXXXXXX";
        dir = mkdtemp(tmpl);
        symlink((std::string(TEST_IMAGES) + "/gustone").c_str(), (dir + "/gustone").c_str());
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
    int pc(const std::string& args) {
        std::string cmd = "cd " + dir + " && " PC_COMMAND " --headless " + args + " >/dev/null 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(GusHeadlessTest, ToneProgramWavHasThePitchesAndLevelsItAskedFor) {
    ASSERT_EQ(pc("--out out gustone"), 0);
    EXPECT_EQ(read_file(dir + "/out/console.txt"), "three notes played");
    Wav w = wav::read(dir + "/out/audio.wav");
    ASSERT_GT(w.seconds(), 3.0);
    struct Segment {
        double from, to;
        double left_hz, right_hz;   // 0: silent
        uint16_t left_volume, right_volume;
    };
    // The notes ramp up to DF80h and CF80h: a ramp stops at its bound, the word's high byte.
    const Segment segments[] = {
        {0.2, 0.8, note(276), 0, 0xDF00, 0},
        {1.2, 1.8, 0, note(552), 0, 0xCF00},
        {2.2, 2.8, note(414), note(690), 0xDF00, 0xDF00},
    };
    for (const Segment& s : segments) {
        SCOPED_TRACE(testing::Message() << "from " << s.from << " s");
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE(c == 0 ? "left" : "right");
            std::vector<double> part = w.part(c, s.from, s.to);
            double hz = c == 0 ? s.left_hz : s.right_hz;
            uint16_t volume = c == 0 ? s.left_volume : s.right_volume;
            if (hz == 0) {
                EXPECT_EQ(peak(part), 0);
                continue;
            }
            EXPECT_NEAR(pitch(part), hz, hz * 0.002);
            EXPECT_NEAR(rms(part), sine_rms(volume), sine_rms(volume) * 0.005);
        }
    }
    // The second note is 6 dB below the first.
    double db = 20 * std::log10(rms(w.part(1, 1.2, 1.8)) / rms(w.part(0, 0.2, 0.8)));
    EXPECT_NEAR(db, 20 * std::log10(sine_rms(0xCF00) / sine_rms(0xDF00)), 0.05);
    // Line out off at the end: silence.
    EXPECT_EQ(peak(w.part(0, w.seconds() - 0.1, w.seconds())), 0);
    EXPECT_EQ(peak(w.part(1, w.seconds() - 0.1, w.seconds())), 0);
}

TEST_F(GusHeadlessTest, SameRunTwiceGivesTheSameSound) {
    ASSERT_EQ(pc("--out a gustone"), 0);
    ASSERT_EQ(pc("--out b gustone"), 0);
    std::string a = read_file(dir + "/a/audio.wav");
    EXPECT_GT(a.size(), 44u + 3 * 44100 * 4);
    EXPECT_EQ(a, read_file(dir + "/b/audio.wav"));
}

TEST_F(GusHeadlessTest, WithoutACardAtThePortTheProgramRunsSilently) {
    for (const char* option : {"--no-gus", "--gus-port 240"}) {
        SCOPED_TRACE(option);
        ASSERT_EQ(pc(std::string(option) + " --out q gustone"), 0);
        EXPECT_EQ(read_file(dir + "/q/console.txt"), "three notes played");
        Wav w = wav::read(dir + "/q/audio.wav");
        EXPECT_GT(w.seconds(), 3.0);
        EXPECT_EQ(peak(w.left), 0);
        EXPECT_EQ(peak(w.right), 0);
    }
}

}  // namespace
