/*
 * Writes palette pixels as an RGB PNG through libpng, repeating each pixel as a square of `scale`
 * by `scale`. Failures to open the file, to set up libpng or to write all leave as exceptions.
 */
#include "preview_png.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace font {

Palette16 text_palette() {
  Palette16 p;
  // Every index but paper (4) and ink (8) is magenta, so a stray pixel value stands out.
  p.fill({63, 0, 63});
  p[4] = {8, 34, 51};
  p[8] = {42, 63, 63};
  return p;
}

void write_preview_png(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                       const Palette16& palette, int scale) {
  // Closes the file on every way out, the exceptions included.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) throw std::runtime_error("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  // Stays null if the first call failed, so one test covers both.
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("cannot set up PNG output for " + path);
  }
  // libpng reports an error by jumping back here, so this must precede the calls that write.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("error writing " + path);
  }
  png_init_io(png, file.get());
  const int w = width * scale, h = height * scale;
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(std::size_t(w) * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const auto& c = palette[pixels[std::size_t(y / scale) * width + x / scale] & 15];
      // Widens 6 bits to 8 by repeating the top bits: 63 becomes 252 + 3 = 255, and 0 stays 0.
      for (int k = 0; k < 3; ++k) row[std::size_t(x) * 3 + k] = png_byte(c[k] << 2 | c[k] >> 4);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
}

}  // namespace font
