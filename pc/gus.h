// The sound card: a Gravis UltraSound's GF1 synthesizer at a base port.
#pragma once

#include <cstdint>

namespace pc {

class Machine;

// Puts the card on the machine's bus at `base` (210h to 260h) and makes it the sound source.
void install_gus(Machine& m, uint16_t base);

}  // namespace pc
