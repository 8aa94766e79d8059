/*
 * Checks the picture's size against its buffer, opens the file and passes the stream to a helper
 * that drives libpng from header to end chunk. The stream is opened and closed outside that
 * helper, so a libpng error, which makes the helper return false, still gets the file closed.
 */
#include "png_file.h"

#include <png.h>

#include <cstdio>

namespace pngfile {

namespace {

constexpr int quick_level = 3;

// libpng reports its errors by a long jump back here; nothing with a destructor lives in this frame.
bool write_rows(std::FILE* f, int width, int height, const uint8_t* rgb, Compression compression) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The jump buffer lives inside png, so setjmp must come after both null tests.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    if (compression == Compression::quick) png_set_compression_level(png, quick_level);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(rgb + size_t(y) * width * 3));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_rgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
               Compression compression) {
    if (width <= 0 || height <= 0 || rgb.size() != size_t(width) * size_t(height) * 3) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = write_rows(f, width, height, rgb.data(), compression);
    // The close comes first so that it runs even after a failed write; it flushes buffered bytes,
    // so a full disk may show only here.
    return std::fclose(f) == 0 && written;
}

}  // namespace pngfile
