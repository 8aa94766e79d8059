// Whole runs of kvn_px27.000 on the headless PC: key scripts, the frames
// between the events, and shots of the screen compared with what the content
// and the tests' photo file give.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame_colours.h"
#include "png_read.h"
#include "viewer_content.h"

namespace viewer_test {
namespace {

constexpr double frame_s = 920.0 * 449 / 28'322'000;

// A run: its exit status, the frames shown from the viewer's start to its
// end, the end's time and every event line.
struct ViewerRun {
    int status = -1;
    uint64_t frames = 0;
    double end_time = 0;
    std::vector<std::string> events;
};

struct ViewerRunTest : ::testing::Test {
    std::string dir;
    void SetUp() override {
        char tmpl[] = "/tmp/viewerrunXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ASSERT_EQ(symlink(VIEWER_IMAGE, (dir + "/kvn_px27.000").c_str()), 0);
        write_file(dir + "/kvn_px27.002", test_photo_file());
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

    ViewerRun run(const std::string& keys, const std::vector<uint64_t>& shots = {}) {
        std::ofstream(dir + "/keys.txt") << keys;
        std::string cmd = "cd " + dir + " && rm -rf out && " PC_COMMAND " --headless --keys keys.txt --out out --max-seconds 30";
        for (uint64_t s : shots) cmd += " --shot " + std::to_string(s);
        cmd += " kvn_px27.000 >/dev/null 2>" + dir + "/stderr.txt";
        ViewerRun r;
        int status = std::system(cmd.c_str());
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream log(dir + "/out/events.log");
        std::string line;
        bool running = false;
        while (std::getline(log, line)) {
            std::istringstream f(line);
            double t;
            std::string what;
            f >> t >> std::ws;
            std::getline(f, what);
            r.events.push_back(what);
            if (what == "start kvn_px27.000") running = true;
            if (what == "end kvn_px27.000") {
                running = false;
                r.end_time = t;
            }
            if (running && what.rfind("frames ", 0) == 0) r.frames += std::stoull(what.substr(7));
        }
        return r;
    }
    std::string stderr_text() {
        std::ifstream in(dir + "/stderr.txt");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    test_support::Png shot(const std::string& name) { return test_support::read_png(dir + "/out/" + name); }
};

std::string shot_name(uint64_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "shot-%06llu.png", (unsigned long long)frame);
    return name;
}

bool shows_colour(const test_support::Png& png, int x, int y, const uint8_t* dac6) {
    const uint8_t* p = png.at(x, y);
    return shows(p[0], dac6[0]) && shows(p[1], dac6[1]) && shows(p[2], dac6[2]);
}

const uint8_t* frame_colour(int c) { return viewer_frame::frame_colours.data() + 3 * c; }

// The frame outside the two windows, in its colours.
void expect_frame(const test_support::Png& png) {
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            if (!in_photo_window(x, y) && !in_text_window(x, y)) {
                ASSERT_TRUE(shows_colour(png, x, y, frame_colour(frame_pixel(x, y)))) << "frame at " << x << "," << y;
            }
}

// The text window shows rows top to top + 65 of the page in ink and paper.
bool text_window_shows(const test_support::Png& png, int page, int top) {
    for (int w = 0; w < 66; ++w)
        for (int x = 0; x < 320; ++x)
            if (!shows_colour(png, 28 + x, 313 + w, frame_colour(text_pixel(page, x, top + w)))) return false;
    return true;
}

int text_window_top(const test_support::Png& png, int page) {
    for (int top = 0; top <= 118; ++top)
        if (text_window_shows(png, page, top)) return top;
    return -1;
}

void expect_photo(const test_support::Png& png, int k) {
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            uint8_t v = test_pixel(k, x, y);
            const uint8_t dac6[3] = {test_palette(k, 3 * v), test_palette(k, 3 * v + 1), test_palette(k, 3 * v + 2)};
            ASSERT_TRUE(shows_colour(png, 28 + x, 88 + y, dac6)) << "photo at " << x << "," << y;
        }
}

void expect_black_photo(const test_support::Png& png) {
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_TRUE(shows_colour(png, 28 + x, 88 + y, frame_colour(0))) << x << "," << y;
}

TEST_F(ViewerRunTest, StartUpTakes160FramesBeforeTheFirstKeyIsRead) {
    // Esc held from the start: start-up, one pass, the exit fade.
    ViewerRun held = run("0 down esc\n");
    ASSERT_EQ(held.status, 0) << stderr_text();
    EXPECT_EQ(held.events, (std::vector<std::string>{"frames 0", "start kvn_px27.000", "frames 0", "mode 13h", "frames 0",
                                                     "display 376x400 68.56", "frames " + std::to_string(held.frames),
                                                     "end kvn_px27.000", "frames 1"}));
    EXPECT_EQ(held.frames, 64u + 64 + 32 + 1 + 64);
    EXPECT_EQ(stderr_text(), "");
    // Esc pressed and released during start-up is never seen: the run ends only
    // after the Esc that comes later.
    ViewerRun tapped = run("1.0 tap esc\n4.0 down esc\n");
    ASSERT_EQ(tapped.status, 0);
    EXPECT_GT(tapped.end_time, 4.0 + 64 * frame_s);
    EXPECT_LT(tapped.end_time, 4.0 + 66 * frame_s);
    // Esc pressed near the end of start-up and held is read by the first pass.
    ViewerRun late = run("2.3 down esc\n");
    ASSERT_EQ(late.status, 0);
    EXPECT_EQ(late.frames, held.frames);
}

TEST_F(ViewerRunTest, PageChangeTakes96FramesPlusThePass) {
    ViewerRun plain = run("0 down esc\n");
    ViewerRun turned = run("0 down right\n0 down esc\n");
    ASSERT_EQ(turned.status, 0) << stderr_text();
    EXPECT_EQ(turned.frames, plain.frames + 96);
    // Right held on: a page at each pass. Esc comes during the third page
    // change and ends the loop in the pass of that change.
    ViewerRun three = run("0 down right\n" + std::to_string(2.4 + 2 * 97 * frame_s) + " down esc\n");
    ASSERT_EQ(three.status, 0);
    EXPECT_EQ(three.frames, plain.frames + 3 * 96 + 2);
}

TEST_F(ViewerRunTest, ShotsShowPhotoTextAndFrameAndTheEndLeavesFrameAndText) {
    // Page 0 after start-up; Right at 3 s; Down held for half a second; Esc at 8 s.
    const uint64_t page0 = 200, scrolled = 480;
    ViewerRun r = run("3.0 tap right\n5.5 down down\n6.0 up down\n8.0 tap esc\n", {page0, scrolled});
    ASSERT_EQ(r.status, 0) << stderr_text();

    test_support::Png first = shot(shot_name(page0));
    ASSERT_EQ(first.width, 376);
    ASSERT_EQ(first.height, 400);
    expect_frame(first);
    expect_photo(first, 0);
    EXPECT_TRUE(text_window_shows(first, 0, 0));

    test_support::Png second = shot(shot_name(scrolled));
    ASSERT_EQ(second.width, 376);
    expect_frame(second);
    expect_photo(second, 1);
    int top = text_window_top(second, 1);
    EXPECT_GE(top, 30);   // about 34 passes of Down
    EXPECT_LE(top, 36);

    test_support::Png end = shot("last.png");
    ASSERT_EQ(end.width, 376);
    ASSERT_EQ(end.height, 400);
    expect_frame(end);
    expect_black_photo(end);
    EXPECT_TRUE(text_window_shows(end, 1, top));
}

TEST_F(ViewerRunTest, WithoutThePhotoOfAPageItStillTurnsAndReadsWithABlackPhotoWindow) {
    struct Case {
        const char* name;
        int records;   // in the photo file; -1: no file
    };
    for (const Case& c : {Case{"no photo file", -1}, Case{"a file that ends after page 0", 1}}) {
        SCOPED_TRACE(c.name);
        unlink((dir + "/kvn_px27.002").c_str());
        if (c.records >= 0) write_file(dir + "/kvn_px27.002", test_photo_file(c.records));
        const uint64_t page1 = 400;
        ViewerRun r = run("0 down right\n0.1 up right\n3.0 tap right\n7.0 tap esc\n", {page1});
        ASSERT_EQ(r.status, 0) << stderr_text();
        test_support::Png png = shot(shot_name(page1));
        ASSERT_EQ(png.width, 376);
        expect_frame(png);
        expect_black_photo(png);   // not page 0's photo
        EXPECT_TRUE(text_window_shows(png, 1, 0));
        EXPECT_EQ(stderr_text(), "");
    }
}

}  // namespace
}  // namespace viewer_test
