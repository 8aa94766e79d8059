// The 4-channel, 31-sample "M.K." module layout, written from patterns, orders and samples.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "../../player/mod_format.h"
#include "instruments.h"

namespace tune {

namespace mod = player::mod;  // the layout as the show's player reads it

constexpr int kChannels = 4;
constexpr int kRows = mod::rows_per_pattern;
constexpr int kSampleSlots = 31;
constexpr int kHeaderBytes = mod::header_size_31;
constexpr int kPatternBytes = kRows * kChannels * mod::cell_size;

struct Cell {
    uint8_t sample = 0;   // 0 = none, 1 to 31
    uint16_t period = 0;  // 0 = no note
    uint8_t effect = 0;   // 0 to 15
    uint8_t param = 0;

    bool operator==(const Cell&) const = default;
};

using Row = std::array<Cell, kChannels>;
using Pattern = std::array<Row, kRows>;

struct Module {
    std::string title;                // up to 20 characters
    std::vector<Instrument> samples;  // sample 1 first, at most 31
    std::vector<Pattern> patterns;
    std::vector<uint8_t> orders;  // the song positions, 1 to 128
    uint8_t restart = 0;          // song position to go on with after the last one
};

// The module file's bytes. Throws std::invalid_argument when a value breaks the format's limits.
std::vector<uint8_t> encode_module(const Module& module);

}  // namespace tune
