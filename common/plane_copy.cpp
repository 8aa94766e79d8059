/*
 * Feeds a picture stored plane after plane to the shared four-plane copy.
 */
#include "plane_copy.h"

namespace vga {

void copy_planar_picture(const uint8_t* picture, uint16_t row_bytes, int rows, uint16_t offset, uint16_t pitch) {
    // 80 bytes by 200 rows gives 16000, so plane 2 starts at byte 32000.
    const uint32_t plane_bytes = uint32_t(row_bytes) * uint32_t(rows);
    copy_four_planes(offset, row_bytes, rows, pitch,
                     [=](uint32_t k, int p) { return picture[uint32_t(p) * plane_bytes + k]; });
}

}  // namespace vga
