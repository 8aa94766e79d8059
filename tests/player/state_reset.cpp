/*
 * Sets the player's globals to fixed starting values so that tests sharing one process do not
 * inherit song, clock or card state; it only writes memory, and unhooks no interrupt and frees no
 * block.
 */
#include "state_reset.h"

#include "state.h"

namespace test {

void reset_player() {
    using namespace player;
    gus_base = 0x200;
    freq_table.fill(0);
    channels = {};
    channel_count = 4;
    speed = 0;
    tick_countdown = 0;
    tick_step = 0;
    row = 0;
    order_pos = 0;
    break_row = 0;
    song_length = 0;
    restart_pos = 0;
    order_table.fill(0);
    pattern_seg = 0;
    pattern_ptr = 0;
    playing_pos = 0;
    master_volume = 64;
    mod_handle = 0;
    mod_header.fill(0);
    mod_31_samples = 0;
    sample_table = {};
    load_error = 0;
    old_timer_vector = {};
    tick_accum = 0;
    phase = 0;
    bios_chain_count = 0;
}

}  // namespace test
