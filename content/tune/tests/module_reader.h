// Reads a 31-sample module back from its bytes, independently of the writer, and walks its
// song as the format's rules play it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tune_test {

struct SampleRecord {
    std::string name;
    int length = 0;  // bytes
    int finetune = 0;
    int volume = 0;
    int loop_start = 0;   // bytes
    int loop_length = 0;  // bytes
    bool looped() const { return loop_length > 2; }
};

struct CellData {
    int sample = 0, period = 0, effect = 0, param = 0;
};

struct ModuleFile {
    std::string title;
    std::string signature;
    std::array<SampleRecord, 31> samples;
    int song_length = 0, restart = 0;
    std::array<int, 128> orders{};
    int pattern_count = 0;
    size_t pattern_bytes = 0;
    size_t expected_size = 0;                                    // header + patterns + every sample's data
    std::vector<std::vector<std::array<CellData, 4>>> patterns;  // [pattern][row][channel]
    std::array<std::vector<int8_t>, 31> data;
};

// Throws std::runtime_error when the bytes are not a 4-channel "M.K." module or are shorter
// than its header announces.
ModuleFile read_module(const std::vector<uint8_t>& bytes);

// One row as the walk plays it.
struct RowVisit {
    int position;  // song position of the pattern
    int pattern;
    int row;
    int speed;  // ticks of this row, after its own speed command
    int rate;   // ticks a second for this row's later ticks
    const std::array<CellData, 4>& cells;
};

struct Walk {
    long rows = 0, ticks = 0;
    double seconds = 0;
    // Where the song went back to, and the speed and rate of that row the first time and now.
    int loop_position = -1, loop_row = -1;
    int first_speed = 0, first_rate = 0, again_speed = 0, again_rate = 0;
    long ticks_before_loop_target = 0;  // ticks played before the loop target was first reached
    double seconds_before_loop_target = 0;
};

// Plays the song's rows from the start until a song position and row come round again
// (the song never ends): order table, restart, pattern breaks, position jumps, speed and
// tempo. `visit` sees every row played, in order.
Walk walk_song(const ModuleFile& m, const std::function<void(const RowVisit&)>& visit = {});

}  // namespace tune_test
