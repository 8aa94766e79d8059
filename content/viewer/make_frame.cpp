// make_frame OUT_BIN: draws the frame picture and writes its four `frame_piece`s.
#include <fstream>
#include <iostream>

#include "frame.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_frame OUT_BIN\n";
        return 2;
    }
    const auto pieces = viewer_content::frame_pieces(viewer_content::make_frame_picture());
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(pieces.data()), static_cast<std::streamsize>(pieces.size()));
    // One check covers both opening and writing, since a stream that failed to open stays failed
    // and ignores the write. Exit code 1 means a failed write, 2 wrong usage.
    if (!out) {
        std::cerr << argv[1] << ": cannot write\n";
        return 1;
    }
    return 0;
}
