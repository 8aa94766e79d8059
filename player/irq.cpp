// The timer interrupt: a 32-bit phase accumulator turns about 1000 interrupts a
// second into music ticks; the card is written on the 4th and 5th interrupt
// after a tick; every 55th interrupt goes on to the previous handler.
#include "state.h"

namespace player {

// The machine never runs a handler twice at once, and the work of one
// interrupt ends well within a timer period: no guard against re-entry.
void player_irq() {
    pc::outb(0x20, 0x20);   // end of interrupt
    pc::sti();
    ++state.phase;
    uint32_t before = state.tick_accum;
    state.tick_accum += state.tick_step;
    if (state.tick_accum < before) {   // carry out of bit 31: a tick
        state.phase = 0;
        player_tick();
    } else if (state.phase == 4) {
        ramp_down_pass();
    } else if (state.phase == 5) {
        voice_update_pass();
        voice_start_pass();
    }
    // Quirk kept on purpose: every 55th of 1000.15 interrupts a second is 0.12 %
    // fewer than the BIOS's 18.2 a second, so the DOS clock falls behind.
    if (--state.bios_chain_count == 0) {
        state.bios_chain_count = bios_chain_period;
        // The previous handler runs as if the interrupt had come to it: with
        // interrupts disabled, and it returns from the interrupt itself.
        pc::cli();
        pc::jump_far(state.old_timer_vector);
    }
}

}  // namespace player
