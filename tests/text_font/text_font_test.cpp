// The text-mode font: its art, the fallback box, the line-drawing joins, code page 437.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "text_font.h"

namespace {

using Glyph = std::array<unsigned char, 16>;

// Checks the font that parse_text_font builds from drawn text, and the mapping from code page 437
// to Unicode. A glyph is 16 bytes, one per row from the top, with the leftmost dot in bit 7; this
// helper reads single dots and blank() looks for ink. Most font tests parse the built-in art
// afresh and examine shapes, while others feed in small pieces of art to see the fallback box or
// the message for an error. The mapping tests at the end stand apart from the glyphs.
bool dot(const Glyph& g, int x, int y) { return (g[y] >> (7 - x)) & 1; }

bool blank(const Glyph& g) {
    for (unsigned char row : g)
        if (row) return false;
    return true;
}

TEST(TextFont, BuiltInArtDrawsEveryCharacterOfTheScreen) {
    const pc::TextFont font = pc::parse_text_font(pc::text_font_art());
    for (int c = 0x20; c <= 0xFF; ++c) {
        if (c == 0x7F) continue;
        // `drawn` says that the art holds a block for the code, not that the glyph has ink: 20h
        // and FFh count as drawn but are blank.
        EXPECT_TRUE(font.drawn[c]) << std::hex << c;
    }
}

TEST(TextFont, GlyphLookupServesTheParsedArt) {
    const pc::TextFont font = pc::parse_text_font(pc::text_font_art());
    for (int c = 0; c < 256; ++c) {
        const unsigned char* g = pc::text_font_glyph(static_cast<unsigned char>(c));
        EXPECT_TRUE(std::equal(g, g + 16, font.glyphs[c].begin())) << std::hex << c;
    }
}

TEST(TextFont, BlanksAreBlankAndVisibleCharactersAreDistinct) {
    const pc::TextFont font = pc::parse_text_font(pc::text_font_art());
    EXPECT_TRUE(blank(font.glyphs[0x00]));
    EXPECT_TRUE(blank(font.glyphs[0x20]));
    EXPECT_TRUE(blank(font.glyphs[0xFF]));
    // insert() reports false for a glyph that is already present, so two codes with the same
    // picture fail here. The blanks 20h and FFh lie outside the range because they do look alike.
    std::set<Glyph> seen;
    for (int c = 0x21; c <= 0xFE; ++c) {
        if (c == 0x7F) continue;
        EXPECT_FALSE(blank(font.glyphs[c])) << std::hex << c;
        // An undrawn code would show the fallback box, so a drawn one must not look like it.
        EXPECT_NE(font.glyphs[c], pc::text_font_box) << std::hex << c;
        EXPECT_TRUE(seen.insert(font.glyphs[c]).second) << std::hex << c << " looks like another glyph";
    }
}

// Column 7 stays clear so that neighbouring letters don't touch. The underscore is exempt.
TEST(TextFont, LettersLeaveTheLastColumnAsTheGap) {
    const pc::TextFont font = pc::parse_text_font(pc::text_font_art());
    for (int c = 0x21; c <= 0x7E; ++c) {
        if (c == '_') continue;
        for (int y = 0; y < 16; ++y) EXPECT_FALSE(dot(font.glyphs[c], 7, y)) << char(c) << " row " << y;
    }
}

TEST(TextFont, SmallSquareIsFilledAndCentred) {
    const Glyph g = pc::parse_text_font(pc::text_font_art()).glyphs[0xFE];
    int top = 16, bottom = -1;
    for (int y = 0; y < 16; ++y)
        if (g[y]) top = std::min(top, y), bottom = std::max(bottom, y);
    // A blank glyph would leave top at 16, past the last row; this stops the test before g[top] is
    // read.
    ASSERT_GE(bottom, top);
    const unsigned char row = g[top];
    int left = 0, right = 7;
    while (!dot(g, left, top)) ++left;
    while (!dot(g, right, top)) --right;
    // One solid rectangle: every inked row the same unbroken run.
    for (int y = top; y <= bottom; ++y) EXPECT_EQ(g[y], row) << "row " << y;
    // Masks the columns from left to right as one run: for 1 and 6, 7Fh & 1FEh = 7Eh. A gap inside
    // the row would make it differ.
    EXPECT_EQ(row, static_cast<unsigned char>(((0xFF >> left) & (0xFF << (7 - right)))));
    EXPECT_EQ(left, 7 - right);                  // centred across the 8 dots
    // One row of difference is allowed, since an odd height can't be centred exactly in 16 rows.
    EXPECT_LE(std::abs(top - (15 - bottom)), 1);  // and between top and bottom
    const int width = right - left + 1, height = bottom - top + 1;
    EXPECT_GE(width, 4);
    EXPECT_LE(width, 6);
    // Equal margins make the width 8 - 2 * left, so within these limits it is 4 or 6, and the
    // height may differ by one.
    EXPECT_LE(std::abs(width - height), 1);
}

TEST(TextFont, UndrawnCodesShowAHollowBox) {
    // This small piece of art also shows the format: a line starting with ; is a comment, = gives
    // the code in hex, rows may be indented, and # sets a dot.
    const pc::TextFont font = pc::parse_text_font(
        "; one glyph\n"
        "= 41\n"
        "  ...##...\n  ..####..\n  .##..##.\n  ##....##\n  ##....##\n  ########\n  ##....##\n  ##....##\n"
        "  ##....##\n  ##....##\n  ........\n  ........\n  ........\n  ........\n  ........\n  ........\n");
    EXPECT_TRUE(font.drawn[0x41]);
    EXPECT_EQ(font.glyphs[0x41][5], 0xFF);
    // The first row, ...##..., has columns 3 and 4 set: 10h + 08h = 18h.
    EXPECT_EQ(font.glyphs[0x41][0], 0x18);
    for (int c = 0; c < 256; ++c)
        if (c != 0x41) {
            EXPECT_FALSE(font.drawn[c]);
            EXPECT_EQ(font.glyphs[c], pc::text_font_box) << std::hex << c;
        }
    // The box: a rectangle's outline, at least 4 by 6 dots, with its inside empty.
    const Glyph& box = pc::text_font_box;
    int top = 0, bottom = 15;
    while (top < 16 && !box[top]) ++top;
    while (bottom >= 0 && !box[bottom]) --bottom;
    // A blank box would end the two scans at 16 and -1. This catches it before box[top] is read.
    ASSERT_LT(top, bottom);
    const unsigned char edge = box[top];
    int left = 0, right = 7;
    while (left < 8 && !dot(box, left, top)) ++left;
    while (right >= 0 && !dot(box, right, top)) --right;
    EXPECT_GE(right - left + 1, 4);
    EXPECT_GE(bottom - top + 1, 6);
    EXPECT_EQ(edge, static_cast<unsigned char>((0xFF >> left) & (0xFF << (7 - right))));
    EXPECT_EQ(box[bottom], edge);
    // Inner rows hold the two side dots and nothing else: for columns 1 and 6, 40h | 02h = 42h.
    for (int y = top + 1; y < bottom; ++y) EXPECT_EQ(box[y], (0x80 >> left) | (0x80 >> right)) << "row " << y;
}

// The line-drawing characters meet their neighbours: an arm reaches its edge of the
// cell (the VGA repeats column 7 into the ninth column for C0h-DFh), and a side with no
// arm stays clear.
struct Arms {
    unsigned char code;
    bool up, down, left, right;
};

// One entry for each code from B3h to DAh. Single and double lines are not told apart here, so B4h
// and B5h have the same arms.
const Arms box_arms[] = {
    {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 1, 0}, {0xB6, 1, 1, 1, 0}, {0xB7, 0, 1, 1, 0},
    {0xB8, 0, 1, 1, 0}, {0xB9, 1, 1, 1, 0}, {0xBA, 1, 1, 0, 0}, {0xBB, 0, 1, 1, 0}, {0xBC, 1, 0, 1, 0},
    {0xBD, 1, 0, 1, 0}, {0xBE, 1, 0, 1, 0}, {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1},
    {0xC2, 0, 1, 1, 1}, {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 1},
    {0xC7, 1, 1, 0, 1}, {0xC8, 1, 0, 0, 1}, {0xC9, 0, 1, 0, 1}, {0xCA, 1, 0, 1, 1}, {0xCB, 0, 1, 1, 1},
    {0xCC, 1, 1, 0, 1}, {0xCD, 0, 0, 1, 1}, {0xCE, 1, 1, 1, 1}, {0xCF, 1, 0, 1, 1}, {0xD0, 1, 0, 1, 1},
    {0xD1, 0, 1, 1, 1}, {0xD2, 0, 1, 1, 1}, {0xD3, 1, 0, 0, 1}, {0xD4, 1, 0, 0, 1}, {0xD5, 0, 1, 0, 1},
    {0xD6, 0, 1, 0, 1}, {0xD7, 1, 1, 1, 1}, {0xD8, 1, 1, 1, 1}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
};

TEST(TextFont, LineDrawingArmsReachTheirEdgesOnly) {
    const pc::TextFont font = pc::parse_text_font(pc::text_font_art());
    for (const Arms& a : box_arms) {
        const Glyph& g = font.glyphs[a.code];
        bool top = false, bottom = false, left = false, right = false;
        // Any dot on an edge counts as an arm reaching it. The comparisons below work both ways,
        // so a missing arm and a stray dot on a clear side both fail.
        for (int x = 0; x < 8; ++x) top |= dot(g, x, 0), bottom |= dot(g, x, 15);
        for (int y = 0; y < 16; ++y) left |= dot(g, 0, y), right |= dot(g, 7, y);
        EXPECT_EQ(top, a.up) << std::hex << int(a.code);
        EXPECT_EQ(bottom, a.down) << std::hex << int(a.code);
        EXPECT_EQ(left, a.left) << std::hex << int(a.code);
        EXPECT_EQ(right, a.right) << std::hex << int(a.code);
    }
}

TEST(TextFont, LinesOfOneKindMeetAcrossCells) {
    const pc::TextFont font = pc::parse_text_font(pc::text_font_art());
    // The vertical lines' rows 0 and 15, and the horizontal lines' columns 0 and 7,
    // match where two cells meet.
    for (unsigned char v : {0xB3, 0xBA}) EXPECT_EQ(font.glyphs[v][0], font.glyphs[v][15]) << std::hex << int(v);
    for (unsigned char h : {0xC4, 0xCD})
        for (int y = 0; y < 16; ++y) EXPECT_EQ(dot(font.glyphs[h], 0, y), dot(font.glyphs[h], 7, y));
    // A corner continues the straight line of its kind.
    EXPECT_EQ(font.glyphs[0xDA][15], font.glyphs[0xB3][0]);  // corner down into the vertical
    EXPECT_EQ(font.glyphs[0xC9][15], font.glyphs[0xBA][0]);
    for (int y = 0; y < 16; ++y) {
        // The right edge of each upper left corner must match the left edge of the horizontal line
        // that follows it, row by row.
        EXPECT_EQ(dot(font.glyphs[0xDA], 7, y), dot(font.glyphs[0xC4], 0, y));
        EXPECT_EQ(dot(font.glyphs[0xC9], 7, y), dot(font.glyphs[0xCD], 0, y));
    }
}

// `name` becomes part of the test's name, so it may hold only letters, digits and underscores.
// `message` need only appear somewhere in the error's text.
struct BadArt {
    const char* name;
    std::string art;
    const char* message;
};

std::string rows(int n, const std::string& row) {
    std::string s;
    for (int i = 0; i < n; ++i) s += row + "\n";
    return s;
}

const BadArt bad_art[] = {
    {"narrow_row", "= 41\n" + rows(3, "........") + ".......\n" + rows(12, "........"),
     "line 5: row is 7 wide, the block's glyphs take 8"},
    {"fifteen_rows", "= 41 42\n" + rows(15, "........ ........") + "\n", "line 1: block has 15 rows, a glyph 16"},
    {"seventeen_rows", "; x\n= 41\n" + rows(17, "........"), "line 2: block has more than 16 rows"},
    {"unknown_character", "= 41\n" + rows(9, "........") + "...o....\n" + rows(6, "........"),
     "line 11: unknown character 'o'"},
    {"no_separator", "= 41 42\n" + rows(4, "........ ........") + "........#........\n" + rows(11, "........ ........"),
     "line 6: glyphs not separated by one space"},
    {"drawn_twice", "= 41\n" + rows(16, "........") + "= 42 41\n" + rows(16, "........ ........"),
     "line 18: glyph 41h is drawn twice"},
    {"bad_label", "= 4G\n" + rows(16, "........"), "line 1: label '4G' is not a code of two hex digits"},
    {"rows_without_header", "\n........\n", "line 2: glyph rows without a block header"},
    {"header_without_codes", "=  ; nothing\n", "line 1: block header without codes"},
};

class TextFontArtErrors : public ::testing::TestWithParam<BadArt> {};

TEST_P(TextFontArtErrors, NameTheLine) {
    try {
        pc::parse_text_font(GetParam().art);
        // Reached only if the parser raised nothing. An exception of another type is not caught
        // below and fails the test as well.
        FAIL() << "accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextFontArtErrors, ::testing::ValuesIn(bad_art),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Cp437, MapsToUnicode) {
    // The last row holds the control codes that keep their own value (bell, backspace, tab, line
    // feed and carriage return). Other low codes, such as 01h and 03h, map to the symbols they
    // show on screen.
    const struct {
        unsigned char code;
        char32_t unicode;
    } cases[] = {
        {0x41, U'A'},     {0x20, U' '},     {0x7E, U'~'},     {0xFE, 0x25A0},   {0x82, 0x00E9},
        {0xC4, 0x2500},   {0x80, 0x00C7},   {0x9A, 0x00DC},   {0xB3, 0x2502},   {0xC9, 0x2554},
        {0xDB, 0x2588},   {0xE1, 0x00DF},   {0xF8, 0x00B0},   {0xFF, 0x00A0},   {0x7F, 0x2302},
        {0x01, 0x263A},   {0x03, 0x2665},   {0x10, 0x25BA},   {0x1E, 0x25B2},   {0x1F, 0x25BC},
        {0x07, 0x07},     {0x08, 0x08},     {0x09, 0x09},     {0x0A, 0x0A},     {0x0D, 0x0D},
    };
    for (const auto& c : cases) EXPECT_EQ(pc::cp437_to_unicode(c.code), c.unicode) << std::hex << int(c.code);
}

TEST(Cp437, EveryCodeHasItsOwnCharacter) {
    std::set<char32_t> seen;
    // With no character used twice, a text can be traced back to its codes. Code 0 is left out.
    for (int c = 1; c < 256; ++c) EXPECT_TRUE(seen.insert(pc::cp437_to_unicode(static_cast<unsigned char>(c))).second)
        << std::hex << c;
    // Stops before 7Fh, which maps to 2302h instead of to itself.
    for (int c = 0x20; c < 0x7F; ++c) EXPECT_EQ(pc::cp437_to_unicode(static_cast<unsigned char>(c)), char32_t(c));
}

}  // namespace
