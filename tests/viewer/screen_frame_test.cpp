// The 376x400 mode, the frame drawn from its pieces and its fade-in.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "retrace_wait.h"
#include "viewer_machine.h"

namespace viewer_test {
namespace {

using ScreenFrameTest = ViewerMachineTest;

TEST_F(ScreenFrameTest, ModeSetWritesTheRegistersInOrderAndClearsEverything) {
    // Left-overs of an earlier program: every plane byte and DAC entry non-zero.
    for (int p = 0; p < 4; ++p) std::memset(m->vga().plane(p), 0x5A, pc::Vga::plane_size);
    for (int e = 0; e < 256; ++e) m->vga().set_dac(e, 7, 8, 9);
    PortRecorder& rec = record_vga_ports();
    set_mode_376x400();

    std::vector<PortAccess> writes;
    // The DAC data bytes are left out of the ordered list and checked below by number and value
    // only.
    for (const PortAccess& a : rec.log)
        if (!(a.dir == 'o' && a.port == 0x3C9)) writes.push_back(a);
    // In the 16-bit writes the low byte is the register index and the high byte its value. The
    // read of CRTC register 0x11 and its write back as 0x0E clear bit 7, which locks registers 0
    // to 7, so this has to come before the timing writes 0x6E00 to 0x8F05. 0x2F13 sets a row of 47
    // words, the 94 bytes that 376 pixels take in four planes. 0x0F02 opens all four planes at
    // once.
    const std::vector<PortAccess> expected = {
        {'o', 16, 0x3C4, 0x0604}, {'o', 16, 0x3C4, 0x0100}, {'o', 16, 0x3C4, 0x0300},
        {'o', 8, 0x3D4, 0x11},    {'i', 8, 0x3D5, 0x8E},    {'o', 8, 0x3D5, 0x0E},
        {'o', 16, 0x3D4, 0x6E00}, {'o', 16, 0x3D4, 0x5D01}, {'o', 16, 0x3D4, 0x5E02},
        {'o', 16, 0x3D4, 0x9103}, {'o', 16, 0x3D4, 0x6204}, {'o', 16, 0x3D4, 0x8F05},
        {'o', 16, 0x3D4, 0x4009}, {'o', 16, 0x3D4, 0x0014}, {'o', 16, 0x3D4, 0xE317},
        {'o', 16, 0x3D4, 0x2F13}, {'o', 8, 0x3C2, 0xE7},    {'o', 16, 0x3C4, 0x0F02},
        {'o', 16, 0x3D4, 0x000D}, {'o', 16, 0x3D4, 0x000C}, {'o', 8, 0x3C8, 0x00},
    };
    EXPECT_EQ(writes, expected);
    size_t dac_bytes = 0;
    for (const PortAccess& a : rec.log)
        if (a.dir == 'o' && a.port == 0x3C9) {
            ++dac_bytes;
            EXPECT_EQ(a.value, 0);
        }
    EXPECT_EQ(dac_bytes, 768u);

    for (int p = 0; p < 4; ++p) {
        const uint8_t* plane = m->vga().plane(p);
        EXPECT_EQ(std::vector<uint8_t>(plane, plane + pc::Vga::plane_size), std::vector<uint8_t>(pc::Vga::plane_size, 0))
            << "plane " << p;
    }
    for (int i = 0; i < 768; ++i) ASSERT_EQ(m->vga().dac()[i], 0) << i;
    pc::DisplayGeometry g = m->vga().geometry();
    EXPECT_EQ(g.width, 376);
    EXPECT_EQ(g.height, 400);
    // The quotient is 68562.99 millihertz, and the expected value is cut off, not rounded up.
    EXPECT_EQ(g.millihertz, 68562u);   // 28.322 MHz / 920 dots / 449 lines
    EXPECT_EQ(m->vga().display_start(), 0);
}

TEST_F(ScreenFrameTest, FrameFadesFromBlackToFrameColoursOneStepAFrame) {
    set_mode_376x400();
    record_vga_ports();
    // Frame i of the fade shows i steps: sampled at a pixel of the lettering
    // (colour 8), of the emblem (14), of the paper (4) and of the photo window.
    struct Sample {
        int x, y;
    };
    std::vector<Sample> samples;
    // One pixel is enough for each colour, so found ends both loops. The photo window is skipped
    // because it is black whatever frame_pixel gives there.
    for (uint8_t colour : {8, 14, 4}) {
        bool found = false;
        for (int y = 0; y < screen_height && !found; ++y)
            for (int x = 0; x < screen_width && !found; ++x)
                if (!in_photo_window(x, y) && frame_pixel(x, y) == colour) {
                    samples.push_back({x, y});
                    found = true;
                }
        ASSERT_TRUE(found) << "colour " << int(colour);
    }
    // A point inside the photo window, whose expected colour is 0 in all 64 frames.
    samples.push_back({200, 150});
    std::vector<std::vector<std::array<uint8_t, 3>>> shown;
    host.on_frame = [&](pc::Machine& mm, uint64_t) {
        pc::Image img = mm.vga().last_picture();
        std::vector<std::array<uint8_t, 3>> row;
        for (const Sample& s : samples) {
            const uint8_t* p = &img.rgb[(size_t(s.y) * img.width + s.x) * 3];
            row.push_back({p[0], p[1], p[2]});
        }
        shown.push_back(row);
    };
    wait_retrace();
    // Waiting for the retrace can itself deliver a frame to the callback. Clearing after the wait,
    // not before it, makes shown[0] the first frame of draw_frame.
    shown.clear();
    uint64_t f0 = frames();
    draw_frame();
    EXPECT_EQ(frames() - f0, 64u);
    ASSERT_EQ(shown.size(), 64u);
    for (int i = 0; i < 64; ++i) {
        for (size_t k = 0; k < samples.size(); ++k) {
            uint8_t colour = in_photo_window(samples[k].x, samples[k].y) ? 0 : frame_pixel(samples[k].x, samples[k].y);
            for (int c = 0; c < 3; ++c) {
                int target = frame_colours[3 * colour + c];
                // Each component rises by one a frame and stops at its own target. Colour 8 is 42,
                // 63, 63, so frame 50 shows 42, 50, 50, and frame 63 is the first with all of it
                // at full strength.
                EXPECT_TRUE(shows(shown[i][k][c], uint8_t(std::min(i, target))))
                    << "frame " << i << " sample " << k << " component " << c << " shows " << int(shown[i][k][c]);
            }
        }
    }
    for (int i = 0; i < 48; ++i) EXPECT_EQ(m->vga().dac()[i], frame_colours[i]) << i;
    for (int i = 48; i < 768; ++i) ASSERT_EQ(m->vga().dac()[i], 0) << i;
    // One map mask write before each byte of each plane of the pieces, then one for the window.
    std::vector<uint8_t> masks = map_mask_writes();
    // The pieces take 37600 bytes in each plane, which is 94 * 400, the whole visible screen. The
    // recorder was attached after the mode set, so that routine's own mask write is not in the
    // count.
    ASSERT_EQ(masks.size(), 4u * (16000 + 16000 + 2800 + 2800) + 1);
    // The bound leaves out the last write, which selects all four planes and is checked on its
    // own.
    for (size_t i = 0; i + 1 < masks.size(); ++i) ASSERT_EQ(masks[i], 1 << (i % 4)) << i;
    EXPECT_EQ(masks.back(), 0x0F);
}

TEST_F(ScreenFrameTest, FrameLiesInItsRegionsWithTheWindowBlackAndTheRestCleared) {
    for (int p = 0; p < 4; ++p) std::memset(m->vga().plane(p), 0x5A, pc::Vga::plane_size);
    set_mode_376x400();
    draw_frame();
    // 376 * 400 pixels, one byte each. The pieces cover the photo window too, so its black must
    // come from draw_frame clearing it.
    ASSERT_EQ(frame_pieces_size, 150400u);
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            uint8_t want = in_photo_window(x, y) ? 0 : frame_pixel(x, y);
            ASSERT_EQ(pixel(x, y), want) << "x " << x << " y " << y;
        }
    // Offset 37600 is the first byte past the 400 visible rows. It held 0x5A before the mode set
    // and must stay cleared while the frame is drawn.
    for (int p = 0; p < 4; ++p)
        for (uint32_t off = 37600; off < pc::Vga::plane_size; ++off)
            ASSERT_EQ(m->vga().plane(p)[off], 0) << "plane " << p << " offset " << off;
}

TEST_F(ScreenFrameTest, FadeStepWritesOnlyTheFirstSixteenEntries) {
    set_mode_376x400();
    // Set after the mode, which zeroes the whole DAC. A step that wrote past entry 15 would change
    // these values.
    for (int e = 16; e < 256; ++e) m->vga().set_dac(e, 33, 34, 35);
    for (int step = 1; step <= 64; ++step) {
        fade_frame_in_step();
        for (int i = 0; i < 48; ++i) {
            // A component that has reached its target must hold there: the 42 of entry 8 stays 42
            // from step 42 through step 64.
            uint8_t want = uint8_t(std::min<int>(step, frame_colours[i]));
            ASSERT_EQ(m->vga().dac()[i], want) << "step " << step << " component " << i;
            ASSERT_EQ(frame_fade_palette[i], want);
        }
        for (int e = 16; e < 256; ++e) ASSERT_EQ(dac(e), (std::array<uint8_t, 3>{33, 34, 35})) << e;
    }
    // The 63s of entry 8 got there at the 63rd step; entry 0 never left black.
    EXPECT_EQ(dac(0), (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(dac(8), (std::array<uint8_t, 3>{42, 63, 63}));
}

}  // namespace
}  // namespace viewer_test
