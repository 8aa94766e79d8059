// Writes a small fixture module for listening and measuring:
//   make_fixture_mod [--single] OUT.mod
// Sample 1 is one 32-point cycle of a sine, looped; sample 2 a 64-point
// square, looped. Pattern 0 holds C-2 (period 428) on channel 0 for the whole
// pattern, and a short tune on channels 1 to 3; pattern 1 an arpeggio and a
// vibrato. Speed 6 at 125 beats a minute. With --single, only the C-2 of
// channel 0 plays, in pattern 0 (for measuring its pitch).
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "mod_builder.h"

int main(int argc, char** argv) {
    bool single = argc == 3 && std::string(argv[1]) == "--single";
    if (argc != 2 && !single) {
        std::fprintf(stderr, "usage: make_fixture_mod [--single] OUT.mod\n");
        return 2;
    }
    ModBuilder b;
    b.song_length = single ? 1 : 2;
    b.orders[1] = 1;
    ModSample& sine = b.sample(1);
    sine.length_words = 16;
    sine.volume = 64;
    sine.loop_start = 0;
    sine.loop_length = 16;
    for (int i = 0; i < 32; ++i) sine.data.push_back(uint8_t(int8_t(std::lround(100 * std::sin(2 * M_PI * i / 32)))));
    ModSample& square = b.sample(2);
    square.length_words = 32;
    square.volume = 40;
    square.loop_start = 0;
    square.loop_length = 32;
    for (int i = 0; i < 64; ++i) square.data.push_back(uint8_t(int8_t(i < 32 ? 60 : -60)));

    b.cell(0, 0, 0, 1, 428);
    if (single) b.orders[1] = 0;
    const uint16_t tune[8] = {428, 381, 339, 320, 285, 254, 226, 214};
    for (int r = 0; r < 64; r += 8) {
        b.cell(0, r, 1, 2, tune[(r / 8) % 8]);
        b.cell(0, r + 4, 2, 2, tune[(r / 8 + 2) % 8] * 2 > 856 ? 856 : tune[(r / 8 + 2) % 8] * 2);
    }
    b.cell(0, 32, 3, 1, 214, 0xC, 0x20);
    b.cell(1, 0, 0, 1, 428, 0x0, 0x47);
    for (int r = 1; r < 32; ++r) b.cell(1, r, 0, 0, 0, 0x0, 0x47);
    b.cell(1, 32, 0, 1, 428, 0x4, 0x48);
    for (int r = 33; r < 64; ++r) b.cell(1, r, 0, 0, 0, 0x4, 0x00);
    b.cell(1, 0, 1, 2, 856, 0x3, 0x00);
    b.cell(1, 16, 1, 0, 214, 0x3, 0x04);
    b.cell(1, 48, 2, 2, 320, 0xA, 0x02);

    if (single) {
        b.patterns.resize(1);
        b.patterns[0].assign(size_t(b.pattern_bytes()), 0);
        b.cell(0, 0, 0, 1, 428);
    }
    std::vector<uint8_t> bytes = b.bytes();
    std::ofstream out(argv[argc - 1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return out ? 0 : 1;
}
