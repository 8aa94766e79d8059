#include "pic.h"

namespace pc {

int Pic::pending() const {
    uint8_t ready = irr_ & ~imr_;
    for (int irq = 0; irq < 8; ++irq) {
        if (isr_ & (1 << irq)) return -1;          // a request of higher priority is in service
        if (ready & (1 << irq)) return irq;
    }
    return -1;
}

int Pic::acknowledge() {
    int irq = pending();
    if (irq < 0) return -1;
    irr_ &= uint8_t(~(1 << irq));
    isr_ |= uint8_t(1 << irq);
    return vector_base + irq;
}

uint8_t Pic::in8(uint16_t port) {
    if (port == mask_port) return imr_;
    return read_isr_ ? isr_ : irr_;
}

void Pic::out8(uint16_t port, uint8_t value) {
    if (port == mask_port) {
        imr_ = value;
        return;
    }
    if (value == eoi) {                              // non-specific end of interrupt
        for (int irq = 0; irq < 8; ++irq)
            if (isr_ & (1 << irq)) {
                isr_ &= uint8_t(~(1 << irq));
                break;
            }
    } else if ((value & 0xF8) == 0x60) {             // specific end of interrupt
        isr_ &= uint8_t(~(1 << (value & 7)));
    } else if (value == 0x0A || value == 0x0B) {     // OCW3: read IRR or ISR
        read_isr_ = value == 0x0B;
    }
}

}  // namespace pc
