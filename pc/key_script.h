// Key scripts: one event a line, "SECONDS ACTION KEY"; '#' starts a comment.
// ACTION is down, up or tap (down, then up 0.1 s later).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "keys.h"

namespace pc {

class Machine;

// A key going down or up at a machine time, in 8 bytes, so that long scripts stay small.
class KeyEvent {
public:
    static constexpr uint64_t max_time = (uint64_t(1) << 55) - 1;   // nanoseconds

    KeyEvent(uint64_t time, bool down, const KeyDef* key)
        : bits_(time << 9 | uint64_t(down) << 8 | uint64_t(key - all_keys())) {}
    uint64_t time() const { return bits_ >> 9; }
    bool down() const { return bits_ >> 8 & 1; }
    const KeyDef* key() const { return all_keys() + (bits_ & 0xFF); }

private:
    uint64_t bits_;
};

// Parses a script into events in time order (lines of the same time in their order); on a bad line
// returns false with a message naming it.
bool parse_key_script(const std::string& text, std::vector<KeyEvent>& events, std::string& error);
// The same for a file, read a line at a time; an unreadable file is a message too.
bool load_key_script(const std::string& path, std::vector<KeyEvent>& events, std::string& error);
// Schedules the events on the machine's keyboard; they must stay in place while the machine runs.
void schedule_keys(Machine& m, const std::vector<KeyEvent>& events);

}  // namespace pc
