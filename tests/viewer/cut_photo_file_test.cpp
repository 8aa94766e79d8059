// The built photo file cut short, as a broken copy leaves it: a page whose
// record the file does not hold shows a black photo window, a page whose record
// is cut shows what the file holds of it and black for the rest; no page shows
// an earlier page's photo.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "viewer_machine.h"

namespace viewer_test {
namespace {

const std::vector<uint8_t>& photo_file() {
    static const std::vector<uint8_t> f = test_support::read_bytes(PHOTO_FILE);
    return f;
}

struct CutPhotoFileTest : ViewerMachineTest {
    void SetUp() override {
        ViewerMachineTest::SetUp();
        ASSERT_EQ(photo_file().size(), size_t(records) * record_size);
        set_mode_376x400();
    }
    void show_page(int page) {
        page_index = uint16_t(page);
        page_text_offset = uint16_t(800 * page);
        photo_file_offset = uint32_t(record_size * page);
        show_page_photo();
    }
    // The photo window shows record `page` of the whole file as far as the first
    // `length` bytes of the file hold it, and black (6-bit 0, 0, 0) for the rest.
    void expect_window(int page, size_t length) {
        const size_t start = size_t(page) * record_size;
        const size_t held = std::min<size_t>(length > start ? length - start : 0, record_size);
        const size_t palette_held = std::min<size_t>(held, 768), pixels_held = held > 768 ? held - 768 : 0;
        const uint8_t* record = photo_file().data() + start;
        size_t lit = 0;
        for (int y = 0; y < photo_h; ++y)
            for (int x = 0; x < photo_w; ++x) {
                const size_t i = size_t(y) * photo_w + x;
                std::array<uint8_t, 3> want{};
                if (i < pixels_held)
                    for (size_t c = 0; c < 3; ++c) {
                        const size_t component = 3 * size_t(record[768 + i]) + c;
                        want[c] = component < palette_held ? record[component] : 0;
                    }
                lit += want != std::array<uint8_t, 3>{};
                ASSERT_EQ(dac(pixel(photo_x + x, photo_y + y)), want) << "page " << page << " at " << x << "," << y;
            }
        // A whole record of the built file is a photo, not a black window.
        if (held == record_size) {
            EXPECT_GT(lit, size_t(photo_w * photo_h / 2)) << "page " << page;
        }
    }
};

TEST_F(CutPhotoFileTest, PagesShowWhatTheFileHoldsOfTheirRecordAndBlackForTheRest) {
    constexpr size_t r = record_size;
    struct Case {
        const char* name;
        size_t length;            // of the cut file
        std::vector<int> pages;   // shown in this order, one page change after another
    };
    const Case cases[] = {
        {"at a record boundary", 5 * r, {4, 5, 6}},
        {"inside a picture, in row 100", 8 * r + 768 + 100 * 320 + 37, {7, 8}},
        {"inside a palette", 11 * r + 301, {10, 11}},
        {"after a palette", 13 * r + 768, {12, 13}},
        {"one pixel short", 22 * r - 1, {20, 21}},
        {"empty", 0, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_photo_file(std::vector<uint8_t>(photo_file().begin(), photo_file().begin() + long(c.length)));
        for (int page : c.pages) {
            show_page(page);
            expect_window(page, c.length);
            for (int i = 0; i < 48; ++i) ASSERT_EQ(m->vga().dac()[i], frame_colours[i]) << i;
        }
    }
}

}  // namespace
}  // namespace viewer_test
