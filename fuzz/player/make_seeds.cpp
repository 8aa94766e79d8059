// Writes the seed corpus of the player's fuzz target: small modules of every
// variant, with every effect, loops, and files cut short.
//   make_seeds FOLDER
#include <cstdio>
#include <fstream>
#include <string>

#include "mod_builder.h"

namespace {

void write(const std::string& folder, const std::string& name, const ModBuilder& b) {
    std::vector<uint8_t> bytes = b.bytes();
    // Binary, so that no byte of the module is translated as a line end. The folder must exist
    // already, as ofstream does not create it.
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

ModBuilder base_module(const std::string& signature, int channels) {
    ModBuilder b;
    b.signature = signature;
    b.channels = channels;
    b.song_length = 3;
    b.restart = 1;
    b.orders[1] = 1;
    b.orders[2] = 2;
    // The first value is half the number of data bytes, 40 for 80, since module files count sample
    // lengths in two-byte words.
    b.sample(1) = {40, 0, 64, 0, 1, ramp_bytes(80, 0), false};
    b.sample(2) = {32, 3, 48, 8, 16, ramp_bytes(64, 0x80), false};
    b.sample(3) = {20, 13, 32, 4, 4, ramp_bytes(40, 0x40), false};
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    const char* signatures[] = {"M.K.", "FLT4", "6CHN", "8CHN", "OCTA", ""};
    const int channels[] = {4, 4, 6, 8, 8, 4};
    for (int v = 0; v < 6; ++v) {
        ModBuilder b = base_module(signatures[v], channels[v]);
        // Every effect and sub-effect with a few parameters, over the channels.
        int r = 0;
        for (int e = 0; e < 16; ++e) {
            for (int x = 0; x < 16; x += 5) {
                int effect = e, param = e == 14 ? (x << 4) | 3 : (x << 4) | (15 - x);
                int p = (r / 64) % 3, row = r % 64, ch = r % channels[v];
                b.cell(p, row, ch, uint8_t(1 + r % 3), r % 2 ? 428 : 0, uint8_t(effect), uint8_t(param));
                ++r;
            }
        }
        // Every E sub-effect once more, beside the others; speed 3 from the
        // first row, so that the fuzz target's ticks play all of pattern 0.
        for (int x = 0; x < 16; ++x) b.cell(0, 20 + x, (x + 1) % channels[v], 2, 214, 14, uint8_t(x << 4 | 2));
        b.cell(0, 0, 1, 0, 0, 0xF, 0x03);
        b.cell(2, 63, 0, 1, 113, 0xB, 0x00);
        write(folder, "variant" + std::to_string(v) + ".mod", b);
        b.truncate_at = 1084 + 1000;
        write(folder, "short" + std::to_string(v) + ".mod", b);
    }
    // Notes of all finetunes, slides to the bounds, cuts and delays.
    ModBuilder b = base_module("M.K.", 4);
    for (int f = 0; f < 16; ++f) b.sample(4 + f) = {12, uint8_t(f), uint8_t(f * 4), 2, 6, ramp_bytes(24, uint8_t(f)), false};
    for (int row = 0; row < 64; ++row) {
        b.cell(0, row, 0, uint8_t(4 + row % 16), uint16_t(113 + row * 11), 0x0, 0x37);
        b.cell(0, row, 1, 0, 0, 0x2, 0xFF);
        b.cell(0, row, 2, uint8_t(4 + row % 16), 856, 0x1, 0xFF);
        b.cell(0, row, 3, 0, uint16_t(row % 2 ? 907 : 108), 0xE, uint8_t(0xC0 | row % 8));
    }
    write(folder, "pitches.mod", b);
    // A full card: samples of FFFFh words keep their first 65534 bytes each
    // until the card's memory is full (samples 4 to 18); 19 and 20 no longer
    // fit, the small 21 fits the rest.
    ModBuilder full = base_module("M.K.", 4);
    for (int i = 4; i <= 20; ++i) full.sample(i) = {0xFFFF, 0, 64, 0, 1, {}, true};
    full.sample(21) = {7, 0, 64, 0, 1, {}, true};
    full.cell(0, 0, 0, 18, 428);
    full.cell(0, 1, 1, 21, 428);
    full.truncate_at = 1084 + 3 * 1024 + 100;
    write(folder, "full_card.mod", full);
    return 0;
}
