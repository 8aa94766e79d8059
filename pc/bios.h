// The PC's BIOS: the default handlers of the vector table, the timer tick
// (int 8) that counts the time of day, and the keyboard handler (int 9).
#pragma once

#include <cstdint>

namespace pc {

class Machine;

constexpr uint32_t bda_tick_count = 0x46C;   // 0040:006Ch, a doubleword
constexpr uint32_t bda_midnight = 0x470;     // 0040:0070h
constexpr uint32_t ticks_per_day = 0x1800B0;

void install_bios_handlers(Machine& m);

}  // namespace pc
