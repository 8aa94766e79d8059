// The viewer's start-up, main loop passes and exit against a machine in memory,
// with the keys held in `key_state` or sent through the keyboard.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "keyboard.h"
#include "keys.h"
#include "retrace_wait.h"
#include "viewer_machine.h"

namespace viewer_test {
namespace {

constexpr uint8_t left = 0xCB, right = 0xCD, up = 0xC8, down = 0xD0, esc = 0x01;

struct ViewerMainTest : ViewerMachineTest {
    pc::FarPtr bios_int9;
    void SetUp() override {
        ViewerMachineTest::SetUp();
        write_photo_file(test_photo_file());
        bios_int9 = m->vector(9);
    }
    void start() {
        uint64_t f0 = frames();
        viewer_start_up();
        start_up_frames = frames() - f0;
    }
    uint64_t start_up_frames = 0;
    void hold(std::initializer_list<uint8_t> keys) {
        for (auto& k : key_state) k = 0;
        for (uint8_t k : keys) key_state[k] = 1;
    }
    // Turns to `page` as a page change does, without the keys.
    void go_to(int page) {
        page_index = uint16_t(page);
        page_text_offset = uint16_t(800 * page);
        photo_file_offset = uint32_t(record_size * page);
        render_page_text();
        show_page_photo();
        scroll_offset = 0;
        show_text_window();
    }
    // One pass with `keys` held: whether it ends the loop, and its frames.
    bool pass(std::initializer_list<uint8_t> keys, uint64_t* pass_frames = nullptr) {
        hold(keys);
        uint64_t f0 = frames();
        bool end = viewer_pass();
        if (pass_frames) *pass_frames = frames() - f0;
        return end;
    }
    // The text window shows buffer rows top to top + 65 of `page`.
    void expect_text_window(int page, int top) {
        for (int w = 0; w < 66; ++w)
            for (int x = 0; x < 320; ++x)
                ASSERT_EQ(pixel(28 + x, 313 + w), text_pixel(page, x, top + w)) << "window row " << w << " x " << x;
    }
    // The photo window shows record `k`, faded in.
    void expect_photo(int k) {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                ASSERT_EQ(pixel(28 + x, 88 + y), uint8_t(test_pixel(k, x, y) + 16)) << "x " << x << " y " << y;
        for (int i = 48; i < 768; ++i) ASSERT_EQ(m->vga().dac()[i], test_palette(k, i - 48)) << i;
    }
    void expect_page(int page) {
        EXPECT_EQ(page_index, page);
        EXPECT_EQ(page_text_offset, 800 * page);
        EXPECT_EQ(photo_file_offset, record_size * page);
    }
};

TEST_F(ViewerMainTest, StartUpShowsPageZeroAfter64And64And32Frames) {
    start();
    // 64 for the frame, 64 for the fade-out over black, 32 for the fade-in; the
    // first wait may end in the frame of the mode set.
    EXPECT_GE(start_up_frames, 159u);
    EXPECT_LE(start_up_frames, 160u);
    EXPECT_EQ(m->vector(9), pc::code_address(kbd_irq));
    expect_page(0);
    EXPECT_EQ(scroll_offset, 0);
    expect_text_window(0, 0);
    expect_photo(0);
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            if (!in_photo_window(x, y) && !in_text_window(x, y)) {
                ASSERT_EQ(pixel(x, y), frame_pixel(x, y)) << x << "," << y;
            }
    for (int i = 0; i < 48; ++i) EXPECT_EQ(m->vga().dac()[i], frame_colours[i]);
}

// ---- Scrolling ----

// A buffer in which each row can be told from every other, and from paper.
void fill_rows_pattern() {
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 16000; ++i) text_buffer[p * 16000 + i] = uint8_t(i % 80 == 0 ? i / 80 : 100 + p + i % 80);
}

// The buffer rows the text window shows, by the first byte of plane 0 of each row.
std::vector<int> shown_rows(ViewerMainTest& t) {
    std::vector<int> rows;
    for (int w = 0; w < 66; ++w) {
        int r = t.pixel(28, 313 + w);
        bool paper = true, match = true;
        for (int x = 0; x < 320; ++x) {
            uint8_t v = t.pixel(28 + x, 313 + w);
            paper = paper && v == paper_colour;
            match = match && r < 200 && v == text_buffer[(x % 4) * 16000 + 80 * r + x / 4];
        }
        rows.push_back(paper ? -1 : match ? r : -2);
    }
    return rows;
}

std::vector<int> rows_from(int top) {
    std::vector<int> rows;
    for (int w = 0; w < 66; ++w) rows.push_back(top + w < 0 ? -1 : top + w);
    return rows;
}

struct ScrollPass {
    bool down, up;
    int top;          // the window's top row afterwards (-1: one row above the buffer)
    int16_t offset;   // `scroll_offset` afterwards
    size_t copies;    // window copies in the pass
};
struct ScrollCase {
    const char* name;
    int16_t start;
    std::vector<ScrollPass> passes;
};

std::vector<ScrollPass> down_from_the_top() {
    std::vector<ScrollPass> p;
    for (int i = 1; i <= 120; ++i)
        p.push_back({true, false, std::min(i, 118), int16_t(i < 117 ? 80 * i : 9360), 1});
    return p;
}

TEST_F(ViewerMainTest, ScrollKeysMoveTheWindowARowAPassWithinTheirBounds) {
    start();
    fill_rows_pattern();
    const ScrollCase cases[] = {
        {"Down held from the top: rows 1 to 118, then 118 again", 0, down_from_the_top()},
        {"the first Up from the bottom moves two rows", 9360, {{false, true, 116, 9280, 1}, {false, true, 115, 9200, 1}}},
        {"Up to the top, then the first Down shows row 2",
         240,
         {{false, true, 2, 160, 1}, {false, true, 1, 80, 1}, {false, true, 0, 80, 1}, {false, true, 0, 80, 1},
          {true, false, 2, 160, 1}}},
        {"Up at the start of a page: paper above row 0, then row 0", 0,
         {{false, true, -1, 80, 1}, {false, true, 0, 80, 1}}},
        {"Down and Up together: down a row and back", 800, {{true, true, 10, 800, 2}}},
        {"Down and Up together at the bottom: the bound applies", 9360, {{true, true, 116, 9280, 2}}},
        {"Down and Up together at the top: the bound applies", 0, {{true, true, 0, 80, 2}}},
        {"no key: nothing is copied", 800, {{false, false, -99, 800, 0}}},
    };
    PortRecorder& rec = record_vga_ports();
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.name);
        scroll_offset = c.start;
        show_text_window();
        std::vector<int> before = shown_rows(*this);
        int n = 0;
        for (const ScrollPass& p : c.passes) {
            SCOPED_TRACE("pass " + std::to_string(++n));
            size_t log_from = rec.log.size();
            hold({});
            if (p.down) key_state[down] = 1;
            if (p.up) key_state[up] = 1;
            uint64_t f0 = frames();
            ASSERT_FALSE(viewer_pass());
            EXPECT_EQ(frames() - f0, 1u);
            EXPECT_EQ(scroll_offset, p.offset);
            EXPECT_EQ(shown_rows(*this), p.top == -99 ? before : rows_from(p.top));
            EXPECT_EQ(map_mask_writes(log_from).size(), p.copies * 66 * 20 * 4);
            ASSERT_FALSE(HasFailure());
        }
    }
}

// ---- Pages ----

struct PageCase {
    const char* name;
    int start_page;
    int16_t start_offset;
    std::vector<std::vector<uint8_t>> passes;   // keys held in each pass
    int page;                                   // afterwards
    uint64_t frames;                            // of all passes
    int16_t offset;
    int top;                                    // the window's top row
    bool ends;
};

TEST_F(ViewerMainTest, PageKeysTurnPagesWithinTheReport) {
    start();
    const PageCase cases[] = {
        {"Right turns to the next page and shows its top", 0, 800, {{right}}, 1, 97, 0, 0, false},
        {"Left turns back", 5, 800, {{left}}, 4, 97, 0, 0, false},
        {"Left on page 0 does nothing", 0, 800, {{left}}, 0, 1, 800, 10, false},
        {"Left on page 0 with Down: Down still acts", 0, 800, {{left, down}}, 0, 1, 880, 11, false},
        {"Right on page 21 does nothing", 21, 800, {{right}}, 21, 1, 800, 10, false},
        {"Right on page 21 with Up: Up still acts", 21, 800, {{right, up}}, 21, 1, 720, 9, false},
        {"Left and Right together: back and forth, two photo changes", 5, 800, {{left, right}}, 5, 193, 0, 0, false},
        {"Left and Right together on page 0: only Right", 0, 800, {{left, right}}, 1, 97, 0, 0, false},
        {"Right held: a page each pass", 3, 0, {{right}, {right}, {right}}, 6, 291, 0, 0, false},
        {"Right then Down in the same pass: the new page scrolls", 0, 800, {{right, down}}, 1, 97, 80, 1, false},
        {"Esc with Right: the page turns, then the end", 2, 800, {{right, esc}}, 3, 97, 0, 0, true},
        {"Esc with Down and Up: both act, then the end", 2, 800, {{down, up, esc}}, 2, 1, 800, 10, true},
        {"Esc alone", 2, 800, {{esc}}, 2, 1, 800, 10, true},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        go_to(c.start_page);
        scroll_offset = c.start_offset;
        show_text_window();
        uint64_t total = 0;
        bool ended = false;
        for (const std::vector<uint8_t>& keys : c.passes) {
            ASSERT_FALSE(ended);
            for (auto& k : key_state) k = 0;
            for (uint8_t k : keys) key_state[k] = 1;
            uint64_t f0 = frames();
            ended = viewer_pass();
            total += frames() - f0;
        }
        EXPECT_EQ(ended, c.ends);
        expect_page(c.page);
        EXPECT_EQ(total, c.frames);
        EXPECT_EQ(scroll_offset, c.offset);
        expect_photo(c.page);
        expect_text_window(c.page, c.top);
        ASSERT_FALSE(HasFailure());
    }
}

TEST_F(ViewerMainTest, KeypadArrowsWithoutThePrefixDoNothing) {
    start();
    fill_rows_pattern();
    scroll_offset = 800;
    show_text_window();
    hold({});
    // Keypad Left, Right, Up, Down: make codes without E0h.
    m->keyboard().send({0x4B, 0x4D, 0x48, 0x50});
    m->run_until(m->now() + 20'000'000);
    for (uint8_t k : {0x4B, 0x4D, 0x48, 0x50}) ASSERT_EQ(key_state[k], 1) << int(k);
    wait_retrace();
    PortRecorder& rec = record_vga_ports();
    for (int i = 0; i < 3; ++i) {
        uint64_t f0 = frames();
        EXPECT_FALSE(viewer_pass());
        EXPECT_EQ(frames() - f0, 1u);
    }
    expect_page(0);
    EXPECT_EQ(scroll_offset, 800);
    // The passes only waited for the retrace: nothing was written to the VGA.
    for (const PortAccess& a : rec.log) ASSERT_TRUE(a.dir == 'i' && a.port == 0x3DA) << a;
    // The grey Right, with its prefix, turns the page.
    m->keyboard().send({0xE0, 0x4D});
    m->run_until(m->now() + 20'000'000);
    EXPECT_FALSE(viewer_pass());
    expect_page(1);
}

TEST_F(ViewerMainTest, ExitFadesThePhotoAndLeavesFrameAndTextLit) {
    start();
    pass({right});
    scroll_offset = 400;
    show_text_window();
    std::vector<std::vector<uint8_t>> planes;
    for (int p = 0; p < 4; ++p) planes.emplace_back(m->vga().plane(p), m->vga().plane(p) + pc::Vga::plane_size);
    hold({esc});
    wait_retrace();
    uint64_t f0 = frames();
    EXPECT_THROW(viewer_exit(), pc::ProgramExit);
    EXPECT_EQ(frames() - f0, 64u);
    for (int i = 0; i < 48; ++i) EXPECT_EQ(m->vga().dac()[i], frame_colours[i]) << i;
    for (int i = 48; i < 768; ++i) ASSERT_EQ(m->vga().dac()[i], 0) << i;
    EXPECT_EQ(m->vector(9), bios_int9);
    // The screen stays as it was, in the 376x400 mode.
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(std::vector<uint8_t>(m->vga().plane(p), m->vga().plane(p) + pc::Vga::plane_size), planes[p]);
    EXPECT_EQ(m->vga().geometry().width, 376);
    EXPECT_EQ(m->vga().geometry().height, 400);
    expect_text_window(1, 5);
}

TEST_F(ViewerMainTest, WholeProgramTurnsScrollsAndEndsByTheKeyboard) {
    // Keys through the keyboard at fixed times: Right during start-up is never
    // seen, Right afterwards turns once, Down for a while, then Esc.
    auto at = [&](double s, const char* key, bool downk) {
        const pc::KeyDef* k = pc::find_key(key);
        ASSERT_NE(k, nullptr);
        m->scheduler().at(uint64_t(s * 1e9), [this, k, downk] {
            if (downk) {
                m->keyboard().key_down(*k);
            } else {
                m->keyboard().key_up(*k);
            }
        });
    };
    at(0.5, "right", true);
    at(0.6, "right", false);
    at(3.0, "right", true);
    at(3.05, "right", false);
    at(6.0, "down", true);
    at(6.5, "down", false);
    at(8.0, "esc", true);
    EXPECT_THROW(viewer_main(), pc::ProgramExit);
    expect_page(1);
    EXPECT_GT(scroll_offset, 80 * 25);
    EXPECT_LT(scroll_offset, 80 * 40);
    EXPECT_EQ(m->vector(9), bios_int9);
    for (int i = 48; i < 768; ++i) ASSERT_EQ(m->vga().dac()[i], 0) << i;
    for (int i = 0; i < 48; ++i) EXPECT_EQ(m->vga().dac()[i], frame_colours[i]) << i;
    // About 8 s plus the exit fade.
    EXPECT_GT(m->now(), uint64_t(8.9e9));
    EXPECT_LT(m->now(), uint64_t(9.1e9));
}

}  // namespace
}  // namespace viewer_test
