/*
 * Steps palette components in place, one unit a call.
 */
#include "palette_fade.h"

#include <algorithm>

void fade_step_up(uint8_t* components, const uint8_t* target, int count) {
    // A component above its target drops straight to it: 40 towards 10 gives 10.
    for (int i = 0; i < count; ++i) components[i] = uint8_t(std::min(components[i] + 1, int(target[i])));
}

void fade_step_down(uint8_t* components, int count) {
    for (int i = 0; i < count; ++i)
        if (components[i] > 0) --components[i];
}
