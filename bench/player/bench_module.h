// A busy module for the benchmarks: every channel has a note or an effect on
// every row, looped samples, slides, vibrato and arpeggio.
#pragma once

#include <cmath>
#include <string>

#include "mod_builder.h"

// Fills four patterns, played twice through eight orders, with a fixed cell pattern, so every run
// gives the player the same load. Sample s is 2000 * s words long and loops over its middle half:
// sample 8 has 16000 words and repeats words 4000 to 11999, at volume 64.
inline ModBuilder bench_module(int channels) {
    ModBuilder b;
    b.signature = channels == 4 ? "M.K." : channels == 6 ? "6CHN" : "8CHN";
    b.channels = channels;
    b.song_length = 8;
    b.restart = 0;
    for (int i = 0; i < 8; ++i) b.orders[i] = uint8_t(i % 4);
    for (int s = 1; s <= 8; ++s) {
        ModSample& m = b.sample(s);
        int words = 2000 * s;
        m.length_words = uint16_t(words);
        m.volume = uint8_t(40 + 3 * s);
        m.finetune = uint8_t(s % 3 == 0 ? 15 : s % 3);
        m.loop_start = uint16_t(words / 4);
        m.loop_length = uint16_t(words / 2);
        m.data.resize(size_t(words) * 2);
        for (size_t i = 0; i < m.data.size(); ++i)
            m.data[i] = uint8_t(int8_t(std::lround(90 * std::sin(0.05 * s * double(i)) * std::exp(-double(i) / (8000.0 * s)))));
    }
    const uint16_t notes[12] = {856, 762, 678, 604, 538, 480, 428, 381, 339, 302, 269, 240};
    const uint8_t effects[8][2] = {{0x0, 0x37}, {0x4, 0x46}, {0xA, 0x02}, {0x3, 0x08},
                                   {0x1, 0x02}, {0x6, 0x01}, {0xE, 0x93}, {0x5, 0x10}};
    for (int p = 0; p < 4; ++p)
        for (int row = 0; row < 64; ++row)
            for (int ch = 0; ch < channels; ++ch) {
                // k is even just where row + ch is even, so notes meet the even effect entries
                // (arpeggio among them) and noteless cells the odd ones, such as vibrato.
                int k = p * 64 + row + 5 * ch;
                bool note = (row + ch) % 2 == 0;
                const uint8_t* e = effects[k % 8];
                b.cell(p, row, ch, note ? uint8_t(1 + k % 8) : 0, note ? notes[k % 12] : 0, e[0], e[1]);
            }
    // Must follow the loops, as it replaces the cell they wrote there; effect F with 7Dh (125)
    // sets the tempo.
    b.cell(0, 0, 0, 1, 428, 0xF, 0x7D);
    return b;
}
