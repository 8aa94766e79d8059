// The voice output passes: the result of a tick onto the GF1 voices. Channel n
// is played by voice n.
#include "state.h"

namespace player {

namespace {

// Whether the voice's play position is about to move.
bool position_moves(const channel& c) {
    return c.trigger == trigger_note || (c.trigger == trigger_sample && c.sample != c.prev_sample) ||
           (c.trigger == trigger_none && c.start_offset != 0);
}

// Point x of the channel's sample: a 20-bit DRAM address, high half then low half.
void write_point(const channel& c, uint16_t x, uint8_t high_reg, uint8_t low_reg) {
    uint32_t address = (c.sample_start + x) & (dram_size - 1);
    gf1_write16(high_reg, uint16_t(address >> 7));
    gf1_write16(low_reg, uint16_t((address & 0x7F) << 9));
}

void write_end_and_loop(const channel& c) {
    write_point(c, c.play_end, gf1::loop_end_high, gf1::loop_end_low);
    write_point(c, c.loop_start, gf1::loop_start_high, gf1::loop_start_low);
}

// Where the voice stands inside the sample it was playing, carried into the
// new sample; the last byte before the new end when it lies past it.
uint16_t carried_position(const channel& c) {
    // The channel's first sample number came without a note: there is no
    // earlier sample to measure in, and the new one is entered at its start.
    if (c.prev_sample == 0) return 0;
    uint16_t h = gf1_read16(gf1::read_address_high);
    uint16_t l = gf1_read16(gf1::read_address_low);
    uint16_t pos = uint16_t(h << 7 | ((l >> 9) & 0x7F));
    uint16_t rel = uint16_t(pos - uint16_t(state.sample_table.dram_start[c.prev_sample - 1]));
    // An empty new sample (play_end 0) has no last byte: its start.
    if (rel >= c.play_end) rel = c.play_end ? uint16_t(c.play_end - 1) : 0;
    return rel;
}

}  // namespace

// The volume word for channel volume v at the master volume, rounded to the
// nearest 64th, halves up.
uint16_t output_level(uint16_t v) {
    uint32_t m = state.master_volume.load(std::memory_order_relaxed);
    // Kept to the table: the fades stay within 0 to 64, the channels within 0 to 63.
    uint32_t i = (uint32_t(v) * (m > 64 ? 64 : m) + 32) >> 6;
    return volume_table[i > 63 ? 63 : i];
}

void ramp_down_pass() {
    for (int n = 0; n < state.channel_count; ++n) {
        channel& c = state.channels[n];
        gf1_voice(uint8_t(n));
        if (!position_moves(c)) continue;
        uint16_t level = output_level(c.old_volume);
        c.old_volume = 0;
        gf1_write8(gf1::volume_control, gf1::ramp_stop);
        uint16_t silence = volume_table[0];
        uint16_t lower = level < silence ? level : silence;
        uint16_t upper = level < silence ? silence : level;
        uint8_t direction = level >= silence ? gf1::ramp_down : gf1::ramp_up;
        gf1_write16(gf1::ramp_start, lower);
        gf1_write16(gf1::ramp_end, upper);
        gf1_write8(gf1::volume_control, direction);
    }
}

void voice_update_pass() {
    for (int n = 0; n < state.channel_count; ++n) {
        channel& c = state.channels[n];
        gf1_voice(uint8_t(n));
        bool changed = c.sample != c.prev_sample;
        if (c.trigger == trigger_note) {
            gf1_write8(gf1::voice_control, gf1::voice_stop);
            gf1_delay();
            write_point(c, c.start_offset, gf1::current_address_high, gf1::current_address_low);
            gf1_delay();
            // With the same sample the end and loop registers keep their values.
            if (changed) {
                write_end_and_loop(c);
                gf1_write8(gf1::voice_control, gf1::voice_stop);
            }
        } else if (c.trigger == trigger_sample) {
            // The same sample again without a note changes nothing.
            // Quirk kept on purpose: a pending 9xx offset is dropped too (the
            // start pass clears it), where 9xx alone would jump.
            if (changed) {
                uint16_t rel = carried_position(c);
                if (c.start_offset == 0) c.start_offset = rel;
                write_point(c, c.start_offset, gf1::current_address_high, gf1::current_address_low);
                gf1_delay();
                write_end_and_loop(c);
                // Runs on at once in the new sample; the start pass leaves it.
                gf1_write8(gf1::voice_control, uint8_t(c.voice_mode));
                gf1_delay();
            }
        } else if (c.start_offset != 0) {
            // 9xx alone: the running voice jumps inside its sample.
            write_point(c, c.start_offset, gf1::current_address_high, gf1::current_address_low);
            gf1_delay();
        }

        uint16_t a = output_level(c.old_volume);
        uint16_t b = output_level(c.volume);
        gf1_write8(gf1::volume_control, gf1::ramp_stop);
        if ((a >> 8) == (b >> 8)) {
            gf1_write16(gf1::current_volume, b);
        } else {
            gf1_write16(gf1::ramp_start, a < b ? a : b);
            gf1_write16(gf1::ramp_end, a < b ? b : a);
            gf1_write8(gf1::volume_control, a > b ? gf1::ramp_down : gf1::ramp_up);
        }
        gf1_write16(gf1::frequency, c.freq);
    }
}

void voice_start_pass() {
    for (int n = 0; n < state.channel_count; ++n) {
        channel& c = state.channels[n];
        gf1_voice(uint8_t(n));
        if (c.trigger == trigger_note) {
            gf1_write8(gf1::voice_control, uint8_t(c.voice_mode));
            gf1_delay();
        }
        c.trigger = trigger_none;
        c.start_offset = 0;
    }
}

}  // namespace player
