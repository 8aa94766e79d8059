// The longest single player_irq work, in nanoseconds, over a few minutes of a
// busy 8-channel module on the machine with its sound card (goal: under 20 us).
//   bench_player_irq [SECONDS]
// The card renders its sound up to the present at the first register write
// after time has passed; that rendering is brought up to date before each
// timed call, so the time is the player's work with its port accesses (the
// line also gives the longest time with the catching-up inside the call). The
// song is played three times, the same work interrupt for interrupt; each
// interrupt counts with its shortest time, which leaves out the moments when
// other processes took the processor away.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_module.h"
#include "dos.h"
#include "machine.h"
#include "sound_output.h"
#include "state.h"

namespace {

// The time of every player_irq call over `count` timer periods.
std::vector<uint64_t> play(const std::string& folder, uint64_t count, bool render_first) {
    player::state_reset();
    pc::Machine m(pc::MachineConfig{folder, true, 0x220});
    pc::VirtualTimeHost host;
    m.set_host(&host);
    m.dos().set_echo(false);
    player::gus_init(0x220);
    player::song_reset();
    if (!player::mod_load("bench.mod").ok) std::exit(1);
    player::master_volume = 64;
    player::player_start();
    // The timer goes back to the BIOS; the bench enters player_irq itself, once
    // per timer period, and lets the machine (and the card) run in between.
    pc::dos::set_vector(8, player::state.old_timer_vector);
    const uint64_t period_ns = 1193ull * 1'000'000'000ull / 1193182ull;
    std::vector<uint64_t> times;
    times.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        m.run_until(m.now() + period_ns);
        if (render_first) m.sound().flush_until(m.now());
        auto t0 = std::chrono::steady_clock::now();
        player::player_irq();
        auto t1 = std::chrono::steady_clock::now();
        times.push_back(uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count()));
    }
    pc::dos::set_vector(8, pc::code_address(player::player_irq));
    player::player_stop();
    return times;
}

// Each interrupt's shortest time over three plays.
std::vector<uint64_t> shortest_of_three(const std::string& folder, uint64_t count, bool render_first) {
    std::vector<uint64_t> best = play(folder, count, render_first);
    for (int run = 1; run < 3; ++run) {
        std::vector<uint64_t> t = play(folder, count, render_first);
        for (uint64_t i = 0; i < count; ++i) best[i] = std::min(best[i], t[i]);
    }
    std::sort(best.begin(), best.end());
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = argc > 1 ? std::atoi(argv[1]) : 120;
    std::string folder = (std::filesystem::temp_directory_path() / "player-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) return 1;
    std::vector<uint8_t> bytes = bench_module(8).bytes();
    std::ofstream(folder + "/bench.mod", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    uint64_t count = uint64_t(seconds) * 1000;
    std::vector<uint64_t> work = shortest_of_three(folder, count, true);
    std::vector<uint64_t> with_render = shortest_of_three(folder, count, false);
    std::printf("player_irq longest work: %llu ns (median %llu ns; with the card's catching-up: %llu ns) "
                "over %llu interrupts, 8 channels (goal < 20000 ns)\n",
                (unsigned long long)work.back(), (unsigned long long)work[work.size() / 2],
                (unsigned long long)with_render.back(), (unsigned long long)count);
    std::filesystem::remove_all(folder);
    return 0;
}
