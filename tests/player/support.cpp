/*
 * Turns port traffic into lines of text that a test can compare as a list, and sets up the machine
 * around it. A register access takes two steps: a write to +103h picks the register, then an
 * access at +104h or +105h uses that choice together with the voice last set at +102h. FakeGf1
 * holds both between calls, so its log shows finished operations. PlayerTest resets the player
 * before mapping the card's ports, and a module reaches the player through a real file in the
 * temporary folder.
 */
#include "support.h"

#include <unistd.h>

#include <cstdlib>

#include "dos.h"

namespace test {

std::string hex2(unsigned v) {
    char s[8];
    std::snprintf(s, sizeof s, "%02X", v & 0xFF);
    return s;
}

std::string hex4(unsigned v) {
    char s[8];
    std::snprintf(s, sizeof s, "%04X", v & 0xFFFF);
    return s;
}

// The fake card logs through these two helpers and the tests build their expectations with them,
// so both sides share one format.
std::string w8(unsigned reg, unsigned value) { return "w8 " + hex2(reg) + "=" + hex2(value); }
std::string w16(unsigned reg, unsigned value) { return "w16 " + hex2(reg) + "=" + hex4(value); }

// ---- FakeGf1 ----

std::vector<std::string> FakeGf1::ops() const {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < log.size()) {
        size_t run = 0;
        while (i + run < log.size() && log[i + run] == "mix?") ++run;
        if (run == 0) {
            out.push_back(log[i++]);
            continue;
        }
        // A run of 14 reads gives two "delay" and two "mix?". The remainder stays visible, so a
        // delay of the wrong length fails a comparison.
        for (size_t k = 0; k < run / 6; ++k) out.push_back("delay");
        for (size_t k = 0; k < run % 6; ++k) out.push_back("mix?");
        i += run;
    }
    return out;
}

uint8_t FakeGf1::in8(uint16_t port) {
    uint16_t off = uint16_t(port - base_);
    if (off == 0x000) {
        record("mix?");
        return 0;
    }
    if (off == 0x006) {
        record("irqstat");
        return 0;
    }
    if (off == 0x105) {
        record("r8 " + hex2(reg_));
        return 0;
    }
    record("in8 +" + hex4(off));
    return 0xFF;
}

uint16_t FakeGf1::in16(uint16_t port) {
    uint16_t off = uint16_t(port - base_);
    if (off == 0x104) {
        record("r16 " + hex2(reg_));
        // The count check keeps operator[] from adding an entry for a voice that the test never
        // placed.
        uint32_t a = current_address.count(voice_) ? current_address[voice_] : 0;
        // Address 203E8h reads back as 0407h from 8Ah and D000h from 8Bh: the bits above the low
        // seven, then those seven shifted to the top.
        if (reg_ == 0x8A) return uint16_t(a >> 7);
        if (reg_ == 0x8B) return uint16_t((a & 0x7F) << 9);
        return 0;
    }
    return PortDevice::in16(port);
}

void FakeGf1::out8(uint16_t port, uint8_t value) {
    uint16_t off = uint16_t(port - base_);
    switch (off) {
    case 0x000:
        record("mix=" + hex2(value));
        return;
    case 0x102:
        voice_ = value;
        record("voice " + std::to_string(value));
        return;
    case 0x103:
        reg_ = value;   // shown with the data that follow
        return;
    case 0x105:
        if (reg_ == 0x44) {
            // Replaces bits 16 to 23 and keeps the low word; register 43h does the reverse.
            // Neither goes into `regs`.
            dram_address_ = (dram_address_ & 0xFFFF) | uint32_t(value) << 16;
            if (log_dram) record(w8(reg_, value));
            return;
        }
        regs[{voice_, reg_}] = value;
        record(w8(reg_, value));
        return;
    case 0x107: {
        // The mask keeps the index inside the 1 MB buffer, while the log shows the unmasked
        // address. The address does not advance after a write.
        uint32_t a = dram_address_ & 0xFFFFF;
        dram[a] = value;
        if (log_dram) {
            char s[32];
            std::snprintf(s, sizeof s, "dram %06X=%02X", dram_address_, value);
            record(s);
        }
        return;
    }
    default:
        record("out8 +" + hex4(off) + "=" + hex2(value));
    }
}

void FakeGf1::out16(uint16_t port, uint16_t value) {
    uint16_t off = uint16_t(port - base_);
    if (off == 0x104) {
        if (reg_ == 0x43) {
            dram_address_ = (dram_address_ & 0xFF0000) | value;
            if (log_dram) record(w16(reg_, value));
            return;
        }
        regs[{voice_, reg_}] = value;
        record(w16(reg_, value));
        return;
    }
    PortDevice::out16(port, value);
}

// ---- TempDir ----

TempDir::TempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "player-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer that ends in a zero.
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) std::abort();
    path_ = buf.data();
}

TempDir::~TempDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(path_ + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// ---- PlayerTest ----

PlayerTest::PlayerTest() {
    fresh_state();
    m.set_host(&host);
    m.dos().set_echo(false);
    // 108h ports reach up to +107h, the DRAM data port.
    m.map_ports(base, 0x108, &card);
}

// The card is declared after the machine and so is destroyed first; it has to be unmapped while
// both still exist.
PlayerTest::~PlayerTest() { m.unmap_ports(base, 0x108); }

void PlayerTest::fresh_state() {
    player::state_reset();
    // The card's base as gus_init would leave it, for the tests that load without it.
    player::state.gus_base = base;
}

void PlayerTest::fresh() {
    fresh_state();
    m.dos().free_owned_by(8);
}

player::LoadResult PlayerTest::load(const ModBuilder& b, bool init) {
    dir.write("test.mod", b.bytes());
    if (init) player::gus_init(base);
    return player::mod_load("test.mod");
}

void PlayerTest::start_song(const ModBuilder& b) {
    player::LoadResult r = load(b);
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_TRUE(r.ok) << "load error " << r.error;
    player::song_reset();
    // Drops what loading and resetting wrote, so the log begins with the song's own ticks.
    card.clear();
}

}  // namespace test
