#include "music_control.h"

// No music player is linked in yet: the card is left untouched and the
// launcher goes on as without a GUS.
bool music_start() { return false; }

void music_fade_in_step() {}

void music_closing_fade() {}
