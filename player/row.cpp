// The music tick: the row tick decodes a pattern row and runs the row part of
// each cell's effect; the later ticks run the tick part. Memory only.
#include "state.h"

namespace player {

namespace {

// Effect numbers that the row step itself looks at.
constexpr uint8_t effect_tone_portamento = 0x3;
constexpr uint8_t effect_tone_portamento_volume_slide = 0x5;
constexpr uint8_t effect_first_detune_reset = 0x7;   // 7 to F
constexpr uint8_t effect_extended = 0xE;             // E: sub-effect in the high nibble
constexpr uint8_t ext_note_cut = 0xC;
constexpr uint8_t ext_note_delay = 0xD;

uint8_t sub_effect(uint8_t param) { return param >> 4; }
uint8_t sub_effect_value(uint8_t param) { return param & 0x0F; }

// Effect E goes through its own table by sub-effect, with the low nibble.
void run_effect(const std::array<EffectHandler, 16>& effects, const std::array<EffectHandler, 16>& ext_effects,
                channel& c, uint8_t effect, uint8_t param) {
    if (effect == effect_extended)
        ext_effects[sub_effect(param)](c, sub_effect_value(param));
    else
        effects[effect](c, param);
}

// Effects 7 to F, but ECx and EDx, take the arpeggio or vibrato detune of
// earlier ticks off the frequency before the row's effect runs.
// Quirk kept on purpose: effects 0 to 6 and the empty cell keep the frequency
// that the last tick left (the detune of an arpeggio or vibrato included).
bool resets_detune(uint8_t effect, uint8_t param) {
    if (effect < effect_first_detune_reset) return false;
    if (effect != effect_extended) return true;
    return sub_effect(param) != ext_note_cut && sub_effect(param) != ext_note_delay;
}

struct Cell {
    uint8_t sample;
    uint16_t period;
    uint8_t effect;
    uint8_t param;
};

// Sample number: high nibbles of bytes 0 and 2; period: 12 bits.
Cell decode(const uint8_t* b) {
    Cell cell;
    cell.sample = uint8_t((b[0] & 0xF0) | (b[2] >> 4));
    cell.period = uint16_t((b[0] & 0x0F) << 8 | b[1]);
    cell.effect = b[2] & 0x0F;
    cell.param = b[3];
    // The table has 31 samples: a larger number names none.
    if (cell.sample > 31) cell.sample = 0;
    return cell;
}

void set_up_sample(channel& c, uint8_t s) {
    int i = s - 1;
    c.prev_sample = c.sample;
    c.sample = s;
    // Quirk kept on purpose: a default volume of 64 or more gives 63, not 64.
    c.volume = state.sample_table.default_volume[i] >= 64 ? 63 : state.sample_table.default_volume[i];
    c.trigger = trigger_sample;
    c.sample_start = state.sample_table.dram_start[i];
    // Finetune is a 4-bit number; the high bits of a larger byte are dropped.
    c.finetune_row = state.sample_table.finetune[i] & 0x0F;
    c.voice_mode = gf1::voice_once;
    c.play_end = state.sample_table.length[i];
    c.loop_start = state.sample_table.loop_start[i];
    c.loop_length = state.sample_table.loop_length[i];
    // A loop of 2 bytes or less plays the sample once.
    if (c.loop_length > 2) {
        c.voice_mode = gf1::voice_looped;
        uint32_t loop_end = uint32_t(c.loop_start) + c.loop_length;
        if (loop_end <= c.play_end) c.play_end = uint16_t(loop_end);
    }
}

// The cell's period snaps to a note of the channel's finetune row.
void take_note(channel& c, const Cell& cell) {
    c.target_period = period_table[c.finetune_row][note_of(cell.period)];
    // The note of a tone portamento is only its target.
    if (cell.effect == effect_tone_portamento || cell.effect == effect_tone_portamento_volume_slide) return;
    bool delayed = cell.effect == effect_extended && sub_effect(cell.param) == ext_note_delay;
    if (delayed && sub_effect_value(cell.param) != 0) {
        c.trigger = trigger_none;   // EDx starts it on tick x
        return;
    }
    // Any other effect starts the note; so does ED0, as a cell without a delay.
    c.trigger = trigger_note;
    c.vib_pos = 0;
    c.period = c.target_period;
    c.freq = state.freq_table[c.period];
}

const uint8_t* row_cells() {
    // Pattern positions are byte offsets into the block; the cells of one row
    // lie within 16 bytes of a paragraph boundary, never across a segment end.
    static const uint8_t empty_row[max_channels * mod::cell_size] = {};
    uint16_t seg = uint16_t(state.pattern_seg + (state.pattern_ptr >> 4));
    uint16_t off = uint16_t(state.pattern_ptr & 0x0F);
    const uint8_t* p = pc::conventional(seg, off, uint32_t(state.channel_count) * mod::cell_size);
    return p ? p : empty_row;
}

}  // namespace

void player_tick() {
    if (--state.tick_countdown == 0) {
        player_row();
        return;
    }
    for (int n = 0; n < state.channel_count; ++n) {
        channel& c = state.channels[n];
        c.old_volume = c.volume;
        ++c.tick_in_row;
        if (++c.arp_step == 3) c.arp_step = 0;
        if (c.effect == 0 && c.param == 0) continue;   // the empty command
        run_effect(tick_effects, tick_ext_effects, c, c.effect, c.param);
    }
}

void player_row() {
    state.tick_countdown = state.speed;
    if (state.row >= mod::rows_per_pattern) {
        // Past the song's end: the restart entry, or 0 when it is 120 or more.
        // Quirk kept on purpose: the new position is not compared with
        // song_length again, so a restart entry past the end plays on and on.
        if (uint8_t(state.order_pos) >= state.song_length)
            state.order_pos = state.restart_pos < 120 ? state.restart_pos : 0;
        uint32_t p = state.order_table[state.order_pos];
        state.row = state.break_row;
        state.pattern_ptr = p * state.channel_count * 256 +
                            uint32_t(state.break_row) * state.channel_count * mod::cell_size;
        state.playing_pos = state.order_pos;
        state.break_row = 0;
        ++state.order_pos;
    }
    const uint8_t* cells = row_cells();
    for (int n = 0; n < state.channel_count; ++n) {
        channel& c = state.channels[n];
        Cell cell = decode(cells + mod::cell_size * n);
        c.old_volume = c.volume;
        if (cell.sample) set_up_sample(c, cell.sample);
        if (cell.period) take_note(c, cell);
        c.arp_step = 0;
        c.effect = cell.effect;
        c.param = cell.param;
        if (resets_detune(cell.effect, cell.param)) c.freq = state.freq_table[c.period];
        run_effect(row_effects, row_ext_effects, c, cell.effect, cell.param);
        c.tick_in_row = 0;
    }
    ++state.row;
    state.pattern_ptr += uint32_t(state.channel_count) * mod::cell_size;
}

}  // namespace player
