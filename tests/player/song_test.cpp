// The tick clock on the machine's timer, and the walk through the song.
#include <gtest/gtest.h>

#include <tuple>

#include "bios.h"
#include "support.h"

namespace {

using namespace player;

// ---- The tick clock, driven by the machine's timer interrupt ----

struct ClockTest : test::PlayerTest {
    uint32_t bios_ticks() { return pc::peekd(0x40, 0x6C); }
    // Runs the machine to the next timer interrupt.
    void next_interrupt() { m.run_until_interrupt(); }
};

TEST_F(ClockTest, TicksPassesAndThePassOnToTheBios) {
    ModBuilder b;
    b.cell(0, 0, 0, 1, 428);
    b.sample(1).length_words = 100;
    start_song(b);
    state.master_volume = 0;
    player_start();
    card.clear();
    uint32_t bios_before = bios_ticks();
    int last_tick = -100;
    std::vector<int> ticks;
    for (int i = 1; i <= 230; ++i) {
        size_t before = card.log.size();
        next_interrupt();
        bool wrote = card.log.size() != before;
        if (state.phase == 0) {
            ticks.push_back(i);
            last_tick = i;
        }
        int since = i - last_tick;
        EXPECT_EQ(wrote, since == 4 || since == 5) << "interrupt " << i;
        // The 55th, 110th and 165th interrupt go on to the BIOS's handler.
        if (i == 54 || i == 55 || i == 109 || i == 110 || i == 165) {
            EXPECT_EQ(bios_ticks(), bios_before + uint32_t(i / 55)) << i;
        }
        if (i == 1) {
            // The first row tick has not come yet.
            EXPECT_EQ(state.row, 64);
        }
        if (i == 21) {
            EXPECT_EQ(state.row, 1);
            EXPECT_EQ(state.order_pos, 1);
            EXPECT_EQ(state.tick_countdown, 6);
        }
    }
    std::vector<int> expected;
    for (int t = 21; t <= 230; t += 20) expected.push_back(t);
    EXPECT_EQ(ticks, expected);
    player_stop();
}

TEST_F(ClockTest, ATempoChangeKeepsTheAccumulator) {
    ModBuilder b;
    b.cell(0, 0, 2, 0, 0, 0xF, 0x20);   // 32 beats a minute: 12 ticks a second
    start_song(b);
    player_start();
    int i = 0;
    while (state.phase != 0) {
        next_interrupt();
        ++i;
    }
    ASSERT_EQ(i, 21);
    EXPECT_EQ(state.tick_step, 0x03126E97u);
    EXPECT_EQ(state.tick_accum, 21u * 0x0CCCCCCCu);   // modulo 2^32: 0CCCCCBCh
    // The next tick comes when 0CCCCCBCh plus the new steps carries: 80
    // interrupts on, where a fresh accumulator would take 84.
    do {
        next_interrupt();
        ++i;
    } while (state.phase != 0);
    EXPECT_EQ(i, 101);
    player_stop();
}

// ---- The walk through the song, tick by tick in memory ----

using Pos = std::tuple<int, int, int>;   // song position, pattern, row

struct WalkTest : test::PlayerTest {
    ModBuilder b;
    WalkTest() { b.song_length = 0; }
    // Every pattern breaks after its row 0 unless the test fills it otherwise.
    void break_after_row0(int patterns) {
        for (int p = 0; p < patterns; ++p) b.cell(p, 0, b.channels - 1, 0, 0, 0xD, 0x00);
    }
    // The positions of `n` row ticks at speed 1.
    std::vector<Pos> walk(int n) {
        b.cell(0, 0, 0, 0, 0, 0xF, 0x01);
        start_song(b);
        std::vector<Pos> out;
        while (int(out.size()) < n) {
            tick();
            if (state.tick_countdown != state.speed) continue;
            uint32_t at = state.pattern_ptr - 4u * state.channel_count;
            uint32_t pattern_bytes = 256u * state.channel_count;
            out.emplace_back(state.playing_pos, at / pattern_bytes, at % pattern_bytes / (4 * state.channel_count));
        }
        return out;
    }
};

TEST_F(WalkTest, FirstRowTickStartsPositionZero) {
    b.orders[0] = 1;
    b.song_length = 1;
    start_song(b);
    tick();
    EXPECT_EQ(state.row, 1);
    EXPECT_EQ(state.order_pos, 1);
    EXPECT_EQ(state.tick_countdown, 6);
    EXPECT_EQ(state.pattern_ptr, 1024u + 16);
}

struct RestartCase {
    uint8_t length, restart;
    std::vector<int> positions;
};

TEST_F(WalkTest, RestartRules) {
    const RestartCase cases[] = {
        {3, 127, {0, 1, 2, 0, 1, 2, 0}},
        {3, 1, {0, 1, 2, 1, 2, 1, 2}},
        {3, 5, {0, 1, 2, 5, 5, 5, 5}},
        {3, 120, {0, 1, 2, 0, 1, 2, 0}},
        {3, 119, {0, 1, 2, 119, 119, 119, 119}},
        {0, 127, {0, 0, 0, 0}},
        {0, 2, {2, 2, 2, 2}},
    };
    for (const RestartCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.length) << " " << int(c.restart));
        fresh();
        b = ModBuilder{};
        b.song_length = c.length;
        b.restart = c.restart;
        for (int i = 0; i < 128; ++i) b.orders[i] = uint8_t(i % 7);
        break_after_row0(7);
        std::vector<Pos> got = walk(int(c.positions.size()));
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(std::get<0>(got[k]), c.positions[k]) << k;
            EXPECT_EQ(std::get<1>(got[k]), c.positions[k] % 7) << k;
            EXPECT_EQ(std::get<2>(got[k]), 0) << k;
        }
    }
}

TEST_F(WalkTest, RowsPlayOnToTheEndOfThePattern) {
    b.song_length = 2;
    b.orders[1] = 1;
    std::vector<Pos> got = walk(130);
    for (int k = 0; k < 130; ++k) EXPECT_EQ(got[k], Pos(k / 64 % 2, k / 64 % 2, k % 64)) << k;
}

TEST_F(WalkTest, PatternBreakStartsTheNextPatternAtItsRow) {
    for (int channels : {4, 6, 8}) {
        SCOPED_TRACE(channels);
        fresh();
        b = ModBuilder{};
        b.signature = channels == 4 ? "M.K." : channels == 6 ? "6CHN" : "8CHN";
        b.channels = channels;
        b.song_length = 3;
        b.orders[1] = 1;
        b.orders[2] = 2;
        b.cell(0, 0, 1, 0, 0, 0xD, 0x50);   // D50: row 50
        std::vector<Pos> got = walk(3);
        EXPECT_EQ(got[0], Pos(0, 0, 0));
        EXPECT_EQ(got[1], Pos(1, 1, 50));
        EXPECT_EQ(got[2], Pos(1, 1, 51));
        EXPECT_EQ(state.pattern_ptr, 256u * channels + 52u * 4 * channels);
        EXPECT_EQ(state.break_row, 0);
    }
}

TEST_F(WalkTest, JumpsAndBreaksHighestChannelWins) {
    struct Case {
        std::vector<std::tuple<int, int, int>> cells;   // channel, effect, param in row 0 of pattern 0
        Pos next;
    };
    const Case cases[] = {
        {{{1, 0xB, 0x05}, {2, 0xD, 0x10}}, {5, 5, 10}},
        {{{3, 0xB, 0x04}}, {4, 4, 0}},
        {{{0, 0xB, 0x02}, {2, 0xB, 0x01}}, {1, 1, 0}},
        {{{1, 0xD, 0x10}, {3, 0xD, 0x20}}, {1, 1, 20}},
        {{{3, 0xD, 0x20}, {1, 0xB, 0x03}}, {3, 3, 20}},
        // A jump past the song length restarts at the next pattern start.
        {{{2, 0xB, 0x40}}, {2, 2, 0}},
    };
    for (const Case& c : cases) {
        fresh();
        b = ModBuilder{};
        b.song_length = 6;
        b.restart = 2;
        for (int i = 0; i < 6; ++i) b.orders[i] = uint8_t(i);
        for (auto [ch, e, v] : c.cells) b.cell(0, 0, ch, 0, 0, uint8_t(e), uint8_t(v));
        std::vector<Pos> got = walk(2);
        EXPECT_EQ(got[1], c.next) << "case " << (&c - cases);
    }
}

TEST_F(WalkTest, SpeedOfTheLastChannelStandsForTheRowAlready) {
    b.cell(0, 0, 1, 0, 0, 0xF, 0x03);
    b.cell(0, 0, 3, 0, 0, 0xF, 0x06);
    start_song(b);
    tick();
    EXPECT_EQ(state.speed, 6);
    EXPECT_EQ(state.tick_countdown, 6);

    fresh();
    ModBuilder c;
    c.cell(0, 0, 2, 0, 0, 0xF, 0x02);
    start_song(c);
    tick();   // row 0, speed 2 from here on
    EXPECT_EQ(state.speed, 2);
    tick();
    EXPECT_EQ(state.row, 1);
    tick();   // row 1
    EXPECT_EQ(state.row, 2);
}

TEST_F(WalkTest, RowTicksEverySpeedTicks) {
    for (uint8_t s : {uint8_t(1), uint8_t(6), uint8_t(31)}) {
        SCOPED_TRACE(int(s));
        fresh();
        b = ModBuilder{};
        b.cell(0, 0, 0, 0, 0, 0xF, s);
        b.cell(0, 0, 1, 0, 0, 0xA, 0x01);   // a later-tick effect in every row
        for (int r = 1; r < 64; ++r) b.cell(0, r, 1, 0, 0, 0xA, 0x01);
        start_song(b);
        std::vector<int> row_ticks;
        for (int t = 0; t < 4 * s; ++t) {
            uint16_t before = state.row;
            tick();
            if (state.row != before) row_ticks.push_back(t);
            EXPECT_EQ(state.channels[1].tick_in_row, t % s) << t;
        }
        std::vector<int> expected = {0, s, 2 * s, 3 * s};
        EXPECT_EQ(row_ticks, expected);
    }
}

// After a song has played: every field 0 but channel_count 4 and master_volume
// 64, and the launcher's `master_volume` still the state's own word.
TEST_F(WalkTest, StateResetGivesTheValuesAtProgramStart) {
    b.song_length = 2;
    b.cell(0, 0, 2, 1, 428, 0xC, 0x20);
    b.sample(1).length_words = 100;
    walk(70);
    // What the timer interrupt would have left.
    set_tick_rate(50);
    state.tick_accum = 1;
    state.phase = 2;
    state.bios_chain_count = 3;
    state.master_volume = 3;
    ASSERT_NE(state.channels[2].volume, 0);
    ASSERT_NE(state.pattern_seg, 0);
    state_reset();
    EXPECT_EQ(state.channel_count, 4);
    EXPECT_EQ(master_volume, 64);
    EXPECT_EQ(state.gus_base, 0);
    EXPECT_EQ(state.freq_table[428], 0);
    EXPECT_EQ(state.mod_header[1080], 0);
    EXPECT_EQ(state.sample_table.length[0], 0);
    EXPECT_EQ(state.load_error, load_ok);
    EXPECT_EQ(state.channels[2].volume, 0);
    EXPECT_EQ(state.channels[2].sample_start + state.channels[2].period + state.channels[2].trigger, 0u);
    EXPECT_EQ(state.speed + state.tick_countdown + state.row + state.order_pos + state.pattern_seg, 0);
    EXPECT_EQ(state.pattern_ptr + state.tick_step + state.tick_accum, 0u);
    EXPECT_EQ(state.order_table[0] + state.song_length + state.phase + state.bios_chain_count, 0);
    master_volume = 10;
    EXPECT_EQ(state.master_volume, 10);
}

}  // namespace
