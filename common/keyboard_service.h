// The keyboard service: an int 9 handler that keeps a table of the keys held.
// Programs read keys only by polling `key_state`.
#pragma once

#include <atomic>
#include <cstdint>

#include "pc.h"

// Entry 1 while the last byte for the key was its make code, 0 after its break
// code or before any byte. Index: scan code (low 7 bits), plus 80h after E0h.
extern std::atomic<uint8_t> key_state[256];
// 80h after an E0h byte, 0 after any other byte; used by `kbd_irq` only.
extern uint8_t key_prefix;
// The int 9 vector that `kbd_install` found.
extern pc::FarPtr old_kbd_vector;

void kbd_install();   // saves the int 9 vector and sets int 9 to `kbd_irq`; leaves `key_state` as it is
void kbd_remove();    // sets int 9 back to `old_kbd_vector`; leaves `key_state` as it is
void kbd_irq();       // the int 9 handler: takes one keyboard byte into `key_state`

// The `key_state` entries the programs read.
namespace scan {
constexpr uint8_t esc = 0x01;
constexpr uint8_t digit_1 = 0x02;   // digits 1 to 6 of the main keyboard: 02h to 07h
constexpr uint8_t y = 0x15;
constexpr uint8_t n = 0x31;
constexpr uint8_t grey_up = 0xC8;
constexpr uint8_t grey_left = 0xCB;
constexpr uint8_t grey_right = 0xCD;
constexpr uint8_t grey_down = 0xD0;
}  // namespace scan
