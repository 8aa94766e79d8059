// Loads arbitrary bytes as the music module through the PC's DOS, then plays a
// few hundred ticks on the card; traps when the player's state leaves its
// bounds (reads outside the pattern block or the card's memory would follow).
// One machine serves every input: it is reset to power-on, the player's state
// to program start, and DOS hands the input over from memory.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "dos.h"
#include "machine.h"
#include "state.h"

namespace {

constexpr uint16_t card_port = 0x220;
constexpr char module_name[] = "fuzz.mod";
// A stretch in machine time with the card sounding (the first tick and its
// passes on the machine's timer), then ticks interrupt by interrupt without
// letting the clock run.
constexpr uint64_t sounding_ns = 30'000'000;
constexpr int ticks_to_play = 300;
// The sample bytes that most mutated inputs may announce in all (see the
// mutator below), and how often an input is left as mutated.
constexpr uint32_t upload_limit = 4096;
constexpr unsigned unlimited_one_in = 16;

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

// The machine, with the card, and DOS in a folder of its own that stays empty
// and goes away with the process.
pc::MachineConfig machine_config() {
    static std::string folder = (std::filesystem::temp_directory_path() / "player-fuzz-XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    std::atexit([] { rmdir(folder.c_str()); });
    return pc::MachineConfig{folder, true, card_port};
}

pc::Machine& machine() {
    static pc::VirtualTimeHost host;
    static pc::Machine m{machine_config()};
    m.set_host(&host);
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pc::Machine& m = machine();
    m.reset();
    m.dos().set_echo(false);
    m.dos().set_memory_file(module_name, data, size);
    player::state_reset();
    player::gus_init(card_port);
    player::song_reset();
    player::LoadResult r = player::mod_load(module_name);
    if (!r.ok) {
        check(r.error == player::load_no_memory);
        return 0;
    }

    check_load();
    uint32_t block = pattern_block_bytes();
    player::master_volume = 64;
    player::player_start();
    m.run_until(m.now() + sounding_ns);
    check_state(block);
    int ticks = 0;
    for (int i = 0; ticks < ticks_to_play && i < 100 * ticks_to_play; ++i) {
        player::player_irq();
        if (player::state.phase == 0) ++ticks;
        if (player::state.phase == 0 || player::state.phase == 4 || player::state.phase == 5)
            check_state(block);   // after a tick or a pass
    }
    player::player_stop();
    return 0;
}

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

// libFuzzer's mutations; then, but for one input in 16, the sample length words
// are cut so that the samples announce at most upload_limit bytes in all. Every
// sample byte goes to the card through five port writes, so a few announced
// 64 KB samples cost milliseconds, and their bytes do not steer the player; the
// inputs left as mutated (and a seed) still reach the large and the full card.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned int seed) {
    size = LLVMFuzzerMutate(data, size, max_size);
    if (seed % unlimited_one_in == 0) return size;
    bool with_31 = false;
    for (const player::Signature& sig : player::mod_signatures)
        if (size >= player::mod::header_size_31 && std::memcmp(data + player::mod::signature_offset, sig.text, 4) == 0)
            with_31 = true;
    uint32_t left = upload_limit;
    for (int i = 0; i < (with_31 ? 31 : 15); ++i) {
        size_t at = player::mod::first_record + player::mod::record_size * i + player::mod::record_length;
        if (at + 1 >= size) break;
        uint32_t words = uint32_t(data[at] << 8 | data[at + 1]);
        if (words > left / 2) {
            words = left / 2;
            data[at] = uint8_t(words >> 8);
            data[at + 1] = uint8_t(words);
        }
        left -= 2 * words;
    }
    return size;
}
