// Card set-up and the GF1 frequency and volume tables.
#include "state.h"

namespace player {

// GF1 volume words (exponent 15-12, mantissa 11-4) by scaled channel volume;
// entry 0 is the silence level.
const std::array<uint16_t, 64> volume_table = {
    0x4E20, 0x98D0, 0xA1A0, 0xA6A0, 0xABA0, 0xB010, 0xB280, 0xB4A0,
    0xB700, 0xB930, 0xBB50, 0xBD90, 0xBFB0, 0xC0D0, 0xC1E0, 0xC300,
    0xC3F0, 0xC500, 0xC610, 0xC6F0, 0xC7E0, 0xC8E0, 0xC9E0, 0xCAF0,
    0xCBC0, 0xCCE0, 0xCDC0, 0xCEB0, 0xCFA0, 0xD040, 0xD0C0, 0xD150,
    0xD1A0, 0xD230, 0xD2C0, 0xD320, 0xD380, 0xD410, 0xD480, 0xD4E0,
    0xD550, 0xD5C0, 0xD630, 0xD6A0, 0xD720, 0xD790, 0xD810, 0xD890,
    0xD900, 0xD990, 0xD9D0, 0xDA50, 0xDAD0, 0xDB20, 0xDBB0, 0xDBF0,
    0xDC80, 0xDCD0, 0xDD60, 0xDDB0, 0xDE40, 0xDE90, 0xDF30, 0xDF80,
};

// The rate the period stands for (truncated), then divided by 30.30 with halves
// rounded up: the GF1 steps by freq / 1024 points per output sample at 30870 Hz.
uint16_t freq_of_period(uint16_t p) {
    uint32_t f = 3579364u / p;
    uint32_t q = f * 100 / 3030;
    uint32_t r = f * 100 % 3030;
    if (r >= 1515) ++q;
    return uint16_t(q);
}

void gus_init(uint16_t gus_base) {
    state.gus_base = gus_base;
    for (uint16_t p = 108; p <= 908; ++p) state.freq_table[p] = freq_of_period(p);

    gf1_write8(gf1::reset, 0x00);   // reset
    gf1_delay();
    gf1_write8(gf1::reset, 0x01);   // run, DAC off, card interrupt off
    gf1_delay();
    gf1_write8(gf1::dma_control, 0x00);
    gf1_write8(gf1::timer_control, 0x00);
    gf1_write8(gf1::sampling_control, 0x00);
    gf1_write8(gf1::active_voices, uint8_t(0xC0 | (player_voices - 1)));

    // Pending DMA, sampling and voice interrupts are cleared by reading.
    (void)pc::inb(uint16_t(state.gus_base + gf1::irq_status));
    (void)gf1_read8(gf1::dma_control);
    (void)gf1_read8(gf1::sampling_control);
    (void)gf1_read8(gf1::irq_source);

    for (int v = card_voices - 1; v >= 0; --v) {
        gf1_voice(uint8_t(v));
        gf1_write8(gf1::voice_control, gf1::voice_stop);
        gf1_write8(gf1::volume_control, gf1::ramp_stop);
    }
    (void)gf1_read8(gf1::dma_control);
    (void)gf1_read8(gf1::sampling_control);
    (void)gf1_read8(gf1::irq_source);

    gf1_write8(gf1::reset, 0x07);   // run, DAC on, card interrupt on

    for (int v = 0; v < player_voices; ++v) {
        gf1_voice(uint8_t(v));
        gf1_write8(gf1::ramp_rate, 0x3F);   // step 63 at the fastest update rate
        gf1_write16(gf1::current_volume, volume_table[0]);
    }
}

}  // namespace player
