// The fade step: one component at a time, and only the components it is given.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "palette_fade.h"

namespace {

TEST(PaletteFadeTest, StepUpGoesOneTowardTheTargetAndNeverPastIt) {
    struct Case {
        uint8_t value, target, after;
    };
    const Case cases[] = {
        {0, 0, 0}, {0, 1, 1}, {0, 63, 1}, {4, 5, 5}, {5, 5, 5}, {62, 63, 63}, {63, 63, 63},
        {40, 10, 10},   // above the target: the smaller of the two is the target
        {255, 255, 255},
    };
    std::array<uint8_t, std::size(cases)> v{}, t{};
    for (size_t i = 0; i < std::size(cases); ++i) v[i] = cases[i].value, t[i] = cases[i].target;
    // One call steps all nine cases, so each component must follow its own target and not its
    // neighbour's.
    fade_step_up(v.data(), t.data(), int(v.size()));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(v[i], cases[i].after) << int(cases[i].value) << " toward " << int(cases[i].target);
}

TEST(PaletteFadeTest, StepDownGoesOneTowardBlackAndStopsThere) {
    struct Case {
        uint8_t value, after;
    };
    // 0 must hold rather than wrap to 255, and 255 shows that values above 63 step down too.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {40, 39}, {63, 62}, {255, 254}};
    std::array<uint8_t, std::size(cases)> v{};
    for (size_t i = 0; i < std::size(cases); ++i) v[i] = cases[i].value;
    fade_step_down(v.data(), int(v.size()));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(v[i], cases[i].after) << int(cases[i].value);
}

TEST(PaletteFadeTest, StepsTouchOnlyTheComponentsTheyAreGiven) {
    std::array<uint8_t, 8> v{9, 9, 9, 9, 9, 9, 9, 9};
    const std::array<uint8_t, 8> t{20, 20, 20, 20, 20, 20, 20, 20};
    // The target pointer is not shifted along with the value pointer: v[2] to v[4] go toward t[0]
    // to t[2] and become 10.
    fade_step_up(v.data() + 2, t.data(), 3);
    EXPECT_EQ(v, (std::array<uint8_t, 8>{9, 9, 10, 10, 10, 9, 9, 9}));
    // Starts on v[4], which the step up made 10, so it returns to 9 while v[5] drops from 9 to 8.
    fade_step_down(v.data() + 4, 2);
    EXPECT_EQ(v, (std::array<uint8_t, 8>{9, 9, 10, 10, 9, 8, 9, 9}));
}

TEST(PaletteFadeTest, SixtyThreeStepsMakeAFullFade) {
    std::array<uint8_t, 3> v{}, t{63, 31, 0};
    for (int step = 1; step <= 63; ++step) {
        fade_step_up(v.data(), t.data(), 3);
        ASSERT_EQ(v[0], step);
    }
    // The components arrive at different steps: 31 is reached after 31 steps and holds for the
    // other 32, and 0 never moves.
    EXPECT_EQ(v, t);
    for (int step = 0; step < 63; ++step) fade_step_down(v.data(), 3);
    EXPECT_EQ(v, (std::array<uint8_t, 3>{}));
}

}  // namespace
