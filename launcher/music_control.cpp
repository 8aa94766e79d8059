#include "music_control.h"

#include <cstdint>

#include "launcher.h"
#include "player.h"
#include "retrace_wait.h"
#include "vga_access.h"

namespace {
constexpr int closing_fade_steps = 64;
// Set once the player runs: the fades and the stop act only then.
bool music_on = false;
}  // namespace

// The music module, looked up by DOS in the current directory.
const char module_name[] = "kvn_px27.001";

// The launcher's copy of the report viewer's frame colours (entries 0 to 15,
// red, green, blue, 6 bits), faded in place by the closing fade.
uint8_t frame_colours[48] = {
    0,  0,  0,  23, 47, 63, 17, 42, 59, 13, 38, 55, 8,  34, 51, 5,  30, 47, 1,  26, 43, 0,  23, 39,
    42, 63, 63, 0,  23, 39, 0,  21, 37, 0,  20, 36, 0,  18, 34, 0,  17, 32, 63, 63, 21, 57, 54, 0,
};

// One step of the colour fade: every component one lower, not below 0, and
// entries 0 to 15 written from the copy (never read from the DAC).
void fade_frame_out_step() {
    for (uint8_t& c : frame_colours) {
        int v = c - 1;
        c = uint8_t(v <= 0 ? 0 : v);
    }
    vga::dac_write(frame_colours, 16);
}

bool music_start() {
    player::gus_init(gus_base);
    player::song_reset();
    // A module that does not load leaves the card set up and silent: the show
    // goes on as without a GUS (no player, no fades, no stop).
    if (!player::mod_load(module_name).ok) return false;
    player::master_volume = 0;
    player::player_start();
    music_on = true;
    return true;
}

void music_fade_in_step() {
    if (!music_on) return;
    player::master_volume = uint16_t(player::master_volume + 1);   // one whole-word store
}

void music_closing_fade() {
    if (!music_on) return;
    for (int step = 0; step < closing_fade_steps; ++step) {
        wait_retrace();
        wait_retrace();
        fade_frame_out_step();
        player::master_volume = uint16_t(player::master_volume - 1);
    }
    player::player_stop();
    music_on = false;
}
