// The tweaked 256-colour modes: BIOS mode 13h made unchained (the four planes
// addressed separately) and given the mode's own CRT controller values.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace vga {

constexpr uint8_t memory_mode_unchained = 0x06;   // sequencer memory mode: chain-4 off, odd/even off, extended memory
constexpr uint8_t seq_synchronous_reset = 0x01;
constexpr uint8_t seq_running = 0x03;
constexpr uint8_t all_planes = 0x0F;              // map mask
constexpr uint8_t misc_28mhz = 0xE7;              // 28.322 MHz dot clock, both syncs negative, RAM on, CRTC at 3Dxh

struct CrtcValue {
    uint8_t index, value;
};

struct UnchainedMode {
    std::span<const CrtcValue> crtc;       // in the order written, once 00h-07h are unprotected
    std::optional<uint8_t> misc_output;    // replaces the register after the sequencer restart
    bool enable_all_planes;                // map mask 0Fh before the clearing
};

// In this order: mode 13h; chain-4 off; sequencer reset, then running; CRTC
// 00h-07h unprotected; the mode's CRTC values; its miscellaneous output and
// map mask where it has them; video memory cleared. Registers the mode does
// not name keep their mode 13h values.
void set_unchained_mode(const UnchainedMode& mode);
// Fills the whole A000h window with 0 through the planes enabled in the map mask.
void clear_video_memory();

}  // namespace vga
