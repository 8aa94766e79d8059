// PNG files of pictures (libpng).
#pragma once

#include <string>

#include "vga.h"

namespace pc {

bool write_png(const std::string& path, const Image& image);

}  // namespace pc
