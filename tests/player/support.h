// Test support for the player: a recording stand-in for the card's ports, the
// player's state as at program start, and modules written to a DOS folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "dos.h"
#include "machine.h"
#include "pit.h"
#include "mod_builder.h"
#include "state.h"

namespace test {

// Stands at the card's ports and writes down the GF1 operations in order, as
// text: "voice 3", "w8 0D=03", "w16 09=4E20", "r8 41", "r16 8A", "delay" (six
// reads of the mix control port), "mix=01", "irqstat". DRAM bytes written at
// base+107h go into `dram` (and, with `log_dram`, into the log as "dram 000123=45").
class FakeGf1 : public pc::PortDevice {
public:
    explicit FakeGf1(uint16_t base) : dram(0x100000, 0), base_(base) {}

    std::vector<std::string> log;
    std::vector<uint8_t> dram;
    bool log_dram = false;
    // What a read of 8Ah/8Bh gives, by voice (the voice's current address).
    std::map<int, uint32_t> current_address;
    // Pan and the last words written, by voice and register.
    std::map<std::pair<int, int>, uint16_t> regs;

    // The log with runs of six mix-control reads folded into "delay".
    std::vector<std::string> ops() const;
    void clear() { log.clear(); }

    uint8_t in8(uint16_t port) override;
    uint16_t in16(uint16_t port) override;
    void out8(uint16_t port, uint8_t value) override;
    void out16(uint16_t port, uint16_t value) override;

private:
    void record(const std::string& s) { log.push_back(s); }
    uint16_t base_;
    int voice_ = 0;
    int reg_ = 0;
    uint32_t dram_address_ = 0;
};

std::string hex2(unsigned v);
std::string hex4(unsigned v);
std::string w8(unsigned reg, unsigned value);
std::string w16(unsigned reg, unsigned value);

// A folder of its own under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const;

private:
    std::string path_;
};

// A machine in memory (without the real card) whose DOS folder is a temporary
// folder, with the fake card at `base`, and the player at its start state.
struct PlayerTest : ::testing::Test {
    static constexpr uint16_t base = 0x240;
    TempDir dir;
    pc::Machine m{pc::MachineConfig{dir.path(), false, base}};
    pc::VirtualTimeHost host;
    FakeGf1 card{base};

    PlayerTest();
    ~PlayerTest() override;

    // The player as at program start (with the card's base port) again, and the
    // DOS blocks of earlier loads freed.
    void fresh();
    void fresh_state();
    // Writes the module as "test.mod" and loads it; gus_init first.
    player::LoadResult load(const ModBuilder& b, bool init = true);
    // load + song_reset, for stepping the song with tick().
    void start_song(const ModBuilder& b);
    // One music tick in memory, as player_irq runs it.
    void tick() { player::player_tick(); }
    // The passes of the tick's 4th and 5th interrupts.
    void passes() {
        player::ramp_down_pass();
        player::voice_update_pass();
        player::voice_start_pass();
    }
};

}  // namespace test
