// The retrace wait against a machine in memory, in mode 13h (70.09 Hz).
#include <gtest/gtest.h>

#include "dos.h"
#include "machine.h"
#include "pc.h"
#include "retrace_wait.h"
#include "vga_access.h"
#include "vga.h"

namespace {

// These tests call wait_retrace in simulated time and measure how far the clock moved. A frame
// lasts about 14.268 ms, and the fixture sets the mode and lets 100 ms pass so that its timing is
// in force. Most tests first wait once to line up with the start of a retrace, then measure from
// there.
constexpr double frame_ns = 800.0 * 449 * 1e9 / 25'175'000;   // 70.09 Hz
constexpr double tolerance_ns = 1000;

struct RetraceWaitTest : ::testing::Test {
    pc::Machine m{pc::MachineConfig{".", false, 0x220}};
    pc::VirtualTimeHost host;
    void SetUp() override {
        m.set_host(&host);
        m.dos().set_echo(false);
        pc::bios::set_video_mode(0x13);
        m.run_until(m.now() + 100'000'000);   // the mode's timing starts with the next frame
    }
    // True only for the first nanosecond of a retrace: the beam is in it at t and was not at t -
    // 1.
    bool retrace_starts_at(uint64_t t) { return m.vga().in_retrace(t) && !m.vga().in_retrace(t - 1); }
};

TEST_F(RetraceWaitTest, FromTheDisplayPeriodReturnsAtTheStartOfTheNextRetrace) {
    wait_retrace();
    uint64_t start = m.now();
    m.run_until(start + uint64_t(frame_ns / 2));
    ASSERT_FALSE(m.vga().in_retrace(m.now()));
    wait_retrace();
    EXPECT_TRUE(retrace_starts_at(m.now()));
    EXPECT_NEAR(double(m.now() - start), frame_ns, tolerance_ns);
}

TEST_F(RetraceWaitTest, NCallsWaitNFrames) {
    for (int n : {1, 2, 3, 70}) {
        SCOPED_TRACE(n);
        wait_retrace();
        uint64_t t0 = m.now();
        uint64_t f0 = m.vga().frames();
        for (int i = 0; i < n; ++i) wait_retrace();
        // The tolerance stays at 1 us however large n is, so 70 calls may not build up an error
        // from frame to frame.
        EXPECT_NEAR(double(m.now() - t0), n * frame_ns, tolerance_ns);
        EXPECT_EQ(m.vga().frames() - f0, uint64_t(n));
        EXPECT_TRUE(retrace_starts_at(m.now()));
    }
}

TEST_F(RetraceWaitTest, CallDuringARetraceWaitsForTheNextOne) {
    wait_retrace();
    uint64_t t0 = m.now();
    for (uint64_t into : {uint64_t(0), uint64_t(20'000)}) {   // at its start and 20 us into it
        SCOPED_TRACE(into);
        m.run_until(t0 + into);
        ASSERT_TRUE(m.vga().in_retrace(m.now()));
        wait_retrace();
        EXPECT_NEAR(double(m.now() - t0), frame_ns, tolerance_ns);
        // The next case counts its 20 us from the retrace just reached.
        t0 = m.now();
    }
}

TEST_F(RetraceWaitTest, CallDuringARetraceWaitsForTheNextOneAfterAStatusReadOutsideIt) {
    wait_retrace();
    uint64_t t0 = m.now();
    m.run_until(t0 + uint64_t(frame_ns / 2));
    // A wait that trusted this earlier reading would take the retrace already under way for a new
    // one and return at once.
    ASSERT_EQ(vga::retrace_status() & vga::retrace_bit, 0);   // the last read saw the display period
    m.run_until(t0 + uint64_t(frame_ns) + 20'000);            // then time went on into the next retrace
    ASSERT_TRUE(m.vga().in_retrace(m.now()));
    wait_retrace();
    // The retrace at one frame had already begun, so the next start lies two frames after t0.
    EXPECT_NEAR(double(m.now() - t0), 2 * frame_ns, tolerance_ns);
}

TEST_F(RetraceWaitTest, InterruptsRunWhileItWaits) {
    uint32_t ticks = pc::peekd(0x40, 0x6C);
    // 70 frames last 0.9987 s, which at 18.2 ticks a second gives about 18.2 ticks; a wait with
    // interrupts off would lose most of them.
    for (int i = 0; i < 70; ++i) wait_retrace();   // about one second: 18 timer ticks
    EXPECT_NEAR(double(pc::peekd(0x40, 0x6C) - ticks), 18.2, 1.0);
}

}  // namespace
