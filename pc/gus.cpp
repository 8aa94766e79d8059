#include "gus.h"

namespace pc {

void install_gus(Machine&, uint16_t) {}

}  // namespace pc
