#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <vector>

#include "../../../tests/support/run_output.h"
#include "photo_file.h"

namespace photos {
namespace {

const std::vector<uint8_t>& built_file() {
    static const std::vector<uint8_t> file = test_support::read_bytes(PHOTO_FILE);
    return file;
}

// The pointer refers into the caller's vector, and page is not checked, so the file size must be
// asserted first.
const uint8_t* record_of(const std::vector<uint8_t>& file, int page) { return file.data() + page * kRecordBytes; }

Image8 blank_picture() {
    Image8 img;
    img.width = kPhotoW;
    img.height = kPhotoH;
    img.rgb.assign(kPictureBytes * 3, 0);
    return img;
}

void set_pixel(Image8& img, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    size_t k = (static_cast<size_t>(y) * img.width + x) * 3;
    img.rgb[k] = r;
    img.rgb[k + 1] = g;
    img.rgb[k + 2] = b;
}

float luma(const uint8_t* rgb) { return 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2]; }

// Mean absolute difference per component between two pictures of the same size.
double mean_difference(const Image8& a, const Image8& b) {
    double sum = 0;
    for (size_t k = 0; k < a.rgb.size(); ++k) sum += std::abs(a.rgb[k] - b.rgb[k]);
    return sum / a.rgb.size();
}

TEST(Dac6, RoundsEightBitComponents) {
    struct Case {
        uint8_t in, out;
    };
    const Case cases[] = {{0, 0},    {2, 0},    {3, 1},    {4, 1},    {6, 1},    {7, 2},   {127, 31},
                          {128, 32}, {200, 49}, {251, 62}, {252, 62}, {253, 63}, {255, 63}};
    for (const Case& c : cases) EXPECT_EQ(to_dac6(c.in), c.out) << "component " << int(c.in);
    for (int v = 0; v < 64; ++v) EXPECT_EQ(to_dac6(from_dac6(static_cast<uint8_t>(v))), v);
}

TEST(MakeRecord, KeepsEachPixelWithItsPaletteColour) {
    // Four bands of pure colours and a black row at the top.
    Image8 img = blank_picture();
    const uint8_t bands[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int y = 1; y < kPhotoH; ++y)
        for (int x = 0; x < kPhotoW; ++x) {
            const uint8_t* c = bands[x / 80];
            set_pixel(img, x, y, c[0], c[1], c[2]);
        }
    std::vector<uint8_t> rec = make_record(img);
    ASSERT_EQ(rec.size(), kRecordBytes);
    auto colour_at = [&](int x, int y) {
        uint8_t v = rec[kPaletteBytes + y * kPhotoW + x];
        return std::vector<int>{rec[v * 3], rec[v * 3 + 1], rec[v * 3 + 2]};
    };
    EXPECT_EQ(colour_at(5, 0), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(colour_at(10, 100), (std::vector<int>{63, 0, 0}));
    EXPECT_EQ(colour_at(90, 150), (std::vector<int>{0, 63, 0}));
    EXPECT_EQ(colour_at(170, 199), (std::vector<int>{0, 0, 63}));
    EXPECT_EQ(colour_at(319, 1), (std::vector<int>{63, 63, 63}));
}

TEST(MakeRecord, ReducesManyColoursToAtMost240) {
    Image8 img = blank_picture();
    for (int y = 0; y < kPhotoH; ++y)
        for (int x = 0; x < kPhotoW; ++x)
            set_pixel(img, x, y, static_cast<uint8_t>(x * 255 / 319), static_cast<uint8_t>(y * 255 / 199),
                      static_cast<uint8_t>((x + y) * 255 / 518));
    std::vector<uint8_t> rec = make_record(img);
    std::set<int> used(rec.begin() + kPaletteBytes, rec.end());
    EXPECT_GT(used.size(), 100u);
    EXPECT_LT(*used.rbegin(), kMaxColours);
    for (size_t k = kMaxColours * 3; k < kPaletteBytes; ++k) EXPECT_EQ(rec[k], 0) << "palette byte " << k;
    EXPECT_LT(mean_difference(img, record_picture(rec.data())), 6.0);
}

TEST(MakeRecord, RefusesOtherSizes) {
    Image8 img;
    img.width = 160;
    img.height = 100;
    img.rgb.assign(160 * 100 * 3, 0);
    EXPECT_THROW(make_record(img), std::invalid_argument);
}

TEST(PhotoFile, HasTwentyTwoRecordsOfPaletteAndPicture) {
    const std::vector<uint8_t>& file = built_file();
    ASSERT_EQ(file.size(), 1424896u);
    ASSERT_EQ(kRecordBytes * kPhotoCount, file.size());
    for (int page = 0; page < kPhotoCount; ++page) {
        const uint8_t* rec = record_of(file, page);
        for (size_t k = 0; k < kPaletteBytes; ++k) {
            EXPECT_LE(rec[k], 63) << "page " << page << " palette byte " << k;
            if (k >= kMaxColours * 3) { EXPECT_EQ(rec[k], 0) << "page " << page << " unused palette byte " << k; }
        }
        std::set<int> values;
        std::set<std::vector<int>> colours;
        for (size_t k = 0; k < kPictureBytes; ++k) {
            int v = rec[kPaletteBytes + k];
            if (values.insert(v).second) colours.insert({rec[v * 3], rec[v * 3 + 1], rec[v * 3 + 2]});
        }
        EXPECT_LT(*values.rbegin(), kMaxColours) << "page " << page;
        EXPECT_LE(colours.size(), static_cast<size_t>(kMaxColours)) << "page " << page;
    }
}

// A photo has many colours, real contrast, and neighbouring pixels much closer than pixels far apart.
TEST(PhotoFile, EachRecordIsAPicture) {
    const std::vector<uint8_t>& file = built_file();
    ASSERT_EQ(file.size(), kRecordBytes * kPhotoCount);
    for (int page = 0; page < kPhotoCount; ++page) {
        const uint8_t* rec = record_of(file, page);
        Image8 img = record_picture(rec);
        std::set<std::vector<int>> colours;
        double sum = 0, sum2 = 0, neighbour = 0;
        for (int y = 0; y < kPhotoH; ++y)
            for (int x = 0; x < kPhotoW; ++x) {
                const uint8_t* p = &img.rgb[(static_cast<size_t>(y) * kPhotoW + x) * 3];
                colours.insert({p[0], p[1], p[2]});
                float l = luma(p);
                sum += l;
                sum2 += l * l;
                if (x > 0) neighbour += std::fabs(l - luma(p - 3));
            }
        double mean = sum / kPictureBytes;
        double spread = std::sqrt(sum2 / kPictureBytes - mean * mean);
        double step = neighbour / (kPhotoH * (kPhotoW - 1));
        EXPECT_GE(colours.size(), 96u) << "page " << page << ": too few colours";
        EXPECT_GT(spread, 16.0) << "page " << page << ": flat";
        EXPECT_GT(mean, 20.0) << "page " << page << ": too dark";
        EXPECT_LT(mean, 200.0) << "page " << page << ": too bright";
        EXPECT_LT(step, spread * 0.35) << "page " << page << ": noisy";
    }
}

TEST(PhotoFile, EveryPageHasItsOwnPhoto) {
    const std::vector<uint8_t>& file = built_file();
    ASSERT_EQ(file.size(), kRecordBytes * kPhotoCount);
    std::vector<Image8> shown;
    for (int page = 0; page < kPhotoCount; ++page) shown.push_back(record_picture(record_of(file, page)));
    for (int a = 0; a < kPhotoCount; ++a)
        for (int b = a + 1; b < kPhotoCount; ++b)
            EXPECT_GT(mean_difference(shown[a], shown[b]), 12.0) << "pages " << a << " and " << b << " look alike";
}

// Generating again gives the same bytes, and each record is its page's render, closely kept by the palette.
TEST(PhotoFile, IsRegeneratedIdenticallyFromTheScenes) {
    const std::vector<uint8_t>& file = built_file();
    ASSERT_EQ(file.size(), kRecordBytes * kPhotoCount);
    for (int page = 0; page < kPhotoCount; ++page) {
        Image8 render = render_photo(page);
        std::vector<uint8_t> rec = make_record(render);
        EXPECT_TRUE(std::equal(rec.begin(), rec.end(), record_of(file, page))) << "page " << page;
        EXPECT_LT(mean_difference(render, record_picture(rec.data())), 6.0) << "page " << page;
    }
}

}  // namespace
}  // namespace photos
