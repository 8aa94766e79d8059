// modrender: plays a MOD module with the show's player on a headless PC with
// the sound card, in machine time, and writes what the card puts out as a WAV.
//   modrender [--seconds S] [--rows] MODULE OUT.wav
// With --rows, one line per row tick: INTERRUPT ORDER PATTERN ROW.
// S is more than 0 and at most 86400 (a day); the default is 60.
#include <cerrno>
#include <cmath>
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
constexpr double max_seconds = 86400;

int usage(const std::string& error = "") {
    if (!error.empty()) std::fprintf(stderr, "modrender: %s\n", error.c_str());
    std::fprintf(stderr, "usage: modrender [--seconds S] [--rows] MODULE OUT.wav\n");
    return 2;
}

// Seconds in decimal digits with an optional fraction: no sign, finite, within the bound.
bool parse_seconds(const std::string& v, double& seconds) {
    if (v.empty() || v.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* end = nullptr;
    seconds = std::strtod(v.c_str(), &end);
    return *end == 0 && std::isfinite(seconds) && seconds > 0 && seconds <= max_seconds;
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
        if (a == "--seconds") {
            if (i + 1 >= argc) return usage("--seconds needs a value");
            std::string v = argv[++i];
            if (!parse_seconds(v, seconds)) return usage("bad --seconds '" + v + "' (more than 0 and at most 86400)");
        } else if (a == "--rows") {
            rows = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return usage("unknown option " + a);
        } else if (module.empty()) {
            module = a;
        } else if (out.empty()) {
            out = a;
        } else {
            return usage();
        }
    }
    if (module.empty() || out.empty()) return usage(module.empty() ? "no MODULE" : "no OUT.wav");
    std::filesystem::path path(module);
    std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
    std::string name = path.filename().string();

    // Written under a temporary name and put in place only when complete, so a
    // failed run leaves an earlier OUT.wav as it was.
    std::filesystem::path out_path(out);
    std::filesystem::path part = out_path.parent_path() / ("." + out_path.filename().string() + ".part");
    struct Discard {
        const std::filesystem::path& file;
        bool keep = false;
        ~Discard() {
            std::error_code ec;
            if (!keep) std::filesystem::remove(file, ec);
        }
    } discard{part};
    pc::WavFile wav;   // outlives the machine, whose sound output writes to it to the end
    pc::Machine m(pc::MachineConfig{folder, true, card_port});
    pc::VirtualTimeHost host;
    m.set_host(&host);
    m.dos().set_echo(false);
    if (!wav.open(part.string())) {
        std::fprintf(stderr, "modrender: cannot write %s: %s\n", out.c_str(), std::strerror(errno));
        return 1;
    }
    m.sound().add_sink([&wav](const int16_t* frames, size_t count) { wav.append(frames, count); });
    m.sound().run_on_thread();   // resampling and writing alongside the machine

    player::gus_init(card_port);
    player::song_reset();
    player::LoadResult r = player::mod_load(name.c_str());
    if (!r.ok) {
        const char* why = r.error == player::load_cannot_open ? "cannot open it" : "not enough memory for it";
        std::fprintf(stderr, "modrender: cannot load %s: %s\n", module.c_str(), why);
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
        std::fprintf(stderr, "modrender: cannot write %s: %s\n", out.c_str(), std::strerror(wav.error()));
        return 1;
    }
    std::error_code ec;
    std::filesystem::rename(part, out_path, ec);
    if (ec) {
        std::fprintf(stderr, "modrender: cannot write %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    discard.keep = true;
    return 0;
}
