/*
 * Scales an indexed picture into an RGB buffer through its palette, then has libpng write it,
 * turning failures to open, encode or close into exceptions.
 */
#include "png_out.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>

namespace title_content {

void write_preview(const std::string& path, const IndexedPicture& pic, const Palette& pal, int shown_w, int shown_h) {
  std::vector<uint8_t> rgb(static_cast<size_t>(shown_w) * shown_h * 3);
  for (int y = 0; y < shown_h; ++y)
    for (int x = 0; x < shown_w; ++x) {
      // Integer division picks the source pixel and stays in range: for width 320 shown at 640, x
      // = 639 gives 319.
      const uint8_t c = pic.at(x * pic.width / shown_w, y * pic.height / shown_h);
      for (int k = 0; k < 3; ++k)
        rgb[(static_cast<size_t>(y) * shown_w + x) * 3 + k] = static_cast<uint8_t>(pal[c * 3 + k] * 255 / 63);
    }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back to setjmp; volatile keeps this flag's value defined
  // after such a jump, so the cleanup still runs before the throw.
  volatile bool ok = false;
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, f);
    png_set_IHDR(png, info, shown_w, shown_h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < shown_h; ++y) png_write_row(png, &rgb[static_cast<size_t>(y) * shown_w * 3]);
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  if (std::fclose(f) != 0 || !ok) throw std::runtime_error("cannot write " + path);
}

}  // namespace title_content
