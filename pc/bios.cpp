#include <cstdint>

#include "bios.h"
#include "machine.h"
#include "pc.h"

namespace pc {

namespace {

void bios_iret() {}

// int 8: count the time-of-day tick, call the user tick (int 1Ch), end the interrupt.
void bios_timer() {
    Machine& m = Machine::current();
    uint32_t ticks = m.read16(bda_tick_count) | uint32_t(m.read16(bda_tick_count + 2)) << 16;
    if (++ticks >= ticks_per_day) {
        ticks = 0;
        m.write8(bda_midnight, 1);
    }
    m.write16(bda_tick_count, uint16_t(ticks));
    m.write16(bda_tick_count + 2, uint16_t(ticks >> 16));
    m.call_far(m.vector(0x1C));
    m.port_out8(0x20, 0x20);
}

// int 9: take the byte, acknowledge it, drop it.
void bios_keyboard() {
    Machine& m = Machine::current();
    (void)m.port_in8(0x60);
    uint8_t control = m.port_in8(0x61);
    m.port_out8(0x61, control | 0x80);
    m.port_out8(0x61, control & 0x7F);
    m.port_out8(0x20, 0x20);
}

}  // namespace

void install_bios_handlers(Machine& m) {
    FarPtr iret = m.register_handler(bios_iret, 0);
    for (int n = 0; n < 256; ++n) m.set_vector(uint8_t(n), iret);
    m.set_vector(0x08, m.register_handler(bios_timer, 0));
    m.set_vector(0x09, m.register_handler(bios_keyboard, 0));
}

}  // namespace pc
