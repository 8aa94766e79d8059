// Writes the photo file kvn_px27.002 and, optionally, PNG previews of its 22 records as the viewer shows them:
// photo_NN.png pixel for pixel, shown_NN.png in the proportions of the screen.
//   make_photos OUTPUT [--preview DIR]
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "photo_file.h"
#include "png_out.h"

int main(int argc, char** argv) {
    using namespace photos;
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--preview") == 0)) {
        std::fprintf(stderr, "usage: make_photos OUTPUT [--preview DIR]\n");
        return 2;
    }
    std::vector<uint8_t> file = build_photo_file();
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "make_photos: cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc == 4) {
        std::filesystem::create_directories(argv[3]);
        for (int page = 0; page < kPhotoCount; ++page) {
            Image8 shown = record_picture(&file[page * kRecordBytes]);
            char name[32];
            std::snprintf(name, sizeof name, "photo_%02d.png", page);
            std::string pixels = std::string(argv[3]) + "/" + name;
            std::snprintf(name, sizeof name, "shown_%02d.png", page);
            std::string stretched = std::string(argv[3]) + "/" + name;
            if (!write_png(pixels, shown) || !write_png(stretched, as_shown(shown))) {
                std::fprintf(stderr, "make_photos: cannot write previews in %s\n", argv[3]);
                return 1;
            }
        }
    }
    return 0;
}
