// A machine in memory for the title show's routines: a recorder in front of the
// VGA's ports that keeps every access in order with its time, and a reading of
// the record as the show's steps (retrace waits, whole palettes, register writes).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "dos.h"
#include "machine.h"
#include "pc.h"
#include "port_recorder.h"
#include "vga.h"

// What the show does to the adapter, read from the record.
struct Step {
    enum Kind { wait, palette, seq, crtc, misc, other } kind;
    uint8_t index = 0;   // seq, crtc
    uint8_t value = 0;   // seq, crtc, misc
    std::vector<uint8_t> rgb;   // palette: the bytes written after DAC index 0
    uint64_t t = 0;
};

// A wait is a status read that sees the retrace bit set after one that saw it clear;
// a palette is DAC write index 0 and the data bytes that follow it. Reads the
// first `count` accesses.
inline std::vector<Step> read_steps(const PortRecorder& trace, size_t count = SIZE_MAX) {
    std::vector<Step> steps;
    bool last_status_set = true;
    bool in_palette = false;
    for (size_t i = 0; i < std::min(count, trace.log.size()); ++i) {
        const PortAccess& a = trace.log[i];
        const uint64_t t = a.t;
        if (a.dir == 'o' && a.width == 8 && a.port == 0x3C9 && in_palette) {
            steps.back().rgb.push_back(uint8_t(a.value));
            continue;
        }
        in_palette = false;
        if (a.dir == 'i' && a.port == 0x3DA) {
            bool set = a.value & 0x08;
            if (set && !last_status_set) steps.push_back({Step::wait, 0, 0, {}, t});
            last_status_set = set;
        } else if (a.dir == 'o' && a.width == 8 && a.port == 0x3C8 && a.value == 0) {
            steps.push_back({Step::palette, 0, 0, {}, t});
            in_palette = true;
        } else if (a.dir == 'o' && a.width == 16 && a.port == 0x3C4) {
            steps.push_back({Step::seq, uint8_t(a.value), uint8_t(a.value >> 8), {}, t});
        } else if (a.dir == 'o' && a.width == 16 && a.port == 0x3D4) {
            steps.push_back({Step::crtc, uint8_t(a.value), uint8_t(a.value >> 8), {}, t});
        } else if (a.dir == 'o' && a.width == 8 && a.port == 0x3C2) {
            steps.push_back({Step::misc, 0, uint8_t(a.value), {}, t});
        } else {
            steps.push_back({Step::other, 0, 0, {}, t});
        }
    }
    return steps;
}

struct TitleMachineTest : ::testing::Test {
    pc::Machine m{pc::MachineConfig{".", false, 0x220}};
    pc::VirtualTimeHost host;
    PortRecorder trace{m, m.vga()};
    void SetUp() override {
        m.set_host(&host);
        m.dos().set_echo(false);
        m.map_ports(0x3C0, 0x20, &trace);
    }
    void fill_planes(uint8_t v) {
        for (int p = 0; p < 4; ++p) std::fill_n(m.vga().plane(p), pc::Vga::plane_size, v);
    }
};
