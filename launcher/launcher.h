// The launcher: the console dialogue, the two display programs run one after
// the other, the closing text.
#pragma once

#include <cstdint>

#include "pc.h"

extern uint8_t gus_present;     // 1 once the user answered Y and chose a port
extern uint16_t gus_base;       // base port of the GUS: 200h + 10h x port key
extern pc::dos::ExecBlock exec_block;

extern const char greeting_text[];
extern const char port_prompt_text[];
extern const char* const port_texts[6];
extern const char closing_text[];
extern const char title_show_name[];
extern const char viewer_name[];
extern const uint8_t exec_tail[4];

// Polls for N or Y (N first); on Y echoes it with the port prompt. Returns whether Y was pressed.
bool wait_for_answer();
// Polls the digit keys 1 to 6 in order; the first one held chooses the port: echoes it and adds 10h x k to `gus_base`.
void wait_for_port();
// Runs a program of the current directory by DOS EXEC, whatever the outcome.
void exec_program(const char* name);

[[noreturn]] void launcher_main();
