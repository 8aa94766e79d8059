// The card's frequency and volume tables, the pitch tables and the tempo.
#include <gtest/gtest.h>

#include "support.h"

namespace {

using namespace player;

struct FreqCase {
    uint16_t period;
    uint16_t freq;
};

TEST(FreqTable, EntriesByPeriod) {
    // The state is global and this test has no fixture to reset it.
    state_reset();
    test::TempDir dir;
    pc::Machine m{pc::MachineConfig{dir.path(), false, 0x220}};
    gus_init(0x200);   // nothing answers at 200h: the table is filled all the same
    // The word goes inversely with the period: 428 gives 276, and 856, twice as long, gives 138.
    // Periods 907 and 908 round to the same word.
    const FreqCase cases[] = {
        {428, 276}, {108, 1094}, {466, 253}, {572, 207}, {270, 437}, {350, 337}, {630, 187},
        {736, 160}, {750, 157},  {859, 137}, {907, 130}, {908, 130}, {856, 138},
    };
    for (const FreqCase& c : cases) EXPECT_EQ(state.freq_table[c.period], c.freq) << "period " << c.period;
    // 108 is the smallest period in the pitch table, and entries below it stay 0. The falling
    // check therefore has to begin at 109: from 107 to 108 the table jumps from 0 to 1094.
    for (int p = 0; p < 108; ++p) EXPECT_EQ(state.freq_table[p], 0) << "period " << p;
    // Falling strictly would not hold (neighbouring periods can share a word), but never rising.
    for (int p = 109; p <= 908; ++p) EXPECT_LE(state.freq_table[p], state.freq_table[p - 1]) << "period " << p;
}

TEST(VolumeTable, RisesStrictlyFromTheSilenceLevel) {
    EXPECT_EQ(volume_table[0], 0x4E20);
    EXPECT_EQ(volume_table[63], 0xDF80);
    // Neighbouring words differ, but their high bytes need not: volumes 62 and 63 give DF30h and
    // DF80h. The voice update depends on this when it chooses between a ramp and a direct write.
    for (int i = 1; i < 64; ++i) EXPECT_GT(volume_table[i], volume_table[i - 1]) << i;
    for (uint16_t w : volume_table) EXPECT_EQ(w & 0x000F, 0);
}

// The first index is the finetune nibble: rows 0 to 7 are finetunes 0 to +7, rows 8 to 15 are -8
// to -1. The second is the note, 0 to 35, and twelve notes up halve the period, as in 856, 428,
// 214.
TEST(PeriodTable, CheckedStretchesAndBounds) {
    EXPECT_EQ(period_table[9][22], 253);
    EXPECT_EQ(period_table[9][23], 238);
    EXPECT_EQ(period_table[9][24], 225);
    EXPECT_EQ(period_table[10][23], 237);
    EXPECT_EQ(period_table[10][24], 223);
    EXPECT_EQ(period_table[10][25], 211);
    EXPECT_EQ(period_table[15][24], 216);
    EXPECT_EQ(period_table[15][25], 203);
    EXPECT_EQ(period_table[15][26], 192);
    EXPECT_EQ(period_table[0][12], 428);
    EXPECT_EQ(period_table[8][0], 907);
    EXPECT_EQ(period_table[7][35], 108);

    const uint16_t row0[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                               428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                               214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
    for (int n = 0; n < 36; ++n) EXPECT_EQ(period_table[0][n], row0[n]) << n;
    // Row 8 (finetune -8) is 907 and then row 0 moved up a note.
    for (int n = 1; n < 36; ++n) EXPECT_EQ(period_table[8][n], row0[n - 1]) << n;

    // The periods of the lowest and the highest note of each row.
    const uint16_t max_min[16][2] = {{856, 113}, {850, 113}, {844, 112}, {838, 111}, {832, 110}, {826, 109},
                                     {820, 109}, {814, 108}, {907, 120}, {900, 119}, {894, 118}, {887, 118},
                                     {881, 117}, {875, 116}, {868, 115}, {862, 114}};
    for (int f = 0; f < 16; ++f) {
        EXPECT_EQ(period_table[f][0], max_min[f][0]) << "row " << f;
        EXPECT_EQ(period_table[f][35], max_min[f][1]) << "row " << f;
        for (int n = 1; n < 36; ++n) EXPECT_LT(period_table[f][n], period_table[f][n - 1]) << f << " " << n;
    }
    // A higher finetune is a higher pitch: never a larger period than the row before.
    for (int n = 0; n < 36; ++n) {
        for (int f = 1; f < 8; ++f) EXPECT_LE(period_table[f][n], period_table[f - 1][n]) << f << " " << n;
        for (int f = 9; f < 16; ++f) EXPECT_LE(period_table[f][n], period_table[f - 1][n]) << f << " " << n;
        // Joins the two halves of the nibble order, since finetune -1 (row 15) comes just before 0
        // (row 0). Row 8 has no row before it in pitch.
        EXPECT_LE(period_table[0][n], period_table[15][n]) << n;
    }
}

TEST(NoteOfPeriod, OwnersOfThePeriods) {
    // A period belongs to the highest note whose finetune-0 period is not below it. So 428 down to
    // 405 is note 12, and 404 would begin note 13. Everything under 113 falls to the last note,
    // 35.
    const std::pair<uint16_t, uint8_t> cases[] = {
        {856, 0}, {809, 0}, {808, 1}, {429, 11}, {453, 11}, {428, 12}, {405, 12},
        {114, 34}, {120, 34}, {113, 35}, {0, 35}, {431, 11},
    };
    for (auto [p, n] : cases) EXPECT_EQ(note_of_period[p], n) << "period " << p;
    // Above 856 there is no entry: the lowest note.
    EXPECT_EQ(note_of(857), 0);
    EXPECT_EQ(note_of(907), 0);
    EXPECT_EQ(note_of(4095), 0);
    EXPECT_EQ(note_of(430), 11);
}

// A positive finetune shortens the period but stays above the next note's: row 7, note 0 is 814,
// still over 808, so it maps to 0. Row 9, note 24 is 225, over the plain 214, so it maps to 23.
// Note 0 of the negative rows lies above 856 and has no note below it, hence the start at 1.
TEST(NoteOfPeriod, FinetunesMapBackToTheirNote) {
    for (int f = 0; f < 8; ++f)
        for (int n = 0; n < 36; ++n) EXPECT_EQ(note_of(period_table[f][n]), n) << "row " << f << " note " << n;
    // Negative finetunes lie above the finetune-0 period of the same note.
    for (int f = 8; f < 16; ++f)
        for (int n = 1; n < 36; ++n) EXPECT_EQ(note_of(period_table[f][n]), n - 1) << "row " << f << " note " << n;
}

TEST(VibratoTable, HalfSine) {
    EXPECT_EQ(vibrato_table[0], 0);
    // 255 x sin(pi x 8 / 32) is 180.3, and entry 31 is 24.99, rounded to 25.
    EXPECT_EQ(vibrato_table[8], 180);
    EXPECT_EQ(vibrato_table[16], 255);
    EXPECT_EQ(vibrato_table[31], 25);
    for (int i = 1; i < 16; ++i) EXPECT_EQ(vibrato_table[i], vibrato_table[32 - i]) << i;
}

TEST(SetTickRate, StepForTicksPerSecond) {
    // The step is 2^32 x t / 1000, rounded down: for t = 50, 214748364.8 becomes 0CCCCCCCh. Twenty
    // such steps fall just short of a carry, so from an accumulator of 0 the first tick comes at
    // the 21st interrupt.
    const std::pair<uint16_t, uint32_t> cases[] = {
        {50, 0x0CCCCCCC}, {12, 0x03126E97}, {102, 0x1A1CAC08}, {166, 0x2A7EF9DB}, {1, 0x00418937},
    };
    for (auto [t, step] : cases) {
        state.tick_step = 0;
        // A value other than 0 shows that a new tempo leaves the progress towards the next tick
        // alone.
        state.tick_accum = 12345;
        set_tick_rate(t);
        EXPECT_EQ(state.tick_step, step) << "t " << t;
        EXPECT_EQ(state.tick_accum, 12345u);
    }
}

TEST(OutputLevel, ScaledByTheMasterVolume) {
    struct Case {
        uint16_t master, volume, word;
    };
    // The cases fit volume x master / 64 rounded to the nearest, halves up, as the index into the
    // volume table. At master 1, volume 31 gives 0.48 and stays silent, while 32 gives 0.5 and
    // takes entry 1. At master 32, volume 63 gives 31.5 and takes entry 32.
    const Case cases[] = {
        {64, 0, 0x4E20},  {64, 63, 0xDF80}, {64, 15, 0xC300}, {64, 16, 0xC3F0}, {64, 62, 0xDF30},
        {1, 0, 0x4E20},   {1, 31, 0x4E20},  {1, 32, 0x98D0},  {1, 63, 0x98D0},  {32, 63, 0xD1A0},
        {0, 63, 0x4E20},  {0, 1, 0x4E20},   {32, 1, 0x98D0},  {32, 0, 0x4E20},
    };
    for (const Case& c : cases) {
        state.master_volume = c.master;
        EXPECT_EQ(output_level(c.volume), c.word) << "master " << c.master << " volume " << c.volume;
    }
    // Back to the value at program start, as later tests share this state.
    state.master_volume = 64;
}

}  // namespace
