/*
 * Checks the sheet layout, text drawn from it, the sheet file at FONT_SHEET and the generator
 * program. The expected positions are worked out here from plain numbers and a separate map of the
 * cells, not taken from the code under test alone, so a mistake in glyph_offset can't hide by
 * being used on both sides. The later tests compare the built file with the art and run the
 * generator on a faulty drawing.
 */
#include "font_sheet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "../../../tests/support/run_output.h"

namespace {

using font::GlyphSet;

GlyphSet distinct_glyphs() {
    GlyphSet set{};
    for (int k = 0; k < font::glyph_count; ++k)
        for (int r = 0; r < font::glyph_height; ++r) set[k][r] = uint8_t((k * 37 + r * 101 + (k * r) * 13) ^ 0x5A);
    return set;
}

using test_support::read_bytes;
using test_support::read_file;

// The character whose cell holds sheet pixel (x, y), or 0 outside every cell.
unsigned char cell_at(int x, int y) {
    // The bands hold 39, 40 and 15 cells, ending at 46h, 6Eh and 7Dh. Row 18, rows 28 to 30 and
    // the unused ends of the first and third bands give 0.
    const int place = x / 8;
    if (y <= 8 && place < 39) return uint8_t(0x20 + place);
    if (y >= 9 && y <= 17 && place < 40) return uint8_t(0x47 + place);
    if (y >= 19 && y <= 27 && place < 15) return uint8_t(0x6F + place);
    return 0;
}

int cell_top(unsigned char ch) { return ch < 0x47 ? 0 : ch < 0x6F ? 9 : 19; }

TEST(GlyphOffsets, FollowTheThreeBands) {
    // Covers both sides of each band's border: 46h is 2 * 38 = 76 and 47h jumps to 720; 6Eh is 720
    // + 78 = 798 and 6Fh jumps to 1520.
    const struct {
        unsigned char ch;
        uint16_t g;
    } cases[] = {{0x20, 0},   {0x21, 2},    {0x46, 76},   {0x47, 720}, {0x48, 722},
                 {0x6E, 798}, {0x6F, 1520}, {0x70, 1522}, {0x7D, 1548}};
    for (const auto& c : cases) EXPECT_EQ(font::glyph_offset(c.ch), c.g) << std::hex << int(c.ch);
}

TEST(FontSheet, EveryPixelIsItsCellsGlyphOrPaper) {
    const GlyphSet set = distinct_glyphs();
    const auto sheet = font::build_font_sheet(set);
    ASSERT_EQ(sheet.size(), 9920u);
    for (int y = 0; y < font::sheet_height; ++y)
        for (int x = 0; x < font::sheet_width; ++x) {
            const unsigned char ch = cell_at(x, y);
            // Testing ch first keeps 0 from being used as an index below the set.
            const bool on = ch && (set[ch - 0x20][y - cell_top(ch)] & (0x80 >> (x % 8)));
            // Plane x mod 4, byte 80y + x / 4 of that plane.
            ASSERT_EQ(sheet[(x % 4) * 2480 + y * 80 + x / 4], on ? 8 : 4) << "x " << x << " y " << y;
        }
}

TEST(FontSheet, GlyphIsTwoBytesPerPlaneAndRowAtItsOffset) {
    const GlyphSet set = distinct_glyphs();
    const auto sheet = font::build_font_sheet(set);
    for (int ch = 0x20; ch <= 0x7D; ++ch) {
        const int g = font::glyph_offset(uint8_t(ch));
        for (int r = 0; r < 9; ++r)
            for (int i = 0; i < 8; ++i) {
                const uint8_t want = (set[ch - 0x20][r] & (0x80 >> i)) ? 8 : 4;
                ASSERT_EQ(sheet[(i % 4) * 2480 + g + 80 * r + i / 4], want)
                    << std::hex << ch << " row " << r << " col " << i;
            }
    }
}

TEST(FontSheet, RendersAPageLineByCopyingCells) {
    const GlyphSet set = distinct_glyphs();
    const auto sheet = font::build_font_sheet(set);
    // Takes characters from the second and third bands, and spaces from the first. In this set the
    // space has ink, so filling up the short second line shows in the pixels and can't pass as
    // untouched paper.
    const std::vector<std::string_view> lines = {"Go{|}", "z "};
    const auto pixels = font::render_text(sheet, lines, 5);
    ASSERT_EQ(pixels.size(), 40u * 18);
    for (int j = 0; j < 2; ++j)
        for (int col = 0; col < 5; ++col) {
            const unsigned char ch = col < int(lines[j].size()) ? lines[j][col] : ' ';
            for (int r = 0; r < 9; ++r)
                for (int i = 0; i < 8; ++i) {
                    const uint8_t want = (set[ch - 0x20][r] & (0x80 >> i)) ? 8 : 4;
                    ASSERT_EQ(pixels[(j * 9 + r) * 40 + col * 8 + i], want) << ch << " row " << r;
                }
        }
}

// The sheet the build made from font_8x9.txt.

TEST(ViewerFontSheet, IsTheArtLaidOutInOnlyPaperAndInk) {
    const auto sheet = read_bytes(FONT_SHEET);
    ASSERT_EQ(sheet.size(), 9920u);
    // Fails when the built sheet no longer matches the art.
    EXPECT_EQ(sheet, font::build_font_sheet(font::parse_font_art(read_file(FONT_ART), FONT_ART)));
    std::set<uint8_t> colours(sheet.begin(), sheet.end());
    EXPECT_EQ(colours, (std::set<uint8_t>{4, 8}));
}

TEST(ViewerFontSheet, GapRowsAndUnusedCellsArePaper) {
    const auto sheet = read_bytes(FONT_SHEET);
    ASSERT_EQ(sheet.size(), 9920u);
    // The space's cell is included because the viewer's space is blank.
    for (int y = 0; y < font::sheet_height; ++y)
        for (int x = 0; x < font::sheet_width; ++x)
            if (cell_at(x, y) == 0 || cell_at(x, y) == ' ') {
                ASSERT_EQ(font::sheet_pixel(sheet, x, y), 4) << "x " << x << " y " << y;
            }
}

TEST(ViewerFontSheet, EveryVisibleCharacterHasInk) {
    const auto sheet = read_bytes(FONT_SHEET);
    ASSERT_EQ(sheet.size(), 9920u);
    for (int ch = 0x21; ch <= 0x7D; ++ch) {
        const int g = font::glyph_offset(uint8_t(ch));
        int ink = 0;
        // Two bytes in each of 4 planes over 9 rows cover the glyph's 72 pixels.
        for (int p = 0; p < 4; ++p)
            for (int r = 0; r < 9; ++r)
                ink += (sheet[p * 2480 + g + 80 * r] == 8) + (sheet[p * 2480 + g + 80 * r + 1] == 8);
        EXPECT_GT(ink, 0) << char(ch);
    }
}

// The generator refuses malformed art and writes nothing.

TEST(MakeFontSheet, RejectsMalformedArtWithTheLineAndWritesNothing) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "make_font_sheet_test";
    std::filesystem::create_directories(dir);
    const auto art = dir / "bad.txt", out = dir / "out.bin";
    // A file left by an earlier run would make the last check fail.
    std::filesystem::remove(out);
    {
        // The scope closes the stream, so the art is on disk before the program reads it.
        std::ofstream bad(art);
        bad << "= A\n.##.....\n.##....x\n";
        for (int r = 2; r < 9; ++r) bad << "........\n";
    }
    // popen passes on just the standard output, so the error stream is joined to it.
    const std::string command = std::string(MAKE_FONT_SHEET) + " " + art.string() + " " + out.string() + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe)) output += buf;
    const int status = pclose(pipe);
    EXPECT_NE(status, 0);
    EXPECT_EQ(output,
              "make_font_sheet: " + art.string() + ":3: unknown character 'x' in glyph art; '#' is ink, '.' paper\n");
    EXPECT_FALSE(std::filesystem::exists(out));
    std::filesystem::remove_all(dir);
}

}  // namespace
