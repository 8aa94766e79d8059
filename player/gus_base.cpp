// The card's base port on its own, so that a launcher defining it takes its place.
#include "player.h"

uint16_t gus_base = 0x200;
