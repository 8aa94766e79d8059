// modrender with a small module: a note cut by EC3 falls silent, a held note
// keeps its pitch and level.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "gf1.h"
#include "mod_builder.h"
#include "wav.h"

namespace {

// A looped square wave cut by EC3 on row 0 (speed 6: 3 ticks of 20 ms in),
// then from row 32 (3.84 s) a looped sine held to the end of the pattern
// (7.68 s). Both are C-2 (period 428), 32 points to a period.
std::vector<uint8_t> cut_then_held() {
    ModBuilder b;
    ModSample& square = b.sample(1);
    square.length_words = 16;
    square.loop_start = 0;
    square.loop_length = 16;
    for (int i = 0; i < 32; ++i) square.data.push_back(uint8_t(int8_t(i < 16 ? 100 : -100)));
    ModSample& sine = b.sample(2);
    sine.length_words = 16;
    sine.loop_start = 0;
    sine.loop_length = 16;
    for (int i = 0; i < 32; ++i) sine.data.push_back(uint8_t(int8_t(std::lround(100 * std::sin(2 * M_PI * i / 32)))));
    b.cell(0, 0, 0, 1, 428, 0xE, 0xC3);
    b.cell(0, 32, 0, 2, 428);
    return b.bytes();
}

TEST(LineOut, ACutNoteFallsSilentAndAHeldNoteKeepsItsPitchAndLevel) {
    char tmpl[] = "/tmp/guslineoutXXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::vector<uint8_t> module = cut_then_held();
    std::ofstream(dir + "/cut.mod", std::ios::binary)
        .write(reinterpret_cast<const char*>(module.data()), std::streamsize(module.size()));
    std::string command = std::string(MODRENDER) + " --seconds 7.6 " + dir + "/cut.mod " + dir + "/cut.wav";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    wav::Wav w = wav::read(dir + "/cut.wav");
    std::system(("rm -rf " + dir).c_str());
    ASSERT_GT(w.seconds(), 7.5);

    double heard = 0;
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side == 0 ? "left" : "right");
        heard = std::max(heard, wav::peak(w.part(side, 0.0, 0.1)));
        // The cut comes before 0.1 s; from 0.3 s after it nothing is left.
        EXPECT_LT(wav::rms(w.part(side, 0.4, 3.8)), 0.001 * 32768);
    }
    EXPECT_GT(heard, 0.05 * 32768) << "the square wave was heard before its cut";

    // The held note on the side it is loudest on: 276 / 1024 x 30870 points a second.
    int side = wav::rms(w.part(0, 4.0, 7.5)) > wav::rms(w.part(1, 4.0, 7.5)) ? 0 : 1;
    double hz = 276 / 1024.0 * 30870 / 32;
    EXPECT_NEAR(gf1::pitch(w.part(side, 4.0, 7.5), 44100), hz, hz * 0.005);
    double early = wav::rms(w.part(side, 4.3, 5.3)), late = wav::rms(w.part(side, 6.3, 7.3));
    EXPECT_GT(early, 0.05 * 32768);
    EXPECT_NEAR(20 * std::log10(late / early), 0, 0.1);
}

}  // namespace
