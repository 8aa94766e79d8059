// PNG files of 8-bit RGB pictures (libpng), for the PC's shots and the
// content generators' previews.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pngfile {

// zlib's effort: `standard` is zlib's default; `quick` for runs that write many pictures.
enum class Compression { standard, quick };

// Writes width x height pixels, 3 bytes each (red, green, blue), row by row.
// False when the picture is empty, `rgb` is not that size, or the file cannot be written.
bool write_rgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
               Compression compression = Compression::standard);

}  // namespace pngfile
