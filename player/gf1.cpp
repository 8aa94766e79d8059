// GF1 synthesizer access: a voice and a register are chosen, then the data move.
#include "state.h"

namespace player {

namespace {
uint16_t port(uint16_t offset) { return uint16_t(state.gus_base + offset); }
}  // namespace

void gf1_voice(uint8_t v) { pc::outb(port(gf1::voice_select), v); }

void gf1_write8(uint8_t r, uint8_t b) {
    pc::outb(port(gf1::register_select), r);
    pc::outb(port(gf1::data_high), b);
}

// One 16-bit write: the low byte lands at base+104h, the high byte at base+105h.
void gf1_write16(uint8_t r, uint16_t w) {
    pc::outb(port(gf1::register_select), r);
    pc::outw(port(gf1::data_low), w);
}

uint8_t gf1_read8(uint8_t r) {
    pc::outb(port(gf1::register_select), r);
    return pc::inb(port(gf1::data_high));
}

uint16_t gf1_read16(uint8_t r) {
    pc::outb(port(gf1::register_select), r);
    return pc::inw(port(gf1::data_low));
}

// Six reads of the mix control port give the GF1 time to settle.
void gf1_delay() {
    for (int i = 0; i < 6; ++i) (void)pc::inb(port(gf1::mix_control));
}

void gf1_poke(uint32_t a, uint8_t b) {
    gf1_write16(gf1::dram_address_low, uint16_t(a & 0xFFFF));
    gf1_write8(gf1::dram_address_high, uint8_t(a >> 16));
    pc::outb(port(gf1::dram_data), b);
}

}  // namespace player
