// The sound output: its length follows its input at the output rate, through
// sound, silence and changes of rate, the same with the resampler on a thread.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sound_output.h"

namespace {

struct Step {
    uint32_t rate;
    size_t frames;
    bool silent;
};

// Feeds the steps in blocks of up to 500 frames; the output, 44100 Hz stereo.
std::vector<int16_t> play(const std::vector<Step>& steps, bool threaded) {
    std::vector<int16_t> out;
    pc::SoundOutput sound;
    sound.add_sink([&out](const int16_t* f, size_t n) { out.insert(out.end(), f, f + 2 * n); });
    if (threaded) sound.run_on_thread();
    std::vector<float> block;
    uint64_t k = 0;
    for (const Step& s : steps)
        for (size_t done = 0; done < s.frames;) {
            size_t n = std::min<size_t>(500 - k % 7, s.frames - done);
            if (s.silent) {
                sound.push_silence(s.rate, n);
            } else {
                block.clear();
                for (size_t i = 0; i < n; ++i, ++k) {
                    block.push_back(float(0.5 * std::sin(0.01 * double(k))));
                    block.push_back(float(0.3 * std::sin(0.037 * double(k))));
                }
                sound.push(s.rate, block.data(), n);
            }
            done += n;
        }
    sound.finish();
    return out;
}

TEST(SoundOutput, OutputIsAsLongAsItsInputAtTheOutputRateThreadedOrNot) {
    const std::vector<Step> steps = {
        {30870, 20000, false}, {30870, 15000, true}, {30870, 7001, false},   // sound, silence, sound again
        {44100, 9000, false},  {19294, 12345, true}, {19294, 4000, false},   // other rates
    };
    // Each rate's frames to the nearest frame at 44100 Hz.
    auto at_output_rate = [](size_t frames, size_t rate) { return (frames * 44100 + rate / 2) / rate; };
    const size_t expected = at_output_rate(42001, 30870) + 9000 + at_output_rate(16345, 19294);
    std::vector<int16_t> direct = play(steps, false);
    EXPECT_EQ(direct.size() / 2, expected);
    // The silence in the middle of the first rate is silent once the sound before has rung out.
    const size_t quiet_from = 20000 * 10 / 7 + 500, quiet_to = 35000 * 10 / 7 - 500;
    for (size_t i = 2 * quiet_from; i < 2 * quiet_to; ++i) ASSERT_EQ(direct[i], 0) << i / 2;
    EXPECT_NE(direct[2 * (quiet_to + 1000)], 0);
    EXPECT_EQ(play(steps, true), direct) << "the same bit for bit on a thread";
}

}  // namespace
