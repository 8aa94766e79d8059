// The page photo: the record read from the photo file, converted into the
// photo window, the fades, and what happens when the file lets the viewer down.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "retrace_wait.h"
#include "viewer_machine.h"

namespace viewer_test {
namespace {

struct PagePhotoTest : ViewerMachineTest {
    void SetUp() override {
        ViewerMachineTest::SetUp();
        set_mode_376x400();
        // The rest of the screen, to see that nothing outside the window is written.
        for (int p = 0; p < 4; ++p) std::memset(m->vga().plane(p), 0xEE, pc::Vga::plane_size);
    }
    void go_to(int page) {
        page_index = uint16_t(page);
        page_text_offset = uint16_t(800 * page);
        photo_file_offset = uint32_t(record_size * page);
    }
    // The screen holds `picture` in the photo window (pixel values before the +16) and 0xEE elsewhere.
    void expect_screen(const std::vector<uint8_t>& picture) {
        for (int y = 0; y < screen_height; ++y)
            for (int x = 0; x < screen_width; ++x) {
                uint8_t want = 0xEE;
                if (in_photo_window(x, y)) want = uint8_t(picture[(y - photo_y) * 320 + x - photo_x] + 16);
                ASSERT_EQ(pixel(x, y), want) << "x " << x << " y " << y;
            }
    }
    // DAC entries 0 to 15 are the frame colours, 16 to 255 entries 0 to 239 of `palette`.
    void expect_dac(const std::vector<uint8_t>& palette) {
        for (int i = 0; i < 48; ++i) ASSERT_EQ(m->vga().dac()[i], frame_colours[i]) << i;
        for (int i = 48; i < 768; ++i) ASSERT_EQ(m->vga().dac()[i], palette[i - 48]) << "component " << i;
    }
    // Every handle the call opened is closed again: the next open gets the first one.
    void expect_no_open_handle() {
        write_file(dir + "/probe", {1});
        pc::dos::Result r = m->dos().open("probe", 0);
        ASSERT_FALSE(r.carry);
        EXPECT_EQ(r.ax, 5);
        m->dos().close(r.ax);
    }
    static std::vector<uint8_t> palette_of(const std::vector<uint8_t>& record) {
        return {record.begin(), record.begin() + 768};
    }
    static std::vector<uint8_t> picture_of(const std::vector<uint8_t>& record) {
        return {record.begin() + 768, record.end()};
    }
    uint64_t timed_show_page_photo() {
        wait_retrace();
        uint64_t f0 = frames();
        show_page_photo();
        return frames() - f0;
    }
};

TEST_F(PagePhotoTest, RecordOfThePageGoesToTheWindowAndItsColoursToEntries16On) {
    write_photo_file(test_photo_file());
    for (int page : {0, 7, 21}) {
        SCOPED_TRACE("page " + std::to_string(page));
        go_to(page);
        EXPECT_EQ(timed_show_page_photo(), 96u);
        std::vector<uint8_t> record = test_record(page);
        expect_screen(picture_of(record));
        expect_dac(palette_of(record));
        EXPECT_EQ(std::vector<uint8_t>(photo_palette.begin(), photo_palette.end()), palette_of(record));
        EXPECT_EQ(std::vector<uint8_t>(photo_buffer.begin(), photo_buffer.end()), picture_of(record));
        expect_no_open_handle();
    }
}

TEST_F(PagePhotoTest, CopyGoesPlaneByPlaneWithAMapMaskWriteBeforeEachByte) {
    write_photo_file(test_photo_file(1));
    PortRecorder& rec = record_vga_ports();
    show_page_photo();
    std::vector<uint8_t> masks = map_mask_writes();
    ASSERT_EQ(masks.size(), 64000u);
    for (size_t i = 0; i < masks.size(); ++i) ASSERT_EQ(masks[i], 1 << (i % 4)) << i;
    // Every fade step writes the whole palette: 64 out, 64 in.
    size_t dac_starts = 0;
    for (const PortAccess& a : rec.log) dac_starts += a.dir == 'o' && a.port == 0x3C8;
    EXPECT_EQ(dac_starts, 128u);
}

TEST_F(PagePhotoTest, PixelsFrom240ShowFrameColoursFromTheCopyOnWhileThePhotoIsStillBlack) {
    // Record 0 with a strip of the values 240 to 255 along its top rows.
    std::vector<uint8_t> record = test_record(0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 320; ++x) record[768 + y * 320 + x] = uint8_t(240 + x / 20);
    write_photo_file(record);
    struct Shown {
        std::array<uint8_t, 3> strip, photo;
    };
    std::vector<Shown> shown;
    const int strip_x = photo_x + 5 * 20 + 3, strip_y = photo_y + 1;   // value 245: frame colour 5
    const int photo_px = photo_x + 100, photo_py = photo_y + 100;
    host.on_frame = [&](pc::Machine& mm, uint64_t) {
        pc::Image img = mm.vga().last_picture();
        auto at = [&](int x, int y) {
            const uint8_t* p = &img.rgb[(size_t(y) * img.width + x) * 3];
            return std::array<uint8_t, 3>{p[0], p[1], p[2]};
        };
        shown.push_back({at(strip_x, strip_y), at(photo_px, photo_py)});
    };
    show_page_photo();
    // Frames 0 to 63 are the fade-out over the old screen (0xEE: black); the
    // copy comes before frame 64, shown with the photo colours still black.
    ASSERT_GE(shown.size(), 96u);
    auto is_black = [](std::array<uint8_t, 3> c) { return c == std::array<uint8_t, 3>{0, 0, 0}; };
    auto is_frame_5 = [](std::array<uint8_t, 3> c) {
        return shows(c[0], frame_colours[15]) && shows(c[1], frame_colours[16]) && shows(c[2], frame_colours[17]);
    };
    size_t first_lit = 0;
    while (first_lit < shown.size() && is_black(shown[first_lit].strip)) ++first_lit;
    ASSERT_LT(first_lit, shown.size());
    EXPECT_TRUE(is_black(shown[first_lit].photo)) << "the copy is seen";
    for (size_t i = first_lit; i < shown.size(); ++i) ASSERT_TRUE(is_frame_5(shown[i].strip)) << "frame " << i;
    EXPECT_FALSE(is_black(shown.back().photo));
    // Entries 240 to 255 of the record's palette (all 63 here) reach the DAC nowhere.
    expect_dac(palette_of(record));
}

TEST_F(PagePhotoTest, FadeOutStepsEveryPhotoComponentTowardBlackAndKeepsTheFrameColours) {
    struct Case {
        uint8_t before, after;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {40, 39}, {63, 62}};
    for (int i = 48; i < 768; ++i) screen_palette[i] = cases[i % std::size(cases)].before;
    fade_photo_out_step();
    for (int i = 0; i < 48; ++i) EXPECT_EQ(screen_palette[i], frame_colours[i]);
    for (int i = 48; i < 768; ++i) {
        ASSERT_EQ(screen_palette[i], cases[i % std::size(cases)].after) << i;
        ASSERT_EQ(m->vga().dac()[i], screen_palette[i]) << i;
    }
    for (int i = 0; i < 48; ++i) EXPECT_EQ(m->vga().dac()[i], frame_colours[i]) << i;
    // 64 steps take anything to black.
    for (int i = 48; i < 768; ++i) screen_palette[i] = 63;
    for (int step = 0; step < 64; ++step) fade_photo_out_step();
    for (int i = 48; i < 768; ++i) ASSERT_EQ(m->vga().dac()[i], 0) << i;
}

TEST_F(PagePhotoTest, FadeInStepsTowardTheRecordEntryShiftedBySixteen) {
    struct Case {
        uint8_t before, target, after;
    };
    const Case cases[] = {{0, 0, 0}, {0, 5, 1}, {4, 5, 5}, {5, 5, 5}, {62, 63, 63}, {63, 63, 63}};
    for (int i = 0; i < 720; ++i) {
        const Case& c = cases[i % std::size(cases)];
        screen_palette[48 + i] = c.before;
        photo_palette[i] = c.target;
    }
    for (int i = 720; i < 768; ++i) photo_palette[i] = 63;   // entries 240 to 255: no effect
    fade_photo_in_step();
    for (int i = 0; i < 48; ++i) EXPECT_EQ(m->vga().dac()[i], frame_colours[i]) << i;
    for (int i = 0; i < 720; ++i) ASSERT_EQ(m->vga().dac()[48 + i], cases[i % std::size(cases)].after) << i;
    // From black, 64 steps reach any target, entry j at DAC entry 16 + j.
    for (int i = 48; i < 768; ++i) screen_palette[i] = 0;
    for (int i = 0; i < 720; ++i) photo_palette[i] = uint8_t((i * 37) % 64);
    for (int step = 0; step < 64; ++step) fade_photo_in_step();
    for (int i = 0; i < 720; ++i) ASSERT_EQ(m->vga().dac()[48 + i], (i * 37) % 64) << i;
    for (int i = 0; i < 48; ++i) EXPECT_EQ(screen_palette[i], frame_colours[i]);
}

// The photo file as it may be found, and what the page then shows.
enum class Shows { record, black, partial };
struct FileCase {
    const char* name;
    int page;
    std::function<void(const std::string& dir)> make;
    Shows shows;
    size_t palette_bytes = 768, picture_bytes = 64000;   // read from the record, for Shows::partial
};

TEST_F(PagePhotoTest, PhotoFileThatLetsTheViewerDownLeavesAReadablePage) {
    const std::string name = "/kvn_px27.002";
    const FileCase cases[] = {
        {"missing", 3, [](const std::string&) {}, Shows::black},
        {"read-only: opened for reading", 3,
         [&](const std::string& d) {
             write_file(d + name, test_photo_file());
             chmod((d + name).c_str(), 0444);
         },
         Shows::record},
        {"named in capitals", 3, [&](const std::string& d) { write_file(d + "/KVN_PX27.002", test_photo_file()); },
         Shows::record},
        {"a folder of that name", 3, [&](const std::string& d) { mkdir((d + name).c_str(), 0777); }, Shows::black},
        {"short in the picture", 3,
         [&](const std::string& d) {
             std::vector<uint8_t> f = test_photo_file(4);
             f.resize(3 * record_size + 768 + 1000);
             write_file(d + name, f);
         },
         Shows::partial, 768, 1000},
        {"short in the palette", 3,
         [&](const std::string& d) {
             std::vector<uint8_t> f = test_photo_file(4);
             f.resize(3 * record_size + 300);
             write_file(d + name, f);
         },
         Shows::partial, 300, 0},
        {"ends before the record", 9, [&](const std::string& d) { write_file(d + name, test_photo_file(4)); },
         Shows::black},
        {"empty", 0, [&](const std::string& d) { write_file(d + name, {}); }, Shows::black},
        // Reading at offset 0 of the process's own memory fails with an I/O error.
        {"unreadable", 0, [&](const std::string& d) { ASSERT_EQ(symlink("/proc/self/mem", (d + name).c_str()), 0); },
         Shows::black},
    };
    // Data of an earlier page, which no case may show.
    const std::vector<uint8_t> earlier = test_record(2);
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::system(("rm -rf " + dir + "/*").c_str());
        c.make(dir);
        std::copy(earlier.begin(), earlier.begin() + 768, photo_palette.begin());
        std::copy(earlier.begin() + 768, earlier.end(), photo_buffer.begin());
        for (int p = 0; p < 4; ++p) std::memset(m->vga().plane(p), 0xEE, pc::Vga::plane_size);
        go_to(c.page);
        EXPECT_EQ(timed_show_page_photo(), 96u);
        // What is not read is black: palette components 0, pixels in colour 0.
        std::vector<uint8_t> palette(768, 0), picture(64000, photo::black_pixel);
        const std::vector<uint8_t> r = test_record(c.page);
        if (c.shows == Shows::record) {
            palette = palette_of(r);
            picture = picture_of(r);
        } else if (c.shows == Shows::partial) {
            std::copy(r.begin(), r.begin() + long(c.palette_bytes), palette.begin());
            std::copy(r.begin() + 768, r.begin() + 768 + long(c.picture_bytes), picture.begin());
        }
        expect_screen(picture);
        expect_dac(palette);
        expect_no_open_handle();
    }
}

}  // namespace
}  // namespace viewer_test
