// The photo file: one record per report page, a 6-bit palette and a 320x200 picture of palette indices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "canvas.h"

namespace photos {

constexpr int kPhotoCount = 22;
constexpr size_t kPaletteBytes = 768;
constexpr size_t kPictureBytes = static_cast<size_t>(kPhotoW) * kPhotoH;
constexpr size_t kRecordBytes = kPaletteBytes + kPictureBytes;  // 64768
constexpr int kMaxColours = 240;                                // pixel values 0-239; entries 240-255 stay zero

// An 8-bit colour component as a 6-bit DAC value: round(v * 63 / 255).
constexpr uint8_t to_dac6(uint8_t v) { return static_cast<uint8_t>((v * 63 + 127) / 255); }
// A 6-bit DAC value as the 8-bit component it shows.
constexpr uint8_t from_dac6(uint8_t v) { return static_cast<uint8_t>((v * 255 + 31) / 63); }

// The true-colour photo of a page (0-21).
Image8 render_photo(int page);
// Reduces a 320x200 picture to at most 240 colours: one record of kRecordBytes.
std::vector<uint8_t> make_record(const Image8& picture);
// A record as the viewer shows it: each pixel in its palette colour, through the 6-bit DAC.
Image8 record_picture(const uint8_t* record);
// All 22 records, page 0 first.
std::vector<uint8_t> build_photo_file();

}  // namespace photos
