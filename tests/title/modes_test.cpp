// The two unchained mode sets and the piece copy,
// against a machine in memory with a recorder in front of the VGA's ports.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "event_log.h"
#include "fixture.h"
#include "title_data.h"
#include "title_show.h"
#include "vga_access.h"
#include "vga_trace.h"

namespace {

// CRTC 00h-18h as the BIOS leaves them in mode 13h.
constexpr std::array<uint8_t, 0x19> crtc_mode_13h = {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00,
                                                     0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x9C, 0x8E,
                                                     0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF};

// The index goes in the low byte and the value in the high byte of one 16-bit write, so seq(0x04,
// 0x06) expects the word 0x0604 at port 0x3C4.
PortAccess seq(uint8_t index, uint8_t value) { return {'o', 16, 0x3C4, uint16_t(value << 8 | index)}; }
PortAccess crtc(uint8_t index, uint8_t value) { return {'o', 16, 0x3D4, uint16_t(value << 8 | index)}; }

// Mode 13h (no port access: the BIOS), then chain-4 off, the sequencer restart and the unprotect.
std::vector<PortAccess> unchained_13h() {
    // The last three accesses are a read-modify-write of CRTC 11h: 0x8E, the value in
    // crtc_mode_13h, comes back with bit 7 cleared as 0x0E. While that bit is set, CRTC 00h-07h
    // ignore writes, so it must be cleared before the 360x480 timings.
    return {seq(0x04, 0x06), seq(0x00, 0x01), seq(0x00, 0x03),
            {'o', 8, 0x3D4, 0x11}, {'i', 8, 0x3D5, 0x8E}, {'o', 8, 0x3D5, 0x0E}};
}

// accesses and crtc_changes can differ. The 320x200 set writes 0x28 to CRTC 13h, which mode 13h
// already holds, so it is no change; CRTC 11h is a change, though only the shared unchaining
// writes it.
struct ModeCase {
    const char* name;
    std::function<void()> set;
    std::vector<PortAccess> accesses;   // after unchained_13h()
    std::vector<std::pair<uint8_t, uint8_t>> crtc_changes;   // CRTC values that differ from mode 13h
    uint8_t misc;
    int width, height;
    // Frame rate in thousandths of a hertz, rounded down. For 360x480: 28,322,000 / (112
    // characters * 8 dots * 527 lines) = 59.9798 Hz, so 59979.
    uint64_t millihertz;
};

const std::vector<ModeCase>& mode_cases() {
    static const std::vector<ModeCase> cases = {
        {"320x200", set_mode_320x200,
         {crtc(0x14, 0x00), crtc(0x17, 0xE3), crtc(0x13, 0x28)},
         {{0x11, 0x0E}, {0x14, 0x00}, {0x17, 0xE3}},
         0x63, 320, 200, 70086},
        {"360x480", set_mode_360x480,
         {crtc(0x00, 0x6B), crtc(0x01, 0x59), crtc(0x02, 0x5A), crtc(0x03, 0x8E), crtc(0x04, 0x5E),
          crtc(0x05, 0x8A), crtc(0x06, 0x0D), crtc(0x07, 0x3E), crtc(0x09, 0x40), crtc(0x10, 0xEA),
          crtc(0x11, 0xAC), crtc(0x12, 0xDF), crtc(0x13, 0x2D), crtc(0x14, 0x00), crtc(0x15, 0xE7),
          crtc(0x16, 0x06), crtc(0x17, 0xE3), {'o', 8, 0x3C2, 0xE7}, seq(0x02, 0x0F)},
         {{0x00, 0x6B}, {0x01, 0x59}, {0x02, 0x5A}, {0x03, 0x8E}, {0x04, 0x5E}, {0x05, 0x8A}, {0x06, 0x0D},
          {0x07, 0x3E}, {0x09, 0x40}, {0x10, 0xEA}, {0x11, 0xAC}, {0x12, 0xDF}, {0x13, 0x2D}, {0x14, 0x00},
          {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3}},
         0xE7, 360, 480, 59979},
    };
    return cases;
}

struct Before {
    const char* name;
    std::function<void()> set;
};

// Each mode is set after text mode, after the other mode and after itself, so nothing it expects
// may depend on registers left from before.
TEST_F(TitleMachineTest, ModeSetsWriteTheirRegistersInOrderWhateverModeCameBefore) {
    const Before befores[] = {
        {"text mode", [] { pc::bios::set_video_mode(0x03); }},
        {"320x200", set_mode_320x200},
        {"360x480", set_mode_360x480},
    };
    for (const ModeCase& c : mode_cases())
        for (const Before& before : befores) {
            SCOPED_TRACE(std::string(c.name) + " after " + before.name);
            before.set();
            // A moved start address and non-zero planes make the later checks for 0 mean
            // something: both must be undone by the mode set.
            vga::display_start(80);
            fill_planes(0x5A);
            // Cleared last, because the preparation above writes to the ports too.
            trace.log.clear();
            const size_t log_lines = m.log().lines().size();

            c.set();

            std::vector<PortAccess> expected = unchained_13h();
            expected.insert(expected.end(), c.accesses.begin(), c.accesses.end());
            // Comparing whole lists also catches an extra, missing or reordered access.
            EXPECT_EQ(trace.log, expected);
            const std::vector<std::string> new_lines(m.log().lines().begin() + long(log_lines), m.log().lines().end());
            // The BIOS call leaves no port access in the trace, so the machine's log has to show
            // that it was made exactly once. Only lines added since log_lines count, as the mode
            // before may have logged the same text.
            EXPECT_EQ(std::count_if(new_lines.begin(), new_lines.end(),
                                    [](const std::string& l) { return l.ends_with(" mode 13h"); }),
                      1);

            // Starting from the full BIOS table also checks that registers the mode has no
            // business with kept their values.
            std::array<uint8_t, 0x19> crtc_expected = crtc_mode_13h;
            for (auto [index, value] : c.crtc_changes) crtc_expected[index] = value;
            for (int i = 0; i < 0x19; ++i) EXPECT_EQ(m.vga().crtc(i), crtc_expected[i]) << "CRTC " << i;
            EXPECT_EQ(m.vga().seq(0x04), 0x06);
            EXPECT_EQ(m.vga().seq(0x00), 0x03);
            EXPECT_EQ(m.vga().seq(0x02), 0x0F);
            EXPECT_EQ(m.vga().misc(), c.misc);
            EXPECT_EQ(m.vga().display_start(), 0);
            pc::DisplayGeometry g = m.vga().geometry();
            EXPECT_FALSE(g.text);
            EXPECT_EQ(g.width, c.width);
            EXPECT_EQ(g.height, c.height);
            EXPECT_EQ(g.millihertz, c.millihertz);
            // All 65536 bytes of each plane must be zero, not just the 16000 or 43200 on screen.
            for (int p = 0; p < 4; ++p)
                EXPECT_EQ(std::count(m.vga().plane(p), m.vga().plane(p) + 0x10000, 0), 0x10000) << "plane " << p;
        }
}

// Bit 7 of CRTC 11h decides: 320x200 leaves 0x0E there, so the write of 0x12 sticks; 360x480
// leaves 0xAC, so register 00h keeps 0x6B.
TEST_F(TitleMachineTest, OnlyThe360x480ModeProtectsCrtcRegisters0To7Again) {
    struct Case {
        const char* name;
        void (*set)();
        uint8_t horizontal_total_after_write;
    };
    for (const Case& c : {Case{"320x200", set_mode_320x200, 0x12}, Case{"360x480", set_mode_360x480, 0x6B}}) {
        SCOPED_TRACE(c.name);
        c.set();
        vga::crtc_write(0x00, 0x12);
        EXPECT_EQ(m.vga().crtc(0x00), c.horizontal_total_after_write);
    }
}

TEST_F(TitleMachineTest, PieceCopyFills80BytesOf200RowsAndLeavesTheRestAlone) {
    fixture::load_made_up();
    constexpr uint8_t untouched = 0xEE;
    for (int k = 0; k < int(title::piece_count); ++k) {
        const uint16_t offset = title_piece_offset[k];
        SCOPED_TRACE(offset);
        set_mode_360x480();
        // Must follow the mode set, which zeroes the planes.
        fill_planes(untouched);
        trace.log.clear();

        copy_title_piece(title_piece[k], offset);

        // One map mask write before every byte: planes 0, 1, 2, 3 in turn; nothing else on the ports.
        ASSERT_EQ(trace.log.size(), 64000u);
        for (size_t i = 0; i < trace.log.size(); ++i)
            ASSERT_EQ(trace.log[i], seq(0x02, uint8_t(1 << (i % 4)))) << i;
        for (int p = 0; p < 4; ++p)
            for (uint32_t b = 0; b < 0x10000; ++b) {
                // Rows are 90 bytes apart on screen but 80 in the piece. With offset 10, byte 105
                // is row 1, column 5, so piece byte 85; byte 95 is column 85, right of the piece.
                // Below offset the unsigned subtraction wraps, hence the b >= offset test.
                const uint32_t row = (b - offset) / 90, col = (b - offset) % 90;
                const bool in_piece = b >= offset && row < 200 && col < 80;
                const uint8_t want = in_piece ? fixture::piece_byte(k, p, int(row * 80 + col)) : untouched;
                ASSERT_EQ(m.vga().plane(p)[b], want) << "plane " << p << " byte " << b;
            }
    }
}

TEST_F(TitleMachineTest, PieceCopiesStayInsideTheShownScreen) {
    struct Case {
        uint16_t offset;
        uint32_t first, last;   // bytes of each plane written
    };
    // last is first + 199 * 90 + 79 = first + 17989. The piece at 25210 ends at 43199, the final
    // byte of the 480 rows of 90.
    const Case cases[] = {{0, 0, 17989}, {10, 10, 17999}, {25200, 25200, 43189}, {25210, 25210, 43199},
                          {17280, 17280, 35269}, {17290, 17290, 35279}};
    fixture::load_made_up();
    for (int k = 0; k < int(title::piece_count); ++k) {
        ASSERT_EQ(title_piece_offset[k], cases[k].offset);
        SCOPED_TRACE(cases[k].offset);
        set_mode_360x480();
        fill_planes(0xEE);
        copy_title_piece(title_piece[k], cases[k].offset);
        for (int p = 0; p < 4; ++p) {
            const uint8_t* plane = m.vga().plane(p);
            EXPECT_EQ(plane[cases[k].first], fixture::piece_byte(k, p, 0));
            EXPECT_EQ(plane[cases[k].last], fixture::piece_byte(k, p, 15999));
            // A piece at offset 0 has no byte before it to look at.
            if (cases[k].first > 0) {
                EXPECT_EQ(plane[cases[k].first - 1], 0xEE);
            }
            EXPECT_EQ(plane[cases[k].last + 1], 0xEE);
            // 43200 is 480 * 90, the first byte past the shown screen.
            EXPECT_EQ(std::count(plane + 43200, plane + 0x10000, 0xEE), 0x10000 - 43200);
        }
    }
}

}  // namespace
