// The title show's pictures and palettes, held in the image in the order they
// are stored. The work palettes live in the palette slots behind two pieces and
// are changed in place, so the whole block is writable.
#pragma once

#include <cstdint>

namespace title {

constexpr uint16_t plane_bytes = 16000;        // of a 320x200 planar_picture: 200 rows of 80 bytes
constexpr uint16_t row_bytes = 80;
constexpr int picture_rows = 200;
constexpr uint32_t picture_bytes = 4 * plane_bytes;
constexpr uint32_t palette_bytes = 768;
constexpr uint32_t piece_count = 6;
constexpr uint32_t data_bytes = 7 * picture_bytes + 4 * palette_bytes;   // 451072

}  // namespace title

// logo_picture, its palette; top-left piece, title_palette; top-right piece,
// dark_logo_palette; bottom-left, bottom-right, middle-left pieces; middle-right
// piece, title_fade_palette.
extern uint8_t title_data[title::data_bytes];

namespace title {

constexpr uint32_t logo_picture_at = 0;
constexpr uint32_t logo_palette_at = logo_picture_at + picture_bytes;
constexpr uint32_t top_left_at = logo_palette_at + palette_bytes;
constexpr uint32_t title_palette_at = top_left_at + picture_bytes;
constexpr uint32_t top_right_at = title_palette_at + palette_bytes;
constexpr uint32_t dark_logo_palette_at = top_right_at + picture_bytes;
constexpr uint32_t bottom_left_at = dark_logo_palette_at + palette_bytes;
constexpr uint32_t bottom_right_at = bottom_left_at + picture_bytes;
constexpr uint32_t middle_left_at = bottom_right_at + picture_bytes;
constexpr uint32_t middle_right_at = middle_left_at + picture_bytes;
constexpr uint32_t title_fade_palette_at = middle_right_at + picture_bytes;
static_assert(title_fade_palette_at + palette_bytes == data_bytes);

}  // namespace title

// The logo, a 320x200 planar_picture in colours 0 to 16, followed by the logo
// palette, which the logo phase fades in place.
inline uint8_t* const logo_picture = title_data + title::logo_picture_at;
inline uint8_t* const logo_palette = title_data + title::logo_palette_at;
// The six 320x200 crops of the 360x480 title picture, in the stored order.
inline uint8_t* const title_piece[title::piece_count] = {
    title_data + title::top_left_at,    title_data + title::top_right_at,  title_data + title::bottom_left_at,
    title_data + title::bottom_right_at, title_data + title::middle_left_at, title_data + title::middle_right_at,
};
// Where each piece's top-left four pixels go in the 360x480 screen: row x 90 + x / 4.
inline constexpr uint16_t title_piece_offset[title::piece_count] = {0, 10, 25200, 25210, 17280, 17290};
// The colours of the title picture, the target of the fade-in.
inline uint8_t* const title_palette = title_data + title::title_palette_at;
// All zero at the start; the darkened logo palette during the logo phase.
inline uint8_t* const dark_logo_palette = title_data + title::dark_logo_palette_at;
// All zero at the start; the palette shown while the title fades in and out.
inline uint8_t* const title_fade_palette = title_data + title::title_fade_palette_at;
