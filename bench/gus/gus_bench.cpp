// Seconds of sound per CPU second from the GF1 synthesizer with 20 active
// voices of which 4 or 8 play looped samples: the card's synthesis alone, and
// the whole way through the machine's clock and its resampler to 44100 Hz;
// and seconds of machine time per CPU second with every voice stopped (what
// a silent card costs a host).
#include <time.h>

#include <cstdio>
#include <vector>

#include "gf1.h"
#include "gus.h"
#include "machine.h"

namespace {

double cpu_seconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Setup {
    pc::Machine m{pc::MachineConfig{".", false, 0x220}};
    pc::VirtualTimeHost host;
    pc::Gus& gus = m.install_gus(0x220);
    gf1::Card card{0x220};

    explicit Setup(int playing) {
        m.set_host(&host);
        card.init(20);
        card.mix(gf1::line_out_on);
        // A different looped wave for each voice, 1000 to 8000 bytes long.
        uint32_t at = 0;
        for (int v = 0; v < playing; ++v) {
            uint32_t length = 1000 + 1000u * uint32_t(v);
            for (uint32_t i = 0; i <= length; ++i) card.poke(at + i, uint8_t((i * (v + 3) * 7) ^ (i >> 3)));
            card.play(uint8_t(v), at, at + length / 4, at + length, uint16_t(130 + 120 * v), 0xD000 + 0x100 * v,
                      uint8_t(v * 2 % 16), gf1::run_looped);
            at += length + 1;
        }
    }
};

// Synthesis alone: output samples straight from the voices.
double synthesis_speed(int playing, double seconds) {
    Setup s(playing);
    std::vector<float> block(2 * 512);
    uint64_t frames = uint64_t(seconds * s.gus.output_rate());
    double t0 = cpu_seconds();
    for (uint64_t done = 0; done < frames; done += 512) s.gus.synthesize(block.data(), 512);
    return seconds / (cpu_seconds() - t0);
}

// Through the machine: the periodic rendering, pushing and resampling.
double machine_speed(int playing, double seconds) {
    Setup s(playing);
    uint64_t t = s.m.now();
    double t0 = cpu_seconds();
    s.m.run_until(t + uint64_t(seconds * 1e9));
    return seconds / (cpu_seconds() - t0);
}

}  // namespace

int main() {
    double s4 = synthesis_speed(4, 600), s8 = synthesis_speed(8, 600);
    double m4 = machine_speed(4, 120), m8 = machine_speed(8, 120), m0 = machine_speed(0, 3600);
    std::printf("gus: 20 active voices at 30870 Hz, seconds of sound per CPU second: synthesis %.0f (4 playing), "
                "%.0f (8 playing); through the machine and resampler %.0f (4), %.0f (8), %.0f (none playing)\n",
                s4, s8, m4, m8, m0);
    return 0;
}
