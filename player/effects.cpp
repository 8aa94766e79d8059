// The effect commands: what each does to its channel on the row tick and on
// the later ticks of the row. Pitches are periods; a period reaches the card
// only as its freq_table entry.
#include "effects.h"

namespace player {

namespace {

uint16_t freq_of(uint16_t period) { return state.freq_table[period]; }
// The slide bounds of the channel's finetune row: B-3 and C-1.
int period_min(const channel& c) { return period_table[c.finetune_row][35]; }
int period_max(const channel& c) { return period_table[c.finetune_row][0]; }

// Volume results below 0 give 0.
// Quirk kept on purpose: results of 64 or more give 63, not 64.
uint16_t clamp_volume(int v) { return uint16_t(v < 0 ? 0 : v >= 64 ? 63 : v); }

// Toward target_period by s, never past it.
void tone_portamento_step(channel& c, uint8_t s) {
    if (c.period < c.target_period) {
        int p = c.period + s;
        c.period = uint16_t(p < c.target_period ? p : c.target_period);
    } else if (c.period > c.target_period) {
        int p = c.period - s;
        c.period = uint16_t(p > c.target_period ? p : c.target_period);
    }
    c.freq = freq_of(c.period);
}

// The position moves before it is used. The first half of the cycle raises the
// pitch (a smaller period). The sounding period is kept within the row's bounds,
// worked out signed: after a note cut (period 0) the lowered period gives min.
void vibrato_step(channel& c, uint8_t param) {
    uint8_t s = param >> 4;
    uint8_t d = param & 0x0F;
    c.vib_pos = uint8_t(c.vib_pos + 4 * s);
    int i = (c.vib_pos >> 2) & 31;
    int delta = (vibrato_table[i] * d) >> 7;
    int p = c.vib_pos < 128 ? c.period - delta : c.period + delta;
    if (p < period_min(c)) p = period_min(c);
    if (p > period_max(c)) p = period_max(c);
    c.freq = freq_of(uint16_t(p));
}

// Both nibbles count: x up, y down.
void volume_slide_both(channel& c, uint8_t xy) { c.volume = clamp_volume(c.volume + (xy >> 4) - (xy & 0x0F)); }

}  // namespace

void no_action(channel&, uint8_t) {}

namespace on_row {

// Notes past B-3 give B-3.
// Quirk kept on purpose: the base note is the note of the current period in
// finetune row 0, so a sample of negative finetune arpeggiates from a semitone
// below what it plays.
// Quirk kept on purpose: the row tick sounds the frequency the row step left,
// not the base note.
void arpeggio(channel& c, uint8_t xy) {
    const uint16_t* periods = period_table[c.finetune_row];
    int n = note_of(c.period);
    int up_x = n + (xy >> 4);
    int up_y = n + (xy & 0x0F);
    c.arp_period[0] = periods[n];
    c.arp_period[1] = periods[up_x > 35 ? 35 : up_x];
    c.arp_period[2] = periods[up_y > 35 ? 35 : up_y];
}

// 300 takes the remembered speed.
void tone_portamento(channel& c, uint8_t xx) {
    uint8_t s = xx ? xx : c.porta_speed;
    c.porta_speed = s;
    c.param = s;
}

// A zero nibble takes the remembered value; the speed is kept as 16 x speed so
// that vib_speed OR vib_depth is a whole parameter byte. vib_pos is not reset.
void vibrato(channel& c, uint8_t xy) {
    uint8_t d = (xy & 0x0F) ? (xy & 0x0F) : c.vib_depth;
    uint8_t s = (xy >> 4) ? uint8_t(xy & 0xF0) : c.vib_speed;
    c.vib_depth = d;
    c.vib_speed = s;
    c.param = uint8_t(s | d);
}

// Past the end of play the offset is the last byte before it. Without sample
// data (play_end 0) there is no byte to start from: no offset.
void sample_offset(channel& c, uint8_t xx) {
    uint32_t o = uint32_t(xx) << 8;
    if (o >= c.play_end) o = c.play_end ? c.play_end - 1u : 0u;
    c.start_offset = uint16_t(o);
}

// The row is played to its end; the next row tick starts entry xx (or restarts
// when xx is past the song).
void position_jump(channel&, uint8_t xx) {
    state.order_pos = xx;
    state.row = 63;
}

// Quirk kept on purpose: 64 or more gives 63, not 64.
void set_volume(channel& c, uint8_t xx) { c.volume = clamp_volume(xx); }

// Nibbles as decimal digits; rows past 63 give 63.
// Quirk kept on purpose: the digits A-F count as 10 to 15 (D1A breaks to row 20).
void pattern_break(channel&, uint8_t xy) {
    state.row = 63;
    int r = 10 * (xy >> 4) + (xy & 0x0F);
    state.break_row = uint16_t(r > 63 ? 63 : r);
}

// 01h-1Fh: speed, for this row already. 20h-FFh: a tempo in beats a minute,
// floor(2 x xx / 5) ticks a second.
// Quirk kept on purpose: the fraction is dropped (7Dh-7Fh all give 50).
void set_speed(channel&, uint8_t xx) {
    if (xx == 0) return;
    if (xx < 0x20) {
        state.speed = xx;
        state.tick_countdown = xx;
    } else {
        set_tick_rate(uint16_t(2 * xx / 5));
    }
}

// The fine variants: their plain effect's step, once, on the row tick.
void fine_portamento_up(channel& c, uint8_t x) { on_tick::portamento_up(c, x); }

void fine_portamento_down(channel& c, uint8_t x) { on_tick::portamento_down(c, x); }

// The volume slide up by x (a parameter x0).
void fine_volume_up(channel& c, uint8_t x) { on_tick::volume_slide(c, uint8_t(x << 4)); }

// The volume slide down by x (a parameter 0x).
void fine_volume_down(channel& c, uint8_t x) { on_tick::volume_slide(c, x); }

}  // namespace on_row

namespace on_tick {

// arp_step was advanced before: ticks 1, 2, 3 play note + x, note + y, the note.
void arpeggio(channel& c, uint8_t) { c.freq = freq_of(c.arp_period[c.arp_step]); }

void portamento_up(channel& c, uint8_t xx) {
    int p = c.period - xx;
    c.period = uint16_t(p >= period_min(c) ? p : period_min(c));
    c.freq = freq_of(c.period);
}

void portamento_down(channel& c, uint8_t xx) {
    int p = c.period + xx;
    c.period = uint16_t(p <= period_max(c) ? p : period_max(c));
    c.freq = freq_of(c.period);
}

// param holds the speed that the row tick settled on.
void tone_portamento(channel& c, uint8_t xx) { tone_portamento_step(c, xx); }

// param holds speed x 16 | depth as the row tick settled them.
void vibrato(channel& c, uint8_t xy) { vibrato_step(c, xy); }

// The slide by x - y first, then the portamento at the remembered speed.
void tone_portamento_volume_slide(channel& c, uint8_t xy) {
    volume_slide_both(c, xy);
    tone_portamento_step(c, c.porta_speed);
}

// The slide by x - y first, then the vibrato from the memories.
void vibrato_volume_slide(channel& c, uint8_t xy) {
    volume_slide_both(c, xy);
    vibrato_step(c, uint8_t(c.vib_speed | c.vib_depth));
}

// Up by x when x is set (y is then ignored), else down by y: A23 goes up by 2.
void volume_slide(channel& c, uint8_t xy) {
    uint8_t x = xy >> 4;
    c.volume = clamp_volume(x ? c.volume + x : c.volume - (xy & 0x0F));
}

// Every x ticks: tick_in_row counts on from 0 after each restart. E90 never
// matches a later tick.
void retrigger(channel& c, uint8_t x) {
    if (uint8_t(c.tick_in_row) != x) return;
    c.tick_in_row = 0;
    c.trigger = trigger_note;
}

// The voice stops moving (frequency 0); the volume stays.
void note_cut(channel& c, uint8_t x) {
    if (uint8_t(c.tick_in_row) != x) return;
    c.period = 0;
    c.freq = 0;
}

// Starts the held-back note, or the channel's last note without one in the cell.
void note_delay(channel& c, uint8_t x) {
    if (uint8_t(c.tick_in_row) != x) return;
    c.trigger = trigger_note;
    c.vib_pos = 0;
    c.period = c.target_period;
    c.freq = freq_of(c.target_period);
}

}  // namespace on_tick

}  // namespace player
