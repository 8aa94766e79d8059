// frame_preview PIECES_BIN REPORT_TEXT_BIN FONT_SHEET_BIN|- PAGE ROW OUT_PNG OUT_SCREEN_PNG
// Puts the frame back together from its pieces, shows a page's text in the text window from buffer
// row ROW on, and writes the picture in `frame_colours`: once pixel for pixel, once at the 4:3
// shape of the screen. The text is drawn with the viewer's `font_sheet` if one is given, else
// each character as a plain block.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "frame.h"
#include "png_file.h"
#include "report_text.h"

namespace {

using viewer_content::Picture;
namespace layout = viewer_content::layout;

std::vector<uint8_t> read_file(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A stand-in cell for character ch: ink blocks shaped roughly like the character's class.
void stand_in_cell(Picture& pic, int x0, int y0, char ch) {
    const uint8_t ink = 8;
    auto put = [&](int x, int y, int w, int h) {
        for (int y1 = y; y1 < y + h; ++y1)
            for (int x1 = x; x1 < x + w; ++x1) pic.at(x0 + x1, y0 + y1) = ink;
    };
    if (ch == ' ') return;
    if (ch == '.' || ch == ',') return put(2, 6, 2, 2);
    if (ch == '-') return put(1, 4, 5, 1);
    if (ch == '{' || ch == '|' || ch == '}') return put(0, 1, 8, 7);  // the emblem
    if (ch >= 'a' && ch <= 'z') {
        const bool descender = std::string("gjpqy").find(ch) != std::string::npos;
        const bool ascender = std::string("bdfhklt").find(ch) != std::string::npos;
        return put(1, ascender ? 1 : 3, 5, descender ? 6 : (ascender ? 6 : 4));
    }
    put(1, 1, 5, 6);
}

// Draws character ch from `font_sheet` (320x31, four planes of 2480 bytes) at (x0, y0).
void font_cell(Picture& pic, int x0, int y0, char ch, const std::vector<uint8_t>& sheet) {
    const int k = ch - 0x20;
    const int g = k < 39 ? 2 * k : k < 79 ? 720 + 2 * (k - 39) : 1520 + 2 * (k - 79);
    for (int r = 0; r < 9; ++r)
        for (int i = 0; i < 8; ++i) pic.at(x0 + i, y0 + r) = sheet[(i % 4) * 2480 + g + 80 * r + i / 4];
}

// Nearest-neighbour scaling to w x h, each pixel in its 8-bit colour.
std::vector<uint8_t> to_rgb(const Picture& pic, int w, int h) {
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto& c = viewer_content::frame_colours.at(pic.at(x * pic.width / w, y * pic.height / h) & 15);
            for (uint8_t v : c) rgb.push_back(static_cast<uint8_t>((v * 255 + 31) / 63));
        }
    return rgb;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 8) {
        std::cerr
            << "usage: frame_preview PIECES_BIN REPORT_TEXT_BIN FONT_SHEET_BIN|- PAGE ROW OUT_PNG OUT_SCREEN_PNG\n";
        return 2;
    }
    const auto pieces = read_file(argv[1]);
    const auto text = read_file(argv[2]);
    const auto font = std::string(argv[3]) == "-" ? std::vector<uint8_t>() : read_file(argv[3]);
    const int page = std::stoi(argv[4]), row = std::stoi(argv[5]);
    if (pieces.size() != viewer_content::kFramePiecesBytes || text.size() != viewer_content::kReportBytes ||
        (!font.empty() && font.size() != 4 * 2480) || page < 0 || page >= viewer_content::kReportPages || row < 0 ||
        row > 134) {
        std::cerr << "frame_preview: unexpected input sizes, page or row\n";
        return 1;
    }
    Picture pic = viewer_content::picture_from_pieces(pieces);
    // The photo window as the viewer leaves it before the first photo: colour 0.
    pic.fill(layout::kPhotoWindow, 0);
    // The page in a 320x200 buffer, its 66 rows from `row` on in the window.
    Picture buffer(320, 200, layout::kPaper);
    for (int j = 0; j < viewer_content::kPageLines; ++j)
        for (int i = 0; i < viewer_content::kLineChars; ++i) {
            const char ch = static_cast<char>(text[page * viewer_content::kPageBytes + j * 40 + i]);
            if (font.empty())
                stand_in_cell(buffer, 8 * i, 9 * j, ch);
            else
                font_cell(buffer, 8 * i, 9 * j, ch, font);
        }
    const auto& w = layout::kTextWindow;
    for (int y = 0; y <= w.y1 - w.y0; ++y)
        for (int x = 0; x < 320; ++x) pic.at(w.x0 + x, w.y0 + y) = buffer.at(x, row + y);

    if (!pngfile::write_rgb(argv[6], pic.width, pic.height, to_rgb(pic, pic.width, pic.height)) ||
        !pngfile::write_rgb(argv[7], 1067, 800, to_rgb(pic, 1067, 800))) {
        std::cerr << "frame_preview: cannot write the PNG files\n";
        return 1;
    }
    return 0;
}
