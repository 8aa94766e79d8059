// The logo phase against a machine in memory with made-up pictures: the port
// writes of every frame, the palettes and start addresses, and what the monitor shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "fixture.h"
#include "title_data.h"
#include "title_show.h"
#include "vga_trace.h"

namespace {

constexpr double frame_ns_320x200 = 800.0 * 449 * 1e9 / 25'175'000;

enum Shown { logo, dark };

// The palette written in frame f: the logo palette or its darkened copy, less one for each fade step made.
std::vector<uint8_t> expected_palette(int f) {
    const int steps = std::max(0, f - 489);
    const bool is_dark = (f + 1) & 2;
    std::vector<uint8_t> p(768);
    for (int i = 0; i < 768; ++i) {
        int v = fixture::logo_palette_byte(i);
        if (is_dark) v = std::max(v - 32, 0);
        p[i] = uint8_t(std::max(v - steps, 0));
    }
    return p;
}
uint16_t expected_start(int f) { return ((f + 1) & 4) ? 0 : 80; }

uint8_t scale6(uint8_t v) { return uint8_t((v * 255 + 31) / 63); }

// Takes the monitor's picture of chosen logo frames: frame f is the first picture after the f-th wait.
struct ShotHost : pc::VirtualTimeHost {
    const PortRecorder* trace = nullptr;
    std::set<int> wanted;
    std::map<int, pc::Image> shots;
    size_t seen = 0;
    bool last_set = true;
    int waits = 0;
    void frame_shown(pc::Machine& m, uint64_t) override {
        for (; seen < trace->log.size(); ++seen) {
            const PortAccess& a = trace->log[seen];
            if (a.dir != 'i' || a.port != 0x3DA) continue;
            const bool set = a.value & 0x08;
            if (set && !last_set) ++waits;
            last_set = set;
        }
        const int f = waits - 1;
        if (wanted.count(f) && !shots.count(f)) shots[f] = m.vga().last_picture();
    }
};

struct LogoTest : TitleMachineTest {
    ShotHost shot_host;
    std::vector<Step> steps;
    void run_logo(std::set<int> wanted = {}) {
        fixture::load_made_up();
        set_mode_320x200();
        shot_host.trace = &trace;
        shot_host.wanted = std::move(wanted);
        m.set_host(&shot_host);
        trace.log.clear();
        show_logo();
        m.run_until(m.now() + uint64_t(frame_ns_320x200));   // the monitor takes the last frame's picture
        steps = read_steps(trace);
    }
    // The steps of frame f: wait, palette, start address low, start address high.
    const Step* frame(int f) { return &steps[1 + 64000 + size_t(f) * 4]; }
};

TEST_F(LogoTest, BlackThenTheCopyThen554FramesOfWaitPaletteAndStartAddress) {
    run_logo();
    ASSERT_EQ(steps.size(), 1 + 64000 + 554 * 4u);
    EXPECT_EQ(steps[0].kind, Step::palette);
    EXPECT_EQ(steps[0].rgb, std::vector<uint8_t>(768, 0));
    for (int i = 0; i < 64000; ++i) {
        const Step& s = steps[1 + i];
        ASSERT_EQ(s.kind, Step::seq) << i;
        ASSERT_EQ(s.index, 0x02);
        ASSERT_EQ(s.value, 1 << (i % 4));
    }
    for (int f = 0; f < 554; ++f) {
        SCOPED_TRACE(f);
        const Step* s = frame(f);
        ASSERT_EQ(s[0].kind, Step::wait);
        ASSERT_EQ(s[1].kind, Step::palette);
        EXPECT_EQ(s[1].rgb, expected_palette(f));
        ASSERT_EQ(s[2].kind, Step::crtc);
        EXPECT_EQ(s[2].index, 0x0D);
        EXPECT_EQ(s[2].value, expected_start(f));
        ASSERT_EQ(s[3].kind, Step::crtc);
        EXPECT_EQ(s[3].index, 0x0C);
        EXPECT_EQ(s[3].value, 0);
        // Each wait ends at the start of a retrace, one frame after the one before.
        EXPECT_TRUE(m.vga().in_retrace(s[0].t) && !m.vga().in_retrace(s[0].t - 1));
        if (f > 0) {
            EXPECT_NEAR(double(s[0].t - frame(f - 1)[0].t), frame_ns_320x200, 1000);
        }
    }
}

TEST_F(LogoTest, FirstEightFramesFollowTheFlickerAndJumpPattern) {
    run_logo();
    const Shown shown[8] = {logo, dark, dark, logo, logo, dark, dark, logo};
    const uint8_t start[8] = {80, 80, 80, 0, 0, 0, 0, 80};
    std::vector<uint8_t> logo_pal(768), dark_pal(768);
    for (int i = 0; i < 768; ++i) {
        logo_pal[i] = fixture::logo_palette_byte(i);
        dark_pal[i] = uint8_t(std::max(logo_pal[i] - 32, 0));
    }
    for (int f = 0; f < 16; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(frame(f)[1].rgb, shown[f % 8] == logo ? logo_pal : dark_pal);
        EXPECT_EQ(frame(f)[2].value, start[f % 8]);
    }
    // The darkened greys: colours 1 to 8 black, 9 to 16 the greys 4i - 33.
    const std::vector<uint8_t>& d = frame(1)[1].rgb;
    for (int i = 1; i <= 16; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(d[i * 3 + c], i <= 8 ? 0 : 4 * i - 33) << "colour " << i;
}

TEST_F(LogoTest, FadeStartsAtFrame490AndEndsAllBlack) {
    run_logo();
    const std::vector<uint8_t> black(768, 0);
    // Frames 489 and 490 are dark frames, the first unfaded, the second one step down; 491 shows the
    // logo two steps down.
    std::vector<uint8_t> dark0(768), dark1(768), logo2(768);
    for (int i = 0; i < 768; ++i) {
        const int v = fixture::logo_palette_byte(i);
        dark0[i] = uint8_t(std::max(v - 32, 0));
        dark1[i] = uint8_t(std::max(v - 33, 0));
        logo2[i] = uint8_t(std::max(v - 2, 0));
    }
    EXPECT_EQ(frame(489)[1].rgb, dark0);
    EXPECT_EQ(frame(490)[1].rgb, dark1);
    EXPECT_EQ(frame(491)[1].rgb, logo2);
    EXPECT_NE(frame(518)[1].rgb, black);   // a dark frame 29 steps down still shows the brightest colours
    for (int f = 520; f < 552; ++f) {
        SCOPED_TRACE(f);
        const bool is_dark = (f + 1) & 2;
        EXPECT_EQ(frame(f)[1].rgb == black, is_dark);
    }
    EXPECT_EQ(frame(552)[1].rgb, black);
    EXPECT_EQ(frame(553)[1].rgb, black);
    for (int i = 0; i < 768; ++i) EXPECT_EQ(m.vga().dac()[i], 0) << i;
    EXPECT_EQ(std::count(logo_palette, logo_palette + 768, 0), 768);
    EXPECT_EQ(std::count(dark_logo_palette, dark_logo_palette + 768, 0), 768);
}

TEST_F(LogoTest, LogoStaysInTheFirst16000BytesOfEachPlaneAboveTheClearedRow) {
    run_logo();
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        const uint8_t* plane = m.vga().plane(p);
        for (int s = 0; s < 16000; ++s) ASSERT_EQ(plane[s], fixture::logo_byte(p, s)) << s;
        EXPECT_EQ(std::count(plane + 16000, plane + 0x10000, 0), 0x10000 - 16000);
    }
}

TEST_F(LogoTest, MonitorShowsTheLogoRaisedWithABlackBottomRowOrInPlace) {
    const std::set<int> wanted = {0, 1, 2, 3, 4, 5, 6, 7, 489, 490, 520, 521, 552, 553};
    run_logo(wanted);
    for (int f : wanted) {
        SCOPED_TRACE(f);
        ASSERT_TRUE(shot_host.shots.count(f));
        const pc::Image& img = shot_host.shots[f];
        ASSERT_EQ(img.width, 320);
        ASSERT_EQ(img.height, 200);
        const std::vector<uint8_t> pal = expected_palette(f);
        const uint16_t start = expected_start(f);
        int wrong = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const int offset = start + y * 80 + x / 4;
                const uint8_t colour = offset < 16000 ? fixture::logo_byte(x % 4, offset) : 0;
                for (int c = 0; c < 3; ++c) wrong += img.rgb[(y * 320 + x) * 3 + c] != scale6(pal[colour * 3 + c]);
            }
        EXPECT_EQ(wrong, 0);
        if (start == 80) {
            int lit = 0;
            for (int x = 0; x < 320; ++x) lit += img.rgb[(199 * 320 + x) * 3] + img.rgb[(199 * 320 + x) * 3 + 1];
            EXPECT_EQ(lit, 0) << "bottom row";
        }
    }
}

}  // namespace
