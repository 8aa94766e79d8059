// A machine in memory in mode 13h with a recorder in front of the VGA's ports.
#pragma once

#include <gtest/gtest.h>

#include "dos.h"
#include "machine.h"
#include "pc.h"
#include "port_recorder.h"
#include "vga.h"

struct VgaMachineTest : ::testing::Test {
    pc::Machine m{pc::MachineConfig{".", false, 0x220}};
    pc::VirtualTimeHost host;
    PortRecorder rec{m, m.vga()};
    void SetUp() override {
        m.set_host(&host);
        m.dos().set_echo(false);
        pc::bios::set_video_mode(0x13);
        m.map_ports(0x3C0, 0x20, &rec);
    }
};
