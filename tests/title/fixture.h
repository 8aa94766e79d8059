// The show's data block for tests: a small made-up set of pictures and palettes
// in the stored layout, or the built pictures read from their file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "title_data.h"

namespace fixture {

// Logo colours 0 to 16 in a pattern; the logo palette's greys 4i - 1 with other
// colours in entries 17 to 255; each piece its own byte pattern; title_palette
// component i equal to i mod 64; both work palette slots zero.
void load_made_up();
// The block from a file of the stored layout; false if it is missing or of another size.
bool load_file(const std::string& path);

uint8_t logo_byte(int plane, int s);
uint8_t logo_palette_byte(int i);
uint8_t piece_byte(int piece, int plane, int s);

}  // namespace fixture
