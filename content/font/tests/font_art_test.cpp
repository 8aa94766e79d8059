/*
 * Tests the art parser against text generated from a made-up glyph set, then checks the viewer's
 * own font. The fixture's layout is regular, 11 lines per block after one comment line, and
 * header_line relies on that to find a block. The error cases each take a fresh fixture, spoil one
 * spot and compare the reported line and message. The last tests parse the file at FONT_ART and
 * check properties of the drawing itself, such as free columns between letters.
 */
#include "font_art.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace {

using font::Glyph;
using font::GlyphSet;

// A glyph set in which every glyph differs from every other: rows of a simple hash.
GlyphSet distinct_glyphs() {
    // Row 0 alone tells the glyphs apart: 37 is odd, so k * 37 differs modulo 256 for the 94
    // values of k. Glyphs stored under the wrong index therefore fail the comparison.
    GlyphSet set{};
    for (int k = 0; k < font::glyph_count; ++k)
        for (int r = 0; r < font::glyph_height; ++r) set[k][r] = uint8_t((k * 37 + r * 101 + (k * r) * 13) ^ 0x5A);
    return set;
}

// The inverse of the parser's bit order: bit 7 becomes the first character of the row.
std::string art_row(const Glyph& g, int r) {
    std::string s;
    for (int x = 0; x < font::glyph_width; ++x) s += (g[r] & (0x80 >> x)) ? '#' : '.';
    return s;
}

// A space has to be written as 20h, because the parser splits labels at blanks. With '=' and ';'
// also given by code, the fixture uses both forms of label.
std::string label(unsigned char c) {
    static const char* hex = "0123456789ABCDEF";
    if (c == ' ' || c == '=' || c == ';') return {hex[c >> 4], hex[c & 15], 'h'};
    return std::string(1, char(c));
}

// The art of `set` as lines: blocks of up to 8 glyphs separated by one space; the
// last three glyphs (7Bh-7Dh) as one joined block.
std::vector<std::string> art_lines(const GlyphSet& set) {
    std::vector<std::string> lines = {"; fixture"};
    // Adds one header, nine rows and one blank line. header_line and the edits below depend on
    // these 11 lines.
    auto block = [&](int first, int n, bool joined) {
        std::string header = "=";
        for (int k = 0; k < n; ++k) header += " " + label(uint8_t(font::first_char + first + k));
        lines.push_back(header);
        for (int r = 0; r < font::glyph_height; ++r) {
            // The indent is trimmed by the parser, but edits that index into a row have to add 2
            // for it.
            std::string row = "  ";
            for (int k = 0; k < n; ++k) row += (k > 0 && !joined ? " " : "") + art_row(set[first + k], r);
            lines.push_back(row);
        }
        lines.push_back("");
    };
    // Twelve blocks: eleven of 8 glyphs and a last one of 91 - 88 = 3, 'x' to 'z'. The joined
    // block of '{', '|' and '}' is then number 12, counted from 0.
    for (int k = 0; k < 91; k += 8) block(k, std::min(8, 91 - k), false);
    block(91, 3, true);
    return lines;
}

std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// Line number (1-based) of the header of the block holding `ch` (blocks start at 20h, 28h, ...).
int header_line(unsigned char ch) {
    const int k = ch - font::first_char;
    const int block = k < 91 ? k / 8 : 12;
    return 2 + block * 11;
}

TEST(FontArt, ParsesSpacedAndJoinedBlocksBackToTheGlyphs) {
    const GlyphSet set = distinct_glyphs();
    const GlyphSet parsed = font::parse_font_art(join(art_lines(set)), "fixture.txt");
    for (int k = 0; k < font::glyph_count; ++k)
        EXPECT_EQ(parsed[k], set[k]) << "glyph " << std::hex << (k + font::first_char);
}

// Stripping the end also removes the closing blank line, so the last block is finished by the end
// of the text.
TEST(FontArt, AcceptsCarriageReturnsAndAMissingLastNewline) {
    const GlyphSet set = distinct_glyphs();
    std::string text;
    for (const auto& l : art_lines(set)) text += l + "\r\n";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    EXPECT_EQ(font::parse_font_art(text, "crlf.txt"), set);
}

TEST(FontArt, LabelsByCodeAndByCharacterNameTheSameGlyph) {
    const GlyphSet set = distinct_glyphs();
    auto lines = art_lines(set);
    // Block 4 starts with '@' (40h): relabel it by code.
    const int h = header_line('@');
    ASSERT_EQ(lines[h - 1].substr(0, 3), "= @");
    lines[h - 1].replace(2, 1, "40h");
    EXPECT_EQ(font::parse_font_art(join(lines), "codes.txt"), set);
}

struct BadArt {
    const char* name;
    // Edits the fixture's lines; returns the 1-based line the error should name (0: none).
    int (*edit)(std::vector<std::string>& lines);
    // Looked for as a part of what(), so a case may give just the start of a long message.
    const char* message;
};

const BadArt bad_art[] = {
    {"row too narrow",
     [](std::vector<std::string>& l) {
         // Row 3 of the block. It has to be a later row, since the first one sets the width that
         // the others are compared with.
         int n = header_line('@') + 3;
         l[n - 1].pop_back();
         return n;
     },
     "row is 70 wide, the block's first row 71"},
    {"first row too wide",
     [](std::vector<std::string>& l) {
         // The first row is measured against the two allowed widths, so this gives a different
         // message from a later row that is too wide.
         int n = header_line('@') + 1;
         l[n - 1] += ".";
         return n;
     },
     "row is 72 wide; 8 glyphs of 8 take 64 (or 71 with one space between them)"},
    {"joined block row too wide",
     [](std::vector<std::string>& l) {
         int n = header_line('{') + 5;
         l[n - 1] += "#";
         return n;
     },
     "row is 25 wide, the block's first row 24"},
    {"block one row short",
     [](std::vector<std::string>& l) {
         // Takes out the fifth row. The count belongs to the whole block, so the error names the
         // header's line.
         int h = header_line('@');
         l.erase(l.begin() + h + 4);
         return h;
     },
     "block of '@' (40h) has 8 rows; a glyph is 9 rows high"},
    {"block one row long",
     [](std::vector<std::string>& l) {
         int h = header_line('p');
         const std::string row = l[h + 2];
         l.insert(l.begin() + h + 2, row);
         return h;
     },
     "block of 'p' (70h) has 10 rows"},
    {"unknown art character",
     [](std::vector<std::string>& l) {
         // Index 5 is column 3 of '@', after the indent of 2.
         int n = header_line('@') + 4;
         l[n - 1][5] = 'o';
         return n;
     },
     "unknown character 'o' in glyph art; '#' is ink, '.' paper"},
    {"glyphs not separated by a space",
     [](std::vector<std::string>& l) {
         // Skips the indent and the 8 columns of '@' to reach the separator before 'A'.
         int n = header_line('@') + 7;
         l[n - 1][2 + 8] = '#';
         return n;
     },
     "expected one space between '@' (40h) and 'A' (41h)"},
    {"doubled glyph within a block",
     [](std::vector<std::string>& l) {
         // The header reads "= P Q R ...", so index 4 turns Q into a second R. Both stand in one
         // header, which is why the first line named is the block's own, 68.
         int h = header_line('P');
         l[h - 1].replace(4, 1, "R");
         return h;
     },
     "glyph 'R' (52h) is drawn twice (first at line 68)"},
    {"doubled glyph in another block",
     [](std::vector<std::string>& l) {
         int h = header_line('a');
         l[h - 1].replace(2, 1, "A");
         return h;
     },
     "glyph 'A' (41h) is drawn twice (first at line 46)"},
    {"label outside the font by code",
     [](std::vector<std::string>& l) {
         // 7Eh is the first code past the end of the font.
         int h = header_line('@');
         l[h - 1].replace(2, 1, "7Eh");
         return h;
     },
     "label '7Eh' is outside the font (20h to 7Dh)"},
    {"label outside the font by character",
     [](std::vector<std::string>& l) {
         // A single character out of range gets the general message; the one about the font's
         // range is kept for codes.
         int h = header_line('@');
         l[h - 1].replace(2, 1, "~");
         return h;
     },
     "label '~' is neither a character from 20h to 7Dh nor a code like 41h"},
    {"label of two characters",
     [](std::vector<std::string>& l) {
         int h = header_line('@');
         l[h - 1].replace(2, 1, "AB");
         return h;
     },
     "label 'AB' is neither"},
    {"rows without a header",
     [](std::vector<std::string>& l) {
         // Blanking the header rather than erasing it keeps the line count, so the first stray row
         // is on line h + 1.
         int h = header_line('@');
         l[h - 1] = "";
         return h + 1;
     },
     "glyph rows without a block header"},
    {"header without labels",
     [](std::vector<std::string>& l) {
         // Trimming leaves just "=", so the list of labels is empty.
         int h = header_line('@');
         l[h - 1] = "=   ";
         return h;
     },
     "block header without labels"},
};

class FontArtErrors : public ::testing::TestWithParam<BadArt> {};

TEST_P(FontArtErrors, NameTheLineAndTheProblem) {
    auto lines = art_lines(distinct_glyphs());
    const int line = GetParam().edit(lines);
    try {
        font::parse_font_art(join(lines), "bad.txt");
        FAIL() << "accepted";
    } catch (const font::FontArtError& e) {
        // The line is checked twice, as a number and as it appears in the text.
        EXPECT_EQ(e.line(), line);
        const std::string prefix = "bad.txt:" + std::to_string(line) + ": ";
        EXPECT_EQ(std::string(e.what()).substr(0, prefix.size()), prefix) << e.what();
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FontArtErrors, ::testing::ValuesIn(bad_art), [](const auto& info) {
    // GoogleTest accepts just letters, digits and underscores in these names, so the spaces of the
    // case names are replaced.
    std::string n = info.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

TEST(FontArtErrors, ListEveryMissingGlyph) {
    auto lines = art_lines(distinct_glyphs());
    // Drop the whole block of '0' to '7' and the raven.
    const int h = header_line('0');
    lines.erase(lines.begin() + h - 1, lines.begin() + h - 1 + 11);
    // Erasing 11 lines above has moved the joined block up by as many.
    const int r = header_line('{') - 11;
    lines.erase(lines.begin() + r - 1, lines.end());
    try {
        font::parse_font_art(join(lines), "short.txt");
        FAIL() << "accepted";
    } catch (const font::FontArtError& e) {
        // A missing glyph has no place in the file: line() is 0 and the message goes straight from
        // the file name to the problem.
        EXPECT_EQ(e.line(), 0);
        EXPECT_STREQ(e.what(),
                     "short.txt: no glyph drawn for '0' (30h), '1' (31h), '2' (32h), '3' (33h), '4' (34h), '5' (35h), "
                     "'6' (36h), '7' (37h), '{' (7Bh), '|' (7Ch), '}' (7Dh)");
    }
}

TEST(FontArtErrors, EmptyArtMissesEveryGlyph) {
    try {
        font::parse_font_art("; nothing drawn\n", "empty.txt");
        FAIL() << "accepted";
    } catch (const font::FontArtError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("no glyph drawn for 20h, '!' (21h), "), std::string::npos) << what;
        EXPECT_NE(what.find("'}' (7Dh)"), std::string::npos) << what;
    }
}

// The font itself.

GlyphSet viewer_font() {
    // If the file can't be opened the text stays empty, and the parser throws because no glyph is
    // drawn.
    std::ifstream in(FONT_ART);
    std::stringstream s;
    s << in.rdbuf();
    return font::parse_font_art(s.str(), FONT_ART);
}

TEST(ViewerFontArt, SpaceIsBlankAndEveryOtherGlyphHasInk) {
    const GlyphSet set = viewer_font();
    EXPECT_EQ(set[0], Glyph{});
    for (int k = 1; k < font::glyph_count; ++k) EXPECT_NE(set[k], Glyph{}) << "glyph " << char(font::first_char + k);
}

TEST(ViewerFontArt, LettersKeepTheLastColumnFreeSoThatTheyNeverTouch) {
    const GlyphSet set = viewer_font();
    // Stops at 'z' because the three glyphs after it form a picture that is meant to touch. '_' is
    // skipped too, so it may fill the whole width.
    for (unsigned char c = 0x21; c <= 0x7A; ++c) {
        if (c == '_') continue;
        for (int r = 0; r < font::glyph_height; ++r)
            EXPECT_EQ(set[c - font::first_char][r] & 1, 0) << "glyph '" << c << "' row " << r;
    }
}

TEST(ViewerFontArt, RavenRunsAcrossItsThreeGlyphs) {
    const GlyphSet set = viewer_font();
    // Ink meets ink across both inner borders of the 24x9 emblem, so it reads as one picture.
    bool left_joint = false, right_joint = false;
    // Bit 0 is the right edge of one glyph and bit 7 the left edge of the next; both have to be
    // ink in the same row.
    for (int r = 0; r < font::glyph_height; ++r) {
        left_joint |= (set[0x7B - 0x20][r] & 1) && (set[0x7C - 0x20][r] & 0x80);
        right_joint |= (set[0x7C - 0x20][r] & 1) && (set[0x7D - 0x20][r] & 0x80);
    }
    EXPECT_TRUE(left_joint);
    EXPECT_TRUE(right_joint);
}

}  // namespace
