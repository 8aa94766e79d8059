// The step of every palette fade: each component moves by 1 toward its target.
// The caller writes the palette to the DAC when the step is done. Inline, so
// that each fade's loop is compiled for its own palettes and length.
#pragma once

#include <algorithm>
#include <cstdint>

// Up: each of the `count` components becomes the smaller of itself + 1 and
// the same component of `target`.
inline void fade_step_up(uint8_t* components, const uint8_t* target, int count) {
    for (int i = 0; i < count; ++i) components[i] = uint8_t(std::min(components[i] + 1, int(target[i])));
}

// Down: each of the `count` components becomes the larger of itself - 1 and 0.
inline void fade_step_down(uint8_t* components, int count) {
    for (int i = 0; i < count; ++i)
        if (components[i] > 0) --components[i];
}
