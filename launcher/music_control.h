// The launcher's music control: the three points at which the music comes into
// the launcher's flow, each reached only when a GUS was chosen.
#pragma once

#include <cstdint>

// After the dialogue: sets up the card at `gus_base`, loads the module and
// starts the player at volume 0. Returns whether the music plays.
bool music_start();
// In each of the 64 steps of the fade-in, after its two retraces: one step up.
void music_fade_in_step();
// After the viewer: fades the music and the frame colours out, then stops the player.
void music_closing_fade();

// The launcher's copy of the report viewer's frame colours (entries 0 to 15,
// red, green, blue, 6 bits), faded in place by the closing fade.
extern uint8_t frame_colours[48];
// One step of the colour fade, written to DAC entries 0 to 15.
void fade_frame_out_step();
