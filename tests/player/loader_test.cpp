// The module loader: variants, pattern block, samples in DRAM, loops, pans,
// failures, and files that break the format's limits.
#include <gtest/gtest.h>

#include <cstring>

#include "dos.h"
#include "support.h"

namespace {

using namespace player;
using test::w8;

// Builds module files in memory, loads them and checks what the loader leaves behind: the player
// state, the pattern block in DOS memory, the sample bytes in the fake card's DRAM and the log of
// card writes. Tests that loop over cases call fresh() before each one, so that nothing from the
// previous load can satisfy a check. The helpers measure and read the pattern block, shrink free
// memory to force a failed allocation, and build the expected pan log.
struct LoaderTest : test::PlayerTest {
    // Paragraphs of the DOS block at seg (from its memory control block).
    uint16_t block_paragraphs(uint16_t seg) { return pc::peekw(uint16_t(seg - 1), 3); }
    // A segment counts 16-byte paragraphs. The plain pointer can be indexed past 64 KB, which the
    // larger pattern blocks need.
    const uint8_t* block(uint16_t seg) { return m.memory() + uint32_t(seg) * 16; }
    // Leaves `paragraphs` of DOS memory free in one block.
    void leave_free(uint16_t paragraphs) {
        // The split costs one paragraph for a control block. With 1000 free and 383 wanted, 616
        // are allocated, 1 goes to the control block and 383 stay free.
        uint16_t largest = m.dos().largest_free();
        ASSERT_GT(largest, paragraphs + 1);
        ASSERT_FALSE(pc::dos::alloc(uint16_t(largest - paragraphs - 1)).carry);
        ASSERT_EQ(m.dos().largest_free(), paragraphs);
    }
    // The expected log for a list of pans: select the voice, then write its pan to register 0Ch,
    // from voice 0 upwards.
    std::vector<std::string> pan_ops(const std::vector<int>& pans) {
        std::vector<std::string> ops;
        for (size_t v = 0; v < pans.size(); ++v) {
            ops.push_back("voice " + std::to_string(v));
            ops.push_back(w8(0x0C, unsigned(pans[v])));
        }
        return ops;
    }
};

struct VariantCase {
    const char* signature;   // "" for a 15-sample module
    uint16_t channels;
    uint8_t with_31;
};

TEST_F(LoaderTest, SignaturesChannelsAndPatternCount) {
    const VariantCase cases[] = {
        {"M.K.", 4, 1}, {"FLT4", 4, 1}, {"6CHN", 6, 1}, {"8CHN", 8, 1}, {"OCTA", 8, 1}, {"", 4, 0},
    };
    for (const VariantCase& c : cases) {
        SCOPED_TRACE(c.signature);
        fresh();
        ModBuilder b;
        b.signature = c.signature;
        b.channels = c.channels;
        // Three entries are played, but the 9 at entry 100 makes the file hold ten patterns. A
        // count taken from the played entries alone would give six and put the sample data in the
        // wrong place.
        b.song_length = 3;
        b.restart = 1;
        b.orders[0] = 0;
        b.orders[1] = 5;
        b.orders[2] = 2;
        b.orders[100] = 9;   // past the song length, and still counted
        // The last cell of the last pattern, so its parameter is the final byte of the block and
        // shows that the read reached the end.
        b.cell(9, 63, c.channels - 1, 0, 0, 0xC, 0x99);
        b.cell(0, 0, 0, 1, 428);
        b.sample(1).length_words = 8;
        b.sample(1).data = ramp_bytes(16, 0x40);
        ASSERT_TRUE(load(b).ok);
        EXPECT_EQ(state.channel_count, c.channels);
        EXPECT_EQ(state.mod_31_samples, c.with_31);
        EXPECT_EQ(state.song_length, 3);
        EXPECT_EQ(state.restart_pos, 1);
        EXPECT_EQ(state.order_table[1], 5);
        EXPECT_EQ(state.order_table[100], 9);
        // 64 rows of 4 bytes for each channel: ten patterns take 640 paragraphs with 4 channels
        // and 1280 with 8.
        uint32_t pattern = 256u * c.channels;
        EXPECT_EQ(block_paragraphs(state.pattern_seg), 10 * pattern / 16);
        const uint8_t* p = block(state.pattern_seg);
        EXPECT_EQ(p[0], 0x01);   // sample 1, period 428 (1ACh)
        EXPECT_EQ(p[1], 0xAC);
        EXPECT_EQ(p[10 * pattern - 1], 0x99);   // the last byte of pattern 9
        // The sample's data follow the last pattern.
        EXPECT_EQ(state.sample_table.length[0], 16);
        for (int j = 0; j < 16; ++j) EXPECT_EQ(card.dram[j], 0x40 + j) << j;
        // The byte after the sample repeats its last one, 40h + 15.
        EXPECT_EQ(card.dram[16], 0x4F);
    }
}

TEST_F(LoaderTest, OtherFourBytesMakeA15SampleModule) {
    // Near misses of real signatures: the match depends on case and on all four bytes.
    for (const char* sig : {"m.k.", "M.K ", "6chn"}) {
        SCOPED_TRACE(sig);
        fresh();
        ModBuilder b;
        b.signature = "";
        // File offset 1080 is byte 480 of pattern 0.
        std::memcpy(&b.pattern(0)[480], sig, 4);
        // Three patterns after a 600-byte header put the sample at offset 3672. Read as a
        // 31-sample file, the data would be sought elsewhere.
        b.orders[0] = 2;
        b.sample(1).length_words = 3;
        b.sample(1).data = {9, 8, 7, 6, 5, 4};
        ASSERT_TRUE(load(b).ok);
        EXPECT_EQ(state.mod_31_samples, 0);
        EXPECT_EQ(state.channel_count, 4);
        EXPECT_EQ(block_paragraphs(state.pattern_seg), 3 * 1024 / 16);
        EXPECT_EQ(std::memcmp(block(state.pattern_seg) + 480, sig, 4), 0);
        EXPECT_EQ(card.dram[0], 9);
        EXPECT_EQ(card.dram[5], 4);
    }
}

TEST_F(LoaderTest, AllOrdersZeroHoldOnePattern) {
    ModBuilder b;
    b.sample(1).length_words = 4;
    b.sample(1).data = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(load(b).ok);
    // One pattern of 1024 bytes is 64 paragraphs.
    EXPECT_EQ(block_paragraphs(state.pattern_seg), 64);
    EXPECT_EQ(card.dram[0], 1);   // read from offset 1084 + 1024
}

TEST_F(LoaderTest, LargestOrderTwoGivesThreePatternsAndSamplesAt4156) {
    ModBuilder b;
    b.orders[3] = 2;
    b.sample(1).length_words = 3;
    b.sample(1).data = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    std::vector<uint8_t> bytes = b.bytes();
    // Checks the built file itself first: 1084 + 3 x 1024 = 4156.
    ASSERT_EQ(bytes[4156], 0x11);
    ASSERT_TRUE(load(b).ok);
    EXPECT_EQ(block_paragraphs(state.pattern_seg), 192);
    EXPECT_EQ(card.dram[0], 0x11);
}

TEST_F(LoaderTest, PatternBlockReadAcross64KBWindows) {
    // 8 channels, 40 patterns: 81920 bytes, read as 65535 + 1 + 16384 bytes.
    ModBuilder b;
    b.signature = "8CHN";
    b.channels = 8;
    b.orders[0] = 39;
    for (int p = 0; p < 40; ++p) {
        std::vector<uint8_t>& pat = b.pattern(p);
        // In a byte the p * 2048 term vanishes and i * 7 repeats every 256 bytes, so the division
        // by 251 is what tells distant places apart. Bytes 65536 apart differ by 5 or 6, which
        // exposes a window read to the wrong place.
        for (size_t i = 0; i < pat.size(); ++i) pat[i] = uint8_t(p * 2048 + i * 7 + (p * 2048 + i) / 251);
    }
    b.sample(1).length_words = 3;
    b.sample(1).data = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6};
    std::vector<uint8_t> bytes = b.bytes();
    ASSERT_TRUE(load(b).ok);
    EXPECT_EQ(block_paragraphs(state.pattern_seg), 81920 / 16);
    const uint8_t* p = block(state.pattern_seg);
    // ASSERT stops at the first wrong byte instead of reporting thousands.
    for (uint32_t i = 0; i < 81920; ++i) ASSERT_EQ(p[i], bytes[1084 + i]) << "byte " << i;
    EXPECT_EQ(card.dram[0], 0xA1);
}

TEST_F(LoaderTest, TwoSamplesInDramWithTheLastByteRepeated) {
    ModBuilder b;
    b.sample(1).length_words = 100;
    b.sample(1).data = ramp_bytes(200, 1);
    b.sample(2).length_words = 50;
    b.sample(2).data = ramp_bytes(100, 101);
    b.sample(3).length_words = 3;
    b.sample(3).data = {0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6};
    ASSERT_TRUE(load(b).ok);
    EXPECT_EQ(state.sample_table.dram_start[0], 0u);
    EXPECT_EQ(state.sample_table.length[0], 200);
    // The 200 bytes and the repeated one fill 0 to 200, so the next sample starts at 201. Its 100
    // bytes and their repeat then end at 301.
    EXPECT_EQ(state.sample_table.dram_start[1], 201u);
    EXPECT_EQ(state.sample_table.length[1], 100);
    EXPECT_EQ(card.dram[199], 200);
    EXPECT_EQ(card.dram[200], 200);
    EXPECT_EQ(card.dram[201], 101);
    EXPECT_EQ(card.dram[300], 200);
    EXPECT_EQ(card.dram[301], 200);
    // The upload address ended at 302.
    EXPECT_EQ(state.sample_table.dram_start[2], 302u);
    EXPECT_EQ(card.dram[302], 0xF1);
}

TEST_F(LoaderTest, ShortAndEmptySamples) {
    ModBuilder b;
    b.sample(1).length_words = 2;   // too short: 4 bytes passed over
    b.sample(1).data = {0xEE, 0xEE, 0xEE, 0xEE};
    b.sample(2).length_words = 0;   // no bytes at all
    b.sample(2).loop_start = 0;
    b.sample(2).loop_length = 1;
    b.sample(3).length_words = 1;
    b.sample(3).data = {0xDD, 0xDD};
    b.sample(4).length_words = 3;
    b.sample(4).data = {1, 2, 3, 4, 5, 6};
    b.sample(4).volume = 40;
    b.sample(4).finetune = 5;
    ASSERT_TRUE(load(b).ok);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(state.sample_table.length[i], 0) << i;
        EXPECT_EQ(state.sample_table.dram_start[i], 0u) << i;
        // The builder's default loop length of 1 would double to 2, but a sample that is not
        // loaded gets no loop.
        EXPECT_EQ(state.sample_table.loop_length[i], 0) << i;
    }
    // Skipped samples take no DRAM, not even the extra byte, so the fourth starts at 0.
    EXPECT_EQ(state.sample_table.dram_start[3], 0u);
    EXPECT_EQ(state.sample_table.length[3], 6);
    EXPECT_EQ(state.sample_table.default_volume[3], 40);
    EXPECT_EQ(state.sample_table.finetune[3], 5);
    // The loader must still move past the 4 and 2 bytes of the short samples in the file, or an
    // EEh or DDh would land here.
    EXPECT_EQ(card.dram[0], 1);
    EXPECT_EQ(card.dram[6], 6);
}

struct LoopCase {
    bool with_31;
    uint16_t length_words, loop_start, loop_length;
    uint16_t bytes, start, length;
};

TEST_F(LoaderTest, LoopsDoubledShortenedOrDropped) {
    // Loop words are doubled for 31 samples and taken as bytes for 15. In the third case 120 words
    // give 240 bytes and the loop starts at 200, so its 120 bytes are cut to the 40 that remain.
    // In the last case FFFEh + 4 is 2 in 16 bits, which would look like a loop end inside the 200
    // bytes.
    const LoopCase cases[] = {
        {true, 0x1000, 0x0800, 0x0800, 8192, 4096, 4096},
        {false, 0x1000, 0x0800, 0x0800, 8192, 2048, 2048},
        {true, 120, 100, 60, 240, 200, 40},     // shortened to the end
        {true, 100, 10, 1, 200, 20, 2},         // 2 bytes: no loop when played
        {true, 0, 0, 1, 0, 0, 0},               // empty
        {true, 100, 100, 0, 200, 200, 0},       // at the end, no length: kept
        {true, 100, 150, 10, 200, 0, 0},        // starts past the end: no loop
        {true, 100, 0x8000, 0x8000, 200, 0, 0}, // doubled past 16 bits
        {false, 100, 0xFFFE, 4, 200, 0, 0},     // 16-bit sum would wrap
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.with_31 << " " << c.length_words << " " << c.loop_start << " "
                                        << c.loop_length);
        fresh();
        ModBuilder b;
        if (!c.with_31) b.signature = "";
        b.sample(1).length_words = c.length_words;
        b.sample(1).loop_start = c.loop_start;
        b.sample(1).loop_length = c.loop_length;
        // No sample data is given, so the builder pads it with zeros to the stated length.
        ASSERT_TRUE(load(b).ok);
        EXPECT_EQ(state.sample_table.length[0], c.bytes);
        EXPECT_EQ(state.sample_table.loop_start[0], c.start);
        EXPECT_EQ(state.sample_table.loop_length[0], c.length);
    }
}

TEST_F(LoaderTest, PansByChannelCount) {
    struct Case {
        const char* signature;
        int channels;
        std::vector<int> pans;
    };
    const Case cases[] = {
        {"M.K.", 4, {1, 14, 14, 1}},
        {"", 4, {1, 14, 14, 1}},
        {"6CHN", 6, {1, 14, 14, 14, 1, 1}},
        {"8CHN", 8, {1, 1, 14, 14, 14, 4, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        fresh();
        ModBuilder b;
        b.signature = c.signature;
        b.channels = c.channels;
        // Empties the log just before the load, so that the comparison below covers the load
        // alone.
        card.clear();
        ASSERT_TRUE(load(b, false).ok);
        // The pans are the load's only GF1 writes besides the DRAM bytes.
        EXPECT_EQ(card.ops(), pan_ops(c.pans));
    }
}

TEST_F(LoaderTest, MissingFileFailsWithCode1AndSetsNothing) {
    // With a channel count already set, the empty log below shows that no pans are written when
    // the file cannot be opened.
    state.channel_count = 4;
    LoadResult r = mod_load("absent.mod");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, 1);
    EXPECT_EQ(state.load_error, 1);
    EXPECT_TRUE(card.ops().empty());
    EXPECT_EQ(state.pattern_seg, 0);
}

TEST_F(LoaderTest, NoMemoryForThePatternBlockFailsWithCode3) {
    ModBuilder b;
    b.signature = "6CHN";
    b.channels = 6;
    b.orders[0] = 3;   // 4 x 1536 bytes = 384 paragraphs
    b.sample(1).length_words = 10;
    // One paragraph less than the pattern block needs.
    leave_free(383);
    card.clear();
    LoadResult r = load(b, false);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, 3);
    EXPECT_EQ(state.load_error, 3);
    // The header is taken over and the pans are written before the allocation fails, so a failed
    // load still changes the state. The sample table is not filled yet.
    EXPECT_EQ(state.channel_count, 6);
    EXPECT_EQ(state.order_table[0], 3);
    EXPECT_EQ(state.sample_table.length[0], 0);
    EXPECT_EQ(card.ops(), pan_ops({1, 14, 14, 14, 1, 1}));
    // The file was closed: every handle is free again.
    for (int i = 0; i < 15; ++i) {
        pc::dos::Result o = pc::dos::open("test.mod", 0);
        ASSERT_FALSE(o.carry) << i;
    }
}

TEST_F(LoaderTest, NoMemoryForTheStagingBufferFailsWithCode3) {
    ModBuilder b;
    b.orders[0] = 1;   // 2048 bytes: 128 paragraphs
    // Channel 3 of row 0 starts at byte 12 of the pattern, which puts its effect and parameter at
    // bytes 14 and 15.
    b.cell(1, 0, 3, 0, 0, 0xF, 0x06);
    b.sample(1).length_words = 10;
    // 128 paragraphs for the patterns, 1 for the next control block, and 4000 left over, too few
    // for the staging buffer. The first allocation succeeds and the second fails.
    leave_free(128 + 1 + 4000);
    LoadResult r = load(b, false);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, 3);
    // The pattern block stays, read.
    EXPECT_EQ(block_paragraphs(state.pattern_seg), 128);
    EXPECT_EQ(block(state.pattern_seg)[1024 + 14], 0x0F);
    EXPECT_EQ(block(state.pattern_seg)[1024 + 15], 0x06);
    EXPECT_EQ(state.sample_table.length[0], 0);
}

// ---- Files past the format's limits ----

TEST_F(LoaderTest, OrderByte255CountsAs256Patterns) {
    ModBuilder b;
    b.orders[0] = 255;
    // Marks the last pattern, so the check below shows that the block was filled up to there.
    b.cell(255, 0, 0, 0, 0, 0xC, 0x20);
    b.sample(1).length_words = 3;
    b.sample(1).data = {7, 7, 7, 7, 7, 7};
    ASSERT_TRUE(load(b).ok);
    // 255 + 1 does not fit in a byte: an 8-bit count would wrap to 0 and leave no pattern block.
    EXPECT_EQ(block_paragraphs(state.pattern_seg), 256 * 1024 / 16);
    EXPECT_EQ(block(state.pattern_seg)[255 * 1024 + 2], 0x0C);
    EXPECT_EQ(card.dram[0], 7);
}

TEST_F(LoaderTest, LengthWordsOf8000hOrMoreKeep65534Bytes) {
    ModBuilder b;
    b.sample(1).length_words = 0xFFFF;   // 131070 bytes in the file
    b.sample(1).data = ramp_bytes(131070, 0);
    // Doubled, the loop starts at E000h (57344) and runs 32768 bytes, past the end of the sample.
    // It is cut to 65534 - 57344 = 8190.
    b.sample(1).loop_start = 0x7000;
    b.sample(1).loop_length = 0x4000;
    b.sample(2).length_words = 0x8000;   // 65536 bytes
    b.sample(2).data = ramp_bytes(65536, 0x80);
    b.sample(3).length_words = 3;
    b.sample(3).data = {0x31, 0x32, 0x33, 0x34, 0x35, 0x36};
    ASSERT_TRUE(load(b).ok);
    EXPECT_EQ(state.sample_table.length[0], 65534);
    EXPECT_EQ(state.sample_table.loop_start[0], 0xE000);
    EXPECT_EQ(state.sample_table.loop_length[0], 65534 - 0xE000);
    EXPECT_EQ(state.sample_table.length[1], 65534);
    // 65534 bytes and the repeated one make 65535, so a sample of the greatest length still takes
    // a size that fits in 16 bits.
    EXPECT_EQ(state.sample_table.dram_start[1], 65535u);
    EXPECT_EQ(card.dram[65535], 0x80);
    EXPECT_EQ(card.dram[65535 + 65533], uint8_t(0x80 + 65533));
    // The third sample is read from its own place in the file.
    EXPECT_EQ(state.sample_table.dram_start[2], 131070u);
    // To get here the loader has to pass over the 65536 bytes left of the first sample and the 2
    // left of the second.
    EXPECT_EQ(card.dram[131070], 0x31);
}

TEST_F(LoaderTest, SamplesPastTheCardsMemoryStayEmpty) {
    ModBuilder b;
    for (int i = 1; i <= 17; ++i) {
        b.sample(i).length_words = 0x7FFF;   // 65534 bytes + 1 in DRAM
        // Filled with its own number, so a byte in DRAM tells which sample it came from.
        b.sample(i).data = std::vector<uint8_t>(65534, uint8_t(i));
    }
    b.sample(18).length_words = 4;
    b.sample(18).data = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
    ASSERT_TRUE(load(b).ok);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(state.sample_table.length[i], 65534) << i;
        EXPECT_EQ(state.sample_table.dram_start[i], 65535u * i) << i;
    }
    EXPECT_EQ(card.dram[65535 * 15], 16);
    // 16 x 65535 = 1048560: the 17th does not fit, the 8 bytes of the 18th do.
    EXPECT_EQ(state.sample_table.length[16], 0);
    // 16 bytes of the megabyte remain, and this sample needs 8 + 1. The one that did not fit ends
    // neither the load nor the use of the remaining space, and its bytes in the file are passed
    // over.
    EXPECT_EQ(state.sample_table.length[17], 8);
    EXPECT_EQ(state.sample_table.dram_start[17], 1048560u);
    EXPECT_EQ(card.dram[1048560], 0x55);
}

TEST_F(LoaderTest, SongLengthAbove128Plays128Entries) {
    ModBuilder b;
    // The order table has 128 entries, so a greater length would run past its end.
    b.song_length = 200;
    ASSERT_TRUE(load(b).ok);
    EXPECT_EQ(state.song_length, 128);
}

TEST_F(LoaderTest, AFileEndingEarlyLoadsAsFarAsItGoes) {
    // The cuts leave an empty file, part of a header, 476 bytes of the second pattern, and 100 of
    // the 200 sample bytes.
    for (size_t cut : {size_t(0), size_t(500), size_t(1084 + 1500), size_t(1084 + 2048 + 100)}) {
        SCOPED_TRACE(cut);
        fresh();
        // DRAM starts as CCh, so a zero found later was written by the loader and not just left
        // there.
        card.dram.assign(card.dram.size(), 0xCC);
        ModBuilder b;
        b.orders[0] = 1;
        b.cell(0, 0, 0, 1, 428);
        b.cell(1, 0, 0, 1, 428);
        b.sample(1).length_words = 100;
        b.sample(1).data = std::vector<uint8_t>(200, 0x11);
        b.truncate_at = cut;
        LoadResult r = load(b);
        ASSERT_TRUE(r.ok);
        const uint8_t* p = block(state.pattern_seg);
        if (cut >= 1084) {
            EXPECT_EQ(block_paragraphs(state.pattern_seg), 128);
            EXPECT_EQ(p[0], 0x01);
            // What the file does not hold reads as empty rows.
            EXPECT_EQ(p[1024], cut >= 1084 + 1025 ? 0x01 : 0x00);
            // The length comes from the header and is not reduced to the bytes the file really
            // holds.
            EXPECT_EQ(state.sample_table.length[0], 200);
            // Sample bytes past the end of the file are silent.
            EXPECT_EQ(card.dram[0], cut > 1084 + 2048 ? 0x11 : 0x00);
            EXPECT_EQ(card.dram[199], 0x00);
        } else {
            // Too short for a signature: a 15-sample module of zeros.
            EXPECT_EQ(state.mod_31_samples, 0);
            // With 500 bytes the 15-sample layout takes the song length from offset 470. In this
            // file that is the start of the empty record of sample 16, hence 0.
            EXPECT_EQ(state.song_length, 0);
        }
    }
}

}  // namespace
