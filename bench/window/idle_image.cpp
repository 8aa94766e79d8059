// Waits as the show's programs do for about 14 seconds: a retrace wait each frame
// in mode 13h, and idle between key polls.
#include "pc.h"

namespace {
void wait_retrace() {
    while (pc::inb(0x3DA) & 8) {}
    while (!(pc::inb(0x3DA) & 8)) {}
}
}  // namespace

PC_PROGRAM_ENTRY {
    pc::bios::set_video_mode(0x13);
    for (int frame = 0; frame < 70 * 14; ++frame) {
        wait_retrace();
        if (frame % 4 == 0) pc::hlt();
    }
    pc::dos::terminate(0);
}
