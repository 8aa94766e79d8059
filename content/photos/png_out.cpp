/*
 * Saves pictures as PNG files through libpng and widens them to the proportions of the screen. The
 * two functions are independent; a caller stretches first and then writes the result.
 */
#include "png_out.h"

#include <png.h>

#include <cmath>
#include <cstdio>

namespace photos {

bool write_png(const std::string& path, const Image8& img) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  // libpng reports errors by jumping back to this setjmp, which then returns nonzero. The block is
  // skipped, ok stays false and the cleanup below still runs.
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, f);
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < img.height; ++y)
      png_write_row(png, const_cast<png_bytep>(&img.rgb[static_cast<size_t>(y) * img.width * 3]));
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  // fclose comes first in the condition so that the file is closed in either case; it also reports
  // buffered data that could not be written.
  return std::fclose(f) == 0 && ok;
}

Image8 as_shown(const Image8& img) {
  Image8 out;
  out.width = static_cast<int>(std::lround(img.width * kPixelAspect));
  out.height = img.height;
  out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      // Maps the centre of an output pixel to source pixels; the clamp repeats the border columns
      // at both ends.
      float sx = std::clamp((x + 0.5f) / kPixelAspect - 0.5f, 0.0f, img.width - 1.0f);
      int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, img.width - 1);
      float t = sx - x0;
      for (int c = 0; c < 3; ++c) {
        float a = img.rgb[(static_cast<size_t>(y) * img.width + x0) * 3 + c];
        float b = img.rgb[(static_cast<size_t>(y) * img.width + x1) * 3 + c];
        out.rgb[(static_cast<size_t>(y) * out.width + x) * 3 + c] = static_cast<uint8_t>(std::lround(a + (b - a) * t));
      }
    }
  return out;
}

}  // namespace photos
