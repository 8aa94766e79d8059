// The launcher's music control: start-up, fade-in, closing fade, a failed load.
#include <gtest/gtest.h>

#include "frame_colours.h"
#include "launcher.h"
#include "music_control.h"
#include "retrace_wait.h"
#include "support.h"
#include "vga.h"
#include "vga_access.h"

namespace {

using namespace player;

// The card's stand-in, noting the master volume when the line output goes off.
struct MixWatch : test::FakeGf1 {
    using FakeGf1::FakeGf1;
    int volume_at_stop = -1;
    void out8(uint16_t port, uint8_t value) override {
        if (port == test::PlayerTest::base && value == 0x03) volume_at_stop = state.master_volume;
        FakeGf1::out8(port, value);
    }
};

struct MusicControlTest : test::PlayerTest {
    MixWatch watch{base};
    MusicControlTest() {
        m.unmap_ports(base, 0x108);
        m.map_ports(base, 0x108, &watch);
        frame_colours = viewer_frame::frame_colours;
        gus_base = base;   // as the dialogue leaves it
        pc::bios::set_video_mode(0x13);
    }
    void write_module() {
        ModBuilder b;
        b.cell(0, 0, 0, 1, 428);
        b.sample(1).length_words = 100;
        dir.write("kvn_px27.001", b.bytes());
    }
    std::array<uint8_t, 48> dac_0_to_15() {
        std::array<uint8_t, 48> out{};
        for (int i = 0; i < 48; ++i) out[i] = m.vga().dac()[i];
        return out;
    }
};

TEST_F(MusicControlTest, FadesInToFullAndOutToSilenceWithTheColours) {
    write_module();
    pc::FarPtr bios = pc::dos::get_vector(8);
    ASSERT_TRUE(music_start());
    EXPECT_EQ(state.master_volume, 0);
    EXPECT_EQ(pc::dos::get_vector(8), pc::code_address(player_irq));
    for (int step = 0; step < 64; ++step) {
        wait_retrace();
        wait_retrace();
        music_fade_in_step();
    }
    // When the title show starts.
    EXPECT_EQ(state.master_volume, 64);
    EXPECT_GT(state.tick_accum, 0u);   // the music has been playing

    // Whatever the DAC holds, the closing fade writes the faded stored colours.
    uint8_t grey[48];
    std::fill(grey, grey + 48, 30);
    vga::dac_write(grey, 16);
    uint64_t frames = m.vga().frames();
    music_closing_fade();
    EXPECT_GE(m.vga().frames() - frames, 128u);
    EXPECT_EQ(watch.volume_at_stop, 0);
    EXPECT_EQ(state.master_volume, 0);
    EXPECT_EQ(pc::dos::get_vector(8), bios);
    EXPECT_EQ(m.pit().divisor(), 65536u);
    std::array<uint8_t, 48> black{};
    EXPECT_EQ(dac_0_to_15(), black);
    for (uint8_t c : frame_colours) EXPECT_EQ(c, 0);
}

TEST_F(MusicControlTest, EachStepLowersTheStoredCopy) {
    uint8_t grey[48];
    std::fill(grey, grey + 48, 30);
    vga::dac_write(grey, 16);
    fade_frame_out_step();
    std::array<uint8_t, 48> expected{};
    for (int i = 0; i < 48; ++i) expected[i] = uint8_t(std::max(viewer_frame::frame_colours[i] - 1, 0));
    EXPECT_EQ(dac_0_to_15(), expected);
    for (int step = 2; step <= 63; ++step) fade_frame_out_step();
    // 63 reaches 0 at the 63rd step.
    EXPECT_EQ(dac_0_to_15(), (std::array<uint8_t, 48>{}));
}

TEST_F(MusicControlTest, AFailedLoadGoesOnAsWithoutACard) {
    pc::FarPtr bios = pc::dos::get_vector(8);
    EXPECT_FALSE(music_start());   // no module in the folder
    EXPECT_EQ(state.load_error, 1);
    EXPECT_EQ(pc::dos::get_vector(8), bios);
    EXPECT_EQ(m.pit().divisor(), 65536u);
    // The card was set up all the same.
    EXPECT_EQ(watch.ops().front(), test::w8(0x4C, 0x00));
    watch.clear();
    uint64_t now = m.now();
    uint8_t grey[48];
    std::fill(grey, grey + 48, 30);
    vga::dac_write(grey, 16);
    music_fade_in_step();
    music_closing_fade();
    EXPECT_EQ(m.now(), now);   // no closing fade: no retrace waited for
    EXPECT_EQ(dac_0_to_15()[3], 30);
    EXPECT_TRUE(watch.ops().empty());
    EXPECT_EQ(state.master_volume, 64);
}

}  // namespace
