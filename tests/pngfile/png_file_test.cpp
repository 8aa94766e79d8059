// The PNG writer: pictures read back pixel for pixel, and refusals that write nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "png_file.h"
#include "png_read.h"

namespace {

// Each test gets its own fresh folder, removed afterwards with whatever the writer left in it.
struct PngFileTest : ::testing::Test {
    std::string dir;
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so the template has to be a writable array.
        char tmpl[] = "/tmp/pngfileXXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

// A picture whose every byte differs, so that a wrong stride or channel order shows.
std::vector<uint8_t> ramp(int width, int height) {
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    // The step 7 is odd, so values repeat only after 256 bytes. The 45 bytes of a 5x3 picture (1,
    // 8, 15, ...) are therefore all different.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 7 + 1);
    return rgb;
}

TEST_F(PngFileTest, PicturesReadBackPixelForPixel) {
    for (auto compression : {pngfile::Compression::standard, pngfile::Compression::quick}) {
        // 5x3 and 3x5 both need 45 bytes, so swapping width and height passes a size check and
        // shows only in the shape read back.
        for (auto [w, h] : {std::pair{1, 1}, std::pair{5, 3}, std::pair{3, 5}}) {
            const std::string path = dir + "/p.png";
            const std::vector<uint8_t> rgb = ramp(w, h);
            ASSERT_TRUE(pngfile::write_rgb(path, w, h, rgb, compression)) << w << "x" << h;
            const test_support::Png png = test_support::read_png(path);
            EXPECT_EQ(png.width, w);
            EXPECT_EQ(png.height, h);
            EXPECT_EQ(png.rgb, rgb) << w << "x" << h;
        }
    }
}

TEST_F(PngFileTest, RefusesWhatItCannotWriteAndLeavesNoFile) {
    struct Case {
        const char* what;
        std::string path;
        int width, height;
        size_t bytes;
    };
    // The first case passes 0 bytes, which is exactly 0 * 4 * 3, so it has to be refused for its
    // width. The 4x4 cases need 48 bytes and pass 47 and 51.
    const Case cases[] = {
        {"no pixels", dir + "/empty.png", 0, 4, 0},
        {"negative height", dir + "/negative.png", 4, -1, 0},
        {"too few bytes", dir + "/short.png", 4, 4, 4 * 4 * 3 - 1},
        {"too many bytes", dir + "/long.png", 4, 4, 4 * 4 * 3 + 3},
        {"no such folder", dir + "/none/p.png", 4, 4, 4 * 4 * 3},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(pngfile::write_rgb(c.path, c.width, c.height, std::vector<uint8_t>(c.bytes, 0x80))) << c.what;
        EXPECT_FALSE(std::filesystem::exists(c.path)) << c.what;
    }
}

TEST_F(PngFileTest, AFullDeviceIsAFailure) {
    // /dev/full opens normally but fails writes with "no space left", so success must depend on
    // the data having been written, not just on the open.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    EXPECT_FALSE(pngfile::write_rgb("/dev/full", 64, 64, ramp(64, 64)));
}

}  // namespace
