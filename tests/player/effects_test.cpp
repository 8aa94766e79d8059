// The row step's cell decoding and the effect commands, on fixture modules.
#include <gtest/gtest.h>

#include "support.h"

namespace {

using namespace player;

// Expected pitches are written as periods and looked up in the player's own freq_table, so the
// tests pin which period sounds and not the table's contents.
uint16_t F(uint16_t period) { return state.freq_table[period]; }

// The builder b belongs to this struct and fresh() is not given it, so samples and cells written
// for one case are still there in the next. Tests that loop over cases therefore write the same
// cells again each time, and a leftover cell would take part in the next case.
struct EffectTest : test::PlayerTest {
    ModBuilder b;
    EffectTest() {
        b.sample(1).length_words = 500;   // 1000 bytes, no loop
        b.sample(1).volume = 32;
    }
    channel& ch(int n = 0) { return state.channels[n]; }
    // Starts the song and plays its first row tick.
    void first_row() {
        // The song is built from b at this point, so a test has to fill in its samples and cells
        // before calling first_row(). The tick that follows is row 0's row tick; at the starting
        // speed of 6, five more ticks finish the row.
        start_song(b);
        tick();
    }
    // The channel's freq after each of the next n ticks.
    std::vector<uint16_t> freqs(int n, int c = 0) {
        std::vector<uint16_t> out;
        // Ticks before it reads, so the value left by first_row() is not in the result. Called at
        // the end of a row, freqs(6) gives the next row's row tick and its five later ticks.
        for (int i = 0; i < n; ++i) {
            tick();
            out.push_back(ch(c).freq);
        }
        return out;
    }
    std::vector<uint16_t> F_of(std::initializer_list<uint16_t> periods) {
        std::vector<uint16_t> out;
        for (uint16_t p : periods) out.push_back(F(p));
        return out;
    }
};

// ---- The row step ----

TEST_F(EffectTest, SampleNumberWithoutNote) {
    b.sample(2).length_words = 10;
    b.sample(2).volume = 64;
    b.cell(0, 0, 0, 1, 428);
    b.cell(0, 1, 0, 2, 0);
    b.cell(0, 2, 0, 2, 0);
    // F01 on a spare channel sets the speed to 1, which makes each later tick() a row tick.
    // Several tests use this to step through rows without counting ticks.
    b.cell(0, 0, 1, 0, 0, 0xF, 0x01);
    first_row();
    EXPECT_EQ(ch().sample, 1);
    EXPECT_EQ(ch().prev_sample, 0);
    EXPECT_EQ(ch().volume, 32);
    EXPECT_EQ(ch().trigger, trigger_note);
    passes();
    tick();
    // The row 1 cell has a sample number but no note: sample and volume change at once and the
    // trigger is trigger_sample, while period and freq stay with the note already playing.
    EXPECT_EQ(ch().volume, 63);   // a default of 64 plays as 63
    EXPECT_EQ(ch().trigger, trigger_sample);
    EXPECT_EQ(ch().period, 428);
    EXPECT_EQ(ch().freq, F(428));
    EXPECT_EQ(ch().sample, 2);
    EXPECT_EQ(ch().prev_sample, 1);
    // Sample 1 is 1000 bytes long, and sample 2 starts one byte further on than that length alone
    // would give.
    EXPECT_EQ(ch().sample_start, 1001u);
    passes();
    tick();
    EXPECT_EQ(ch().sample, 2);
    // Naming the same sample again still moves prev_sample on, so it now equals sample. It is not
    // a record of the last different sample.
    EXPECT_EQ(ch().prev_sample, 2);
}

TEST_F(EffectTest, NoteWithoutSampleNumber) {
    b.cell(0, 0, 0, 1, 428, 0xC, 20);
    b.cell(0, 1, 0, 0, 214);
    b.cell(0, 0, 1, 0, 320);   // a channel that never had a sample
    b.cell(0, 0, 2, 0, 0, 0xF, 0x01);
    first_row();
    EXPECT_EQ(ch(1).volume, 0);
    EXPECT_EQ(ch(1).trigger, trigger_note);
    EXPECT_EQ(ch(1).sample, 0);
    EXPECT_EQ(ch(1).sample_start, 0u);
    passes();
    tick();
    EXPECT_EQ(ch().trigger, trigger_note);
    // A note alone keeps the volume set by C20 in row 0. Only a sample number brings back the
    // sample's default, which is 32 here.
    EXPECT_EQ(ch().volume, 20);
    EXPECT_EQ(ch().period, 214);
    EXPECT_EQ(ch().sample, 1);
}

// The cell's period is first matched in the finetune 0 row, taking the nearest entry that is not
// smaller, and that note is then read from the sample's finetune row. So 430 goes past 428 to 453,
// and 428 with finetune 1 becomes 425, the same note in another row.
TEST_F(EffectTest, NotesSnapToTheFinetuneRow) {
    struct Case {
        uint8_t finetune;
        uint16_t cell_period, target;
    };
    const Case cases[] = {
        {0, 428, 428}, {1, 428, 425}, {8, 428, 453}, {0, 430, 453}, {15, 428, 431},
        {0, 1000, 856},          // above 856: the lowest note
        {8, 4095, 907},
        {0x1F, 428, 431},        // finetune byte 1Fh: its low nibble, -1
        {0x17, 113, 108},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.finetune) << " " << c.cell_period);
        fresh();
        b.sample(1).finetune = c.finetune;
        b.cell(0, 0, 0, 1, c.cell_period);
        first_row();
        EXPECT_EQ(ch().target_period, c.target);
        EXPECT_EQ(ch().period, c.target);
        EXPECT_EQ(ch().finetune_row, c.finetune & 0x0F);
    }
}

TEST_F(EffectTest, SampleNumbersAbove31NameNone) {
    b.cell(0, 0, 0, 1, 428);
    b.cell(0, 1, 0, 0x25, 0);    // 37
    b.cell(0, 2, 0, 0xF1, 214);  // 241, with a note
    b.cell(0, 0, 1, 0, 0, 0xF, 0x01);
    first_row();
    passes();
    tick();
    // The number is not cut down to five bits, which would turn 25h into sample 5. The cell acts
    // as if it had no sample number: no trigger, and volume and sample stay as they were.
    EXPECT_EQ(ch().sample, 1);
    EXPECT_EQ(ch().trigger, trigger_none);
    EXPECT_EQ(ch().volume, 32);
    passes();
    tick();
    EXPECT_EQ(ch().sample, 1);
    // The note beside the unusable sample number still counts, and it plays with sample 1, which
    // the channel already had.
    EXPECT_EQ(ch().period, 214);
    EXPECT_EQ(ch().trigger, trigger_note);
}

TEST_F(EffectTest, FifteenSampleModuleUpperNumbersAreEmpty) {
    b.signature = "";
    b.cell(0, 0, 0, 1, 428);
    b.cell(0, 0, 1, 20, 428);
    first_row();
    // Sample 20 lies above the fifteen this module has, so it must come out as an empty sample
    // with zero volume, end and finetune. Channel 0 shows that the lower numbers still work.
    EXPECT_EQ(ch(1).volume, 0);
    EXPECT_EQ(ch(1).play_end, 0);
    EXPECT_EQ(ch(1).voice_mode, 0);
    EXPECT_EQ(ch(1).finetune_row, 0);
    EXPECT_EQ(ch(0).volume, 32);
}

TEST_F(EffectTest, LoopsOfTwoBytesPlayOnce) {
    b.sample(2).length_words = 100;
    b.sample(2).loop_start = 10;
    b.sample(2).loop_length = 1;   // 2 bytes
    b.sample(3).length_words = 100;
    b.sample(3).loop_start = 10;
    b.sample(3).loop_length = 2;   // 4 bytes
    b.cell(0, 0, 0, 2, 428);
    b.cell(0, 0, 1, 3, 428);
    first_row();
    EXPECT_EQ(ch(0).voice_mode, 0);
    // The builder's lengths are in words and the channel's in bytes. Without a loop the sample
    // plays to its end, 100 * 2 = 200.
    EXPECT_EQ(ch(0).play_end, 200);
    EXPECT_EQ(ch(1).voice_mode, 8);
    EXPECT_EQ(ch(1).loop_start, 20);
    // A looped sample ends at its loop end, 20 + 4 = 24, and not at its full 200 bytes.
    EXPECT_EQ(ch(1).play_end, 24);
}

TEST_F(EffectTest, TonePortamentoCellOnlySetsTheTarget) {
    b.cell(0, 0, 0, 1, 428, 0x4, 0x44);
    b.cell(0, 1, 0, 0, 214, 0x3, 0x00);
    first_row();
    for (int i = 0; i < 5; ++i) tick();
    passes();
    // Taken on the last vibrato tick of row 0, when freq may be away from the note's own value.
    // The row tick must leave both freq and the vibrato position untouched, since a 3xx cell
    // starts no note.
    uint16_t freq = ch().freq;
    uint8_t pos = ch().vib_pos;
    tick();
    EXPECT_EQ(ch().target_period, 214);
    EXPECT_EQ(ch().period, 428);
    EXPECT_EQ(ch().freq, freq);
    EXPECT_EQ(ch().vib_pos, pos);
    EXPECT_EQ(ch().trigger, trigger_none);
}

TEST_F(EffectTest, NoteDelayHoldsTheNoteBack) {
    b.sample(2).length_words = 50;
    b.sample(2).volume = 10;
    b.cell(0, 0, 0, 1, 428);
    b.cell(0, 1, 0, 2, 214, 0xE, 0xD3);
    first_row();
    for (int i = 0; i < 5; ++i) tick();
    passes();
    tick();   // row 1
    EXPECT_EQ(ch().trigger, trigger_none);
    EXPECT_EQ(ch().period, 428);
    EXPECT_EQ(ch().freq, F(428));
    // The delay holds back only the note. The sample number acts on the row tick, so volume and
    // sample start are already those of sample 2 while the old period goes on sounding.
    EXPECT_EQ(ch().volume, 10);
    EXPECT_EQ(ch().sample_start, 1001u);
    for (int t = 1; t <= 5; ++t) {
        tick();
        EXPECT_EQ(ch().trigger, t == 3 ? trigger_note : trigger_none) << t;
        EXPECT_EQ(ch().period, t >= 3 ? 214 : 428) << t;
        if (t == 3) {
            EXPECT_EQ(ch().vib_pos, 0);
        }
        passes();
    }
}

TEST_F(EffectTest, NoteDelayZeroAndPastTheRow) {
    b.cell(0, 0, 0, 1, 428, 0xE, 0xD0);   // ED0: started on the row tick
    b.cell(0, 0, 1, 1, 428, 0xE, 0xD6);   // ED6 at speed 6: never
    first_row();
    EXPECT_EQ(ch(0).trigger, trigger_note);
    EXPECT_EQ(ch(0).period, 428);
    passes();
    for (int t = 1; t <= 5; ++t) {
        tick();
        EXPECT_EQ(ch(1).trigger, trigger_none) << t;
        // The channel had no earlier note, so a delay that is not reached leaves its period at 0.
        EXPECT_EQ(ch(1).period, 0) << t;
        passes();
    }
}

TEST_F(EffectTest, FrequencyResetAfterVibrato) {
    b.cell(0, 0, 0, 1, 428, 0x4, 0x4F);
    b.cell(0, 1, 0, 0, 0, 0x0, 0x00);
    b.cell(0, 2, 0, 0, 0, 0xA, 0x00);
    b.cell(0, 3, 0, 0, 0, 0x4, 0x4F);
    b.cell(0, 4, 0, 0, 0, 0xE, 0xC8);   // ECx: no reset
    first_row();
    std::vector<uint16_t> f = freqs(5);
    // Guards the test itself: if the vibrato happened to end the row on the plain note, the checks
    // below could not tell a reset from no reset.
    ASSERT_NE(f[4], F(428));
    tick();   // row 1: nothing
    EXPECT_EQ(ch().freq, f[4]);
    for (int i = 0; i < 5; ++i) tick();
    tick();   // row 2: Axy resets
    EXPECT_EQ(ch().freq, F(428));
    // Five ticks finish row 2, one is row 3's row tick and five are its vibrato steps.
    for (int i = 0; i < 11; ++i) tick();   // to the end of row 3, vibrato again
    uint16_t last = ch().freq;
    ASSERT_NE(last, F(428));
    tick();   // row 4: EC8
    EXPECT_EQ(ch().freq, last);
}

TEST_F(EffectTest, CountersOverARow) {
    b.cell(0, 0, 0, 1, 428, 0x0, 0x47);
    first_row();
    EXPECT_EQ(ch().tick_in_row, 0);
    EXPECT_EQ(ch().arp_step, 0);
    for (int t = 1; t <= 5; ++t) {
        tick();
        EXPECT_EQ(ch().tick_in_row, t);
        // The step goes 0, 1, 2, 0, 1, 2 over a row of six ticks, which picks the note itself,
        // then the parameter's high digit, then its low digit.
        EXPECT_EQ(ch().arp_step, t % 3);
    }
}

// ---- Pitch effects ----

TEST_F(EffectTest, Arpeggio) {
    struct Case {
        uint8_t finetune;
        uint16_t cell_period;
        uint8_t param;
        std::vector<uint16_t> periods;   // the row tick, then ticks 1 to 5
    };
    // With 47h, 428 goes up 4 notes to 339 and 7 to 285. With F0h, 15 notes above 127 run off the
    // row and stop at 113. With finetune 15 the steps count from where 431 falls in the finetune 0
    // row, which is 453, one note below 428; hence 457 on tick 3 and 384 for three notes up.
    const Case cases[] = {
        {0, 428, 0x47, {428, 339, 285, 428, 339, 285}},
        {0, 127, 0xF0, {127, 113, 127, 127, 113, 127}},
        {15, 428, 0x37, {431, 384, 305, 457, 384, 305}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.param));
        fresh();
        b.sample(1).finetune = c.finetune;
        b.cell(0, 0, 0, 1, c.cell_period, 0x0, c.param);
        first_row();
        std::vector<uint16_t> got = {ch().freq};
        for (uint16_t f : freqs(5)) got.push_back(f);
        std::vector<uint16_t> expected;
        for (uint16_t p : c.periods) expected.push_back(F(p));
        EXPECT_EQ(got, expected);
        // Arpeggio changes only freq; the channel's period keeps the note.
        EXPECT_EQ(ch().period, c.periods[0]);
    }
}

TEST_F(EffectTest, VibratoOverRows) {
    b.cell(0, 0, 0, 1, 428, 0x4, 0x44);
    for (int r = 1; r < 4; ++r) b.cell(0, r, 0, 0, 0, 0x4, 0x00);
    first_row();
    // One full cycle at speed 4 and depth 4, swinging 7 either side of 428. A row gives five
    // steps, so the sixteen values need three rows and the first step of the fourth.
    const uint16_t periods[16] = {425, 423, 421, 421, 421, 423, 425, 428, 431, 433, 435, 435, 435, 433, 431, 428};
    std::vector<uint16_t> got, expected;
    uint16_t before = ch().freq;
    while (got.size() < 16) {
        tick();
        if (ch().tick_in_row == 0) {
            EXPECT_EQ(ch().freq, before);   // the row tick keeps the last step
            // The cell's parameter is 00, so 44h here shows that the remembered speed and depth
            // have been filled in.
            EXPECT_EQ(ch().param, 0x44);
            continue;
        }
        got.push_back(ch().freq);
        before = ch().freq;
        EXPECT_EQ(ch().period, 428);
    }
    for (uint16_t p : periods) expected.push_back(F(p));
    EXPECT_EQ(got, expected);
}

TEST_F(EffectTest, VibratoAtTheRowsBoundsSoundsHalfItsCycle) {
    b.cell(0, 0, 0, 1, 113, 0x4, 0x8F);   // B-3, the minimum
    b.cell(0, 0, 1, 1, 856, 0x4, 0x8F);   // C-1, the maximum
    for (int r = 1; r < 4; ++r) {
        b.cell(0, r, 0, 0, 0, 0x4, 0x00);
        b.cell(0, r, 1, 0, 0, 0x4, 0x00);
    }
    first_row();
    // The half of the swing that would pass the bound is held at it, so both the bound and values
    // inside it must turn up. Twenty ticks hold 17 vibrato steps; speed 8 needs half the sixteen
    // steps of speed 4 for a cycle, so this covers two cycles.
    int at_min = 0, below = 0, at_max = 0, above = 0;
    for (int t = 0; t < 20; ++t) {
        tick();
        if (ch(0).tick_in_row == 0) continue;
        EXPECT_LE(ch(0).freq, F(113));
        EXPECT_GE(ch(1).freq, F(856));
        at_min += ch(0).freq == F(113);
        below += ch(0).freq < F(113);
        at_max += ch(1).freq == F(856);
        above += ch(1).freq > F(856);
    }
    EXPECT_GT(at_min, 0);
    EXPECT_GT(below, 0);
    EXPECT_GT(at_max, 0);
    EXPECT_GT(above, 0);
}

TEST_F(EffectTest, VibratoMemories) {
    struct Case {
        uint8_t first, second, param;
    };
    // Speed and depth are remembered separately, and a zero digit takes the old value: 68h then
    // A0h gives A8h, and 68h then 03h gives 63h.
    const Case cases[] = {{0x68, 0x00, 0x68}, {0x68, 0xA0, 0xA8}, {0x68, 0x03, 0x63}, {0x38, 0x38, 0x38}};
    for (const Case& c : cases) {
        fresh();
        b.cell(0, 0, 0, 1, 428, 0x4, c.first);
        b.cell(0, 1, 0, 0, 0, 0x4, c.second);
        first_row();
        for (int i = 0; i < 6; ++i) tick();
        EXPECT_EQ(ch().param, c.param);
        // The speed is kept in the high four bits, unshifted: 60h and not 6.
        EXPECT_EQ(ch().vib_speed, c.param & 0xF0);
        EXPECT_EQ(ch().vib_depth, c.param & 0x0F);
    }
}

TEST_F(EffectTest, TonePortamento) {
    b.cell(0, 0, 0, 1, 428);
    b.cell(0, 1, 0, 0, 0, 0x3, 0x00);     // before any speed: no move
    b.cell(0, 2, 0, 0, 404, 0x3, 0x08);   // down 24 by 8
    b.cell(0, 3, 0, 0, 428, 0x3, 0x00);   // back up by 8 again
    b.cell(0, 4, 0, 0, 381, 0x3, 0xFF);   // larger than the distance
    first_row();
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_EQ(freqs(6), F_of({428, 428, 428, 428, 428, 428}));
    // The first value is the row tick, which sets the target without moving. Three steps of 8 then
    // cover the 24 and the slide rests on 404.
    EXPECT_EQ(freqs(6), F_of({428, 420, 412, 404, 404, 404}));
    EXPECT_EQ(ch().porta_speed, 8);
    EXPECT_EQ(freqs(6), F_of({404, 412, 420, 428, 428, 428}));
    // The distance of 47 is less than the speed of 255, so the first step lands on the target
    // instead of passing it.
    EXPECT_EQ(freqs(6), F_of({428, 381, 381, 381, 381, 381}));
    EXPECT_EQ(ch().period, 381);
}

TEST_F(EffectTest, PortamentoSlidesStopAtTheRowsBounds) {
    b.cell(0, 0, 0, 1, 120, 0x1, 0x03);   // 120 - 3, -3: 114, then 113
    b.cell(0, 0, 1, 1, 808, 0x2, 0x20);   // + 32: 840, 856
    b.cell(0, 0, 2, 1, 120, 0xE, 0x1F);   // E1F 7 above min: min
    b.cell(0, 0, 3, 1, 856, 0xE, 0x24);   // E2x at max: max
    first_row();
    // 120 - 15 would be 105, so the period is held at 113.
    EXPECT_EQ(ch(2).period, 113);
    EXPECT_EQ(ch(2).freq, F(113));
    EXPECT_EQ(ch(3).period, 856);
    tick();
    EXPECT_EQ(ch(0).period, 117);
    EXPECT_EQ(ch(1).period, 840);
    tick();
    EXPECT_EQ(ch(0).period, 114);
    // 840 + 32 would be 872, so the period is held at 856.
    EXPECT_EQ(ch(1).period, 856);
    tick();
    EXPECT_EQ(ch(0).period, 113);
    EXPECT_EQ(ch(0).freq, F(113));
    EXPECT_EQ(ch(1).period, 856);
    EXPECT_EQ(ch(2).period, 113);   // fine slides act on the row tick only
}

TEST_F(EffectTest, FinePortamentoOnTheRowTick) {
    b.cell(0, 0, 0, 1, 428);
    b.cell(0, 1, 0, 0, 0, 0xE, 0x14);
    b.cell(0, 2, 0, 0, 0, 0xE, 0x23);
    b.cell(0, 0, 1, 0, 0, 0xF, 0x01);
    first_row();
    tick();
    EXPECT_EQ(ch().period, 424);
    EXPECT_EQ(ch().freq, F(424));
    tick();
    // The slides add up in the stored period, 428 - 4 + 3 = 427, and the result is not snapped to
    // a note.
    EXPECT_EQ(ch().period, 427);
}

// ---- Volume effects ----

TEST_F(EffectTest, VolumeSlides) {
    struct Case {
        uint8_t effect, param;
        uint8_t start;
        std::vector<uint16_t> volumes;   // after ticks 1 to 5
    };
    // Effects 5 and 6 apply both digits, so 23h is +2 - 3, a net -1 per tick. Effect A with the
    // same 23h uses only the high digit and rises by 2. Results are held within 0 to 63.
    const Case cases[] = {
        {0x5, 0x23, 32, {31, 30, 29, 28, 27}},
        {0x6, 0x23, 32, {31, 30, 29, 28, 27}},
        {0xA, 0x23, 32, {34, 36, 38, 40, 42}},
        {0xA, 0x0F, 10, {0, 0, 0, 0, 0}},
        {0xA, 0xF0, 50, {63, 63, 63, 63, 63}},
        {0x5, 0xF0, 60, {63, 63, 63, 63, 63}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.effect) << int(c.param));
        fresh();
        b.sample(1).volume = c.start;
        b.cell(0, 0, 0, 1, 428, c.effect, c.param);
        first_row();
        std::vector<uint16_t> got;
        for (int t = 0; t < 5; ++t) {
            tick();
            got.push_back(ch().volume);
            // old_volume holds the volume from before this tick's slide, so it trails volume by
            // one tick.
            EXPECT_EQ(ch().old_volume, t == 0 ? c.start : got[t - 1]);
        }
        EXPECT_EQ(got, c.volumes);
    }
}

TEST_F(EffectTest, SetAndFineVolume) {
    struct Case {
        uint8_t effect, param;
        uint16_t volume;
    };
    const Case cases[] = {
        {0xC, 0x40, 63}, {0xC, 0x7F, 63}, {0xC, 0x3F, 63}, {0xC, 0x00, 0}, {0xC, 0x20, 32},
        {0xE, 0xA5, 37}, {0xE, 0xAF, 47}, {0xE, 0xB5, 27}, {0xE, 0xBF, 17},
    };
    for (const Case& c : cases) {
        fresh();
        b.cell(0, 0, 0, 1, 428, c.effect, c.param);
        first_row();
        EXPECT_EQ(ch().volume, c.volume) << std::hex << int(c.effect) << int(c.param);
    }
    fresh();
    b.sample(1).volume = 60;
    b.cell(0, 0, 0, 1, 428, 0xE, 0xAF);
    b.cell(0, 0, 1, 1, 428, 0xC, 0x05);
    b.cell(0, 1, 1, 0, 0, 0xE, 0xBF);
    b.cell(0, 0, 2, 0, 0, 0xF, 0x01);
    first_row();
    // 60 + 15 would be 75, held at 63. On channel 1, 5 - 15 is held at 0 and must not wrap round.
    EXPECT_EQ(ch(0).volume, 63);
    tick();
    EXPECT_EQ(ch(1).volume, 0);
}

// ---- Offset, song position, speed ----

TEST_F(EffectTest, SampleOffset) {
    b.sample(2).length_words = 0;   // empty
    struct Case {
        uint8_t sample;
        uint8_t param;
        uint16_t offset;
    };
    // The offset is the parameter times 256. 04h gives 1024, past the 1000 bytes, so it is held at
    // the last byte, 999. An empty sample has no last byte and gives 0.
    const Case cases[] = {{1, 0x02, 512}, {1, 0x04, 999}, {1, 0x00, 0}, {2, 0x04, 0}};
    for (const Case& c : cases) {
        fresh();
        b.cell(0, 0, 0, c.sample, 428, 0x9, c.param);
        first_row();
        EXPECT_EQ(ch().start_offset, c.offset) << int(c.param);
    }
}

TEST_F(EffectTest, PatternBreakRows) {
    // The parameter is read as two decimal digits, high * 10 + low, even when a digit is above 9:
    // 0Fh is 15, and 5Fh is 50 + 15 = 65, held at row 63.
    const std::pair<uint8_t, uint16_t> cases[] = {
        {0x32, 32}, {0x0F, 15}, {0x5F, 63}, {0x99, 63}, {0xFF, 63}, {0x63, 63}, {0x64, 63}, {0x00, 0},
    };
    for (auto [param, r] : cases) {
        fresh();
        b.cell(0, 0, 0, 0, 0, 0xD, param);
        first_row();
        EXPECT_EQ(state.break_row, r) << std::hex << int(param);
        // Rows run from 0 to 63, so 64 marks the pattern as finished while break_row holds the row
        // to go on from.
        EXPECT_EQ(state.row, 64);
    }
}

TEST_F(EffectTest, SpeedAndTempo) {
    struct Case {
        uint8_t param;
        uint16_t speed;
        uint32_t step;
    };
    // Below 20h the parameter is a speed, with 00h ignored; from 20h it is a tempo and leaves the
    // speed alone. The steps equal n * 2^32 / 1000 with n = parameter * 2 / 5, both rounded down,
    // so 7Dh and 7Fh both have n = 50 and share a step.
    const Case cases[] = {
        {0x06, 6, 0}, {0x01, 1, 0}, {0x1F, 31, 0}, {0x03, 3, 0}, {0x00, 6, 0},
        {0x20, 6, 0x03126E97}, {0x7D, 6, 0x0CCCCCCC}, {0x7F, 6, 0x0CCCCCCC}, {0xFF, 6, 0x1A1CAC08},
    };
    for (const Case& c : cases) {
        fresh();
        b.cell(0, 0, 0, 0, 0, 0xF, c.param);
        first_row();
        EXPECT_EQ(state.speed, c.speed) << std::hex << int(c.param);
        // The new speed already counts for the row that sets it, not just from the next one.
        EXPECT_EQ(state.tick_countdown, c.speed) << std::hex << int(c.param);
        EXPECT_EQ(state.tick_step, c.step) << std::hex << int(c.param);
    }
}

// ---- Retrigger, cut, delay ----

TEST_F(EffectTest, RetriggerTicks) {
    // Restarts fall on the ticks that are multiples of the low digit. Zero gives none, and 6 is
    // not reached because the row's last tick is 5.
    const std::pair<uint8_t, std::vector<int>> cases[] = {
        {0x93, {3}}, {0x92, {2, 4}}, {0x91, {1, 2, 3, 4, 5}}, {0x90, {}}, {0x96, {}},
    };
    for (const auto& [param, expected] : cases) {
        fresh();
        b.cell(0, 0, 0, 0, 0, 0xE, param);   // no note: restarts what the channel plays
        first_row();
        std::vector<int> got;
        for (int t = 1; t <= 5; ++t) {
            tick();
            if (ch().trigger == trigger_note) got.push_back(t);
            passes();
        }
        EXPECT_EQ(got, expected) << std::hex << int(param);
    }
}

TEST_F(EffectTest, NoteCut) {
    const std::pair<uint8_t, int> cases[] = {{0xC3, 3}, {0xC1, 1}, {0xC0, 0}, {0xC6, 0}};
    for (auto [param, at] : cases) {
        fresh();
        b.cell(0, 0, 0, 1, 428, 0xE, param);
        b.cell(0, 1, 0, 0, 0, 0xA, 0x01);   // a frequency reset of a cut channel stays 0
        first_row();
        for (int t = 1; t <= 5; ++t) {
            tick();
            bool cut = at != 0 && t >= at;
            EXPECT_EQ(ch().freq, cut ? 0 : F(428)) << std::hex << int(param) << " tick " << t;
            // The cut clears the period as well as freq, so the reset in row 1 has no note to
            // bring back. Volume is left alone, and EC0 cuts nothing.
            EXPECT_EQ(ch().period, cut ? 0 : 428);
            EXPECT_EQ(ch().volume, 32);
        }
        tick();
        EXPECT_EQ(ch().freq, at ? 0 : F(428));
    }
}

TEST_F(EffectTest, NoteDelayWithoutNoteRestartsTheLastNote) {
    b.cell(0, 0, 0, 1, 428, 0x1, 0x10);
    b.cell(0, 1, 0, 0, 0, 0xE, 0xD2);
    first_row();
    for (int i = 0; i < 5; ++i) tick();
    ASSERT_EQ(ch().period, 428 - 5 * 16);
    passes();
    tick();
    tick();
    EXPECT_EQ(ch().trigger, trigger_none);
    tick();
    EXPECT_EQ(ch().trigger, trigger_note);
    // The delayed restart goes back to the last note's period and not to 348, where the slide of 5
    // * 16 had left it.
    EXPECT_EQ(ch().period, 428);
}

}  // namespace
