// The step of every palette fade: each component moves by 1 toward its target.
// The caller writes the palette to the DAC when the step is done.
#pragma once

#include <cstdint>

// Up: each of the `count` components becomes the smaller of itself + 1 and
// the same component of `target`.
void fade_step_up(uint8_t* components, const uint8_t* target, int count);
// Down: each of the `count` components becomes the larger of itself - 1 and 0.
void fade_step_down(uint8_t* components, int count);
