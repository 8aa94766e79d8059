// modrender: plays a MOD module with the show's player on a headless PC with
// the sound card, in machine time, and writes what the card puts out as a WAV.
//   modrender [--seconds S] [--rows] MODULE OUT.wav
// With --rows, one line per row tick: INTERRUPT ORDER PATTERN ROW.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "dos.h"
#include "machine.h"
#include "pit.h"
#include "sound_output.h"
#include "state.h"

namespace {

constexpr uint16_t card_port = 0x220;

int usage() {
    std::fprintf(stderr, "usage: modrender [--seconds S] [--rows] MODULE OUT.wav\n");
    return 2;
}

// The row just played: pattern_ptr has moved on to the next row.
void print_row(uint64_t interrupt) {
    const player::State& s = player::state;
    uint32_t at = s.pattern_ptr - 4u * s.channel_count;
    uint32_t pattern_bytes = 256u * s.channel_count;
    std::printf("%llu %u %u %u\n", (unsigned long long)interrupt, unsigned(s.playing_pos), unsigned(at / pattern_bytes),
                unsigned(at % pattern_bytes / (4 * s.channel_count)));
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 60;
    bool rows = false;
    std::string module, out;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) {
            char* end = nullptr;
            seconds = std::strtod(argv[++i], &end);
            if (!end || *end || seconds < 0) return usage();
        } else if (a == "--rows") {
            rows = true;
        } else if (module.empty()) {
            module = a;
        } else if (out.empty()) {
            out = a;
        } else {
            return usage();
        }
    }
    if (module.empty() || out.empty()) return usage();
    std::filesystem::path path(module);
    std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
    std::string name = path.filename().string();

    pc::Machine m(pc::MachineConfig{folder, true, card_port});
    pc::VirtualTimeHost host;
    m.set_host(&host);
    m.dos().set_echo(false);
    pc::WavFile wav;
    if (!wav.open(out)) {
        std::fprintf(stderr, "modrender: cannot write %s\n", out.c_str());
        return 1;
    }
    m.sound().add_sink([&wav](const int16_t* frames, size_t count) { wav.append(frames, count); });

    player::gus_init(card_port);
    player::song_reset();
    player::LoadResult r = player::mod_load(name.c_str());
    if (!r.ok) {
        std::fprintf(stderr, "modrender: cannot load %s (error %u)\n", module.c_str(), unsigned(r.error));
        return 1;
    }
    player::master_volume = 64;
    player::player_start();

    uint64_t first = m.pit().interrupts();
    uint64_t end = m.now() + uint64_t(seconds * 1e9);
    if (rows) {
        while (m.now() < end) {
            m.run_until_interrupt();
            if (m.now() > end) break;
            // A tick sets phase to 0; the row step leaves tick_countdown at speed.
            const player::State& s = player::state;
            if (s.phase == 0 && s.tick_countdown == s.speed) print_row(m.pit().interrupts() - first);
        }
    }
    m.run_until(end);
    m.sound().flush_until(m.now());
    m.sound().finish();
    if (!wav.close()) {
        std::fprintf(stderr, "modrender: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
