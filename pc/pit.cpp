/*
 * Keeps channel 0 ticking through one pending scheduler event that raises IRQ 0 and books its
 * successor. A divisor written through the ports restarts the period from the current time. Each
 * tick is computed from that origin and a tick number, so rounding does not build up.
 */
#include "pit.h"

namespace pc {

Pit::Pit(Machine& m) : m_(m) { restart(); }

void Pit::restart() {
    m_.scheduler().cancel(next_);
    origin_ = m_.now();
    count_ = 0;
    schedule_next();
}

void Pit::schedule_next() {
    uint64_t t = clock_time(origin_, count_ + 1, divisor_, input_hz);
    next_ = m_.scheduler().at(t, [this] {
        // This event has already left the schedule, so its id is dropped before the next one is
        // booked.
        next_ = Scheduler::none;
        ++count_;
        ++interrupts_;
        m_.raise_irq(0);
        schedule_next();
    });
}

uint8_t Pit::in8(uint16_t port) {
    if (port != channel0_port) return 0xFF;
    // The count falls from the divisor to 0 over each period.
    uint64_t elapsed = m_.now() - clock_time(origin_, count_, divisor_, input_hz);
    uint64_t ticks = uint64_t((unsigned __int128)elapsed * input_hz / Machine::ns_per_s);
    uint32_t count = divisor_ - uint32_t(ticks % divisor_);
    return uint8_t(count);
}

void Pit::out8(uint16_t port, uint8_t value) {
    if (port == mode_port) {
        if ((value >> 6) != 0) return;              // channels 1 and 2 are not wired to anything here
        uint8_t access = (value >> 4) & 3;
        if (access == 0) return;                     // counter latch
        access_ = access;
        expect_high_ = false;
        return;
    }
    if (port != channel0_port) return;
    uint16_t v;
    if (access_ == 3) {
        if (!expect_high_) {
            pending_low_ = value;
            expect_high_ = true;
            return;
        }
        expect_high_ = false;
        v = uint16_t(pending_low_ | value << 8);
    } else if (access_ == 1) {
        v = value;
    } else {
        v = uint16_t(value << 8);
    }
    // The 16-bit register can't hold 65536, so 0 stands for it: 1193182 / 65536 is about 18.2
    // interrupts a second.
    divisor_ = v == 0 ? 65536 : v;
    restart();
}

}  // namespace pc
