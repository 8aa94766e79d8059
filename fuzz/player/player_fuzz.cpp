// Loads arbitrary bytes as the music module through the PC's DOS, then plays a
// few thousand ticks on the card; traps when the player's state leaves its
// bounds (reads outside the pattern block or the card's memory would follow).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dos.h"
#include "machine.h"
#include "state.h"

namespace {

constexpr uint16_t card_port = 0x220;
constexpr int ticks_to_play = 3000;

void check(bool ok) {
    if (!ok) __builtin_trap();
}

uint32_t pattern_block_bytes() {
    // The paragraphs of the DOS block, from its memory control block.
    return uint32_t(pc::peekw(uint16_t(player::state.pattern_seg - 1), 3)) * 16;
}

void check_state(uint32_t block_bytes) {
    using namespace player;
    check(state.row <= 64 && state.break_row <= 63 && state.order_pos <= 255);
    check(state.speed >= 1 && state.speed <= 31 && state.tick_countdown >= 1);
    check(state.pattern_ptr <= block_bytes);
    for (int n = 0; n < state.channel_count; ++n) {
        const channel& c = state.channels[n];
        check(c.volume <= 63 && c.old_volume <= 63);
        check(c.period <= 907 && c.finetune_row <= 15);
        check(c.sample <= 31 && c.prev_sample <= 31);
        check(c.arp_step <= 2 && c.trigger <= 2);
        check(c.start_offset == 0 || c.start_offset < c.play_end);
        check(c.sample_start + c.play_end <= dram_size && c.sample_start + c.loop_start <= dram_size);
    }
}

void check_load() {
    using namespace player;
    check(state.channel_count == 4 || state.channel_count == 6 || state.channel_count == 8);
    check(state.song_length <= 128);
    const SampleTable& t = state.sample_table;
    for (int i = 0; i < 31; ++i) {
        check(uint32_t(t.loop_start[i]) + t.loop_length[i] <= t.length[i] || t.loop_length[i] == 0);
        if (t.length[i]) check(t.dram_start[i] + t.length[i] + 1 <= dram_size);
    }
}

const std::string& folder() {
    static const std::string path = [] {
        std::string t = (std::filesystem::temp_directory_path() / "player-fuzz-XXXXXX").string();
        if (!mkdtemp(t.data())) std::abort();
        return t;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(folder() + "/fuzz.mod", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    pc::Machine m(pc::MachineConfig{folder(), true, card_port});
    pc::VirtualTimeHost host;
    m.set_host(&host);
    m.dos().set_echo(false);
    player::state_reset();
    player::gus_init(card_port);
    player::song_reset();
    player::LoadResult r = player::mod_load("fuzz.mod");
    if (!r.ok) {
        check(r.error == 3);
        return 0;
    }
    check_load();
    uint32_t block = pattern_block_bytes();
    player::master_volume = 64;
    player::player_start();
    // A stretch in machine time, with the card sounding, then the rest of the
    // ticks interrupt by interrupt without letting the clock run.
    m.run_until(m.now() + 100'000'000);
    check_state(block);
    int ticks = 0;
    for (int i = 0; ticks < ticks_to_play && i < 100 * ticks_to_play; ++i) {
        player::player_irq();
        if (player::state.phase == 0) ++ticks;
        if (player::state.phase <= 5) check_state(block);   // after a tick or a pass
    }
    player::player_stop();
    return 0;
}
