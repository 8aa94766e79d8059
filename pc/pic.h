// The 8259 interrupt controller (master only): IRQ 0-7 to vectors 08h-0Fh.
#pragma once

#include "machine.h"

namespace pc {

class Pic : public PortDevice {
public:
    static constexpr uint16_t command_port = 0x20;
    static constexpr uint16_t mask_port = 0x21;
    static constexpr uint8_t eoi = 0x20;
    static constexpr int vector_base = 8;

    void raise(int irq) { irr_ |= uint8_t(1 << irq); }
    // The IRQ the processor would take now, or -1.
    int pending() const;
    // The processor takes the pending IRQ: it goes in service; returns its vector.
    int acknowledge();
    uint8_t in_service() const { return isr_; }
    uint8_t requested() const { return irr_; }

    uint8_t in8(uint16_t port) override;
    void out8(uint16_t port, uint8_t value) override;

private:
    uint8_t irr_ = 0;
    uint8_t isr_ = 0;
    uint8_t imr_ = 0;
    bool read_isr_ = false;
};

}  // namespace pc
