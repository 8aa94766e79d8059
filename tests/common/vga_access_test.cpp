// The VGA operations against a machine in memory: the exact port accesses of
// each, and their effect on the adapter.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "event_log.h"
#include "vga_access.h"
#include "vga_machine.h"

namespace {

using VgaAccessTest = VgaMachineTest;

// One operation with its expected port log and a check of the adapter's state afterwards. The
// check also gets the DAC as it was before, to tell whether the entries not written kept their
// values.
struct OpCase {
    const char* name;
    std::function<void()> op;
    std::vector<PortAccess> accesses;
    std::function<void(pc::Vga&, const std::vector<uint8_t>& dac_before)> check;
};

const uint8_t two_entries[6] = {1, 2, 3, 61, 62, 63};

TEST_F(VgaAccessTest, EachOperationMakesItsPortAccessesAndTakesEffect) {
    // In a word write the low byte is the register index and the high byte its value: a display
    // start of 1250h goes out as 500Dh, 50h into register 0Dh, and then as 120Ch, 12h into
    // register 0Ch. The unprotect case turns 8Eh into 0Eh, which clears bit 7 alone.
    const OpCase cases[] = {
        {"sequencer write", [] { vga::sequencer_write(vga::seq_map_mask, 0x05); },
         {{'o', 16, 0x3C4, 0x0502}}, [](pc::Vga& v, const std::vector<uint8_t>&) { EXPECT_EQ(v.seq(2), 0x05); }},
        {"CRTC write", [] { vga::crtc_write(0x13, 0x2F); }, {{'o', 16, 0x3D4, 0x2F13}},
         [](pc::Vga& v, const std::vector<uint8_t>&) { EXPECT_EQ(v.crtc(0x13), 0x2F); }},
        {"CRTC unprotect keeps the other bits", [] { vga::crtc_unprotect(); },
         {{'o', 8, 0x3D4, 0x11}, {'i', 8, 0x3D5, 0x8E}, {'o', 8, 0x3D5, 0x0E}},
         [](pc::Vga& v, const std::vector<uint8_t>&) { EXPECT_EQ(v.crtc(0x11), 0x0E); }},
        {"miscellaneous output", [] { vga::misc_output(0xE7); }, {{'o', 8, 0x3C2, 0xE7}},
         [](pc::Vga& v, const std::vector<uint8_t>&) { EXPECT_EQ(v.misc(), 0xE7); }},
        {"DAC write of two entries from entry 0", [] { vga::dac_write(two_entries, 2); },
         {{'o', 8, 0x3C8, 0}, {'o', 8, 0x3C9, 1}, {'o', 8, 0x3C9, 2}, {'o', 8, 0x3C9, 3},
          {'o', 8, 0x3C9, 61}, {'o', 8, 0x3C9, 62}, {'o', 8, 0x3C9, 63}},
         [](pc::Vga& v, const std::vector<uint8_t>& before) {
             EXPECT_EQ(std::vector<uint8_t>(v.dac(), v.dac() + 6), std::vector<uint8_t>(two_entries, two_entries + 6));
             EXPECT_EQ(std::vector<uint8_t>(v.dac() + 6, v.dac() + 768), std::vector<uint8_t>(before.begin() + 6, before.end()));
         }},
        {"display start: low byte first", [] { vga::display_start(0x1250); },
         {{'o', 16, 0x3D4, 0x500D}, {'o', 16, 0x3D4, 0x120C}},
         [](pc::Vga& v, const std::vector<uint8_t>&) { EXPECT_EQ(v.display_start(), 0x1250); }},
    };
    for (const OpCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The DAC write has to set its own start index: without that its bytes would land from
        // entry 5 on.
        pc::outb(0x3C8, 5);   // a DAC index left elsewhere
        rec.log.clear();
        std::vector<uint8_t> dac_before(m.vga().dac(), m.vga().dac() + 768);
        c.op();
        EXPECT_EQ(rec.log, c.accesses);
        c.check(m.vga(), dac_before);
    }
}

TEST_F(VgaAccessTest, RetraceStatusIsOneReadOfInputStatusWithBit3InTheRetrace) {
    for (int i = 0; i < 4; ++i) {   // alternately outside and inside the retrace
        SCOPED_TRACE(i);
        rec.log.clear();
        uint8_t status = vga::retrace_status();
        ASSERT_EQ(rec.log.size(), 1u);
        // The status must come back as the port gave it, with its other bits, and not reduced to
        // the retrace bit.
        EXPECT_EQ(rec.log[0], (PortAccess{'i', 8, 0x3DA, status}));
        EXPECT_EQ(bool(status & vga::retrace_bit), m.vga().in_retrace(m.now()));
    }
}

TEST_F(VgaAccessTest, UnprotectedCrtcTakesWritesToItsFirstEightRegisters) {
    // The same write is made twice: ignored while bit 7 of register 11h is set, taken once the
    // unprotect has cleared it.
    vga::crtc_write(0x00, 0x6E);
    EXPECT_EQ(m.vga().crtc(0x00), 0x5F);   // mode 13h protects registers 00h to 07h
    vga::crtc_unprotect();
    vga::crtc_write(0x00, 0x6E);
    EXPECT_EQ(m.vga().crtc(0x00), 0x6E);
}

TEST_F(VgaAccessTest, VideoMemoryWritesReachThePlanesOfTheMapMask) {
    vga::sequencer_write(vga::seq_memory_mode, 0x06);   // unchained
    vga::sequencer_write(vga::seq_map_mask, 0x05);      // planes 0 and 2
    // With chain-4 off an address is an offset into each enabled plane, so each write lands at the
    // same place in planes 0 and 2. The addresses are far enough apart that no write covers
    // another.
    vga::video_write8(100, 0xAB);
    vga::video_write16(200, 0x1234);
    vga::video_write32(300, 0x89ABCDEF);
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        const uint8_t* plane = m.vga().plane(p);
        bool on = p == 0 || p == 2;
        using Bytes = std::vector<uint8_t>;
        EXPECT_EQ(plane[100], on ? 0xAB : 0);
        // Wider values land low byte first: 1234h puts 34h at 200 and 12h at 201.
        EXPECT_EQ(Bytes(plane + 200, plane + 202), on ? Bytes({0x34, 0x12}) : Bytes({0, 0}));
        EXPECT_EQ(Bytes(plane + 300, plane + 304), on ? Bytes({0xEF, 0xCD, 0xAB, 0x89}) : Bytes({0, 0, 0, 0}));
    }
}

TEST_F(VgaAccessTest, SetModeGoesThroughTheVideoBios) {
    // Narrows the mask to plane 0 and puts a nonzero byte there, so that the mode set has
    // something to undo.
    vga::sequencer_write(vga::seq_map_mask, 0x01);
    vga::video_write8(0, 7);
    vga::set_mode(0x13);
    EXPECT_EQ(m.vga().seq(2), 0x0F);            // all four planes enabled for writing
    EXPECT_EQ(m.vga().plane(0)[0], 0);          // the screen cleared
    // Compares what follows the first space of the last log line, leaving out the field before it.
    EXPECT_EQ(m.log().lines().back().substr(m.log().lines().back().find(' ') + 1), "mode 13h");
    // Byte 40h:49h of the BIOS data area holds the current video mode, so a mode set through the
    // BIOS shows up here.
    EXPECT_EQ(pc::peekb(0x40, 0x49), 0x13);
    vga::set_mode(0x03);
    EXPECT_TRUE(m.vga().geometry().text);
    EXPECT_EQ(pc::peekb(0x40, 0x49), 0x03);
}

}  // namespace
