// The machine's devices against a machine in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bios.h"
#include "dos.h"
#include "event_log.h"
#include "keyboard.h"
#include "machine.h"
#include "pc.h"
#include "pic.h"
#include "pit.h"
#include "sound_output.h"
#include "vga.h"

namespace {

// Drives the emulated video, keyboard, interrupt and timer hardware through ports and memory as a
// program would, then compares the device objects with computed values. Time is virtual: run_until
// moves the clock on and lets the frames, key bytes and timer ticks that fall due happen. Keyboard
// tests install an int 9 handler that appends to the global g_bytes, so they clear it before they
// start.
struct MachineTest : ::testing::Test {
    pc::Machine m{pc::MachineConfig{".", false, 0x220}};
    pc::VirtualTimeHost host;
    void SetUp() override { m.set_host(&host); }

    // A word written to 3D4h puts its low byte in the index port and its high byte in the data
    // port 3D5h: crtc(0x13, 0x2D) writes 2D13h.
    void crtc(uint8_t index, uint8_t value) { pc::outw(0x3D4, uint16_t(index | value << 8)); }
    // Bit 7 of register 11h locks registers 0 to 7. The other bits are read back and kept. Setting
    // mode 13h locks them again, so call this after it.
    void unprotect() {
        pc::outb(0x3D4, 0x11);
        pc::outb(0x3D5, pc::inb(0x3D5) & 0x7F);
    }
    // Register 4 = 06h turns chain-4 off, so the map mask picks the planes; register 0 then goes
    // through 1 and 3, a reset and its release.
    void unchained() {
        pc::outw(0x3C4, 0x0604);
        pc::outw(0x3C4, 0x0100);
        pc::outw(0x3C4, 0x0300);
    }
};

// ---- VGA geometry and refresh ----

struct ModeCase {
    const char* name;
    std::vector<std::pair<uint8_t, uint8_t>> crtc;
    int misc;   // -1: as mode 13h leaves it
    int width, height;
    uint64_t millihertz;
    uint32_t pitch;
    uint8_t mode = 0x13;
    bool text = false;
};

TEST_F(MachineTest, GeometryAndRefreshFollowTheRegisters) {
    const ModeCase cases[] = {
        {"mode 13h", {}, -1, 320, 200, 70086, 80},
        {"unchained 320x200", {{0x14, 0x00}, {0x17, 0xE3}, {0x13, 0x28}}, -1, 320, 200, 70086, 80},
        {"376x400",
         {{0x00, 0x6E}, {0x01, 0x5D}, {0x02, 0x5E}, {0x03, 0x91}, {0x04, 0x62}, {0x05, 0x8F}, {0x09, 0x40},
          {0x14, 0x00}, {0x17, 0xE3}, {0x13, 0x2F}},
         0xE7, 376, 400, 68564, 94},
        {"360x480",
         {{0x00, 0x6B}, {0x01, 0x59}, {0x02, 0x5A}, {0x03, 0x8E}, {0x04, 0x5E}, {0x05, 0x8A}, {0x06, 0x0D},
          {0x07, 0x3E}, {0x09, 0x40}, {0x10, 0xEA}, {0x11, 0xAC}, {0x12, 0xDF}, {0x13, 0x2D}, {0x14, 0x00},
          {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3}},
         0xE7, 360, 480, 59979, 90},
        // Display end 21Fh + 1 scan lines, 17 a row; 242h lines a frame.
        {"bit 9 of the vertical counts, 17 scan lines a row", {{0x06, 0x40}, {0x07, 0xE0}, {0x09, 0x50}, {0x12, 0x1F}},
         -1, 320, 32, 54444, 80},
        // 9-dot characters at 28.322 MHz: 900 dots x 449 lines.
        {"text mode 03h", {}, -1, 720, 400, 70086, 80, 0x03, true},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        pc::bios::set_video_mode(c.mode);
        if (!c.crtc.empty()) {
            unchained();
            unprotect();
            for (auto [i, v] : c.crtc) crtc(i, v);
        }
        if (c.misc >= 0) pc::outb(0x3C2, uint8_t(c.misc));
        pc::DisplayGeometry g = m.vga().geometry();
        EXPECT_EQ(g.text, c.text);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, c.height);
        EXPECT_NEAR(double(g.millihertz), double(c.millihertz), 2.0);
        EXPECT_EQ(m.vga().crtc(0x13) * 2u, c.pitch);
    }
}

struct TimingCase {
    const char* name;
    uint8_t mode;
    std::vector<std::pair<uint8_t, uint8_t>> crtc;   // written unprotected
    uint64_t dot_hz;
    uint32_t dots_per_line, lines, retrace_start, retrace_end;
};

TEST_F(MachineTest, TimingAndRetraceFollowTheRegisters) {
    const TimingCase cases[] = {
        {"mode 13h", 0x13, {}, 25'175'000, 800, 449, 412, 414},
        {"text mode 03h: 9-dot characters", 0x03, {}, 28'322'000, 900, 449, 412, 414},
        // Total 20Dh + 2, retrace from 1EAh to the next line ending in Ch.
        {"360x480", 0x13, {{0x00, 0x6B}, {0x06, 0x0D}, {0x07, 0x3E}, {0x10, 0xEA}, {0x11, 0x2C}}, 25'175'000, 896, 527,
         0x1EA, 0x1EC},
        {"bit 9 of total and retrace start", 0x13, {{0x06, 0x40}, {0x07, 0xA0}, {0x10, 0x30}, {0x11, 0x05}},
         25'175'000, 800, 0x242, 0x230, 0x235},
        {"bit 8 of total and retrace start", 0x13, {{0x07, 0x05}}, 25'175'000, 800, 449, 0x19C, 0x19E},
        {"retrace end past a multiple of 16 lines", 0x13, {{0x11, 0x02}}, 25'175'000, 800, 449, 0x19C, 0x1A2},
        {"retrace end equal to the start's low bits: 16 lines", 0x13, {{0x11, 0x0C}}, 25'175'000, 800, 449, 0x19C,
         0x1AC},
        {"retrace start past the total: two lines before its end", 0x13, {{0x10, 0xFF}, {0x07, 0x9F}}, 25'175'000,
         800, 449, 447, 449},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        pc::bios::set_video_mode(c.mode);
        unprotect();
        for (auto [i, v] : c.crtc) crtc(i, v);
        pc::DisplayTiming t = m.vga().timing();
        EXPECT_EQ(t.dot_hz, c.dot_hz);
        EXPECT_EQ(t.dots_per_line, c.dots_per_line);
        EXPECT_EQ(t.lines, c.lines);
        EXPECT_EQ(t.retrace_start, c.retrace_start);
        EXPECT_EQ(t.retrace_end, c.retrace_end);
    }
}

TEST_F(MachineTest, FramesComeAtTheRefreshRateOfTheMode) {
    pc::bios::set_video_mode(0x13);
    m.run_until(m.now() + 100'000'000);   // the new timing starts with the next frame
    uint64_t f0 = m.vga().frames(), t0 = m.now();
    m.run_until(t0 + 10 * pc::Machine::ns_per_s);
    EXPECT_NEAR(double(m.vga().frames() - f0), 700.86, 1.0);
}

TEST_F(MachineTest, RetraceStatusReadWaitsForTheNextEdge) {
    pc::bios::set_video_mode(0x13);
    // Two retrace waits in a row take two frames.
    auto wait_retrace = [] {
        // Bit 3 is set during the vertical retrace. The first loop leaves a retrace already under
        // way; without it a second call would return at once, in the same retrace.
        while (pc::inb(0x3DA) & 8) {}
        while (!(pc::inb(0x3DA) & 8)) {}
    };
    // Brings the clock to the start of a retrace, so that t0 is a whole number of frames away from
    // the end of the later waits.
    wait_retrace();
    uint64_t t0 = m.now();
    wait_retrace();
    wait_retrace();
    double frame_ns = 1e9 / 70.0863;
    EXPECT_NEAR(double(m.now() - t0), 2 * frame_ns, 1000.0);
    // Called during the retrace, the wait ends at the start of the next one.
    EXPECT_TRUE(m.vga().in_retrace(m.now()));
    uint64_t t1 = m.now();
    wait_retrace();
    EXPECT_NEAR(double(m.now() - t1), frame_ns, 1000.0);
}

// ---- VGA memory and registers ----

TEST_F(MachineTest, ChainFourWritesOnePlaneByAddressMapMaskWritesSeveral) {
    pc::bios::set_video_mode(0x13);
    pc::pokeb(0xA000, 321, 0x55);   // pixel (1, 1): plane 1, offset 80
    EXPECT_EQ(m.vga().plane(1)[80], 0x55);
    EXPECT_EQ(m.vga().plane(0)[80], 0);
    // Chain-4 uses the low two address bits for the plane and the rest as the offset: 321 / 4 =
    // 80.
    EXPECT_EQ(m.vga().plane(1)[321], 0);
    unchained();
    pc::outw(0x3C4, 0x0502);        // map mask: planes 0 and 2
    pc::pokeb(0xA000, 1000, 0x77);
    EXPECT_EQ(m.vga().plane(0)[1000], 0x77);
    EXPECT_EQ(m.vga().plane(1)[1000], 0);
    EXPECT_EQ(m.vga().plane(2)[1000], 0x77);
    EXPECT_EQ(m.vga().plane(3)[1000], 0);
}

TEST_F(MachineTest, DacIndexAdvancesAfterEveryThirdByteAndKeepsSixBits) {
    pc::outb(0x3C8, 254);
    // Nine bytes fill entries 254, 255 and 0. FFh is cut to its low six bits, 63.
    for (uint8_t v : {1, 2, 3, 4, 5, 0xFF, 7, 8, 9}) pc::outb(0x3C9, v);
    const uint8_t* dac = m.vga().dac();
    EXPECT_EQ(dac[254 * 3 + 0], 1);
    EXPECT_EQ(dac[254 * 3 + 2], 3);
    EXPECT_EQ(dac[255 * 3 + 0], 4);
    EXPECT_EQ(dac[255 * 3 + 2], 63);
    EXPECT_EQ(dac[0], 7);   // the index wraps from 255 to 0
    EXPECT_EQ(dac[2], 9);
}

TEST_F(MachineTest, DacReadIndexReturnsEntriesComponentByComponent) {
    pc::outb(0x3C8, 7);
    for (uint8_t v : {1, 2, 3, 4, 5, 6}) pc::outb(0x3C9, v);
    pc::outb(0x3C7, 7);
    std::vector<uint8_t> back;
    for (int i = 0; i < 6; ++i) back.push_back(pc::inb(0x3C9));
    EXPECT_EQ(back, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(MachineTest, AttributePortTakesIndexAndDataByTurnsUntilStatusIsRead) {
    pc::bios::set_video_mode(0x13);
    pc::inb(0x3DA);
    pc::outb(0x3C0, 0x01);
    pc::outb(0x3C0, 0x2A);             // data for 01h
    EXPECT_EQ(pc::inb(0x3C1), 0x2A);
    pc::outb(0x3C0, 0x02);             // an index again
    pc::outb(0x3C0, 0x15);
    EXPECT_EQ(m.vga().attr(0x02), 0x15);
    EXPECT_EQ(m.vga().attr(0x01), 0x2A);
    pc::outb(0x3C0, 0x03);
    pc::inb(0x3DA);                    // back to the index
    pc::outb(0x3C0, 0x04);
    pc::outb(0x3C0, 0x33);
    EXPECT_EQ(m.vga().attr(0x04), 0x33);
    EXPECT_EQ(m.vga().attr(0x03), 0x03);
    pc::outb(0x3C0, 0x21);             // bit 5 aside: register 01h
    EXPECT_EQ(pc::inb(0x3C1), 0x2A);
    pc::outb(0x3C0, 0x2A);
    pc::outb(0x3C0, 0x15);             // past the last register
    EXPECT_EQ(pc::inb(0x3C1), 0);
}

TEST_F(MachineTest, UnchainedReadTakesThePlaneOfTheReadMapSelect) {
    pc::bios::set_video_mode(0x13);
    unchained();
    for (int p = 0; p < 4; ++p) {
        pc::outw(0x3C4, uint16_t(0x0002 | (1 << p) << 8));
        pc::pokeb(0xA000, 500, uint8_t(0x10 + p));
    }
    for (int p = 0; p < 4; ++p) {
        pc::outw(0x3CE, uint16_t(0x0004 | p << 8));
        EXPECT_EQ(pc::peekb(0xA000, 500), 0x10 + p) << "plane " << p;
    }
}

TEST_F(MachineTest, CrtcProtectionGuardsRegistersZeroToSeven) {
    pc::bios::set_video_mode(0x13);   // mode 13h leaves bit 7 of 11h set
    crtc(0x01, 0x12);
    crtc(0x13, 0x2D);                  // above 07h: always written
    // The refused write leaves the value of mode 13h.
    EXPECT_EQ(m.vga().crtc(0x01), 0x4F);
    EXPECT_EQ(m.vga().crtc(0x13), 0x2D);
    crtc(0x07, 0xFF);                  // only the line compare bit gets through
    // FFh would show in bits 5 to 7 had the whole byte been taken.
    EXPECT_EQ(m.vga().crtc(0x07), 0x1F);
    unprotect();
    crtc(0x01, 0x12);
    EXPECT_EQ(m.vga().crtc(0x01), 0x12);
    crtc(0x11, 0x8E);                  // protected again
    crtc(0x00, 0x00);
    EXPECT_EQ(m.vga().crtc(0x00), 0x5F);
}

TEST_F(MachineTest, PictureShowsTheDisplayStartAndThePaletteOfTheFrameStart) {
    pc::bios::set_video_mode(0x13);
    unchained();
    pc::outw(0x3C4, 0x0F02);
    for (int i = 0; i < 80; ++i) pc::pokeb(0xA000, uint16_t(80 + i), 5);    // row 1
    for (int i = 0; i < 80; ++i) pc::pokeb(0xA000, uint16_t(160 + i), 6);   // row 2
    pc::outb(0x3C8, 5);
    for (uint8_t v : {63, 0, 0, 0, 63, 0}) pc::outb(0x3C9, v);
    pc::outw(0x3D4, 0x500D);           // display start 80: row 1 shows at the top
    m.run_until(m.now() + 30'000'000);
    pc::Image img = m.vga().last_picture();
    ASSERT_EQ(img.width, 320);
    EXPECT_EQ(img.rgb[0], 255);        // red at the top left
    const uint8_t* row1_end = &img.rgb[(320 * 2 - 1) * 3];
    EXPECT_EQ(row1_end[0], 0);         // row 1 shows row 2, 80 bytes on: green to its end
    EXPECT_EQ(row1_end[1], 255);
    // A palette written after the frame start shows from the next frame.
    pc::outb(0x3C8, 5);
    for (uint8_t v : {0, 63, 0}) pc::outb(0x3C9, v);
    EXPECT_EQ(m.vga().last_picture().rgb[1], 0);
    m.run_until(m.now() + 30'000'000);
    EXPECT_EQ(m.vga().last_picture().rgb[1], 255);
}

TEST_F(MachineTest, TextCursorBlinksAfterTheLastCharacter) {
    pc::bios::set_video_mode(0x03);
    m.dos().set_echo(false);
    pc::dos::print("AB$");
    // Cell (0, 2): scan lines 13 and 14 of its 9x16 dots carry the cursor in every other 16 frames.
    int lit_frames = 0, dark_frames = 0;
    for (int f = 0; f < 64; ++f) {
        // Slightly longer than the frame of 14.27 ms, so each step finishes one more picture; over
        // 64 steps the surplus is about 2 ms, less than a frame.
        m.run_until(m.now() + 14'300'000);
        pc::Image img = m.vga().last_picture();
        const uint8_t* under = &img.rgb[(size_t(13) * img.width + 2 * 9 + 3) * 3];
        const uint8_t* above = &img.rgb[(size_t(4) * img.width + 2 * 9 + 3) * 3];
        EXPECT_EQ(above[0], 0);
        (under[0] > 100 ? lit_frames : dark_frames)++;
    }
    // 64 frames hold two blink cycles of 32, so half are lit wherever the blink starts; 2 allows
    // for slips.
    EXPECT_NEAR(lit_frames, 32, 2);
    EXPECT_NEAR(dark_frames, 32, 2);
}

// A cell's dots: the glyph in the attribute's foreground, the rest in its background; the ninth dot repeats
// the eighth for the line-drawing characters only; the cursor's scan lines cover the first eight dots.
TEST_F(MachineTest, TextCellsNinthDotAndCursorInTheAttributesColours) {
    pc::bios::set_video_mode(0x03);
    const uint8_t cells[] = {0xC4, '_', ' '};   // dot 7 is on in row 7 of C4h and in row 13 of '_'
    for (int i = 0; i < 3; ++i) {
        pc::pokeb(0xB800, uint16_t(i * 2), cells[i]);
        pc::pokeb(0xB800, uint16_t(i * 2 + 1), 0x1E);   // yellow on blue
    }
    crtc(0x0E, 0x00);
    crtc(0x0F, 0x02);                                   // the cursor on cell 2
    while (m.vga().frames() != 20) m.run_until(m.now() + 1'000'000);   // a frame of the blink's lit half
    pc::Image img = m.vga().last_picture();
    ASSERT_EQ(img.width, 720);
    struct Dot {
        int cell, x, y;
        bool foreground;
    };
    const Dot dots[] = {
        {0, 7, 7, true},  {0, 8, 7, true},  {0, 8, 6, false},                      // line drawing: ninth repeats
        {1, 7, 13, true}, {1, 8, 13, false}, {1, 0, 12, false},                    // a letter's ninth stays clear
        {2, 0, 13, true}, {2, 7, 14, true},  {2, 8, 13, false}, {2, 3, 12, false}, // the cursor
    };
    for (const Dot& d : dots) {
        const uint8_t* p = &img.rgb[(size_t(d.y) * img.width + d.cell * 9 + d.x) * 3];
        std::vector<uint8_t> got(p, p + 3);
        EXPECT_EQ(got, d.foreground ? (std::vector<uint8_t>{255, 255, 85}) : (std::vector<uint8_t>{0, 0, 170}))
            << "cell " << d.cell << " dot " << d.x << " row " << d.y;
    }
}

// A host presents only changed pictures: a still graphics screen is unchanged frame after frame, a text
// screen changes with the cursor's blink only.
TEST_F(MachineTest, PictureChangesOnlyWithTheScreenOrTheTextCursorsBlink) {
    for (uint8_t mode : {0x13, 0x03}) {
        SCOPED_TRACE(int(mode));
        pc::bios::set_video_mode(mode);
        int changed = 0;
        for (int f = 0; f < 64; ++f) {
            m.run_until(m.now() + 14'300'000);
            changed += f >= 2 && m.vga().picture_changed();
        }
        EXPECT_EQ(changed, mode == 0x13 ? 0 : 4);   // the blink: on or off every 16 frames
    }
}

// ---- Keyboard, PIC, timer ----

std::vector<uint8_t> g_bytes;
// Reads the byte, pulses bit 7 of port 61h to let the keyboard send the next one, then ends the
// interrupt at the PIC. Both are needed for a sequence to arrive.
void record_kbd() {
    g_bytes.push_back(pc::inb(0x60));
    uint8_t c = pc::inb(0x61);
    pc::outb(0x61, c | 0x80);
    pc::outb(0x61, c & 0x7F);
    pc::outb(0x20, 0x20);
}
// Ends the interrupt but leaves out the pulse, so a missing second byte is down to the keyboard
// and not the PIC.
void record_without_ack() {
    g_bytes.push_back(pc::inb(0x60));
    pc::outb(0x20, 0x20);
}

TEST_F(MachineTest, KeyBytesArriveThroughIrqOneWithTheAcknowledge) {
    g_bytes.clear();
    pc::dos::set_vector(9, pc::code_address(record_kbd));
    m.keyboard().key_down(*pc::find_key("left"));
    m.keyboard().key_up(*pc::find_key("left"));
    m.keyboard().key_down(*pc::find_key("kp-left"));
    m.keyboard().key_up(*pc::find_key("kp-left"));
    m.run_until(m.now() + 50'000'000);
    // The grey arrow sends an E0h prefix before both its codes, the keypad key none. A break is
    // the make with bit 7 set: 4Bh, CBh.
    EXPECT_EQ(g_bytes, (std::vector<uint8_t>{0xE0, 0x4B, 0xE0, 0xCB, 0x4B, 0xCB}));
}

TEST_F(MachineTest, NextByteWaitsForTheAcknowledgePulse) {
    g_bytes.clear();
    pc::dos::set_vector(9, pc::code_address(record_without_ack));
    m.keyboard().send({0x1E, 0x9E});
    m.run_until(m.now() + 50'000'000);
    EXPECT_EQ(g_bytes, (std::vector<uint8_t>{0x1E}));
    EXPECT_EQ(m.keyboard().queued(), 1u);
}

TEST_F(MachineTest, HeldKeyRepeatsItsMakeCode) {
    g_bytes.clear();
    pc::dos::set_vector(9, pc::code_address(record_kbd));
    m.keyboard().key_down(*pc::find_key("down"));
    m.run_until(m.now() + 1'000'000'000);
    m.keyboard().key_up(*pc::find_key("down"));
    m.run_until(m.now() + 10'000'000);
    // The make at once, repeats after 500 ms at 10.9 a second (6 within the second), then the break.
    std::vector<uint8_t> expected;
    // Repeats fall at 500, 592, 683, 775, 867 and 959 ms; the next would come at 1050, after the
    // release. With the first make that is 7.
    for (int i = 0; i < 7; ++i) expected.insert(expected.end(), {0xE0, 0x50});
    expected.insert(expected.end(), {0xE0, 0xD0});
    EXPECT_EQ(g_bytes, expected);
}

TEST_F(MachineTest, DisabledInterruptsHoldIrqsUntilEnabled) {
    g_bytes.clear();
    pc::dos::set_vector(9, pc::code_address(record_kbd));
    pc::cli();
    m.keyboard().send({0x10});
    m.run_until(m.now() + 10'000'000);
    EXPECT_TRUE(g_bytes.empty());
    // The held interrupt is delivered inside sti itself, with no run_until in between.
    pc::sti();
    EXPECT_EQ(g_bytes, (std::vector<uint8_t>{0x10}));
}

TEST_F(MachineTest, TimerRateFollowsTheDivisorAndTheBiosCountsTicks) {
    uint64_t before = m.pit().interrupts();
    m.run_until(m.now() + 10 * pc::Machine::ns_per_s);
    // The starting divisor of 65536 gives 1193182 / 65536 = 18.2065 interrupts a second.
    EXPECT_NEAR(double(m.pit().interrupts() - before), 182.065, 1.0);
    EXPECT_NEAR(double(pc::peekd(0x40, 0x6C)), 182.065, 1.0);
    // 36h selects channel 0 with the low byte first, then the high one: A9h and 04h make 04A9h =
    // 1193, and 1193182 / 1193 = 1000.15.
    pc::outb(0x43, 0x36);
    pc::outb(0x40, 0xA9);
    pc::outb(0x40, 0x04);
    EXPECT_EQ(m.pit().divisor(), 1193u);
    before = m.pit().interrupts();
    m.run_until(m.now() + pc::Machine::ns_per_s);
    EXPECT_NEAR(double(m.pit().interrupts() - before), 1000.15, 1.0);
}

TEST_F(MachineTest, IdleWaitsForTheNextInterrupt) {
    uint64_t t0 = m.now();
    pc::hlt();
    EXPECT_GT(m.now(), t0);
    EXPECT_LE(m.now() - t0, 55'000'000u);   // the BIOS timer comes every 54.9 ms
}

TEST_F(MachineTest, UnclaimedPortsReadFF) {
    EXPECT_EQ(pc::inb(0x300), 0xFF);
    EXPECT_EQ(pc::inw(0x222), 0xFFFF);
}

TEST_F(MachineTest, VectorTableHoldsRealFarPointers) {
    pc::FarPtr v = pc::dos::get_vector(8);
    // Vector n lies at 0:n * 4, offset before segment, so 8 is at 20h and 9 at 24h.
    EXPECT_EQ(pc::peekw(0, 0x20), v.off);
    EXPECT_EQ(pc::peekw(0, 0x22), v.seg);
    pc::pokew(0, 0x24, 0x1234);
    pc::pokew(0, 0x26, 0x5678);
    EXPECT_EQ(pc::dos::get_vector(9), (pc::FarPtr{0x1234, 0x5678}));
}

// ---- Reset ----

constexpr uint16_t card = 0x220;

// The card's DRAM byte at 1234h and voice 0's frequency, read through its ports.
uint8_t card_dram_byte() {
    pc::outb(card + 0x103, 0x43);
    pc::outw(card + 0x104, 0x1234);
    pc::outb(card + 0x103, 0x44);
    pc::outb(card + 0x105, 0x00);
    return pc::inb(card + 0x107);
}

uint16_t card_voice0_frequency() {
    pc::outb(card + 0x102, 0);
    pc::outb(card + 0x103, 0x81);
    return pc::inw(card + 0x104);
}

// What a machine shows after 200 ms of running from where it stands.
struct Observed {
    std::vector<uint8_t> memory;
    uint32_t divisor;
    uint64_t interrupts, frames, sound_frames;
    uint16_t largest_free;
    uint8_t port_300, dram_byte;
    uint16_t voice0_frequency;
    std::vector<std::string> log;
};

Observed run_and_observe(pc::Machine& m) {
    m.run_until(m.now() + 200'000'000);
    return Observed{std::vector<uint8_t>(m.memory(), m.memory() + pc::Machine::memory_size),
                    m.pit().divisor(),
                    m.pit().interrupts(),
                    m.vga().frames(),
                    m.sound().frames_out(),
                    m.dos().largest_free(),
                    pc::inb(0x300),
                    card_dram_byte(),
                    card_voice0_frequency(),
                    m.log().lines()};
}

struct Latch : pc::PortDevice {
    uint8_t value = 0x5A;
    uint8_t in8(uint16_t) override { return value; }
    void out8(uint16_t, uint8_t v) override { value = v; }
};

TEST(MachineReset, GivesTheMachineAsBuilt) {
    const pc::MachineConfig config{".", true, card};
    pc::VirtualTimeHost host;
    Observed built;
    {
        pc::Machine fresh{config};
        fresh.set_host(&host);
        built = run_and_observe(fresh);
    }

    pc::Machine m{config};
    m.set_host(&host);
    Latch latch;
    m.map_ports(0x300, 1, &latch);
    bool fired = false;
    m.scheduler().at(m.now() + 100'000'000, [&] { fired = true; });
    pc::outb(0x43, 0x36);   // the timer at 1000 Hz
    pc::outb(0x40, 0xA9);
    pc::outb(0x40, 0x04);
    ASSERT_FALSE(pc::dos::alloc(0x100).carry);
    pc::pokew(0x1000, 0, 0xBEEF);
    pc::outb(0x3C8, 0);   // the DAC's entry 0 white
    for (int i = 0; i < 3; ++i) pc::outb(0x3C9, 63);
    pc::outb(card + 0x107, 0x77);   // the DRAM address is still 1234h
    pc::outb(card + 0x103, 0x4C);   // the card running, voice 0 at frequency 1234h
    pc::outb(card + 0x105, 0x07);
    pc::outb(card + 0x102, 0);
    pc::outb(card + 0x103, 0x01);
    pc::outw(card + 0x104, 0x1234);
    pc::outb(card, 0x01);
    m.run_until(m.now() + 50'000'000);
    pc::cli();
    m.power_off("off", 4);

    m.reset();
    EXPECT_EQ(m.now(), 0u);
    EXPECT_FALSE(m.powered_off());
    EXPECT_TRUE(m.interrupts_enabled());
    EXPECT_EQ(m.interrupts_taken(), 0u);
    Observed after = run_and_observe(m);
    EXPECT_FALSE(fired);
    EXPECT_TRUE(after.memory == built.memory);
    EXPECT_EQ(after.divisor, built.divisor);
    EXPECT_EQ(after.interrupts, built.interrupts);
    EXPECT_EQ(after.frames, built.frames);
    EXPECT_EQ(after.sound_frames, built.sound_frames);
    EXPECT_EQ(after.largest_free, built.largest_free);
    EXPECT_EQ(after.port_300, 0xFF);   // the device mapped from outside is gone
    EXPECT_EQ(after.dram_byte, 0);
    EXPECT_EQ(after.voice0_frequency, 0);
    EXPECT_EQ(after.log, built.log);
    EXPECT_EQ(m.vga().dac()[0], 0);
}

}  // namespace
