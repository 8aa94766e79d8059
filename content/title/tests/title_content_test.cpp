/*
 * Checks the generated title content from two sides: the stored files against fixed offsets and
 * the 360x480 picture, and the building functions on made-up input. A fixture loads the three
 * stored files once, and its tests read them through shared accessors. One table of pieces drives
 * both the pixel comparison and a simulated composition of the screen, so its offsets and places
 * must agree with the order in which the data is written. Another test runs the generator again
 * and compares its output byte for byte.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "lettering.h"
#include "pictures.h"

namespace title_content {
namespace {

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    // Stream buffer iterators pass on raw characters, so bytes that happen to be whitespace are
    // kept.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr int kW = 360, kH = 480;

// Where the program finds each item in the stored data.
constexpr size_t kLogo = 0, kLogoPalette = 64000, kTopLeft = 64768, kTitlePalette = 128768, kTopRight = 129536,
                 kTopRightSlot = 193536, kBottomLeft = 194304, kBottomRight = 258304, kMiddleLeft = 322304,
                 kMiddleRight = 386304, kMiddleRightSlot = 450304, kTotal = 451072;

// A 320x200 window of the title picture. Its destination is y0 * 90 + x0 / 4, so (40, 280) gives
// 25200 + 10 = 25210. x0 must be a multiple of four, or the pixels would land in the wrong planes.
struct Piece {
    const char* name;
    size_t offset;     // in the stored data
    int x0, y0;        // its place in the title picture
    size_t screen_at;  // its destination in the 360x480 screen, 90 bytes a plane row
};
// In the order the program copies them.
const Piece kPieces[] = {
    {"top-left", kTopLeft, 0, 0, 0},
    {"top-right", kTopRight, 40, 0, 10},
    {"bottom-left", kBottomLeft, 0, 280, 25200},
    {"bottom-right", kBottomRight, 40, 280, 25210},
    {"middle-left", kMiddleLeft, 0, 192, 17280},
    {"middle-right", kMiddleRight, 40, 192, 17290},
};

// A pixel of a 320x200 planar picture stored at `offset`.
uint8_t planar_pixel(const std::vector<uint8_t>& data, size_t offset, int x, int y) {
    // A plane holds every fourth column in 16000 bytes, 80 to a row. Pixel (6, 1) is in plane 2,
    // row 1, byte 1, at offset + 32000 + 80 + 1.
    return data[offset + (x % 4) * 16000 + y * 80 + x / 4];
}

// The buffers belong to the whole suite, not to one test: they are null until the suite's set-up
// has run and are freed after its last test. The accessors dereference them unchecked and hand out
// const references, so tests cannot alter what later ones see.
class TitleContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data_ = new std::vector<uint8_t>(read_file(TITLE_CONTENT_DIR "/title_data.bin"));
        picture_ = new std::vector<uint8_t>(read_file(TITLE_CONTENT_DIR "/title_picture.bin"));
        palette_ = new std::vector<uint8_t>(read_file(TITLE_CONTENT_DIR "/title_palette.bin"));
    }
    static void TearDownTestSuite() {
        delete data_;
        delete picture_;
        delete palette_;
    }
    static const std::vector<uint8_t>& data() { return *data_; }
    static const std::vector<uint8_t>& picture() { return *picture_; }
    static const std::vector<uint8_t>& palette() { return *palette_; }
    static uint8_t title_pixel(int x, int y) { return (*picture_)[static_cast<size_t>(y) * kW + x]; }
    static uint8_t logo_pixel(int x, int y) { return planar_pixel(*data_, kLogo, x, y); }

private:
    static inline std::vector<uint8_t>* data_ = nullptr;
    static inline std::vector<uint8_t>* picture_ = nullptr;
    static inline std::vector<uint8_t>* palette_ = nullptr;
};

TEST_F(TitleContent, FilesHaveTheirSizes) {
    EXPECT_EQ(data().size(), kTotal);
    EXPECT_EQ(kTotal, kTitleDataBytes);
    EXPECT_EQ(picture().size(), size_t{kW * kH});
    EXPECT_EQ(palette().size(), 768u);
}

TEST_F(TitleContent, PalettesAndEmptySlotsWhereTheProgramLooks) {
    ASSERT_EQ(data().size(), kTotal);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) {
            const uint8_t v = data()[kLogoPalette + i * 3 + c];
            // Entry 1 is 3 and entry 16 is 63, the largest 6-bit value. Entries past 16 are held
            // only to the 6-bit limit.
            if (i == 0) {
                EXPECT_EQ(v, 0) << "logo palette entry 0";
            } else if (i <= 16) {
                EXPECT_EQ(v, 4 * i - 1) << "logo palette entry " << i;
            }
            EXPECT_LE(v, 63) << "logo palette entry " << i;
        }
    EXPECT_TRUE(std::equal(palette().begin(), palette().end(), data().begin() + kTitlePalette))
        << "the title palette follows the top-left piece";
    // These 768-byte gaps are the size of a palette; they must be present and zero, since the
    // offsets after the first one count it.
    for (size_t slot : {kTopRightSlot, kMiddleRightSlot})
        for (size_t i = 0; i < 768; ++i) ASSERT_EQ(data()[slot + i], 0) << "slot at " << slot << ", byte " << i;
}

TEST_F(TitleContent, TitlePaletteComponentsAreSixBit) {
    for (size_t i = 0; i < palette().size(); ++i) ASSERT_LE(palette()[i], 63) << "component " << i;
}

TEST_F(TitleContent, LogoUsesColoursZeroToSixteenWithItsBrightPartsInTheUpperGreys) {
    ASSERT_EQ(data().size(), kTotal);
    size_t upper = 0;
    std::set<int> used;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const uint8_t c = logo_pixel(x, y);
            ASSERT_LE(c, 16) << "at " << x << "," << y;
            // With the limit of 16 above, 17 distinct values can only mean that each index from 0
            // to 16 occurs.
            used.insert(c);
            upper += c >= 9;
        }
    // Anti-aliased into every grey; a good part of it in greys 9 to 16, which the darkened palette keeps.
    EXPECT_EQ(used.size(), 17u);
    EXPECT_GT(upper, 64000u / 10);
}

TEST_F(TitleContent, LogoTopAndBottomRowsAreBlack) {
    for (int y : {0, 199})
        for (int x = 0; x < 320; ++x) ASSERT_EQ(logo_pixel(x, y), 0) << "at " << x << "," << y;
}

TEST_F(TitleContent, TitlePictureIsFullColour) {
    const std::set<uint8_t> used(picture().begin(), picture().end());
    EXPECT_GT(used.size(), 200u);
    std::set<std::vector<uint8_t>> colours;
    // Counts distinct colours as well as distinct indices, because a picture could use many
    // indices whose palette entries repeat the same few colours.
    for (int i = 0; i < 256; ++i) colours.insert({palette().begin() + i * 3, palette().begin() + i * 3 + 3});
    EXPECT_GT(colours.size(), 200u);
}

TEST_F(TitleContent, EachPieceIsTheTitlePictureAtItsPlace) {
    ASSERT_EQ(data().size(), kTotal);
    ASSERT_EQ(picture().size(), size_t{kW * kH});
    for (const Piece& p : kPieces)
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                ASSERT_EQ(planar_pixel(data(), p.offset, x, y), title_pixel(p.x0 + x, p.y0 + y))
                    << p.name << " piece at " << x << "," << y;
}

// The composition as the program makes it: each piece's planes copied row by row to its
// destination in the four planes of the 360x480 screen.
TEST_F(TitleContent, ComposedScreenIsTheWholeTitlePicture) {
    ASSERT_EQ(data().size(), kTotal);
    ASSERT_EQ(picture().size(), size_t{kW * kH});
    constexpr size_t kPlane = 90 * 480;
    // Ints rather than bytes, so that -1 marks an untouched position and cannot be confused with a
    // stored pixel.
    std::vector<int> screen(4 * kPlane, -1);
    // Left and right pieces overlap in columns 40 to 319. The middle pieces cover rows 192 to 391,
    // sharing 192 to 199 with the top and 280 to 391 with the bottom; a later copy overwrites an
    // earlier one.
    for (const Piece& p : kPieces)
        for (int plane = 0; plane < 4; ++plane)
            for (int row = 0; row < 200; ++row)
                for (int col = 0; col < 80; ++col)
                    screen[plane * kPlane + p.screen_at + row * 90 + col] =
                        data()[p.offset + plane * 16000 + row * 80 + col];
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const int shown = screen[(x % 4) * kPlane + y * 90 + x / 4];
            ASSERT_NE(shown, -1) << "no piece covers " << x << "," << y;
            ASSERT_EQ(shown, title_pixel(x, y)) << "at " << x << "," << y;
        }
}

TEST_F(TitleContent, SecondRunMakesTheSameBytes) {
    const std::filesystem::path dir = SECOND_RUN_DIR;
    // Clears the directory first, so that files left by an earlier run cannot satisfy the
    // comparison.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string command = std::string("\"") + MAKE_TITLE_CONTENT + "\" \"" + dir.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Comparing inside EXPECT_TRUE reports just the file name on a mismatch, not the contents. An
    // output that was not written makes read_file throw.
    for (const char* name : {"title_data.bin", "title_picture.bin", "title_palette.bin", "logo.png", "title.png"})
        EXPECT_TRUE(read_file((dir / name).string()) == read_file(std::string(TITLE_CONTENT_DIR "/") + name)) << name;
}

TEST(LogoPalette, DarkenedKeepsOnlyTheUpperGreys) {
    const Palette dark = darkened(logo_palette());
    for (int i = 0; i <= 16; ++i) {
        // A grey is 4 * i - 1 and darkening takes off 32, leaving 4 * i - 33: entry 9 goes from 35
        // to 3, while entry 8, at 31, drops to 0.
        const int want = i >= 9 ? 4 * i - 33 : 0;
        for (int c = 0; c < 3; ++c) EXPECT_EQ(dark[i * 3 + c], want) << "entry " << i;
    }
}

TEST(PlanarCrop, PlacesEachPixelInItsPlaneAndRow) {
    IndexedPicture pic{kW, kH, std::vector<uint8_t>(kW * kH)};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) pic.pixels[y * kW + x] = static_cast<uint8_t>(x * 7 + y * 13);
    const std::vector<uint8_t> crop = planar_crop(pic, 40, 280);
    ASSERT_EQ(crop.size(), 64000u);
    struct Case {
        int x, y;
        size_t at;
    };
    // The cases cover plane changes, the step to the next byte after four pixels, and the last
    // byte: 48000 + 199 * 80 + 79 = 63999.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 16000}, Case{3, 0, 48000}, Case{4, 0, 1}, Case{319, 199, 63999},
                          Case{6, 1, 32000 + 80 + 1}})
        EXPECT_EQ(crop[c.at], pic.at(40 + c.x, 280 + c.y)) << c.x << "," << c.y;
}

TEST(PlanarCrop, RejectsRegionsOutsideThePicture) {
    IndexedPicture pic{kW, kH, std::vector<uint8_t>(kW * kH)};
    // Each origin is one step too far: 41 + 320 = 361 exceeds 360, and 281 + 200 = 481 exceeds
    // 480.
    EXPECT_THROW(planar_crop(pic, 41, 0), std::out_of_range);
    EXPECT_THROW(planar_crop(pic, 0, 281), std::out_of_range);
    EXPECT_THROW(planar_crop(pic, -1, 0), std::out_of_range);
}

TEST(TitleData, RejectsPicturesOfTheWrongSize) {
    const IndexedPicture logo{320, 200, std::vector<uint8_t>(64000)};
    TitleArt title{{360, 480, std::vector<uint8_t>(kW * kH)}, {}};
    EXPECT_EQ(title_data(logo, logo_palette(), title).size(), kTotal);
    // The valid call above shows that the size alone causes the throw. Here only the width is
    // wrong; the logo below is one row short.
    title.picture = {320, 480, std::vector<uint8_t>(320 * 480)};
    EXPECT_THROW(title_data(logo, logo_palette(), title), std::invalid_argument);
    const IndexedPicture small{320, 199, std::vector<uint8_t>(320 * 199)};
    EXPECT_THROW(title_data(small, logo_palette(), TitleArt{{360, 480, std::vector<uint8_t>(kW * kH)}, {}}),
                 std::invalid_argument);
}

// The title itself sets "PX27", so the 8 is the character that has no glyph.
TEST(Lettering, RefusesCharactersWithoutAGlyph) { EXPECT_THROW(set_text("PX28", 0, {}), std::invalid_argument); }

}  // namespace
}  // namespace title_content
