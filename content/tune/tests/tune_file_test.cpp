// The built kvn_px27.001, read back byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "../../../tests/support/run_output.h"
#include "module_reader.h"

namespace tune_test {
namespace {

// The finetune-0 row of the period table, C-1 to B-3.
constexpr int kRow0[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
                           302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// Finds the index, 0 to 35, by exact match: 856 gives 0, 428 gives 12 and 113 gives 35. Any other
// period, 0 included, gives -1, so callers test for >= 0.
int note_of(int period) {
    for (int n = 0; n < 36; ++n)
        if (kRow0[n] == period) return n;
    return -1;
}

// The static is filled on the first call, so the file is read and parsed once and the tests share
// the result.
const ModuleFile& tune() {
    static const ModuleFile m = read_module(test_support::read_bytes(TUNE_FILE));
    return m;
}

// Opening at the end makes the read position the size in bytes.
size_t file_size() {
    std::ifstream in(TUNE_FILE, std::ios::binary | std::ios::ate);
    return static_cast<size_t>(in.tellg());
}

// Effect 0xE holds its real command in the high half of the parameter, so 0xE with 0x93 is "E9",
// while 0xC with any parameter is plain "C".
std::string command_name(const CellData& c) {
    static const char hex[] = "0123456789ABCDEF";
    if (c.effect == 0xE) return std::string("E") + hex[c.param >> 4];
    return std::string(1, hex[c.effect]);
}

// Effect 0 with parameter 0 is an empty cell; with any other parameter it is an arpeggio and
// counts as command "0".
bool has_command(const CellData& c) { return c.effect != 0 || c.param != 0; }

std::string where(const RowVisit& v, int channel) {
    return "position " + std::to_string(v.position) + " row " + std::to_string(v.row) + " channel " +
           std::to_string(channel);
}

TEST(TuneFile, HasTheLayoutOfAFourChannelThirtyOneSampleModule) {
    const ModuleFile& m = tune();
    EXPECT_EQ(m.signature, "M.K.");
    EXPECT_EQ(file_size(), m.expected_size) << "header, patterns and sample data and nothing more";
    for (int i = m.song_length; i < 128; ++i) EXPECT_EQ(m.orders[i], 0) << "order entry " << i << " past the song";
    // The set drops repeats, so orders 0, 1, 1, 2 count as three patterns.
    std::set<int> played(m.orders.begin(), m.orders.begin() + m.song_length);
    EXPECT_EQ(static_cast<int>(played.size()), m.pattern_count) << "every stored pattern is in the song";
}

TEST(TuneFile, StaysWithinTheFormatsLimits) {
    const ModuleFile& m = tune();
    EXPECT_GE(m.song_length, 1);
    EXPECT_LE(m.song_length, 128);
    EXPECT_LT(m.restart, 120);
    EXPECT_LT(m.restart, m.song_length);
    for (int i = 0; i < 128; ++i) EXPECT_LE(m.orders[i], 254);
    for (int i = 0; i < 31; ++i) {
        const SampleRecord& s = m.samples[i];
        SCOPED_TRACE("sample " + std::to_string(i + 1) + " " + s.name);
        // Lengths are in bytes here, so the limit is 65534.
        EXPECT_LE(s.length, 2 * 0x7FFF);
        EXPECT_EQ(s.finetune, 0) << "the score's periods are those of finetune 0";
        EXPECT_LE(s.volume, 64);
        if (s.looped()) {
            EXPECT_LE(s.loop_start + s.loop_length, s.length);
        } else {
            // A loop length of up to 2 bytes, one word, is how the format marks a sample that does
            // not loop.
            EXPECT_LE(s.loop_length, 2);
        }
        // Without -128, four channels of points at full volume sum into 16 bits.
        for (int8_t v : m.data[i]) ASSERT_GE(v, -127);
    }
    // Goes through the stored patterns, not the playing order, so rows that a jump or break skips
    // are checked too.
    for (int p = 0; p < m.pattern_count; ++p)
        for (int r = 0; r < 64; ++r)
            for (int ch = 0; ch < 4; ++ch) {
                const CellData& c = m.patterns[p][r][ch];
                SCOPED_TRACE("pattern " + std::to_string(p) + " row " + std::to_string(r) + " channel " +
                             std::to_string(ch));
                if (c.period) { EXPECT_GE(note_of(c.period), 0) << "period " << c.period << " is no finetune-0 note"; }
                // An ASSERT, because the next check uses the number as an index and must not run
                // with one above 31.
                ASSERT_LE(c.sample, 31);
                // Sample numbers start at 1 and 0 means none, so number n is record n - 1.
                if (c.sample) { EXPECT_GT(m.samples[c.sample - 1].length, 0) << "names an empty sample"; }
            }
}

TEST(TuneFile, FitsThePatternBlockAndTheCardsMemory) {
    const ModuleFile& m = tune();
    EXPECT_LT(m.pattern_bytes, 300u * 1024);
    // A sample of 1000 bytes counts as 1001, and an empty slot takes nothing.
    size_t card = 0;
    for (const SampleRecord& s : m.samples)
        if (s.length) card += s.length + 1;  // the card keeps one more byte after each sample
    EXPECT_LT(card, 1024u * 1024);
}

TEST(TuneFile, UsesTenCommandsThePlayerKnowsAndNoneThatItIgnores) {
    const std::set<std::string> known = {"0", "1", "2", "3",  "4",  "5",  "6",  "9",  "A",  "B",
                                         "C", "D", "F", "E1", "E2", "E9", "EA", "EB", "EC", "ED"};
    std::set<std::string> used;
    // Only rows reached in playing order are visited, so a command in a skipped row neither counts
    // nor fails.
    walk_song(tune(), [&](const RowVisit& v) {
        for (int ch = 0; ch < 4; ++ch)
            if (has_command(v.cells[ch])) {
                std::string name = command_name(v.cells[ch]);
                EXPECT_TRUE(known.count(name)) << name << " at " << where(v, ch);
                used.insert(name);
            }
    });
    std::string list;
    for (const std::string& s : used) list += s + " ";
    // The list is the failure message, so a shortfall shows which commands were found.
    EXPECT_GE(used.size(), 10u) << list;
    std::cout << "commands: " << list << "\n";
}

TEST(TuneFile, PlaysOverTwoMinutesAndLoopsBackToItsRestartPositionSmoothly) {
    const ModuleFile& m = tune();
    const Walk w = walk_song(m);
    EXPECT_EQ(w.loop_position, m.restart) << "the song comes round again at its restart position";
    EXPECT_EQ(w.loop_row, 0);
    EXPECT_GE(w.seconds, 120.0) << "from the start to the loop";
    // The walk's total includes the lead-in before the loop target, which is played once. With 150
    // s in all and the target 20 s in, one turn is 130 s.
    EXPECT_GE(w.seconds - w.seconds_before_loop_target, 120.0) << "one turn of the loop";
    // If the song came back at another speed or tempo, later turns would not sound or last like
    // the first.
    EXPECT_EQ(w.again_speed, w.first_speed) << "the loop comes back at the speed it first had";
    EXPECT_EQ(w.again_rate, w.first_rate) << "and at the same tempo";
    std::cout << "to the loop: " << w.rows << " rows, " << w.ticks << " ticks, " << w.seconds
              << " s; loop from position " << w.loop_position << " (" << w.seconds_before_loop_target << " s in), "
              << w.seconds - w.seconds_before_loop_target << " s a turn\n";
}

TEST(TuneFile, PlaysEveryPatternAndEveryInstrument) {
    const ModuleFile& m = tune();
    std::set<int> patterns, samples;
    walk_song(m, [&](const RowVisit& v) {
        patterns.insert(v.pattern);
        // A sample number counts even when its cell has no period.
        for (const CellData& c : v.cells)
            if (c.sample) samples.insert(c.sample);
    });
    EXPECT_EQ(static_cast<int>(patterns.size()), m.pattern_count);
    int instruments = 0, looped = 0;
    for (int i = 0; i < 31; ++i) {
        // Empty slots are no instruments, so they need not be played.
        if (m.samples[i].length == 0) continue;
        ++instruments;
        looped += m.samples[i].looped();
        EXPECT_TRUE(samples.count(i + 1)) << m.samples[i].name << " is never played";
    }
    EXPECT_GE(instruments, 6);
    EXPECT_GE(looped, 3) << "pads, bass and lead sustain through loops";
}

// Commands whose effect depends on what the channel holds: checked in playing order.
TEST(TuneFile, CommandsActOnWhatTheChannelHolds) {
    const ModuleFile& m = tune();
    // What a channel carries from row to row; 0 means not set yet.
    struct Channel {
        int sample = 0, period = 0, porta = 0, vib_speed = 0, vib_depth = 0;
    };
    // Declared outside the callback and captured by reference, so the state lasts for the whole
    // walk.
    std::array<Channel, 4> chans{};
    walk_song(m, [&](const RowVisit& v) {
        for (int ch = 0; ch < 4; ++ch) {
            const CellData& c = v.cells[ch];
            Channel& s = chans[ch];
            // The two halves of the parameter: 0x47 gives x = 4 and y = 7.
            const int x = c.param >> 4, y = c.param & 15;
            // Sample and period are taken over before the switch, so a command sees the note in
            // its own cell.
            if (c.sample) s.sample = c.sample;
            if (c.period) {
                EXPECT_NE(s.sample, 0) << "a note on a channel that has no sample yet, " << where(v, ch);
                s.period = c.period;
            }
            switch (c.effect) {
                case 0x0:
                    if (c.param) {
                        EXPECT_GE(note_of(s.period), 0) << where(v, ch);
                        // x and y are semitones above the held note, and 35 is the last table
                        // index. From note 30, 0x35 just reaches B-3, while 0x37 would need index
                        // 37.
                        EXPECT_LE(note_of(s.period) + std::max(x, y), 35) << "arpeggio above B-3 at " << where(v, ch);
                    }
                    break;
                case 0x3:
                    // Parameter 0 keeps the last speed, so it is valid only after a command 3 that
                    // set one.
                    if (c.param) s.porta = c.param;
                    EXPECT_NE(s.porta, 0) << "tone portamento without a speed, " << where(v, ch);
                    break;
                // Continues the slide at the remembered speed; its own parameter is a volume slide
                // and leaves porta alone.
                case 0x5:
                    EXPECT_NE(s.porta, 0) << where(v, ch);
                    break;
                case 0x4:
                    // Each half is remembered on its own: 0x40 sets speed 4 and keeps the depth.
                    // Command 4 then falls into the check for 6, which continues a vibrato and
                    // needs both values.
                    if (x) s.vib_speed = x;
                    if (y) s.vib_depth = y;
                    [[fallthrough]];
                case 0x6:
                    EXPECT_TRUE(s.vib_speed && s.vib_depth) << "vibrato without speed or depth, " << where(v, ch);
                    break;
                case 0x9:
                    // The offset counts in steps of 256 bytes, so 0x10 starts at byte 4096 and the
                    // sample must be longer than that.
                    EXPECT_LT(c.param * 256, m.samples[s.sample - 1].length)
                        << "offset past the sample, " << where(v, ch);
                    break;
                case 0xC:
                    EXPECT_LE(c.param, 64) << where(v, ch);
                    break;
                case 0xD:
                    // The target row is written as two decimal digits: 0x32 means row 32, not 50,
                    // and 63 is the last row.
                    EXPECT_TRUE(x <= 9 && y <= 9 && 10 * x + y <= 63) << where(v, ch);
                    break;
                case 0xF:
                    EXPECT_NE(c.param, 0) << where(v, ch);
                    break;
                case 0xE:
                    // E9, EC and ED act by tick number y. Ticks run from 0 to speed - 1, so at
                    // speed 6 a y of 1 to 5 passes and 6 would fall past the row.
                    if (x == 0x9 || x == 0xC || x == 0xD) {
                        EXPECT_GE(y, 1) << where(v, ch);
                        EXPECT_LT(y, v.speed) << "acts on a tick the row does not have, " << where(v, ch);
                    }
                    break;
            }
        }
    });
}

}  // namespace
}  // namespace tune_test
