#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "mod_file.h"
#include "module_reader.h"

namespace tune {
namespace {

Instrument sample(const std::string& name, size_t bytes, int volume = 40, int loop_start = 0, int loop_length = 0) {
    Instrument s;
    s.name = name;
    s.data.assign(bytes, 0);
    for (size_t i = 0; i < bytes; ++i) s.data[i] = static_cast<int8_t>(i % 100 - 50);
    s.volume = volume;
    s.loop_start = loop_start;
    s.loop_length = loop_length;
    return s;
}

// 26 samples (the last one looped), two patterns, song 1 0 1 going on at position 1.
Module small_module() {
    Module m;
    m.title = "fixture";
    for (int i = 1; i <= 25; ++i) m.samples.push_back(sample("s" + std::to_string(i), 2 * i));
    m.samples.push_back(sample("looped", 8192, 64, 4096, 4096));
    m.patterns.resize(2);
    m.patterns[1][5][2] = Cell{26, 856, 0xC, 0x20};
    m.patterns[0][63][3] = Cell{1, 113, 0xD, 0x00};
    m.orders = {1, 0, 1};
    m.restart = 1;
    return m;
}

TEST(ModFile, WritesHeaderPatternsAndSamplesWhereTheFormatHasThem) {
    const Module m = small_module();
    const std::vector<uint8_t> bytes = encode_module(m);
    size_t samples = 0;
    for (const Instrument& s : m.samples) samples += s.data.size();
    ASSERT_EQ(bytes.size(), 1084u + 2 * 1024 + samples);

    const tune_test::ModuleFile f = tune_test::read_module(bytes);
    EXPECT_EQ(f.title, "fixture");
    EXPECT_EQ(f.song_length, 3);
    EXPECT_EQ(f.restart, 1);
    EXPECT_EQ(f.orders[0], 1);
    EXPECT_EQ(f.orders[2], 1);
    EXPECT_EQ(f.orders[3], 0);
    EXPECT_EQ(f.pattern_count, 2);
    EXPECT_EQ(f.samples[0].name, "s1");
    EXPECT_EQ(f.samples[0].length, 2);
    EXPECT_EQ(f.samples[0].loop_length, 2) << "a sample that plays once has a loop of one word";
    EXPECT_EQ(f.samples[24].length, 50);
    EXPECT_EQ(f.samples[25].volume, 64);
    EXPECT_EQ(f.samples[25].loop_start, 4096);
    EXPECT_EQ(f.samples[25].loop_length, 4096);
    EXPECT_EQ(f.samples[30].length, 0);
    EXPECT_EQ(f.samples[30].loop_length, 2);

    // Sample 26, period 856, effect C 20h: bytes 13h 58h ACh 20h, pattern 1 row 5 channel 2.
    const size_t at = 1084 + 1024 + 16 * 5 + 4 * 2;
    EXPECT_EQ(bytes[at], 0x13);
    EXPECT_EQ(bytes[at + 1], 0x58);
    EXPECT_EQ(bytes[at + 2], 0xAC);
    EXPECT_EQ(bytes[at + 3], 0x20);
    EXPECT_EQ(f.patterns[0][63][3].effect, 0xD);
    EXPECT_EQ(f.patterns[0][63][3].period, 113);

    for (int i = 0; i < 26; ++i) EXPECT_EQ(f.data[i], m.samples[i].data) << "sample " << i + 1;
}

TEST(ModFile, RefusesValuesBeyondTheFormatsLimits) {
    struct Case {
        const char* what;
        std::function<void(Module&)> spoil;
    };
    const Case cases[] = {
        {"a sample of 65536 bytes", [](Module& m) { m.samples[0] = sample("big", 65536); }},
        {"an odd sample length", [](Module& m) { m.samples[0] = sample("odd", 3); }},
        {"a loop past the end", [](Module& m) { m.samples[25].loop_length = 4098; }},
        {"a loop start inside a word", [](Module& m) { m.samples[25].loop_start = 4095; }},
        {"volume 65", [](Module& m) { m.samples[0].volume = 65; }},
        {"restart 120", [](Module& m) { m.restart = 120; }},
        {"no song position", [](Module& m) { m.orders.clear(); }},
        {"129 song positions", [](Module& m) { m.orders.assign(129, 0); }},
        {"a pattern no order names", [](Module& m) { m.orders = {0}; }},
        {"a cell naming a sample not there", [](Module& m) { m.patterns[0][0][0].sample = 27; }},
        {"a cell naming an empty sample",
         [](Module& m) {
             m.samples[1].data.clear();
             m.patterns[0][0][0].sample = 2;
         }},
        {"32 samples", [](Module& m) { m.samples.resize(32, sample("x", 2)); }},
    };
    for (const Case& c : cases) {
        Module m = small_module();
        c.spoil(m);
        EXPECT_THROW(encode_module(m), std::invalid_argument) << c.what;
    }
}

}  // namespace
}  // namespace tune

namespace tune {
namespace {

// The walk that measures the tune, on a song small enough to count by hand: speed 3 and
// 60 ticks a second from the first row, a break into row 32, a jump with a break to
// position 2 row 5, speed 6 from its row 20, and the restart at position 1.
TEST(SongWalk, FollowsBreaksJumpsSpeedsTempoAndTheRestart) {
    Module m = small_module();
    m.patterns.assign(3, Pattern{});
    m.patterns[0][0][0] = Cell{0, 0, 0xF, 0x03};
    m.patterns[0][0][1] = Cell{0, 0, 0xF, 0x96};  // 150: 60 ticks a second
    m.patterns[0][9][2] = Cell{0, 0, 0xD, 0x32};  // row 32, in decimal digits
    m.patterns[1][40][3] = Cell{0, 0, 0xB, 0x02};
    m.patterns[1][40][1] = Cell{0, 0, 0xD, 0x05};
    m.patterns[2][20][0] = Cell{0, 0, 0xF, 0x06};
    m.orders = {0, 1, 2};
    m.restart = 1;
    std::vector<std::pair<int, int>> starts;  // position and row where each pattern is entered
    int last_position = -1;
    const tune_test::Walk w =
        tune_test::walk_song(tune_test::read_module(encode_module(m)), [&](const tune_test::RowVisit& v) {
            if (v.position != last_position) starts.emplace_back(v.position, v.row);
            last_position = v.position;
        });
    EXPECT_EQ(starts, (std::vector<std::pair<int, int>>{{0, 0}, {1, 32}, {2, 5}, {1, 0}}));
    // The restart enters position 1 at row 0, and its row 32 was played before: the song has
    // come round again there.
    EXPECT_EQ(w.rows, 10 + 9 + 59 + 32);
    EXPECT_EQ(w.ticks, 10 * 3 + 9 * 3 + 15 * 3 + 44 * 6 + 32 * 6);
    EXPECT_NEAR(w.seconds, w.ticks / 60.0, 1e-9);
    EXPECT_EQ(w.loop_position, 1);
    EXPECT_EQ(w.loop_row, 32);
    EXPECT_EQ(w.ticks_before_loop_target, 10 * 3);
    EXPECT_EQ(w.first_speed, 3);
    EXPECT_EQ(w.again_speed, 6) << "the loop comes back faster than it first played";
    EXPECT_EQ(w.first_rate, 60);
    EXPECT_EQ(w.again_rate, 60);
}

}  // namespace
}  // namespace tune
