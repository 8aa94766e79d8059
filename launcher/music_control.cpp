#include "music_control.h"

#include <cstdint>

#include "frame_colours.h"
#include "launcher.h"
#include "palette_fade.h"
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

std::array<uint8_t, 48> frame_colours = viewer_frame::frame_colours;

void fade_frame_out_step() {
    fade_step_down(frame_colours.data(), int(frame_colours.size()));
    vga::dac_write(frame_colours.data(), 16);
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
