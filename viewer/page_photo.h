// The page photos: one record a page in the photo file, read on every page
// change, put into the photo window and faded in and out.
#pragma once

#include <array>
#include <cstdint>

namespace photo {
constexpr uint32_t record_size = 64768;
constexpr uint16_t palette_size = 768;
constexpr uint16_t picture_size = 64000;   // 320x200, one byte a pixel, top row first
constexpr uint8_t colour_base = 16;        // pixel v shows in colour v + 16 (mod 256)
constexpr uint8_t black_pixel = uint8_t(0x100 - colour_base);   // shows in colour 0, the frame's black
constexpr uint8_t open_read_write = 0xC2;  // read/write, deny none, not inherited
constexpr uint8_t open_read_only = 0xC0;   // read only, deny none, not inherited
constexpr int fade_steps = 64;
}  // namespace photo

// The record's palette: target of the fade-in; its entry j shows as DAC entry 16 + j.
extern std::array<uint8_t, photo::palette_size> photo_palette;
// The record's picture.
extern std::array<uint8_t, photo::picture_size> photo_buffer;
extern const char photo_file_name[13];   // "kvn_px27.002", in the current directory
extern uint16_t photo_file_handle;       // valid from the open to the close within one call

void show_page_photo();       // fades out, reads the record at `photo_file_offset`, copies it, fades in
void fade_photo_out_step();   // entries 16 to 255 one step toward black, all 256 to the DAC
void fade_photo_in_step();    // entries 16 to 255 one step toward `photo_palette`, all 256 to the DAC
// Reads the record at `photo_file_offset` into `photo_palette` and
// `photo_buffer`. What the file does not hold of the record stays black: a
// palette component 0, a pixel `black_pixel`. False, with both all black, when
// the file cannot be opened, moved in or read.
bool read_photo_record();
