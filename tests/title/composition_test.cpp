// The built pictures in the show's stored layout, and the title picture as the
// six copies compose it in video memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../support/run_output.h"
#include "fixture.h"
#include "title_data.h"
#include "title_show.h"
#include "vga_trace.h"

namespace {

using test_support::read_bytes;

// Runs the title code on the machine in memory with the built data block, and compares the result
// with the finished picture.
struct CompositionTest : TitleMachineTest {
    std::vector<uint8_t> picture = read_bytes(TITLE_PICTURE_BIN);   // 360x480, one byte a pixel
    void SetUp() override {
        TitleMachineTest::SetUp();
        ASSERT_TRUE(fixture::load_file(TITLE_DATA_BIN));
        // The screen check indexes `picture` without bounds tests, so a missing or wrongly sized
        // file has to stop the test here.
        ASSERT_EQ(picture.size(), 360u * 480);
    }
    // Pixels of the 360x480 screen that differ from the title picture; bytes past the shown screen that changed.
    void expect_title_on_screen(uint8_t untouched) {
        int wrong = 0;
        // Four neighbouring pixels share an offset, one in each plane, and a row takes 360 / 4 =
        // 90 bytes. Pixel (7, 2) is in plane 3 at offset 181.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 360; ++x) wrong += m.vga().plane(x % 4)[y * 90 + x / 4] != picture[y * 360 + x];
        EXPECT_EQ(wrong, 0);
        // The screen fills 90 * 480 = 43200 bytes of each plane. The other 22336 must still hold
        // the fill value.
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(std::count(m.vga().plane(p) + 43200, m.vga().plane(p) + 0x10000, untouched), 0x10000 - 43200);
    }
};

TEST_F(CompositionTest, StoredBlockHoldsTheLogoTheTitlePaletteAndTwoEmptySlots) {
    const std::vector<uint8_t> palette = read_bytes(TITLE_PALETTE_BIN);
    ASSERT_EQ(palette.size(), 768u);
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), title_palette));
    EXPECT_EQ(std::count(dark_logo_palette, dark_logo_palette + 768, 0), 768);
    EXPECT_EQ(std::count(title_fade_palette, title_fade_palette + 768, 0), 768);
    // The greys run 0, 3, 7, ... up to 4 * 16 - 1 = 63, the highest value of a 6-bit component.
    for (int i = 0; i <= 16; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(logo_palette[i * 3 + c], i == 0 ? 0 : 4 * i - 1) << "logo colour " << i;
    EXPECT_LE(*std::max_element(logo_palette, logo_palette + 768), 63);
    EXPECT_LE(*std::max_element(title_palette, title_palette + 768), 63);
    // The logo uses only colours 0 to 16, the ones checked above.
    EXPECT_LE(*std::max_element(logo_picture, logo_picture + title::picture_bytes), 16);
}

TEST_F(CompositionTest, SixCopiesComposeTheTitlePictureAndWriteEveryPixel) {
    // A skipped pixel could match the picture by chance on one background, but no byte equals both
    // 0x00 and 0xFF.
    for (uint8_t untouched : {uint8_t(0x00), uint8_t(0xFF)}) {
        SCOPED_TRACE(int(untouched));
        set_mode_360x480();
        fill_planes(untouched);
        compose_title_picture();
        expect_title_on_screen(untouched);
    }
}

TEST_F(CompositionTest, AnyOrderOfTheCopiesGivesTheSamePicture) {
    set_mode_360x480();
    fill_planes(0xA5);
    // Six pieces of 16000 bytes a plane exceed the 43200 shown, so they overlap. Overlapping
    // pieces must agree, or the last one copied would decide the pixel.
    for (int k : {5, 2, 0, 4, 3, 1}) copy_title_piece(title_piece[k], title_piece_offset[k]);
    expect_title_on_screen(0xA5);
}

}  // namespace
