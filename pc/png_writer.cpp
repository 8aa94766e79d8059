#include "png_writer.h"

#include "png_file.h"

namespace pc {

bool write_png(const std::string& path, const Image& image) {
    // Quick compression: shots are many, and small either way.
    return pngfile::write_rgb(path, image.width, image.height, image.rgb, pngfile::Compression::quick);
}

}  // namespace pc
