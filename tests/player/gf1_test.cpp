// The GF1 operations as port accesses, the card's set-up and the player's stop.
#include <gtest/gtest.h>

#include "pit.h"
#include "support.h"

namespace {

using namespace player;
using test::w16;
using test::w8;

// Calls the player's card routines and compares the log kept by the fake card with an expected
// list, so both the values and their order count. The start and stop test also reads the timer
// divisor, interrupt vector 8 and the player state, and clears the log between the two halves so
// that each is compared alone.
struct Gf1Test : test::PlayerTest {};

TEST_F(Gf1Test, OperationsAsPortAccesses) {
    gf1_voice(5);
    gf1_write8(0x0D, 0x40);
    gf1_write16(0x09, 0xC3F0);   // one 16-bit write to base+104h: the fake logs no byte writes
    (void)gf1_read8(0x41);
    (void)gf1_read16(0x8A);
    gf1_delay();
    card.log_dram = true;
    // The address goes out in two parts before the data byte: BCDEh to register 43h, then 0Ah to
    // register 44h.
    gf1_poke(0x0ABCDE, 0x5A);
    std::vector<std::string> expected = {
        "voice 5", w8(0x0D, 0x40), w16(0x09, 0xC3F0), "r8 41", "r16 8A", "delay",
        w16(0x43, 0xBCDE), w8(0x44, 0x0A), "dram 0ABCDE=5A",
    };
    EXPECT_EQ(card.ops(), expected);
    EXPECT_EQ(card.dram[0x0ABCDE], 0x5A);
}

TEST_F(Gf1Test, GusInitWritesInOrder) {
    gus_init(base);
    std::vector<std::string> expected = {
        w8(0x4C, 0x00), "delay", w8(0x4C, 0x01), "delay", w8(0x41, 0), w8(0x45, 0), w8(0x49, 0), w8(0x0E, 0xD3),
        "irqstat",      "r8 41", "r8 49",        "r8 8F",
    };
    for (int v = 31; v >= 0; --v) {
        expected.push_back("voice " + std::to_string(v));
        expected.push_back(w8(0x00, 0x03));
        expected.push_back(w8(0x0D, 0x03));
    }
    for (const char* r : {"r8 41", "r8 49", "r8 8F"}) expected.push_back(r);
    expected.push_back(w8(0x4C, 0x07));
    // Voices 0 to 19 are set up in rising order, after the falling pass over all 32.
    for (int v = 0; v < 20; ++v) {
        expected.push_back("voice " + std::to_string(v));
        expected.push_back(w8(0x06, 0x3F));
        expected.push_back(w16(0x09, 0x4E20));
    }
    EXPECT_EQ(card.ops(), expected);
}

TEST_F(Gf1Test, StartAndStopSwitchTheTimerTheVectorAndTheLineOut) {
    pc::FarPtr bios = pc::dos::get_vector(8);
    state.channel_count = 4;
    // Nonzero values in all channels show which ones the start clears.
    for (auto& c : state.channels) {
        c.freq = 100;
        c.volume = 30;
    }
    song_reset();
    player_start();
    EXPECT_EQ(m.pit().divisor(), 1193u);
    EXPECT_EQ(state.old_timer_vector, bios);
    EXPECT_EQ(pc::dos::get_vector(8), pc::code_address(player_irq));
    // 2^32 / 20 rounded down, one twentieth of the 32-bit range, in step with the phase of 20.
    EXPECT_EQ(state.tick_step, 0x0CCCCCCCu);
    EXPECT_EQ(state.tick_accum, 0u);
    EXPECT_EQ(state.phase, 20);
    // 65536 / 1193 is about 54.9, so 55 fast interrupts last about one BIOS tick.
    EXPECT_EQ(state.bios_chain_count, 55);
    // Only the channels in use are silenced.
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(state.channels[n].freq, n < 4 ? 0 : 100) << n;
        EXPECT_EQ(state.channels[n].volume, n < 4 ? 0 : 30) << n;
    }
    EXPECT_EQ(card.ops(), std::vector<std::string>{"mix=01"});

    card.clear();
    player_stop();
    EXPECT_EQ(m.pit().divisor(), 65536u);
    EXPECT_EQ(pc::dos::get_vector(8), bios);
    std::vector<std::string> expected = {"mix=03"};   // sound off before the voices stop
    for (int v = 19; v >= 0; --v) {
        expected.push_back("voice " + std::to_string(v));
        expected.push_back(w8(0x00, 0x03));
        expected.push_back(w8(0x0D, 0x03));
    }
    EXPECT_EQ(card.ops(), expected);
}

}  // namespace
