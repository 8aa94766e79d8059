// The whole show against a machine in memory with made-up pictures: the order of
// its phases, the black screen while the title is composed, the fades and the hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fixture.h"
#include "title_data.h"
#include "title_show.h"
#include "vga_trace.h"

namespace {

constexpr double frame_ns_360x480 = 896.0 * 527 * 1e9 / 28'322'000;

struct FlowTest : TitleMachineTest {
    std::vector<PortAccess> mode_320x200, mode_360x480;   // each mode set's accesses on its own
    std::vector<Step> steps;
    bool exited = false;

    void run_show() {
        set_mode_320x200();
        mode_320x200 = trace.log;
        trace.log.clear();
        set_mode_360x480();
        mode_360x480 = trace.log;
        trace.log.clear();
        fixture::load_made_up();
        try {
            title_main();
        } catch (const pc::ProgramExit&) {
            exited = true;
        }
        steps = read_steps(trace);
    }
    // Index in `steps` of the first step after the 360x480 mode set.
    size_t after_title_mode() {
        const auto at = std::search(trace.log.begin(), trace.log.end(), mode_360x480.begin(), mode_360x480.end());
        EXPECT_NE(at, trace.log.end());
        return read_steps(trace, size_t(at - trace.log.begin()) + mode_360x480.size()).size();
    }
};

TEST_F(FlowTest, LogoInTheFirstModeThenTheTitleComposedInBlackThenFadedInHeldAndOut) {
    run_show();
    ASSERT_TRUE(exited);
    ASSERT_EQ(std::vector<PortAccess>(trace.log.begin(), trace.log.begin() + long(mode_320x200.size())), mode_320x200);
    const size_t title = after_title_mode();
    const long logo_waits = std::count_if(steps.begin(), steps.begin() + long(title),
                                          [](const Step& s) { return s.kind == Step::wait; });
    EXPECT_EQ(logo_waits, 554);

    // Black, then six copies with no wait and no palette among them.
    ASSERT_GE(steps.size(), title + 1 + 6 * 64000);
    EXPECT_EQ(steps[title].kind, Step::palette);
    EXPECT_EQ(steps[title].rgb, std::vector<uint8_t>(768, 0));
    for (size_t i = 0; i < 6 * 64000; ++i) {
        const Step& s = steps[title + 1 + i];
        ASSERT_EQ(s.kind, Step::seq) << i;
        ASSERT_EQ(s.value, 1 << (i % 4)) << i;
    }

    // 63 steps of palette then wait, 420 waits, 63 steps of palette then wait, and nothing more.
    std::vector<Step> rest(steps.begin() + long(title + 1 + 6 * 64000), steps.end());
    ASSERT_EQ(rest.size(), 63 * 2 + 420 + 63 * 2u);
    std::vector<uint8_t> shown(768, 0);
    for (int k = 1; k <= 126; ++k) {
        SCOPED_TRACE(k);
        const bool in = k <= 63;
        const Step* s = &rest[in ? 2 * (k - 1) : 126 + 420 + 2 * (k - 64)];
        for (int i = 0; i < 768; ++i)
            shown[i] = uint8_t(in ? std::min(shown[i] + 1, int(title_palette[i])) : std::max(shown[i] - 1, 0));
        ASSERT_EQ(s[0].kind, Step::palette);
        EXPECT_EQ(s[0].rgb, shown);
        EXPECT_EQ(s[1].kind, Step::wait);
    }
    for (int h = 0; h < 420; ++h) EXPECT_EQ(rest[126 + h].kind, Step::wait) << h;

    // 546 waits in the 360x480 mode, one frame apart.
    std::vector<uint64_t> waits;
    for (const Step& s : rest)
        if (s.kind == Step::wait) waits.push_back(s.t);
    ASSERT_EQ(waits.size(), 546u);
    for (size_t i = 1; i < waits.size(); ++i) EXPECT_NEAR(double(waits[i] - waits[i - 1]), frame_ns_360x480, 1000);
}

TEST_F(FlowTest, FadesReachTheTitlePaletteAtTheLastStepAndEndBlack) {
    run_show();
    const size_t title = after_title_mode();
    std::vector<const Step*> fade;
    for (size_t i = title + 1; i < steps.size(); ++i)
        if (steps[i].kind == Step::palette) fade.push_back(&steps[i]);
    ASSERT_EQ(fade.size(), 126u);
    const std::vector<uint8_t> target(title_palette, title_palette + 768);
    EXPECT_NE(fade[61]->rgb, target);
    EXPECT_EQ(fade[62]->rgb, target);
    for (int i = 0; i < 768; ++i) {
        SCOPED_TRACE(i);
        if (target[i] == 63) {
            EXPECT_EQ(fade[61]->rgb[i], 62);
            EXPECT_EQ(fade[62]->rgb[i], 63);
            EXPECT_EQ(fade[63]->rgb[i], 62);   // the first step of the fade-out
        }
        if (target[i] == 0) {
            for (const Step* s : fade) ASSERT_EQ(s->rgb[i], 0);
        }
    }
    EXPECT_NE(fade[124]->rgb, std::vector<uint8_t>(768, 0));
    EXPECT_EQ(fade[125]->rgb, std::vector<uint8_t>(768, 0));
    for (int i = 0; i < 768; ++i) EXPECT_EQ(m.vga().dac()[i], 0) << i;
    EXPECT_EQ(std::count(title_fade_palette, title_fade_palette + 768, 0), 768);
    // The screen is left in the 360x480 mode with the title in video memory.
    EXPECT_EQ(m.vga().geometry().width, 360);
    EXPECT_EQ(m.vga().geometry().height, 480);
    EXPECT_EQ(m.vga().plane(1)[25210 + 199 * 90 + 79], fixture::piece_byte(3, 1, 15999));
}

}  // namespace
