// Headless runs of kvn_px27.003: the modes and frames in the event log, keys that
// change nothing, and the monitor's pictures of the logo and the title.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "png_read.h"
#include "run_output.h"

namespace {

using test_support::Event;
using test_support::read_bytes;
using test_support::read_events;
using test_support::read_file;

uint8_t scale6(uint8_t v) { return uint8_t((v * 255 + 31) / 63); }

// The stored block: the logo's planes and palette, then the title palette.
struct Pictures {
    std::vector<uint8_t> data = read_bytes(TITLE_DATA_BIN), title = read_bytes(TITLE_PICTURE_BIN);
    const uint8_t* logo_palette() const { return &data[64000]; }
    const uint8_t* title_palette() const { return &data[64768 + 64000]; }
    // Colour of the unchained 320x200 screen at (x, y) with the logo in memory and the given start address.
    uint8_t logo_colour(int x, int y, int start) const {
        int offset = start + y * 80 + x / 4;
        return offset < 16000 ? data[(x % 4) * 16000 + offset] : 0;
    }
};

// Pixels of a shot that differ from the colours given for them.
template <class Colour>
int wrong_pixels(const test_support::Png& shot, const uint8_t* palette, Colour colour) {
    int wrong = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint8_t* rgb = &palette[colour(x, y) * 3];
            const uint8_t* got = shot.at(x, y);
            wrong += got[0] != scale6(rgb[0]) || got[1] != scale6(rgb[1]) || got[2] != scale6(rgb[2]);
        }
    return wrong;
}

struct TitleRunTest : ::testing::Test {
    std::string dir;
    void SetUp() override {
        char tmpl[] = "/tmp/titlerunXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ASSERT_EQ(symlink(TITLE_IMAGE, (dir + "/kvn_px27.003").c_str()), 0);
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
    int run(const std::string& out, const std::string& keys, const std::string& shots = "") {
        std::ofstream(dir + "/keys.txt") << keys;
        std::string cmd = "cd " + dir + " && " PC_COMMAND " --headless --keys keys.txt --out " + out +
                          " --max-seconds 30 " + shots + " kvn_px27.003 >/dev/null 2>" + dir + "/stderr.txt";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(TitleRunTest, LogoTakes554FramesOf320x200AndTheTitle546Of360x480WhateverKeysArePressed) {
    const char* scripts[] = {
        "",
        "0.5 tap esc\n1.0 tap space\n2.0 down enter\n7.9 up enter\n8.0 tap esc\n9.0 tap left\n16.9 tap esc\n",
    };
    std::string first_log;
    for (const char* keys : scripts) {
        SCOPED_TRACE(keys);
        ASSERT_EQ(run("out", keys), 0) << read_file(dir + "/stderr.txt");
        EXPECT_EQ(read_file(dir + "/stderr.txt"), "");
        EXPECT_EQ(read_file(dir + "/out/console.txt"), "");
        const std::string log = read_file(dir + "/out/events.log");
        const std::vector<Event> ev = read_events(log);
        ASSERT_EQ(ev.size(), 6u) << log;
        EXPECT_EQ(ev[0].what, "start kvn_px27.003");
        EXPECT_EQ(ev[1].what, "mode 13h");
        EXPECT_EQ(ev[2].what, "display 320x200 70.09");
        EXPECT_EQ(ev[3].what, "mode 13h");
        EXPECT_EQ(ev[3].frames_before, 554u);
        EXPECT_EQ(ev[4].what, "display 360x480 59.98");
        EXPECT_EQ(ev[5].what, "end kvn_px27.003");
        EXPECT_EQ(ev[5].frames_before, 546u);
        EXPECT_NEAR(ev[3].t - ev[1].t, 555 * 800.0 * 449 / 25'175'000, 0.002);
        EXPECT_NEAR(ev[5].t - ev[3].t, 546 * 896.0 * 527 / 28'322'000, 0.002);
        if (first_log.empty()) first_log = log;
        EXPECT_EQ(log, first_log);
    }
}

TEST_F(TitleRunTest, ShotsShowTheLogoFlickeringAndJumpingAndTheTitleAtFullBrightness) {
    const Pictures pics;
    ASSERT_EQ(pics.data.size(), 451072u);
    ASSERT_EQ(pics.title.size(), 360u * 480);
    // Frame 0 stays black; logo frame f is shown in frame f + 1 (the first retrace of the mode comes in its
    // second frame). The title is at full brightness from its 63rd frame, frame 554 + 62.
    ASSERT_EQ(run("out", "", "--shot 0 --shot 1 --shot 3 --shot 4 --shot 6 --shot 800"), 0);
    std::system(("mkdir -p " SHOT_DIR " && cp " + dir + "/out/shot-*.png " SHOT_DIR).c_str());

    std::vector<uint8_t> dark(768);
    for (int i = 0; i < 768; ++i) dark[i] = uint8_t(std::max(pics.logo_palette()[i] - 32, 0));
    struct Case {
        const char* name;
        int shot;
        const uint8_t* palette;
        int start;
    };
    const std::vector<uint8_t> black(768, 0);
    const Case cases[] = {
        {"black before the first retrace", 0, black.data(), 0},
        {"logo raised one row", 1, pics.logo_palette(), 80},
        {"dark logo raised one row", 3, dark.data(), 80},
        {"logo in place", 4, pics.logo_palette(), 0},
        {"dark logo in place", 6, dark.data(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::Png shot = test_support::read_png(dir + "/out/shot-00000" + std::to_string(c.shot) + ".png");
        ASSERT_EQ(shot.width, 320);
        ASSERT_EQ(shot.height, 200);
        // Raised, the bottom row shows the cleared row below the logo, in colour 0.
        EXPECT_EQ(wrong_pixels(shot, c.palette, [&](int x, int y) { return pics.logo_colour(x, y, c.start); }), 0);
    }
    // The dark frames are darker, and the raised logo is a different picture: the flicker and the jump show.
    test_support::Png logo = test_support::read_png(dir + "/out/shot-000004.png");
    test_support::Png dim = test_support::read_png(dir + "/out/shot-000006.png");
    test_support::Png raised = test_support::read_png(dir + "/out/shot-000001.png");
    long logo_sum = 0, dim_sum = 0;
    for (size_t i = 0; i < logo.rgb.size(); ++i) {
        logo_sum += logo.rgb[i];
        dim_sum += dim.rgb[i];
    }
    EXPECT_LT(dim_sum * 2, logo_sum);
    EXPECT_NE(raised.rgb, logo.rgb);

    test_support::Png title = test_support::read_png(dir + "/out/shot-000800.png");
    ASSERT_EQ(title.width, 360);
    ASSERT_EQ(title.height, 480);
    EXPECT_EQ(wrong_pixels(title, pics.title_palette(), [&](int x, int y) { return pics.title[y * 360 + x]; }), 0);
}

}  // namespace
