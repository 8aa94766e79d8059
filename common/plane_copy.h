// The per-byte four-plane copy into unchained video memory: for every screen
// byte, planes 0 to 3 in turn, each with a map mask write before its byte.
#pragma once

#include <cstdint>

#include "vga_access.h"

namespace vga {

// Fills `rows` rows of `row_bytes` bytes of every plane, the first at byte
// `offset`, each `pitch` bytes after the one before; the rest of each screen
// row keeps what it held. Plane p of the k-th byte, counted row by row, gets
// `source(k, p)`.
template <class Source>
void copy_four_planes(uint16_t offset, uint16_t row_bytes, int rows, uint16_t pitch, Source source) {
    uint32_t k = 0;
    for (int row = 0; row < rows; ++row, offset = uint16_t(offset + pitch)) {
        const uint32_t row_end = k + row_bytes;
        for (uint16_t at = offset; k < row_end; ++k, ++at) {
            auto plane = [&](int p) {
                sequencer_write(seq_map_mask, uint8_t(1 << p));
                video_write8(at, source(k, p));
            };
            plane(0);
            plane(1);
            plane(2);
            plane(3);
        }
    }
}

// The copy of a `planar_picture` of `rows` rows of `row_bytes` bytes a plane,
// its four planes one after another.
void copy_planar_picture(const uint8_t* picture, uint16_t row_bytes, int rows, uint16_t offset, uint16_t pitch);

}  // namespace vga
