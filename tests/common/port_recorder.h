// A port device that records every access in order and forwards it to the
// device it stands in front of.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "machine.h"

struct PortAccess {
    char dir;          // 'i' read, 'o' write
    int width;         // 8 or 16
    uint16_t port;
    uint16_t value;
    bool interrupts_enabled = false;
    uint64_t t = 0;    // machine time of the access
    // Leaves out the interrupt flag and the time, so a test can list expected accesses without
    // knowing either.
    bool operator==(const PortAccess& o) const {
        return dir == o.dir && width == o.width && port == o.port && value == o.value;
    }
};

// gtest prints accesses through this when a comparison fails: a 16-bit write of 0502h to port 3C4h
// reads out16 3c4h=502h.
inline std::ostream& operator<<(std::ostream& os, const PortAccess& a) {
    return os << (a.dir == 'i' ? "in" : "out") << a.width << " " << std::hex << a.port << "h=" << a.value << "h"
              << std::dec;
}

class PortRecorder : public pc::PortDevice {
public:
    // Keeps references, so the machine and the device must outlive the recorder.
    PortRecorder(pc::Machine& m, pc::PortDevice& next) : m_(m), next_(next) {}
    std::vector<PortAccess> log;

    // A read is forwarded first, because its value is not known before; the flag and time are
    // therefore taken after the device has answered.
    uint8_t in8(uint16_t port) override {
        uint8_t v = next_.in8(port);
        log.push_back({'i', 8, port, v, m_.interrupts_enabled(), m_.now()});
        return v;
    }
    uint16_t in16(uint16_t port) override {
        uint16_t v = next_.in16(port);
        log.push_back({'i', 16, port, v, m_.interrupts_enabled(), m_.now()});
        return v;
    }
    // A write is logged before it is forwarded, so its flag and time are those from before the
    // device acts on it.
    void out8(uint16_t port, uint8_t value) override {
        log.push_back({'o', 8, port, value, m_.interrupts_enabled(), m_.now()});
        next_.out8(port, value);
    }
    void out16(uint16_t port, uint16_t value) override {
        log.push_back({'o', 16, port, value, m_.interrupts_enabled(), m_.now()});
        next_.out16(port, value);
    }

private:
    pc::Machine& m_;
    pc::PortDevice& next_;
};
