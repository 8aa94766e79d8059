// make_font_sheet ART OUT [--preview DIR]: turns the font art into `font_sheet`.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "font_art.h"
#include "font_sheet.h"
#include "preview_png.h"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    // A bare file name has an empty parent path, which create_directories would reject.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Flushing brings a failure to store the last buffered bytes to light here. A failed open or
    // write leaves the stream in a failed state, so it is reported here as well.
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

void write_previews(const std::filesystem::path& dir, const std::vector<uint8_t>& sheet) {
    std::filesystem::create_directories(dir);
    // Unfolds the four planes into rows of one byte per pixel, the order that write_preview_png
    // reads.
    std::vector<uint8_t> pixels(std::size_t(font::sheet_width) * font::sheet_height);
    for (int y = 0; y < font::sheet_height; ++y)
        for (int x = 0; x < font::sheet_width; ++x)
            pixels[std::size_t(y) * font::sheet_width + x] = font::sheet_pixel(sheet, x, y);
    const auto palette = font::text_palette();
    const auto preview = [&](const std::string& name, int width, int height, const std::vector<uint8_t>& indices,
                             int scale) {
        const std::string path = (dir / name).string();
        // Turns the false result into an exception, so that main prints it and exits with 1.
        if (!font::write_preview_png(path, width, height, indices, palette, scale))
            throw std::runtime_error("cannot write " + path);
    };
    preview("font_sheet.png", font::sheet_width, font::sheet_height, pixels, 4);
    // render_text cuts lines at the column count below, so a sample line should stay within 40
    // characters. The last one sets the three glyphs of the joined picture side by side.
    const std::vector<std::string_view> sample = {
        "KORVEN at the party: the full report!",
        "The quick brown fox jumps over the lazy",
        "dog. Sphinx of black quartz, judge my",
        "vow? Yes: 12 pages, 3450 km (#1 at 7%).",
        "\"A+B=C\" <tag> [x] (y) 'q' $9 & @ ^_` \\/",
        "Results: 1. Gigajoy 2. Vapour 3. Pyxis",
        "",
        "                      greetings  {|}",
    };
    const int columns = 40;
    const auto text = font::render_text(sheet, sample, columns);
    preview("font_sample.png", columns * font::glyph_width, int(sample.size()) * font::glyph_height, text, 3);
}

}  // namespace

int main(int argc, char** argv) {
    // Wrong usage exits with 2, a failure during the work with 1.
    if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--preview")) {
        std::cerr << "usage: make_font_sheet ART OUT [--preview DIR]\n";
        return 2;
    }
    try {
        const std::string art_path = argv[1];
        // Parsing and layout finish before the output is opened, so malformed art leaves an
        // existing OUT as it was. The temporary text lives until the end of this statement, long
        // enough for the parser's views into it.
        const auto glyphs = font::parse_font_art(read_file(art_path), art_path);
        const auto sheet = font::build_font_sheet(glyphs);
        write_file(argv[2], sheet);
        if (argc == 5) write_previews(argv[4], sheet);
    } catch (const std::exception& e) {
        std::cerr << "make_font_sheet: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
