/*
 * Holds the title show's data block and fills it either from formulas or from a file. The formulas
 * are separate functions, so a test can work out the byte it expects at any place.
 */
#include "fixture.h"

#include <cstring>
#include <vector>

#include "../support/run_output.h"

uint8_t title_data[title::data_bytes];

namespace fixture {

// The s / 80 term shifts the pattern from row to row: s = 0 gives 0 and s = 80 gives 241 % 17 = 3.
uint8_t logo_byte(int plane, int s) { return uint8_t((plane * 5 + s * 3 + s / 80) % 17); }

uint8_t logo_palette_byte(int i) {
    int entry = i / 3, c = i % 3;
    if (entry <= 16) return entry == 0 ? 0 : uint8_t(4 * entry - 1);
    return uint8_t((entry * 7 + c * 23) % 64);
}

uint8_t piece_byte(int piece, int plane, int s) { return uint8_t(piece * 31 + plane * 11 + s + s / 80); }

void load_made_up() {
    // Clearing first leaves zero in every part that the loops below do not fill.
    std::memset(title_data, 0, sizeof title_data);
    for (int p = 0; p < 4; ++p)
        for (int s = 0; s < title::plane_bytes; ++s) logo_picture[p * title::plane_bytes + s] = logo_byte(p, s);
    for (int i = 0; i < int(title::palette_bytes); ++i) logo_palette[i] = logo_palette_byte(i);
    for (int k = 0; k < int(title::piece_count); ++k)
        for (int p = 0; p < 4; ++p)
            for (int s = 0; s < title::plane_bytes; ++s) title_piece[k][p * title::plane_bytes + s] = piece_byte(k, p, s);
    for (int i = 0; i < int(title::palette_bytes); ++i) title_palette[i] = uint8_t(i % 64);
}

bool load_file(const std::string& path) {
    const std::vector<uint8_t> bytes = test_support::read_bytes(path);
    // A missing file reads as empty and fails here too, leaving the block unchanged.
    if (bytes.size() != sizeof title_data) return false;
    std::memcpy(title_data, bytes.data(), bytes.size());
    return true;
}

}  // namespace fixture
