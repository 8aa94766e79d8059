// The player's state and the tempo.
#include "state.h"

#include <memory>

namespace player {

State state;
std::atomic<uint16_t>& master_volume = state.master_volume;

// The object is built anew where it stands, so that `master_volume` and every
// other reference to it stay valid.
void state_reset() {
    std::destroy_at(&state);
    std::construct_at(&state);
}

// tick_step = floor(t x 2^32 / 1000), in two divisions. Its callers run with
// the timer interrupt held off or inside it, and the accumulator keeps its value.
// Quirk kept on purpose: it divides by the nominal 1000 interrupts a second,
// not the timer's 1000.15, so the music runs 0.015 % fast.
void set_tick_rate(uint16_t t) {
    uint32_t scaled = uint32_t(t) << 16;
    uint32_t high = scaled / 1000;
    uint32_t r = scaled % 1000;
    uint32_t low = (r << 16) / 1000;
    state.tick_step = high << 16 | low;
}

}  // namespace player
