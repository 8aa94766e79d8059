// The tune's instruments, synthesized from oscillators, noise, envelopes and filters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tune {

struct Instrument {
    std::string name;          // sample name, and the name the score calls it by
    std::vector<int8_t> data;  // signed 8-bit points, an even count
    int loop_start = 0;        // bytes, even
    int loop_length = 0;       // bytes, even; 0 plays once
    int volume = 64;           // default volume, 0 to 64
    int natural_note = 12;     // the note at which it sounds at the rate it was made for
};

// All instruments in sample-number order (the first is sample 1).
std::vector<Instrument> make_instruments();

}  // namespace tune
