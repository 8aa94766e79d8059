// A machine in memory for the viewer's routines: a DOS folder of its own, the
// program's data back at its initial values, and a watch on the frames shown.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "dos.h"
#include "keyboard_service.h"
#include "machine.h"
#include "page_photo.h"
#include "page_text.h"
#include "port_recorder.h"
#include "screen_frame.h"
#include "vga.h"
#include "viewer_content.h"
#include "viewer_main.h"

namespace viewer_test {

// Calls `on_frame` with every frame the monitor takes.
class WatchHost : public pc::VirtualTimeHost {
public:
    std::function<void(pc::Machine&, uint64_t)> on_frame;
    void frame_shown(pc::Machine& m, uint64_t index) override {
        if (on_frame) on_frame(m, index);
    }
};

// The viewer's globals as the program starts with them.
inline void reset_viewer_data() {
    page_index = 0;
    page_text_offset = 0;
    photo_file_offset = 0;
    scroll_offset = 0;
    screen_palette.fill(0);
    for (size_t i = 0; i < frame_colours.size(); ++i) screen_palette[i] = frame_colours[i];
    frame_fade_palette.fill(0);
    text_buffer.fill(paper_colour);
    photo_palette.fill(0);
    photo_buffer.fill(0);
    photo_file_handle = 0;
    for (auto& k : key_state) k = 0;
    key_prefix = 0;
}

struct ViewerMachineTest : ::testing::Test {
    std::string dir;
    WatchHost host;
    std::unique_ptr<pc::Machine> m;
    std::unique_ptr<PortRecorder> recorder;

    void SetUp() override {
        char tmpl[] = "/tmp/viewertestXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        reset_viewer_data();
        m = std::make_unique<pc::Machine>(pc::MachineConfig{dir, false, 0x220});
        m->set_host(&host);
        m->dos().set_echo(false);
    }
    void TearDown() override {
        if (m && m->vector(9) == pc::code_address(kbd_irq)) kbd_remove();
        if (recorder) m->unmap_ports(0x3C0, 0x20);
        m.reset();
        std::system(("rm -rf " + dir).c_str());
    }

    void write_photo_file(const std::vector<uint8_t>& bytes) { write_file(dir + "/kvn_px27.002", bytes); }
    uint64_t frames() const { return m->vga().frames(); }
    uint8_t pixel(int x, int y) const { return m->vga().plane(x & 3)[y * 94 + x / 4]; }
    // Puts a recorder in front of the VGA's ports from here on.
    PortRecorder& record_vga_ports() {
        recorder = std::make_unique<PortRecorder>(*m, m->vga());
        m->map_ports(0x3C0, 0x20, recorder.get());
        return *recorder;
    }
    // The map mask values written since `from` in the recorder's log.
    std::vector<uint8_t> map_mask_writes(size_t from = 0) const {
        std::vector<uint8_t> masks;
        for (size_t i = from; i < recorder->log.size(); ++i) {
            const PortAccess& a = recorder->log[i];
            if (a.dir == 'o' && a.width == 16 && a.port == 0x3C4 && (a.value & 0xFF) == 0x02)
                masks.push_back(uint8_t(a.value >> 8));
        }
        return masks;
    }
    // DAC entry `entry`, red, green, blue.
    std::array<uint8_t, 3> dac(int entry) const {
        const uint8_t* d = m->vga().dac() + 3 * entry;
        return {d[0], d[1], d[2]};
    }
};

}  // namespace viewer_test
