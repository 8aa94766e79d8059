// The 8253/8254 timer, channel 0: IRQ 0 at 1193182 / divisor per second.
#pragma once

#include "machine.h"

namespace pc {

class Pit : public PortDevice {
public:
    static constexpr uint64_t input_hz = 1193182;
    static constexpr uint16_t channel0_port = 0x40;
    static constexpr uint16_t mode_port = 0x43;

    explicit Pit(Machine& m);
    uint32_t divisor() const { return divisor_; }   // 1 to 65536
    uint64_t interrupts() const { return interrupts_; }

    uint8_t in8(uint16_t port) override;
    void out8(uint16_t port, uint8_t value) override;

private:
    void restart();
    void schedule_next();

    Machine& m_;
    uint32_t divisor_ = 65536;
    uint16_t pending_low_ = 0;
    bool expect_high_ = false;
    uint8_t access_ = 3;        // 1 low only, 2 high only, 3 low then high
    uint64_t origin_ = 0;
    uint64_t count_ = 0;        // interrupts since origin
    uint64_t interrupts_ = 0;
    Scheduler::Id next_ = Scheduler::none;
};

}  // namespace pc
