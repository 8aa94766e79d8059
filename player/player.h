// The MOD music player for the Gravis UltraSound, as the launcher uses it:
// card set-up, module load, start and stop, and the master volume of the fades.
#pragma once

#include <atomic>
#include <cstdint>

namespace player {

// Sets up the card at base port `gus_base` (210h to 260h), which the player
// uses from then on: computes `freq_table`, resets the GF1 and stops all voices.
void gus_init(uint16_t gus_base);
// Puts the song position at its start.
void song_reset();

// Values of `load_error`.
constexpr uint16_t load_ok = 0;
constexpr uint16_t load_cannot_open = 1;
constexpr uint16_t load_no_memory = 3;   // for the pattern block or the staging buffer

// The outcome of `mod_load`: `error` is `load_error`.
struct LoadResult {
    bool ok;
    uint16_t error;
};
// Loads the module named by an ASCIIZ name from the current directory.
LoadResult mod_load(const char* name);

// Hooks `player_irq` onto the timer and turns the card's line output on.
void player_start();
// Unhooks it, puts the timer back to 18.2 Hz and stops the voices.
void player_stop();

// Global volume 0 to 64, written whole by the launcher's fades and read by the
// timer interrupt: the player state's `master_volume`.
extern std::atomic<uint16_t>& master_volume;

}  // namespace player
