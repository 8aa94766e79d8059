// The effect routines, one per effect, for the row tick and for the later ticks.
// Each takes the channel and the effect's value: the parameter byte xy, or for
// an E command the low nibble x.
#pragma once

#include "state.h"

namespace player {

void no_action(channel& c, uint8_t value);

namespace on_row {
void arpeggio(channel& c, uint8_t xy);
void tone_portamento(channel& c, uint8_t xx);
void vibrato(channel& c, uint8_t xy);
void sample_offset(channel& c, uint8_t xx);
void position_jump(channel& c, uint8_t xx);
void set_volume(channel& c, uint8_t xx);
void pattern_break(channel& c, uint8_t xy);
void set_speed(channel& c, uint8_t xx);
void fine_portamento_up(channel& c, uint8_t x);
void fine_portamento_down(channel& c, uint8_t x);
void fine_volume_up(channel& c, uint8_t x);
void fine_volume_down(channel& c, uint8_t x);
}  // namespace on_row

namespace on_tick {
void arpeggio(channel& c, uint8_t xy);
void portamento_up(channel& c, uint8_t xx);
void portamento_down(channel& c, uint8_t xx);
void tone_portamento(channel& c, uint8_t xx);
void vibrato(channel& c, uint8_t xy);
void tone_portamento_volume_slide(channel& c, uint8_t xy);
void vibrato_volume_slide(channel& c, uint8_t xy);
void volume_slide(channel& c, uint8_t xy);
void retrigger(channel& c, uint8_t x);
void note_cut(channel& c, uint8_t x);
void note_delay(channel& c, uint8_t x);
}  // namespace on_tick

}  // namespace player
