// PNG files of pictures.
#pragma once

#include <string>

#include "vga.h"

namespace pc {

// False when the picture is empty or the file cannot be written.
bool write_png(const std::string& path, const Image& image);

}  // namespace pc
