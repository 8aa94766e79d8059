// The voice passes: which registers each trigger state writes, in order.
#include <gtest/gtest.h>

#include <algorithm>

#include "support.h"

namespace {

using namespace player;
using test::w16;
using test::w8;
using Ops = std::vector<std::string>;

// Channel 0 starts out sounding sample 1 with no change of sample pending, so each test sets just
// the fields it is about. The three helpers share the channel state: what one pass changes, the
// next one sees, so a full tick calls ramp_down, update and start in that order.
struct VoiceTest : test::PlayerTest {
    VoiceTest() {
        state.channel_count = 1;
        // Sample numbers count from 1 and the table from 0.
        state.sample_table.dram_start[0] = 0x12345;   // sample 1
        state.sample_table.dram_start[1] = 0x20000;   // sample 2
        channel& c = state.channels[0];
        c.sample_start = 0x12345;
        c.sample = 1;
        c.prev_sample = 1;
        // The end and the loop start are offsets from sample_start, not card addresses.
        c.play_end = 1000;
        c.loop_start = 100;
        c.voice_mode = 8;
        c.volume = 40;
        c.old_volume = 20;
        c.freq = 276;
    }
    channel& ch(int n = 0) { return state.channels[n]; }
    // Point x of the channel's sample to a register pair.
    static Ops point(uint32_t address, uint8_t high) {
        // For 12345h the pair is 0246h and 8A00h: the address without its low seven bits, then
        // those seven bits at the top of the second word.
        return {w16(high, address >> 7), w16(high + 1, (address & 0x7F) << 9)};
    }
    static Ops cat(std::initializer_list<Ops> parts) {
        Ops out;
        for (const Ops& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    }
    Ops ramp_down() {
        // Clearing first limits the returned list to this one pass.
        card.clear();
        ramp_down_pass();
        return card.ops();
    }
    Ops update() {
        card.clear();
        voice_update_pass();
        return card.ops();
    }
    Ops start() {
        card.clear();
        voice_start_pass();
        return card.ops();
    }
    // The volume part when the voice was ramped down (from silence up to volume 40).
    const Ops fade_in = {w8(0x0D, 0x03), w16(0x07, 0x4E20), w16(0x08, 0xD550), w8(0x0D, 0x00), w16(0x01, 276)};
    // Registers 07h and 08h take the lower and the upper level whichever way the ramp runs; 40h in
    // 0Dh makes it go down. The words hold for voice 0 at old volume 20, and those of fade_in for
    // volume 40 and frequency 276.
    const Ops fade_out = {"voice 0", w8(0x0D, 0x03), w16(0x07, 0x4E20), w16(0x08, 0xC7E0), w8(0x0D, 0x40)};
};

TEST_F(VoiceTest, NewNoteWithTheSameSample) {
    ch().trigger = trigger_note;
    EXPECT_EQ(ramp_down(), fade_out);
    // The fade leaves the voice silent, so the update has to ramp up from 0 and not from 20.
    EXPECT_EQ(ch().old_volume, 0);
    // The voice is stopped and moved to the sample's start. The end and loop registers are not
    // written, because the sample is the one already set up.
    EXPECT_EQ(update(), cat({{"voice 0", w8(0x00, 0x03), "delay"}, point(0x12345, 0x0A), {"delay"}, fade_in}));
    // The voice mode is written here and not in the update, so the voice stays stopped until the
    // start pass.
    EXPECT_EQ(start(), (Ops{"voice 0", w8(0x00, 0x08), "delay"}));
    // A trigger left set would start the note again on the next tick.
    EXPECT_EQ(ch().trigger, 0);
}

TEST_F(VoiceTest, NewNoteAfterAChangeOfSample) {
    ch().trigger = trigger_note;
    // A previous sample other than the current one makes the update write the end and loop points
    // too.
    ch().prev_sample = 2;
    ch().start_offset = 0x200;
    ch().voice_mode = 0;
    EXPECT_EQ(ramp_down(), fade_out);
    EXPECT_EQ(update(), cat({{"voice 0", w8(0x00, 0x03), "delay"}, point(0x12345 + 0x200, 0x0A), {"delay"},
                             point(0x12345 + 1000, 0x04), point(0x12345 + 100, 0x02), {w8(0x00, 0x03)}, fade_in}));
    EXPECT_EQ(start(), (Ops{"voice 0", w8(0x00, 0x00), "delay"}));
    // The offset is used up by one note and must not shift the next one.
    EXPECT_EQ(ch().start_offset, 0);
}

TEST_F(VoiceTest, SampleNumberWithoutNoteCarriesThePosition) {
    struct Case {
        uint16_t play_end, offset;
        uint8_t prev;
        uint32_t card_address;
        uint16_t entered;
    };
    // The position is the card's address less the old sample's start, 203E8h - 20000h = 1000, and
    // is then added to the new sample's start. It is held to play_end - 1, and for an empty sample
    // to 0, so that it does not wrap below zero.
    const Case cases[] = {
        {2000, 0, 2, 0x20000 + 1000, 1000},   // inside the new sample: the same byte
        {800, 0, 2, 0x20000 + 1000, 799},     // past its end: the last byte before it
        {2000, 300, 2, 0x20000 + 1000, 300},  // a 9xx offset takes precedence
        {800, 0, 2, 0x20000 + 5000, 799},     // the old sample played out beyond
        {0, 0, 2, 0x20000 + 10, 0},           // an empty new sample: its start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered);
        // Set again in each round, because the passes clear the trigger and the offset and set the
        // old volume to 0.
        ch().trigger = trigger_sample;
        ch().prev_sample = c.prev;
        ch().play_end = c.play_end;
        ch().start_offset = c.offset;
        ch().old_volume = 20;
        card.current_address[0] = c.card_address;
        EXPECT_EQ(ramp_down(), fade_out);
        // The position is read before anything is moved, even when an offset will replace it. The
        // voice is not stopped first: its mode is written in this pass.
        EXPECT_EQ(update(), cat({{"voice 0", "r16 8A", "r16 8B"}, point(0x12345 + c.entered, 0x0A), {"delay"},
                                 point(0x12345 + c.play_end, 0x04), point(0x12345 + 100, 0x02),
                                 {w8(0x00, 0x08), "delay"}, fade_in}));
        // The voice is selected but gets no start, since it is already running in its new mode.
        EXPECT_EQ(start(), Ops{"voice 0"});
    }
}

TEST_F(VoiceTest, FirstSampleNumberWithoutNoteEntersAtItsStart) {
    ch().trigger = trigger_sample;
    // With 0 there is no earlier sample to measure a position from, so 8Ah and 8Bh are not read.
    ch().prev_sample = 0;
    EXPECT_EQ(ramp_down(), fade_out);
    EXPECT_EQ(update(), cat({{"voice 0"}, point(0x12345, 0x0A), {"delay"}, point(0x12345 + 1000, 0x04),
                             point(0x12345 + 100, 0x02), {w8(0x00, 0x08), "delay"}, fade_in}));
}

TEST_F(VoiceTest, SameSampleWithoutNoteWritesOnlyLevelAndFrequency) {
    ch().trigger = trigger_sample;
    ch().start_offset = 512;   // dropped: no jump
    // Equal to the volume of 40, so the level goes straight to register 09h without a ramp.
    ch().old_volume = 40;
    EXPECT_EQ(ramp_down(), Ops{"voice 0"});
    EXPECT_EQ(update(), (Ops{"voice 0", w8(0x0D, 0x03), w16(0x09, 0xD550), w16(0x01, 276)}));
    EXPECT_EQ(start(), Ops{"voice 0"});
    // Cleared even though it was not used; otherwise a later tick would jump.
    EXPECT_EQ(ch().start_offset, 0);
}

TEST_F(VoiceTest, OffsetAloneJumpsTheRunningVoice) {
    ch().trigger = trigger_none;
    ch().start_offset = 0x300;
    EXPECT_EQ(ramp_down(), fade_out);
    // Just the position changes. The end, the loop and the mode stay as they are, because the
    // voice keeps running in the same sample.
    EXPECT_EQ(update(), cat({{"voice 0"}, point(0x12345 + 0x300, 0x0A), {"delay"}, fade_in}));
    EXPECT_EQ(start(), Ops{"voice 0"});
}

TEST_F(VoiceTest, NothingPendingRampsBetweenTheTicksLevels) {
    ch().trigger = trigger_none;
    EXPECT_EQ(ramp_down(), Ops{"voice 0"});
    // Without a jump the old level is kept, as the update needs it as the start of its ramp.
    EXPECT_EQ(ch().old_volume, 20);
    // 20 to 40: C7E0h up to D550h.
    EXPECT_EQ(update(), (Ops{"voice 0", w8(0x0D, 0x03), w16(0x07, 0xC7E0), w16(0x08, 0xD550), w8(0x0D, 0x00),
                             w16(0x01, 276)}));
    // The same two levels the other way round: the bounds stay in order and the direction byte
    // alone changes to 40h.
    ch().old_volume = 40;
    ch().volume = 20;
    EXPECT_EQ(update(), (Ops{"voice 0", w8(0x0D, 0x03), w16(0x07, 0xC7E0), w16(0x08, 0xD550), w8(0x0D, 0x40),
                             w16(0x01, 276)}));
}

TEST_F(VoiceTest, LevelsThatShareTheirHighByteAreWrittenAtOnce) {
    struct Case {
        uint16_t master, old_volume, volume, word;
    };
    // The levels are compared after scaling by the master volume. At 64, volumes 15 and 16 give
    // C300h and C3F0h, which share C3h; at 0, volumes 0 and 63 both give 4E20h. The word written
    // is the new volume's.
    const Case cases[] = {{64, 15, 16, 0xC3F0}, {64, 62, 63, 0xDF80}, {64, 40, 40, 0xD550},
                          {32, 40, 40, 0xC7E0}, {0, 0, 63, 0x4E20},  {0, 63, 10, 0x4E20}};
    for (const Case& c : cases) {
        state.master_volume = c.master;
        ch().old_volume = c.old_volume;
        ch().volume = c.volume;
        EXPECT_EQ(update(), (Ops{"voice 0", w8(0x0D, 0x03), w16(0x09, c.word), w16(0x01, 276)}))
            << c.master << " " << c.old_volume << " " << c.volume;
    }
}

TEST_F(VoiceTest, AllVoicesAreWrittenBeforeAnyStarts) {
    state.channel_count = 3;
    for (int n = 0; n < 3; ++n) {
        // Channel 0 is changed in the first round and then copied, which does no harm because the
        // lines below set the three differing fields for each channel.
        ch(n) = ch(0);
        ch(n).trigger = n == 1 ? trigger_none : trigger_note;
        ch(n).voice_mode = n == 2 ? 0 : 8;
        ch(n).start_offset = n == 1 ? 0 : 7;
    }
    ch(3).trigger = trigger_note;   // not in use
    Ops u = update();
    // One frequency write per voice shows that the update went through all three before the start
    // pass ran.
    EXPECT_EQ(std::count(u.begin(), u.end(), w16(0x01, 276)), 3);
    EXPECT_EQ(u.front(), "voice 0");
    // Voice 1 has no trigger, so it is selected and left running.
    EXPECT_EQ(start(), (Ops{"voice 0", w8(0x00, 0x08), "delay", "voice 1", "voice 2", w8(0x00, 0x00), "delay"}));
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(ch(n).trigger, 0);
        EXPECT_EQ(ch(n).start_offset, 0);
    }
    // The passes stop at channel_count and leave the later channel as it was.
    EXPECT_EQ(ch(3).trigger, trigger_note);
}

TEST_F(VoiceTest, AddressesCarryIntoTheHighBits) {
    ch().trigger = trigger_none;
    // The low seven bits are 70h, and adding 20h overflows them. The sum has to be made on the
    // whole address before it is split: 20010h gives 0400h and 2000h.
    ch().sample_start = 0x1FFF0;
    ch().start_offset = 0x20;
    update();
    EXPECT_EQ((card.regs[{0, 0x0A}]), 0x20010 >> 7);
    EXPECT_EQ((card.regs[{0, 0x0B}]), (0x20010 & 0x7F) << 9);
}

}  // namespace
