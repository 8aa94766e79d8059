// The four-plane copy against a machine in memory in an unchained mode: where
// each byte lands, what stays untouched, and the map mask write before each byte.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "plane_copy.h"
#include "vga_access.h"
#include "vga_machine.h"

namespace {

constexpr uint8_t untouched = 0xEE;

struct PlaneCopyTest : VgaMachineTest {
    void SetUp() override {
        VgaMachineTest::SetUp();
        vga::sequencer_write(vga::seq_memory_mode, 0x06);   // chain-4 off
        for (int p = 0; p < 4; ++p) std::memset(m.vga().plane(p), untouched, pc::Vga::plane_size);
        rec.log.clear();
    }
    // Planes 0 to 3 in turn, each alone, for every one of `bytes` screen bytes; nothing else.
    void expect_map_mask_before_each_byte(size_t bytes) {
        ASSERT_EQ(rec.log.size(), 4 * bytes);
        for (size_t i = 0; i < rec.log.size(); ++i)
            ASSERT_EQ(rec.log[i], (PortAccess{'o', 16, 0x3C4, uint16_t((1 << (i % 4)) << 8 | 0x02)})) << i;
    }
};

TEST_F(PlaneCopyTest, PlanarPictureFillsItsRowsAtThePitchAndLeavesTheRestOfEachRow) {
    // 3 bytes a plane row, 2 rows: plane p, byte k holds 10h x p + k.
    std::vector<uint8_t> picture(4 * 6);
    for (int p = 0; p < 4; ++p)
        for (int k = 0; k < 6; ++k) picture[size_t(p * 6 + k)] = uint8_t(0x10 * p + k);
    vga::copy_planar_picture(picture.data(), 3, 2, 7, 5);
    expect_map_mask_before_each_byte(6);
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        const uint8_t* plane = m.vga().plane(p);
        auto b = [p](int k) { return uint8_t(0x10 * p + k); };
        const std::vector<uint8_t> want = {untouched, b(0), b(1), b(2), untouched, untouched, b(3), b(4), b(5), untouched};
        EXPECT_EQ(std::vector<uint8_t>(plane + 6, plane + 16), want);
        EXPECT_EQ(std::count(plane, plane + pc::Vga::plane_size, untouched), pc::Vga::plane_size - 6);
    }
}

TEST_F(PlaneCopyTest, SourceIsAskedForEachByteAndPlaneInScreenOrder) {
    std::vector<std::pair<uint32_t, int>> asked;
    vga::copy_four_planes(100, 2, 2, 94, [&](uint32_t k, int p) {
        asked.emplace_back(k, p);
        return uint8_t(4 * k + p);   // a picture of one byte a pixel
    });
    std::vector<std::pair<uint32_t, int>> order;
    for (uint32_t k = 0; k < 4; ++k)
        for (int p = 0; p < 4; ++p) order.emplace_back(k, p);
    EXPECT_EQ(asked, order);
    expect_map_mask_before_each_byte(4);
    for (int p = 0; p < 4; ++p) {
        const uint8_t* plane = m.vga().plane(p);
        EXPECT_EQ(plane[100], p);
        EXPECT_EQ(plane[101], 4 + p);
        EXPECT_EQ(plane[102], untouched);
        EXPECT_EQ(plane[194], 8 + p);
        EXPECT_EQ(plane[195], 12 + p);
    }
}

}  // namespace
