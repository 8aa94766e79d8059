// Key scripts: one event a line, "SECONDS ACTION KEY"; '#' starts a comment.
// ACTION is down, up or tap (down, then up 0.1 s later).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "keys.h"

namespace pc {

class Machine;

struct KeyEvent {
    uint64_t time;    // nanoseconds of machine time
    bool down;
    const KeyDef* key;
};

// Parses a script; on a bad line returns false with a message naming it.
bool parse_key_script(const std::string& text, std::vector<KeyEvent>& events, std::string& error);
bool load_key_script(const std::string& path, std::vector<KeyEvent>& events, std::string& error);
// Schedules the events on the machine's keyboard.
void schedule_keys(Machine& m, const std::vector<KeyEvent>& events);

}  // namespace pc
