/*
 * Turns BIOS mode 13h into an unchained mode from a table of register values, then blanks video
 * memory.
 */
#include "unchained_mode.h"

#include "vga_access.h"

namespace vga {

namespace {
constexpr uint8_t mode_13h = 0x13;
}  // namespace

void set_unchained_mode(const UnchainedMode& mode) {
    set_mode(mode_13h);
    sequencer_write(seq_memory_mode, memory_mode_unchained);
    sequencer_write(seq_reset, seq_synchronous_reset);
    sequencer_write(seq_reset, seq_running);
    // While protected, registers 00h-07h ignore writes, so this precedes the table.
    crtc_unprotect();
    for (const CrtcValue& r : mode.crtc) crtc_write(r.index, r.value);
    if (mode.misc_output) misc_output(*mode.misc_output);
    if (mode.enable_all_planes) sequencer_write(seq_map_mask, all_planes);
    clear_video_memory();
}

void clear_video_memory() {
    // The counter has 32 bits because a 16-bit one would wrap to 0 and never reach 10000h.
    for (uint32_t offset = 0; offset < 0x10000; offset += 4) video_write32(uint16_t(offset), 0);
}

}  // namespace vga
