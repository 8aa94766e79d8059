// The unchained mode set against a machine in memory: the port accesses in
// their order, the parts a mode may leave out, and the cleared video memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "unchained_mode.h"
#include "vga_access.h"
#include "vga_machine.h"

namespace {

struct UnchainedModeTest : VgaMachineTest {
    void fill_planes(uint8_t v) {
        for (int p = 0; p < 4; ++p) std::memset(m.vga().plane(p), v, pc::Vga::plane_size);
    }
    void expect_planes_cleared() {
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(std::count(m.vga().plane(p), m.vga().plane(p) + pc::Vga::plane_size, 0), pc::Vga::plane_size)
                << "plane " << p;
    }
};

// One word write carries both parts, the index in the low byte and the value in the high one:
// seq(0x02, 0x0F) stands for 0F02h at port 3C4h.
PortAccess seq(uint8_t index, uint8_t value) { return {'o', 16, 0x3C4, uint16_t(value << 8 | index)}; }
PortAccess crtc(uint8_t index, uint8_t value) { return {'o', 16, 0x3D4, uint16_t(value << 8 | index)}; }

TEST_F(UnchainedModeTest, ModeSetWritesInItsOrderAndOnlyWhatTheModeNames) {
    constexpr vga::CrtcValue two[] = {{0x13, 0x2F}, {0x01, 0x5D}};
    struct Case {
        const char* name;
        vga::UnchainedMode mode;
        // The tail of the log, where the cases differ. Register 01h is among the eight that bit 7
        // of register 11h locks, so the CRTC values have to follow the unprotect accesses.
        std::vector<PortAccess> after_unprotect;
        uint8_t crtc_13h, crtc_01h, misc;   // afterwards
    };
    const Case cases[] = {
        {"CRTC values only", {two, std::nullopt, false}, {crtc(0x13, 0x2F), crtc(0x01, 0x5D)}, 0x2F, 0x5D, 0x63},
        {"with the clock and all planes", {two, 0xE7, true},
         {crtc(0x13, 0x2F), crtc(0x01, 0x5D), {'o', 8, 0x3C2, 0xE7}, seq(0x02, 0x0F)}, 0x2F, 0x5D, 0xE7},
        {"no CRTC values", {{}, std::nullopt, true}, {seq(0x02, 0x0F)}, 0x28, 0x4F, 0x63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case with the clock leaves E7h in this register, so it gets a known value each time;
        // a mode without a clock must leave 63h in place.
        vga::misc_output(0x63);
        // A nonzero fill, so that the clearing can be seen.
        fill_planes(0x5A);
        rec.log.clear();
        vga::set_unchained_mode(c.mode);
        std::vector<PortAccess> expected = {seq(0x04, 0x06), seq(0x00, 0x01), seq(0x00, 0x03),
                                            {'o', 8, 0x3D4, 0x11}, {'i', 8, 0x3D5, 0x8E}, {'o', 8, 0x3D5, 0x0E}};
        expected.insert(expected.end(), c.after_unprotect.begin(), c.after_unprotect.end());
        EXPECT_EQ(rec.log, expected);
        EXPECT_EQ(m.vga().seq(0x04), 0x06);
        // The first case writes no map mask, so there 0Fh is the value already in the register,
        // and the clearing reaches all four planes through it.
        EXPECT_EQ(m.vga().seq(0x02), 0x0F);
        EXPECT_EQ(m.vga().crtc(0x13), c.crtc_13h);
        EXPECT_EQ(m.vga().crtc(0x01), c.crtc_01h);
        EXPECT_EQ(m.vga().misc(), c.misc);
        expect_planes_cleared();
    }
}

TEST_F(UnchainedModeTest, ClearingFillsTheWholeWindowOfEachEnabledPlaneWithoutAPortAccess) {
    vga::sequencer_write(vga::seq_memory_mode, 0x06);
    fill_planes(0x5A);
    rec.log.clear();
    vga::clear_video_memory();
    // The empty log shows that the clearing leaves the choice of planes to its caller's map mask.
    EXPECT_TRUE(rec.log.empty());
    expect_planes_cleared();
    // Through the map mask: planes 1 and 3 only.
    fill_planes(0x5A);
    // 0Ah has bits 1 and 3 set, so planes 0 and 2 are skipped and must still hold 5Ah throughout.
    vga::sequencer_write(vga::seq_map_mask, 0x0A);
    vga::clear_video_memory();
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(std::count(m.vga().plane(p), m.vga().plane(p) + pc::Vga::plane_size, p % 2 ? 0 : 0x5A),
                  pc::Vga::plane_size)
            << "plane " << p;
}

}  // namespace
