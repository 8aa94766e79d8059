// Song reset, player start and stop.
#include "state.h"

namespace player {

namespace {
constexpr uint16_t timer_vector_offset = 8 * 4;   // int 8 in the vector table at 0000:0000
constexpr uint16_t pit_mode = 0x43;
constexpr uint16_t pit_channel0 = 0x40;
}  // namespace

void song_reset() {
    state.row = 64;   // the next row tick starts a pattern
    state.order_pos = 0;
    state.speed = 6;
    state.tick_countdown = 1;   // the first tick is a row tick
}

void player_start() {
    pc::cli();
    state.bios_chain_count = bios_chain_period;
    for (int n = 0; n < state.channel_count; ++n) {
        state.channels[n].freq = 0;
        state.channels[n].volume = 0;
    }
    state.old_timer_vector.off = pc::peekw(0, timer_vector_offset);
    state.old_timer_vector.seg = pc::peekw(0, timer_vector_offset + 2);
    pc::FarPtr irq = pc::code_address(player_irq);
    pc::pokew(0, timer_vector_offset, irq.off);
    pc::pokew(0, timer_vector_offset + 2, irq.seg);
    // Channel 0, low then high byte, mode 3; divisor 1193: about 1000.15 Hz.
    pc::outb(pit_mode, 0x36);
    pc::outb(pit_channel0, 0xA9);
    pc::outb(pit_channel0, 0x04);
    set_tick_rate(50);
    state.tick_accum = 0;
    state.phase = 20;   // no pass before the first tick
    pc::outb(uint16_t(state.gus_base + gf1::mix_control), 0x01);   // line in off, line out on
    pc::sti();
}

void player_stop() {
    pc::cli();
    pc::outb(uint16_t(state.gus_base + gf1::mix_control), 0x03);   // line in and line out off
    pc::outb(pit_mode, 0x36);   // divisor 65536: the PC's 18.2 Hz
    pc::outb(pit_channel0, 0x00);
    pc::outb(pit_channel0, 0x00);
    pc::pokew(0, timer_vector_offset, state.old_timer_vector.off);
    pc::pokew(0, timer_vector_offset + 2, state.old_timer_vector.seg);
    pc::sti();
    // The interrupt no longer runs, so these writes cannot interleave with its own.
    for (int v = player_voices - 1; v >= 0; --v) {
        gf1_voice(uint8_t(v));
        gf1_write8(gf1::voice_control, gf1::voice_stop);
        gf1_write8(gf1::volume_control, gf1::ramp_stop);
    }
}

}  // namespace player
