// The page text drawn into the off-screen buffer, and the window copy.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "viewer_machine.h"

namespace viewer_test {
namespace {

using PageTextTest = ViewerMachineTest;

// text_buffer holds four planes of 16000 bytes one after another, 80 bytes to a row, with
// neighbouring pixels in neighbouring planes. Pixel (5, 2) is plane 1, row 2, byte 1: 16000 + 160
// + 1 = 16161.
uint8_t buffer_pixel(int x, int y) { return text_buffer[(x % 4) * 16000 + y * 80 + x / 4]; }

TEST(GlyphOffsets, FollowTheThreeBandsOfTheSheet) {
    struct Case {
        uint8_t ch;
        uint16_t g;
    };
    // An offset is 80 bytes for each sheet row plus 2 for each glyph. 'a' is 26 places after 0x47,
    // so 9 * 80 + 52 = 772. The third band begins at row 19, not 18, so its base is 1520 and a
    // plain multiple of nine rows would miss it.
    const Case cases[] = {
        {0x20, 0},    {'A', 66},    {0x46, 76},   // first band, rows 0-8
        {0x47, 720},  {'a', 772},   {0x6E, 798},  // second band, rows 9-17
        {0x6F, 1520}, {'{', 1544},  {0x7D, 1548}, // third band, rows 19-27
    };
    for (const Case& c : cases) EXPECT_EQ(glyph_offsets[c.ch - 0x20], c.g) << "character " << int(c.ch);
}

TEST_F(PageTextTest, EveryPageRewritesBufferRows0To179AndLeavesTheRestPaper) {
    // 22 pages of 800 characters, each page 20 lines of 40. A cell is 2 bytes by 9 rows, so 40
    // cells fill the 80 bytes of a row and 20 lines fill 180 rows.
    ASSERT_EQ(report_text_size, 17600u);
    ASSERT_EQ(font_sheet_size, 9920u);
    std::vector<std::vector<uint8_t>> planes_before;
    for (int p = 0; p < 4; ++p) planes_before.emplace_back(m->vga().plane(p), m->vga().plane(p) + pc::Vga::plane_size);
    for (int page = 0; page < 22; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        // What an earlier page could have left: anything but this page's text.
        for (int p = 0; p < 4; ++p) std::memset(&text_buffer[p * 16000], 0xA7, 180 * 80);
        page_text_offset = uint16_t(page * 800);
        render_page_text();
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                ASSERT_EQ(buffer_pixel(x, y), text_pixel(page, x, y)) << "x " << x << " y " << y;
    }
    // Nothing went to the screen.
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(std::vector<uint8_t>(m->vga().plane(p), m->vga().plane(p) + pc::Vga::plane_size), planes_before[p]);
}

TEST_F(PageTextTest, CharacterWithoutGlyphIsAPaperCell) {
    // An offset within one plane: 720 is nine rows of 80 bytes, so 2174 is row 27, byte 14.
    const uint16_t d = 3 * 720 + 2 * 7;   // line 3, column 7
    for (uint8_t ch : {0x00, 0x0A, 0x1F, 0x7E, 0x7F, 0x80, 0xC8, 0xFF}) {
        SCOPED_TRACE("character " + std::to_string(ch));
        text_buffer.fill(0xA7);
        draw_character(ch, d);
        for (int p = 0; p < 4; ++p)
            for (int i = 0; i < 16000; ++i) {
                int row = i / 80, byte = i % 80;
                // Bytes outside the 9 by 2 cell must keep the 0xA7 fill, so a draw that spills
                // into a neighbouring cell or line fails here.
                bool cell = row >= 27 && row < 36 && (byte == 14 || byte == 15);
                ASSERT_EQ(text_buffer[p * 16000 + i], cell ? paper_colour : 0xA7) << "plane " << p << " offset " << i;
            }
    }
    // A character with a glyph draws ink into its cell.
    text_buffer.fill(paper_colour);
    draw_character('W', d);
    int ink = 0;
    for (int p = 0; p < 4; ++p)
        for (int r = 0; r < 9; ++r)
            for (int b = 0; b < 2; ++b) ink += text_buffer[p * 16000 + d + 80 * r + b] == ink_colour;
    // The cell has 4 * 9 * 2 = 72 pixels. The low bound only shows that a glyph was drawn, not
    // that its shape is right.
    EXPECT_GT(ink, 8);
}

// A buffer in which every byte names its row, plane and place.
void fill_buffer_pattern() {
    // Neighbouring rows, planes and bytes differ by 1, 7 and 31, so a copy shifted by one of any
    // of them is noticed. Values wrap at 256 and do repeat further apart.
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 16000; ++i) text_buffer[p * 16000 + i] = uint8_t(i / 80 + 7 * p + 31 * (i % 80));
}

TEST_F(PageTextTest, WindowCopiesSixtySixRowsToItsPlaceInGroupsOfFour) {
    set_mode_376x400();
    fill_buffer_pattern();
    PortRecorder& rec = record_vga_ports();
    // 0 and 9440: the ends the main loop shows; 10720: the last that fits;
    // -80: Up at the top of a page; the extremes of the offset are outside entirely.
    for (int16_t offset : {0, 80, 4000, 9360, 9440, 10720, -80, -4, 32764, -32768}) {
        SCOPED_TRACE("scroll offset " + std::to_string(offset));
        for (int p = 0; p < 4; ++p) std::memset(m->vga().plane(p), 0xEE, pc::Vga::plane_size);
        // The recorder's log grows over all the offsets, so each round counts only the mask writes
        // made from here on.
        size_t log_from = rec.log.size();
        scroll_offset = offset;
        show_text_window();
        for (int p = 0; p < 4; ++p) {
            const uint8_t* plane = m->vga().plane(p);
            for (uint32_t off = 0; off < pc::Vga::plane_size; ++off) {
                // 29429 is 313 * 94 + 7: window row 313, and x 28 in byte 7 of a 94-byte screen
                // row. Below that start b can be negative and still pass b < 80, hence the
                // separate test on off.
                int w = (int(off) - 29429) / 94, b = (int(off) - 29429) % 94;
                bool window = off >= 29429 && w < 66 && b < 80;
                uint8_t want = 0xEE;
                if (window) {
                    int s = offset + 80 * w + b;
                    // Rounds s down to a multiple of four for negative values too: s = -1 gives
                    // -4, where plain s % 4 would give 0. A group not wholly inside the 16000
                    // bytes is expected as paper, so offset -80 gives one paper row and then
                    // buffer row 0.
                    int group = s - (s % 4 + 4) % 4;
                    want = group >= 0 && group + 4 <= 16000 ? text_buffer[p * 16000 + s] : paper_colour;
                }
                ASSERT_EQ(plane[off], want) << "plane " << p << " offset " << off;
            }
        }
        std::vector<uint8_t> masks = map_mask_writes(log_from);
        // 66 rows of 20 groups, each with one mask write for each of the four planes. Groups that
        // come out as paper are counted as well.
        ASSERT_EQ(masks.size(), 66u * 20 * 4);
        for (size_t i = 0; i < masks.size(); ++i) ASSERT_EQ(masks[i], 1 << (i % 4)) << i;
    }
}

TEST_F(PageTextTest, WindowAtRow118EndsInThePaperBelowTheText) {
    set_mode_376x400();
    page_text_offset = 5 * 800;
    render_page_text();
    scroll_offset = 9440;
    show_text_window();
    for (int w = 0; w < 66; ++w)
        for (int x = 0; x < 320; ++x) {
            // 9440 is row 118, so window row 62 is buffer row 180, the first one below the text.
            uint8_t want = w >= 62 ? paper_colour : text_pixel(5, x, 118 + w);
            ASSERT_EQ(pixel(28 + x, 313 + w), want) << "window row " << w << " x " << x;
        }
}

}  // namespace
}  // namespace viewer_test
