// Makes the title show's built-in data:
//   make_title OUT_DIR
// writes OUT_DIR/title_data.bin (the pictures and palettes in the program's stored order),
// title_picture.bin and title_palette.bin (the whole title picture, one byte a pixel, and its
// palette), and previews as the screen shows them: logo.png, logo_dark.png and title.png.
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>

#include "pictures.h"
#include "png_out.h"

namespace {

void write_file(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace title_content;
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_title OUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    try {
        const IndexedPicture logo = make_logo();
        const Palette logo_pal = logo_palette();
        const TitleArt title = make_title_art();
        const std::vector<uint8_t> data = title_data(logo, logo_pal, title);
        write_file(dir + "/title_data.bin", data.data(), data.size());
        write_file(dir + "/title_picture.bin", title.picture.pixels.data(), title.picture.pixels.size());
        write_file(dir + "/title_palette.bin", title.palette.data(), title.palette.size());
        const auto preview = [&dir](const std::string& name, const IndexedPicture& pic, const Palette& pal) {
            if (!write_preview(dir + name, pic, pal, 640, 480)) throw std::runtime_error("cannot write " + dir + name);
        };
        preview("/logo.png", logo, logo_pal);
        preview("/logo_dark.png", logo, darkened(logo_pal));
        preview("/title.png", title.picture, title.palette);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_title: %s\n", e.what());
        return 1;
    }
    return 0;
}
