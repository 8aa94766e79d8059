// The `pc` command headless: a test program's outputs, their repeatability, the exit statuses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../support/png_read.h"
#include "../support/run_output.h"

namespace {

using test_support::Png;
using test_support::read_file;
using test_support::read_png;

// Runs the real command through the shell in a new folder that holds the test program and a key
// script. Esc at 2.0 s ends the program.
struct HeadlessTest : ::testing::Test {
    std::string dir;
    void SetUp() override {
        char tmpl[] = "/tmp/pcheadlessXXXXXX";
        dir = mkdtemp(tmpl);
        symlink((std::string(TEST_IMAGES) + "/testprog").c_str(), (dir + "/testprog").c_str());
        std::ofstream(dir + "/keys.txt") << "# a key, a grey arrow, then Esc\n"
                                            "0.5 tap a\n1.0 tap left\n2.0 down esc\n";
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
    // The arguments are one string that the shell splits, so they must not need quoting. Only
    // stderr is kept, and each run overwrites it: a test has to read it before the next call.
    int pc(const std::string& args) {
        std::string cmd = "cd " + dir + " && " PC_COMMAND " " + args + " >/dev/null 2>" + dir + "/stderr.txt";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(HeadlessTest, RunWritesTheOutputsAndTheShotsShowWhatWasDrawn) {
    ASSERT_EQ(pc("--headless --keys keys.txt --out out --shot 50 testprog"), 0);
    std::string events = read_file(dir + "/out/events.log");
    EXPECT_NE(events.find("start testprog"), std::string::npos);
    EXPECT_NE(events.find("mode 13h"), std::string::npos);
    EXPECT_NE(events.find("display 376x400 68.56"), std::string::npos);
    EXPECT_NE(events.find("mode 03h"), std::string::npos);
    EXPECT_NE(events.find("end testprog"), std::string::npos);
    // Esc goes down at 2.0 s; the program sees it within the next frame or two.
    EXPECT_EQ(read_file(dir + "/out/console.txt").substr(0, 11), "frames 137 ");
    // The two taps are a press and a release each, and with the press of Esc that makes five.
    EXPECT_NE(read_file(dir + "/out/console.txt").find("keys 5"), std::string::npos);
    Png shot = read_png(dir + "/out/shot-000050.png");
    ASSERT_EQ(shot.width, 376);
    ASSERT_EQ(shot.height, 400);
    // Band b (x / 47) is colour b + 1: red = (c * 7) & 63 scaled to 8 bits.
    for (int band = 0; band < 8; ++band) {
        int c = band + 1;
        // Eight bands of 47 dots fill the 376 of a row; 20 dots in is well away from a band's
        // edges.
        const uint8_t* px = shot.at(band * 47 + 20, 200);
        // The value scaled from 0-63 to 0-255 and rounded to nearest. Colour 1 has 7 * 255 = 1785,
        // which is 28 * 63 with 21 over, so 28; colour 2 has 3570, 56 * 63 with 42 over, so 57.
        EXPECT_EQ(px[0], ((c * 7) & 63) * 255 / 63 + (((c * 7) & 63) * 255 % 63 > 31 ? 1 : 0)) << band;
    }
    Png last = read_png(dir + "/out/last.png");
    EXPECT_EQ(last.width, 720);   // the text screen
    EXPECT_EQ(last.height, 400);
    std::string wav = read_file(dir + "/out/audio.wav");
    // A plain WAV header is 44 bytes, so anything longer holds sound.
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
}

TEST_F(HeadlessTest, TwoRunsGiveTheSameOutputsBitForBit) {
    ASSERT_EQ(pc("--headless --keys keys.txt --out a --shot 40 --shot 90 testprog"), 0);
    ASSERT_EQ(pc("--headless --keys keys.txt --out b --shot 40 --shot 90 testprog"), 0);
    for (const char* f : {"events.log", "console.txt", "audio.wav", "shot-000040.png", "shot-000090.png", "last.png"}) {
        SCOPED_TRACE(f);
        std::string a = read_file(dir + "/a/" + f);
        // Without this, two files that were both empty would count as equal.
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, read_file(dir + "/b/" + f));
    }
}

// Status 3 means the time bound stopped the program; its outputs are written all the same. Status
// 2 covers a program, an option, a value or a key script that cannot be used.
TEST_F(HeadlessTest, ExitStatusSaysHowTheRunEnded) {
    EXPECT_EQ(pc("--headless --max-seconds 2 --out t testprog"), 3);
    EXPECT_NE(read_file(dir + "/stderr.txt").find("--max-seconds"), std::string::npos);
    EXPECT_NE(read_file(dir + "/t/events.log").find("start testprog"), std::string::npos);
    EXPECT_EQ(pc("--headless missing"), 2);
    EXPECT_EQ(pc("--headless --bogus testprog"), 2);
    EXPECT_EQ(pc("--headless --shot x testprog"), 2);
    std::ofstream(dir + "/bad.txt") << "1.0 press esc\n";
    EXPECT_EQ(pc("--headless --keys bad.txt testprog"), 2);
    EXPECT_NE(read_file(dir + "/stderr.txt").find("line 1"), std::string::npos);
}

}  // namespace
