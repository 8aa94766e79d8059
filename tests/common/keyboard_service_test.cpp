// The keyboard service against a machine in memory: the key table, the port
// accesses of the handler, the vector it takes over and gives back.
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "keyboard.h"
#include "keyboard_service.h"
#include "keys.h"
#include "dos.h"
#include "machine.h"
#include "pc.h"
#include "pic.h"
#include "port_recorder.h"

namespace {

// These tests send raw scan codes into a simulated machine's keyboard port and check the 256-entry
// key table the interrupt handler keeps. The fixture resets the handler's globals before each
// test, and send followed by run_until lets the queued bytes raise their interrupts in simulated
// time. One group checks what each byte does to the table and the prefix, another the exact port
// traffic, and the rest the change of vector 9 and the timing of held keys. Those globals outlive
// a test, so a test must not count on what an earlier one left.
constexpr uint64_t ms = 1'000'000;

struct KeyboardServiceTest : ::testing::Test {
    pc::Machine m{pc::MachineConfig{".", false, 0x220}};
    pc::VirtualTimeHost host;
    void SetUp() override {
        m.set_host(&host);
        m.dos().set_echo(false);
        // The table is the program's data: each test starts from the initial values.
        for (auto& e : key_state) e = 0;
        key_prefix = 0;
        old_kbd_vector = {};
    }
    void TearDown() override {
        // Removal happens only while the handler still owns vector 9, because some tests have
        // already called kbd_remove themselves or could fail before installing it.
        if (m.vector(9) == pc::code_address(kbd_irq)) kbd_remove();
    }
    void deliver(std::initializer_list<uint8_t> bytes) {
        m.keyboard().send(bytes);
        m.run_until(m.now() + 20 * ms);
    }
    std::array<uint8_t, 256> table() {
        std::array<uint8_t, 256> t{};
        for (int i = 0; i < 256; ++i) t[i] = key_state[i];
        return t;
    }
};

struct Step {
    std::vector<uint8_t> bytes;
    // Entries not listed keep the value of the previous step, so an empty list means the table
    // must not change at all.
    std::vector<std::pair<uint8_t, uint8_t>> entries;   // entries that change to these values
    uint8_t prefix;
};
struct KeyCase {
    const char* name;
    std::vector<Step> steps;
};

TEST_F(KeyboardServiceTest, BytesSetAndClearTheirEntriesAndNoOthers) {
    const KeyCase cases[] = {
        {"grey Left make then break", {{{0xE0, 0x4B}, {{0xCB, 1}}, 0}, {{0xE0, 0xCB}, {{0xCB, 0}}, 0}}},
        {"keypad Left held while grey Left comes and goes",
         {{{0x4B}, {{0x4B, 1}}, 0},
          {{0xE0, 0x4B}, {{0xCB, 1}}, 0},
          {{0xE0, 0xCB}, {{0xCB, 0}}, 0},
          {{0xCB}, {{0x4B, 0}}, 0}}},
        {"two E0h in a row keep the prefix", {{{0xE0}, {}, 0x80}, {{0xE0}, {}, 0x80}, {{0x48}, {{0xC8, 1}}, 0}}},
        {"the prefix covers one byte only", {{{0xE0, 0x2A, 0x1E}, {{0xAA, 1}, {0x1E, 1}}, 0}}},
        {"E1h is a key code: it clears entry 61h", {{{0x61}, {{0x61, 1}}, 0}, {{0xE1}, {{0x61, 0}}, 0}}},
        {"pause sequence", {{{0xE1, 0x1D, 0x45}, {{0x1D, 1}, {0x45, 1}}, 0}, {{0xE1, 0x9D, 0xC5}, {{0x1D, 0}, {0x45, 0}}, 0}}},
        {"make and break before the poll", {{{0x1E, 0x9E}, {}, 0}}},
        {"top entry FFh", {{{0xE0, 0x7F}, {{0xFF, 1}}, 0}, {{0xE0, 0xFF}, {{0xFF, 0}}, 0}}},
        {"break of a key never made", {{{0xE0, 0xD0, 0x81}, {}, 0}}},
    };
    kbd_install();
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the table is cleared between cases. The prefix needs no reset because the last step
        // of each case expects it to be 0.
        for (auto& e : key_state) e = 0;
        // This is the running picture of the whole table. Comparing all 256 entries also catches a
        // byte that sets a wrong entry: E0h 4Bh must set CBh and leave 4Bh alone.
        std::array<uint8_t, 256> expected{};
        int n = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE("step " + std::to_string(++n));
            for (uint8_t b : s.bytes) m.keyboard().send({b});
            m.run_until(m.now() + 20 * ms);
            for (auto [index, value] : s.entries) expected[index] = value;
            EXPECT_EQ(table(), expected);
            EXPECT_EQ(key_prefix, s.prefix);
        }
    }
}

TEST_F(KeyboardServiceTest, HandlerReadsOnceAcknowledgesAndEndsTheInterruptWithInterruptsDisabled) {
    PortRecorder kbd(m, m.keyboard());
    PortRecorder pic(m, m.pic());
    m.map_ports(0x60, 2, &kbd);
    m.map_ports(0x20, 2, &pic);
    kbd_install();
    for (uint8_t control : {uint8_t(0x00), uint8_t(0x83)}) {
        SCOPED_TRACE(control);
        pc::outb(0x61, control);   // bit 7 set beforehand: the handler still leaves it clear
        // The logs are emptied after the write to port 61h, since the recorder would otherwise
        // list that write ahead of the handler's own accesses.
        kbd.log.clear();
        pic.log.clear();
        deliver({0xE0, 0x4B});     // the second byte comes only after the acknowledge and the EOI
        uint16_t c = control;
        std::vector<PortAccess> expected;
        for (uint8_t b : {0xE0, 0x4B}) {
            // One 16-bit read takes the scan code from 60h in the low byte and the control value
            // from 61h in the high byte. With control 83h and byte E0h it gives 83E0h, then 83h
            // and 03h are written; the second byte therefore reads 034Bh.
            expected.push_back({'i', 16, 0x60, uint16_t(b | c << 8)});
            expected.push_back({'o', 8, 0x61, uint16_t(c | 0x80)});
            expected.push_back({'o', 8, 0x61, uint16_t(c & 0x7F)});
            c &= 0x7F;
        }
        EXPECT_EQ(kbd.log, expected);
        EXPECT_EQ(pic.log, (std::vector<PortAccess>{{'o', 8, 0x20, 0x20}, {'o', 8, 0x20, 0x20}}));
        // Equality of PortAccess leaves the interrupt flag out, so it is checked here on its own.
        for (const auto& a : kbd.log) EXPECT_FALSE(a.interrupts_enabled) << a;
        for (const auto& a : pic.log) EXPECT_FALSE(a.interrupts_enabled) << a;
        EXPECT_EQ(pc::inb(0x61) & 0x80, 0);
        EXPECT_EQ(m.pic().in_service(), 0);
        EXPECT_EQ(key_state[0xCB], 1);
    }
}

TEST_F(KeyboardServiceTest, InstallSavesTheVectorAndRemovePutsItBack) {
    pc::FarPtr bios = pc::dos::get_vector(9);
    kbd_install();
    EXPECT_EQ(old_kbd_vector, bios);
    EXPECT_EQ(pc::dos::get_vector(9), pc::code_address(kbd_irq));
    EXPECT_NE(pc::dos::get_vector(9), bios);
    EXPECT_TRUE(m.interrupts_enabled());
    deliver({0x15});
    kbd_remove();
    EXPECT_EQ(pc::dos::get_vector(9), bios);
    EXPECT_TRUE(m.interrupts_enabled());
    // The table keeps its last values, and the BIOS takes the keys from now on.
    EXPECT_EQ(key_state[0x15], 1);
    // Were the handler still installed, 95h would clear entry 15h and 31h would set its own entry.
    // The empty queue shows that the BIOS took both bytes.
    deliver({0x95, 0x31});
    EXPECT_EQ(key_state[0x15], 1);
    EXPECT_EQ(key_state[0x31], 0);
    EXPECT_EQ(m.keyboard().queued(), 0u);
    // Installing again leaves the table as it is.
    kbd_install();
    EXPECT_EQ(key_state[0x15], 1);
    EXPECT_EQ(old_kbd_vector, bios);
}

TEST_F(KeyboardServiceTest, KeyHeldAtInstallReadsZeroUntilItsMakeCodeComesAgain) {
    const pc::KeyDef& a = *pc::find_key("a");
    uint64_t t0 = m.now();
    m.keyboard().key_down(a);              // the BIOS takes this make code
    m.run_until(t0 + 100 * ms);
    kbd_install();
    m.run_until(t0 + 450 * ms);
    EXPECT_EQ(key_state[0x1E], 0);
    m.run_until(t0 + 550 * ms);            // the typematic repeat sends the make code again at 500 ms
    EXPECT_EQ(key_state[0x1E], 1);
    m.keyboard().key_up(a);
    m.run_until(m.now() + 20 * ms);
    EXPECT_EQ(key_state[0x1E], 0);
}

TEST_F(KeyboardServiceTest, PollBetweenMakeAndBreakSeesTheKeyHeld) {
    kbd_install();
    m.keyboard().send({0x1E, 0x9E});
    // Both bytes are queued at once, yet each halt ends after a single interrupt, so the pressed
    // state can be seen between them.
    pc::hlt();                             // wakes after the make code's interrupt
    EXPECT_EQ(key_state[0x1E], 1);
    pc::hlt();
    EXPECT_EQ(key_state[0x1E], 0);
}

}  // namespace
